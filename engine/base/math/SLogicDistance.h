#pragma once

#include <cstdint>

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
