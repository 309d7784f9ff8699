#pragma once

#include <cstdint>

/// The 64-bit integer steps of the logic math, with the wrapping every
/// client's arithmetic shows: products and sums keep their low 64 bits (two's
/// complement), so a value past the signed range wraps the same way on every
/// machine instead of being undefined; results stored as i32 keep their low
/// 32 bits. Where the signed value is exact, each step gives exactly it.
namespace SLogicArith
{
/// The low 32 bits of the value, as a signed 32-bit number.
inline int32_t Low32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

/// a * b, keeping the low 64 bits.
inline int64_t Mul(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

/// a + b, keeping the low 64 bits.
inline int64_t Add(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

/// a / b truncated toward zero; the one quotient past the range (the most negative value by
/// -1) keeps its low 64 bits too. b must not be 0.
inline int64_t Div(int64_t a, int64_t b)
{
    if (b == -1)
        return static_cast<int64_t>(0 - static_cast<uint64_t>(a));
    return a / b;
}

/// The squared length of (x, y, z), keeping the low 64 bits of the sum.
inline int64_t LengthSquared(int32_t x, int32_t y, int32_t z)
{
    return Add(Add(static_cast<int64_t>(x) * x, static_cast<int64_t>(y) * y),
               static_cast<int64_t>(z) * z);
}

/// The dot product of (ax, ay, az) and (bx, by, bz), keeping the low 64 bits of the sum.
inline int64_t Dot(int32_t ax, int32_t ay, int32_t az, int32_t bx, int32_t by, int32_t bz)
{
    return Add(Add(static_cast<int64_t>(ax) * bx, static_cast<int64_t>(ay) * by),
               static_cast<int64_t>(az) * bz);
}
} // namespace SLogicArith
