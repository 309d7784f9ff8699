#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The bytes of a hexadecimal text ("02 07 00"); blanks are skipped.
inline std::string Bytes(const char* hex)
{
    std::string bytes;
    int digits = 0;
    unsigned value = 0;
    for (const char* c = hex; *c; ++c)
    {
        if (*c == ' ')
            continue;
        unsigned nibble =
            (*c >= '0' && *c <= '9') ? unsigned(*c - '0') : unsigned((*c | 0x20) - 'a' + 10);
        value = value << 4 | nibble;
        if (++digits == 2)
        {
            bytes += char(value);
            digits = 0;
            value = 0;
        }
    }
    return bytes;
}

// The bytes as upper-case hexadecimal pairs separated by blanks.
inline std::string Hex(const std::string& bytes)
{
    std::string text;
    char pair[4];
    for (unsigned char byte : bytes)
    {
        snprintf(pair, sizeof(pair), text.empty() ? "%02X" : " %02X", byte);
        text += pair;
    }
    return text;
}

// A little-endian 32-bit number.
inline std::string U32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = char(value >> (8 * i));
    return bytes;
}

// A little-endian 16-bit number.
inline std::string U16(uint32_t value)
{
    return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)};
}
