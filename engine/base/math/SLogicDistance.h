#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

// Coordinate differences and squared distances of logic positions, formed as
// every client forms them: the difference kept to 32 bits, the square in 64.

/// a - b kept to 32 bits (the wrap done unsigned, so it is defined).
inline int32_t SLogicDelta(int64_t a, int64_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(a - b)));
}

/// The square of a 32-bit difference: at most 2^62, so a sum of three still fits.
inline uint64_t SLogicSquare(int32_t delta)
{
    const int64_t wide = delta;
    return static_cast<uint64_t>(wide * wide);
}

/// The square of a - b kept to 32 bits.
inline uint64_t SLogicSquaredDelta(int64_t a, int64_t b)
{
    return SLogicSquare(SLogicDelta(a, b));
}

// Distances of positions that may come from a server or a script: the differences are taken
// whole (a 32-bit coordinate apart from another can lie up to 2^32 - 1 away), so their squares
// need all 64 unsigned bits and a sum of them saturates instead of wrapping.

/// The square of a difference; any difference beyond 32 bits saturates at the largest value.
inline uint64_t SLogicWideSquare(int64_t delta)
{
    const uint64_t magnitude =
        delta < 0 ? uint64_t{0} - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
    if (magnitude > UINT32_MAX)
        return UINT64_MAX;
    return magnitude * magnitude;
}

/// a + b, held at the largest value instead of wrapping.
inline uint64_t SLogicSaturatingAdd(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

/// dx^2 + dy^2 + dz^2, exact while it fits in 64 unsigned bits, else the largest value.
inline uint64_t SLogicSquaredLength(int64_t dx, int64_t dy, int64_t dz)
{
    return SLogicSaturatingAdd(SLogicSaturatingAdd(SLogicWideSquare(dx), SLogicWideSquare(dy)),
                               SLogicWideSquare(dz));
}

/// The squared three-dimensional distance of two positions, saturating.
inline uint64_t SLogicSquaredDistance(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredLength(int64_t{a.x} - b.x, int64_t{a.y} - b.y, int64_t{a.z} - b.z);
}

/// The squared distance of two positions in the plane (x, y), saturating.
inline uint64_t SLogicPlaneSquaredDistance(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return SLogicSquaredLength(int64_t{a.x} - b.x, int64_t{a.y} - b.y, 0);
}

/// The rounded-down square root of any 64-bit value, digit by digit (32 steps at most).
inline uint32_t SLogicExactRoot(uint64_t value)
{
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > value)
        bit >>= 2;
    while (bit != 0)
    {
        if (value >= root + bit)
        {
            value -= root + bit;
            root = (root >> 1) + bit;
        }
        else
        {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<uint32_t>(root);
}
