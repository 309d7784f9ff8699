#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/widgets/ListboxItem.h"

#include <cstdint>

namespace CEGUI
{
class Font;

/// A list box entry whose text lines are each centred in the entry's width; the text may carry
/// the toolkit's markup (colours, fonts, images). Parsed once and again only after the text,
/// the colours or the glyph type it is drawn in change. A selected item shows its selection
/// brush at the brush's own height, centred vertically, across the whole entry. UI thread only.
class SCenterAlignedTextItem : public ListboxItem
{
public:
    static constexpr uint8_t DefaultFontSize = 10;

    /// `text` in the UI code page; the item is disabled only when `disabled` is 1, deleted by
    /// its list only when `autoDelete` is 1.
    SCenterAlignedTextItem(const char* text, uint itemID, void* itemData, uint32_t disabled,
                           uint32_t autoDelete);
    ~SCenterAlignedTextItem() override = default;

    /// The base's setter; the text is parsed and formatted again when next needed.
    void setAnsiText(const char* text) override;
    /// (0, 0) without a font; else the widest line by the sum of the line heights, each plus 2.
    Size getPixelSize() const override;
    /// `clipper` plays no part: the text is cut to `targetRect`.
    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;

    /// The colours read from colour-rect text; the text is parsed again when next needed.
    void SetTextColours(const String& colours);
    const ColourRect& GetTextColours() const { return m_TextColours; }
    /// The owner window's font, else the System's default; null when there is none.
    Font* GetFont() const;
    bool IsParsed() const { return m_Parsed != 0; }
    bool IsFormatted() const { return m_Formatted != 0; }

private:
    void Parse() const;

    ColourRect m_TextColours;
    Font* m_Font;
    int32_t m_FontSize;
    mutable CentredRenderedString m_FormattedString;
    mutable RenderedString m_RenderedString;
    mutable uint32_t m_Parsed;
    mutable uint32_t m_Formatted;
    mutable uint32_t m_LastGlyphType;
};

/// A new item of those arguments, owned by the caller (or the list it is added to); the two
/// flags are true only when they are 1.
SCenterAlignedTextItem* SCreateCenterAlignedTextItem(const char* text, uint itemID = 0,
                                                     void* itemData = nullptr,
                                                     uint32_t disabled = 0,
                                                     uint32_t autoDelete = 0);
} // namespace CEGUI
