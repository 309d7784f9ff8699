#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/combat/SCombatTimeline.h"
#include "client/logic/combat/SCombatUnit.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/world/IMapCombatMgr.h"
#include "engine/base/core/SMiniObjAlloc.h"
#include "engine/script/SScriptObject.h"

class SLMap;
class SNpc;

/// One turn-based combat. Every logic map embeds one manager: the manager of
/// the map the player stands in (its parent map) opens a combat map instance
/// from the map pool, places the fighters of two sides in it, binds each to
/// an NPC and its hidden pre-calculation copy through an SCombatUnit, and
/// plays the fight on a timeline of script commands, one frame per tick of
/// its map (20 a second). The rules of the fight live in the scripts of the
/// table G_CombatMgr; the manager gives them the data model, formations, the
/// timeline, random numbers that every client draws alike, scene and camera
/// handling.
///
/// The manager owns its units (from its pool of UNIT_COUNT); NPCs belong to
/// the NPC set and map instances to the map pool. Script callbacks run
/// inside the operation that raises them and may call back into the manager.
/// Logic thread only.
class SCombatMgr : public SScriptObject, public IMapCombatMgr
{
public:
    /// The units of one manager's pool.
    static constexpr int32_t UNIT_COUNT = 512;
    /// Unit ids run 1 .. MAX_UNIT_ID, then start at 1 again.
    static constexpr int32_t MAX_UNIT_ID = 255;
    /// The slots ResizeCombatUnits accepts per side.
    static constexpr int32_t MAX_SIDE_SLOTS = 256;
    /// Indexed effect units 0 .. EF_UNIT_COUNT - 1 beside the scene effect.
    static constexpr int32_t EF_UNIT_COUNT = 12;
    /// The NPC template of the camera focus NPC.
    static constexpr int32_t FOCUS_TEMPLATE = 51;
    /// States.
    static constexpr int32_t STATE_IDLE = 0;
    static constexpr int32_t STATE_GENERATED = 1;
    static constexpr int32_t STATE_PLAY_ASKED = 2;
    static constexpr int32_t STATE_PLAYING = 4;

    /// Idle: no combat map, both side positions (-1, -1, -1), the effect units made.
    SCombatMgr();
    ~SCombatMgr() override;

    /// The combat manager `map` owns, null for no map or a map without one.
    static SCombatMgr* Of(const SLMap* map);

    // Engine side.

    /// The owning map `parentMap` was initialised: every field to its start, the focus NPC
    /// made, the unit pool prepared; the pool's answer (1, or 0 when it was prepared before).
    int32_t Reset(int32_t parentMap) override;
    /// The owning map unloads: G_CombatMgr:Unit, Unload, the focus NPC destroyed.
    void Release() override;
    /// One tick of the owning map (20 a second): the timelines, the camera and every unit.
    void Tick() override;
    /// Visibility vote 5 of every unit's current NPC, then every world object's model.
    void SetAllUnitsVisible(int32_t show);
    /// The NPC of `unit` died (its pre-calculation NPC with `isPre`): G_CombatMgr:OnUnitDeath.
    void OnUnitDeath(SCombatUnit* unit, uint32_t isPre);
    /// G_CombatMgr:OnCombatHit(a, b, value).
    void OnCombatHit(SCombatUnit* a, SCombatUnit* b, int32_t value);

    // The combat and its fields.

    /// Unloads a loaded combat: every unit of the pool given back, the combat map unloaded and
    /// returned, the timeline emptied, G_CombatMgr:LeaveCombat.
    void Unload();
    void ResetParentMap(int32_t index) { m_parentMap = index; }
    int32_t IsNull() const override { return m_combatMap == -1 ? 1 : 0; }
    int32_t IsPlaying() const { return m_state == STATE_PLAYING ? 1 : 0; }
    int32_t GetResult() const { return m_result; }
    void SetResult(int32_t result) { m_result = result; }
    /// The parent map / the combat map while its slot holds a valid map, else null.
    SLMap* GetParentMap() const;
    SLMap* GetMap() const;
    int32_t GetParentMapIndex() const { return m_parentMap; }
    int32_t GetCombatMapIndex() const { return m_combatMap; }
    int32_t IsJurger() const { return m_syncType == 0 ? 1 : 0; }
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    int32_t GetSyncType() const { return m_syncType; }
    int32_t GetCenterDir() const { return m_centerDir; }
    int32_t GetMaxFrame() const { return m_maxFrame; }
    void SetMaxFrame(int32_t frames) { m_maxFrame = frames; }
    /// A copy of the centre, owned by the caller (caller deletes).
    SLogicVector* GetCenterPos() const { return new SLogicVector(m_centerPos); }
    const SLogicVector& GetCenterPosRef() const { return m_centerPos; }
    int32_t GetFightId() const { return m_fightId; }
    /// The name of side 1 or 2; "" for others.
    const char* GetTeamName(int32_t side) const;
    /// Nothing for another side or a null text.
    void SetTeamName(int32_t side, const char* name);
    uint32_t GetCombatBeginTime() const { return m_combatBeginTime; }
    void SetCombatBeginTime(uint32_t time) { m_combatBeginTime = time; }
    int32_t GetSelfSide() const { return m_selfSide; }
    void ResetSelfSide(int32_t side) { m_selfSide = side; }
    uint32_t IsReGend() const { return m_reGend; }
    void SetReGend(uint32_t on) { m_reGend = on; }
    int32_t GetShowType() const { return m_showType; }
    void SetShowType(int32_t type) { m_showType = type; }
    int32_t GetCurActTimes() const { return m_curActTimes; }
    void SetCurActTimes(int32_t times) { m_curActTimes = times; }
    const char* GetMusicName() const { return m_musicName.c_str(); }
    SCombatUnit* GetWaitActUnit() const { return m_waitActUnit; }
    void SetWaitActUnit(SCombatUnit* unit) { m_waitActUnit = unit; }
    SCombatUnit* GetActingUnit() const { return m_actingUnit; }
    void SetActingUnit(SCombatUnit* unit) { m_actingUnit = unit; }
    /// 1 when `inst_ui_show` of the fight row shares a bit with `mask`.
    int32_t ChkUIProperty(int32_t mask) const;
    /// `inst_ui_endtype` of the fight row; -1 without a fight or past the table.
    int32_t GetUIEndStyle() const;
    /// The player control switches the map music to the fight's music (on) or to none.
    void EnableMusic(int32_t on);
    /// The camera focus NPC, null when none.
    SNpc* GetCombatFocuse() const;
    int32_t GetFocusNpcIndex() const { return m_focusNpc; }

    // Random numbers.

    uint32_t GetRandSeed() const { return m_randSeed; }
    uint32_t GetOrgRandSeed() const { return m_orgRandSeed; }
    uint32_t GetGiftSeed() const { return m_giftSeed; }
    /// `RandSeed` and `OrgRandSeed` := seed.
    void SetRandSeed(uint32_t seed);
    void SetGiftSeed(uint32_t seed) { m_giftSeed = seed; }
    /// The gift seed, which every new unit steps once.
    uint32_t* GetGiftSeedP() { return &m_giftSeed; }
    /// 0 without a step for n = 0; else one step and (r * n) / 32768.
    int32_t CombatRand(int32_t n);
    /// One step; 1 when (r * 100) >> 15 is below `percent`.
    int32_t CombatRandP(int32_t percent);

    // Opening a fight.

    /// Opens a combat map of template `mapTemplateId` (regenerating over a loaded one); 1, or 0
    /// when no map instance is free or it does not load.
    int32_t BeginGen(int32_t mapTemplateId);
    /// Opens fight `fightId` of the instance fight table and makes its enemies; 1 or 0.
    int32_t BeginGenByInstFight(int32_t fightId);
    /// Lays out side 1 / side 2 in formation.
    void DefRefSelfUnitsPosDir() { LayOutSide(1); }
    void DefRefTargetUnitsPosDir() { LayOutSide(2); }
    /// Switches to the combat scene; `State` := 2.
    void Play();
    /// `State` := 4: the timeline runs.
    void TriggerPlay() { m_state = STATE_PLAYING; }
    /// Unloads the combat and restores the world scene.
    void Stop() override;
    void Jump() {}
    /// 2 when side 1 has fallen, else 1 when side 2 has, else -1 (by the pre-calculation NPCs
    /// / the current NPCs).
    int32_t ChkPreResult() const { return CheckResult(true); }
    int32_t ChkCurResult() const { return CheckResult(false); }

    // Units.

    /// A new NPC of the template and a unit for it (in no slot); null on failure.
    SCombatUnit* GenCombatUnit(int32_t templateId, int32_t level, int32_t side, int32_t param = 0);
    /// A unit for `npc` with a new pre-calculation NPC (in no slot); null on failure.
    SCombatUnit* GenCombatUnitByNpc(SNpc* npc, int32_t side);
    /// The unit of `unitId` in `side`, or in side 1 then side 2 for -1; null when none.
    SCombatUnit* FindCombatUnit(int32_t unitId, int32_t side = -1) const;
    /// The slots of side 1 or 2 (empty ones included); 0 for others.
    int32_t GetCombatUnitNum(int32_t side) const;
    SCombatUnit* GetCombatUnitByPos(int32_t side, int32_t pos) const;
    /// The slot of the unit in the side, -1 when absent.
    int32_t GetCombatUnitPos(int32_t side, int32_t unitId) const;
    /// For n in 1 .. 256: the side becomes n empty slots; its units stay alive for a later
    /// ChgCombatUnit and go with the combat.
    void ResizeCombatUnits(int32_t side, int32_t n);
    /// Puts `unit` (null: none) into slot `pos`, growing the side first with `grow` (to at most
    /// MAX_SIDE_SLOTS slots; a slot beyond is refused with a log line); 1 or 0.
    int32_t ChgCombatUnit(int32_t side, int32_t pos, SCombatUnit* unit, int32_t grow = 0);
    SCombatUnit* PushCombatUnit(int32_t side, int32_t pos, int32_t templateId, int32_t level,
                                int32_t param = 0);
    SCombatUnit* ForcePushCombatUnit(int32_t side, int32_t pos, int32_t templateId, int32_t level,
                                     int32_t param = 0);
    SCombatUnit* AutoPushCombatUnit(int32_t side, int32_t templateId, int32_t level,
                                    int32_t param = 0, int32_t mode = 0, int32_t grow = 0);
    /// The slots of side 1 or 2 (empty for others).
    const std::vector<SCombatUnit*>& GetSideUnits(int32_t side) const;
    /// The live units of the pool (slotted or not) and the pool's limit.
    int32_t GetLiveUnitCount() const { return m_units.GetLiveCount(); }
    void ResetUnitIter(int32_t side) { ResetIter(0, side); }
    SCombatUnit* NextUnitIter(int32_t filter) { return NextIter(0, filter); }
    void LResetUnitIter(int32_t side) { ResetIter(1, side); }
    SCombatUnit* LNextUnitIter(int32_t filter) { return NextIter(1, filter); }
    /// Sum of the units' org combat value / org life, with `skipDead` leaving out units whose
    /// current NPC is dead.
    int32_t CalcOrgTotalCombatVal(int32_t side, int32_t skipDead = 1) const;
    int32_t CalcOrgTotalLife(int32_t side, int32_t skipDead = 1) const;
    /// Sum of the life of the side's living (pre-calculation with `pre`, else current) NPCs.
    int32_t CalcCurTotalLife(int32_t side, int32_t pre = 0) const;
    /// Units whose (pre-calculation or current) NPC is dead.
    int32_t CalcDeadUnitNum(int32_t side, int32_t pre = 0) const;

    // Scene, camera and effects.

    /// The position of side 1 or 2; `CenterPos` for others.
    const SLogicVector& GetSidePos(int32_t side) const;
    int32_t GetSideRadius(int32_t side) const;
    /// The camera zoom rate from the distance between the sides.
    float CalcCameraRate() const;
    void RefreshCamera(int32_t immediate);
    void PauseUnits(int32_t side, int32_t ms = -1);
    void GoOnUnits(int32_t side);
    void PauseAllUnits(int32_t ms = -1);
    void GoOnAllUnits();
    /// Visibility vote 6 of every unit's current NPC of the side.
    void ShowHideUnits(int32_t side, int32_t show, int32_t arg = 0);
    void CreateSceneEf(const char* name, int32_t a = 0, int32_t b = 0, int32_t c = 0);
    void DestorySceneEf();
    void SetSceneEfScale(float scale);
    /// Effect unit `index` (0 .. 11; other indexes are ignored).
    void CreateEfUnit(const char* name, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = -1,
                      int32_t index = 0);
    void DestoryEfUnit(int32_t index);

    // The timelines.

    int32_t GetProcFrame() const { return m_procFrame; }
    void PushCommand(int32_t frame, SCombatUnit* unit, int32_t kind, int32_t precalc = 1,
                     int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, const char* text = nullptr);
    void EraseCommand(int32_t frame) { m_commands.EraseFrame(frame, m_procFrame); }
    void ErasePrecalcCmd();
    void EraseCmdByKind(int32_t kind, int32_t all = 1);
    void EraseCmdByUnit(int32_t unitId, int32_t all = 1);
    int32_t GetNextCmdFrame() const { return m_commands.GetFirstFrame(); }
    int32_t GetLastCmdFrame() const { return m_commands.GetLastFrame(); }
    int32_t GetLastUnitCmdFrame() const { return m_commands.GetLastUnitFrame(); }
    /// Performs the commands of `frame` through G_CombatMgr:ProcessCmd.
    void ProcCommand(int32_t frame);
    int32_t HaveCommand() const { return m_commands.HaveCommand(); }
    /// For n > 0: `ProcFrame` += n and every unit counts its action frames down by n.
    void ProcFrame(int32_t n);
    void ProcToFrame(int32_t frame);
    /// n > 0 pauses for n ticks, -1 until changed, 0 runs.
    void PauseFrame(int32_t n = -1) { m_pauseFrames = n; }
    int32_t IsPauseFrame() const { return m_pauseFrames == -1 || m_pauseFrames > 0 ? 1 : 0; }
    void BeginCombatEx();
    void EndCombatEx() { m_isCombatExing = 0; }
    uint32_t IsCombatExing() const { return m_isCombatExing; }
    int32_t GetProcExFrame() const { return m_procExFrame; }
    void SetProcExFrame(int32_t frame) { m_procExFrame = frame; }
    void PushExCommand(int32_t frame, SCombatUnit* unit, int32_t kind, int32_t precalc = 1,
                       int32_t p1 = 0, int32_t p2 = 0, const char* text = nullptr);
    int32_t GetNextExCmdFrame() const { return m_exCommands.GetFirstFrame(); }
    int32_t GetLastExCmdFrame() const { return m_exCommands.GetLastFrame(); }
    void ProcExCommand(int32_t frame);
    void ProcExFrame(int32_t n);
    const SCombatTimeline& GetCommands() const { return m_commands; }

    // Ex pre-calculation and turn order (SCombatMgrPrecalc.cpp).

    /// The damage set of the Ex pre-calculation.
    SCombatDmgHelper* GetCombatExDmgHelper() { return &m_exDmgHelper; }
    /// The Ex damage set := the targets of skill `skillId` of the unit `unitId` (side 1, then
    /// side 2); 0 without unit, current NPC, skill or a target.
    int32_t CalcExDefTargetByAtker(int32_t unitId, int32_t skillId);
    /// The unit's Ex action state for skill `skillId` at the Ex targets; 0 without unit, current
    /// NPC, skill or control data.
    int32_t PrecalcExActSkill(int32_t unitId, int32_t skillId);
    /// The damage of the unit's Ex skill into the Ex damage set; 0 without unit, current NPC or
    /// skill.
    int32_t PrecalcExDamage(int32_t unitId, int32_t ignored = 0);
    /// The unit to act next by action values, speeds and the frames the acting units still
    /// need, with its action pre-calculated and `BeginActFrame` set; null when none may act.
    SCombatUnit* PrecalcNextUnit();
    /// The frames from `ProcFrame` until `unit` may start, -1 when it may not; sets its
    /// `BeginActFrame`.
    int32_t CalcUnitWait(SCombatUnit* unit);
    /// The range [*first, *last] of frame offsets at which `unit`'s action value, growing by its
    /// speed, is behind no other idle unit; false when there is none.
    bool CalcActValWindow(const SCombatUnit* unit, int32_t* first, int32_t* last) const;
    /// Takes `unit`, which is being given back, out of every damage set of the manager.
    void ForgetUnitInDmgSets(const SCombatUnit* unit);

private:
    struct SUnitCursor
    {
        int32_t side = -1;
        int32_t pos = 0;
    };
    struct SEfUnit
    {
        SRepresentUnitHolder holder{SRepresentUnitHolder::EFFECT_UNIT};
    };

    // SCombatMgr.cpp: opening and closing.
    /// The scene restore of Stop (the regenerating form skips sounds, scene and music).
    void RestoreScene();
    /// Plays the entry effect and waits.
    void PlayEntryEffect();
    /// Opens the combat map instance; 1, or 0 (nothing kept).
    int32_t OpenCombatMap(int32_t mapTemplateId);
    /// Makes the enemies of the fight row's formation template.
    void GenInstFightEnemies(int32_t row, int32_t parentTemplateId);
    /// A script event G_CombatMgr:<function>(this manager).
    void CallMgrEvent(const char* function);

    // SCombatMgrUnits.cpp: units, slots and results.
    std::vector<SCombatUnit*>* SideOf(int32_t side);
    /// Unbinds, destroys and returns a unit of the pool, forgetting it everywhere.
    void ReleaseUnit(SCombatUnit* unit);
    /// The next unit id (1 .. 255, then 1).
    int32_t NextUnitId();
    int32_t CheckResult(bool pre) const;
    void ResetIter(int32_t cursor, int32_t side);
    SCombatUnit* NextIter(int32_t cursor, int32_t filter);
    /// Formation of side 1 or 2.
    void LayOutSide(int32_t side);

    // SCombatMgrCamera.cpp: side centres and camera.
    /// The centre and radius of the side's living NPCs; false when it has none.
    bool CalcSideCentre(int32_t side, SLogicVectorBase* centre, int32_t* radius) const;
    /// Stores a side's centre (when its coordinates OR above 0) and radius (when non-zero).
    void StoreSideCentre(int32_t side);
    /// Both side centres, at most every 200 ms.
    void RefreshSideCentres();
    /// The camera refresh, at once or smooth.
    void ApplyCamera(int32_t immediate);

    // SCombatMgrTimeline.cpp.
    /// G_CombatMgr:<function>(mgr, unit, kind, p1, p2, text, p3).
    void CallProcess(const char* function, const SUnitCommand& command);

    int32_t m_syncType = 0;
    int32_t m_state = STATE_IDLE;
    int32_t m_parentMap = -1;
    int32_t m_combatMap = -1;
    int32_t m_result = -1;
    int32_t m_fightId = 0;
    int32_t m_maxFrame = 0;
    int32_t m_unitIdCounter = 0;
    int32_t m_procFrame = 0;
    int32_t m_pauseFrames = 0;
    int32_t m_curActTimes = 0;
    SLogicVector m_centerPos{-1, -1, 0};
    int32_t m_centerDir = 0;
    uint32_t m_randSeed = 0;
    uint32_t m_orgRandSeed = 0;
    uint32_t m_giftSeed = 0;
    std::string m_teamNames[2];
    std::vector<SCombatUnit*> m_sides[2]; // slots; null for an empty one
    SUnitCursor m_cursors[2];
    SMiniObjAlloc<SCombatUnit> m_units;
    SCombatTimeline m_commands;
    SCombatUnit* m_waitActUnit = nullptr; // borrowed from the pool
    SCombatUnit* m_actingUnit = nullptr;  // borrowed from the pool
    SCombatTimeline m_exCommands;
    uint32_t m_isCombatExing = 0;
    int32_t m_procExFrame = 0;
    uint32_t m_combatBeginTime = 0;
    uint32_t m_reGend = 0;
    int32_t m_focusNpc = -1;
    int32_t m_showType = 0;
    std::string m_musicName;
    int32_t m_selfSide = 0;
    uint32_t m_lastCentreRefresh = 0;
    SEfUnit m_sceneEf;
    SEfUnit m_efUnits[EF_UNIT_COUNT];
    SLogicVector m_sidePos[2];
    int32_t m_sideRadius[2] = {};
    SCombatDmgHelper m_exDmgHelper;
};
