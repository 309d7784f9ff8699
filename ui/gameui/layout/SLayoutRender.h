#pragma once

#include "ui/gameui/layout/ILayoutRender.h"
#include "ui/third/cegui/base/Rect.h"

#include <cstdint>
#include <utility>

namespace CEGUI
{
class Font;
class GeometryBuffer;

/// The one renderer of every rich-text layout: measures and draws with the UI toolkit's fonts
/// and images into the geometry buffer of the widget that is drawing. Glyph types other than 0
/// to 3 (the shadowed styles, -1) are handed to the toolkit as 0. UI thread only; each widget
/// sets `m_Target` just before it draws its layout and clears it afterwards.
class SLayoutRender : public ILayoutRender
{
public:
    /// The shared instance, made on first use and kept until the program ends.
    static SLayoutRender& Instance();
    /// The font named `name`: the UI system's default font for a null or empty name or a name
    /// the font manager does not know; null when there is no such font.
    static Font* FindFont(const char* name);
    /// (x, y, w, h) as the toolkit's (left, top, right, bottom).
    static Rect ToUiRect(const SLORect& rect);

    SLayoutRender(const SLayoutRender&) = delete;
    SLayoutRender& operator=(const SLayoutRender&) = delete;
    ~SLayoutRender() override = default;

    /// 0: the instance is never destroyed through its count.
    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    SLORect GetGlyphRect(uint16_t character, const char* fontName, uint8_t size,
                         int32_t glyphType) override;
    /// 0 above size 64 or without a font.
    int32_t GetFontHeight(const char* fontName, uint8_t size, int32_t glyphType) override;
    int32_t GetTextWidth(const uint16_t* text, const char* fontName, uint8_t size,
                         int32_t glyphType) override;
    uint32_t GetCharAtPixel(const uint16_t* text, uint32_t start, int32_t pixel,
                            const char* fontName, uint8_t size, int32_t glyphType) override;
    /// Draws from the position's top-left; its width and height, `drawParam` and `reserved`
    /// play no part.
    void DrawText(const uint16_t* text, const char* fontName, const SLORect& position,
                  const SLOColourRect& colours, const SLORect& clip, int32_t drawParam,
                  bool underline, uint8_t size, int32_t glyphType, float alpha, float reserved,
                  float scale) override;
    /// The zero rectangle for an image the toolkit's lookup does not resolve.
    SLORect GetImageSize(const uint16_t* imageName) override;
    /// (0, 0); images need no preparation here.
    std::pair<int32_t, int32_t> PrepareImage(const uint16_t* imageName) override;
    void DrawImage(const uint16_t* imageName, const SLORect& destination,
                   const SLOColourRect& colours, const SLORect& clip, float alpha, float reserved,
                   float scale) override;
    /// Two one-pixel lines at x and x + 1 from the font's ascender to its descender, cut to
    /// the clip vertically; nothing when the caret lies outside the clip.
    void DrawCaret(int32_t x, int32_t y, const char* fontName, const SLOColourRect& colours,
                   const SLORect& clip, uint8_t size, int32_t glyphType, float caretAlpha,
                   float scale) override;

    /// The buffer drawing appends to; not owned, null while no widget draws.
    GeometryBuffer* m_Target = nullptr;

private:
    SLayoutRender() = default;
};
} // namespace CEGUI
