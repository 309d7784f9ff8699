#include "client/logic/npc/SDamageHelper.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaSupport.h"

SDamageHelper::~SDamageHelper()
{
    // The set lives in its NPC's action part, which goes with the NPC: a script that kept
    // npc:GetDamageHelper() or one of its records must not reach freed memory, nor a later
    // set that happens to get this address.
    IScriptEnv* env = SGetClientScriptEnv();
    lua_State* L = env ? env->GetLuaState() : nullptr;
    if (!L)
        return;
    SToluaForgetObject(L, this, "SDamageHelper");
    for (SDamagePreData& record : m_records)
        SToluaForgetObject(L, &record, "SDamagePreData");
}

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
