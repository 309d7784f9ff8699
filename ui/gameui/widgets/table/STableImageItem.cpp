/*
 * Draws a named image centred in a table cell; the name is resolved on every draw, so a new name
 * or size shows at the next one.
 */
#include "ui/gameui/widgets/table/STableImageItem.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/image/Image.h"

namespace CEGUI
{
STableImageItem::STableImageItem(const String& image) : m_Width(0.0f), m_Height(0.0f), m_Disabled(0)
{
    m_Image = image;
}

void STableImageItem::Draw(GeometryBuffer& buffer, const Rect& cell, const Rect* clip,
                           const ColourRect& colours, uint32_t /*glyphType*/, float scale)
{
    const Image* image = m_Image.empty() ? nullptr : PropertyHelper::stringToImage(m_Image);
    if (image == nullptr)
        return;
    // Each axis falls back separately: a set size of 32 by 0 with an image of 64 by 48 draws 32 by
    // 48.
    const float width = m_Width > 0.0f ? m_Width : image->getWidth();
    const float height = m_Height > 0.0f ? m_Height : image->getHeight();
    // For a cell 100 wide at left 10, an image 40 wide starts at 10 + 30 = 40. A larger image has
    // a negative margin and overhangs both sides equally.
    const float x = cell.d_left + (cell.getWidth() - width) * 0.5f;
    const float y = cell.d_top + (cell.getHeight() - height) * 0.5f;
    image->draw(buffer, Rect(x, y, x + width, y + height), clip, colours, TopLeftToBottomRight,
                m_Disabled == 1, scale);
}

void STableImageItem::Reset()
{
    m_Image.clear();
}

size_t STableImageItem::GetUsedBytes() const
{
    // The base already counts its own part of the object, hence the subtraction.
    return STableItem::GetUsedBytes() + sizeof(STableImageItem) - sizeof(STableItem);
}

float STableImageItem::GetHeight(float /*width*/)
{
    return m_Height;
}

void STableImageItem::SetSize(float width, float height)
{
    m_Width = width;
    m_Height = height;
}

STableImageItem* CreateTableImageItem(const char* image)
{
    if (image == nullptr)
        return nullptr;
    return new STableImageItem(String(image));
}
} // namespace CEGUI
