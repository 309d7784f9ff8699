#pragma once

#include <cstdint>

/// The engine's 8-bit colour: four channels in memory order, so that a packed 0xAARRGGBB word
/// read from memory on this little-endian machine gives b, g, r, a. The operations act on every
/// channel alike.
struct SColorI
{
    uint8_t b;
    uint8_t g;
    uint8_t r;
    uint8_t a;

    /// The colour of a packed 0xAARRGGBB word, and back.
    static SColorI FromWord(uint32_t word);
    uint32_t ToWord() const;

    /// Each channel times k / 255 (rounded down), k = f x 255 as an unsigned integer: 0 for a
    /// negative factor, 255 for one of 1 or more.
    SColorI operator*(float factor) const;
    SColorI& operator*=(float factor);
    /// Channel sums clamped to 255.
    SColorI operator+(const SColorI& other) const;
    /// The colour's hue, saturation and lightness, each from 0 to 1 (alpha plays no part); a
    /// grey has hue and saturation 0.
    void GetAsHSL(float* hue, float* saturation, float* lightness) const;
};
