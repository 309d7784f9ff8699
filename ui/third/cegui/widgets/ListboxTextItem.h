#pragma once

#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/widgets/ListboxItem.h"

namespace CEGUI
{
class BasicRenderedStringParser;
class Font;

/// A list item that shows its text: in its own font or its list's, at font size 10, in its
/// text colours. The text is parsed (markup included) once and again only after the text,
/// font, colours or the glyph type it is drawn in change. A selected item shows its selection
/// brush at the brush's own size behind the text's centre. UI thread only.
class ListboxTextItem : public ListboxItem
{
public:
    static constexpr uchar DEFAULT_FONT_SIZE = 10;

    explicit ListboxTextItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                             bool disabled = false, bool autoDelete = true);

    /// The base's setter; the text is parsed again when next needed.
    void setAnsiText(const char* text) override;
    /// (0, 0) without a font; else the widest line by the sum of the line heights, each plus 2.
    Size getPixelSize() const override;
    void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha, const Rect* clipper,
              uint glyphType, float scale) const override;

    /// The item's own font, else its list's (with the System's default), else the System's
    /// default; null when there is none.
    Font* getFont() const;
    const ColourRect& getTextColours() const { return d_textCols; }
    uchar getFontSize() const { return d_fontSize; }

    /// The font called `fontName`; none (the list's) when it is not loaded.
    void setFont(const String& fontName);
    void setFont(Font* font);
    void setTextColours(const ColourRect& cols);
    void setTextColours(colour topLeft, colour topRight, colour bottomLeft, colour bottomRight);
    void setTextColours(colour col);
    /// The colours read from `text`: eight hex digits colour every corner, anything else is
    /// read as "tl:AARRGGBB tr:... bl:... br:..." with opaque black for a corner it lacks.
    void setTextColoursByString(const String& text);

    /// True while the parsed text matches the item's settings (for inspection).
    bool isRenderedStringValid() const { return d_renderedStringValid; }

private:
    /// Parses the text with the item's font, size, last glyph type and colours.
    void parseTextString() const;

    /// The parser every text item shares.
    static BasicRenderedStringParser& sharedParser();

    ColourRect d_textCols{colour(0xFFFFFFFF)};
    Font* d_font = nullptr;
    uchar d_fontSize = DEFAULT_FONT_SIZE;
    mutable RenderedString d_renderedString;
    mutable bool d_renderedStringValid = false;
    mutable uint d_lastGlyphType = 0;
};

/// A new text item of those arguments, owned by the caller (or the list it is added to).
ListboxTextItem* createListboxTextItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                                       bool disabled = false, bool autoDelete = true);
} // namespace CEGUI
