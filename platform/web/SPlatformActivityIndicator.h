#pragma once

#include <cstdint>

#include "platform/SPlatformView.h"

/// A busy indicator: a view that spins while animating. Main thread only.
class SPlatformActivityIndicator : public SPlatformView
{
public:
    /// The grey style.
    static constexpr int32_t STYLE_GRAY = 2;

    /// An indicator of `style` with an empty frame; the caller releases it.
    static SPlatformActivityIndicator* Alloc(int32_t style);

    int32_t GetStyle() const { return m_style; }
    /// Sets the centre of the frame, keeping its size.
    void SetCenter(float x, float y);
    void StartAnimating() { m_animating = 1; }
    void StopAnimating() { m_animating = 0; }
    uint32_t IsAnimating() const { return m_animating; }

private:
    explicit SPlatformActivityIndicator(int32_t style) : m_style(style) {}
    ~SPlatformActivityIndicator() override = default;

    int32_t m_style;
    uint32_t m_animating = 0;
};
