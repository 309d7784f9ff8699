#pragma once

#include <cstdint>
#include <cstring>

/// The id of an item template: four 32-bit words. Ordered bytewise, as the
/// item-condition maps of the task state compare them.
struct SItemTemplateId
{
    int32_t words[4] = {0, 0, 0, 0};

    bool operator<(const SItemTemplateId& other) const
    {
        return std::memcmp(words, other.words, sizeof(words)) < 0;
    }
    bool operator==(const SItemTemplateId& other) const
    {
        return std::memcmp(words, other.words, sizeof(words)) == 0;
    }
};
