/*
 * Packs, scales, adds and measures 8-bit colours. Scaling and adding widen each channel to 32 bits
 * and narrow it again at the end; the result fits a byte because operator* limits k to 255 and
 * AddChannel clamps the sum.
 */
#include "engine/base/math/SColorI.h"

#include <algorithm>

namespace
{
uint8_t ScaleChannel(uint8_t channel, uint32_t k)
{
    // With k at most 255 the result never exceeds the channel: 200 with k = 127 gives 25400 / 255
    // = 99.
    return static_cast<uint8_t>(static_cast<uint32_t>(channel) * k / 255u);
}

uint8_t AddChannel(uint8_t a, uint8_t b)
{
    // Without the wider sum, 200 + 100 would wrap to 44; here it gives 255.
    return static_cast<uint8_t>(std::min(255u, static_cast<uint32_t>(a) + b));
}
} // namespace

SColorI SColorI::FromWord(uint32_t word)
{
    // The values fill b, g, r, a in that order: 0x80FF4020 gives b = 0x20, g = 0x40, r = 0xFF, a =
    // 0x80.
    return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF),
            static_cast<uint8_t>((word >> 16) & 0xFF), static_cast<uint8_t>(word >> 24)};
}

uint32_t SColorI::ToWord() const
{
    return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) |
           (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(a) << 24);
}

SColorI SColorI::operator*(float factor) const
{
    const float product = factor * 255.0f;
    // Out-of-range factors (and NaN) are kept off the conversion, which would be undefined.
    uint32_t k = 0;
    // NaN fails both comparisons and leaves k at 0. A factor of 0.5 gives 127.5, cut to 127.
    if (product >= 255.0f)
        k = 255;
    else if (product > 0.0f)
        k = static_cast<uint32_t>(product);
    return {ScaleChannel(b, k), ScaleChannel(g, k), ScaleChannel(r, k), ScaleChannel(a, k)};
}

SColorI& SColorI::operator*=(float factor)
{
    *this = *this * factor;
    return *this;
}

SColorI SColorI::operator+(const SColorI& other) const
{
    return {AddChannel(b, other.b), AddChannel(g, other.g), AddChannel(r, other.r),
            AddChannel(a, other.a)};
}

void SColorI::GetAsHSL(float* hue, float* saturation, float* lightness) const
{
    const float red = static_cast<float>(r) * (1.0f / 255.0f);
    const float green = static_cast<float>(g) * (1.0f / 255.0f);
    const float blue = static_cast<float>(b) * (1.0f / 255.0f);
    const float high = std::max(red, std::max(green, blue));
    const float low = std::min(red, std::min(green, blue));
    const float l = (high + low) * 0.5f;
    float h = 0.0f;
    float s = 0.0f;
    if (high != low)
    {
        const float delta = high - low;
        // As high is above low here, neither divisor can be 0.
        s = l < 0.5f ? delta / (high + low) : delta / (2.0f - high - low);
        // The hue counts sixths of a circle from red at 0, with green at 2 and blue at 4, so pure
        // blue gives 4 / 6.
        if (red == high)
            h = ((green - blue) / delta) / 6.0f;
        else if (green == high)
            h = ((blue - red) / delta + 2.0f) / 6.0f;
        else
            h = ((red - green) / delta + 4.0f) / 6.0f;
        // A red with more blue than green comes out negative: r = 255, g = 0, b = 255 gives -1 /
        // 6, which wraps to 5 / 6.
        if (h < 0.0f)
            h += 1.0f;
        else if (h > 1.0f)
            h -= 1.0f;
    }
    if (hue != nullptr)
        *hue = h;
    if (saturation != nullptr)
        *saturation = s;
    if (lightness != nullptr)
        *lightness = l;
}
