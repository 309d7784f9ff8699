#pragma once

#include "ui/gameui/widgets/table/STableItem.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/text/RenderedString.h"

#include <cstdint>
#include <memory>

namespace CEGUI
{
class Font;
class FormattedRenderedString;
class Size;

/// A text cell: the text parsed with the table's glyph type, its own colours, font size and
/// underline, laid out by a formatter of its horizontal formatting (the toolkit's codes: 0 left,
/// 1 right, 2 centred, 3 justified, 4 to 7 the word-wrapped forms of these) and placed by its
/// vertical formatting (0 top, 1 centred, 2 bottom). The layout is rebuilt lazily: after a text
/// or colour change, a reset or a change of glyph type.
class STableTextItemBase : public STableItem
{
public:
    /// Pixels between a left- or right-aligned text and its cell's edge.
    static constexpr float TextInset = 4.0f;

    STableTextItemBase(const String& text, uint32_t horzFormatting, uint32_t vertFormatting);
    ~STableTextItemBase() override;

    void Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip, const ColourRect& colours,
              uint32_t glyphType, float scale) override;
    /// Empties the text; laid out again at the next drawing.
    void Reset() override;
    void SetAnsiText(const char* text) override;
    size_t GetUsedBytes() const override;
    /// The laid-out text's height; laid out for `width` first when it is not.
    float GetHeight(float width) override;

    /// The owner's font, or the UI system's default without an owner.
    Font* GetFont() const;
    void SetTextColor(const ColourRect& colours);
    /// The colours from their text form ("tl:... tr:... bl:... br:..."); null is ignored.
    void SetTextColor(const char* colours);
    const ColourRect& GetTextColor() const { return m_TextColours; }
    /// Keeps the low 8 bits; takes effect at the next layout.
    void SetFontSize(uint32_t size) { m_FontSize = static_cast<uint8_t>(size & 0xFF); }
    uint8_t GetFontSize() const { return m_FontSize; }
    /// Takes effect at the next layout.
    void SetShowUnderLine(int32_t show) { m_ShowUnderLine = show; }
    uint32_t GetHorzFormatting() const { return m_HorzFormatting; }
    uint32_t GetVertFormatting() const { return m_VertFormatting; }
    /// Parses the text and lays it out in an area of `area`, the formatter kept while its
    /// formatting is still the item's.
    void FormatText(const Size& area);
    /// How often the text was laid out.
    uint32_t GetFormatCount() const { return m_FormatCount; }

private:
    /// A new formatter of `formatting` over the parsed text.
    std::unique_ptr<FormattedRenderedString> MakeFormatter(uint32_t formatting) const;

    ColourRect m_TextColours;
    uint8_t m_FontSize;
    uint32_t m_GlyphType;
    uint32_t m_HorzFormatting;
    uint32_t m_VertFormatting;
    uint32_t m_FormatterHorzFormatting;
    int32_t m_ShowUnderLine;
    RenderedString m_ParsedText;
    std::unique_ptr<FormattedRenderedString> m_Formatter;
    int32_t m_FormattedValid;
    uint32_t m_FormatCount;
};

/// A text cell centred both ways.
class STableTextItem : public STableTextItemBase
{
public:
    explicit STableTextItem(const String& text);
};

/// A text cell of `text` (local code page) with the formattings; null for a null text.
STableTextItemBase* CreateTableTextItemBase(const char* text, uint32_t horzFormatting = 0,
                                            uint32_t vertFormatting = 1);
/// A centred text cell of `text` (local code page); null for a null text.
STableTextItem* CreateTableTextItem(const char* text);
} // namespace CEGUI
