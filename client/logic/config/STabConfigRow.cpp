/*
 * Reads the cells of one table row straight from its record, without going back to the table. Set
 * binds the handle, and the getters then check the column against the bound count and its declared
 * kind before copying the value out.
 */
#include "client/logic/config/STabConfigRow.h"

#include <cstring>

#include "client/logic/config/STabConfigCreator.h"

void STabConfigRow::Clear()
{
    m_dec = nullptr;
    m_record = nullptr;
    m_colCount = 0;
}

void STabConfigRow::Set(const STabConfigDec* dec, const char* record, int32_t colCount)
{
    m_dec = dec;
    m_record = record;
    m_colCount = colCount;
}

int32_t STabConfigRow::IsValid() const
{
    return m_dec && m_record ? 1 : 0;
}

int32_t STabConfigRow::GetInt(int32_t col) const
{
    // The limit is the bound count and not the size of cols, which may have grown since the load.
    if (!IsValid() || col < 0 || col >= m_colCount)
        return -1;
    const STabConfigCol& column = m_dec->cols[static_cast<size_t>(col)];
    if (column.kind != STabConfigCol::KIND_INT)
        return -1;
    int32_t value;
    std::memcpy(&value, m_record + column.offset, sizeof(value));
    return value;
}

const char* STabConfigRow::GetStr(int32_t col) const
{
    if (!IsValid() || col < 0 || col >= m_colCount)
        return "";
    const STabConfigCol& column = m_dec->cols[static_cast<size_t>(col)];
    if (column.kind != STabConfigCol::KIND_STR)
        return "";
    const char* text;
    // The cell holds a pointer; the characters lie outside the record.
    std::memcpy(&text, m_record + column.offset, sizeof(text));
    return text;
}
