#pragma once

#include <cstdint>

/// A timed move of a value along a curve: each advance reports in `lastDelta` how far the value
/// moved since the previous one. `curve` maps progress 0..1 to the part of `distance` covered
/// (0 at the start, 1 at the end). Render thread only, like its owners.
template <class T> struct SCurveMotionInterpolation
{
    using Curve = float (*)(float);

    T distance{};  ///< what the whole move covers
    T lastDelta{}; ///< the change of the last advance
    Curve curve = nullptr;
    float elapsed = 0.0f;
    float duration = 0.0f;
    int32_t active = 0;
    float curveScale = 1.0f;

    /// Starts a move of `target` over `seconds` along `function` (linear when null).
    void Start(const T& target, float seconds, Curve function)
    {
        distance = target;
        lastDelta = T{};
        curve = function;
        elapsed = 0.0f;
        duration = seconds;
        active = 1;
    }

    /// Advances by `seconds`: 1 with the change in `lastDelta`, 0 when inactive or already at
    /// its end (which deactivates it). Reaching the end in this step also deactivates it.
    int32_t Advance(float seconds)
    {
        if (active == 0)
            return 0;
        if (elapsed >= duration)
        {
            active = 0;
            lastDelta = T{};
            return 0;
        }
        const float before = Progress(elapsed);
        elapsed += seconds;
        if (elapsed >= duration)
            active = 0;
        lastDelta = distance * (Progress(elapsed) - before);
        return 1;
    }

private:
    float Progress(float time) const
    {
        float p = duration > 0.0f ? time / duration : 1.0f;
        p = p > 1.0f ? 1.0f : p;
        p = p * curveScale;
        p = p > 1.0f ? 1.0f : p;
        return curve != nullptr ? curve(p) : p;
    }
};
