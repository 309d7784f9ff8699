#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

// A small stand-in for Python's struct.unpack over little-endian formats
// ("<BB33sI4i8H"): B, H, I unsigned and i signed numbers as decimal texts, Ns
// as the N raw bytes. Empty when the bytes are not exactly the format's size.
inline std::vector<std::string> TUnpack(const std::string& format, const std::string& bytes)
{
    std::vector<std::string> fields;
    size_t at = 0;
    for (size_t i = format[0] == '<' ? 1 : 0; i < format.size(); ++i)
    {
        size_t count = 0;
        bool counted = false;
        while (isdigit(static_cast<unsigned char>(format[i])))
        {
            count = count * 10 + size_t(format[i++] - '0');
            counted = true;
        }
        if (!counted)
            count = 1;
        const char code = format[i];
        if (code == 's')
        {
            if (at + count > bytes.size())
                return {};
            fields.push_back(bytes.substr(at, count));
            at += count;
            continue;
        }
        const size_t size = code == 'B' ? 1 : code == 'H' ? 2 : 4;
        for (size_t n = 0; n < count; ++n)
        {
            if (at + size > bytes.size())
                return {};
            uint32_t value = 0;
            for (size_t b = 0; b < size; ++b)
                value |= uint32_t(uint8_t(bytes[at + b])) << (8 * b);
            at += size;
            fields.push_back(code == 'i' ? std::to_string(int32_t(value)) : std::to_string(value));
        }
    }
    return at == bytes.size() ? fields : std::vector<std::string>{};
}

// A text field as it reads up to its first zero byte.
inline std::string TCString(const std::string& field)
{
    return field.substr(0, field.find('\0'));
}
