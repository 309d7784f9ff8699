#pragma once

#include "ui/third/cegui/base/Rect.h"

#include <cstdint>

namespace CEGUI
{
class Window;

/// One mouse button's (or key's) run of presses: when the last one was, how many followed each
/// other closely enough, where and on which window they must land to count on. UI thread only.
struct ClickTracker
{
    /// Seconds of the millisecond clock (its test clock in tests).
    static double now();

    /// Seconds since the time stamp.
    double elapsed() const { return now() - timeStamp; }
    /// The stamp moved to now.
    void restart() { timeStamp = now(); }

    /// When the last press was, in seconds of the clock.
    double timeStamp = now();
    /// Presses in the current run.
    int32_t clickCount = 0;
    /// Set when the key went up since the last press.
    uint8_t released = 0;
    /// Set when the key may make a double-key-down.
    uint8_t doubleKeyEnabled = 0;
    /// The next press must land in here to continue the run.
    Rect clickArea{0.0f, 0.0f, 0.0f, 0.0f};
    /// The window the run's presses went to.
    Window* targetWindow = nullptr;
};
} // namespace CEGUI
