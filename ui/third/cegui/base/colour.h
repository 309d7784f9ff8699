#pragma once

#include <cstdint>

namespace CEGUI
{
/// A packed colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
using argb_t = uint32_t;

/// A colour of four float channels (alpha, red, green, blue; nominally 0 to 1, never clamped)
/// with a cached packed value (each channel x 255, truncated). Equal when the packed values are.
class colour
{
public:
    /// Opaque black.
    colour() = default;
    /// Each byte of `argb` divided by 255.
    colour(argb_t argb);
    colour(float red, float green, float blue, float alpha = 1.0f);

    /// Blends the packed colours `from` and `to` at `t`: per channel byte / 255, from + (to -
    /// from) x t in single precision, x 255 truncated and held within its byte.
    static argb_t gradient(argb_t from, argb_t to, float t);

    /// The packed value, computed on first need after a change.
    argb_t getARGB() const;
    float getAlpha() const { return d_alpha; }
    float getRed() const { return d_red; }
    float getGreen() const { return d_green; }
    float getBlue() const { return d_blue; }
    /// The hue, 0 to 1 (0 when red, green and blue are equal).
    float getHue() const;
    /// The HSL saturation (0 when red, green and blue are equal).
    float getSaturation() const;
    /// Half the sum of the largest and the smallest of red, green and blue.
    float getLumination() const;

    void setARGB(argb_t argb);
    void setAlpha(float alpha);
    void setRed(float red);
    void setGreen(float green);
    void setBlue(float blue);
    void set(float red, float green, float blue, float alpha);
    void setRGB(float red, float green, float blue);
    /// Red, green and blue from hue, saturation and luminance, and the alpha.
    void setHSL(float hue, float saturation, float luminance, float alpha = 1.0f);

    colour& operator=(argb_t val);
    operator argb_t() const { return getARGB(); }
    colour& operator&=(argb_t val);
    colour& operator|=(argb_t val);
    colour& operator<<=(int val);
    colour& operator>>=(int val);
    /// Channel-wise sum, not clamped.
    colour operator+(const colour& val) const;
    /// Channel-wise difference, not clamped.
    colour operator-(const colour& val) const;
    /// All four channels times `val`.
    colour operator*(float val) const;
    /// Channel-wise product.
    colour operator*(const colour& val) const;
    colour& operator*=(const colour& val);
    bool operator==(const colour& rhs) const { return getARGB() == rhs.getARGB(); }
    bool operator!=(const colour& rhs) const { return !(*this == rhs); }

private:
    argb_t calculateARGB() const;
    void invalidate() { d_argbValid = false; }

    float d_alpha = 1.0f;
    float d_red = 0.0f;
    float d_green = 0.0f;
    float d_blue = 0.0f;
    mutable argb_t d_argb = 0xFF000000;
    mutable bool d_argbValid = true;
};
} // namespace CEGUI
