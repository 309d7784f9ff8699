/*
 * Shows several parsed texts side by side in one tree row. Adding a column parses its text once,
 * stores it with its width and colours, and tells the owning tree that its contents changed.
 * Measuring and drawing then walk the same list, so the width reported is the base width plus the
 * declared column widths.
 */
#include "ui/gameui/widgets/tree/SMultiColumnItem.h"

#include "ui/gameui/widgets/tree/STree.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Lines are summed without extra spacing, which matches the steps draw takes from line to line.
float ColumnLineHeights(const RenderedString& text)
{
    float height = 0.0f;
    for (size_t line = 0; line < text.getLineCount(); ++line)
        height += text.getPixelSize(line).d_height;
    return height;
}
} // namespace

SMultiColumnItem::SMultiColumnItem(const char* text, uint itemID, void* itemData, bool /*disabled*/,
                                   bool autoDelete)
    : STreeItemBase(text, itemID, itemData, false, autoDelete, TVK_TreeItemType_MultiCol)
{
}

SMultiColumnItem::~SMultiColumnItem() = default;

void SMultiColumnItem::reset()
{
    STreeItemBase::reset();
    m_Columns.clear();
}

void SMultiColumnItem::AddColItem(const char* text, float width, uint32_t underline)
{
    if (!text)
        return;
    SColItem column;
    // The glyph type is fixed when the column is added: the owner's at that moment, or 0 while the
    // item is in no tree.
    column.glyphType = d_owner ? d_owner->getGlyphType() : 0;
    const String converted(reinterpret_cast<const utf8*>(String::ansiToUtf8(text)));
    column.text =
        sharedParser().parse(converted, getFont(), d_fontSize, column.glyphType, &d_textCols);
    column.width = width;
    column.colours = d_textCols;
    column.underline = underline;
    m_Columns.push_back(std::move(column));
    // The new column can make the row wider and higher, so the tree is told; an item outside a
    // tree has nobody to tell.
    if (STree* tree = const_cast<STree*>(OwnerSTree()))
    {
        WindowEventArgs args(tree);
        tree->NotifyListContentsChanged(args);
    }
}

void SMultiColumnItem::SetColColor(size_t index, uint32_t argb)
{
    // Just the drawing colours change; the parsed text and the column's size stay, so nothing has
    // to be measured again.
    if (index < m_Columns.size())
        m_Columns[index].colours = ColourRect(colour(argb));
}

Size SMultiColumnItem::getPixelSize() const
{
    const Size base = GetBaseSize();
    Size size(base.d_width, base.d_height);
    for (const SColItem& column : m_Columns)
    {
        size.d_width += column.width;
        // The tallest column sets the row. A base of 20 x 18 with columns 100 and 60 wide and 16
        // and 32 high gives 180 x 32.
        size.d_height = std::max(size.d_height, ColumnLineHeights(column.text));
    }
    return size;
}

void SMultiColumnItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                            const Rect* clipper, uint /*glyphType*/, float scale) const
{
    DrawBase(buffer, targetRect, alpha, clipper, scale);
    float x = TextLeft(targetRect);
    // The columns share this top, so a column with fewer lines lines up with the first line of the
    // tallest one.
    const float y = targetRect.d_top + (targetRect.getHeight() - getPixelSize().d_height) * 0.5f;
    for (const SColItem& column : m_Columns)
    {
        const ColourRect colours = getModulateAlphaColourRect(column.colours, alpha);
        Vector2 position(x, y);
        for (size_t line = 0; line < column.text.getLineCount(); ++line)
        {
            // The underline is drawn for the value 1 alone; other non-zero values leave the text
            // plain.
            column.text.draw(line, buffer, position, &colours, clipper, 0.0f,
                             column.underline == 1 ? 1u : 0u, scale);
            position.d_y += column.text.getPixelSize(line).d_height;
        }
        // Steps by the declared width and not by the text's, so a text wider than its column runs
        // on into the next one.
        x += column.width;
    }
}

SMultiColumnItem* CreateSMultiColumnItem(const char* text, uint itemID, void* itemData,
                                         bool disabled, bool autoDelete)
{
    return new SMultiColumnItem(text, itemID, itemData, disabled, autoDelete);
}
} // namespace CEGUI
