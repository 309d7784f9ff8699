#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// A plane n . p + d = 0.
struct SPlane
{
    /// Sides answered by BoxSide.
    static constexpr int32_t FRONT = 1;
    static constexpr int32_t BEHIND = 2;
    static constexpr int32_t STRADDLING = 3;

    SVector3 normal;
    float d;

    /// The signed distance n . p + d (scaled by the normal's length).
    float DistanceToPoint(const SVector3& point) const;
    /// BEHIND, FRONT or STRADDLING for the box of that centre and half extents.
    int32_t BoxSide(const SVector3& centre, const SVector3& halfExtents) const;
};
