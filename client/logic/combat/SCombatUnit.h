#pragma once

#include <cstdint>

#include "client/logic/combat/SActState.h"
#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/npc/SCompoundVar.h"
#include "client/logic/npc/SNpcRef.h"
#include "engine/script/SScriptObject.h"

class SCombatMgr;
class SNpc;
class SSkill;
struct SSkillDDData;

/// One fighter of a combat run by SCombatMgr. It binds two NPCs of the combat
/// map: the current NPC, which the player sees, and the pre-calculation NPC, a
/// hidden copy on which an action is worked out before it is shown. It keeps
/// the fighter's slot data (id, side, priority, formation place, life and
/// combat value at creation), three action states (current, pre-calculated,
/// Ex), the action value and speed of the turn order, per-round cool-downs,
/// fifteen random generators that every client steps alike, and the progress
/// of the effect it drives.
///
/// Units are made only by their manager's pool; the manager initialises,
/// releases (Unit) and destroys them. NPCs are held by reference (serial id
/// and pool index) and answer only while they stand in the unit's map. Logic
/// thread only.
class SCombatUnit : public SScriptObject
{
public:
    static constexpr int32_t SEED_COUNT = 15;
    /// CombatRandP channels 0 .. 4 step seeds 5 .. 9.
    static constexpr int32_t PERCENT_CHANNELS = 5;
    static constexpr int32_t PERCENT_SEED_BASE = 5;
    static constexpr int32_t CD_COUNT = 20;
    /// The range of the base seed drawn for a new unit.
    static constexpr int32_t BASE_SEED_RANGE = 20000;

    /// Cleared states, `ExOrgPos` (-1, -1, 0), no NPCs, no manager.
    SCombatUnit();
    /// Unbinds NPCs that still name this unit.
    ~SCombatUnit() override;

    // Engine side.

    /// Binds the unit to the valid NPCs of `currentNpcIndex` and `preNpcIndex` (its map: the
    /// current NPC's) with `unitId`, `side` and the manager `mgr` (borrowed; may be null), and
    /// draws its seeds from the manager's gift seed (from the shared sequence without one). 0,
    /// nothing changed, when either NPC is not valid.
    int32_t Init(int32_t unitId, int32_t currentNpcIndex, int32_t preNpcIndex, int32_t side,
                 SCombatMgr* mgr);
    /// Unbinds both NPCs that still stand in the unit's map and forgets them and the manager.
    void Unit();
    /// The unit's step, 20 a second: its pause, its current NPC's step and facing, the effect
    /// progress.
    void Tick();

    // Identity and flags.

    int32_t GetUnitId() const { return m_unitId; }
    int32_t GetSide() const { return m_side; }
    void SetSide(int32_t side) { m_side = side; }
    int32_t GetPriority() const { return m_priority; }
    void SetPriority(int32_t priority) { m_priority = priority; }
    /// The owner, null after release.
    SCombatMgr* GetMgr() const { return m_mgr; }
    int32_t GetMapIndex() const { return m_mapIndex; }
    void ChgFlags(uint32_t mask, int32_t set);
    int32_t ChkFlags(uint32_t mask) const { return (m_flags & mask) != 0 ? 1 : 0; }
    void ChgDmgFlags(uint32_t mask, int32_t set);
    int32_t ChkDmgFlags(uint32_t mask) const { return (m_dmgFlags & mask) != 0 ? 1 : 0; }
    uint32_t GetDmgFlags() const { return m_dmgFlags; }

    // The NPCs.

    /// The current / pre-calculation NPC while its reference holds in the unit's map, else null.
    SNpc* GetCurNpc() const;
    SNpc* GetPreNpc() const;
    const SNpcRef& GetCurNpcRef() const { return m_curNpc; }
    const SNpcRef& GetPreNpcRef() const { return m_preNpc; }
    /// 1 when that NPC is missing or dead.
    int32_t IsCurDead() const;
    int32_t IsPreDead() const;
    /// The current NPC's radius / height; 0 without it.
    int32_t GetR() const;
    int32_t GetH() const;
    /// Places both NPCs at once / turns both to `dir`.
    void SetPos(int32_t x, int32_t y, int32_t z);
    void SetDir(int32_t dir);
    /// The pre-calculation NPC takes the current NPC's attributes, life, mana, dead flag and
    /// statuses; 1, or 0 without both NPCs.
    int32_t DataRollback();
    /// flag 0: the unit of the other side whose pre-calculation NPC lives and whose formation
    /// place is nearest (the earlier slot on a tie); other flags: null.
    SCombatUnit* SearchCombat(int32_t flag, int32_t n) const;

    // Random numbers.

    /// The seed of channel 0 .. 14; 0 for others.
    uint32_t GetRandSeed(int32_t channel) const;
    /// Every channel's seed := `seed`.
    void SetRandSeed(uint32_t seed);
    /// The seed of channel 0 .. 14 := `seed`; nothing for others.
    void SetOneRandSeed(uint32_t seed, int32_t channel);
    uint32_t GetGiftSeed() const { return m_giftSeed; }
    void SetGiftSeed(uint32_t seed) { m_giftSeed = seed; }
    /// The gift seed itself, for the scripts' seeded random calls.
    uint32_t* GetGiftSeedP() { return &m_giftSeed; }
    /// 0 without a step for n = 0 or a channel outside 0 .. 14; else one step of that channel's
    /// seed and (r * n) / 32768.
    int32_t CombatRand(int32_t n, int32_t channel);
    /// 0 without a step for a channel outside 0 .. 4; else one step of seed channel + 5 and 1
    /// when (r * 100) >> 15 is below `percent`.
    int32_t CombatRandP(int32_t percent, int32_t channel);

    // Rounds and cool-downs.

    int32_t GetCurRound() const { return m_curRound; }
    void SetCurRound(int32_t round) { m_curRound = round; }
    /// Cool-down slot 0 .. 19; 0 for others.
    int32_t GetCurCDRound(int32_t i) const;
    /// Nothing for a slot outside 0 .. 19.
    void SetCurCDRound(int32_t i, int32_t rounds);
    /// 1 when some cool-down is above 0.
    int32_t ChkCurCDRound() const;
    /// For n > 0 every positive cool-down decreases by n, not below 0.
    void CoolDownRound(int32_t n = 1);

    // Formation place and values at creation.

    void SetOrgPos(int32_t x, int32_t y, int32_t z) { m_orgPos = SLogicVector(x, y, z); }
    const SLogicVector& GetOrgPos() const { return m_orgPos; }
    void SetOrgDir(int32_t dir) { m_orgDir = dir; }
    int32_t GetOrgDir() const { return m_orgDir; }
    void SetOrgLife(int32_t life) { m_orgLife = life; }
    int32_t GetOrgLife() const { return m_orgLife; }
    void SetOrgCombatVal(int32_t value) { m_orgCombatVal = value; }
    int32_t GetOrgCombatVal() const { return m_orgCombatVal; }
    void SetExOrgPos(int32_t x, int32_t y, int32_t z) { m_exOrgPos = SLogicVector(x, y, z); }
    const SLogicVector& GetExOrgPos() const { return m_exOrgPos; }
    void SetExOrgDir(int32_t dir) { m_exOrgDir = dir; }
    int32_t GetExOrgDir() const { return m_exOrgDir; }
    void SetCurApplyFrame(int32_t frame) { m_curApplyFrame = frame; }
    int32_t GetCurApplyFrame() const { return m_curApplyFrame; }

    // Turn order.

    int32_t GetActVal() const { return m_actVal; }
    void SetActVal(int32_t value) { m_actVal = value; }
    /// Plain (wrapping) addition.
    void ModActVal(int32_t delta);
    uint32_t IsForceFirstAct() const { return m_forceFirstAct; }
    void SetForceFirstAct(uint32_t on) { m_forceFirstAct = on; }
    /// Member 0 .. 3 of the action speed (3 the result); 0 for others.
    int32_t GetActSpeed(int32_t part = SCompoundVar::compound_current_idx) const;
    /// Stores member 0 .. 3 when it differs.
    void SetActSpeed(int32_t value, int32_t part = SCompoundVar::compound_base_idx);
    /// Adds to member 0 .. 3 (saturating); nothing for a delta of 0.
    void ModActSpeed(int32_t delta, int32_t part = SCompoundVar::compound_base_idx);
    int32_t GetBeginActFrame() const { return m_beginActFrame; }
    void SetBeginActFrame(int32_t frame) { m_beginActFrame = frame; }

    // Action states.

    SActState* GetCurActState() { return &m_curState; }
    SActState* GetPreActState() { return &m_preState; }
    SActState* GetExActState() { return &m_exState; }
    const SActState& GetCurActStateRef() const { return m_curState; }
    /// 1 while the current state's step is non-zero.
    int32_t IsTriggering() const { return m_curState.ActStep != 0 ? 1 : 0; }
    /// The skill of the current state in the current NPC's list / of the pre state in the
    /// pre-calculation NPC's list / of the Ex state in the current NPC's list; null when none.
    SSkill* GetCurActSkill() const;
    SSkill* GetPreActSkill() const;
    SSkill* GetExActSkill() const;
    /// Clears the current state, or the pre state with `pre`.
    void ClearActState(int32_t pre = 0);
    void ClearExActState() { m_exState.Clear(); }
    /// The pre state over the current state; with `clearPre` the pre state is cleared after.
    void ReplaceActState(int32_t clearPre = 1);
    /// Counts the current state's frames down by n > 0.
    void ProcFrame(int32_t n) { m_curState.CountDown(n); }

    // Strategy.

    void ChgPrepareStrategy(uint32_t value) { m_prepareStrategy = value; }
    uint32_t GetPrepareStrategy() const { return m_prepareStrategy; }
    void ChgStrategy(uint32_t value) { m_strategy = value; }
    uint32_t GetStrategy() const { return m_strategy; }
    int32_t IsStrategyBusing() const { return m_prepareStrategy != 0 || m_strategy != 0 ? 1 : 0; }

    // Targets, pre-calculation and damage.

    /// The damage set of the unit's action.
    SCombatDmgHelper* GetDamageHelper() { return &m_dmgHelper; }
    /// 1 when this unit's damage set holds a record for `unit`'s id; 0 for null.
    int32_t IsActTargeting(const SCombatUnit* unit) const;
    /// 1 when some target of `unit`'s damage set is also a target of this unit's; 0 for null.
    int32_t IsActSameTargeting(const SCombatUnit* unit) const;
    /// Works out the pre action state of `skill` on the pre-calculation NPC: targets, run-up,
    /// cast, move-back and end frames. 0, with the pre state cleared, without skill, NPC or
    /// control data, without a target, or when the NPC cannot run to its trigger point.
    int32_t PrecalcActSkill(SSkill* skill);
    /// PrecalcActSkill of the skill `Strategy` names in the pre-calculation NPC's list, or of
    /// its normal skill without a strategy; 0 when that skill is missing.
    int32_t PrecalcActSkill();
    /// The frames of the skill `skillId` of the current NPC into the pre action state, for the
    /// damage set as it stands (the pre `SkillId` is not written); 0 without NPC, skill or
    /// control data.
    int32_t CalcFrameByActSkill(int32_t skillId);
    /// Selects the targets of the current NPC's skill `skillId` into the damage set; 0 without
    /// NPC, skill, control data or a target.
    int32_t SelTargetByActSkill(int32_t skillId);
    /// The damage of the current state's skill (in the pre-calculation NPC's list) into the
    /// damage set; 0 without NPC, skill or control data.
    int32_t PrecalcDamage();
    /// Runs the scripts of the damage key frames of the current state's skill with `G_SD` set to
    /// `G_PreSD` and `pRole` to the pre-calculation NPC, restoring both after each; 0 without
    /// NPC, skill or control data.
    int32_t ApplyPrecalcDmg();
    /// The same for the damage key frames at or after `frame` (`after` non-zero) or at or
    /// before it; `pRole` is nil afterwards.
    int32_t ApplyPrecalcDmgByFrame(int32_t frame, int32_t after = 1);
    /// Plays the one-time effect `name` at the current NPC (`where` 0), at the targets' centre
    /// (1) or nowhere (-1, -1, -1), facing the NPC's direction (`dirMode` 0), its opposite (1)
    /// or the targets' centre (2), moved `dist` along that direction and `zOffset` up.
    void CastEF(int32_t where, int32_t dirMode, int32_t dist, const char* name,
                int32_t zOffset = 0);
    /// The callback effects of the action: every target of the damage set that stands in the map
    /// of the current NPC gets a result of kind 5 through that NPC's combat display. Nothing
    /// without current NPC or when all three names are null.
    void CastCallbackEF(int32_t group, const char* hitEf, const char* beatenEf,
                        const char* callbackEf, int32_t frame = 0);
    /// The shared target selection into `set` with this unit as launcher: the skill's user
    /// function, else the first unit of the aimed side whose pre-calculation NPC (`byPre`) or
    /// current NPC lives; then the centre. 0 when no record was made.
    int32_t SelectTargets(SSkill* skill, SCombatDmgHelper* set, bool byPre);
    /// The opposite of a 16-bit direction: + half a turn up to half a turn, else - half a turn.
    static int32_t FlipDir(int32_t dir);

    // Effect progress and pauses.

    uint32_t GetAttachEfId() const { return m_attachEfId; }
    void SetAttachEfId(uint32_t id) { m_attachEfId = id; }
    int32_t GetEfProcess() const { return m_efProcess; }
    void SetEfProcess(int32_t value) { m_efProcess = value; }
    float GetCurEfProcess() const { return m_curEfProcess; }
    void SetCurEfProcess(float value) { m_curEfProcess = value; }
    /// Moves the effect progress to `value` over `ms` (at once for ms <= 0).
    void ChgEfProgress(int32_t value, int32_t ms);
    /// Freezes the unit for `ms` (taken unsigned: -1 is in effect until GoOn) and pauses its
    /// current NPC's animation.
    void Pause(int32_t ms = -1);
    /// Ends the pause and resumes the animation.
    void GoOn();
    int32_t GetPauseTicks() const { return m_pauseTicks; }

private:
    /// The NPC of `ref` while it stands in the unit's map.
    SNpc* NpcOf(const SNpcRef& ref) const;
    /// One step of the effect progress.
    void StepEfProgress();
    // SCombatUnitPrecalc.cpp.
    /// The pre-calculation's frames of `data` for `npc` into the pre state.
    int32_t CalcActFrames(SSkill* skill, const SSkillDDData& data, SNpc* npc);
    /// The frames of a skill cast where the unit stands.
    void CalcInPlaceFrames(SSkill* skill, const SSkillDDData& data, SNpc* npc);
    /// The frames of a skill cast after a run-up; 0 when the NPC cannot run.
    int32_t CalcRunUpFrames(const SSkillDDData& data, SNpc* npc);
    /// Runs the scripts of the current state's damage key frames from `first` to `last`; with
    /// `keepRole` `pRole` gets its old value back, else nil.
    int32_t RunDmgKeyFrames(int64_t first, int64_t last, bool keepRole);

    int32_t m_unitId = 0;
    int32_t m_side = 0;
    int32_t m_priority = 0;
    SCombatMgr* m_mgr = nullptr; // the owner, not owned
    uint32_t m_flags = 0;
    uint32_t m_dmgFlags = 0;
    SActState m_curState;
    SActState m_preState;
    SActState m_exState;
    int32_t m_beginActFrame = 0;
    int32_t m_curRound = 0;
    int32_t m_cdRounds[CD_COUNT] = {};
    SLogicVector m_exOrgPos{-1, -1, 0};
    int32_t m_exOrgDir = 0;
    int32_t m_curApplyFrame = 0;
    int32_t m_actVal = 0;
    SCompoundVar m_actSpeed;
    uint32_t m_forceFirstAct = 0;
    SNpcRef m_preNpc;
    SNpcRef m_curNpc;
    int32_t m_mapIndex = -1;
    uint32_t m_seeds[SEED_COUNT] = {};
    uint32_t m_giftSeed = 0;
    uint32_t m_giftSeedCopy = 0;
    SLogicVector m_orgPos;
    int32_t m_orgDir = 0;
    int32_t m_orgLife = 0;
    int32_t m_orgCombatVal = 0;
    uint32_t m_prepareStrategy = 0;
    uint32_t m_strategy = 0;
    uint32_t m_attachEfId = 0;
    int32_t m_efProcess = 0;
    float m_curEfProcess = 1.0f;
    int32_t m_efSteps = 0;
    int32_t m_pauseTicks = 0;
    SCombatDmgHelper m_dmgHelper;
};
