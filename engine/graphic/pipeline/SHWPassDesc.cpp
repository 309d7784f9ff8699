/*
 * Mixes a pass's highlight colour from two packed ARGB values in floating point, and packs such a
 * colour back into 32 bits.
 */
#include "engine/graphic/pipeline/SHWPassDesc.h"

#include <algorithm>

namespace
{
SHWColor Unpack(uint32_t argb)
{
    SHWColor color;
    color.a = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
    color.r = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    color.g = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    color.b = static_cast<float>(argb & 0xFFu) / 255.0f;
    return color;
}

float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

uint32_t ToByte(float value)
{
    // Adding a half rounds to the nearest byte: 0.5 gives 127.5, then 128.
    return static_cast<uint32_t>(Clamp01(value) * 255.0f + 0.5f);
}
} // namespace

SHWColor SHWHighlightColor(const SHWPassDesc& pass, uint32_t firstHighlight,
                           uint32_t secondHighlight)
{
    SHWColor color{0.0f, 0.0f, 0.0f, 1.0f};
    if ((pass.flags & SHWPassDesc::FIRST_HIGHLIGHT) != 0)
    {
        color = Unpack(firstHighlight);
        color.a += 1.0f;
    }
    if ((pass.flags & SHWPassDesc::SECOND_HIGHLIGHT) != 0)
    {
        const SHWColor second = Unpack(secondHighlight);
        // Sums may pass 1 until the clamp below: reds of 200 and 100 add up to about 1.18 and end
        // as 1.
        color.r += second.r;
        color.g += second.g;
        color.b += second.b;
        color.a += second.a;
    }
    color.r = Clamp01(color.r);
    color.g = Clamp01(color.g);
    color.b = Clamp01(color.b);
    color.a = Clamp01(color.a);
    // Without this flag alpha ends as 1, since it starts at 1 or more and is only added to. The
    // fade comes after the clamp so that it replaces that value.
    if ((pass.flags & SHWPassDesc::FADE) != 0)
        color.a = static_cast<float>(pass.alpha) / 255.0f;
    return color;
}

uint32_t SHWPackColor(const SHWColor& color)
{
    return (ToByte(color.a) << 24) | (ToByte(color.r) << 16) | (ToByte(color.g) << 8) |
           ToByte(color.b);
}
