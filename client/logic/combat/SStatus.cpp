/*
 * Runs one status instance on an NPC: it reads fixed data from the template row, counts the
 * lifetime down and leaves behaviour to script events. Initialise fills the record from the row,
 * and Step then drives OnTime and expiry. Events go through Raise, which tests the mask and the
 * running bits, and then CallEnv, which makes the script call. A script may release this very
 * record while it runs, so code that goes on to use the record after an event first compares the
 * saved instance and template ids.
 */
#include "client/logic/combat/SStatus.h"

#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
constexpr const char* ENV_TABLE = "StatusEnv";

SSCRIPTOBJARG NpcArg(SNpc* npc)
{
    return SSCRIPTOBJARG(npc, "SNpc");
}

// An index that names no live NPC becomes a null object argument, so the event is still raised and
// the script has to cope with a missing NPC.
SSCRIPTOBJARG NpcArg(int32_t npcIndex)
{
    return NpcArg(SNpcPool::Get().GetValidNpc(npcIndex));
}

// A non-null result means both that the table is there and that the row exists, so callers read
// columns without another test.
const SStatusTemplateSet* Templates(uint32_t templateId)
{
    const SStatusTemplateSet* set = SGetStatusTemplateSet();
    return set && set->HasTemplate(static_cast<int32_t>(templateId)) ? set : nullptr;
}
} // namespace

SStatus::~SStatus()
{
    // A status goes when its list releases it (it ended, was removed or its NPC went).
    SClientForgetHandle(this, "SStatus");
}

// The ids are written before the row is looked up, so a failed call leaves a record that names its
// template but has no piles and no event enabled.
bool SStatus::Initialise(uint32_t instanceId, uint32_t templateId)
{
    m_id = instanceId;
    m_templateId = templateId;
    m_persist = 0;
    m_piles = 0;
    m_removed = 0;
    m_timeAccum = 0;
    m_lastHourly = 0;
    m_eventMask = 0;
    m_holder = -1;
    m_timeParam = 0;
    m_launcher.Reset();
    m_running = 0;
    for (uint32_t& value : m_values)
        value = 0;
    m_createTime = SGetMilliSecondes();
    const SStatusTemplateSet* set = Templates(templateId);
    if (!set)
        return false;
    const int32_t id = static_cast<int32_t>(templateId);
    m_persist = set->GetTemplateInt(id, SStatusTemplateSet::COL_PERSIST);
    m_eventMask =
        static_cast<uint32_t>(set->GetTemplateInt(id, SStatusTemplateSet::COL_EVENT_MASK));
    m_piles = 1;
    m_timeParam = set->GetTemplateInt(id, SStatusTemplateSet::COL_TIME_TRIGGER_PARAM);
    return true;
}

// Zeroing the ids is what makes a later IsSame test fail in code still on the stack for the old
// instance. The lifetime, piles, mask and values keep their contents until Initialise resets them.
void SStatus::Clear()
{
    m_id = 0;
    m_templateId = 0;
    m_holder = -1;
}

// Template columns ---------------------------------------------------------------------------

int32_t SStatus::GetTemplateInt(int32_t column) const
{
    const SStatusTemplateSet* set = Templates(m_templateId);
    return set ? set->GetTemplateInt(static_cast<int32_t>(m_templateId), column) : 0;
}

// Without the row this gives an empty string rather than null.
const char* SStatus::GetTemplateStr(int32_t column) const
{
    const SStatusTemplateSet* set = Templates(m_templateId);
    return set ? set->GetTemplateStr(static_cast<int32_t>(m_templateId), column) : "";
}

int32_t SStatus::GetTotalPersist() const
{
    return GetTemplateInt(SStatusTemplateSet::COL_PERSIST);
}

// The parameter columns are consecutive, so index 2 reads COL_EXTRA_PARAM_0 + 2. The index is
// unsigned, so a negative number from a caller turns into a huge one and fails the same single
// test.
int32_t SStatus::GetParam(uint32_t index) const
{
    if (index >= static_cast<uint32_t>(EXTRA_PARAM_COUNT))
        return 0;
    return GetTemplateInt(SStatusTemplateSet::COL_EXTRA_PARAM_0 + static_cast<int32_t>(index));
}

const char* SStatus::GetName() const
{
    return GetTemplateStr(SStatusTemplateSet::COL_NAME);
}

const char* SStatus::GetIcon() const
{
    return GetTemplateStr(SStatusTemplateSet::COL_ICON);
}

const char* SStatus::GetIconText() const
{
    return GetTemplateStr(SStatusTemplateSet::COL_ICON_TEXT);
}

const char* SStatus::GetIconTextColor() const
{
    return GetTemplateStr(SStatusTemplateSet::COL_ICON_TEXTCOLOR);
}

const char* SStatus::GetDesc() const
{
    return GetTemplateStr(SStatusTemplateSet::COL_DESC);
}

const char* SStatus::GetCustomDesc() const
{
    return GetTemplateStr(SStatusTemplateSet::COL_CUSTOM_DESC);
}

int32_t SStatus::GetDescParamAffect() const
{
    return GetTemplateInt(SStatusTemplateSet::COL_DESC_PARAMAFFECT);
}

int32_t SStatus::GetType() const
{
    return GetTemplateInt(SStatusTemplateSet::COL_ATTR_TYPE);
}

int32_t SStatus::GetGroup() const
{
    return GetTemplateInt(SStatusTemplateSet::COL_GROUP);
}

int32_t SStatus::GetLevel() const
{
    return GetTemplateInt(SStatusTemplateSet::COL_LEVEL);
}

int32_t SStatus::IsCate(int32_t category) const
{
    // GetTemplateInt gives 0 without a row, which would match category 0, so a missing row has to
    // be ruled out first.
    if (!Templates(m_templateId))
        return 0;
    for (int32_t c = 0; c < 3; ++c)
    {
        if (GetTemplateInt(SStatusTemplateSet::COL_CATEGORY_0 + c) == category)
            return 1;
    }
    return 0;
}

int32_t SStatus::GetDeadFlag() const
{
    return GetTemplateInt(SStatusTemplateSet::COL_DEAD);
}

// The row is tested separately because the plain column read would turn a missing row into 0,
// which is not the value for no bar.
int32_t SStatus::GetProcessBar() const
{
    return Templates(m_templateId) ? GetTemplateInt(SStatusTemplateSet::COL_PROCESSBAR) : -1;
}

int32_t SStatus::GetBodyEF(int32_t n) const
{
    // The columns are consecutive, so a number outside 0 to 4 would read an unrelated column.
    if (n < 0 || n >= BODY_EF_COUNT)
        return 0;
    return GetTemplateInt(SStatusTemplateSet::COL_BODY_EFID_0 + n);
}

// Script values and relations ------------------------------------------------------------------

SNpc* SStatus::GetTarget() const
{
    return SNpcPool::Get().GetValidNpc(m_holder);
}

// The result depends on the holder as well as the launcher: the reference is tested against the
// holder's map before its pool index is looked up.
SNpc* SStatus::GetLauncher() const
{
    if (!m_launcher.IsInMapOfNpc(m_holder))
        return nullptr;
    return SNpcPool::Get().GetValidNpc(m_launcher.GetPoolIndex());
}

// The serial is stored together with the pool index, so the reference names this NPC and not just
// its slot.
void SStatus::SetLauncherByIndex(int32_t npcIndex)
{
    if (const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        m_launcher.Set(npc->GetSerial(), npcIndex);
}

int32_t SStatus::GetIntVal(uint32_t index) const
{
    return index < static_cast<uint32_t>(VALUE_COUNT) ? static_cast<int32_t>(m_values[index]) : 0;
}

uint32_t SStatus::GetUIntVal(uint32_t index) const
{
    return index < static_cast<uint32_t>(VALUE_COUNT) ? m_values[index] : 0;
}

// The signed and unsigned accessors share the same 32 bits: -1 stored here reads back as -1
// through GetIntVal and as 4294967295 through GetUIntVal.
void SStatus::SetIntVal(uint32_t index, int32_t value)
{
    if (index < static_cast<uint32_t>(VALUE_COUNT))
        m_values[index] = static_cast<uint32_t>(value);
}

void SStatus::SetUIntVal(uint32_t index, uint32_t value)
{
    if (index < static_cast<uint32_t>(VALUE_COUNT))
        m_values[index] = value;
}

void SStatus::ModIntVal(uint32_t index, int32_t delta)
{
    // Unsigned arithmetic: a wrapping sum is the script's business, not undefined behaviour.
    if (index < static_cast<uint32_t>(VALUE_COUNT))
        m_values[index] += static_cast<uint32_t>(delta);
}

// Unsigned subtraction stays right when the clock wraps: created at 4294967000 and read at 200,
// the life is 496 ms.
uint32_t SStatus::GetLife() const
{
    return SGetMilliSecondes() - m_createTime;
}

// Holder and launcher are taken only while they name live NPCs; otherwise this status keeps its
// own. The removed flag can only be switched on, so copying a live source does not revive a
// removed status.
void SStatus::CopyFrom(const SStatus& source)
{
    if (SNpcPool::Get().GetValidNpc(source.m_holder))
        m_holder = source.m_holder;
    if (source.GetLauncher())
        m_launcher = source.m_launcher;
    for (int32_t i = 0; i < VALUE_COUNT; ++i)
        m_values[i] = source.m_values[i];
    m_persist = source.m_persist;
    m_piles = source.m_piles;
    if (source.m_removed)
        m_removed = 1;
    // With the accumulator at zero the copy waits a full period before its next periodic OnTime.
    m_timeAccum = 0;
    m_lastHourly = 0;
}

// Life ------------------------------------------------------------------------------------

void SStatus::Step(uint32_t elapsedMs)
{
    // Both ids are kept because OnTime may release this record, which could then already hold
    // another status.
    const uint32_t id = m_id;
    const uint32_t templateId = m_templateId;
    if (m_eventMask & (1u << EV_TIME))
    {
        const SStatusTemplateSet* set = Templates(m_templateId);
        if (!set)
            return;
        const int32_t mode = set->GetTemplateInt(static_cast<int32_t>(m_templateId),
                                                 SStatusTemplateSet::COL_TIME_TRIGGERTIME);
        if (mode == TIME_HOURLY)
        {
            const uint32_t now = SUnixTimeStamp();
            SDATETIME local;
            SToDataTime(now, &local);
            // m_lastHourly starts at 0, so the first step within the matching local hour passes
            // the gap test at once.
            if (now - m_lastHourly >= HOURLY_GAP && local.Hour == m_timeParam)
            {
                RaiseOnTime();
                if (!IsSame(id, templateId))
                    return;
                // Stamped after the script and only on the same instance, so a reused record does
                // not inherit the time of the old one.
                m_lastHourly = now;
            }
        }
        else if (mode == TIME_PERIODIC)
        {
            m_timeAccum += elapsedMs;
            // A parameter below 1 raises nothing and must not reach the division. Several periods
            // can fall into one step: with 700 ms gathered, a step of 1000 and a period of 500,
            // the sum of 1700 raises OnTime three times and leaves 200.
            if (m_timeParam >= 1)
            {
                const uint32_t period = static_cast<uint32_t>(m_timeParam);
                const uint32_t count = m_timeAccum / period;
                // The remainder is stored before the first script runs, so nothing has to be
                // written to the accumulator afterwards, when the record may be another status.
                m_timeAccum %= period;
                for (uint32_t i = 0; i < count; ++i)
                {
                    RaiseOnTime();
                    // A status given back to the pool by its own script steps no further.
                    if (!IsSame(id, templateId))
                        return;
                }
            }
        }
    }
    // OnTime may already have removed the status, and its removal event must not run a second
    // time. A negative lifetime does not run out.
    if (m_removed || m_persist < 0)
        return;
    // With 1500 ms left and steps of 1000, the first step leaves 500 and the second ends the
    // status. A lifetime of 0 on entry skips this block and ends at once.
    if (m_persist > 0)
    {
        // Lowered in 64 bits: a lifetime near the limit must not wrap into a long one.
        const int64_t left = static_cast<int64_t>(m_persist) - static_cast<int64_t>(elapsedMs);
        m_persist = left > 0 ? static_cast<int32_t>(left) : 0;
        if (m_persist > 0)
            return;
    }
    m_persist = 0;
    // The flag goes up before the event, so a script that calls Remove from OnRmv finds the status
    // already removed and starts no second removal.
    m_removed = 1;
    RaiseRemoval(0);
}

void SStatus::Remove()
{
    if (m_removed)
        return;
    m_removed = 1;
    RaiseRemoval(0);
}

// Pile flag 0 means the whole status ends and 1 that only a pile changes, so the holder's notices
// are skipped for 1.
void SStatus::RaiseRemoval(int32_t pileFlag)
{
    const uint32_t id = m_id;
    const uint32_t templateId = m_templateId;
    if (pileFlag == 0)
    {
        if (SNpc* holder = SNpcPool::Get().GetValidNpc(m_holder))
            holder->GetStatusList().RaiseRmvNotices(this);
        // The notices are given this status and may lead to its release; OnRmv would then run for
        // the wrong instance.
        if (!IsSame(id, templateId))
            return;
    }
    Raise(EV_RMV, "OnRmv", nullptr, nullptr, pileFlag);
}

// A pile change reaches the script as a removal at the old count and an add at the new one. With a
// limit of 3 and 2 piles, OnRmv sees 2 and OnAdd sees 3; the next call stops at the limit.
void SStatus::AddPile(int32_t launcherIndex, int32_t a, int32_t b)
{
    if (m_removed)
        return;
    const int32_t limit = GetTemplateInt(SStatusTemplateSet::COL_PILECOUNT);
    if (limit <= 0 || m_piles >= limit)
        return;
    const uint32_t id = m_id;
    const uint32_t templateId = m_templateId;
    RaiseRemoval(1);
    if (!IsSame(id, templateId))
        return;
    ++m_piles;
    OnAdd(launcherIndex, a, b, 1);
}

// The last pile goes through Remove, so the script gets OnRmv with flag 0 and no OnAdd follows.
void SStatus::DecPile()
{
    if (m_piles <= 1)
    {
        Remove();
        return;
    }
    const uint32_t id = m_id;
    const uint32_t templateId = m_templateId;
    RaiseRemoval(1);
    if (!IsSame(id, templateId))
        return;
    --m_piles;
    Raise(EV_ADD, "OnAdd", nullptr, nullptr, NpcArg(nullptr), 0, 0, 1);
}

// Events ----------------------------------------------------------------------------------

template <class... Args>
int32_t SStatus::Raise(SEvent event, const char* name, int32_t* result, bool* answered,
                       Args... args)
{
    // The mask holds the events the template enables. The running bit stops a script from
    // re-entering the same event on the same status, while different events may still nest. In
    // both cases 0 comes back and *result stays as the caller set it, which the handlers below
    // rely on for their defaults.
    const uint32_t bit = 1u << event;
    if (!(m_eventMask & bit) || (m_running & bit))
        return 0;
    return CallEnv(bit, name, result, answered, args...);
}

template <class... Args>
int32_t SStatus::CallEnv(uint32_t bit, const char* name, int32_t* result, bool* answered,
                         Args... args)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const uint32_t id = m_id;
    const uint32_t templateId = m_templateId;
    SScriptCallHelper call(env, SScriptPath(ENV_TABLE, name), 1);
    if (!call.IsPrepared() || !call.PushArg(m_templateId, SSCRIPTOBJARG(this, "SStatus"), args...))
        return 0;
    // A bit of 0, as PreCond passes, changes nothing here, so that call is not kept from nesting.
    m_running |= bit;
    const int32_t ran = call.Call();
    // The script may have given this record back (and another status may hold it now): only
    // the instance that set the bit clears it.
    if (IsSame(id, templateId))
        m_running &= ~bit;
    if (!ran)
        return 0;
    int32_t value = 0;
    // Without an integer answer *result stays untouched; the return value 1 only says that the
    // call ran.
    const bool got = call.GetResultCount() > 0 && call.GetResult(value);
    if (answered)
        *answered = got;
    if (got && result)
        *result = value;
    return 1;
}

void SStatus::RaiseOnTime()
{
    Raise(EV_TIME, "OnTime", nullptr, nullptr);
}

void SStatus::OnAdd(int32_t launcherIndex, int32_t a, int32_t b, int32_t pileFlag)
{
    Raise(EV_ADD, "OnAdd", nullptr, nullptr, NpcArg(launcherIndex), a, b, pileFlag);
}

int32_t SStatus::PreCond(int32_t launcherIndex, int32_t a, int32_t b)
{
    // Asked whatever the mask says.
    int32_t allowed = 0;
    bool answered = false;
    CallEnv(0, "PreCond", &allowed, &answered, NpcArg(launcherIndex), a, b);
    return answered ? allowed : 0;
}

// The result starts as the incoming template id, so a disabled, nested, failed or silent handler
// leaves it unchanged, and an integer answer replaces it. OnStatusOut follows the same rule.
int32_t SStatus::OnStatusIn(int32_t launcherIndex, int32_t templateId)
{
    int32_t result = templateId;
    Raise(EV_STATUS_IN, "OnStatusIn", &result, nullptr, NpcArg(launcherIndex), templateId);
    return result;
}

int32_t SStatus::OnStatusOut(int32_t targetIndex, int32_t templateId)
{
    int32_t result = templateId;
    Raise(EV_STATUS_OUT, "OnStatusOut", &result, nullptr, NpcArg(targetIndex), templateId);
    return result;
}

// The default is a fixed 1, which stands unless the script answers with another integer.
int32_t SStatus::OnSkillIn(int32_t npcIndex, SSkill* skill)
{
    int32_t result = 1;
    Raise(EV_SKILL_IN, "OnSkillIn", &result, nullptr, NpcArg(npcIndex),
          SSCRIPTOBJARG(skill, "SSkill"));
    return result;
}

// Unlike in the other value events, a handler that ran but gave no integer yields 0, while one
// that did not run leaves the value. For 50, a silent handler gives 0 and a disabled one gives 50.
int32_t SStatus::OnSkillOut(int32_t npcIndex, int32_t value)
{
    int32_t result = value;
    bool answered = false;
    if (Raise(EV_SKILL_OUT, "OnSkillOut", &result, &answered, NpcArg(npcIndex), value) && !answered)
        result = 0;
    return result;
}

// The record is passed twice, so a and b reach the script after two equal arguments; OnDotOut uses
// the same layout.
void SStatus::OnDotIn(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b)
{
    const SSCRIPTOBJARG data(record, "SDmgPreData");
    Raise(EV_DOT_IN, "OnDotIn", nullptr, nullptr, NpcArg(npcIndex), data, data, a, b);
}

void SStatus::OnDotOut(int32_t npcIndex, SDmgPreData* record, int32_t a, uint32_t b)
{
    const SSCRIPTOBJARG data(record, "SDmgPreData");
    Raise(EV_DOT_OUT, "OnDotOut", nullptr, nullptr, NpcArg(npcIndex), data, data, a, b);
}

// The value is also the default, so without an integer answer the amount passes through unchanged.
// OnManaDmgIn and OnFilter work the same way.
int32_t SStatus::OnBloodDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c)
{
    int32_t result = value;
    Raise(EV_BLOOD_DMG_IN, "OnBloodDmgIn", &result, nullptr, NpcArg(npcIndex), value, b, c);
    return result;
}

int32_t SStatus::OnManaDmgIn(int32_t npcIndex, int32_t value, int32_t b, uint32_t c)
{
    int32_t result = value;
    Raise(EV_MANA_DMG_IN, "OnManaDmgIn", &result, nullptr, NpcArg(npcIndex), value, b, c);
    return result;
}

int32_t SStatus::OnFilter(int32_t a, int32_t value, uint32_t c)
{
    int32_t result = value;
    Raise(EV_FILTER, "OnFilter", &result, nullptr, a, value, c);
    return result;
}

void SStatus::OnChgMap()
{
    Raise(EV_CHG_MAP, "OnChgMap", nullptr, nullptr);
}

void SStatus::OnChgMapDone()
{
    Raise(EV_CHG_MAP_DONE, "OnChgMapDone", nullptr, nullptr);
}

void SStatus::OnDeathIn(int32_t npcIndex)
{
    Raise(EV_DEATH_IN, "OnDeathIn", nullptr, nullptr, NpcArg(npcIndex));
}

void SStatus::OnDeathOut(int32_t npcIndex)
{
    Raise(EV_DEATH_OUT, "OnDeathOut", nullptr, nullptr, NpcArg(npcIndex));
}

// A null text is sent as an empty string, so scripts need no test for a missing one.
void SStatus::OnCommonEvent(int32_t a, int32_t b, int32_t c, const char* text, SNpc* npc)
{
    Raise(EV_COMMON, "OnCommonEvent", nullptr, nullptr, a, b, c, text ? text : "", NpcArg(npc));
}
