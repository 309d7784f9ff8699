#pragma once

#include "ui/gameui/layout/ILayoutRender.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tlayout
{
/// One call the fake renderer received, with the arguments that call had (others stay 0).
struct TRenderCall
{
    std::string op;
    std::u16string text;
    std::string font;
    uint8_t size = 0;
    int32_t glyphType = 0;
    uint32_t start = 0;
    int32_t pixel = 0;
    int32_t x = 0;
    int32_t y = 0;
    SLORect rect;
    SLORect clip;
    SLOColourRect colours;
    int32_t drawParam = 0;
    bool underline = false;
    float alpha = 0.0f;
    float reserved = 0.0f;
    float scale = 0.0f;
};

/// A renderer of fixed metrics for layout tests: every code point from 32 up is 10 wide and
/// 20 high, lower ones 0 wide; fonts are 20 high (0 above size 64) whatever their name; the
/// character at a pixel is the pixel / 10 (at most the length; `start` at 0 or less); images
/// are known by name with the sizes given to `AddImage`, unknown ones measure 0. Every call is
/// recorded in order.
class TFixedMetricsRender : public ILayoutRender
{
public:
    static constexpr int32_t Advance = 10;
    static constexpr int32_t Height = 20;
    static constexpr uint8_t LargestSize = 64;

    /// Makes `name` an image of `width` x `height`.
    void AddImage(const std::u16string& name, int32_t width, int32_t height);
    /// Every call so far, oldest first.
    const std::vector<TRenderCall>& Calls() const { return m_Calls; }
    /// The calls named `op`, oldest first.
    std::vector<TRenderCall> CallsOf(const std::string& op) const;
    /// Forgets the recorded calls.
    void ClearCalls() { m_Calls.clear(); }

    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }

    SLORect GetGlyphRect(uint16_t character, const char* fontName, uint8_t size,
                         int32_t glyphType) override;
    int32_t GetFontHeight(const char* fontName, uint8_t size, int32_t glyphType) override;
    int32_t GetTextWidth(const uint16_t* text, const char* fontName, uint8_t size,
                         int32_t glyphType) override;
    uint32_t GetCharAtPixel(const uint16_t* text, uint32_t start, int32_t pixel,
                            const char* fontName, uint8_t size, int32_t glyphType) override;
    void DrawText(const uint16_t* text, const char* fontName, const SLORect& position,
                  const SLOColourRect& colours, const SLORect& clip, int32_t drawParam,
                  bool underline, uint8_t size, int32_t glyphType, float alpha, float reserved,
                  float scale) override;
    SLORect GetImageSize(const uint16_t* imageName) override;
    std::pair<int32_t, int32_t> PrepareImage(const uint16_t* imageName) override;
    void DrawImage(const uint16_t* imageName, const SLORect& destination,
                   const SLOColourRect& colours, const SLORect& clip, float alpha, float reserved,
                   float scale) override;
    void DrawCaret(int32_t x, int32_t y, const char* fontName, const SLOColourRect& colours,
                   const SLORect& clip, uint8_t size, int32_t glyphType, float caretAlpha,
                   float scale) override;

    /// The width the fake gives `text`.
    static int32_t WidthOf(const std::u16string& text);

private:
    TRenderCall& Record(const char* op, const char* fontName, uint8_t size, int32_t glyphType);

    std::map<std::u16string, SLORect> m_Images;
    std::vector<TRenderCall> m_Calls;
};

/// A zero-terminated UTF-16 text as a string (null gives the empty one).
std::u16string ToU16(const uint16_t* text);
} // namespace tlayout
