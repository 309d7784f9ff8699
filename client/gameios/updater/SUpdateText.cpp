#include "client/gameios/updater/SUpdateText.h"

#include <cstring>

std::string SReplaceAll(const std::string& text, const char* from, const char* to, int32_t* found)
{
    if (found != nullptr)
        *found = 0;
    if (from == nullptr || from[0] == '\0')
        return text;
    const size_t fromLength = strlen(from);
    std::string result;
    size_t start = 0;
    for (size_t match = text.find(from); match != std::string::npos; match = text.find(from, start))
    {
        result.append(text, start, match - start);
        if (to != nullptr)
            result += to;
        start = match + fromLength;
        if (found != nullptr)
            *found = 1;
    }
    result.append(text, start, std::string::npos);
    return result;
}

int32_t SXorScramble(void* buffer, size_t length, const uint8_t* key)
{
    if (buffer == nullptr || key == nullptr)
        return 0;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    // Whole words with the key read as one word in the same byte order, then
    // the rest byte by byte: either way byte i meets key byte (i mod 8).
    uint64_t keyWord;
    memcpy(&keyWord, key, sizeof(keyWord));
    size_t at = 0;
    for (; at + sizeof(keyWord) <= length; at += sizeof(keyWord))
    {
        uint64_t word;
        memcpy(&word, bytes + at, sizeof(word));
        word ^= keyWord;
        memcpy(bytes + at, &word, sizeof(word));
    }
    for (size_t k = 0; at < length; ++at, ++k)
        bytes[at] ^= key[k];
    return 1;
}
