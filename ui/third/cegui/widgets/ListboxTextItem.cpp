/*
 * Implements a list entry that shows text in a font, with colours and an optional selection brush.
 * The text is parsed into a rendered string that is cached; changes of text, font, colours or
 * glyph type only mark it stale, and the next measuring or drawing parses it again. Both const
 * paths therefore modify the cache, and both need a font from getFont before they touch it.
 */
#include "ui/third/cegui/widgets/ListboxTextItem.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
/// Spacing under each line of an item, in pixels.
constexpr float LINE_PADDING = 2.0f;
/// How far the brush sits left of the target's centre, in pixels.
constexpr float BRUSH_SHIFT = 5.0f;
} // namespace

ListboxTextItem::ListboxTextItem(const char* text, uint itemID, void* itemData, bool disabled,
                                 bool autoDelete)
    : ListboxItem(text, itemID, itemData, disabled, autoDelete)
{
}

// One parser serves all text items; it is built on the first call, not at program start.
BasicRenderedStringParser& ListboxTextItem::sharedParser()
{
    static BasicRenderedStringParser parser;
    return parser;
}

// The base stores the converted text; the cached string still holds the old one, so it is marked
// stale. A null text also costs a new parse, though the text stays the same.
void ListboxTextItem::setAnsiText(const char* text)
{
    ListboxItem::setAnsiText(text);
    d_renderedStringValid = false;
}

// The item's own font wins, then the owner window's, then the system default. The result is null
// when none of them exists, so callers must test it.
Font* ListboxTextItem::getFont() const
{
    if (d_font)
        return d_font;
    if (d_owner && d_owner->getFont())
        return d_owner->getFont();
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultFont() : nullptr;
}

void ListboxTextItem::setFont(const String& fontName)
{
    const FontManager* fonts = FontManager::getSingletonPtr();
    // An unknown name, or no font manager, passes null, which drops the item's own font and brings
    // back the fallbacks of getFont.
    setFont(fonts && fonts->isDefined(fontName) ? &fonts->get(fontName) : nullptr);
}

void ListboxTextItem::setFont(Font* font)
{
    d_font = font;
    d_renderedStringValid = false;
}

// The other colour setters end here. Colours are an input of the parse, so storing them alone
// would leave the old ones on screen.
void ListboxTextItem::setTextColours(const ColourRect& cols)
{
    d_textCols = cols;
    d_renderedStringValid = false;
}

void ListboxTextItem::setTextColours(colour topLeft, colour topRight, colour bottomLeft,
                                     colour bottomRight)
{
    setTextColours(ColourRect(topLeft, topRight, bottomLeft, bottomRight));
}

void ListboxTextItem::setTextColours(colour col)
{
    setTextColours(ColourRect(col));
}

void ListboxTextItem::setTextColoursByString(const String& text)
{
    setTextColours(PropertyHelper::stringToColourRect(text));
}

// Uses the glyph type of the last draw, because measuring is not told one.
void ListboxTextItem::parseTextString() const
{
    d_renderedString =
        sharedParser().parse(getText(), getFont(), d_fontSize, d_lastGlyphType, &d_textCols);
    d_renderedStringValid = true;
}

Size ListboxTextItem::getPixelSize() const
{
    if (!getFont())
        return Size(0.0f, 0.0f);
    if (!d_renderedStringValid)
        parseTextString();
    // Width is the widest line, height the sum of all lines with their padding: lines of 80x14 and
    // 120x14 give 120 by 14 + 2 + 14 + 2 = 32.
    Size size(0.0f, 0.0f);
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
    {
        const Size lineSize = d_renderedString.getPixelSize(line);
        size.d_width = std::max(size.d_width, lineSize.d_width);
        size.d_height += lineSize.d_height + LINE_PADDING;
    }
    return size;
}

void ListboxTextItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                           const Rect* clipper, uint glyphType, float scale) const
{
    // The brush goes into the buffer ahead of the text and does not depend on a font, so a
    // selected item without one still shows its brush.
    if (d_selected && d_selectBrush)
    {
        // The brush keeps its own size; the list's clipper is not applied to it.
        const float w = d_selectBrush->getWidth();
        const float h = d_selectBrush->getHeight();
        // Centres the brush, then shifts it left: a 20 wide brush in a target from 0 to 200 starts
        // at 0 + 100 - 10 - 5 = 85.
        const Vector2 corner(targetRect.d_left + targetRect.getWidth() * 0.5f - w * 0.5f -
                                 BRUSH_SHIFT,
                             targetRect.d_top + targetRect.getHeight() * 0.5f - h * 0.5f);
        d_selectBrush->draw(buffer, Rect(corner.d_x, corner.d_y, corner.d_x + w, corner.d_y + h),
                            nullptr, getModulateAlphaColourRect(d_selectCols, alpha),
                            TopLeftToBottomRight, false, scale);
    }
    const Font* font = getFont();
    if (!font)
        return;
    // Half of the gap between line spacing and font height goes above the text: 18 and 14 move it
    // down by 2.
    Vector2 position(targetRect.d_left,
                     targetRect.d_top + (font->getLineSpacing(d_fontSize, glyphType, 1.0f) -
                                         font->getFontHeight(d_fontSize, glyphType, 1.0f)) *
                                            0.5f);
    // The glyph type is baked into the parsed string, so a change must mark it stale before the
    // validity test below.
    if (glyphType != d_lastGlyphType)
    {
        d_lastGlyphType = glyphType;
        d_renderedStringValid = false;
    }
    if (!d_renderedStringValid)
        parseTextString();
    // The text colours are already in the parsed string, so white is passed here and only its
    // alpha carries the fade.
    const ColourRect colours = getModulateAlphaColourRect(ColourRect(colour(0xFFFFFFFF)), alpha);
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
    {
        d_renderedString.draw(line, buffer, position, &colours, clipper, 0.0f, 0, scale);
        position.d_y += d_renderedString.getPixelSize(line).d_height;
    }
}

ListboxTextItem* createListboxTextItem(const char* text, uint itemID, void* itemData, bool disabled,
                                       bool autoDelete)
{
    return new ListboxTextItem(text, itemID, itemData, disabled, autoDelete);
}
} // namespace CEGUI
