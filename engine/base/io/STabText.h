#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The row format shared by the tab-table readers: rows end at CR (an LF
// right after it belongs to the end), cells are cut at TAB, the text ends at
// its first zero byte.

/// The most bytes of one row that a reader keeps; the rest of a longer row
/// is dropped, since tables also arrive in downloads.
constexpr int32_t STAB_ROW_LIMIT = 32767;

/// Finds the next row at cursor: 1 with its start and length (cut to
/// STAB_ROW_LIMIT) and the cursor moved past its end; 0 at the end of the
/// text. A final CR LF starts no further row.
inline int32_t STabNextRow(char*& cursor, char*& row, size_t& length)
{
    if (!cursor || *cursor == '\0')
        return 0;
    row = cursor;
    cursor = strchrnul(cursor, '\r');
    length = static_cast<size_t>(cursor - row);
    if (length > static_cast<size_t>(STAB_ROW_LIMIT))
        length = STAB_ROW_LIMIT;
    if (*cursor == '\r')
    {
        ++cursor;
        if (*cursor == '\n')
            ++cursor;
    }
    return 1;
}

/// The number of TABs in the first row of the text.
inline size_t STabFirstRowTabs(const char* text)
{
    const char* end = strchrnul(text, '\r');
    size_t length = static_cast<size_t>(end - text);
    if (length > static_cast<size_t>(STAB_ROW_LIMIT))
        length = STAB_ROW_LIMIT;
    size_t tabs = 0;
    for (size_t i = 0; i < length; ++i)
        tabs += text[i] == '\t' ? 1 : 0;
    return tabs;
}

/// The most rows the text can hold (its CRs + 1), to size a reader's arrays.
inline size_t STabMaxRows(const char* text)
{
    size_t rows = 1;
    for (const char* c = std::strchr(text, '\r'); c != nullptr; c = std::strchr(c + 1, '\r'))
        ++rows;
    return rows;
}

/// Cuts a row found by STabNextRow in place, for readers whose cells point
/// into the text: the byte after the row and every TAB in it become zero
/// bytes, and onCell(offset) is called with the offset of each cell from the
/// row's start, in order, until it returns false (the cell before the
/// refused one still ends at its zero byte).
template <class OnCell> void STabSplitRow(char* row, size_t length, OnCell&& onCell)
{
    row[length] = '\0';
    if (!onCell(size_t{0}))
        return;
    for (size_t i = 0; i < length; ++i)
    {
        if (row[i] == '\t')
        {
            row[i] = '\0';
            if (!onCell(i + 1))
                return;
        }
    }
}

/// Copies a cell into a caller's buffer: the smaller of the buffer size and
/// the cell size (length + 1), the last byte copied set to 0.
inline void STabCopyCell(char* buffer, int32_t bufferSize, const char* text, int32_t size)
{
    int32_t count = bufferSize < size ? bufferSize : size;
    for (int32_t i = 0; i < count - 1; ++i)
        buffer[i] = text[i];
    buffer[count - 1] = '\0';
}

/// Copies a default text into a caller's buffer: at most the buffer size,
/// the last byte of the buffer set to 0.
inline void STabCopyDefault(char* buffer, int32_t bufferSize, const char* text)
{
    int32_t i = 0;
    if (text)
    {
        for (; i < bufferSize && text[i] != '\0'; ++i)
            buffer[i] = text[i];
    }
    for (; i < bufferSize; ++i)
        buffer[i] = '\0';
    buffer[bufferSize - 1] = '\0';
}

/// The string read of a tab-table reader (its GetCell): 1 with the cell copied into the buffer
/// (cut to fit, terminated); else the default copied the same way and 0. 0 without a buffer.
template <class Table>
int32_t STabReadString(const Table& table, int32_t row, int32_t column, const char* defaultValue,
                       char* buffer, int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const char* text = nullptr;
    int32_t size = 0;
    if (table.GetCell(row, column, &text, &size))
    {
        STabCopyCell(buffer, bufferSize, text, size);
        return 1;
    }
    STabCopyDefault(buffer, bufferSize, defaultValue);
    return 0;
}

/// A typed read of a tab-table reader (its GetCell): 1 with the cell's text converted into
/// `value` (may be null); else the default there and 0.
template <class Table, class Value, class Convert>
int32_t STabReadValue(const Table& table, int32_t row, int32_t column, Value defaultValue,
                      Value* value, Convert convert)
{
    const char* text = nullptr;
    int32_t size = 0;
    const int32_t found = table.GetCell(row, column, &text, &size);
    if (value)
        *value = found ? convert(text) : defaultValue;
    return found;
}
