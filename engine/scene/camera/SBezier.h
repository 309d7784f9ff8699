#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SVector3.h"

/// The cubic Bézier curves of camera tracks, sampled into polylines.
class SBezier
{
public:
    /// Appends `count` points of the curve through the control points p0 to p3 to `points` (p0
    /// alone for a count below 2, else p0 to p3 in even parameter steps, by forward
    /// differences) and returns the sum of the distances between consecutive points.
    static float Calc(const SVector3& p0, const SVector3& p1, const SVector3& p2,
                      const SVector3& p3, uint32_t count, std::vector<SVector3>& points);
};
