/*
 * Shows markup in a tree row through a layout the item owns. Setting the markup lays it out at
 * once, so measuring and drawing can read the finished extent. Drawing sets the clip rectangle,
 * centres the text vertically in its row and lends the row's buffer to the shared renderer for one
 * call.
 */
#include "ui/gameui/widgets/tree/SLayoutTreeItem.h"

#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"

namespace CEGUI
{
namespace
{
/// The visible part of a layout drawn without a clip rectangle.
const SLORect TREE_UNCLIPPED{0, 0, 1024, 100000};
} // namespace

SLayoutTreeItem::SLayoutTreeItem(const char* markup, uint itemID, void* itemData, bool disabled,
                                 bool autoDelete)
    : STreeItemBase(nullptr, itemID, itemData, disabled, autoDelete, TVK_TreeItemType_Layout),
      m_Layout(SLayout::Create(&SLayoutRender::Instance()))
{
    // Runs after the layout was created in the initialiser list; the qualified name makes plain
    // that no override of a derived class is called here.
    SLayoutTreeItem::setAnsiText(markup);
}

SLayoutTreeItem::~SLayoutTreeItem()
{
    delete m_Layout;
}

void SLayoutTreeItem::setAnsiText(const char* markup)
{
    if (!markup || !m_Layout)
        return;
    m_Layout->SetMarkup(markup);
    // Laid out right away, so that the next getPixelSize measures the new markup.
    m_Layout->Relayout();
}

Size SLayoutTreeItem::getPixelSize() const
{
    if (!m_Layout)
        return STreeItemBase::getPixelSize();
    const SLORect extent = m_Layout->GetExtent(true);
    return Size(static_cast<float>(extent.w), static_cast<float>(extent.h));
}

void SLayoutTreeItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                           const Rect* clipper, uint /*glyphType*/, float scale) const
{
    if (!m_Layout)
        return;
    DrawBase(buffer, targetRect, alpha, clipper, scale);
    SLORect visible = TREE_UNCLIPPED;
    // Edges become a position and a size, each cut to whole pixels on its own: a clipper from 10.5
    // to 20.25 gives x = 10 and a width of 9.
    if (clipper)
        visible.Set(static_cast<int32_t>(clipper->d_left), static_cast<int32_t>(clipper->d_top),
                    static_cast<int32_t>(clipper->d_right - clipper->d_left),
                    static_cast<int32_t>(clipper->d_bottom - clipper->d_top));
    m_Layout->SetClipRect(visible);
    const float height = static_cast<float>(m_Layout->GetExtent(true).h);
    SLayoutRender& render = SLayoutRender::Instance();
    render.m_Target = &buffer;
    // Centres the text in the row: a top of 100, a row height of 40 and a text height of 24 give y
    // = 108. A text taller than its row sticks out equally above and below.
    m_Layout->Draw(
        static_cast<int32_t>(targetRect.d_left),
        static_cast<int32_t>(targetRect.d_top + (targetRect.getHeight() - height) * 0.5f), 0.0f,
        scale, alpha);
    // The renderer is shared with other layouts, so it must not keep this buffer after the draw.
    render.m_Target = nullptr;
}

SLayoutTreeItem* CreateLayoutTreeItem(const char* markup, uint itemID, void* itemData,
                                      bool disabled, bool autoDelete)
{
    return new SLayoutTreeItem(markup, itemID, itemData, disabled, autoDelete);
}
} // namespace CEGUI
