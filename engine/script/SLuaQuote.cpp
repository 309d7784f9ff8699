#include "engine/script/SLuaQuote.h"

#include <cstdio>

std::string SLuaQuote(const std::string& text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == '\'' || byte == '\\')
        {
            quoted.push_back('\\');
            quoted.push_back(c);
        }
        else if (byte < 0x20 || byte == 0x7F)
        {
            // Always three digits: a digit that follows must not join the escape.
            char escape[5];
            std::snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(byte));
            quoted.append(escape);
        }
        else
            quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}
