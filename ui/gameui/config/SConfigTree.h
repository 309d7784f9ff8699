#pragma once

#include <string>
#include <vector>

class SXMLElem;

/// The layout shared by the settings files: elements "Section" with a "Name",
/// below them elements "Key" with "Name" and "Value". Sections and keys are
/// found breadth-first (SXMLFile), the first match winning; names compare
/// exactly and a missing "Name" counts as empty. No state.
class SConfigTree
{
public:
    /// The names of the file's elements and attributes (scripts read them too).
    static constexpr const char* ROOT = "Root";
    static constexpr const char* SECTION = "Section";
    static constexpr const char* KEY = "Key";
    static constexpr const char* NAME = "Name";
    static constexpr const char* VALUE = "Value";

    /// The first "Section" named `section` under `root`, or null.
    static SXMLElem* FindSection(SXMLElem* root, const std::string& section);
    /// The first "Key" named `key` below the section `section`, or null.
    static SXMLElem* FindKey(SXMLElem* root, const std::string& section, const std::string& key);
    /// Sets the key's "Value", appending the section to the root and the key to the section when
    /// they are missing.
    static void SetValue(SXMLElem* root, const std::string& section, const std::string& key,
                         const std::string& value);
    /// Every "Key" named `key` below every "Section" named `section`, each once.
    static std::vector<const SXMLElem*> FindAllKeys(SXMLElem* root, const std::string& section,
                                                    const std::string& key);
    /// Removes the elements (and what is below them) from the tree; the root itself stays.
    static void Remove(SXMLElem* root, const std::vector<const SXMLElem*>& elems);
    /// Empties the tree and names the root "Root".
    static void Clear(SXMLElem* root);
};
