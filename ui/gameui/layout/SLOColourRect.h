#pragma once

#include <cstdint>

/// One colour: red, green, blue and alpha from 0 to 1.
struct SLOColour
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

/// The colours of the four corners of an element, opaque white by default. A plain value.
struct SLOColourRect
{
    SLOColour m_TopLeft;
    SLOColour m_TopRight;
    SLOColour m_BottomLeft;
    SLOColour m_BottomRight;

    /// Sets all four corners to `colour`.
    void SetAll(const SLOColour& colour);
    /// Whether every channel of every corner gives the same byte (value x 255 + 0.5, truncated,
    /// low 8 bits) in both records.
    bool EqualsRounded(const SLOColourRect& other) const;
    /// Field-by-field exact comparison.
    bool operator==(const SLOColourRect& other) const;
};

/// `value` x 255 + 0.5 truncated towards zero to an unsigned 32-bit number: NaN and negative
/// results give 0, results beyond the range its largest value.
uint32_t SLOChannelToUnsigned(float value);
