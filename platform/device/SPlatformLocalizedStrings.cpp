/*
 * Turns the key=text lines of a bundle's file into a map: Load reads the file whole and hands it
 * to Parse, which replaces the table, and Get then only reads it.
 */
#include "platform/device/SPlatformLocalizedStrings.h"

#include <fstream>
#include <sstream>

uint32_t SPlatformLocalizedStrings::Load(const std::string& bundleFolder, std::string* error)
{
    // Cleared before the file is opened, so that a failed load leaves no texts of an earlier
    // bundle behind.
    m_texts.clear();
    const std::string path = bundleFolder + "/" + FILE_NAME;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        if (error != nullptr)
            *error = "cannot read " + path;
        return 0;
    }
    std::ostringstream text;
    text << file.rdbuf();
    Parse(text.str());
    return 1;
}

void SPlatformLocalizedStrings::Parse(const std::string& text)
{
    m_texts.clear();
    size_t start = 0;
    // A byte-order mark some editors put before UTF-8 text is not part of the first key.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // A later line with the same key replaces the earlier text. Blanks are kept: "a = b=c"
        // gives the key "a " and the text " b=c".
        m_texts[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

std::string SPlatformLocalizedStrings::Get(const char* key) const
{
    if (key == nullptr)
        return std::string();
    const auto found = m_texts.find(key);
    return found != m_texts.end() ? found->second : std::string(key);
}
