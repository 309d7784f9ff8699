#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// A move-to: `current` goes from `start` to `target` in `duration` seconds at constant speed.
/// While `paused` is set it keeps its state. Render thread only.
struct SVLinearInterpolation
{
    SVector3 current = SVector3::ZERO;
    SVector3 start = SVector3::ZERO;
    SVector3 target = SVector3::ZERO;
    double elapsed = 0.0;
    double duration = 0.0;
    int32_t active = 0;
    int32_t paused = 0;

    /// Advances by `seconds`: 1 when it moved (the last move onto the target included), 0 when
    /// inactive or paused. A duration of 0 or less has elapsed at once.
    int32_t Interpolation(float seconds);
};
