#pragma once

#include <cstdint>

class ILogicCfgReader;
class STabConfigHelper;

/// A row of a registered tab table reached through the table's reader: the
/// reader and a row index. It keeps the reader rather than the table, so a
/// table the reader switches to on a reload is picked up. Logic thread only;
/// the reader is borrowed and must outlive the handle's use.
class STabConfigReaderRow
{
public:
    STabConfigReaderRow() = default;
    /// A handle of row `row` of the table held by `reader` (borrowed, may be null).
    STabConfigReaderRow(ILogicCfgReader* reader, int32_t row) : m_reader(reader), m_row(row) {}

    /// Empties the handle: no reader, row 0.
    void Clear();
    /// The tab table the reader holds now (borrowed), null without a reader or table.
    STabConfigHelper* GetTable() const;
    /// 1 when the reader holds a table with a row of the handle's index.
    int32_t IsValid() const;
    /// The int cell of the column in the handle's row; -1 without a table, or for a row or
    /// column out of range or not an int column.
    int32_t GetInt(int32_t col) const;
    /// The text of the string cell of the column in the handle's row; "" in the same cases.
    const char* GetStr(int32_t col) const;

    /// The reader (borrowed), null for an empty handle.
    ILogicCfgReader* GetReader() const { return m_reader; }
    /// The row index.
    int32_t GetRowIndex() const { return m_row; }

private:
    ILogicCfgReader* m_reader = nullptr; // non-owning
    int32_t m_row = 0;
};
