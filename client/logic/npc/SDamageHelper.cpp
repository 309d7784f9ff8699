#include "client/logic/npc/SDamageHelper.h"

void SDamageHelper::Clear()
{
    for (SDamagePreData& record : m_records)
        record.ResetRefs();
    for (SUnitEntry& unit : m_units)
        unit = SUnitEntry();
    m_count = 0;
    m_bookkeeping[1] = 0;
    m_bookkeeping[2] = 0;
}

SDamagePreData* SDamageHelper::GetUnitData(int32_t i)
{
    return i >= 0 && i < m_count ? &m_records[i] : nullptr;
}

SDamagePreData* SDamageHelper::Append(uint32_t targetSerial, int32_t targetIndex,
                                      int32_t launcherIndex)
{
    if (m_count >= MAX_RECORDS)
        return nullptr;
    SDamagePreData& record = m_records[m_count++];
    record.ClearValues();
    record.SetNpcs(targetSerial, targetIndex, launcherIndex);
    return &record;
}
