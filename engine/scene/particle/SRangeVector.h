#pragma once

#include "engine/base/math/SVector3.h"

/// A random range of three bound pairs, one per axis (x, y, z). Within a pair the first value is
/// the end approached as the random number nears 1, the second the end at 0. Emitter settings
/// store it as six floats in the member order.
struct SRangeVector
{
    float xFirst;
    float xSecond;
    float yFirst;
    float ySecond;
    float zFirst;
    float zSecond;

    /// One draw per axis from the engine's random source, x first, then y, then z: each
    /// component is second + (first - second) * u with u in [0, 1).
    SVector3 GetRand() const;

    /// The same value at both ends of every pair.
    static constexpr SRangeVector Uniform(float value)
    {
        return {value, value, value, value, value, value};
    }
};
