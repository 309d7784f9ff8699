/*
 * Builds a 16-bit triangle list over the whole grid of the owning terrain. The index count is an
 * upper bound taken from the grid size alone, while GetData skips holes and counts the triangles
 * it really wrote. The primitive count therefore describes the terrain only after GetData has run.
 */
#include "engine/scene/terrain/STerrainBatchFullIndexStream.h"

#include <cstdint>
#include <cstring>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/terrain/STerrain.h"

namespace
{
constexpr uint16_t FULL_INDEX_KEY_TYPE = 16;
} // namespace

STerrainBatchFullIndexStream::STerrainBatchFullIndexStream(STerrain* terrain)
    : m_terrain(terrain), m_key(SNewResourceKey(FULL_INDEX_KEY_TYPE))
{
}

int32_t STerrainBatchFullIndexStream::GetIndexCount()
{
    const uint32_t n = m_terrain != nullptr ? m_terrain->GetGridSize() : 0;
    if (n < 2)
        return 0;
    const uint64_t count = static_cast<uint64_t>(n - 1) * (n - 1) * 6;
    // Held to half the int32_t range because GetDataSize doubles it; a grid size of 3 gives 2 x 2
    // x 6 = 24.
    return count <= INT32_MAX / 2 ? static_cast<int32_t>(count) : 0;
}

int32_t STerrainBatchFullIndexStream::GetData(void* destination)
{
    m_primitiveCount = 0;
    const uint32_t n = m_terrain != nullptr ? m_terrain->GetGridSize() : 0;
    if (n < 2 || destination == nullptr)
        return 1;
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (uint32_t r = 0; r + 1 < n; ++r)
        for (uint32_t c = 0; c + 1 < n; ++c)
        {
            if (m_terrain->IsQuadVisible(c, r) == 0)
                continue;
            const uint16_t b = static_cast<uint16_t>(c + n * r);
            const uint16_t d = static_cast<uint16_t>(c + n * (r + 1));
            // The two orders differ in the shared diagonal. With n = 3, quad (1, 0) has b = 1 and
            // d = 4: flipped gives 1 2 5, 1 5 4 and plain gives 1 2 4, 4 2 5.
            const uint16_t flipped[6] = {
                b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(d + 1),
                b, static_cast<uint16_t>(d + 1), d};
            const uint16_t plain[6] = {
                b, static_cast<uint16_t>(b + 1), d,
                d, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(d + 1)};
            std::memcpy(out, m_terrain->IsQuadFlipped(c, r) != 0 ? flipped : plain, sizeof(plain));
            out += 6;
            m_primitiveCount += 2;
        }
    return 1;
}
