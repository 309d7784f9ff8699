/*
 * Binds a column's width to a named property whose receiver is a table: reads and writes look the
 * column up in that receiver by index, so the width that changes is the receiver's, not
 * necessarily this object's own.
 */
#include "ui/gameui/widgets/table/STableColumn.h"

#include "ui/gameui/widgets/table/STable.h"
#include "ui/third/cegui/base/PropertyHelper.h"

namespace CEGUI
{
// Names count from 1 and indices from 0, so index 0 becomes "ColumnWidth1".
STableColumn::STableColumn(uint32_t index, const UDim& columnWidth)
    : Property(String("ColumnWidth") + PropertyHelper::uintToString(index + 1),
               String("The width of the column."), String("udim"), String("{0,0}"), true, false),
      width(columnWidth), m_Index(index)
{
}

String STableColumn::get(const PropertyReceiver* receiver) const
{
    if (receiver == nullptr)
        return String();
    const STableColumn* column = static_cast<const STable*>(receiver)->GetColumn(m_Index);
    return column != nullptr ? PropertyHelper::udimToString(column->width) : String("{0,0}");
}

void STableColumn::set(PropertyReceiver* receiver, const String& value)
{
    if (receiver == nullptr)
        return;
    if (STableColumn* column = static_cast<STable*>(receiver)->GetColumn(m_Index))
        column->width = PropertyHelper::stringToUDim(value);
}

void STableColumn::writeXMLToStream(const PropertyReceiver*, XMLSerializer&) const
{
}
} // namespace CEGUI
