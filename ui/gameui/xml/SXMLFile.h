#pragma once

#include <deque>
#include <iosfwd>
#include <string>

class SXMLElem;

/// Loads and saves SXMLElem trees (through SXMLFileIo) and finds elements of a
/// tree in breadth-first order. The search starts at the root the user sets;
/// its frontier survives between calls, so a search can be continued. Owns
/// nothing but that frontier; made on the stack for one load, save or search.
class SXMLFile
{
public:
    /// Reads the game file at `path` into `root` (SXMLFileIo::Read); false when it cannot.
    /// `parseError` receives the parser's message of a file read only in part.
    bool Load(const char* path, SXMLElem* root, std::ostream* log = nullptr,
              std::string* parseError = nullptr);
    /// Writes the tree under `root` to the plain file `path` (SXMLFileIo::Write).
    bool Save(const char* path, const SXMLElem* root, bool bom);

    /// Sets the element a search starts at (not owned).
    void SetRoot(SXMLElem* root) { m_root = root; }
    /// The element a search starts at, or null.
    SXMLElem* GetRoot() const { return m_root; }

    /// Starts a search at the root: the first element named `tag`, or null.
    SXMLElem* FindFirst(const std::string& tag);
    /// The next element named `tag`, never below one returned before; null when none is left.
    SXMLElem* FindNext(const std::string& tag);
    /// Starts a search at the root: the first element, of any name, whose attribute `attrName`
    /// equals `value` (a missing attribute counts as empty), or null.
    SXMLElem* FindFirstByAttr(const std::string& attrName, const std::string& value);
    /// The next element of FindFirstByAttr's kind, or null.
    SXMLElem* FindNextByAttr(const std::string& attrName, const std::string& value);
    /// Starts a search at the root: the first element named `tag` whose attribute `attrName`
    /// equals `value`, or null.
    SXMLElem* FindFirstWithAttr(const std::string& tag, const std::string& attrName,
                                const std::string& value);
    /// The next element of FindFirstWithAttr's kind, or null.
    SXMLElem* FindNextWithAttr(const std::string& tag, const std::string& attrName,
                               const std::string& value);

private:
    /// Empties the frontier and puts the root in it.
    void Restart();
    /// Takes elements off the frontier until one passes `test` (its children stay out) or the
    /// frontier runs empty; the children of those that fail go to its back.
    template <class Test> SXMLElem* Next(const Test& test);

    SXMLElem* m_root = nullptr;    // non-owning
    std::deque<SXMLElem*> m_queue; // non-owning
};
