#pragma once

#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/property/Property.h"

#include <cstdint>

namespace CEGUI
{
/// One column of a table and, at once, the table's instance property "ColumnWidth<n>" (n the
/// 1-based column number) that reads and writes its width. The table keeps the record in its
/// column list and adds that very object to its instance properties, so a layout or a script can
/// set the width by name once the column exists. The property reads and writes the column of
/// the same index of the table it is asked about. It writes nothing to XML itself: "ColumnNum"
/// writes the widths inside its own element, so that a layout creates the columns first.
class STableColumn : public Property
{
public:
    STableColumn(uint32_t index, const UDim& width);

    /// The width of the receiver's column of this index; "{0,0}" when that column does not
    /// exist, "" without a receiver.
    String get(const PropertyReceiver* receiver) const override;
    /// Stores the width into the receiver's column of this index, if any.
    void set(PropertyReceiver* receiver, const String& value) override;
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;

    /// 0-based.
    uint32_t GetIndex() const { return m_Index; }
    /// The column's pixel width in a table `tableWidth` pixels wide.
    float GetPixelWidth(float tableWidth) const { return width.asAbsolute(tableWidth); }

    /// The width relative to the table; scripts read and write it as `width`.
    UDim width;

private:
    uint32_t m_Index;
};

namespace STableProperties
{
/// The property class of the column widths.
using SColumnWidth = STableColumn;
} // namespace STableProperties
} // namespace CEGUI
