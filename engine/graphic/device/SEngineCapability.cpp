/*
 * Fills a quality row from built-in tables: the default constructor delegates to the level
 * constructor, which copies a whole integer row over the object and then writes the one float from
 * a table of its own.
 */
#include "engine/graphic/device/SEngineCapability.h"

#include <cstddef>
#include <cstring>

namespace
{
// The built-in rows, levels 0 to 4; element 6 is the float below.
constexpr int32_t ROWS[SEngineCapability::LEVEL_COUNT][31] = {
    {1, 0, 1, 0,     0,      0,    0, 0, 1, 40, 100, 200, 1, 0,  1, 1,
     0, 1, 0, 10000, 200000, 2048, 0, 0, 1, 10, 10,  1,   0, 20, 0},
    {1, 1, 1, 0,    1,     0,    0, 0, 1, 40, 100, 200, 1, 0,  1, 1,
     0, 1, 0, 1000, 20000, 2048, 0, 0, 1, 22, 22,  1,   0, 20, 0},
    {1, 1, 1, 0,   1,    0,    0, 0, 1, 20, 50, 150, 0, 0,  0, 0,
     0, 0, 0, 600, 6000, 1024, 0, 0, 0, 40, 40, 1,   0, 20, 0},
    {1, 1, 1, 0,   1,    1,   0, 1, 0, 20, 20, 120, 1, 0,  1, 1,
     0, 1, 0, 400, 3000, 512, 0, 0, 0, 40, 40, 0,   0, 20, 0},
    {0, 0, 0, 0,   1,    1,   0, 2, 0, 10, 10, 50, 0, 0,  0, 0,
     0, 0, 0, 200, 1000, 512, 0, 0, 0, 40, 40, 0,  0, 20, 0},
};
constexpr float ANIM_LOD_POWER[SEngineCapability::LEVEL_COUNT] = {1.0f, 1.0f, 3.0f, 3.0f, 5.0f};

// The raw copy goes by position, so a field added or removed ahead of either one stops the build.
static_assert(offsetof(SEngineCapability, AnimLODPower) == 6 * 4, "element 6 is the float");
static_assert(offsetof(SEngineCapability, PointLightEnable) == 30 * 4, "element 30 is the last");
} // namespace

SEngineCapability::SEngineCapability() : SEngineCapability(1)
{
}

SEngineCapability::SEngineCapability(uint32_t level)
{
    if (level >= LEVEL_COUNT)
        level = 1;
    // The row is 31 consecutive 32-bit values; the integers go in whole, then the float.
    std::memcpy(static_cast<void*>(this), ROWS[level], sizeof(SEngineCapability));
    // Must follow the copy, which has just put the row's integer 0 here; level 3 ends with 3.0.
    AnimLODPower = ANIM_LOD_POWER[level];
}
