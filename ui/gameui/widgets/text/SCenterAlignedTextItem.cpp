/*
 * Shows a list box entry with centred lines, using a cache of two stages. Parse turns the text,
 * font size, colours and glyph type into m_RenderedString; formatting then centres that string in
 * the width being drawn. getPixelSize needs the first stage only, draw needs both, and each runs a
 * stage only when its flag is 0. The cached members are mutable because both methods are const.
 */
#include "ui/gameui/widgets/text/SCenterAlignedTextItem.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/window/Window.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
/// Spacing under each line of an item, in pixels.
constexpr float CentredLinePadding = 2.0f;

// Gives the constructor a complete string to start m_FormattedString on. Being static, it outlives
// each item that refers to it.
const RenderedString& EmptyRenderedString()
{
    static const RenderedString empty;
    return empty;
}

// Built on first use and shared by all items. Nothing locks it, so parsing has to stay on one
// thread.
BasicRenderedStringParser& CentredItemParser()
{
    static BasicRenderedStringParser parser;
    return parser;
}
} // namespace

// Only the value 1 sets a flag: 2 counts as false for both. The glyph type starts at 0, so a size
// asked for before the first drawing is measured with that type.
SCenterAlignedTextItem::SCenterAlignedTextItem(const char* text, uint itemID, void* itemData,
                                               uint32_t disabled, uint32_t autoDelete)
    : ListboxItem(text, itemID, itemData, disabled == 1, autoDelete == 1),
      m_TextColours(colour(0xFFFFFFFFu)), m_Font(nullptr), m_FontSize(DefaultFontSize),
      m_FormattedString(EmptyRenderedString()), m_Parsed(0), m_Formatted(0), m_LastGlyphType(0)
{
    // The formatted string is declared before the string it formats: it is pointed at it once
    // both exist.
    m_FormattedString.setRenderedString(m_RenderedString);
}

void SCenterAlignedTextItem::setAnsiText(const char* text)
{
    ListboxItem::setAnsiText(text);
    // Both flags have to go: draw looks at m_Parsed only when m_Formatted is 0, so clearing the
    // first alone would keep the old text on screen.
    m_Parsed = 0;
    m_Formatted = 0;
}

void SCenterAlignedTextItem::SetTextColours(const String& colours)
{
    m_TextColours = PropertyHelper::stringToColourRect(colours);
    // The colours are given to the parser and so become part of the parsed string; a new parse is
    // needed to show them.
    m_Parsed = 0;
    m_Formatted = 0;
}

Font* SCenterAlignedTextItem::GetFont() const
{
    if (m_Font != nullptr)
        return m_Font;
    // An owner without a font is passed over in favour of the system default.
    if (d_owner != nullptr && d_owner->getFont() != nullptr)
        return d_owner->getFont();
    const System* system = System::getSingletonPtr();
    return system != nullptr ? system->getDefaultFont() : nullptr;
}

void SCenterAlignedTextItem::Parse() const
{
    // The result replaces the contents of the member that m_FormattedString was pointed at in the
    // constructor, so that link stays good. The caller has to clear or check m_Formatted, which is
    // not touched here.
    m_RenderedString =
        CentredItemParser().parse(getText(), GetFont(), static_cast<uchar>(m_FontSize & 0xFF),
                                  m_LastGlyphType, &m_TextColours);
    m_Parsed = 1;
}

Size SCenterAlignedTextItem::getPixelSize() const
{
    if (GetFont() == nullptr)
        return Size(0.0f, 0.0f);
    if (m_Parsed == 0)
        Parse();
    Size size(0.0f, 0.0f);
    for (size_t line = 0; line < m_RenderedString.getLineCount(); ++line)
    {
        const Size lineSize = m_RenderedString.getPixelSize(line);
        // Lines of 80 by 12 and 50 by 14 give a width of 80 and a height of (12 + 2) + (14 + 2) =
        // 30. The last line gets its padding too.
        size.d_width = std::max(size.d_width, lineSize.d_width);
        size.d_height += lineSize.d_height + CentredLinePadding;
    }
    return size;
}

void SCenterAlignedTextItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                                  const Rect* /*clipper*/, uint glyphType, float scale) const
{
    // The brush comes first so that the text lies over it, and before the font test, so a selected
    // item shows its selection even without a font.
    if (d_selected && d_selectBrush != nullptr)
    {
        // The brush keeps its own height, centred on the item, across its whole width.
        const float height = d_selectBrush->getHeight();
        // A brush 20 high in an item 30 high that starts at y 100 is drawn from 105 to 125.
        const float top = targetRect.d_top + (targetRect.getHeight() - height) * 0.5f;
        d_selectBrush->draw(buffer, Rect(targetRect.d_left, top, targetRect.d_right, top + height),
                            nullptr, getModulateAlphaColourRect(d_selectCols, alpha),
                            TopLeftToBottomRight, false, scale);
    }
    if (GetFont() == nullptr)
        return;
    // Compared before the cache is used, since the parsed string belongs to the glyph type it was
    // parsed for.
    if (glyphType != m_LastGlyphType)
    {
        m_LastGlyphType = glyphType;
        m_Parsed = 0;
        m_Formatted = 0;
    }
    if (m_Formatted == 0)
    {
        if (m_Parsed == 0)
            Parse();
        m_FormattedString.format(Size(targetRect.getWidth(), targetRect.getHeight()));
        m_Formatted = 1;
    }
    // White leaves the colours parsed into the text as they are, so this rectangle only brings in
    // the alpha.
    const ColourRect colours = getModulateAlphaColourRect(ColourRect(colour(0xFFFFFFFFu)), alpha);
    m_FormattedString.draw(buffer, Vector2(targetRect.d_left, targetRect.d_top), &colours,
                           &targetRect, 0, scale);
}

SCenterAlignedTextItem* SCreateCenterAlignedTextItem(const char* text, uint itemID, void* itemData,
                                                     uint32_t disabled, uint32_t autoDelete)
{
    return new SCenterAlignedTextItem(text, itemID, itemData, disabled, autoDelete);
}
} // namespace CEGUI
