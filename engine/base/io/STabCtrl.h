#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/core/SLinearMemPool.h"
#include "engine/base/core/SMeteredMemory.h"
#include "engine/base/io/STabTextStore.h"

/// One cell of an editable tab table.
struct STABLINEDATA
{
    /// Zero-terminated, kept by the table.
    const char* text;
    /// Length of the text + 1.
    int32_t size;
};

/// An editable tab-separated table: row 1 names the columns, rows and
/// columns count from 1, and each row keeps as many cells as it was given.
/// Cell texts live in the table until Clear or destruction (written-over
/// texts included): parsed cells in the parsed text itself, cut in place,
/// written ones in the string memory. A parsed row keeps only the offsets of
/// its cells in its text; a row becomes a row of cell records when a cell of
/// it is written. The rows' offsets and records share one array each, so a
/// large table costs no allocation per row, and large arrays sit on huge
/// pages. Its memory is SMeteredMemory's: inside a script's growth it counts
/// against the script's state, and a change past its limit throws
/// std::bad_alloc and leaves the rows and cells as they were. One thread at a
/// time.
class STabCtrl
{
public:
    /// Bytes of one page of string memory: the longest cell + 1.
    static constexpr int32_t STRING_PAGE_SIZE = 32768;

    STabCtrl();
    virtual ~STabCtrl();
    STabCtrl(const STabCtrl&) = delete;
    STabCtrl& operator=(const STabCtrl&) = delete;

    /// Appends the rows of the text (blanks removed from the header cells
    /// when the table had no rows), parsing a copy of it; 1, or 0 when
    /// memory runs out (the table unchanged).
    int32_t Parse(const char* text);

    /// The number of cells of row 1; 0 for an empty table.
    int32_t GetWidth() const;
    /// The number of rows, row 1 included.
    int32_t GetHeight() const;
    /// The column whose row-1 cell equals the name (case-sensitive), or -1.
    int32_t FindColumn(const char* name) const;
    /// 1 with the text and its size (length + 1) of an existing, non-empty
    /// cell; else 0, the text set to "" when the cell exists but is empty.
    int32_t GetCell(int32_t row, int32_t column, const char** text, int32_t* size) const;
    /// The cell's text (possibly empty) when the cell exists, else null.
    const char* GetStr(int32_t row, int32_t column) const;
    /// 1 with the cell copied into the buffer (cut to fit, terminated) when
    /// GetCell succeeds; else the default copied the same way and 0.
    int32_t GetStrCopy(int32_t row, int32_t column, const char* defaultValue, char* buffer,
                       int32_t bufferSize) const;
    /// 1 with the decimal value of the cell when GetCell succeeds; else the
    /// default and 0.
    int32_t GetInt(int32_t row, int32_t column, int32_t defaultValue, int32_t* value) const;
    /// GetInt of the named column; a missing name gives the default and 0.
    int32_t GetIntByName(int32_t row, const char* name, int32_t defaultValue, int32_t* value) const;
    /// Stores length bytes of the text (up to its zero byte when negative),
    /// adding empty rows and cells up to the position; 1, or 0 for a row or
    /// column below 1, a null text or a text of 32,768 bytes or more.
    int32_t WriteVal(int32_t row, int32_t column, const char* text, int32_t length);
    /// WriteVal of the number in decimal.
    int32_t WriteInt(int32_t row, int32_t column, int32_t value);
    /// The column of the name in row 1, appended after the last cell when
    /// missing; -1 for a null or empty name or when it cannot be written.
    int32_t InsertColAtEnd(const char* name);
    /// Inserts an empty row after an existing row; 1, or 0.
    int32_t InsertRowAfter(int32_t row);
    /// Inserts an empty row before an existing row; 1, or 0.
    int32_t InsertBefore(int32_t row);
    /// Removes an existing row (its texts stay in memory); 1, or 0.
    int32_t RemoveRow(int32_t row);

protected:
    /// A row of `count` cells. A parsed row (text not null) has their
    /// offsets from its text from `first` in the offset array; any other
    /// row has their records from `first` in the cell array, with room for
    /// RowCapacity(count) there before the next row's cells.
    struct Row
    {
        const char* text;
        uint32_t first;
        uint32_t count;
    };

    /// Appends the rows of a text kept in m_texts, cutting it in place; 1,
    /// or 0 (nothing appended) when the table would hold too many cells. When
    /// memory is refused (std::bad_alloc) nothing is appended either.
    int32_t ParseInPlace(char* text);
    /// The text of an existing cell (possibly empty) and, when asked, its
    /// size (length + 1); else null.
    const char* CellText(int32_t row, int32_t column, int32_t* size = nullptr) const;
    /// The text of cell `index` (from 0, below count) of the row.
    const char* RowCell(const Row& row, size_t index) const
    {
        return row.text ? row.text + m_offsets[row.first + index] : m_cells[row.first + index].text;
    }

    STabTextStore m_texts;
    SLinearMemPool m_strings;
    std::vector<uint16_t, SMeteredAllocator<uint16_t>> m_offsets;
    std::vector<STABLINEDATA, SMeteredAllocator<STABLINEDATA>> m_cells;
    std::vector<Row, SMeteredAllocator<Row>> m_rows;

private:
    // Sizes the arrays for the rows of a text about to be parsed.
    void ReserveForText(const char* text);
    // ParseInPlace's rows, appended as they are cut.
    void ParseRows(char* text);
    // Stores the cell at (row, column), both from 1; WriteVal's work after the text's copy.
    int32_t WriteCell(size_t row, uint32_t column, const STABLINEDATA& cell);
    // The slots a row of cell records has: the count rounded up to a power
    // of two, so rows that grow often move seldom.
    static uint32_t RowCapacity(uint32_t count);
    // Appends that many empty cell records; false when the array would
    // outgrow 32-bit indexes.
    bool AppendCells(uint32_t capacity, uint32_t& first);
    // Turns a parsed row into a row of cell records at the end of the array.
    bool EditRow(Row& row);
    // Gives the row at least `count` cells, the new ones empty.
    bool GrowRow(Row& row, uint32_t count);
};
