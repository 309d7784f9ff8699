#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"

// Small vector and box helpers of the particle simulation.

constexpr float SPARTICLE_DEGREES_TO_RADIANS = 0.017453292f;

/// The product of `a` and `b` axis by axis.
inline SVector3 SParticleMultiply(const SVector3& a, const SVector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

/// Grows `box` to hold `point`; an empty box becomes that point.
inline void SParticleGrowBox(SBox& box, const SVector3& point)
{
    if (box.state == SBox::EMPTY)
    {
        box.minimum = point;
        box.maximum = point;
        box.state = SBox::FINITE;
        return;
    }
    box.minimum = {std::min(box.minimum.x, point.x), std::min(box.minimum.y, point.y),
                   std::min(box.minimum.z, point.z)};
    box.maximum = {std::max(box.maximum.x, point.x), std::max(box.maximum.y, point.y),
                   std::max(box.maximum.z, point.z)};
}

/// `value` truncated toward zero into an int32_t, held at the type's ends (values read from
/// files may be out of range or not numbers: those give 0).
inline int32_t SParticleToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
