#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/world/SDefPlayerRwder.h"

class SLMap;
class SPlayer;

/// A trap link that a script added to a map: the trap it starts from, the
/// trap it leads to and a name, as the script passed them.
struct SMapExtraTrap
{
    uint32_t fromTrapId = 0;
    uint32_t toTrapId = 0;
    std::string name;
};

/// A place to go: a map template id and a position in that map.
struct SMapTarget
{
    int32_t mapId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

/// The logic module of maps (Lua global `MapSet`, message 102). It owns the
/// three maps the client may hold at once, each in a slot of the map pool:
/// the client map where the own player stands (the Lua global `CurMap`), a
/// combat map and a movie map. It switches the client map when the server
/// moves the player, raises the map events of the scripts, runs the per-map
/// periodic work and keeps the graph of the maps: which trap of which map
/// leads to which other map and how each map is entered, the trap links that
/// scripts add, and where the NPCs of the client map's spawn table stand.
///
/// Other modules are reached through their services (control, NPCs, player,
/// cut-scenes, representation scene). Logic thread only; nothing is locked.
class SMapSet : public IClientLogicModule
{
public:
    /// How a map is entered: the source map and the position of the trap there, and for an
    /// instance the group and entry of the instance choice (0 and 0 for a plain trap).
    struct SMapExtraInfo
    {
        int32_t sourceMapId = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
        int32_t groupId = 0;
        int32_t entry = 0;
    };
    /// The links of one source map: destination map id -> position of a trap leading there.
    using SMapLinks = std::map<uint32_t, SLogicVector>;

    /// The bit of `map_flags` that tells the task shortcuts apart.
    static constexpr int32_t SHORTCUT_FLAG = 0x200;
    /// The most entries of an instance group that may link a map.
    static constexpr int32_t GROUP_MAP_MAX = 20;
    /// Results of ChkEnterCond.
    static constexpr int32_t ENTER_OK = 0;
    static constexpr int32_t ENTER_UNKNOWN = 1;
    static constexpr int32_t ENTER_NO_FATIGUE = 0x40;
    static constexpr int32_t ENTER_NO_TASK = 0x4000;
    /// The bit of ChkEnterCond's flags that asks for the fatigue check.
    static constexpr int32_t ENTER_CHECK_FATIGUE = 0x40;
    /// The task ids that a prerequisite may name (the player's task-completed flags).
    static constexpr int32_t TASK_FLAG_COUNT = 4096;
    /// The largest instance level (0 normal, 1 hero, 2 nightmare).
    static constexpr int32_t MAX_INSTANCE_LEVEL = 2;
    /// Random drop rounds per instance level.
    static constexpr int32_t RAND_ROUNDS = 3;
    /// The most rounds of one random drop cycle (the bits of the round mask).
    static constexpr int32_t RAND_CYCLE_MAX = 32;

    /// No maps (indices -1), no links, no extra traps, seed 0.
    SMapSet();
    ~SMapSet() override;
    SMapSet(const SMapSet&) = delete;
    SMapSet& operator=(const SMapSet&) = delete;

    // The module.

    /// Publishes the module as `MapSet` (type "SMapSet"), registers its ticks, runs
    /// "./scripts/map/tvk_mapset.lua", builds the map links and calls G_MapSet:Init(); 1, or 0
    /// at the first step that fails (what was done before stays).
    int32_t Init() override;
    /// Frees the map links, empties the extra traps, then OnExit.
    void UnInit() override;
    /// Writes "SMapSet:" and the bytes of the map slots in use, the cell pool and the module as
    /// a line; returns that number.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Message 102 carries nothing the client reads: accepted, nothing happens.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Forgets the previous map, unloads the movie and client maps, calls G_MapSet:OnExit().
    void OnExit() override;

    // Periodic work.

    /// The client map geometry's 20-per-second step.
    void Trigger20FPS();
    /// The client map geometry's 100-per-second step.
    void Trigger100FPS();
    /// The client map's second, RefreshMapAudio, then G_MapSet:TimeTrigger1FPS().
    void TimeTrigger1FPS();
    static void Trigger20FPSInvoker(void* object);
    static void Trigger100FPSInvoker(void* object);
    static void TimeTrigger1FPSInvoker(void* object);

    // Map slots.

    /// The map of the slot, null when the index is -1, the slot is empty or its map not valid.
    SLMap* GetClientMap() const;
    SLMap* GetCombatMap() const;
    SLMap* GetMovieMap() const;
    int32_t GetClientMapIndex() const { return m_clientMapIndex; }
    int32_t GetMovieMapIndex() const { return m_movieMapIndex; }
    int32_t GetCombatMapIndex() const { return m_combatMapIndex; }
    /// The template id of the client map the last switch replaced (0 when none).
    int32_t GetPrevMapTemplateId() const { return m_prevTemplateId; }
    /// The client map index when `mapId` has a template row and is the client map; else -1.
    int32_t FindMapIdx(int32_t mapId) const;
    /// The map of FindMapIdx, null for -1.
    SLMap* FindMap(int32_t mapId) const;
    /// Switches the client map to `mapId` at instance `level` and `mode`: the control module
    /// starts the scene switch, the old map goes, the new one takes a slot, becomes `CurMap`,
    /// starts its director and spawns, and the scripts hear of the reload. A full pool or a map
    /// that fails to load ends the switch with no client map. 0 when nothing changed: a map the
    /// template table does not know, one that names no scene or whose scene cannot be opened is
    /// refused before the switch starts (logged, and the scripts hear
    /// `OnMapEvent.LoadMapFailed`(scene name, `mapId`)); a load wait the client gave up (its
    /// connection lost) leaves the old map as it was. 1 once the old map went.
    int32_t ExportReloadClient(int32_t mapId, int32_t ignored, int32_t level, int32_t mode);
    /// Unloads the client map (its leave events first) and sets `CurMap` to nil; nothing
    /// without one.
    void UnloadClient();
    /// Replaces the combat map with `mapId` at `level`, its director started.
    void LoadCombatMap(int32_t mapId, int32_t level);
    void UnloadCombatMap();
    /// Replaces the movie map with `mapId` on scene `resName`; nothing more without its template
    /// row.
    void ReloadMovie(int32_t mapId, const char* resName);
    void UnloadMovie();
    /// Unloads the map of the slot and returns the slot to the map pool; nothing for an empty
    /// slot.
    void FreeMapSlot(int32_t index);
    /// Tells the scripts that the client map was loaded over `previous` (OnMapEvent.OnMapReload
    /// with the NPCs and traps of the map, then the follow-up events); nothing without a client
    /// map.
    void NotifyMapReload(int32_t previous);

    // Scene, music and scripts.

    /// The scene of map `mapId`: G_MapSet:GetMapRes(mapId, a, b) when it answers a non-empty
    /// text, else `map_res_name` ("" without a row). Valid until the next call.
    const char* GetMapResName(int32_t mapId, int32_t a, int32_t b);
    /// Without a loaded cut-scene and music of the control module's own: no client map or one of
    /// `map_type` 0 switches the map music off.
    void RefreshMapAudio();
    /// Sets the weather of the representation scene.
    void LocalEfSwitch(const char* name);
    /// 1 when the client script environment exists; reloads nothing.
    int32_t ReloadScripts() const;

    // Map links and auto-path help.

    /// One empty link map per map template row, then BuildMapLinks of each.
    void BuildAllMapLinks();
    /// The links of source map `mapId` from its trap table; nothing without links for it or
    /// without trap rows.
    void BuildMapLinks(int32_t mapId);
    /// Frees the links.
    void FreeMapLinks();
    /// The number of link maps (0 while none are built).
    int32_t GetMapLinkCount() const { return m_mapLinkCount; }
    /// The links of source map `mapId`, null outside 1 .. the link count.
    const SMapLinks* GetMapLinks(int32_t mapId) const;
    /// The source map through which `mapId` is entered, 0 when none.
    int32_t GetMapEnterMapId(int32_t mapId) const;
    /// The instance-choice description of the entry through which `mapId` is entered; "" when
    /// there is none.
    const char* GetMapEnterDesc(int32_t mapId) const;
    /// The source map and trap position through which `mapId` is entered into `out`; false when
    /// none.
    bool GetMapEnterInfo(int32_t mapId, SMapTarget* out) const;
    /// The trap links scripts added to `mapId`, null when none.
    const std::vector<SMapExtraTrap>* GetExtraTraps(int32_t mapId) const;
    /// Appends a trap link to `mapId` (a null name is "").
    void AddExtraTrapData(int32_t mapId, uint32_t fromTrapId, uint32_t toTrapId, const char* name);
    /// The trap through which the target's map is left towards a field map (`map_type` 0):
    /// `resolved` becomes that map and `out` the trap's position. When `resolved` already is the
    /// target's map, `out` is the target position. false when none.
    bool FindFieldExit(const SMapTarget& target, uint32_t* resolved, SLogicVectorBase* out) const;
    /// The trap of the target's map at which a traveller from `curMapId` arrives, into `out`;
    /// the target position when `curMapId` is the target's map. false when none.
    bool FindEntryTowards(const SMapTarget& target, uint32_t curMapId, SLogicVectorBase* out) const;
    /// Whether `to` can be reached from `from` over the links without passing a map in
    /// `visited`; the maps searched are added to `visited`.
    bool IsMapReachable(uint32_t from, uint32_t to, std::set<uint32_t>* visited) const;
    /// Where the NPCs of the template stand on the client map, null when none.
    const SLogicVector* FindLocalNpcPath(uint32_t npcTemplateId) const;
    /// Reads "map,x,y,z" (decimal integers) into `out`; true only when all four were read.
    static bool ParseMapPos(const char* text, SMapTarget* out);

    // Enter checks.

    /// Whether player `playerIndex` may enter map `mapId` at instance `level`: ENTER_OK;
    /// ENTER_NO_TASK when the level's prerequisite task (1 .. 4096; below 1 none) is not
    /// completed or lies past the flags; ENTER_NO_FATIGUE when `flags` has
    /// ENTER_CHECK_FATIGUE and the player's total fatigue is below the level's fatigue plus
    /// win fatigue; ENTER_UNKNOWN for a player not valid, a missing template row, a level
    /// outside 0 .. 2 or a player without NPC.
    int32_t ChkEnterCond(int32_t mapId, int32_t playerIndex, int32_t level, int32_t flags) const;
    /// ENTER_UNKNOWN for a null player, else ChkEnterCond with the player's pool index.
    int32_t BasicChkCanEnter(int32_t mapId, const SPlayer* player, int32_t level,
                             int32_t flags) const;

    // Look-ups in the map template table, by template id. Each gives 0 (or "") for a
    // missing row or an index outside its range; levels are 0 .. 2.

    const char* GetMapName(int32_t id) const;
    const char* GetMapDesc(int32_t id) const;
    int32_t GetMapType(int32_t id) const;
    /// Any cell by column index.
    int32_t GetTemplateInt(int32_t id, int32_t col) const;
    const char* GetTemplateStr(int32_t id, int32_t col) const;
    /// Always 0.
    int32_t GetInstanceMinLv(int32_t id) const;
    int32_t GetFatigueCost(int32_t id, int32_t lv) const;
    int32_t GetWinFatigueCost(int32_t id, int32_t lv) const;
    /// Always 0.
    int32_t GetReqPlayerCount(int32_t id, int32_t lv) const;
    /// Always 0.
    int32_t GetRecommendLv(int32_t id, int32_t lv) const;
    /// `map_parent_id`, or `id` itself when that is 0; -1 for a missing row.
    int32_t GetInstParentTemplateId(int32_t id) const;
    int32_t GetEnterTimesLimit(int32_t id, int32_t lv) const;
    int32_t GetMapCondRefreshType(int32_t id, int32_t lv) const;
    /// Reward id `k`: 0 normal, 1 hero, 2 arena.
    int32_t GetMapInstRwdId(int32_t id, int32_t k) const;
    /// Fight id `n` (0 .. 4) of level `lv`.
    int32_t GetMapCombatId(int32_t id, int32_t lv, int32_t n) const;
    /// The number of leading fight ids of level `lv` above 0 (0 .. 5).
    int32_t GetMapCombatCnt(int32_t id, int32_t lv) const;
    /// The random gift id, rounds per cycle and drops per cycle of random round `r` (0 .. 2)
    /// of level `lv`: levels 0 and 1 only.
    int32_t GetMapInstRandGiftId(int32_t id, int32_t lv, int32_t r) const;
    int32_t GetMapInstRandTimes(int32_t id, int32_t lv, int32_t r) const;
    int32_t GetMapInstRandDropTimes(int32_t id, int32_t lv, int32_t r) const;
    /// The hero random user function for `lv` 1, else the normal one.
    int32_t GetRandUserFunc(int32_t id, int32_t lv) const;
    /// Drop gift `n` (0 .. 5) of level `lv`.
    int32_t GetInstRewardGiftId(int32_t id, int32_t lv, int32_t n) const;
    /// The combat user functions and chat ids of level `lv`.
    int32_t GetCombatEnterFuncId(int32_t id, int32_t lv) const;
    int32_t GetCombatFightFuncId(int32_t id, int32_t lv) const;
    int32_t GetCombatResBeforeFuncId(int32_t id, int32_t lv) const;
    int32_t GetCombatResLaterFuncId(int32_t id, int32_t lv) const;
    int32_t GetCombatEnterChatId(int32_t id, int32_t lv) const;
    int32_t GetCombatResBeforeChatId(int32_t id, int32_t lv) const;
    int32_t GetCombatResLaterChatId(int32_t id, int32_t lv) const;
    /// Fight chat id `n` (0 .. 4) of level `lv`.
    int32_t GetCombatFightChatId(int32_t id, int32_t lv, int32_t n) const;

    // Look-ups in the instance choice table, by group id `g`, entry `j` (0 .. 19) and mode
    // `h` (0 normal, 1 hero). Each gives 0 (or "") for a missing row or an index outside its
    // range.

    const char* GetInstanceGroupName(int32_t g) const;
    const char* GetInstanceGroupDesc(int32_t g) const;
    const char* GetInstanceGroupImage(int32_t g) const;
    /// The group's effect of mode `h`; null (not "") for a missing row.
    const char* GetInstanceGroupEffect(int32_t g, int32_t h) const;
    int32_t GetInstanceGroupLvLimit(int32_t g, int32_t h) const;
    int32_t GetInstanceGroupFuncId(int32_t g) const;
    int32_t GetInstacneGroupMapID(int32_t g) const;
    int32_t GetInstanceGroupMapSubId(int32_t g, int32_t j) const;
    /// 1 when bit 2 (4) of entry `j`'s level mask is set.
    int32_t ChkIsHeroInst(int32_t g, int32_t j) const;
    const char* GetInstanceGroupMapSubDesc(int32_t g, int32_t j, int32_t h) const;
    int32_t GetMapLvLimit(int32_t g, int32_t j) const;
    const char* GetMapSubImage(int32_t g, int32_t j) const;
    int32_t GetInstanceGroupRwdId(int32_t g, int32_t j, int32_t h) const;
    int32_t GetMapInstType(int32_t g, int32_t j, int32_t h) const;
    /// 0 for `lv` below 0, else 1 exactly when group `g` has a row; `j` is not used.
    int32_t IsInstanceGroupMapSubLvEnabled(int32_t g, int32_t j, int32_t lv) const;
    /// The group and the entry under which the table lists `mapId`, 0 when it lists none.
    int32_t GetInstGroupId(int32_t mapId) const;
    int32_t GetInstSelId(int32_t mapId) const;
    /// The entries of a group: GROUP_MAP_MAX.
    int32_t GetGroupMapMaxNum() const { return GROUP_MAP_MAX; }

    // Look-ups in the per-map tables; 0 for a missing table or row.

    /// The position of revive point `reviveId` of map `mapId`.
    int32_t GetRevPosX(int32_t mapId, int32_t reviveId) const;
    int32_t GetRevPosY(int32_t mapId, int32_t reviveId) const;
    int32_t GetRevPosZ(int32_t mapId, int32_t reviveId) const;
    /// The first revive point of map `mapId` named `name`.
    int32_t FindRevivePos(int32_t mapId, const char* name) const;
    /// The position, instance group and style of trap `trapId` of map `mapId`.
    int32_t GetTrapPosX(int32_t mapId, int32_t trapId) const;
    int32_t GetTrapPosY(int32_t mapId, int32_t trapId) const;
    int32_t GetTrapPosZ(int32_t mapId, int32_t trapId) const;
    int32_t GetTrapInstanceGroupId(int32_t mapId, int32_t trapId) const;
    int32_t GetTrapStyle(int32_t mapId, int32_t trapId) const;

    // Instance rewards and random drops. Every draw steps the seed the caller passes
    // (SLogicRandBySeed; a null seed steps the shared one), so client and server draw alike.

    /// The instance, NPC and result rewarder, each zeroed first.
    SDefPlayerRwder* GetInstRwder();
    SDefPlayerRwder* GetNpcRwder();
    SDefPlayerRwder* GetResultRwder();
    /// Merges the NPC (result) rewarder into the instance rewarder (SRewardInfo::Merge).
    void CombineNpcRwd();
    void CombineResultRwd();
    /// FillNpcDrop with money added.
    void GetNpcCommonRwd(int32_t dropId, int32_t* seed, SDefPlayerRwder* rwder) const;
    /// Row `dropId` of the NPC drop table into `rwder`: its experience and creature experience
    /// (assigned), its money (added, with `addMoney`), then its gifts by its method (0 jurge,
    /// 1 multi, 2 all, other none). Nothing for an id outside the rows or a null rewarder.
    void FillNpcDrop(int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed, int32_t addMoney) const;
    /// The gift fillers: the row's five gifts in order, each selected one appended as (id,
    /// count) unless its count is below 1; a selected gift with an id below 1, or one that
    /// finds the rewarder full, ends the walk. Jurge: one draw r out of 20000, and every gift
    /// from the first whose running sum of rates passes r is selected. Multi: a draw per gift,
    /// selected when below its rate. All: every gift, no draw.
    void GenItemJurgeRwd(int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed) const;
    void GenItemMultiRwd(int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed) const;
    void GenItemAllRwd(int32_t dropId, SDefPlayerRwder* rwder) const;
    /// At the start of a cycle of random round `r` of map `mapId` at level `lv` (a `round`
    /// that is a multiple of the cycle's m = min(rounds, 32) rounds): draws which rounds of the
    /// cycle drop (the round mask: all bits when the drops reach m, else `d` distinct bits
    /// below m from a partial shuffle) and returns true. false with the mask kept otherwise,
    /// for a level or round index outside 0 .. 2, a missing row or no rounds.
    bool ChkRandomResult(int32_t mapId, int32_t lv, int32_t r, int32_t round, int32_t* seed);
    uint32_t GetRandSeed() const { return m_randSeed; }
    void SetRandSeed(uint32_t seed) { m_randSeed = seed; }
    /// The module's seed, for the seeded draws.
    int32_t* GetRandPSeed();
    /// The round mask of the last cycle drawn.
    uint32_t GetRandomRes() const { return m_randomMask; }

    // State kept for other parts.

    /// The instance-group cursor of the instance choice table, -1 before the first BeginIter.
    int32_t GetGroupCursor() const { return m_groupCursor; }
    void SetGroupCursor(int32_t cursor) { m_groupCursor = cursor; }

private:
    /// Logs that the switch to `mapId` was refused for `cause`, raises
    /// `OnMapEvent.LoadMapFailed`(resName, mapId); 0.
    static int32_t RefuseSwitch(int32_t mapId, const std::string& resName, const char* cause);
    /// Takes a pool slot into `*index` and loads map `mapId` into it; the map, or null with
    /// `*index` -1 when the pool is full or the map does not load (its slot is returned).
    SLMap* LoadIntoSlot(int32_t* index, int32_t mapId, int32_t level, int32_t mode,
                        const char* resName);
    /// Sets the global `CurMap` to the map (null: nil) with global modification allowed.
    void PublishCurMap(SLMap* map);
    /// Calls UserFunc[id](map, own player).
    void CallLeaveFunc(int32_t id, SLMap* map);
    /// Tells the NPC module of the reload and rebuilds the local NPC paths from the spawn table
    /// of `templateId`; the NPC template ids in the order the scripts get them.
    std::vector<uint32_t> CollectLocalNpcs(int32_t templateId);
    /// The traps of `templateId` that lead somewhere or have a style.
    static std::vector<int32_t> CollectLinkedTraps(int32_t templateId);
    /// Calls OnMapEvent.OnMapReload(resource name, NPC table, trap table, previous).
    static void CallOnMapReload(const char* resName, const std::vector<uint32_t>& npcs,
                                const std::vector<int32_t>& traps, int32_t previous);
    /// The gift filler of `method` (0 jurge, 1 multi, 2 all; others none).
    void FillGifts(int32_t method, int32_t dropId, SDefPlayerRwder* rwder, int32_t* seed) const;
    /// Records a link of source `source` to `dest` through the trap at `pos`.
    void AddLink(int32_t source, uint32_t dest, const SLogicVector& pos, int32_t group,
                 int32_t entry);

    uint32_t m_randSeed = 0;
    uint32_t m_randomMask = 0;
    int32_t m_combatMapIndex = -1;
    // A position in the instance choice's group list rather than a pointer
    // into it, so a reloaded table cannot leave it dangling.
    int32_t m_groupCursor = -1;
    int32_t m_clientMapIndex = -1;
    int32_t m_prevTemplateId = 0;
    int32_t m_movieMapIndex = -1;
    std::unique_ptr<SMapLinks[]> m_mapLinks; // by source template id - 1
    std::map<uint32_t, std::vector<SMapExtraTrap>> m_extraTraps;
    std::map<uint32_t, SMapExtraInfo> m_enterInfo;
    std::map<uint32_t, SLogicVector> m_localNpcPaths;
    SDefPlayerRwder m_instRwder;
    SDefPlayerRwder m_npcRwder;
    SDefPlayerRwder m_resultRwder;
    int32_t m_mapLinkCount = 0;
    std::string m_resName; // the text GetMapResName hands out
};

/// The map module of the core's container, or null while no container is set.
SMapSet* SGetMapSet();
