/*
 * Small text helpers that work in the caller's memory and allocate nothing.
 */
#include "engine/base/system/SStrHelper.h"

#include <cstdlib>

void SStrToLower(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
    }
}

size_t SStrRemoveBlanks(char* text, size_t length)
{
    size_t kept = 0;
    // `kept` never passes `i`, so no unread byte is overwritten. With nothing removed the
    // terminator lands at text[length], so the buffer needs length + 1 bytes.
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != ' ' && text[i] != '\t')
            text[kept++] = text[i];
    }
    text[kept] = '\0';
    return kept;
}

int64_t SAtoI64(const char* text)
{
    if (text == nullptr)
        return 0;
    return strtoll(text, nullptr, 10);
}

uint32_t SBinToHex(const void* bytes, char* text, uint32_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (uint32_t i = 0; i < count; ++i)
    {
        // High half first: 0x3A gives '3', then 'A'.
        text[2 * i] = digits[in[i] >> 4];
        text[2 * i + 1] = digits[in[i] & 0x0F];
    }
    text[2 * count] = '\0';
    return 2 * count;
}
