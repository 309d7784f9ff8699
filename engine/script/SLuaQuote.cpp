/*
 * Builds the literal in one pass over the bytes, so an embedded zero byte is escaped like other
 * control bytes instead of ending the text.
 */
#include "engine/script/SLuaQuote.h"

std::string SLuaQuote(const char* text, size_t length)
{
    std::string literal;
    literal.reserve(length + 2);
    literal += '\'';
    for (size_t i = 0; i < length; ++i)
    {
        // Unsigned, because a signed char above 127 would be negative and count as below 32.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\'' || byte == '\\')
        {
            literal += '\\';
            literal += static_cast<char>(byte);
        }
        else if (byte < 32 || byte == 127)
        {
            // Three digits always, so that a digit after the escape is not read into it.
            literal += '\\';
            // Byte 10 gives the digits 0, 1, 0.
            literal += static_cast<char>('0' + byte / 100);
            literal += static_cast<char>('0' + byte / 10 % 10);
            literal += static_cast<char>('0' + byte % 10);
        }
        else
            literal += static_cast<char>(byte);
    }
    literal += '\'';
    return literal;
}
