#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/config/SLogicCfgFile.h"

struct STabConfigDec;
class STabConfigRow;

/// A tab table: fixed-size row records with one cell per declared column,
/// read from the file by column name; texts live in the shared string pool.
/// Built on the loading or update thread, then read without locks; getters
/// never fail (bad indexes give -1, 0 or ""). Subclasses add typed getters
/// and may convert int cells with SetInt right after the base Load.
class STabConfigHelper : public SLogicCfgFile
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration, which
    /// must outlive it.
    STabConfigHelper(const char* path, const STabConfigDec* dec);

    /// Builds the rows; a cell of a column not flagged 1 in the new file's second row takes
    /// `previous`'s value for the rows `previous` has. 1, or 0 without content, for a text that
    /// does not parse, with fewer than two rows, with no rows and no columns, for a block beyond
    /// 32 bits, or without memory.
    int32_t Load(ILogicCfg* previous) override;
    /// Row count times row size.
    uint32_t GetMemSize() override;

    /// The number of data rows.
    int32_t GetRowNum() const { return m_rowCount; }
    /// The int cell; -1 when row or column is out of range or the column is not an int column.
    int32_t GetInt(int32_t row, int32_t col) const;
    /// The float cell; 0 in the same cases for float columns.
    float GetFloat(int32_t row, int32_t col) const;
    /// The text of a string cell; "" in the same cases for string columns.
    const char* GetStr(int32_t row, int32_t col) const;
    /// Overwrites an int cell of a loaded table; anything else is ignored.
    void SetInt(int32_t row, int32_t col, int32_t value);
    /// 1 with the handle set to the row; 0 (the handle emptied) when the row is negative or not
    /// below the row count.
    int32_t GetRow(STabConfigRow* handle, int32_t row) const;

protected:
    ~STabConfigHelper() override;

    /// The cell of a loaded row and column of that kind, or null.
    char* CellAt(int32_t row, int32_t col, int32_t kind) const;
    /// 1 when the last Load took the cell from the previous instance rather than from the file
    /// (a column not flagged for update, a row the previous instance had); 0 otherwise. Lets a
    /// subclass that converts cells after Load leave the already converted ones alone.
    int32_t IsCellKept(int32_t row, int32_t col) const;

private:
    std::unique_ptr<char[]> m_block; // rows, then one file position per column
    int32_t m_rowCount = 0;
    const STabConfigDec* m_dec; // the creator's, shared
    // The row size and column count of the load: columns declared later
    // are not in the rows.
    int32_t m_rowSize = 0;
    int32_t m_colCount = 0;
    // Which columns the last Load kept from the previous instance, for its
    // first m_keptRows rows.
    std::vector<uint8_t> m_keptCols;
    int32_t m_keptRows = 0;
};
