#pragma once

#include <cstdint>
#include <map>

#include "client/logic/core/IClientLogicModule.h"
#include "engine/base/math/SLogicVectorBase.h"

class SNpc;
struct SCombatInfoDesc;

/// A block of attribute parameters that the scripts fill for the attribute
/// pre-calculation.
struct SNpcAttrParam
{
    static constexpr int32_t VALUE_COUNT = 28;
    int32_t values[VALUE_COUNT] = {};
};

/// Where a template's NPC stands: a map id and a point.
struct SNpcTemplateTarget
{
    int32_t mapId = 0;
    SLogicVectorBase pos;
};

/// The NPC module: it owns every NPC of the world in the NPC pool (SNpcPool),
/// hands out client serial ids, keeps the NPCs that are in the world in an
/// active set ordered by serial id, finds NPCs by serial id, pool index, name,
/// template or player id, steps them (40 times a second, each NPC 20 times by
/// serial parity), and receives the server's NPC messages (23 to 73). It is
/// the Lua object `NpcSet` and calls the script table `G_NpcSet`.
///
/// Every walk that may destroy NPCs on the way (the ticks, UnInit,
/// DestroyAllExceptClient) goes through the walk cursor; whoever erases an
/// entry of the active set advances the walk and round-robin cursors first
/// when they stand on it, so a script that destroys NPCs from a callback
/// leaves the walk whole. Logic thread only.
class SNpcSet : public IClientLogicModule
{
public:
    static constexpr int32_t MODEL_COUNT = 5;
    static constexpr int32_t MSG_FIRST = 23;
    static constexpr int32_t MSG_LAST = 73;
    static constexpr int32_t MSG_COUNT = MSG_LAST - MSG_FIRST + 1;
    /// Relation codes of GetRelation.
    static constexpr int32_t RELATION_NONE = 1;
    static constexpr int32_t RELATION_SAME = 2;
    static constexpr int32_t RELATION_FRIEND = 4;
    static constexpr int32_t RELATION_ENEMY = 8;
    static constexpr int32_t RELATION_DIALOGER = 16;
    /// The fade of the visibility changes the set makes, in ms.
    static constexpr int32_t VISIBLE_FADE_MS = 1250;

    SNpcSet();
    ~SNpcSet() override;
    SNpcSet(const SNpcSet&) = delete;
    SNpcSet& operator=(const SNpcSet&) = delete;

    // The module.

    /// Publishes `NpcSet`, loads the NPC scripts, runs G_NpcSet:ScriptInit (0 fails), registers
    /// the 40, 1 and 5 a second triggers and takes the description and pre-calculation NPCs;
    /// 1, or 0 at the first failure.
    int32_t Init() override;
    /// G_NpcSet:ScriptUnit, then destroys every active NPC and the scratch NPCs.
    void UnInit() override;
    /// "SNpcSet:" and the bytes of the records in use and of the set; returns them.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Hands the message to the installed handling of the set's messages (INpcSetMsgs);
    /// nothing for an empty message or while none is installed.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// G_NpcSet:OnExit.
    void OnExit() override;
    /// 1 when the installed handling has a handler of message `id`; 0 otherwise or while none
    /// is installed.
    int32_t HasMsgHandler(int32_t id) const;

    // The pool (SNpcPool): start-up and shut-down by the core, slots, serial ids and the
    // attribute blocks.

    static int32_t InitPool();
    static void UnInitPool();
    static int32_t AllocNpc(int32_t own, uint32_t* serial);
    static void FreeNpc(int32_t own, int32_t index);
    static int32_t* AllocAttrValues();
    static void FreeAttrValues(int32_t* block);
    static int32_t GetAttrCount();
    static int32_t AllocateAttr(int32_t count);
    static int32_t InitNpcCompoundValNum(int32_t count);
    static int32_t GetNpcCompoundValNum();
    /// Lends one record of the combat display's pool of 512 (not cleared); null when all are
    /// lent or the pool is not started.
    static SCombatInfoDesc* AllocCombatEFRecord();
    /// Takes a lent record back; nothing for null or any other pointer.
    static void FreeCombatEFRecord(SCombatInfoDesc* record);
    /// Runs ./scripts/npc/preload_c.lua (0 when it fails) and the AI scripts 1 to
    /// `npc_max_ai_num` - 1 not loaded yet; 1.
    static int32_t ReloadScripts();

    // Creation and removal.

    /// An NPC of `templateId` at `level` (0 to 255) in a new slot (`own`: the own player's
    /// reserved one) with serial `serial` (0: a new client serial); its pool index, or -1 for a
    /// template without a row, no free slot or a failed initialisation (the slot freed).
    int32_t Create(int32_t templateId, int32_t level, int32_t levelGroup, int32_t own,
                   uint32_t serial, int32_t ignored, int32_t withModel);
    /// Create with the map's level group, then AddScriptNpc at `pos` (the NPC destroyed when it
    /// fails); the spawn point, group and camp set; with `revive` and not `own` revived
    /// (SNpc::Revive, silent unless bit 0 of `reviveMode`). Its pool index, or -1.
    int32_t CreateNpcInMap(int32_t templateId, int32_t level, int32_t mapIndex,
                           const SLogicVectorBase& pos, int32_t own, uint32_t serial,
                           int32_t revive, int32_t ignored, const char* spawnGroup, int32_t camp,
                           int32_t reviveMode, int32_t facing, int32_t withModel);
    /// Registers a created NPC in the active set and enters it into the live map `mapIndex`
    /// at `pos`, then G_NpcSet:CreateScriptNpc; 1, or 0 (nothing registered).
    int32_t AddScriptNpc(int32_t index, int32_t mapIndex, const SLogicVectorBase& pos);
    /// Takes a valid NPC out of its map, the active set and the player map, then
    /// G_NpcSet:DestroyScriptNpc.
    void RemoveScriptNpc(int32_t index);
    /// RemoveScriptNpc, Release and the slot freed; nothing for an index without a valid NPC.
    void Destroy(int32_t index);
    /// Destroys every active NPC but the own player's.
    void DestroyAllExceptClient();
    /// Destroys every active NPC of spawn group `name`; an empty or null name names no group.
    void RmvGroup(const char* name);
    /// Marks the NPC for destruction at the next tick of its parity.
    void ClientDestroyNpc(int32_t index);
    void ClientScriptDestoryNpc(uint32_t serial);
    /// CreateNpcInMap (mapIndex -1: the client map) and the AI restarted; the pool index or -1.
    int32_t ClientCreateNpc(int32_t templateId, int32_t level, int32_t x, int32_t y, int32_t z,
                            int32_t mapIndex = -1, int32_t revive = 1);
    /// ClientCreateNpc; the new NPC's serial id, 0 on failure.
    uint32_t ClientScriptCreateNpc(int32_t templateId, int32_t level, int32_t x, int32_t y,
                                   int32_t z, int32_t mapIndex = -1, int32_t revive = 1);

    // Lookups (null or -1 when missing).

    SNpc* FindNpcByID(uint32_t serial) const;
    int32_t FindIndexBySerial(uint32_t serial) const;
    /// Gives `npc` serial id `serial` (not 0, not in the active set). An NPC listed in the
    /// active set under its old serial is listed under the new one; one in no map stays
    /// unlisted, the map switch enters it.
    void ChangeSerial(SNpc& npc, uint32_t serial);
    SNpc* FindNpcByIndex(int32_t index) const;
    SNpc* FindNpcByName(const char* name) const;
    SNpc* FindNpcByTemplateID(int32_t templateId) const;
    SNpc* FindPlayerNpc(uint32_t playerId) const;
    SNpc* FindNpcBySpawnIndex(int32_t spawnIndex) const;
    /// The first active non-player NPC whose player name (empty for every NPC) is `name`.
    SNpc* FindNonPlayerByName(const char* name) const;
    SNpc* FindNpcByFunctionType(int32_t type) const;
    SNpc* FindNpcInScope(SNpc* npc, uint32_t serial) const;
    /// The nearby normal NPC that the map's audio follows (bits 0x100, then 0x200 or 0x1000 of
    /// its function type), null when none.
    SNpc* FindAudioAfNpc() const;

    // The player map.

    /// Lists the NPC of pool slot `index` under `playerId`.
    void InsertPlayerId(uint32_t playerId, int32_t index);
    void ErasePlayerId(uint32_t playerId);
    void BeginLocalPlayerNpcIter();
    /// The NPC at the local-player cursor, which then moves on; null at the end or at an index
    /// that is not valid (the cursor stays).
    SNpc* NextLocalPlayerNpcIter();

    // Relations and places.

    /// 1 not comparable, 2 the same NPC, 4 friendly, 8 hostile, 16 a dialogue NPC.
    int32_t GetRelation(int32_t indexA, int32_t indexB) const;
    /// Where the template's NPC stands (autopath columns, the map's local path, the first active
    /// NPC of the template); 1 when found.
    int32_t ChkTemplateTarget(int32_t templateId, SNpcTemplateTarget* out) const;
    /// `out` = the point on the floor reachable from `from` toward `to` in the live map
    /// `mapIndex` (`to` as it is for templates with special flag bit 1); 0 without a template
    /// row, a map or a floor.
    int32_t ClampMovePos(int32_t templateId, int32_t mapIndex, const SLogicVectorBase& from,
                         const SLogicVectorBase& to, SLogicVectorBase* out) const;
    int32_t GetTemplateCol39(int32_t templateId) const;

    // Model and scratch NPCs.

    SNpc* CreateModelNpc(int32_t templateId, int32_t withModel);
    void DestroyModelNpc(SNpc* npc);
    /// Fills model slot `slot` (0 to 4; others ignored) with an NPC of the template.
    void InitModel(int32_t slot, int32_t templateId);
    void UnitModel(int32_t slot);
    SNpc* GetModelNpc(int32_t slot) const;
    int32_t GetClientModelID() const;
    SNpc* GetIBTryModelNpc() const { return GetModelNpc(3); }
    /// The description NPC filled from the template (placed where ChkTemplateTarget puts it in
    /// the client map); null when the template has no row.
    SNpc* GetDescNpc(int32_t templateId);
    SNpc* GetPreCalcNpc() const;
    SNpcAttrParam* GetModParam();
    SNpcAttrParam* GetCompParam();

    // Display and flags.

    void SetAllVisible(int32_t value, int32_t vote);
    void VisibleForAllPlayer(int32_t value);
    int32_t GetVisibleForOtherPlayers() const { return m_visibleForOthers; }
    /// Records the visibility of other players' NPCs without applying it to any NPC (the next
    /// VisibleForAllPlayer applies its own value).
    void SetVisibleForOtherPlayers(int32_t value) { m_visibleForOthers = value; }
    void SwitchBoss(SNpc* npc);
    void ClearBoss(SNpc* npc);
    uint32_t GetBossSerial() const { return m_bossSerial; }
    void SetNeedMiniRefresh() { m_needMiniRefresh = 1; }
    int32_t OnClientMapChecked();
    int32_t RequireRPID() const;
    void AbandonRPID(int32_t id) const;

    // Dressing a bare scene node `unit` (a UI model that is no NPC's) as an NPC or a player;
    // nothing without the template row that gives its model.

    /// The template's model resource, every part taken off, action 0 played looping.
    void SwitchRPByNpcTemplateID(uint32_t unit, int32_t templateId);
    /// The model of profession `prof`'s player template, the node hidden, part 0 at record
    /// `headFigure` and parts 1 to 5 at record 1, the normal face, action 0 looping.
    void SwitchRPByProfAndHeadFigure(uint32_t unit, int32_t prof, int32_t headFigure);
    /// As SwitchRPByProfAndHeadFigure from the own player's NPC (its profession and six
    /// figures) when the own player's id is `playerId`; else nothing.
    void SwitchRPByPlayerID(uint32_t unit, uint32_t playerId);
    /// As SwitchRPByPlayerID when the own player's name is `name`.
    void SwitchRPByPlayerName(uint32_t unit, const char* name);
    /// While the own player exists, dresses `unit` from `npc`'s profession and six figures.
    void OnLocalInfoLoaded(SNpc* npc, uint32_t unit);

    // Template readers of the scripts (0 or "" without a row).

    const char* GetNpcName(int32_t templateId) const;
    int32_t GetMoneyDropWeight(int32_t templateId) const;
    int32_t GetTemplateInt(int32_t templateId, int32_t column) const;
    const char* GetTemplateStr(int32_t templateId, int32_t column) const;
    int32_t GetTemplateSkillId(int32_t templateId, int32_t n) const;
    int32_t GetNpcDlgId(int32_t templateId) const;
    const char* GetNpcDlgContent(int32_t templateId, int32_t n) const;
    const char* GetNpcDlgSound(int32_t templateId, int32_t n) const;
    int32_t IsNpcAutoLsVisible(int32_t templateId) const;
    int32_t IsNpcCate(int32_t templateId, int32_t cate) const;
    int32_t GetNpcMapId(int32_t templateId) const;
    void ChkCombatCfgs() {}

    // Texts and values the scripts hand to an NPC by serial id (nothing for an unknown one).
    void ProcessNpcName(uint32_t serial, const char* text);
    void ProcessNpcAppName(uint32_t serial, const char* text);
    /// SetDescribe without marking the head display.
    void ProcessNpcDesc(uint32_t serial, const char* text);
    void ProcessNpcSynvValBuff(uint32_t serial, int32_t n, int32_t value);
    void GetNpcTasks(const char* name, int32_t n) { (void)name, (void)n; }

    // Ticks.

    void TimeTrigger40FPS();
    void TimeTrigger5FPS();
    void TimeTrigger1FPS() {}
    static void TimeTrigger40FPSInvoker(void* object);
    static void TimeTrigger1FPSInvoker(void* object);
    static void TimeTrigger5FPSInvoker(void* object);
    int32_t GetTickCounter() const { return m_tickCounter; }
    /// The number of NPCs in the active set.
    int32_t GetActiveCount() const { return static_cast<int32_t>(m_active.size()); }

private:
    using ActiveSet = std::map<uint32_t, int32_t>;

    /// Erases an entry of the active set, advancing the cursors that stand on it.
    void EraseActive(ActiveSet::iterator entry);
    /// The first active NPC for which `test` holds, null when none.
    template <class Test> SNpc* FindActive(Test test) const;
    /// The pool index of the own player's NPC from the player record, -1 without a player.
    static int32_t ClientPlayerNpcIndex();
    void RefreshRoundRobin();
    void ReleaseScratchNpc(int32_t* index);

    ActiveSet m_active;
    ActiveSet::iterator m_walkCursor;
    int32_t m_tickCounter = 0;
    std::map<uint32_t, int32_t> m_players;
    std::map<uint32_t, int32_t>::iterator m_playerCursor;
    ActiveSet::iterator m_roundRobin;
    int32_t m_descNpc = -1;
    int32_t m_preCalcNpc = -1;
    int32_t m_models[MODEL_COUNT] = {-1, -1, -1, -1, -1};
    SNpcAttrParam m_attrParams[2];
    uint32_t m_bossSerial = 0;
    int32_t m_visibleForOthers = 0;
    int32_t m_needMiniRefresh = 0;

public:
    // Summons (SNpcSetSummon.cpp).
    /// Offsets of a summoned follower from its owner on x and on y: SUMMON_SPREAD wide.
    static constexpr int32_t SUMMON_SPREAD = 300;
    /// The creature `creatureId` summoned next to `owner` (in a map) as its follower: an NPC of
    /// the creature row's NPC template at level 1, hidden while a cut-scene plays. Null when
    /// the row or the NPC is missing.
    SNpc* SummonFollowCreature(int32_t creatureId, SNpc* owner);
};

/// Writes "<prefix> <text>" to the client log while the NPC trace switch is on (it is off).
void SNpcTrace(const char* text);

/// The NPC module of the core's container, or null while no container is set.
SNpcSet* SGetNpcSet();
