#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigReaderRow.h"

class ILogicCfgReader;

/// An item's template row: the reader of an item template table, the row
/// index and one further value. The owner gives it its reader before the
/// item is set up; the reader is borrowed and outlives it. Logic thread only.
class SItemTemplateRef
{
public:
    /// No reader, row 0.
    SItemTemplateRef() = default;

    /// Takes `reader` (borrowed, may be null) and `row`; the further value becomes 0.
    void Init(ILogicCfgReader* reader, int32_t row);
    /// The reader (borrowed), null while none was given.
    ILogicCfgReader* GetReader() const { return m_row.GetReader(); }
    /// The row index.
    int32_t GetRowIndex() const { return m_row.GetRowIndex(); }
    /// The further value.
    int32_t GetValue() const { return m_value; }
    /// 1 when the reader holds an item template table that has the row.
    int32_t IsValid() const;
    /// The int cell of the column in the row; 0 without a reader or table (so callers fall back
    /// to their defaults), -1 for a row or column out of range, an empty cell or a text column.
    int32_t GetInt(int32_t col) const;

private:
    STabConfigReaderRow m_row;
    int32_t m_value = 0;
};
