/*
 * Measures and draws a tree row that carries text, building on the frame, brush and button
 * supplied by the base class. Measuring and drawing each parse the text again when the cached
 * rendered string is stale, so either may come first after a change. Without a font, both stop at
 * the base part.
 */
#include "ui/gameui/widgets/tree/STreeItem.h"

#include "ui/gameui/widgets/tree/STree.h"
#include "ui/third/cegui/image/Image.h"

#include <algorithm>

namespace CEGUI
{
STreeItem::STreeItem(const char* text, uint itemID, void* itemData, bool disabled, bool autoDelete)
    : STreeItemBase(text, itemID, itemData, disabled, autoDelete, TVK_TreeItemType_Text)
{
}

// The shift moves only the drawn text; getPixelSize does not count it.
void STreeItem::SetTextOffset(float x, float y)
{
    m_TextOffsetX = x;
    m_TextOffsetY = y;
}

Size STreeItem::getPixelSize() const
{
    const Size base = GetBaseSize();
    if (!getFont())
        return base;
    if (!d_renderedStringValid)
        parseTextString();
    float widest = 0.0f;
    float height = 0.0f;
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
    {
        const Size lineSize = d_renderedString.getPixelSize(line);
        widest = std::max(widest, lineSize.d_width);
        height += lineSize.d_height;
    }
    return Size(base.d_width + widest, std::max(height, base.d_height) + 2.0f);
}

void STreeItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                     const Rect* clipper, uint glyphType, float scale) const
{
    DrawBase(buffer, targetRect, alpha, clipper, scale);
    if (!getFont())
        return;
    // A new glyph type forces a parse even while the cached string is still marked valid.
    if (glyphType != d_lastGlyphType)
    {
        d_lastGlyphType = glyphType;
        parseTextString();
    }
    else if (!d_renderedStringValid)
    {
        parseTextString();
    }
    float height = 0.0f;
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
        height += d_renderedString.getPixelSize(line).d_height;
    // Centres the whole block of lines: 24 pixels of text in a 30 pixel row start 3 below its top.
    // Text taller than the row starts above it.
    Vector2 position(TextLeft(targetRect) + m_TextOffsetX,
                     targetRect.d_top + (targetRect.getHeight() - height) * 0.5f + m_TextOffsetY);
    const ColourRect colours = getModulateAlphaColourRect(d_textCols, alpha);
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
    {
        d_renderedString.draw(line, buffer, position, &colours, clipper, 0.0f,
                              m_Underline == 1 ? 1u : 0u, scale);
        position.d_y += d_renderedString.getPixelSize(line).d_height;
    }
    const STree* tree = OwnerSTree();
    if (!d_iconImage || !tree)
        return;
    // The icon aligns with the right edge of the tree's item area, not of the row, so indentation
    // does not move it.
    const Vector2 iconAt(tree->GetItemArea().d_right - d_iconImage->getWidth(),
                         targetRect.d_top +
                             (targetRect.getHeight() - d_iconImage->getHeight()) * 0.5f);
    d_iconImage->draw(buffer, iconAt, clipper,
                      getModulateAlphaColourRect(ColourRect(colour(0xFFFFFFFF)), alpha),
                      TopLeftToBottomRight, false, scale);
}

STreeItem* CreateSTreeItem(const char* text, uint itemID, void* itemData, bool disabled,
                           bool autoDelete)
{
    return new STreeItem(text, itemID, itemData, disabled, autoDelete);
}
} // namespace CEGUI
