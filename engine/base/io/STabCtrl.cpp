#include "engine/base/io/STabCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/io/STabText.h"
#include "engine/base/io/STextNumber.h"

namespace
{
constexpr size_t RESERVED_ROWS = 128;
const char EMPTY_TEXT[] = "";
} // namespace

STabCtrl::STabCtrl() : m_strings(STRING_PAGE_SIZE)
{
}

STabCtrl::~STabCtrl() = default;

char* STabCtrl::CopyText(const char* text, size_t length)
{
    if (length >= static_cast<size_t>(STRING_PAGE_SIZE))
        return nullptr;
    char* copy = static_cast<char*>(m_strings.Alloc(static_cast<int32_t>(length + 1)));
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void STabCtrl::ReserveForText(const char* text)
{
    // Rows end at CR, so the text has one more row than CRs at most, and the
    // rows of a table are mostly as wide as its first one. A ragged text
    // holds no more cells than it has bytes, which bounds the guess.
    size_t rowEnds = 0;
    const char* last = text;
    for (const char* c = std::strchr(text, '\r'); c != nullptr; c = std::strchr(c + 1, '\r'))
    {
        ++rowEnds;
        last = c;
    }
    const size_t textLength = static_cast<size_t>(last - text) + std::strlen(last);
    const char* firstRow = text;
    const char* rowText;
    size_t rowLength = 0;
    size_t width = 1;
    if (STabNextRow(firstRow, rowText, rowLength))
        width += static_cast<size_t>(std::count(rowText, rowText + rowLength, '\t'));
    const size_t rows = rowEnds + 1;
    const size_t cells = std::min(rows * width, textLength + 1);
    m_rows.reserve(m_rows.size() + std::max(RESERVED_ROWS, rows));
    m_cells.reserve(m_cells.size() + cells);
}

int32_t STabCtrl::Parse(const char* text)
{
    if (!text)
        return 1;
    ReserveForText(text);
    const char* cursor = text;
    const char* rowText;
    size_t rowLength;
    while (STabNextRow(cursor, rowText, rowLength))
    {
        bool header = m_rows.empty();
        const size_t first = m_cells.size();
        size_t offset = 0;
        for (;;)
        {
            size_t cellLength = STabCellLength(rowText + offset, rowLength - offset);
            size_t next = offset + cellLength;
            char* cell = CopyText(rowText + offset, cellLength);
            if (!cell)
            {
                m_cells.resize(first);
                return 0;
            }
            if (header)
                cellLength = STabRemoveBlanks(cell, cellLength);
            m_cells.push_back(STABLINEDATA{cell, static_cast<int32_t>(cellLength + 1)});
            if (next >= rowLength)
                break;
            offset = next + 1;
        }
        const auto count = static_cast<uint32_t>(m_cells.size() - first);
        m_rows.push_back(Row{first, count, count});
    }
    return 1;
}

int32_t STabCtrl::GetWidth() const
{
    return m_rows.empty() ? 0 : static_cast<int32_t>(m_rows[0].count);
}

int32_t STabCtrl::GetHeight() const
{
    return static_cast<int32_t>(m_rows.size());
}

const STABLINEDATA* STabCtrl::CellAt(int32_t row, int32_t column) const
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return nullptr;
    const Row& cells = m_rows[static_cast<size_t>(row) - 1];
    if (column < 1 || static_cast<uint32_t>(column) > cells.count)
        return nullptr;
    return RowCells(cells) + (column - 1);
}

int32_t STabCtrl::FindColumn(const char* name) const
{
    if (!name || m_rows.empty())
        return -1;
    const Row& header = m_rows[0];
    const STABLINEDATA* cells = RowCells(header);
    for (uint32_t i = 0; i < header.count; ++i)
    {
        if (std::strcmp(cells[i].text, name) == 0)
            return static_cast<int32_t>(i + 1);
    }
    return -1;
}

int32_t STabCtrl::GetCell(int32_t row, int32_t column, const char** text, int32_t* size) const
{
    const STABLINEDATA* cell = CellAt(row, column);
    if (!cell)
        return 0;
    if (cell->text[0] == '\0')
    {
        if (text)
            *text = EMPTY_TEXT;
        return 0;
    }
    if (text)
        *text = cell->text;
    if (size)
        *size = cell->size;
    return 1;
}

const char* STabCtrl::GetStr(int32_t row, int32_t column) const
{
    const STABLINEDATA* cell = CellAt(row, column);
    return cell ? cell->text : nullptr;
}

int32_t STabCtrl::GetStrCopy(int32_t row, int32_t column, const char* defaultValue, char* buffer,
                             int32_t bufferSize) const
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const char* text = nullptr;
    int32_t size = 0;
    if (GetCell(row, column, &text, &size))
    {
        STabCopyCell(buffer, bufferSize, text, size);
        return 1;
    }
    STabCopyDefault(buffer, bufferSize, defaultValue);
    return 0;
}

int32_t STabCtrl::GetInt(int32_t row, int32_t column, int32_t defaultValue, int32_t* value) const
{
    const char* text = nullptr;
    int32_t size = 0;
    int32_t found = GetCell(row, column, &text, &size);
    if (value)
        *value = found ? STextToInt32(text) : defaultValue;
    return found;
}

int32_t STabCtrl::GetIntByName(int32_t row, const char* name, int32_t defaultValue,
                               int32_t* value) const
{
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
    char* copy = CopyText(text, count);
    if (!copy)
        return 0;
    if (m_rows.size() < static_cast<size_t>(row))
        m_rows.resize(static_cast<size_t>(row));
    Row& cells = m_rows[static_cast<size_t>(row) - 1];
    if (cells.count < static_cast<uint32_t>(column))
        GrowRow(cells, static_cast<uint32_t>(column));
    // The old text stays in the string memory.
    m_cells[cells.first + static_cast<size_t>(column) - 1] =
        STABLINEDATA{copy, static_cast<int32_t>(count + 1)};
    return 1;
}

void STabCtrl::GrowRow(Row& row, uint32_t count)
{
    const STABLINEDATA empty{EMPTY_TEXT, 1};
    if (count <= row.capacity)
    {
        std::fill(m_cells.begin() + static_cast<ptrdiff_t>(row.first + row.count),
                  m_cells.begin() + static_cast<ptrdiff_t>(row.first + count), empty);
        row.count = count;
        return;
    }
    if (row.first + row.capacity == m_cells.size())
    {
        // The last row of the array grows in place.
        m_cells.resize(row.first + count, empty);
        row.count = row.capacity = count;
        return;
    }
    // Any other row moves to the end with room to grow again; its old cells
    // stay unused until Clear, as written-over texts do.
    const auto capacity = static_cast<uint32_t>(
        std::max<uint64_t>(count, std::min<uint64_t>(uint64_t(row.capacity) * 2, UINT32_MAX)));
    const size_t first = m_cells.size();
    m_cells.resize(first + capacity, empty);
    std::copy_n(m_cells.begin() + static_cast<ptrdiff_t>(row.first), row.count,
                m_cells.begin() + static_cast<ptrdiff_t>(first));
    row = Row{first, count, capacity};
}

int32_t STabCtrl::WriteInt(int32_t row, int32_t column, int32_t value)
{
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
    int32_t column = GetWidth() + 1;
    return WriteVal(1, column, name, -1) ? column : -1;
}

int32_t STabCtrl::InsertRowAfter(int32_t row)
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return 0;
    m_rows.insert(m_rows.begin() + row, Row());
    return 1;
}

int32_t STabCtrl::InsertBefore(int32_t row)
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return 0;
    m_rows.insert(m_rows.begin() + (row - 1), Row());
    return 1;
}

int32_t STabCtrl::RemoveRow(int32_t row)
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size())
        return 0;
    m_rows.erase(m_rows.begin() + (row - 1));
    return 1;
}
