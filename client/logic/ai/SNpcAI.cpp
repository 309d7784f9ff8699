/*
 * Runs one NPC's AI as a clocked shell around script handlers: native code keeps the timers, data
 * slots, statistics and queued interactions, and RaiseEvent hands the decisions to the scripts.
 * Tick drives it, stepping fast timers, once-a-second work and actions on ticks picked by the
 * owner's serial. A handler may destroy the owner, so the stepping methods carry a copied pool
 * index and serial, and return false to unwind as soon as IsOwnerKept fails. Init must come before
 * LoadTemplate, because it clears the type and flags that LoadTemplate sets.
 */
#include "client/logic/ai/SNpcAI.h"

#include <algorithm>
#include <cstdio>

#include "client/logic/ai/SNpcAIEvent.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaSupport.h"

namespace
{
constexpr int32_t THREAT_SIZE_LIMIT = 25;
constexpr int32_t THREAT_KEEP_STEPS = 360;
constexpr int32_t RESERVED_INTER_EVENTS = 30;
// Periods count updates and the rates below count steps per second, so each pair must agree: 10
// updates at 2 steps and 2 updates at 10 steps both make 20 updates a second. Changing one alone
// would make fast timers run at the wrong speed.
constexpr uint32_t FAST_TIMER_PERIOD = 10;
constexpr uint32_t FAST_TIMER_PERIOD_FAST_AI = 2;
constexpr int32_t SECOND_MS = 1000;
constexpr int32_t FAST_TIMER_RATE = 2;
constexpr int32_t FAST_TIMER_RATE_FAST_AI = 10;

bool IsDataIndex(int32_t index, int32_t count)
{
    // A negative index becomes a huge unsigned value, so the single comparison rejects both ends.
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(count);
}

// At least `interval` ms (which may be 0 or below) have passed from `since` to `now` on the
// wrapping millisecond clock.
bool HasPassed(uint32_t now, uint32_t since, int32_t interval)
{
    // The unsigned difference survives the clock's wrap: since 0xFFFFFFFB and now 5 give 10 ms.
    return static_cast<int64_t>(now - since) >= static_cast<int64_t>(interval);
}
} // namespace

SNpcAI::SNpcAI() = default;

SNpcAI::~SNpcAI()
{
    // A script may have kept npc:GetAICtrl() past the NPC: its handle must not reach freed
    // memory, nor a later AI that happens to get this address.
    IScriptEnv* env = SGetClientScriptEnv();
    if (lua_State* L = env ? env->GetLuaState() : nullptr)
        SToluaForgetObject(L, this, "SNpcAI");
}

// The NPC's calls.

void SNpcAI::Init(int32_t ownerIndex)
{
    m_aiType = 0;
    m_ownerIndex = ownerIndex;
    m_tickCount = 0;
    m_aiFlags = 0;
    ClearAllAINumData();
    ResetNpcSlots();
    for (std::string& text : m_strData)
        text.clear();
    ClearAllTimer();
    m_state = 0;
    m_lastAtkHit = 0;
    m_threat.Init(THREAT_SIZE_LIMIT, THREAT_KEEP_STEPS);
    m_path.Reset(ownerIndex);
    m_runType = DEFAULT_RUN_TYPE;
    ClearAtomOp();
    m_atomPendingId = 0;
    m_atomPendingResult = 0;
    m_atomLimitFlags = 0;
    DropChain();
    m_chainId = 0;
    for (SNpcAIStsc& stsc : m_stscs)
        stsc = SNpcAIStsc();
    m_aiCounter = 0;
    m_actSel.Clear();
    m_chainActions.reserve(MAX_CHAIN_ACTIONS);
    m_interEvents.reserve(RESERVED_INTER_EVENTS);
    InitActions();
}

void SNpcAI::LoadTemplate(int32_t aiType)
{
    SetAIType(aiType);
    const SNpc* npc = SNpcPool::Get().GetNpc(m_ownerIndex);
    SNpcTemplateRow row;
    if (npc)
        row.Fetch(npc->GetTemplateId());
    // SetTimer turns milliseconds into steps using these flags, so a fast timer set before they
    // change keeps a count made for the old step length.
    m_aiFlags = row.IsValid()
                    ? static_cast<uint32_t>(row.GetInt(SNpcTemplateCol::NPCTA_SERVER_AIFLAGS))
                    : 0;
}

void SNpcAI::Unit()
{
    // Only the threat list and the queue are emptied here; the other fields keep their values
    // until the next Init.
    m_threat.Clear();
    m_interEvents.clear();
    m_interOverflowLogged = 0;
}

void SNpcAI::Tick()
{
    // Counted even while the AI is disabled, so the phase keeps advancing with the updates.
    ++m_tickCount;
    if (!IsEnabled())
        return;
    // Scripts may destroy the NPC: what follows a script call goes on only while it is kept,
    // judged from these copies.
    const int32_t ownerIndex = m_ownerIndex;
    const uint32_t serial = OwnerSerial();
    const uint32_t fastPeriod =
        (m_aiFlags & FLAG_FAST) ? FAST_TIMER_PERIOD_FAST_AI : FAST_TIMER_PERIOD;
    // Fast timers go first, and a false result means the owner is gone, so no member may be
    // touched after it.
    if (IsInPhase(fastPeriod, serial) && !StepTimers(1, ownerIndex, serial))
        return;
    if (IsInPhase(UPDATES_PER_SECOND, serial) && !StepOnceASecond(ownerIndex, serial))
        return;
    StepActionsInPhase(ownerIndex, serial);
}

bool SNpcAI::StepOnceASecond(int32_t ownerIndex, uint32_t serial)
{
    // The order matters: interactions and the threat step come before the statistics are sampled,
    // so the sample includes their effect, and the notification reads the increments just taken.
    // Slow timers run last.
    if (!ProcessInterEvents(ownerIndex, serial))
        return false;
    m_threat.Tick();
    StepAtomOp();
    if (!IsOwnerKept(ownerIndex, serial))
        return false;
    StepChainScriptAction();
    if (!IsOwnerKept(ownerIndex, serial))
        return false;
    SampleStatistics();
    if (!NotifyStatistics(ownerIndex, serial))
        return false;
    return StepTimers(0, ownerIndex, serial);
}

void SNpcAI::OnRevive()
{
    // A dead owner counts as disabled, so the NPC must already be alive again when this is called.
    if (!IsEnabled())
        return;
    // The reset precedes the event so that timers and data set by the handler survive.
    ReviveReset();
    RaiseEvent("OnRevive");
}

void SNpcAI::OnDeath(int32_t killerIndex)
{
    // The owner must not count as dead yet, or neither the event nor the stop happens.
    if (!IsEnabled())
        return;
    SNpc* killer = SNpcPool::Get().GetValidNpc(killerIndex);
    const int32_t ownerIndex = m_ownerIndex;
    const uint32_t serial = OwnerSerial();
    RaiseEvent("OnDeath", SSCRIPTOBJARG(killer, "SNpc"));
    // The action is stopped after the handler, which can therefore still see what the NPC was
    // doing, and only if the handler kept the NPC.
    if (IsOwnerKept(ownerIndex, serial))
        StopAction();
}

int32_t SNpcAI::Rand(int32_t n) const
{
    return Owner() ? SLogicRand(n) : 0;
}

void SNpcAI::PushInterEvent(const SNpc* sender, int32_t a, int32_t b, int32_t c, int32_t d,
                            int32_t e)
{
    if (!sender)
        return;
    const SNpc* npc = Owner();
    // With this flag a dead owner takes no new records; without it they wait in the queue until
    // the AI is enabled again.
    if (npc && npc->IsDead() && (m_aiFlags & FLAG_DEAD_NO_EVENTS))
        return;
    // Events wait while the AI is disabled, and an NPC without an AI never drains its queue:
    // the oldest records go so that it cannot grow for the NPC's whole life.
    if (m_interEvents.size() >= static_cast<size_t>(MAX_INTER_EVENTS))
    {
        m_interEvents.erase(m_interEvents.begin());
        // One log line per overflow spell: the mark is cleared when ProcessInterEvents finishes a
        // drain, not when a record is dropped.
        if (!m_interOverflowLogged)
        {
            m_interOverflowLogged = 1;
            SClientLogPrintf(
                "SNpcAI: interaction queue of NPC %u is full, dropping its oldest events",
                static_cast<unsigned>(OwnerSerial()));
        }
    }
    SNpcAIInterEvent event;
    // The sender is kept as serial and pool index rather than as a pointer, since it may be gone
    // by the time the record is raised.
    event.sender.Set(sender->GetSerial(), sender->GetPoolIndex());
    event.values[0] = a;
    event.values[1] = b;
    event.values[2] = c;
    event.values[3] = d;
    event.values[4] = e;
    m_interEvents.push_back(event);
}

bool SNpcAI::ProcessInterEvents(int32_t ownerIndex, uint32_t serial)
{
    if (m_interEvents.empty())
    {
        m_interOverflowLogged = 0;
        return true;
    }
    // The records queued now are the ones raised; those the handlers queue go with the batch.
    std::vector<SNpcAIInterEvent> batch;
    // The loop walks a local vector, so handlers can push records without invalidating it, and it
    // outlives this AI if a handler destroys the owner.
    batch.swap(m_interEvents);
    for (const SNpcAIInterEvent& event : batch)
    {
        // A sender that no longer resolves does not cancel the event; the handler gets a null NPC
        // with the five values.
        SNpc* sender = event.sender.IsInMapOfNpc(ownerIndex)
                           ? SNpcPool::Get().GetValidNpc(event.sender.GetPoolIndex())
                           : nullptr;
        RaiseEvent("OnRecvInterAct", SSCRIPTOBJARG(sender, "SNpc"), event.values[0],
                   event.values[1], event.values[2], event.values[3], event.values[4]);
        if (!IsOwnerKept(ownerIndex, serial))
            return false;
    }
    // The emptied batch keeps its capacity for the next records.
    batch.clear();
    // The swap leaves the member empty, and anything pushed during the loop is discarded with the
    // local vector. With three records queued and one more pushed by a handler, three are raised
    // and the fourth is dropped.
    m_interEvents.swap(batch);
    m_interOverflowLogged = 0;
    return true;
}

// Type, enablement and parameters.

SNpc* SNpcAI::Owner() const
{
    return SNpcPool::Get().GetValidNpc(m_ownerIndex);
}

uint32_t SNpcAI::OwnerSerial() const
{
    const SNpc* npc = Owner();
    return npc ? npc->GetSerial() : 0;
}

bool SNpcAI::IsOwnerKept(int32_t ownerIndex, uint32_t serial)
{
    // Works from its arguments and the pool alone, so it can be asked after this AI is gone. The
    // serial tells the owner from a later NPC in the same slot.
    const SNpc* npc = SNpcPool::Get().GetValidNpc(ownerIndex);
    return npc && npc->GetSerial() == serial;
}

bool SNpcAI::IsInPhase(uint32_t period, uint32_t serial) const
{
    // Spreads the NPCs' work over different ticks: with period 10, serial 23 is due on ticks 3,
    // 13, 23 and so on.
    return m_tickCount % period == serial % period;
}

int32_t SNpcAI::IsEnabled() const
{
    const SNpc* npc = Owner();
    return npc && !npc->IsDead() && m_aiType != 0 ? 1 : 0;
}

void SNpcAI::SetAIType(int32_t type)
{
    const SNpcCfg* cfg = SNpcComVar();
    // Without the configuration the limit is 0, so every type is refused. A refused type leaves
    // the current one in place; an accepted 0 switches the AI off.
    const int32_t limit = cfg ? cfg->GetInt(0, npc_max_ai_num) : 0;
    if (type >= 0 && type < limit)
        m_aiType = static_cast<uint32_t>(type);
}

void SNpcAI::ResetAIType(int32_t type)
{
    SetAIType(type);
    // Runs even when the new type was refused, so the AI then restarts with its old type. After a
    // change to type 0 it does nothing, as the AI is disabled.
    OnRevive();
}

int32_t SNpcAI::GetAIParam(int32_t index) const
{
    const SNpc* npc = Owner();
    return npc ? npc->GetAIParam(index) : 0;
}

void SNpcAI::ReviveReset()
{
    // A lighter reset than Init: the type, flags, statistics settings and AI counter are not reset
    // here.
    m_tickCount = 0;
    m_state = 0;
    m_threat.Clear();
    ResetNpcSlots();
    ClearAllAINumData();
    for (std::string& text : m_strData)
        text.clear();
    ClearAllTimer();
    m_actSel.Clear();
    // Set directly: no action stop and no end report.
    m_act.kind = AIACT_NONE;
    m_atomKind = 0;
    m_atomId = 0;
    m_atomPendingId = 0;
    m_atomPendingResult = 0;
    DropChain();
}

// Data slots.

int32_t SNpcAI::GetAIIntData(int32_t index) const
{
    return IsDataIndex(index, INT_DATA_COUNT) ? m_intData[index] : 0;
}

uint32_t SNpcAI::GetAIUIntData(int32_t index) const
{
    // The same storage as the signed slots, seen as unsigned; there is no second array.
    return static_cast<uint32_t>(GetAIIntData(index));
}

void SNpcAI::SetAIIntData(int32_t index, int32_t value)
{
    if (IsDataIndex(index, INT_DATA_COUNT))
        m_intData[index] = value;
}

void SNpcAI::SetAIUIntData(int32_t index, uint32_t value)
{
    SetAIIntData(index, static_cast<int32_t>(value));
}

void SNpcAI::ModAIIntData(int32_t index, int32_t delta)
{
    // Added as unsigned so that overflow wraps instead of being undefined: 2147483647 plus 1 gives
    // -2147483648.
    if (IsDataIndex(index, INT_DATA_COUNT))
        m_intData[index] = static_cast<int32_t>(static_cast<uint32_t>(m_intData[index]) +
                                                static_cast<uint32_t>(delta));
}

void SNpcAI::SetNpcAIIntData(SNpc* npc, int32_t index, int32_t value)
{
    // Another NPC's slots are writable only while its AI is enabled, so writes to a dead NPC or
    // one of type 0 are dropped.
    if (npc && npc->IsValid() && npc->GetAICtrl().IsEnabled())
        npc->GetAICtrl().SetAIIntData(index, value);
}

void SNpcAI::ModNpcAIIntData(SNpc* npc, int32_t index, int32_t delta)
{
    if (npc && npc->IsValid() && npc->GetAICtrl().IsEnabled())
        npc->GetAICtrl().ModAIIntData(index, delta);
}

const char* SNpcAI::GetAIStrData(int32_t index) const
{
    // Points into the slot's own string, so it must not be kept across a change of that slot.
    return IsDataIndex(index, STR_DATA_COUNT) ? m_strData[index].c_str() : "";
}

void SNpcAI::SetAIStrData(int32_t index, const char* text)
{
    if (IsDataIndex(index, STR_DATA_COUNT))
        m_strData[index] = text ? text : "";
}

void SNpcAI::SetAINpcData(int32_t index, const SNpc* npc)
{
    if (!IsDataIndex(index, NPC_DATA_COUNT))
        return;
    if (npc)
        m_npcData[index].Set(npc->GetSerial(), npc->GetPoolIndex());
    else
        m_npcData[index].Reset();
}

SNpc* SNpcAI::GetAINpcData(int32_t index) const
{
    // The reference is checked at every read, so a slot that was filled can still give null later.
    if (!IsDataIndex(index, NPC_DATA_COUNT) || !m_npcData[index].IsInMapOfNpc(m_ownerIndex))
        return nullptr;
    return SNpcPool::Get().GetValidNpc(m_npcData[index].GetPoolIndex());
}

void SNpcAI::ClearAllAINumData()
{
    std::fill(std::begin(m_intData), std::end(m_intData), 0);
}

void SNpcAI::ClearAllAINpcData()
{
    ResetNpcSlots();
}

void SNpcAI::ResetNpcSlots()
{
    // Stops before the atom target's slot, so neither a script's clear nor a revive drops that
    // reference through this loop.
    for (int32_t i = 0; i < SLOT_ATOM_TARGET; ++i)
        m_npcData[i].Reset();
}

// Timers.

int32_t SNpcAI::TimerStepMs(int32_t fast) const
{
    if (!fast)
        return SECOND_MS;
    // Gives 100 ms for a fast AI and 500 ms otherwise, matching the periods Tick uses.
    return SECOND_MS / ((m_aiFlags & FLAG_FAST) ? FAST_TIMER_RATE_FAST_AI : FAST_TIMER_RATE);
}

void SNpcAI::SetTimer(int32_t index, int32_t intervalMs, int32_t id, int32_t fast)
{
    if (!IsDataIndex(index, TIMER_COUNT))
        return;
    SNpcAITimer& timer = m_timers[index];
    timer.fast = fast ? 1 : 0;
    // Intervals are rounded down to whole steps but never below one: at 500 ms a step, 1300 ms
    // becomes 2 steps and 200 ms becomes 1. Zero or less stores -1, which StepTimers skips.
    timer.interval = intervalMs <= 0 ? -1 : std::max(1, intervalMs / TimerStepMs(timer.fast));
    timer.countdown = timer.interval;
    timer.id = id;
    timer.enabled = 1;
    timer.sleep = 0;
}

void SNpcAI::TriggerTimer(int32_t index)
{
    // Nothing is raised here; the event comes at the timer's next step, provided it is enabled,
    // awake and has an interval and an id.
    if (IsDataIndex(index, TIMER_COUNT))
        m_timers[index].countdown = 0;
}

void SNpcAI::SetTimerEnable(int32_t index, int32_t on)
{
    if (!IsDataIndex(index, TIMER_COUNT))
        return;
    SNpcAITimer& timer = m_timers[index];
    const int32_t flag = on ? 1 : 0;
    // Enabling a timer that is already on must not restart its countdown; only a change from off
    // to on reloads it.
    if (timer.interval == -1 || timer.enabled == flag)
        return;
    timer.enabled = flag;
    if (flag)
        timer.countdown = timer.interval;
}

void SNpcAI::SetTimerInterval(int32_t index, int32_t intervalMs)
{
    if (IsDataIndex(index, TIMER_COUNT))
        SetTimer(index, intervalMs, m_timers[index].id, m_timers[index].fast);
}

void SNpcAI::SetTimerSleepTime(int32_t index, int32_t ms)
{
    if (!IsDataIndex(index, TIMER_COUNT) || m_timers[index].interval == -1)
        return;
    SNpcAITimer& timer = m_timers[index];
    const int32_t steps = ms / TimerStepMs(timer.fast);
    // A short sleep still costs one step: 300 ms on a one-second timer gives 0 steps and is raised
    // to 1. Zero ends the sleep.
    timer.sleep = (steps == 0 && ms != 0) ? 1 : steps;
}

void SNpcAI::ClearAllTimer()
{
    for (SNpcAITimer& timer : m_timers)
        timer = SNpcAITimer();
}

const SNpcAITimer* SNpcAI::GetTimer(int32_t index) const
{
    return IsDataIndex(index, TIMER_COUNT) ? &m_timers[index] : nullptr;
}

bool SNpcAI::StepTimers(int32_t fast, int32_t ownerIndex, uint32_t serial)
{
    for (SNpcAITimer& timer : m_timers)
    {
        if (timer.fast != fast || timer.interval == -1 || !timer.enabled || timer.id == 0)
            continue;
        if (timer.sleep > 0)
        {
            // Sleep freezes the countdown, so the remaining steps resume afterwards.
            --timer.sleep;
            continue;
        }
        // Fires on the step that finds 1 or less: a countdown of 3 is seen as 3, 2, 1 and fires on
        // the third step, while a triggered 0 fires on the next.
        const int32_t before = timer.countdown--;
        if (before > 1)
            continue;
        // Reloaded before the event, so that a handler's own change of the timer stands.
        timer.countdown = timer.interval;
        RaiseEvent("OnTimeTrigger", timer.id);
        // The timers live inside this AI, so the loop must not go on once the owner is lost.
        if (!IsOwnerKept(ownerIndex, serial))
            return false;
    }
    return true;
}

// Statistics.

void SNpcAI::SetStscInfo(int32_t type, int32_t intervalMs, int32_t threshold)
{
    if (!IsDataIndex(type, STSC_COUNT) || intervalMs == 0)
        return;
    SNpcAIStsc& stsc = m_stscs[type];
    stsc.intervalMs = intervalMs;
    stsc.threshold = threshold;
    stsc.lastTimeMs = SGetMilliSecondes();
    // Starting from 0 makes the first increment the whole current value: a threat sum of 800
    // reports 800.
    stsc.lastValue = 0;
    stsc.increment = 0;
}

void SNpcAI::SetStscSwitch(int32_t type, int32_t on)
{
    // The last value and time are kept, so after a pause the first increment covers the time spent
    // off too.
    if (IsDataIndex(type, STSC_COUNT))
        m_stscs[type].on = on;
}

int32_t SNpcAI::GetStscIncVal(int32_t type) const
{
    return IsDataIndex(type, STSC_COUNT) ? m_stscs[type].increment : 0;
}

void SNpcAI::SampleStatistics()
{
    const uint32_t now = SGetMilliSecondes();
    for (int32_t type = 0; type < STSC_COUNT; ++type)
    {
        SNpcAIStsc& stsc = m_stscs[type];
        // A statistic that is not due keeps its last increment, which GetStscIncVal and
        // NotifyStatistics go on reading until the next sample.
        if (!stsc.on || !HasPassed(now, stsc.lastTimeMs, stsc.intervalMs))
            continue;
        // Statistic 0 follows the threat list's sum, statistic 1 the AI counter.
        const int32_t value = type == 0 ? m_threat.Sum() : m_aiCounter;
        // The wrapping difference is negative when the value fell: from 500 to 200 gives -300.
        stsc.increment = static_cast<int32_t>(static_cast<uint32_t>(value) -
                                              static_cast<uint32_t>(stsc.lastValue));
        stsc.lastValue = value;
        stsc.lastTimeMs = now;
    }
}

bool SNpcAI::NotifyStatistics(int32_t ownerIndex, uint32_t serial)
{
    for (int32_t type = 0; type < STSC_COUNT; ++type)
    {
        const SNpcAIStsc& stsc = m_stscs[type];
        // A threshold of 0 means no notification, though the statistic is still sampled.
        if (!stsc.on || stsc.threshold == 0 || stsc.increment < stsc.threshold)
            continue;
        RaiseEvent("OnStscNoti", type, stsc.increment);
        if (!IsOwnerKept(ownerIndex, serial))
            return false;
    }
    return true;
}

// Events.

void SNpcAI::OnCombatChoice()
{
    if (!IsEnabled())
        return;
    // IsEnabled has just proved that the owner exists, so it is dereferenced without another test.
    // No member is used after the event, so no owner check follows.
    RaiseEvent("OnCombatSchule", SSCRIPTOBJARG(Owner()->GetCombatUnit(), "SCombatUnit"));
}

void SNpcAI::OnCommonEvent(int32_t a, int32_t b, int32_t c, const char* text, SNpc* npc)
{
    if (!IsEnabled())
        return;
    // An NPC that is no longer valid reaches the handler as null; the event itself is still
    // raised.
    SNpc* live = npc && npc->IsValid() ? npc : nullptr;
    RaiseEvent("OnCommonEvent", a, b, c, text ? text : "", SSCRIPTOBJARG(live, "SNpc"));
}
