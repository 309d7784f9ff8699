#pragma once

#include <cstdint>

class SNpc;

/// What the scripts' head display (OnRepresentEvent) shows above an NPC: whether the head, the
/// name plate and the blood bar are shown, since when the blood bar shows (it stays
/// BLOOD_SHOW_MS after the last life or mana change), whether the combat display asked for a
/// refresh, and the UI show type last reported. Each step that changes what is shown raises
/// its script call with the NPC; what is wanted is the NPC's decision. The calls may remove
/// the NPC: the marks are stored after them, as the record stays in its pool slot. Logic
/// thread only.
class SNpcHeadInfo
{
public:
    static constexpr uint32_t BLOOD_SHOW_MS = 4000;

    /// Head, name and blood bar shown, no blood time, no refresh request, UI show type 0.
    void Reset() { *this = SNpcHeadInfo(); }

    uint32_t IsHeadShown() const { return m_headShown; }
    uint32_t IsNameShown() const { return m_nameShown; }
    uint32_t IsBloodShown() const { return m_bloodShown; }
    uint32_t IsRefreshRequested() const { return m_refreshRequest; }
    uint32_t GetBloodShowTime() const { return m_bloodShowTime; }

    /// The blood bar shows from `now` (milliseconds) on.
    void MarkBloodTime(uint32_t now) { m_bloodShowTime = now; }
    void ClearBloodTime() { m_bloodShowTime = 0; }
    /// Ends a blood time more than BLOOD_SHOW_MS before `now`; 1 while one is left.
    int32_t KeepBloodTime(uint32_t now);

    /// OnRepresentEvent.ShowHeadInfo: the head shown, the name not yet.
    void ShowHead(SNpc* npc);
    /// The blood bar counted as shown, so that HideBlood hides it.
    void MarkBloodShown() { m_bloodShown = 1; }
    /// OnRepresentEvent `function` (HideHeadInfo, RmvHeadInfo): the head no longer shown.
    void HideHead(SNpc* npc, const char* function);
    /// OnRepresentEvent.UpdateNameInfo: the name shown.
    void ShowName(SNpc* npc);
    /// OnRepresentEvent.HideNameInfo: the name no longer shown.
    void HideName(SNpc* npc);
    /// OnRepresentEvent.UpdateBloodInfo with `value`: the blood bar shown, a refresh request
    /// met.
    void ShowBlood(SNpc* npc, int32_t value);
    /// While the blood bar is shown: OnRepresentEvent.HeadUnSensitive, the bar no longer shown
    /// and a refresh request met.
    void HideBlood(SNpc* npc);
    /// The combat display asks for a refresh; the next ShowBlood or HideBlood meets it.
    void RequestRefresh() { m_refreshRequest = 1; }
    /// OnMapEvent.NpcInfoUpdate with `type` when it differs from the type last reported, which
    /// it then becomes; false when it does not differ.
    bool ReportUIShowType(SNpc* npc, int32_t type);

private:
    uint32_t m_headShown = 1;
    uint32_t m_nameShown = 1;
    uint32_t m_bloodShown = 1;
    uint32_t m_refreshRequest = 0;
    uint32_t m_bloodShowTime = 0;
    uint32_t m_lastUIShowType = 0;
};
