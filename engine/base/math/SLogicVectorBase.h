#pragma once

#include <cstdint>

/// A logic position or offset: three signed 32-bit values in logic units.
struct SLogicVectorBase
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};
