#pragma once

#include <cstdint>

/// The easing curve of a timed move: 0 to 36; every other value is linear.
using SMotionCurveType = uint32_t;

/// The eased progress of the linear progress `t` (0 at the start, 1 at the end; not clamped)
/// along the curve `type`. Pure; single-precision throughout.
float SGetCurvePercent(float t, SMotionCurveType type);
