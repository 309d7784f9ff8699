#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"

/// A rotate-to: `current` turns from `start` to `target` in `duration` seconds along the
/// shorter arc. While `paused` is set it keeps its state. Render thread only.
struct SQuaternionInterpolation
{
    SQuaternion current = SQuaternion::IDENTITY;
    SQuaternion start = SQuaternion::IDENTITY;
    SQuaternion target = SQuaternion::IDENTITY;
    float elapsed = 0.0f;
    float duration = 0.0f;
    int32_t active = 0;
    int32_t paused = 0;

    /// Advances by `seconds`: 1 when it turned (the last turn onto the target included), 0 when
    /// inactive or paused. A duration of 0 or less has elapsed at once.
    int32_t Interpolation(float seconds);
};
