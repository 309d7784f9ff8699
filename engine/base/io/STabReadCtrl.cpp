#include "engine/base/io/STabReadCtrl.h"

#include <cstring>

#include "engine/base/io/STabText.h"
#include "engine/base/io/STextNumber.h"

namespace
{
constexpr size_t READ_RESERVED_ROWS = 128;
constexpr int32_t ROW_PAGE_UNIT = 4096;
const char READ_EMPTY_TEXT[] = "";
} // namespace

STabReadCtrl::STabReadCtrl() : m_strings(STRING_PAGE_SIZE)
{
}

STabReadCtrl::~STabReadCtrl() = default;

int32_t STabReadCtrl::Parse(const char* text)
{
    // The column count of a second text would be added to the first one's,
    // and the older rows' arrays would be too short for it.
    if (!m_rows.empty())
        return 0;
    const char* cursor = text;
    const char* rowText;
    size_t rowLength;
    if (text && text[0] != '\0')
    {
        const char* first = text;
        STabNextRow(first, rowText, rowLength);
        int32_t tabs = 0;
        for (size_t i = 0; i < rowLength; ++i)
            tabs += rowText[i] == '\t' ? 1 : 0;
        m_columnCount += tabs + 1;
    }
    m_rows.reserve(READ_RESERVED_ROWS);
    int32_t pageSize = (m_columnCount * 8 + ROW_PAGE_UNIT - 1) / ROW_PAGE_UNIT * ROW_PAGE_UNIT;
    if (m_rowMemory.GetPageSize() == 0)
        m_rowMemory.SetPageSize(pageSize);
    const int32_t arrayBytes = m_columnCount * static_cast<int32_t>(sizeof(const char*));
    while (STabNextRow(cursor, rowText, rowLength))
    {
        bool header = m_rows.empty();
        auto cells = static_cast<const char**>(m_rowMemory.Alloc(arrayBytes));
        if (!cells)
            return 0;
        std::memset(cells, 0, static_cast<size_t>(arrayBytes));
        size_t offset = 0;
        // Cells beyond the column count are dropped.
        for (int32_t column = 0; column < m_columnCount; ++column)
        {
            size_t cellLength = STabCellLength(rowText + offset, rowLength - offset);
            size_t next = offset + cellLength;
            if (cellLength >= static_cast<size_t>(STRING_PAGE_SIZE))
                return 0;
            char* cell = static_cast<char*>(m_strings.Alloc(static_cast<int32_t>(cellLength + 1)));
            if (!cell)
                return 0;
            std::memcpy(cell, rowText + offset, cellLength);
            cell[cellLength] = '\0';
            if (header)
                STabRemoveBlanks(cell, cellLength);
            cells[column] = cell;
            if (next >= rowLength)
                break;
            offset = next + 1;
        }
        m_rows.push_back(cells);
    }
    return 1;
}

int32_t STabReadCtrl::GetHeight() const
{
    return static_cast<int32_t>(m_rows.size());
}

const char* STabReadCtrl::CellAt(int32_t row, int32_t column) const
{
    if (row < 1 || static_cast<size_t>(row) > m_rows.size() || column < 1 || column > m_columnCount)
        return nullptr;
    return m_rows[static_cast<size_t>(row) - 1][column - 1];
}

int32_t STabReadCtrl::FindColumn(const char* name) const
{
    if (!name || m_rows.empty() || m_columnCount == 0)
        return -1;
    const char* const* header = m_rows[0];
    for (int32_t i = 0; i < m_columnCount; ++i)
    {
        if (header[i] && std::strcmp(header[i], name) == 0)
            return i + 1;
    }
    return -1;
}

int32_t STabReadCtrl::GetCell(int32_t row, int32_t column, const char** text, int32_t* size) const
{
    bool inRange = row >= 1 && static_cast<size_t>(row) <= m_rows.size() && column >= 1 &&
                   column <= m_columnCount;
    const char* cell = inRange ? m_rows[static_cast<size_t>(row) - 1][column - 1] : nullptr;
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
    if (size)
        *size = static_cast<int32_t>(std::strlen(cell) + 1);
    return 1;
}

int32_t STabReadCtrl::GetStr(int32_t row, int32_t column, const char* defaultValue, char* buffer,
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
    const char* text = nullptr;
    int32_t size = 0;
    int32_t found = GetCell(row, column, &text, &size);
    if (value)
        *value = found ? STextToInt32(text) : defaultValue;
    return found;
}

int32_t STabReadCtrl::GetIntByName(int32_t row, const char* name, int32_t defaultValue,
                                   int32_t* value) const
{
    return GetInt(row, FindColumn(name), defaultValue, value);
}

int32_t STabReadCtrl::GetFloat(int32_t row, int32_t column, float* value, float defaultValue) const
{
    const char* text = nullptr;
    int32_t size = 0;
    int32_t found = GetCell(row, column, &text, &size);
    if (value)
        *value = found ? STextToFloat(text) : defaultValue;
    return found;
}
