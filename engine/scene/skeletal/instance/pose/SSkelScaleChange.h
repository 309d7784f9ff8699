#pragma once

#include <cstdint>

#include "engine/scene/core/SQuadraticInterpolation.h"

/// A skeletal instance's uniform scale and its eased change towards a target: set at once, or
/// moved over a time along an eased curve (speeding up for the first half, slowing down for the
/// second), one step per animation update. Render thread only.
class SSkelScaleChange
{
public:
    /// Changes shorter than this, and distances smaller, are no changes: the first sets the
    /// scale at once, the second keeps it and stops a running change.
    static constexpr float AT_ONCE = 0.00001f;

    float Value() const { return m_value; }
    /// 1 while a change runs.
    int32_t IsChanging() const { return m_change.active; }

    /// The scale at once; a running change stops.
    void Set(float value);
    /// Moves the scale to `target` over `seconds` (at once below AT_ONCE seconds; when it is
    /// already there it stays, a running change stopped).
    void Change(float target, float seconds);
    /// Advances a running change by `seconds`.
    void Step(float seconds);

private:
    float m_value = 1.0f;
    SQuadraticInterpolation<float> m_change;
};
