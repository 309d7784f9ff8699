#pragma once

#include <cstdint>

#include "platform/SPlatformGeometry.h"

class SPlatformCanvas;

/// Draws what a view of the window shows when the platform draws it in
/// software (the launcher screen). Main thread.
class IPlatformViewPainter
{
public:
    /// Draws at `nowMs` (the millisecond clock); `toCanvas` maps the points of the view's
    /// superview to the canvas's pixels.
    virtual void Paint(SPlatformCanvas& canvas, const SPlatformTransform& toCanvas,
                       uint32_t nowMs) = 0;
    /// 1 when a Paint at `nowMs` would draw something else than the last one did (a change, or
    /// an animation running).
    virtual uint32_t NeedsPaint(uint32_t nowMs) = 0;

protected:
    ~IPlatformViewPainter() = default;
};
