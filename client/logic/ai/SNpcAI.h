#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/npc/INpcAI.h"
#include "client/logic/npc/SNpcAIActSel.h"
#include "client/logic/npc/SNpcRef.h"
#include "client/logic/npc/SNpcThreat.h"
#include "client/logic/world/SPathFollower.h"
#include "engine/base/math/SLogicVectorBase.h"

class SNpc;
class SMapPathRow;

/// One event another NPC sent to this NPC's AI: the sender and five values.
struct SNpcAIInterEvent
{
    SNpcRef sender;
    int32_t values[5] = {};
};

/// One step of an action chain, copied by value: the id and texts handed to
/// NpcAi.ExeDefFunc, its kind (KIND_SCRIPT or KIND_ATOM) and, for a script
/// action, the id of its follow-up ExeDefFunc calls.
struct SNpcAIAction
{
    static constexpr int32_t KIND_SCRIPT = 0;
    static constexpr int32_t KIND_ATOM = 1;

    uint32_t id = 0;
    std::string texts[3];
    int32_t kind = KIND_SCRIPT;
    int32_t param = 0;
};

/// A timer of the AI: an interval and a countdown in steps (-1: unset), the id
/// OnTimeTrigger reports (0 never fires), the enabled flag, sleep steps and
/// whether it steps with the fast timers.
struct SNpcAITimer
{
    int32_t interval = -1;
    int32_t countdown = -1;
    int32_t id = 0;
    int32_t enabled = 0;
    int32_t sleep = 0;
    int32_t fast = 0;
};

/// A statistic of the AI: its switch, its sampling interval, the time and value
/// of the last sample, the increment between the last two samples and the
/// threshold of OnStscNoti.
struct SNpcAIStsc
{
    int32_t on = 0;
    int32_t intervalMs = 0;
    uint32_t lastTimeMs = 0;
    int32_t lastValue = 0;
    int32_t increment = 0;
    int32_t threshold = 0;
};

/// The client side of an NPC's AI, owned by every NPC record through INpcAI
/// for the record's life. The decisions are the Lua scripts' (the script table
/// NpcAi); this object keeps the AI's state — type, flags, the scripts' data
/// slots, five timers, the queue of interaction events, two statistics, the
/// action chain, the atom operation and the weighted action selection — runs
/// it on a fixed schedule inside the NPC's 20-a-second update and raises the
/// NpcAi events, each as a method call with the AI type and the NPC first.
///
/// Script calls may destroy the NPC (and this object with it): after every
/// event the AI goes on only while its NPC still holds the slot with the same
/// serial id. Main thread only.
class SNpcAI final : public INpcAI
{
public:
    static constexpr int32_t INT_DATA_COUNT = 16;
    static constexpr int32_t NPC_DATA_COUNT = 8;
    static constexpr int32_t STR_DATA_COUNT = 2;
    static constexpr int32_t TIMER_COUNT = 5;
    static constexpr int32_t STSC_COUNT = 2;
    /// NPC data slots kept by ClearAllAINpcData: the current atom target and the atom operation
    /// target.
    static constexpr int32_t SLOT_ATOM_TARGET = 6;
    static constexpr int32_t SLOT_ATOM_OP_TARGET = 7;
    static constexpr int32_t MAX_CHAIN_ACTIONS = 12;
    /// A full interaction queue drops its oldest record for a new one.
    static constexpr int32_t MAX_INTER_EVENTS = 256;
    /// Updates per second; the once-a-second work runs in phase modulo this.
    static constexpr uint32_t UPDATES_PER_SECOND = 20;
    /// AI flag bits.
    static constexpr uint32_t FLAG_PLACE_MODE_4 = 0x2;
    static constexpr uint32_t FLAG_DEAD_NO_EVENTS = 0x8;
    static constexpr uint32_t FLAG_FAST = 0x20;
    static constexpr uint32_t FLAG_WALK_NEAR_DEST = 0x100000;
    static constexpr uint32_t FLAG_FOCUS_TARGET = 0x200000;
    static constexpr uint32_t FLAG_NO_RUN_TO_SPAWN = 0x400000;
    static constexpr uint32_t FLAG_KEEP_RUN_TYPE_ATOM = 0x2000000;
    static constexpr uint32_t FLAG_KEEP_RUN_TYPE_ACTION = 0x4000000;
    /// Chain flag bits.
    static constexpr uint32_t CHAIN_FORCED = 0x1;
    static constexpr uint32_t CHAIN_INTERRUPTIBLE = 0x2;
    static constexpr uint32_t CHAIN_REPORT_ATOM_ENDS = 0x4;
    /// Atom operation kinds (1 to 8); running to a point is the only one started here.
    static constexpr uint32_t ATOM_RUN_TO_POS = 2;
    /// Atom operation limit flag bits.
    static constexpr uint32_t LIMIT_RESULT = 0x1;
    static constexpr uint32_t LIMIT_ONLY_BY_TIME = 0x2;
    static constexpr int32_t DEFAULT_RUN_TYPE = 2;

    /// Every reference reset, the texts and queues empty.
    SNpcAI();
    /// A script's handle on the AI lets go of it: a bound method called through it afterwards
    /// raises its null-self error.
    ~SNpcAI() override;
    SNpcAI(const SNpcAI&) = delete;
    SNpcAI& operator=(const SNpcAI&) = delete;

    SNpcAI& Full() override { return *this; }
    const SNpcAI& Full() const override { return *this; }

    // The NPC's calls.

    /// Resets the AI for a new use of the record in pool slot `ownerIndex`; NPC data slots 6 and
    /// 7 and the interaction queue stay.
    void Init(int32_t ownerIndex) override;
    /// The template setup of an NPC that is not a player: SetAIType(`aiType`) and the AI flags
    /// from the owner's template column npcta_server_aiflags.
    void LoadTemplate(int32_t aiType) override;
    /// Gives back what the AI holds when the NPC is released: the threat list and the queue.
    void Unit() override;
    /// The step of one NPC update (20 a second).
    void Tick() override;
    /// When the AI is enabled: the revive reset, then NpcAi.OnRevive.
    void OnRevive() override;
    /// When the AI is enabled: NpcAi.OnDeath with the killer (nil when `killerIndex` names no
    /// live NPC).
    void OnDeath(int32_t killerIndex) override;
    /// A number from 0 to n - 1 of the shared logic random sequence while the owner slot is in
    /// use; 0 (nothing drawn) otherwise.
    int32_t Rand(int32_t n) const;
    /// Queues the event of `sender` with the five values; nothing for a null sender or while the
    /// owner is dead with FLAG_DEAD_NO_EVENTS set. A full queue drops its oldest record.
    void PushInterEvent(const SNpc* sender, int32_t a, int32_t b, int32_t c, int32_t d,
                        int32_t e) override;

    // Script operations: type, enablement, parameters.

    /// 1 when the owner slot holds an NPC that is not dead and the AI type is not 0.
    int32_t IsEnabled() const;
    /// Stores `type` when 0 <= type < npc_max_ai_num; otherwise nothing.
    void SetAIType(int32_t type);
    /// SetAIType, then the revive reset and NpcAi.OnRevive (when enabled).
    void ResetAIType(int32_t type);
    uint32_t GetAIType() const { return m_aiType; }
    uint32_t GetAIFlags() const { return m_aiFlags; }
    void SetAIFlags(uint32_t flags) { m_aiFlags = flags; }
    uint32_t GetTickCount() const { return m_tickCount; }
    int32_t GetOwnerIndex() const { return m_ownerIndex; }
    /// The owner's AI parameter `index` (template columns npcta_ai_param_0..19); 0 when the
    /// owner slot is not in use.
    int32_t GetAIParam(int32_t index) const;

    // Script operations: data slots.

    /// Integer data `index` (0 to 15); 0 for another index.
    int32_t GetAIIntData(int32_t index) const;
    uint32_t GetAIUIntData(int32_t index) const;
    /// Stores integer data `index` (0 to 15); other indexes are ignored.
    void SetAIIntData(int32_t index, int32_t value);
    void SetAIUIntData(int32_t index, uint32_t value);
    void ModAIIntData(int32_t index, int32_t delta);
    /// As SetAIIntData / ModAIIntData in the AI of `npc`, when that AI is enabled.
    void SetNpcAIIntData(SNpc* npc, int32_t index, int32_t value);
    void ModNpcAIIntData(SNpc* npc, int32_t index, int32_t delta);
    /// Text data 0 or 1; the empty text for another index.
    const char* GetAIStrData(int32_t index) const;
    /// Stores a copy of `text` (null: empty) as text data 0 or 1.
    void SetAIStrData(int32_t index, const char* text);
    /// NPC data slot `index` (0 to 7) names `npc` (null: the slot is reset).
    void SetAINpcData(int32_t index, const SNpc* npc);
    /// The NPC of slot `index` (0 to 7) while it stands in the owner's map with the same serial
    /// id; null otherwise.
    SNpc* GetAINpcData(int32_t index) const;
    void SetCurAtomTarget(const SNpc* npc) { SetAINpcData(SLOT_ATOM_TARGET, npc); }
    SNpc* GetCurAtomTarget() const { return GetAINpcData(SLOT_ATOM_TARGET); }
    void SetAtomOpTarget(const SNpc* npc) { SetAINpcData(SLOT_ATOM_OP_TARGET, npc); }
    SNpc* GetAtomOpTarget() const { return GetAINpcData(SLOT_ATOM_OP_TARGET); }
    /// The 16 integer data to 0.
    void ClearAllAINumData();
    /// Resets NPC data slots 0 to 5; the atom slots 6 and 7 stay.
    void ClearAllAINpcData();
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t IsLastAtkHitTgt() const { return m_lastAtkHit != 0 ? 1 : 0; }

    // Script operations: timers.

    /// Sets timer `index` (0 to 4): `intervalMs` in steps of 1000 ms (slow) or, with `fast`, of
    /// 100 ms under FLAG_FAST and 500 ms otherwise, at least 1 step (0 or below: unset); the
    /// countdown starts at the interval, the timer enabled and awake.
    void SetTimer(int32_t index, int32_t intervalMs, int32_t id, int32_t fast = 0);
    /// Timer `index` fires at its next step.
    void TriggerTimer(int32_t index);
    /// Switches a set timer on or off; switching on restarts its countdown.
    void SetTimerEnable(int32_t index, int32_t on);
    /// SetTimer with the timer's id and fast flag.
    void SetTimerInterval(int32_t index, int32_t intervalMs);
    /// A set timer sleeps `ms` in its steps (truncated; at least 1 for a non-zero ms).
    void SetTimerSleepTime(int32_t index, int32_t ms);
    /// Every timer unset.
    void ClearAllTimer();
    /// Timer `index` (0 to 4), null for another index.
    const SNpcAITimer* GetTimer(int32_t index) const;

    // Script operations: statistics.

    /// For type 0 or 1 and a non-zero interval: interval and threshold stored, sampling starts
    /// now from 0; the switch stays.
    void SetStscInfo(int32_t type, int32_t intervalMs, int32_t threshold);
    void SetStscSwitch(int32_t type, int32_t on);
    /// The increment of type 0 or 1; 0 for another type.
    int32_t GetStscIncVal(int32_t type) const;
    /// 1 when both types are equal.
    int32_t JudgeStscType(int32_t a, int32_t b) const { return a == b ? 1 : 0; }

    // Script operations: events.

    /// NpcAi.OnCombatSchule with the owner's combat unit, when the AI is enabled.
    void OnCombatChoice();
    /// NpcAi.OnCommonEvent with the values, the text (null: empty) and the NPC, when the AI is
    /// enabled.
    void OnCommonEvent(int32_t a, int32_t b, int32_t c, const char* text = "", SNpc* npc = nullptr);

    // Action chains.

    /// Builds chain `chainId` from up to four (action id, kind, parameter) triples; kept
    /// unchanged without `force` while an uninterruptible chain runs. Not started.
    void CreateActChain(uint32_t chainId, int32_t force, int32_t interruptible, uint32_t a1 = 0,
                        int32_t k1 = 0, int32_t p1 = 0, uint32_t a2 = 0, int32_t k2 = 0,
                        int32_t p2 = 0, uint32_t a3 = 0, int32_t k3 = 0, int32_t p3 = 0,
                        uint32_t a4 = 0, int32_t k4 = 0, int32_t p4 = 0);
    /// Begins an empty chain `chainId` under the same rule as CreateActChain.
    void BegCrtActChain(uint32_t chainId, int32_t force, int32_t interruptible);
    /// Appends an action (kind 0 or 1, id not 0) while the chain is not running and holds fewer
    /// than 12; texts copied (null: empty).
    void PushOneAct(uint32_t id, int32_t kind, int32_t param, const char* t1 = "",
                    const char* t2 = "", const char* t3 = "");
    /// Does nothing.
    void EndCrtActChain() {}
    /// Runs the chain from its first action; an empty chain ends at once with result 0.
    void StartActChain();
    /// Drops the chain without an event; its id stays.
    void StopActChain();
    uint32_t IsActChainRunning() const { return m_chainRunning; }
    /// The chain id while the chain runs, else 0.
    uint32_t GetCurActChainId() const { return m_chainRunning ? m_chainId : 0; }
    /// Chain flag bits from the three values (non-zero sets the bit).
    void SetActChainFlag(int32_t reportAtomEnds, int32_t forceMark, int32_t interruptible);
    uint32_t GetActChainFlags() const { return m_chainFlags; }
    int32_t GetActChainCount() const { return m_chainCount; }
    int32_t GetCurActIndex() const { return m_chainIndex; }

    // Atom operations.

    /// 1 while an atom operation is set.
    int32_t IsAtomOpRunning() const { return m_atomKind != 0 ? 1 : 0; }
    uint32_t GetAtomOpKind() const { return m_atomKind; }
    uint32_t GetAtomOpId() const { return m_atomId; }
    /// The running operation's time limit (-1: none), the result the limit reports and whether
    /// the operation may end only once the limit has passed.
    void SetAtomOpLmtTime(int32_t limitMs, int32_t result, int32_t onlyByTime);
    /// Starts running to revive point `pointIndex` of the owner's map as operation `opId`; when
    /// that cannot start, the operation ends with result 0 at the next second.
    void AtomRunToRevPos(uint32_t opId, int32_t pointIndex);
    /// The end of operation `opId` (not 0) with `result`; refused under LIMIT_ONLY_BY_TIME
    /// until the time limit has passed. Reported when the AI is enabled; drives a chain waiting
    /// in an atom action.
    void EndAtomOp(uint32_t opId, int32_t result);
    /// True when an operation runs with a time limit that has passed; `*result` (when given)
    /// receives the result to report.
    bool IsAtomOpTimeOut(int32_t* result) const;
    int32_t GetRunType() const { return m_runType; }
    void SetRunType(int32_t runType) { m_runType = runType; }

    // Action selection.

    /// Clears the selection table.
    void BegCrtActSelSys() { m_actSel.Clear(); }
    /// Entry `index` (1 to 20) := (weight, decay percent).
    void SetActSel(int32_t index, int32_t weight, int32_t decayPercent)
    {
        m_actSel.Set(index, weight, decayPercent);
    }
    /// The total of the counted entries' weights.
    void EndCrtActSelSys() { m_actSel.SumTotal(); }
    /// Draws an entry; its index 1 to 20, or 0 for an empty table.
    int32_t DoActSel();
    /// The weight of entry `index` (1 to 20); 0 for another index.
    int32_t GetActSelProb(int32_t index) const { return m_actSel.GetWeight(index); }

    // Parts.
    SPathFollower& GetPathFollower() { return m_path; }
    int32_t GetInterEventCount() const { return static_cast<int32_t>(m_interEvents.size()); }

private:
    /// The owner while its slot is in use, else null.
    SNpc* Owner() const;
    /// The owner's serial id, 0 when its slot is not in use.
    uint32_t OwnerSerial() const;
    /// True while the record of pool slot `ownerIndex` is in use with serial `serial`: a script
    /// call has not destroyed or replaced the NPC this AI belongs to.
    static bool IsOwnerKept(int32_t ownerIndex, uint32_t serial);
    /// True when the tick counter is in phase modulo `period` with the owner's serial id.
    bool IsInPhase(uint32_t period, uint32_t serial) const;
    void ResetNpcSlots();
    /// The revive reset before NpcAi.OnRevive.
    void ReviveReset();
    /// NpcAi:`event`(type, npc, args...); 1 when the function ran.
    template <class... Args> int32_t RaiseEvent(const char* event, Args... args) const;

    /// The once-a-second work; false once a script call has destroyed the owner.
    bool StepOnceASecond(int32_t ownerIndex, uint32_t serial);
    /// One step of the fast (1) or slow (0) timers; false once a script call has destroyed the
    /// owner.
    bool StepTimers(int32_t fast, int32_t ownerIndex, uint32_t serial);
    bool ProcessInterEvents(int32_t ownerIndex, uint32_t serial);
    void SampleStatistics();
    bool NotifyStatistics(int32_t ownerIndex, uint32_t serial);
    /// The step length in ms of the fast (1) or slow (0) timers under the current flags.
    int32_t TimerStepMs(int32_t fast) const;

    // Action chains.
    /// Actions removed, flags 0, not running, count 0, current index -1; the id stays.
    void DropChain();
    /// The next action: ExeDefFunc for it (a failed call ends the chain with 0), or the end
    /// with result 1 after the last.
    void AdvanceChain();
    /// Drops the chain, then NpcAi.OnActChainEnd(id, result) when the AI is enabled.
    void EndChain(int32_t result);
    /// The once-a-second step of a chain waiting in a script action.
    void StepChainScriptAction();
    /// The once-a-second step: a pending end first, then the operation kind's step.
    void StepAtomOp();
    /// The end report of operation `opId` with `result`.
    void ReportAtomEnd(uint32_t opId, int32_t result);
    /// The run type back to the default (unless FLAG_KEEP_RUN_TYPE_ATOM), walking near the
    /// destination off.
    void ResetRunTypeAfterAtom();
    void ClearAtomOp();
    /// 1 when the owner can break off its action for a move.
    static int32_t CanBreakForMove(const SNpc& npc);

    uint32_t m_aiType = 0;
    int32_t m_ownerIndex = -1;
    uint32_t m_tickCount = 0;
    uint32_t m_aiFlags = 0;
    int32_t m_intData[INT_DATA_COUNT] = {};
    SNpcRef m_npcData[NPC_DATA_COUNT];
    std::string m_strData[STR_DATA_COUNT];
    SNpcAITimer m_timers[TIMER_COUNT];
    int32_t m_state = 0;
    // No operation of the client sets it; IsLastAtkHitTgt reads it.
    int32_t m_lastAtkHit = 0;
    SNpcThreat m_threat;
    SPathFollower m_path;
    int32_t m_runType = DEFAULT_RUN_TYPE;

    // The atom operation.
    uint32_t m_atomKind = 0;
    uint32_t m_atomId = 0;
    uint32_t m_atomPendingId = 0;
    uint32_t m_atomPendingResult = 0;
    uint32_t m_atomStartMs = 0;
    int32_t m_atomLimitMs = -1;
    uint32_t m_atomLimitFlags = 0;
    int32_t m_atomDestX = 0;
    int32_t m_atomDestY = 0;

    // The action chain.
    uint32_t m_chainId = 0;
    std::vector<SNpcAIAction> m_chainActions;
    uint32_t m_chainFlags = 0;
    uint32_t m_chainRunning = 0;
    int32_t m_chainCount = 0;
    int32_t m_chainIndex = -1;

    SNpcAIStsc m_stscs[STSC_COUNT];
    // The source of statistic 1; nothing in the client feeds it, so it reads 0.
    int32_t m_aiCounter = 0;
    SNpcAIActSel m_actSel;
    std::vector<SNpcAIInterEvent> m_interEvents;
    // Set at the first record a full queue dropped; cleared when the queue drains.
    uint32_t m_interOverflowLogged = 0;

    // Actions, movement and target search: what the scripts start and the AI carries on at
    // every action step (SNpcAIAction.cpp, SNpcAIMove.cpp, SNpcAISteps.cpp, SNpcAIOps.cpp).
public:
    /// The kinds of action a script starts; the fight kinds are entered by no operation.
    enum EAIActionKind : uint32_t
    {
        AIACT_NONE = 0,
        AIACT_RUNTO = 1,
        AIACT_FOLLOW = 2,
        AIACT_FIGHT = 3,
        AIACT_FIGHT_KEEP = 4,
        AIACT_FIGHT_CHASE = 5,
        AIACT_CASTSKILL = 6,
        AIACT_PATROL = 7,
        AIACT_RANDRUN_SPAWN = 8,
        AIACT_KIND_COUNT = 9,
    };
    /// Movement modes: none, straight run, path run, nudge, placement, wait.
    static constexpr uint32_t MOVE_NONE = 0;
    static constexpr uint32_t MOVE_STRAIGHT = 1;
    static constexpr uint32_t MOVE_PATH = 2;
    static constexpr uint32_t MOVE_NUDGE = 3;
    static constexpr uint32_t MOVE_PLACE = 4;
    static constexpr uint32_t MOVE_WAIT = 5;
    /// Turn flag bits: bit 0 the direct flag, bit 1 turn to the destination before each run.
    static constexpr uint32_t TURN_DIRECT = 0x1;
    static constexpr uint32_t TURN_TO_DEST = 0x2;
    static constexpr int32_t DEFAULT_DIST_TO_WALK = 300;
    /// Skills an action may cast: 1 to MAX_ACTION_SKILL.
    static constexpr int32_t MAX_ACTION_SKILL = 4000;
    /// Skill slots of the fight kinds.
    static constexpr int32_t FIGHT_SLOTS = 5;

    /// One skill slot of the fight kinds: the skill, its use limit, its self-life rule and
    /// its status filter.
    struct SNpcAIFightSlot
    {
        int32_t skillId = 0;
        int32_t useLimit = 0;
        int32_t lifeRule = 0;
        int32_t lifeValues[3] = {};
        int32_t statusFilter[3] = {};
    };

    /// The action state, cleared by every action stop up to the countdown.
    struct SNpcAIActState
    {
        uint32_t kind = AIACT_NONE;
        int32_t param = 0;
        int32_t values[2] = {};
        uint32_t castStarted = 0;
        // The fight kinds' data: their skill slots, attack interval, follow-attack bits, the
        // slot selected for immediate use and its value.
        SNpcAIFightSlot slots[FIGHT_SLOTS];
        int32_t atkInterval = 0;
        uint32_t followAtkBits = 0;
        int32_t selectedSlot = -1;
        int32_t selectedValue = 0;
        int32_t countdown = 0;
    };

    /// The movement state: mode, destination, turn flags, wait frames, direct flag, walk value
    /// and the start of a path run.
    struct SNpcAIMoveState
    {
        uint32_t mode = MOVE_NONE;
        SLogicVectorBase dest{0, 0, 0};
        uint32_t turnFlags = 0;
        int32_t waitFrames = 0;
        uint32_t direct = 0;
        int32_t walk = 0;
        uint32_t pathStartMs = 0;
    };

    /// The patrol state: path, current way point, direction of a back-and-forth path, the
    /// patrol's movement mode (0, 1 or 5) and its parameter (wait frames).
    struct SNpcAIPatrolState
    {
        uint32_t pathId = 0;
        int32_t index = 0;
        uint32_t backward = 0;
        uint32_t mode = 0;
        int32_t param = 0;
    };

    // Script operations: actions. NPC arguments may be null.

    /// Stops the current action and runs straight to (x, y, z) as action kind 1 with `walk`;
    /// 1, or 0 (nothing done) for an NPC pending destroy, dead or in no map. `unused1` and
    /// `unused2` are not read.
    int32_t ActionRunTo(int32_t x, int32_t y, int32_t z, uint32_t unused1 = 0, uint32_t unused2 = 0,
                        int32_t walk = 0);
    /// ActionRunTo to the floor under the spawn position; nothing without one.
    void ActionRuntoSpawnPos(uint32_t unused = 0);
    /// Stops the current action and the NPC's run.
    void ActionStand();
    /// Starts following `target` (action kind 2) and takes the first follow step; nothing for
    /// no target, an owner pending destroy or dead, or when it already follows that target.
    void ActionFollow(SNpc* target);
    /// Starts casting `skillId` at `target` (action kind 6) and takes the first cast step;
    /// nothing for no target, a skill outside 1 to 4000 or not in the list, a cost the NPC
    /// cannot pay, or an owner pending destroy or dead.
    void ActionCastSkill(SNpc* target, uint32_t skillId, uint32_t style = 1, int32_t spread = 100);
    /// Patrols path `pathId` of the NPC's map (action kind 7) from way point `start` (or the
    /// nearest with `nearest`); `type` 1 runs, 0 walks, 2 turns and waits `param` ms at each
    /// point, others stay. Nothing for a missing path, one of another map or of fewer than two
    /// points.
    void ActionPatrol(uint32_t pathId, uint32_t nearest = 1, int32_t start = 0, int32_t type = 0,
                      int32_t param = 0);
    /// Stops the NPC's run, and the action when it is a patrol.
    void PatrolStop();
    /// Walks the stored path again from the stored way point when no patrol runs.
    void PatrolResume();
    /// Wanders around the spawn position within `range` (action kind 8).
    void ActionRandRunAroundSpawn(int32_t range);
    /// Stops the current action and walks to a point within `range` around the NPC that has a
    /// floor.
    void RandRun(int32_t range);
    /// Stops the current action and walks into the nearest trap of style 0 within `range`
    /// (any distance for 0 or below).
    void RunAroundNearestTrap(int32_t range = 1500);
    /// A running NPC stops its run; any other stands at once.
    void ForceStand();
    /// Dodges (`SNpc::ForceDodge` with `a`, `b`) toward the facing turned by `degrees`.
    void ForceDodge(int32_t degrees, int32_t a, int32_t b);
    /// Turns the NPC by `degrees` (nothing for 0).
    void NpcTurnAngle(int32_t degrees = 0);
    /// The run type of the run commands; the flags that keep it over atom ends and action
    /// stops are the inverse of the two reset values.
    void ForceChgRunType(int32_t runType = 0, uint32_t resetOnAtomEnd = 1,
                         uint32_t resetOnStop = 1);
    /// Sets (`on` non-zero) or clears the bits of `mask` in the AI flags.
    void SetAIFlag(uint32_t mask, uint32_t on);
    /// FLAG_NO_RUN_TO_SPAWN := not `on`.
    void SetIsRuntoSpawnPos(uint32_t on) { SetAIFlag(FLAG_NO_RUN_TO_SPAWN, on ? 0 : 1); }
    /// 1 while FLAG_NO_RUN_TO_SPAWN is clear.
    int32_t GetIsRuntoSpawnPos() const { return (m_aiFlags & FLAG_NO_RUN_TO_SPAWN) ? 0 : 1; }
    void SetIsFocusTgt(uint32_t on) { SetAIFlag(FLAG_FOCUS_TARGET, on); }
    /// The action time limit in ms (-1 none), counted from the action's start.
    void SetActionLmtTime(int32_t ms = -1) { m_actLimitMs = ms; }
    /// The distance (-1 none) at which following stops.
    void SetActionReachDistLmt(int32_t distance = -1) { m_actReachLimit = distance; }
    /// Farther than this from the destination in x or y a run command runs rather than walks.
    void SetDistToWalk(int32_t distance) { m_distToWalk = distance; }
    /// 1 when `kind` (0 to 8) is the current action kind.
    uint32_t IsDoAction(int32_t kind) const;
    /// The NPC's target while an action is set and the NPC lives and is not pending destroy.
    SNpc* GetCurActionTarget() const;
    /// Sets the NPC's target while an action is set and the NPC is not pending destroy.
    void SetCurActionTarget(SNpc* npc);
    /// The plane distance to `npc`; 0 for null or the NPC itself.
    int32_t GetDistToNpc(const SNpc* npc) const;
    /// The plane distance to revive point `pointId` of the NPC's map, a missing one taken as
    /// (-1, -1).
    int32_t GetDistToRevPos(uint32_t pointId) const;
    /// `npc`'s position in the NPC's own frame (forward, sideways); 2147483647 for null.
    int32_t GetRelDxToNpc(const SNpc* npc) const;
    int32_t GetRelDyToNpc(const SNpc* npc) const;
    /// An NPC this one may attack within `range` around it: the first found, or the nearest
    /// with `nearest`; scene objects skipped with `skipSceneObjs`. Null in no map or for an NPC
    /// of type 1.
    SNpc* FindAtkable(int32_t range, uint32_t skipSceneObjs = 0, uint32_t nearest = 0) const;
    /// The fight kinds' settings; each acts only while the action kind is AIACT_FIGHT.
    void SetAtkTimeInt(int32_t interval);
    void SetFollowAtkAttr(int32_t a = -1, int32_t b = -1, int32_t c = -1, int32_t d = -1,
                          int32_t e = -1);
    void AtkImmCastSkill(uint32_t skillId, uint32_t value = 1);
    void SetSklSelSelfLifeP(uint32_t skillId, int32_t a = 100, int32_t b = 0, int32_t c = 0);
    void SetSklStatusFilter(uint32_t skillId, uint32_t a, uint32_t b = 0, int32_t c = -2);
    /// Group operations of the server's AI: nothing in the client.
    void FormationGrp(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    void SendEventToSpawnGrp(const char*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    void SetGrpNpcOwner(const char*, SNpc*) {}
    void AddStatusToMapPlayers(uint32_t, int32_t, int32_t, int32_t = -1, int32_t = 0) {}

    // What the action steps and the atom operations use.

    /// Stops the current action: run type back to the default (unless
    /// FLAG_KEEP_RUN_TYPE_ACTION), the action state cleared, the limits off, the NPC's target
    /// cleared and the focus flag set.
    void StopAction();
    /// The movement primitive: starts moving to `point` in the mode of `type` (0 nothing) and
    /// takes the first movement step.
    void MoveTo(const SLogicVectorBase& point, uint32_t turnFlags, uint32_t type, int32_t walk,
                int32_t waitFrames, uint32_t direct);
    /// One step of the running movement.
    void MoveStep();
    /// Moves toward `point` kept `keep` away, at least two run distances off, walking or
    /// running by `walkSelector` (0 run, 1 walk, else by distance); with `countdown` the action
    /// waits about as long as the move takes.
    void MoveNear(SLogicVectorBase point, int32_t walkSelector, int32_t countdown, uint32_t direct,
                  int32_t keep);
    /// Moves near where `target` will be, `distance` off.
    void ChaseTarget(SNpc* target, int32_t distance, uint32_t direct);
    /// Casts `skillId` at `target` with the style flags (bit 0 exact, bit 1 aim at the target),
    /// `angle` and `spread` percent; 1 when the cast started.
    int32_t CastAtTarget(int32_t skillId, SNpc* target, uint32_t styleFlags, int32_t angle,
                         int32_t spread);
    /// Turns to the atom target while an atom operation runs, else to the action target; 1
    /// when it turned.
    int32_t TurnToTarget();
    /// True when an action is set whose time limit has passed since it started.
    bool IsActionTimeOut() const;
    /// True when an action is set and `pos` lies at or beyond the reach-distance limit.
    bool IsBeyondReachLimit(const SLogicVectorBase& pos) const;

    uint32_t GetActionKind() const { return m_act.kind; }
    const SNpcAIActState& GetActionState() const { return m_act; }
    uint32_t GetActionStartMs() const { return m_actStartMs; }
    int32_t GetActionLmtTime() const { return m_actLimitMs; }
    int32_t GetActionReachDistLmt() const { return m_actReachLimit; }
    const SNpcAIMoveState& GetMoveState() const { return m_move; }
    const SNpcAIPatrolState& GetPatrolState() const { return m_patrol; }

private:
    /// Action state, movement, patrol and distance-to-walk as Init leaves them.
    void InitActions();
    /// Kind := `kind`, its start time stamped.
    void SetActionKind(uint32_t kind);
    /// The focus step and the action step of the update, in phase; false once a script call
    /// has destroyed the owner.
    bool StepActionsInPhase(int32_t ownerIndex, uint32_t serial);
    void StepFocus();
    /// The action step: a countdown skips it, else the step of the current kind.
    void StepAction();
    /// The step of the running atom operation's kind.
    void StepAtomKind();
    /// The owner when it is not pending destroy and not dead; else null.
    SNpc* AvailableOwner() const;
    // The steps by action kind and by atom operation kind.
    void StepRunTo();
    void StepFollow();
    void StepCast();
    void StepPatrol();
    void StepWander();
    void StepAtomRunToRevPos();
    /// The patrol step's work on a reached way point `i` of `row` with `count` points; false
    /// when the event's handler destroyed the owner or changed the action.
    bool ReachPathPoint(const SMapPathRow& row, int32_t count, int32_t i, uint32_t pathId);
    /// Ends the movement: the whole movement state cleared.
    void EndMove();
    void StepPathMove(SNpc& npc);
    void StepWaitMove(SNpc& npc);
    void StepPlaceMove(SNpc& npc);
    /// The run command to `point` with `walk`; with `turn` the NPC turns to it first.
    void RunCmd(const SLogicVectorBase& point, int32_t walk, uint32_t turn);
    /// The mode a run command passes on.
    int32_t RunMode(const SNpc& npc, const SLogicVectorBase& point, int32_t walk) const;
    /// A small jump toward `point`; false when the NPC cannot jump now.
    bool Nudge(const SLogicVectorBase& point);
    /// The mode of a nudge: MOVE_NUDGE, MOVE_PLACE, or MOVE_NONE when nothing may happen.
    uint32_t NudgeMode(const SLogicVectorBase& point, uint32_t direct);
    /// Plans the path run to `point`; false (countdown 1) when no route ends near it.
    bool PreparePathRun(const SNpc& npc, SLogicVectorBase* point);
    /// Starts a straight walk (turn flags 2) to `point`.
    void WalkStraightTo(const SLogicVectorBase& point);
    /// A point (Rand(range) + x - range / 2, Rand(range) + y - range / 2, z) around `centre`.
    SLogicVectorBase RandPointAround(const SLogicVectorBase& centre, int32_t range) const;
    /// The facing turned by `degrees`, modulo 65535.
    int32_t FacingPlusDegrees(const SNpc& npc, int32_t degrees) const;
    /// `npc`'s position in the owner's frame: forward (0) or sideways (1) component.
    int32_t RelToNpc(const SNpc* npc, int32_t axis) const;
    /// The fight slot of `skillId` while a fight action runs; null otherwise.
    SNpcAIFightSlot* FightSlot(uint32_t skillId);

    SNpcAIActState m_act;
    uint32_t m_actStartMs = 0;
    int32_t m_actLimitMs = -1;
    int32_t m_actReachLimit = -1;
    SNpcAIMoveState m_move;
    SNpcAIPatrolState m_patrol;
    int32_t m_distToWalk = DEFAULT_DIST_TO_WALK;
    uint32_t m_lastNudgeMs = 0;
};
