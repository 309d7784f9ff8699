/*
 * Draws a table's separators, line brushes and cells into the buffer of the container window that
 * scrolls inside it. render finds the table as the container's parent, refreshes layout and
 * images, draws the separators, then walks the lines downwards and their cells from left to right.
 * Positions are in the container's coordinates. render and DrawHorzLines each add up line heights
 * and separator gaps, and the two sums must agree or separators and cells drift apart.
 */
#include "ui/gameui/widgets/table/SFalTableContainer.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/frame/RenderFrameImagery.h"
#include "ui/gameui/widgets/table/STable.h"
#include "ui/gameui/widgets/table/STableItem.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
namespace
{
const argb_t SEPARATOR_WHITE = 0xFFFFFFFFu;

/// The image `name` resolves to, or null.
const Image* ResolveImage(const String& name)
{
    return name.empty() ? nullptr : PropertyHelper::stringToImage(name);
}
} // namespace

const char* const SFalTableContainer::TypeName = "Falagard/TableContainer";

SFalTableContainer::SFalTableContainer(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalTableContainer::UpdateImages()
{
    if (Window* container = getWindow())
        FindRendererLook(*container, "SFalTableContainer", "UpdateImages");
}

// Runs on each render, so an image name changed on the table takes effect at the next draw. It
// must precede DrawLines and the separator height, which both read m_HorzLineImage.
void SFalTableContainer::RefreshImages(const STable& table)
{
    UpdateImages();
    m_HorzLineImage = ResolveImage(table.GetHorzLineImage());
    m_VertLineImage = ResolveImage(table.GetVertLineImage());
}

void SFalTableContainer::render()
{
    Window* container = getWindow();
    if (container == nullptr)
        return;
    auto* table = dynamic_cast<STable*>(container->getParent());
    GeometryBuffer* buffer = container->getGeometryBuffer();
    if (table == nullptr || buffer == nullptr)
        return;
    // Where scrolling has moved the container inside the table.
    const UVector2& offset = container->getPosition();
    const Size& tableSize = table->getPixelSize();
    // The relative part of the position is taken from the table's size, then the pixel part is
    // added. Scrolled up by 30 pixels, containerY is -30, and in a table 100 high the view below
    // runs from 30 to 130.
    const float containerX = offset.d_x.asAbsolute(tableSize.d_width);
    const float containerY = offset.d_y.asAbsolute(tableSize.d_height);
    const float tableWidth = table->getAbsoluteWidth();
    const float tableHeight = table->getAbsoluteHeight();
    table->UpdateLayout();
    RefreshImages(*table);
    const float scale = table->getEffectiveScale();
    // The table's view in the container's coordinates: what straddles the table's edges is cut
    // there, as the buffers do not clip drawing to the window.
    const Rect view(-containerX, -containerY, tableWidth - containerX, tableHeight - containerY);
    DrawLines(*table, *buffer, view, scale);
    const uint32_t lineCount = table->GetLineCount();
    // Without a drawn separator the gap is 0 and the lines close up.
    const float separator = table->GetDrawHorzLine() != 0 && m_HorzLineImage != nullptr
                                ? m_HorzLineImage->getHeight()
                                : 0.0f;
    const bool front = table->IsFrontBrush() != 0;
    float y = 0.0f;
    for (uint32_t i = 0; i < lineCount; ++i)
    {
        STableLine* line = table->GetLineAtIdx(i);
        const float height = table->CalcLineHeight(line);
        // Lines wholly above or below the table are not drawn.
        if (containerY + y + height < 0.0f || containerY + y > tableHeight)
        {
            // Skipped lines still take up their space; without this step the following lines would
            // be drawn too high.
            y += height + separator;
            continue;
        }
        // A hovered line gets the brush only if it allows hovering; a selected one gets it
        // regardless.
        const bool brush = line != nullptr &&
                           (line->m_Selected != 0 || (line->IsCanBeHover() && line->IsHovered()));
        // Drawn before the cells the brush lies behind them; with the front setting it is drawn
        // after them and covers them.
        if (brush && !front)
            DrawLineBrush(*table, *buffer, y, height, view, scale);
        float x = 0.0f;
        for (uint32_t j = 0; j < table->GetColCount(); ++j)
        {
            const float width = table->GetColAbsWidth(j);
            STableItem* item = table->GetItemAtIdx(i, j);
            if (containerX + x + width >= 0.0f && containerX + x <= tableWidth && item != nullptr)
            {
                // The item receives its full cell and a separate clip, so a cell half scrolled out
                // is cut off, not squeezed.
                const Rect cell(x, y, x + width, y + height);
                const Rect clip = cell.getIntersection(view);
                item->Draw(*buffer, cell, &clip, table->GetItemColor(), table->getGlyphType(),
                           scale);
            }
            // Advances for empty and hidden cells too, which keeps later columns in place.
            x += width;
        }
        if (brush && front)
            DrawLineBrush(*table, *buffer, y, height, view, scale);
        y += height + separator;
    }
}

void SFalTableContainer::DrawLines(STable& table, GeometryBuffer& buffer, const Rect& view,
                                   float scale)
{
    // Vertical separators only widen the content; none are drawn.
    if (table.GetDrawHorzLine() != 0 && m_HorzLineImage != nullptr)
        DrawHorzLines(table, buffer, view, scale);
}

void SFalTableContainer::DrawHorzLines(STable& table, GeometryBuffer& buffer, const Rect& view,
                                       float scale)
{
    const uint32_t lineCount = table.GetLineCount();
    if (lineCount < 2)
        return;
    const float width = table.GetTotalItemsWidth();
    const float gap = m_HorzLineImage->getHeight();
    // The content's width, within the table's view.
    const Rect clip(0.0f, view.d_top, width, view.d_bottom);
    const ColourRect white{colour(SEPARATOR_WHITE)};
    float heights = 0.0f;
    for (uint32_t i = 0; i + 1 < lineCount; ++i)
    {
        heights += table.CalcLineHeight(table.GetLineAtIdx(i));
        const float y = heights + static_cast<float>(i) * gap;
        m_HorzLineImage->draw(buffer, Rect(0.0f, y, width, y + gap), &clip, white,
                              TopLeftToBottomRight, false, scale);
    }
}

void SFalTableContainer::DrawLineBrush(STable& table, GeometryBuffer& buffer, float y, float height,
                                       const Rect& view, float scale)
{
    // Brings the brush images up to date before GetBrushImages hands them to the drawing call
    // below.
    table.UpdateBrushImages();
    const Rect area(0.0f, y, table.GetTotalItemsWidth(), y + height);
    // The brush follows the table's alpha, inherited or its own.
    RenderFrameImagery(buffer, area, table.GetBrushImages(), table.GetSelectedColor(), &view,
                       HF_STRETCHED, VF_STRETCHED, IRM_NORMAL, table.getEffectiveAlpha(), scale);
}
} // namespace CEGUI
