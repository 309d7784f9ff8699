#include "ui/gameui/widgets/table/STableItem.h"

namespace CEGUI
{
STableItem::~STableItem() = default;

void STableItem::SetOwnerWindow(Window* owner)
{
    m_OwnerWindow = owner;
}

size_t STableItem::GetUsedBytes() const
{
    return sizeof(STableItem);
}
} // namespace CEGUI
