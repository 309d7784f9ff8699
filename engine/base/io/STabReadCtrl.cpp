/*
 * Parses a tab-separated text once and then answers cell reads from it. Parse copies the text into
 * m_texts, and ParseInPlace cuts that copy, noting row starts in m_rows and cell offsets in
 * m_offsets. Reads by name turn the name into a column number with FindColumn, and the typed reads
 * reach the cell through GetCell, which rests on CellAt. The pointers handed out point into the
 * kept text, so they last only as long as m_texts keeps it.
 */
#include "engine/base/io/STabReadCtrl.h"

#include <algorithm>
#include <cstring>

#include "engine/base/io/STabText.h"
#include "engine/base/io/STextNumber.h"
#include "engine/base/system/SStrHelper.h"

namespace
{
constexpr size_t READ_RESERVED_ROWS = 128;
const char READ_EMPTY_TEXT[] = "";
} // namespace

STabReadCtrl::STabReadCtrl() = default;

STabReadCtrl::~STabReadCtrl() = default;

int32_t STabReadCtrl::Parse(const char* text)
{
    // The column count of a second text would be added to the first one's,
    // and the older rows would have too few slots for it.
    if (!m_rows.empty())
        return 0;
    if (!text || text[0] == '\0')
        return 1;
    // Cutting writes zero bytes into the text, so the caller's const text is copied first; m_texts
    // owns the copy.
    char* copy = m_texts.Copy(text);
    if (!copy)
        return 0;
    return ParseInPlace(copy);
}

int32_t STabReadCtrl::ParseInPlace(char* text)
{
    if (!m_rows.empty())
        return 0;
    if (!text || text[0] == '\0')
        return 1;
    // Must be counted before the loop below turns the TABs into zero bytes. A first row with 2
    // TABs has 3 cells.
    m_columnCount = static_cast<int32_t>(STabFirstRowTabs(text)) + 1;
    const auto columns = static_cast<size_t>(m_columnCount);
    // The CRs + 1 bound the number of rows, so neither array has to grow inside the loop.
    const size_t rows = std::max(READ_RESERVED_ROWS, STabMaxRows(text));
    m_rows.reserve(rows);
    m_offsets.reserve(rows * columns);
    char* cursor = text;
    char* rowText;
    size_t rowLength;
    while (STabNextRow(cursor, rowText, rowLength))
    {
        const size_t first = m_offsets.size();
        // A row with 2 cells in a 4-column table keeps ABSENT_CELL in its last 2 slots. Real
        // offsets are at most 32767, so they cannot be mistaken for it.
        m_offsets.resize(first + columns, ABSENT_CELL);
        uint16_t* slots = m_offsets.data() + first;
        size_t column = 0;
        // A row holds at most STAB_ROW_LIMIT bytes, so its offsets fit;
        // cells beyond the column count are dropped.
        STabSplitRow(rowText, rowLength,
                     [&](size_t offset)
                     {
                         if (column == columns)
                             return false;
                         slots[column++] = static_cast<uint16_t>(offset);
                         return true;
                     });
        // Only the first row goes through SStrRemoveBlanks, since m_rows is empty until its
        // push_back below. The split has already ended each cell with a zero byte, so strlen
        // measures that cell alone.
        if (m_rows.empty())
        {
            for (size_t i = 0; i < column; ++i)
            {
                char* cell = rowText + slots[i];
                SStrRemoveBlanks(cell, std::strlen(cell));
            }
        }
        m_rows.push_back(rowText);
    }
    return 1;
}

int32_t STabReadCtrl::GetHeight() const
{
    return static_cast<int32_t>(m_rows.size());
}

const char* STabReadCtrl::CellAt(int32_t row, int32_t column) const
{
    // The -1 that FindColumn gives for an unknown name fails this test, so such a read ends as a
    // missing cell.
    if (row < 1 || static_cast<size_t>(row) > m_rows.size() || column < 1 || column > m_columnCount)
        return nullptr;
    // With 4 columns, row 3, column 2 is slot 2 * 4 + 1 = 9.
    const size_t index = (static_cast<size_t>(row) - 1) * static_cast<size_t>(m_columnCount) +
                         static_cast<size_t>(column) - 1;
    const uint16_t offset = m_offsets[index];
    return offset == ABSENT_CELL ? nullptr : m_rows[static_cast<size_t>(row) - 1] + offset;
}

int32_t STabReadCtrl::FindColumn(const char* name) const
{
    if (!name || m_rows.empty() || m_columnCount == 0)
        return -1;
    // The comparison is exact, case included, and the leftmost of several equal names wins.
    for (int32_t i = 0; i < m_columnCount; ++i)
    {
        const char* header = CellAt(1, i + 1);
        if (header && std::strcmp(header, name) == 0)
            return i + 1;
    }
    return -1;
}

int32_t STabReadCtrl::GetCell(int32_t row, int32_t column, const char** text, int32_t* size) const
{
    // CellAt gives null both for a bad position and for an absent cell, so the range is tested
    // here too, to tell them apart.
    bool inRange = row >= 1 && static_cast<size_t>(row) <= m_rows.size() && column >= 1 &&
                   column <= m_columnCount;
    const char* cell = inRange ? CellAt(row, column) : nullptr;
    if (!cell || cell[0] == '\0')
    {
        if (inRange && text)
            *text = READ_EMPTY_TEXT;
        if (size)
            *size = 0;
        return 0;
    }
    if (text)
        *text = cell;
    // The size counts the closing zero byte, as STabCopyCell expects: a cell of 3 characters gives
    // 4.
    if (size)
        *size = static_cast<int32_t>(std::strlen(cell) + 1);
    return 1;
}

int32_t STabReadCtrl::GetStr(int32_t row, int32_t column, const char* defaultValue, char* buffer,
                             int32_t bufferSize) const
{
    return STabReadString(*this, row, column, defaultValue, buffer, bufferSize);
}

int32_t STabReadCtrl::GetStrByName(int32_t row, const char* name, const char* defaultValue,
                                   char* buffer, int32_t bufferSize) const
{
    return GetStr(row, FindColumn(name), defaultValue, buffer, bufferSize);
}

int32_t STabReadCtrl::GetCellLength(int32_t row, int32_t column) const
{
    const char* cell = CellAt(row, column);
    return cell ? static_cast<int32_t>(std::strlen(cell)) : 0;
}

int32_t STabReadCtrl::GetInt(int32_t row, int32_t column, int32_t defaultValue,
                             int32_t* value) const
{
    // An empty cell gives the default, but a cell whose text does not start with a number converts
    // to 0 and counts as found.
    return STabReadValue(*this, row, column, defaultValue, value, STextToInt32);
}

int32_t STabReadCtrl::GetIntByName(int32_t row, const char* name, int32_t defaultValue,
                                   int32_t* value) const
{
    return GetInt(row, FindColumn(name), defaultValue, value);
}

int32_t STabReadCtrl::GetFloat(int32_t row, int32_t column, float* value, float defaultValue) const
{
    return STabReadValue(*this, row, column, defaultValue, value, STextToFloat);
}
