#pragma once

#include <cstdint>
#include <map>
#include <string>

/// The bundle's localized strings: the file "Localizable.txt" in the bundle
/// folder, UTF-8 lines of the form key=text (split at the first '='; empty
/// lines and lines starting with '#' are skipped). A key the table lacks
/// stands for itself. Read once at start; then any thread may look up.
class SPlatformLocalizedStrings
{
public:
    /// The table's file name inside the bundle.
    static constexpr const char* FILE_NAME = "Localizable.txt";

    /// Reads the table of the bundle folder; 1, or 0 with `error` set when the file cannot be
    /// read (the table is then empty).
    uint32_t Load(const std::string& bundleFolder, std::string* error);
    /// Replaces the table with the entries of `text`.
    void Parse(const std::string& text);
    /// The text of `key`; the key itself when the table has none (empty for null).
    std::string Get(const char* key) const;
    /// The number of entries.
    uint32_t GetCount() const { return static_cast<uint32_t>(m_texts.size()); }

private:
    std::map<std::string, std::string> m_texts;
};
