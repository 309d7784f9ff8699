#pragma once

#include <cstdint>

#include "engine/scene/core/SQuadraticInterpolation.h"

/// The highlight of a skeletal instance's outline: a colour shown at a weight from 0 to 1 that
/// rises to fully on or falls to off along an eased curve, or is held. While it shows, the
/// outline takes the colour times the weight. Render thread only.
class SSkelHighlight
{
public:
    /// States: off, rising, falling, held fully on.
    static constexpr uint32_t STATE_OFF = 0;
    static constexpr uint32_t STATE_RISING = 1;
    static constexpr uint32_t STATE_FALLING = 2;
    static constexpr uint32_t STATE_ON = 3;
    /// The colour until one is set (0xAARRGGBB).
    static constexpr uint32_t DEFAULT_COLOR = 0xFFFF0000u;

    /// Rising or falling from `weight` by `change` over `seconds` (positive), eased.
    void Fade(uint32_t state, float weight, float change, float seconds);
    /// The state and weight at once (a running curve stays).
    void Set(uint32_t state, float weight);
    /// While rising or falling: the curve moved on by `seconds`, the weight kept within 0 and
    /// 1; at the curve's end a rise is held on, a fall goes off. Held states do not step.
    void Step(float seconds);
    /// Off with weight 0.
    void Stop() { Set(STATE_OFF, 0.0f); }

    uint32_t GetState() const { return m_state; }
    float GetWeight() const { return m_weight; }
    /// 1 unless off.
    int32_t IsShown() const { return m_state != STATE_OFF ? 1 : 0; }
    uint32_t GetColor() const { return m_color; }
    void SetColor(uint32_t argb) { m_color = argb; }
    /// The colour times the weight while shown, else `plain`.
    uint32_t GetOutlineColor(uint32_t plain) const;

private:
    uint32_t m_state = STATE_OFF;
    SQuadraticInterpolation<float> m_curve;
    float m_weight = 0.0f;
    uint32_t m_color = DEFAULT_COLOR;
};
