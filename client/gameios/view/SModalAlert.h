#pragma once

#include <cstdint>

class IPlatformDriver;

/// A question with one or two buttons that blocks its caller until the
/// player answers, while the main loop keeps serving timers, frames and
/// events in a nested run. Main thread only.
class SModalAlert
{
public:
    /// Shows `title` with `button1` (the cancel button) and `button2` (may be null) on
    /// `driver` (borrowed) and returns the button chosen (0 the first, 1 the second), or -1
    /// when the loop is told to end before an answer.
    static int32_t queryWith(IPlatformDriver* driver, const char* title, const char* button1,
                             const char* button2);
};
