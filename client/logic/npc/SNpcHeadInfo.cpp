/*
 * Raises the script events of the head display and records what they leave shown. The marks are
 * written after each call, so they describe what the scripts were last told. ReportUIShowType and
 * HideBlood use them to suppress repeated events, while the other steps raise theirs on every
 * call.
 */
#include "client/logic/npc/SNpcHeadInfo.h"

#include "client/logic/core/SClientCallScript.h"

namespace
{
void RaiseHeadInfoEvent(SNpc* npc, const char* function)
{
    SClientCallScript("OnRepresentEvent", function, 0, SSCRIPTOBJARG(npc, "SNpc"));
}
} // namespace

int32_t SNpcHeadInfo::KeepBloodTime(uint32_t now)
{
    // A time of 0 means none. The unsigned difference stays right when the clock wraps: marked at
    // 1000, the time still holds at 5000 and ends at 5001.
    if (m_bloodShowTime != 0 && now - m_bloodShowTime > BLOOD_SHOW_MS)
        m_bloodShowTime = 0;
    return m_bloodShowTime != 0 ? 1 : 0;
}

void SNpcHeadInfo::ShowHead(SNpc* npc)
{
    RaiseHeadInfoEvent(npc, "ShowHeadInfo");
    m_headShown = 1;
    m_nameShown = 0;
}

void SNpcHeadInfo::HideHead(SNpc* npc, const char* function)
{
    RaiseHeadInfoEvent(npc, function);
    m_headShown = 0;
}

void SNpcHeadInfo::ShowName(SNpc* npc)
{
    RaiseHeadInfoEvent(npc, "UpdateNameInfo");
    m_nameShown = 1;
}

void SNpcHeadInfo::HideName(SNpc* npc)
{
    RaiseHeadInfoEvent(npc, "HideNameInfo");
    m_nameShown = 0;
}

void SNpcHeadInfo::ShowBlood(SNpc* npc, int32_t value)
{
    SClientCallScript("OnRepresentEvent", "UpdateBloodInfo", 0, SSCRIPTOBJARG(npc, "SNpc"), value);
    m_bloodShown = 1;
    m_refreshRequest = 0;
}

void SNpcHeadInfo::HideBlood(SNpc* npc)
{
    if (m_bloodShown != 1)
        return;
    RaiseHeadInfoEvent(npc, "HeadUnSensitive");
    m_bloodShown = 0;
    m_refreshRequest = 0;
}

bool SNpcHeadInfo::ReportUIShowType(SNpc* npc, int32_t type)
{
    // The record starts at 0, so a first type of 0 is not reported.
    if (static_cast<uint32_t>(type) == m_lastUIShowType)
        return false;
    SClientCallScript("OnMapEvent", "NpcInfoUpdate", 0, SSCRIPTOBJARG(npc, "SNpc"), type);
    m_lastUIShowType = static_cast<uint32_t>(type);
    return true;
}
