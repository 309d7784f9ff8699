#pragma once

#include "engine/base/core/ITolvek.h"
#include "ui/gameui/layout/SLOColourRect.h"
#include "ui/gameui/layout/SLORect.h"

#include <cstdint>
#include <utility>

/// Measures and draws for a rich-text layout. Texts are zero-terminated UTF-16, font names
/// zero-terminated bytes; sizes and glyph types as in `SLOElemHeader`. UI thread only.
class ILayoutRender : public ITolvek
{
public:
    ~ILayoutRender() override = default;

    /// (0, 0, advance, glyph height) of one character.
    virtual SLORect GetGlyphRect(uint16_t character, const char* fontName, uint8_t size,
                                 int32_t glyphType) = 0;
    /// The line height of the font.
    virtual int32_t GetFontHeight(const char* fontName, uint8_t size, int32_t glyphType) = 0;
    /// The width of `text`.
    virtual int32_t GetTextWidth(const uint16_t* text, const char* fontName, uint8_t size,
                                 int32_t glyphType) = 0;
    /// The index of the character of `text` at `pixel` pixels from unit `start`.
    virtual uint32_t GetCharAtPixel(const uint16_t* text, uint32_t start, int32_t pixel,
                                    const char* fontName, uint8_t size, int32_t glyphType) = 0;
    /// Draws `text` into `position`, cut to `clip`.
    virtual void DrawText(const uint16_t* text, const char* fontName, const SLORect& position,
                          const SLOColourRect& colours, const SLORect& clip, int32_t drawParam,
                          bool underline, uint8_t size, int32_t glyphType, float alpha,
                          float reserved, float scale) = 0;
    /// (0, 0, width, height) of the named image.
    virtual SLORect GetImageSize(const uint16_t* imageName) = 0;
    /// Announces that the named image will be drawn; the layout ignores the result.
    virtual std::pair<int32_t, int32_t> PrepareImage(const uint16_t* imageName) = 0;
    /// Draws the named image into `destination`, cut to `clip`.
    virtual void DrawImage(const uint16_t* imageName, const SLORect& destination,
                           const SLOColourRect& colours, const SLORect& clip, float alpha,
                           float reserved, float scale) = 0;
    /// Draws the caret with its top-left at (x, y) in the height of the font.
    virtual void DrawCaret(int32_t x, int32_t y, const char* fontName, const SLOColourRect& colours,
                           const SLORect& clip, uint8_t size, int32_t glyphType, float caretAlpha,
                           float scale) = 0;
};
