/*
 * Passes markup to a layout owned by the cell and draws it through the one shared renderer, which
 * points at the cell's geometry buffer only while the draw lasts. The layout's extent serves both
 * as the cell's reported height and for centring it.
 */
#include "ui/gameui/widgets/table/STableLayoutItem.h"

#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/third/cegui/base/Rect.h"

#include <string>

namespace CEGUI
{
namespace
{
/// The visible part of a layout drawn without a clip rectangle.
const SLORect UNCLIPPED{0, 0, 1024, 100000};
} // namespace

STableLayoutItem::STableLayoutItem() : m_Layout(SLayout::Create(&SLayoutRender::Instance()))
{
}

STableLayoutItem::~STableLayoutItem()
{
    delete m_Layout;
}

void STableLayoutItem::SetAnsiText(const char* markup)
{
    if (markup == nullptr || m_Layout == nullptr)
        return;
    // The newline escapes are replaced in place, so this works on a copy and leaves the caller's
    // text alone.
    std::string copy(markup);
    m_Layout->UnescapeNewlines(copy.data());
    m_Layout->SetMarkup(copy.c_str());
    m_Layout->Relayout();
    InvalidateOwner();
}

void STableLayoutItem::Reset()
{
    // Going through the setter also lays out again and redraws the owner.
    SetAnsiText("");
}

void STableLayoutItem::Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip,
                            const ColourRect& /*colours*/, uint32_t /*glyphType*/, float scale)
{
    if (m_Layout == nullptr)
        return;
    SLORect visible = UNCLIPPED;
    // The clip holds edges, the layout wants a position and a size: left 10 and right 110 become
    // left 10 and width 100.
    if (clip != nullptr)
        visible.Set(static_cast<int32_t>(clip->d_left), static_cast<int32_t>(clip->d_top),
                    static_cast<int32_t>(clip->d_right - clip->d_left),
                    static_cast<int32_t>(clip->d_bottom - clip->d_top));
    m_Layout->SetClipRect(visible);
    const float height = static_cast<float>(m_Layout->GetExtent(true).h);
    SLayoutRender& render = SLayoutRender::Instance();
    render.m_Target = &buffer;
    // Content 30 high in a cell 50 high at top 20 starts at 20 + 10 = 30.
    m_Layout->Draw(static_cast<int32_t>(cell.d_left),
                   static_cast<int32_t>(cell.d_top + (cell.getHeight() - height) * 0.5f), 0.0f,
                   scale, 1.0f);
    // Other cells share this renderer, so it must not keep pointing at this buffer.
    render.m_Target = nullptr;
}

float STableLayoutItem::GetHeight(float /*width*/)
{
    return m_Layout != nullptr ? static_cast<float>(m_Layout->GetExtent(true).h) : 0.0f;
}

size_t STableLayoutItem::GetUsedBytes() const
{
    size_t bytes = STableItem::GetUsedBytes() + sizeof(STableLayoutItem) - sizeof(STableItem);
    if (m_Layout != nullptr)
        bytes += m_Layout->GetMemSize();
    return bytes;
}

STableLayoutItem* CreateTableLayoutItem()
{
    return new STableLayoutItem();
}
} // namespace CEGUI
