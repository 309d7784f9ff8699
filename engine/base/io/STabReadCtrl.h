#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/core/SLargeAllocator.h"
#include "engine/base/io/STabTextStore.h"

/// The compact read-only form of a tab table: every row has exactly as many
/// cell slots as the first row has cells. The cells stay in the parsed text,
/// cut in place; a row keeps where its text starts and, for each slot, the
/// offset of its cell there, all rows' offsets in one array (large arrays on
/// huge pages, see SLargeAllocator). Rows and
/// columns count from 1; an empty cell counts as missing for every typed
/// read. One thread at a time.
class STabReadCtrl
{
public:
    STabReadCtrl();
    virtual ~STabReadCtrl();
    STabReadCtrl(const STabReadCtrl&) = delete;
    STabReadCtrl& operator=(const STabReadCtrl&) = delete;

    /// Reads a copy of the text into a reader that holds no rows yet; 1, or
    /// 0 when the reader already holds rows (nothing changes) or memory
    /// runs out.
    int32_t Parse(const char* text);

    /// The number of cell slots of every row.
    int32_t GetColumnCount() const { return m_columnCount; }
    /// The number of rows, row 1 included.
    int32_t GetHeight() const;
    /// The column whose row-1 cell equals the name, or -1.
    int32_t FindColumn(const char* name) const;
    /// 1 with the text and its length + 1 for a present, non-empty cell;
    /// else 0 and a size of 0, the text set to "" when the row and column
    /// are in range (left as it was when they are not).
    int32_t GetCell(int32_t row, int32_t column, const char** text, int32_t* size) const;
    /// 1 with the cell copied into the buffer (cut to fit, terminated); else
    /// the default copied the same way and 0.
    int32_t GetStr(int32_t row, int32_t column, const char* defaultValue, char* buffer,
                   int32_t bufferSize) const;
    /// GetStr of the named column.
    int32_t GetStrByName(int32_t row, const char* name, const char* defaultValue, char* buffer,
                         int32_t bufferSize) const;
    /// The text length of a present cell; 0 when out of range or absent.
    int32_t GetCellLength(int32_t row, int32_t column) const;
    /// 1 with the decimal value when GetCell succeeds; else the default and 0.
    int32_t GetInt(int32_t row, int32_t column, int32_t defaultValue, int32_t* value) const;
    /// GetInt of the named column.
    int32_t GetIntByName(int32_t row, const char* name, int32_t defaultValue, int32_t* value) const;
    /// 1 with the value as a float when GetCell succeeds; else the default and 0.
    int32_t GetFloat(int32_t row, int32_t column, float* value, float defaultValue) const;

protected:
    /// Reads a text kept in m_texts into a reader that holds no rows yet,
    /// cutting it in place; 1, or 0 when the reader already holds rows.
    int32_t ParseInPlace(char* text);
    /// The cell's text, or null when absent or out of range.
    const char* CellAt(int32_t row, int32_t column) const;

    int32_t m_columnCount = 0;
    STabTextStore m_texts;
    /// Where each row's text starts.
    std::vector<const char*, SLargeAllocator<const char*>> m_rows;
    /// Column-count offsets per row, ABSENT_CELL for a cell the row lacks.
    std::vector<uint16_t, SLargeAllocator<uint16_t>> m_offsets;

private:
    static constexpr uint16_t ABSENT_CELL = 0xFFFF;
};
