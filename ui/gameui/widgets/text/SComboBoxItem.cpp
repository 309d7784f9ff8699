/*
 * Draws one entry of the combo box list and caches its parsed text between frames. The draw call
 * paints the selection brush first, takes the parse from Parsed, then picks the text colour by
 * asking the combo box that is the parent of the owning list. The item therefore stores only its
 * hover flag, and a colour change on the combo box shows at the next draw without touching the
 * items.
 */
#include "ui/gameui/widgets/text/SComboBoxItem.h"

#include "ui/gameui/widgets/text/SComboBox.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// Compares the packed 32-bit values of the four corners, so differences too small to change a
// packed channel do not cause a new parse.
bool SameColours(const ColourRect& a, const ColourRect& b)
{
    return a.d_top_left.getARGB() == b.d_top_left.getARGB() &&
           a.d_top_right.getARGB() == b.d_top_right.getARGB() &&
           a.d_bottom_left.getARGB() == b.d_bottom_left.getARGB() &&
           a.d_bottom_right.getARGB() == b.d_bottom_right.getARGB();
}

BasicRenderedStringParser& ComboItemParser()
{
    // Built at the first call and then shared by the combo box items.
    static BasicRenderedStringParser parser;
    return parser;
}
} // namespace

SComboBoxItem::SComboBoxItem(const char* text, uint itemID, void* itemData, bool disabled,
                             bool autoDelete)
    : ListboxTextItem(text, itemID, itemData, disabled, autoDelete), m_Hovering(0),
      m_ParsedFont(nullptr), m_ParsedGlyphType(0), m_ParsedFontSize(0), m_ParsedValid(false)
{
}

SComboBoxItem* SComboBoxItem::CreateComboBoxItem(const char* text, uint itemID, void* itemData,
                                                 bool disabled, bool autoDelete)
{
    return new SComboBoxItem(text, itemID, itemData, disabled, autoDelete);
}

void SComboBoxItem::SetSelectionBrush(const String& image)
{
    setSelectionBrushImage(PropertyHelper::stringToImage(image));
}

const RenderedString& SComboBoxItem::Parsed(Font* font, uint glyphType) const
{
    // m_ParsedValid is false until the first parse, which forces that one. Afterwards each input
    // of the parse is compared with its saved copy, so a setting newly passed to the parser must
    // also be compared and saved here.
    if (!m_ParsedValid || m_ParsedFont != font || m_ParsedGlyphType != glyphType ||
        m_ParsedFontSize != getFontSize() || m_ParsedText != getText() ||
        !SameColours(m_ParsedColours, getTextColours()))
    {
        m_Parsed =
            ComboItemParser().parse(getText(), font, getFontSize(), glyphType, &getTextColours());
        m_ParsedText = getText();
        m_ParsedFont = font;
        m_ParsedGlyphType = glyphType;
        m_ParsedFontSize = getFontSize();
        m_ParsedColours = getTextColours();
        m_ParsedValid = true;
    }
    return m_Parsed;
}

void SComboBoxItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                         const Rect* clipper, uint glyphType, float scale) const
{
    // The brush goes first so that the text lands on top of it.
    if ((m_Hovering != 0 || d_selected) && d_selectBrush != nullptr)
        d_selectBrush->draw(buffer, targetRect, clipper,
                            getModulateAlphaColourRect(d_selectCols, alpha), TopLeftToBottomRight,
                            false, scale);
    Font* font = getFont();
    if (font == nullptr)
        return;
    // Half of the spare line spacing goes above the text: a spacing of 24 and a height of 20 move
    // it down by 2.
    Vector2 position(targetRect.d_left,
                     targetRect.d_top + (font->getLineSpacing(getFontSize(), glyphType, 1.0f) -
                                         font->getFontHeight(getFontSize(), glyphType, 1.0f)) *
                                            0.5f);
    const RenderedString& text = Parsed(font, glyphType);
    // White stays in use when the list's parent is not an SComboBox or the item has no owner
    // window.
    ColourRect colours(colour(0xFFFFFFFFu));
    const Window* list = getOwnerWindow();
    if (const auto* combo =
            dynamic_cast<const SComboBox*>(list != nullptr ? list->getParent() : nullptr))
    {
        // Hovering is tested first, so a selected item under the pointer shows the hovered
        // colours.
        if (m_Hovering != 0)
            colours = combo->GetItemHoveredColours();
        else if (d_selected)
            colours = combo->GetItemSelectedColours();
        else
            colours = combo->GetItemNormalColours();
    }
    colours = getModulateAlphaColourRect(colours, alpha);
    for (size_t line = 0; line < text.getLineCount(); ++line)
    {
        text.draw(line, buffer, position, &colours, clipper, 0.0f, 0, scale);
        position.d_y += text.getPixelSize(line).d_height;
    }
}
} // namespace CEGUI
