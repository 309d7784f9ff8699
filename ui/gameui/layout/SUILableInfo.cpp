/*
 * Stores the numbers, type and text of one tag, with getters that check the index.
 */
#include "ui/gameui/layout/SUILableInfo.h"

#include "ui/gameui/layout/SUILableType.h"

SUILableInfo::SUILableInfo()
{
    // The numbers and the type have no initialisers, so without this call they would start
    // undefined.
    Reset();
}

void SUILableInfo::Reset()
{
    for (int32_t& value : m_Data)
        value = 0;
    m_Type = SLT_None;
}

uint32_t SUILableInfo::GetDataAsUInt(unsigned index) const
{
    return index < DATA_COUNT ? static_cast<uint32_t>(m_Data[index]) : 0;
}

int32_t SUILableInfo::GetDataAsInt(unsigned index) const
{
    return index < DATA_COUNT ? m_Data[index] : -1;
}
