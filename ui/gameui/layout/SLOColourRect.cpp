/*
 * Fills and compares four-corner colours, either exactly or by the byte that each channel rounds
 * to.
 */
#include "ui/gameui/layout/SLOColourRect.h"

namespace
{
bool SameBytes(const SLOColour& a, const SLOColour& b)
{
    // Only the low byte counts, so values above 1 wrap: 2.0 gives 510, which is compared as 254.
    auto byteOf = [](float value) { return SLOChannelToUnsigned(value) & 0xFFu; };
    return byteOf(a.r) == byteOf(b.r) && byteOf(a.g) == byteOf(b.g) && byteOf(a.b) == byteOf(b.b) &&
           byteOf(a.a) == byteOf(b.a);
}

bool SameColour(const SLOColour& a, const SLOColour& b)
{
    // Exact float comparison: a NaN channel makes a colour differ even from itself.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

uint32_t SLOChannelToUnsigned(float value)
{
    // Colours come from markup and scripts: a NaN, a negative or a huge
    // channel must not reach an undefined float-to-unsigned conversion.
    const double scaled = static_cast<double>(value) * 255.0 + 0.5;
    // Written as a negation because every comparison with NaN is false, so NaN ends here as well.
    // A channel of 1.0 scales to 255.5 and is cut to 255.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 4294967296.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(scaled);
}

void SLOColourRect::SetAll(const SLOColour& colour)
{
    m_TopLeft = m_TopRight = m_BottomLeft = m_BottomRight = colour;
}

bool SLOColourRect::EqualsRounded(const SLOColourRect& other) const
{
    return SameBytes(m_TopLeft, other.m_TopLeft) && SameBytes(m_TopRight, other.m_TopRight) &&
           SameBytes(m_BottomLeft, other.m_BottomLeft) &&
           SameBytes(m_BottomRight, other.m_BottomRight);
}

bool SLOColourRect::operator==(const SLOColourRect& other) const
{
    return SameColour(m_TopLeft, other.m_TopLeft) && SameColour(m_TopRight, other.m_TopRight) &&
           SameColour(m_BottomLeft, other.m_BottomLeft) &&
           SameColour(m_BottomRight, other.m_BottomRight);
}
