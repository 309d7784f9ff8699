#pragma once

#include <cstdint>

/// What the device reads of a colour filter ("SColorFilter"): the colour it
/// attaches to its input and how that colour scales. Render thread only.
class IColorFilterSource
{
public:
    /// The colour, 0xAARRGGBB.
    virtual uint32_t GetFilterColor() = 0;
    /// The colour operation (6 by default; 7 scales by 2, 8 by 4).
    virtual uint32_t GetColorScaleMode() = 0;

protected:
    ~IColorFilterSource() = default;
};
