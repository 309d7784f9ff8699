/*
 * Keeps a colour as four floats plus a packed value that is rebuilt lazily. Float setters store
 * channels as given and mark the packed value stale; getARGB then repacks it through calculateARGB
 * and channelByte. Packed input goes the other way through setARGB, which fills both forms at
 * once, and the bitwise operators take that route. Arithmetic works on the floats, so results
 * outside 0 to 1 survive until packing.
 */
#include "ui/third/cegui/base/colour.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// A channel as its byte: x 255, truncated. Channels outside 0 to 1 have no
// byte of their own; they are held at its ends rather than converted out of
// range.
argb_t channelByte(float channel)
{
    const float scaled = channel * 255.0f;
    // Negated so that NaN also gives 0: it would slip past `scaled <= 0` and reach the cast, where
    // converting it is undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<argb_t>(scaled);
}
} // namespace

argb_t colour::gradient(argb_t from, argb_t to, float t)
{
    argb_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const float start = static_cast<float>((from >> shift) & 0xFF) / 255.0f;
        const float end = static_cast<float>((to >> shift) & 0xFF) / 255.0f;
        // `t` is not limited, so a blend may overshoot; channelByte holds the result. From byte 0
        // to 255 at 0.5 gives 127.5, truncated to 127.
        result |= channelByte(start + (end - start) * t) << shift;
    }
    return result;
}

colour::colour(argb_t argb)
{
    setARGB(argb);
}

colour::colour(float red, float green, float blue, float alpha)
    : d_alpha(alpha), d_red(red), d_green(green), d_blue(blue), d_argbValid(false)
{
}

argb_t colour::getARGB() const
{
    if (!d_argbValid)
    {
        d_argb = calculateARGB();
        d_argbValid = true;
    }
    return d_argb;
}

argb_t colour::calculateARGB() const
{
    return channelByte(d_alpha) << 24 | channelByte(d_red) << 16 | channelByte(d_green) << 8 |
           channelByte(d_blue);
}

float colour::getHue() const
{
    const float maxC = std::max({d_red, d_green, d_blue});
    const float minC = std::min({d_red, d_green, d_blue});
    float hue = 0.0f;
    if (maxC != minC)
    {
        // The largest channel picks a sector centred on 0, 2 or 4, and the other two shift it by
        // up to 1 either way. Red 1, green 0, blue 0.5 gives -0.5, then -0.083 after the division,
        // which wraps to about 0.917.
        if (maxC == d_red)
            hue = (d_green - d_blue) / (maxC - minC);
        else if (maxC == d_green)
            hue = 2 + (d_blue - d_red) / (maxC - minC);
        else
            hue = 4 + (d_red - d_green) / (maxC - minC);
    }
    hue /= 6;
    if (hue < 0)
        hue += 1;
    return hue;
}

float colour::getSaturation() const
{
    const float maxC = std::max({d_red, d_green, d_blue});
    const float minC = std::min({d_red, d_green, d_blue});
    // Greys leave here first, since black and white would otherwise divide 0 by 0 below.
    if (maxC == minC)
        return 0.0f;
    const float lum = (maxC + minC) / 2;
    if (lum < 0.5f)
        return (maxC - minC) / (maxC + minC);
    return (maxC - minC) / (2 - maxC - minC);
}

float colour::getLumination() const
{
    const float maxC = std::max({d_red, d_green, d_blue});
    const float minC = std::min({d_red, d_green, d_blue});
    return (maxC + minC) / 2;
}

void colour::setARGB(argb_t argb)
{
    // Stored as given, so getARGB returns exactly this value without a trip through the floats.
    d_argb = argb;
    d_blue = static_cast<float>(argb & 0xFF) / 255.0f;
    d_green = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    d_red = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    d_alpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    d_argbValid = true;
}

void colour::setAlpha(float alpha)
{
    d_alpha = alpha;
    invalidate();
}

void colour::setRed(float red)
{
    d_red = red;
    invalidate();
}

void colour::setGreen(float green)
{
    d_green = green;
    invalidate();
}

void colour::setBlue(float blue)
{
    d_blue = blue;
    invalidate();
}

void colour::set(float red, float green, float blue, float alpha)
{
    d_red = red;
    d_green = green;
    d_blue = blue;
    d_alpha = alpha;
    invalidate();
}

void colour::setRGB(float red, float green, float blue)
{
    d_red = red;
    d_green = green;
    d_blue = blue;
    invalidate();
}

void colour::setHSL(float hue, float saturation, float luminance, float alpha)
{
    d_alpha = alpha;
    if (saturation == 0)
    {
        d_red = d_green = d_blue = luminance;
        invalidate();
        return;
    }
    // temp2 and temp1 are the highest and lowest channel values, with `luminance` midway.
    // Saturation 1 and luminance 0.5 give 1 and 0; hue 0 then yields red 1, green 0 and blue about
    // 0.
    const float temp2 = luminance < 0.5f ? luminance * (1 + saturation)
                                         : luminance + saturation - luminance * saturation;
    const float temp1 = 2 * luminance - temp2;
    float temp3[3] = {hue + 1.0f / 3, hue, hue - 1.0f / 3};
    for (float& t : temp3)
    {
        // A single step of 1 is enough only while `hue` lies within 0 to 1.
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t * 6 < 1)
            t = temp1 + (temp2 - temp1) * 6 * t;
        else if (t * 2 < 1)
            t = temp2;
        else if (t * 3 < 2)
            t = temp1 + (temp2 - temp1) * (2.0f / 3 - t) * 6;
        else
            t = temp1;
    }
    d_red = temp3[0];
    d_green = temp3[1];
    d_blue = temp3[2];
    invalidate();
}

colour& colour::operator=(argb_t val)
{
    setARGB(val);
    return *this;
}

colour& colour::operator&=(argb_t val)
{
    setARGB(getARGB() & val);
    return *this;
}

colour& colour::operator|=(argb_t val)
{
    setARGB(getARGB() | val);
    return *this;
}

// Shifts the whole packed value, so bytes move between channels: by 8, red becomes alpha and blue
// becomes 0. `val` must be 0 to 31.
colour& colour::operator<<=(int val)
{
    setARGB(getARGB() << val);
    return *this;
}

colour& colour::operator>>=(int val)
{
    setARGB(getARGB() >> val);
    return *this;
}

// Alpha is summed too: two opaque colours give alpha 2, which packs as 255.
colour colour::operator+(const colour& val) const
{
    return colour(d_red + val.d_red, d_green + val.d_green, d_blue + val.d_blue,
                  d_alpha + val.d_alpha);
}

colour colour::operator-(const colour& val) const
{
    return colour(d_red - val.d_red, d_green - val.d_green, d_blue - val.d_blue,
                  d_alpha - val.d_alpha);
}

colour colour::operator*(float val) const
{
    return colour(d_red * val, d_green * val, d_blue * val, d_alpha * val);
}

colour colour::operator*(const colour& val) const
{
    return colour(d_red * val.d_red, d_green * val.d_green, d_blue * val.d_blue,
                  d_alpha * val.d_alpha);
}

colour& colour::operator*=(const colour& val)
{
    return *this = *this * val;
}
} // namespace CEGUI
