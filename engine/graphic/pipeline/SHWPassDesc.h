#pragma once

#include <cstdint>

/// The eight bytes handed down through every draw of a skinned pass: the pass
/// flags and the colour word (blue, green, red, alpha).
struct SHWPassDesc
{
    static constexpr uint8_t FADE = 0x01;
    static constexpr uint8_t SOCKET_COLOR = 0x02;
    static constexpr uint8_t DEPTH_ONLY = 0x04;
    static constexpr uint8_t FIRST_HIGHLIGHT = 0x08;
    static constexpr uint8_t SECOND_HIGHLIGHT = 0x10;
    static constexpr uint8_t LIGHT_SCALE = 0x40;

    uint8_t flags = 0;
    uint8_t reserved[3] = {};
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
};

static_assert(sizeof(SHWPassDesc) == 8, "the pass description is eight bytes");

/// A colour as four floats, 0 to 1.
struct SHWColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

/// The highlight colour of a pass from the instance's two highlight colours (0xAARRGGBB):
/// (0, 0, 0, 1), with the first-highlight bit the first colour plus (0, 0, 0, 1), with the
/// second-highlight bit the second colour added; clamped to 0..1; with the fade bit the alpha
/// becomes the pass's alpha byte / 255.
SHWColor SHWHighlightColor(const SHWPassDesc& pass, uint32_t firstHighlight,
                           uint32_t secondHighlight);

/// The colour packed as 0xAARRGGBB (each channel rounded from 0..1 to 0..255).
uint32_t SHWPackColor(const SHWColor& color);
