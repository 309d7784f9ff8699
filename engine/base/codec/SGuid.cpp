/*
 * Takes sixteen bytes from libuuid's time-based generator and prints them as hexadecimal text; the
 * free function at the end does both through a temporary object.
 */
#include "engine/base/codec/SGuid.h"

#include <cstdio>
#include <cstring>

#include <uuid/uuid.h>

SGuid::SGuid()
{
    std::memset(m_bytes, 0, sizeof(m_bytes));
}

int32_t SGuid::Generate()
{
    // Only the time-based generator: reseeding the process's rand() here
    // would disturb every other user of it.
    uuid_t value;
    uuid_generate_time(value);
    static_assert(sizeof(value) == sizeof(m_bytes), "a UUID has 16 bytes");
    std::memcpy(m_bytes, value, sizeof(m_bytes));
    return 1;
}

void SGuid::ToString(char* text) const
{
    uint32_t words[4];
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* b = m_bytes + i * 4;
        // The byte at the lowest address becomes the least significant, so bytes 01 02 03 04 print
        // as 04030201 on any host.
        words[i] = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                   (uint32_t(b[3]) << 24);
    }
    std::snprintf(text, 33, "%08X%08X%08X%08X", words[0], words[1], words[2], words[3]);
}

void SNewGuidString(char* text)
{
    SGuid guid;
    guid.Generate();
    guid.ToString(text);
}
