#pragma once

#include <cstdint>

#include "client/logic/npc/SNpcRef.h"

class SDmgPreData;
class SNpc;
class SSkill;

/// One status instance: a row of the status template table placed on one NPC
/// (the holder, by pool index) with its remaining lifetime, piles, launcher
/// and eight script values. Its behaviour lives in the status scripts: the
/// status raises the methods of the Lua table `StatusEnv` (template id and
/// status first) when its event bit is set and the same event is not already
/// running for it. Records live in the status pool (SStatusPool); the NPC's
/// status list (SNpcStatusList) holds them. Main thread only.
class SStatus
{
public:
    static constexpr int32_t VALUE_COUNT = 8;
    static constexpr int32_t EXTRA_PARAM_COUNT = 3;
    static constexpr int32_t BODY_EF_COUNT = 5;
    /// Bit numbers of the event mask (and of the running events).
    enum SEvent : int32_t
    {
        EV_ADD = 0,
        EV_RMV,
        EV_TIME,
        EV_STATUS_IN,
        EV_STATUS_OUT,
        EV_SKILL_IN,
        EV_SKILL_OUT,
        EV_DOT_IN,
        EV_DOT_OUT,
        EV_BLOOD_DMG_IN,
        EV_MANA_DMG_IN,
        EV_CHG_MAP,
        EV_DEATH_OUT,
        EV_DEATH_IN,
        EV_CHG_MAP_DONE,
        EV_COMMON,
        EV_FILTER,
        EVENT_COUNT
    };
    /// `status_time_triggertime` modes.
    static constexpr int32_t TIME_PERIODIC = 0;
    static constexpr int32_t TIME_HOURLY = 1;
    /// Seconds between two hourly OnTime events at least.
    static constexpr uint32_t HOURLY_GAP = 31;
    /// The lifetime override that keeps the template's lifetime.
    static constexpr int32_t KEEP_PERSIST = -2;

    SStatus() = default;
    /// A handle a script kept dies: the pool makes its next status at this address.
    ~SStatus();

    /// Resets every field for instance `instanceId` of template `templateId`, then takes the
    /// lifetime, event mask and time parameter from the template row (piles 1); false, with
    /// the ids set and the rest reset, when the template has no row.
    bool Initialise(uint32_t instanceId, uint32_t templateId);
    /// Instance id and template id 0, holder -1 (the pool's release).
    void Clear();

    // Script-facing.
    uint32_t GetID() const { return m_id; }
    uint32_t GetTempID() const { return m_templateId; }
    int32_t GetPersist() const { return m_persist; }
    /// `status_persist` of the template; 0 without its row.
    int32_t GetTotalPersist() const;
    int32_t GetCurPileCount() const { return m_piles; }
    /// `status_extra_param_%d` for index 0 to 2; 0 for another index.
    int32_t GetParam(uint32_t index) const;
    const char* GetName() const;
    const char* GetIcon() const;
    const char* GetIconText() const;
    const char* GetIconTextColor() const;
    const char* GetDesc() const;
    const char* GetCustomDesc() const;
    int32_t GetDescParamAffect() const;
    int32_t GetType() const;
    /// The holder, null when its index names no live NPC.
    SNpc* GetTarget() const;
    /// The launcher while its reference still names a live NPC in the holder's map, else null.
    SNpc* GetLauncher() const;
    /// Value `index` (0 to 7); 0 for another index.
    int32_t GetIntVal(uint32_t index) const;
    uint32_t GetUIntVal(uint32_t index) const;
    /// Stores value `index` (0 to 7); another index is ignored.
    void SetIntVal(uint32_t index, int32_t value);
    void SetUIntVal(uint32_t index, uint32_t value);
    /// Adds `delta` (wrapping) to value `index` (0 to 7).
    void ModIntVal(uint32_t index, int32_t delta);
    /// With more than one pile: OnRmv (pile flag 1), one pile less, OnAdd (nil, 0, 0, 1).
    /// Otherwise the status is removed (Remove).
    void DecPile();
    /// Milliseconds since creation by the engine clock.
    uint32_t GetLife() const;

    // Engine side.
    /// 1 while a status list holds the status (it is released with the list's entry).
    uint32_t IsListed() const { return m_listed; }
    void SetListed(uint32_t listed) { m_listed = listed; }
    uint32_t IsRemoved() const { return m_removed; }
    uint32_t GetEventMask() const { return m_eventMask; }
    int32_t GetHolder() const { return m_holder; }
    void SetHolder(int32_t npcIndex) { m_holder = npcIndex; }
    const SNpcRef& GetLauncherRef() const { return m_launcher; }
    /// The launcher becomes the NPC of `npcIndex` when that is live; otherwise it stays.
    void SetLauncherByIndex(int32_t npcIndex);
    void SetPersist(int32_t persist) { m_persist = persist; }
    void SetPileCount(int32_t piles) { m_piles = piles; }
    uint32_t GetTimeAccum() const { return m_timeAccum; }
    uint32_t GetCreateTime() const { return m_createTime; }
    int32_t GetTimeParam() const { return m_timeParam; }
    uint32_t GetRunningEvents() const { return m_running; }

    /// Template columns (0 without the row; the category test false).
    int32_t GetGroup() const;
    int32_t GetLevel() const;
    /// 1 when one of the template's three categories is `category` (0 matches an empty column).
    int32_t IsCate(int32_t category) const;
    int32_t GetDeadFlag() const;
    /// `status_processbar`; -1 (no bar) without the row.
    int32_t GetProcessBar() const;
    /// Body effect `n` (0 to 4); 0 for another n or without the row.
    int32_t GetBodyEF(int32_t n) const;
    int32_t GetTemplateInt(int32_t column) const;
    const char* GetTemplateStr(int32_t column) const;

    /// The per-second step with `elapsedMs`: OnTime by the template's time mode, then the
    /// lifetime; at its end the status is removed with its removal event.
    void Step(uint32_t elapsedMs);
    /// A live status is marked removed and its removal event runs (pile flag 0).
    void Remove();
    /// One more pile (OnRmv with pile flag 1, then OnAdd with the launcher, A, B and 1), unless
    /// the status is removed or its template's `status_pilecount` is reached or not above 0.
    void AddPile(int32_t launcherIndex, int32_t a, int32_t b);
    /// Copies the holder, launcher, values, lifetime, piles and removed flag of `source`; the
    /// id, mask, time parameter and creation time stay, the time accumulators are zeroed.
    void CopyFrom(const SStatus& source);

    // StatusEnv events (see the event table of the status scripts).
    void OnAdd(int32_t launcherIndex, int32_t a, int32_t b, int32_t pileFlag);
    /// The removal event: with pile flag 0 the holder's removal notices first, then OnRmv.
    void RaiseRemoval(int32_t pileFlag);
    /// PreCond: non-zero allows; 0 for a failed call or no answer.
    int32_t PreCond(int32_t launcherIndex, int32_t a, int32_t b);
    int32_t OnStatusIn(int32_t launcherIndex, int32_t templateId);
    int32_t OnStatusOut(int32_t targetIndex, int32_t templateId);
    int32_t OnSkillIn(int32_t npcIndex, SSkill* skill);
    int32_t OnSkillOut(int32_t npcIndex, int32_t value);
    void OnDotIn(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b);
    void OnDotOut(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b);
    int32_t OnBloodDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c);
    int32_t OnManaDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c);
    int32_t OnFilter(int32_t a, int32_t value, uint32_t c);
    void OnChgMap();
    void OnChgMapDone();
    void OnDeathIn(int32_t npcIndex);
    void OnDeathOut(int32_t npcIndex);
    void OnCommonEvent(int32_t a, int32_t b, int32_t c, const char* text, SNpc* npc);

private:
    /// Raises StatusEnv:`name` when `event` is enabled and not running; 1 when the call ran,
    /// with its first integer result (when there is one) in `*result`, `*answered` set.
    template <class... Args>
    int32_t Raise(SEvent event, const char* name, int32_t* result, bool* answered, Args... args);
    /// The call itself, with `bit` marked running while it runs.
    template <class... Args>
    int32_t CallEnv(uint32_t bit, const char* name, int32_t* result, bool* answered, Args... args);
    void RaiseOnTime();
    /// True while this record still holds instance `id` of template `templateId` (a script may
    /// have given it back to the pool).
    bool IsSame(uint32_t id, uint32_t templateId) const
    {
        return m_id == id && m_templateId == templateId;
    }

    uint32_t m_id = 0;
    uint32_t m_templateId = 0;
    int32_t m_persist = 0;
    int32_t m_piles = 0;
    uint32_t m_removed = 0;
    uint32_t m_listed = 0;
    uint32_t m_timeAccum = 0;
    uint32_t m_lastHourly = 0;
    uint32_t m_eventMask = 0;
    int32_t m_holder = -1;
    uint32_t m_createTime = 0;
    int32_t m_timeParam = 0;
    SNpcRef m_launcher;
    uint32_t m_running = 0;
    uint32_t m_values[VALUE_COUNT] = {};
};
