/*
 * Draws an item's text centred, from a parsed copy and a formatter that are rebuilt lazily inside
 * const methods, hence the mutable fields. Changing the text drops both validity flags; measuring
 * then parses when needed, and drawing parses and formats when needed. The parse also depends on
 * the glyph type of the last draw, so a new glyph type forces both steps again.
 */
#include "ui/gameui/widgets/tree/SCenterAlignedTreeItem.h"

#include "ui/gameui/widgets/tree/STree.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"

#include <algorithm>

namespace CEGUI
{
SCenterAlignedTreeItem::SCenterAlignedTreeItem(const char* text, uint itemID, void* itemData,
                                               bool disabled, bool autoDelete)
    : STreeItemBase(text, itemID, itemData, disabled, autoDelete, TVK_TreeItemType_CenterAligned)
{
}

void SCenterAlignedTreeItem::setAnsiText(const char* text)
{
    STreeItemBase::setAnsiText(text);
    m_ParsedValid = false;
    m_FormattedValid = false;
}

void SCenterAlignedTreeItem::ParseOwnText() const
{
    // The item's own font wins when it is set; otherwise the inherited one is used.
    Font* font = m_Font ? m_Font : getFont();
    m_Parsed = sharedParser().parse(d_itemText, font, m_FontSize, m_LastGlyphType, &m_TextColours);
    m_Formatter.setRenderedString(m_Parsed);
    // m_FormattedValid stays as it is, so a parse made just for measuring is still followed by a
    // format at the next draw.
    m_ParsedValid = true;
}

void SCenterAlignedTreeItem::FormatText(const Size& area) const
{
    if (!m_ParsedValid)
        ParseOwnText();
    m_Formatter.format(area);
    m_FormattedValid = true;
}

Size SCenterAlignedTreeItem::getPixelSize() const
{
    const STree* tree = OwnerSTree();
    // Without a font or an owning tree there is nothing to measure by, and the item takes no room.
    if (!getFont() || !tree)
        return Size(0.0f, 0.0f);
    if (!m_ParsedValid)
        ParseOwnText();
    float widest = 0.0f;
    float height = 0.0f;
    for (size_t line = 0; line < m_Parsed.getLineCount(); ++line)
    {
        const Size lineSize = m_Parsed.getPixelSize(line);
        widest = std::max(widest, lineSize.d_width);
        height += lineSize.d_height + 2.0f;
    }
    // The width is at least the tree's item area, which gives the text a full row to be centred
    // in. Two lines of 16 make 2 * (16 + 2) = 36; with a base height of 20 the item is max(36, 20)
    // + 2 = 38 high.
    return Size(std::max(tree->GetItemArea().getWidth(), widest),
                std::max(height, GetBaseSize().d_height) + 2.0f);
}

void SCenterAlignedTreeItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                                  const Rect* clipper, uint glyphType, float scale) const
{
    DrawBase(buffer, targetRect, alpha, clipper, scale);
    if (glyphType != m_LastGlyphType)
    {
        // Stored before formatting, because ParseOwnText reads the glyph type from this field.
        m_LastGlyphType = glyphType;
        m_ParsedValid = false;
        FormatText(targetRect.getSize());
    }
    else if (!m_FormattedValid)
    {
        FormatText(targetRect.getSize());
    }
    // The tree may give a row more height than the item asks for: an item of 38 in a row of 50
    // starts 6 below the row's top.
    const float y = targetRect.d_top + (targetRect.getHeight() - getPixelSize().d_height) * 0.5f;
    // White leaves the colours of the parsed text as they are, so just the alpha takes effect.
    const ColourRect colours = getModulateAlphaColourRect(ColourRect(colour(0xFFFFFFFF)), alpha);
    m_Formatter.draw(buffer, Vector2(targetRect.d_left, y), &colours, clipper, 0, scale);
}

SCenterAlignedTreeItem* CreateCenterAlignedTreeItem(const char* text, uint itemID, void* itemData,
                                                    bool disabled, bool autoDelete)
{
    return new SCenterAlignedTreeItem(text, itemID, itemData, disabled, autoDelete);
}
} // namespace CEGUI
