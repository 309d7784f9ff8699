#pragma once

#include <cstdint>

/// The main screen's facts as the game sees them. There is no screen on this
/// platform: the values come from the device profile (defaults below) and may
/// be set at start-up or by tests. Any thread may read or set them.
class SPlatformScreen
{
public:
    struct Facts
    {
        float Scale = 2.0f;            ///< pixels per point
        uint32_t AnswersScale = 1;     ///< 0: the screen cannot tell its scale (1.0 is used)
        float AppFrameWidth = 320.0f;  ///< the application frame's width in points
        float AppFrameHeight = 480.0f; ///< the application frame's height in points
    };

    /// The current facts.
    static Facts GetMain();
    /// Replaces the facts.
    static void SetMain(const Facts& facts);
    /// Puts the defaults back.
    static void ResetMain();
};
