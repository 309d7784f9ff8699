#pragma once

#include <cstdint>

struct STabConfigDec;

/// A handle of one row of a loaded tab table: the declaration, the row's
/// record and the number of columns the table was loaded with. Valid while
/// the table lives.
class STabConfigRow
{
public:
    STabConfigRow() = default;

    /// Empties the handle.
    void Clear();
    /// Points the handle at a row record of a table loaded with `colCount` declared columns.
    void Set(const STabConfigDec* dec, const char* record, int32_t colCount);
    /// 1 when the handle points at a row.
    int32_t IsValid() const;
    /// 1 when the handle holds a column layout and a row (the same test as IsValid).
    int32_t IsBound() const { return IsValid(); }
    /// The int cell of the column; -1 for an empty handle, a column out of range or not an int
    /// column.
    int32_t GetInt(int32_t col) const;
    /// The text of the string cell of the column; "" in the same cases.
    const char* GetStr(int32_t col) const;

private:
    const STabConfigDec* m_dec = nullptr; // non-owning
    const char* m_record = nullptr;       // non-owning
    int32_t m_colCount = 0;
};
