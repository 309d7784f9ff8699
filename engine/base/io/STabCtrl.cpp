/*
 * Keeps an editable table in three arrays: rows, the cell offsets of parsed rows, and the cell
 * records of written rows. Parse copies a text, cuts it in place and notes where the cells start;
 * WriteVal copies a cell's text, adds missing rows, and has EditRow and GrowRow make room for the
 * record. The lookups go through CellText or RowCell, which hide the two kinds of row. Rows refer
 * to the arrays by index, so the arrays may move when they grow, and a failed change is undone by
 * cutting the rows back.
 */
#include "engine/base/io/STabCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/io/STabText.h"
#include "engine/base/io/STextNumber.h"
#include "engine/base/system/SStrHelper.h"

namespace
{
constexpr size_t RESERVED_ROWS = 128;
const char EMPTY_TEXT[] = "";
} // namespace

STabCtrl::STabCtrl() : m_strings(STRING_PAGE_SIZE)
{
}

STabCtrl::~STabCtrl() = default;

void STabCtrl::ReserveForText(const char* text)
{
    // The rows of a table are mostly as wide as its first one; a ragged
    // text holds no more cells than it has bytes, which bounds the guess.
    const size_t rows = STabMaxRows(text);
    const size_t width = STabFirstRowTabs(text) + 1;
    // A text whose first row has 9 tabs and which may have 1000 rows asks for 10000 cells, or for
    // its byte count + 1 if that is smaller. This only sizes the arrays; a wrong guess costs
    // memory or a later growth, not correctness.
    const size_t cells = std::min(rows * width, std::strlen(text) + 1);
    m_rows.reserve(m_rows.size() + std::max(RESERVED_ROWS, rows));
    m_offsets.reserve(m_offsets.size() + cells);
}

int32_t STabCtrl::Parse(const char* text)
{
    // A null text has no rows to append and counts as success.
    if (!text)
        return 1;
    char* copy = m_texts.Copy(text);
    if (!copy)
        return 0;
    try
    {
        return ParseInPlace(copy);
    }
    catch (...)
    {
        // ParseInPlace has already cut back the rows and offsets, so no row points into this copy
        // any more.
        m_texts.DropLast();
        throw;
    }
}

int32_t STabCtrl::ParseInPlace(char* text)
{
    // Row indexes into the offset array are 32-bit; a text has no more
    // cells than bytes.
    if (m_offsets.size() + std::strlen(text) + 1 > UINT32_MAX)
        return 0;
    const size_t rows = m_rows.size();
    const size_t offsets = m_offsets.size();
    try
    {
        ParseRows(text);
    }
    catch (...)
    {
        // Memory refused: the rows parsed so far go again.
        m_rows.resize(rows);
        m_offsets.resize(offsets);
        throw;
    }
    return 1;
}

void STabCtrl::ParseRows(char* text)
{
    ReserveForText(text);
    char* cursor = text;
    char* rowText;
    size_t rowLength;
    while (STabNextRow(cursor, rowText, rowLength))
    {
        const size_t first = m_offsets.size();
        // A row holds at most STAB_ROW_LIMIT bytes, so its offsets fit.
        STabSplitRow(rowText, rowLength,
                     [this](size_t offset)
                     {
                         m_offsets.push_back(static_cast<uint16_t>(offset));
                         return true;
                     });
        const auto count = static_cast<uint32_t>(m_offsets.size() - first);
        // Only the first row of an empty table is a header. A second Parse appends its first row
        // as plain data, blanks included.
        if (m_rows.empty())
        {
            for (size_t i = first; i < m_offsets.size(); ++i)
            {
                // The offsets are kept as they are, so each cell still starts where it was cut.
                char* cell = rowText + m_offsets[i];
                SStrRemoveBlanks(cell, std::strlen(cell));
            }
        }
        m_rows.push_back(Row{rowText, static_cast<uint32_t>(first), count});
    }
}

int32_t STabCtrl::GetWidth() const
{
    return m_rows.empty() ? 0 : static_cast<int32_t>(m_rows[0].count);
}

int32_t STabCtrl::GetHeight() const
{
    return static_cast<int32_t>(m_rows.size());
}

const char* STabCtrl::CellText(int32_t row, int32_t column, int32_t* size) const
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return nullptr;
    // Rows are stored from 0 but numbered from 1. An inserted row has a count of 0, so the column
    // check below turns down each column of it.
    const Row& cells = m_rows[static_cast<size_t>(row) - 1];
    if (column < 1 || static_cast<uint32_t>(column) > cells.count)
        return nullptr;
    const size_t index = static_cast<size_t>(column) - 1;
    const char* text = RowCell(cells, index);
    // Parsed rows store no sizes, so the length is measured, and only when the caller asks for it.
    if (size)
    {
        *size = cells.text ? static_cast<int32_t>(std::strlen(text) + 1)
                           : m_cells[cells.first + index].size;
    }
    return text;
}

int32_t STabCtrl::FindColumn(const char* name) const
{
    if (!name || m_rows.empty())
        return -1;
    const Row& header = m_rows[0];
    // Where a name occurs twice, the leftmost column wins.
    for (uint32_t i = 0; i < header.count; ++i)
    {
        if (std::strcmp(RowCell(header, i), name) == 0)
            return static_cast<int32_t>(i + 1);
    }
    return -1;
}

int32_t STabCtrl::GetCell(int32_t row, int32_t column, const char** text, int32_t* size) const
{
    int32_t cellSize = 0;
    // The outputs tell the failures apart: a missing cell leaves text untouched, an empty one sets
    // it to "", and size is untouched in both cases.
    const char* cell = CellText(row, column, size ? &cellSize : nullptr);
    if (!cell)
        return 0;
    if (cell[0] == '\0')
    {
        if (text)
            *text = EMPTY_TEXT;
        return 0;
    }
    if (text)
        *text = cell;
    if (size)
        *size = cellSize;
    return 1;
}

const char* STabCtrl::GetStr(int32_t row, int32_t column) const
{
    return CellText(row, column);
}

int32_t STabCtrl::GetStrCopy(int32_t row, int32_t column, const char* defaultValue, char* buffer,
                             int32_t bufferSize) const
{
    return STabReadString(*this, row, column, defaultValue, buffer, bufferSize);
}

int32_t STabCtrl::GetInt(int32_t row, int32_t column, int32_t defaultValue, int32_t* value) const
{
    return STabReadValue(*this, row, column, defaultValue, value, STextToInt32);
}

int32_t STabCtrl::GetIntByName(int32_t row, const char* name, int32_t defaultValue,
                               int32_t* value) const
{
    // The header is searched on each call; a loop over many rows does less work with one
    // FindColumn and then GetInt.
    int32_t column = FindColumn(name);
    if (column < 0)
    {
        if (value)
            *value = defaultValue;
        return 0;
    }
    return GetInt(row, column, defaultValue, value);
}

int32_t STabCtrl::WriteVal(int32_t row, int32_t column, const char* text, int32_t length)
{
    if (row < 1 || column < 1 || !text)
        return 0;
    size_t count = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    // The text is copied before a row is touched, so a refused copy leaves the table unchanged.
    char* copy = m_strings.CopyText(text, count);
    if (!copy)
        return 0;
    const size_t rows = m_rows.size();
    try
    {
        return WriteCell(static_cast<size_t>(row), static_cast<uint32_t>(column),
                         STABLINEDATA{copy, static_cast<int32_t>(count + 1)});
    }
    catch (...)
    {
        // Memory refused: the rows added for the cell go again. A row whose cells became
        // records, or moved, holds the same texts.
        m_rows.resize(std::min(rows, m_rows.size()));
        throw;
    }
}

int32_t STabCtrl::WriteCell(size_t row, uint32_t column, const STABLINEDATA& cell)
{
    // Writing to row 5 of a table with 3 rows also adds row 4, without cells. The reference below
    // is taken only afterwards, because growing may move the rows.
    if (m_rows.size() < row)
        m_rows.resize(row);
    Row& cells = m_rows[row - 1];
    if (!EditRow(cells))
        return 0;
    if (cells.count < column && !GrowRow(cells, column))
        return 0;
    // The old text stays in the string memory.
    m_cells[cells.first + static_cast<size_t>(column) - 1] = cell;
    return 1;
}

uint32_t STabCtrl::RowCapacity(uint32_t count)
{
    // Gives 0 for 0, 1 for 1 and 8 for 5. Columns come from a signed 32-bit number, so the result
    // is at most 2^31 and the shift does not run out of bits.
    uint32_t capacity = count == 0 ? 0 : 1;
    while (capacity < count)
        capacity <<= 1;
    return capacity;
}

bool STabCtrl::AppendCells(uint32_t capacity, uint32_t& first)
{
    // Row indexes into the array are 32-bit.
    if (m_cells.size() + capacity > UINT32_MAX)
        return false;
    first = static_cast<uint32_t>(m_cells.size());
    // Filling the slots with "" and size 1 lets GrowRow take them into a row later without
    // touching them. The resize may move the array, so callers hold indexes, not pointers.
    m_cells.resize(m_cells.size() + capacity, STABLINEDATA{EMPTY_TEXT, 1});
    return true;
}

bool STabCtrl::EditRow(Row& row)
{
    if (!row.text)
        return true;
    // The row's cells keep pointing into its text; its offsets stay unused
    // until Clear.
    uint32_t first = 0;
    if (!AppendCells(RowCapacity(row.count), first))
        return false;
    for (uint32_t i = 0; i < row.count; ++i)
    {
        // The row still has its text here, so RowCell reads the offset array and not the records
        // being filled.
        const char* text = RowCell(row, i);
        m_cells[first + i] = STABLINEDATA{text, static_cast<int32_t>(std::strlen(text) + 1)};
    }
    // The row changes over only once its records are complete; a refusal before this leaves it a
    // valid parsed row.
    row = Row{nullptr, first, row.count};
    return true;
}

bool STabCtrl::GrowRow(Row& row, uint32_t count)
{
    // The slots of a row's capacity beyond its cells are kept empty.
    const uint32_t capacity = RowCapacity(row.count);
    // Capacity is not stored but worked out from the count. That holds because a count growing
    // within 8 slots goes from 5 to at most 8, which still rounds up to 8.
    if (count <= capacity)
    {
        row.count = count;
        return true;
    }
    if (row.first + capacity == m_cells.size())
    {
        // The last row of the array grows in place.
        uint32_t end = 0;
        // A row of 8 cells at the array's end that needs a ninth gets 8 more slots, 16 in all, and
        // keeps its first index. A row just converted by EditRow is at the end and takes this
        // path.
        if (!AppendCells(RowCapacity(count) - capacity, end))
            return false;
        row.count = count;
        return true;
    }
    // Any other row moves to the end; its old cells stay unused until Clear,
    // as written-over texts do.
    uint32_t first = 0;
    if (!AppendCells(RowCapacity(count), first))
        return false;
    // For 4 cells growing to 5, the 4 records are copied into 8 new slots and the fifth is already
    // empty.
    std::copy_n(m_cells.begin() + row.first, row.count, m_cells.begin() + first);
    row = Row{nullptr, first, count};
    return true;
}

int32_t STabCtrl::WriteInt(int32_t row, int32_t column, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return WriteVal(row, column, text, -1);
}

int32_t STabCtrl::InsertColAtEnd(const char* name)
{
    if (!name || name[0] == '\0')
        return -1;
    int32_t existing = FindColumn(name);
    if (existing > 0)
        return existing;
    // Only row 1 gets the new cell. Other rows stay as short as they were until they are written,
    // and in an empty table this creates row 1.
    int32_t column = GetWidth() + 1;
    return WriteVal(1, column, name, -1) ? column : -1;
}

int32_t STabCtrl::InsertRowAfter(int32_t row)
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return 0;
    // Numbering from 1 makes the row's number the index just behind it: after row 2, the new row
    // goes to index 2 and becomes row 3. Cells stay put, as the arrays do not depend on row order.
    m_rows.insert(m_rows.begin() + row, Row{});
    return 1;
}

int32_t STabCtrl::InsertBefore(int32_t row)
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return 0;
    // Before row 1, the new empty row becomes the header, so GetWidth gives 0 and FindColumn finds
    // nothing until names are written.
    m_rows.insert(m_rows.begin() + (row - 1), Row{});
    return 1;
}

int32_t STabCtrl::RemoveRow(int32_t row)
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return 0;
    // Only the row entry goes; its offsets or records stay in their array unused. Removing row 1
    // makes the next row the header.
    m_rows.erase(m_rows.begin() + (row - 1));
    return 1;
}
