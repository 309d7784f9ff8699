#pragma once

#include <cstdint>
#include <map>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/services/IPlayerServices.h"

class SNpc;
class SPlayer;
struct SLUUID;

/// The players' module (Lua object `G_PlayerSet`, messages 4 to 22): it owns
/// the player pool (one slot, so the only player is the one who runs the
/// client, always in slot 0), maps player ids to pool slots, publishes the own
/// player as the Lua global `Me`, keeps the server time and the data versions,
/// runs the players' once-a-second work and switches the own player's maps. It
/// is the player services other modules reach by pool index. The walk cursor
/// (BeginInterator, NextIterator) is moved on before the entry under it is
/// erased, so a script that destroys the player during a walk leaves it
/// whole. Logic thread only.
class SPlayerSet : public IClientLogicModule, public IPlayerServices
{
public:
    static constexpr int32_t MSG_FIRST = 4;
    static constexpr int32_t MSG_LAST = 22;
    static constexpr int32_t MSG_COUNT = MSG_LAST - MSG_FIRST + 1;
    /// The slots of the player pool.
    static constexpr int32_t POOL_SIZE = 1;
    static constexpr int32_t DATA_VERSION_COUNT = 8;
    /// The error of message 10 that ends the game with the disconnect notice.
    static constexpr uint8_t ACCOUNT_KICKED = 9;
    /// The login answer the scripts hear after that exit.
    static constexpr int32_t LOGIN_RET_KICKED = 21;
    /// The reason of the orderly exit of another answer of message 10.
    static constexpr int32_t EXIT_REASON_ACCOUNT = 2;

    /// A server message handler of the set.
    using MsgHandler = void (SPlayerSet::*)(const uint8_t* message, uint32_t length);

    SPlayerSet();
    ~SPlayerSet() override;
    SPlayerSet(const SPlayerSet&) = delete;
    SPlayerSet& operator=(const SPlayerSet&) = delete;

    // The pool, started and shut down by the core.

    /// Sizes the pool of one player; 1, or 0 when it is already sized or refuses.
    static int32_t InitPool();
    /// Destroys a player still in the pool (without its detach) and frees the pool.
    static void UnInitPool();
    /// The record of a constructed slot, null for any other index.
    static SPlayer* GetPoolPlayer(int32_t index);
    /// The slots of the pool that are taken (0 while it is not sized).
    static int32_t GetPoolUsedCount();

    // The module.

    /// Publishes `G_PlayerSet`, runs ./scripts/player/tvk_preload_c.lua, registers the
    /// once-a-second tick, zeroes the server time and data versions and installs the player
    /// services; 1, or 0 at the first step that fails.
    int32_t Init() override;
    /// Takes the player services back.
    void UnInit() override;
    /// "SPlayerSet:0"; returns 0.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Hands the message to the handler of its id (id - 4); nothing without one.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Leaves the game: the player destroyed, the camera's follow cleared, the server time and
    /// data versions zeroed, G_PlayerSet:OnExit(), `Me` set to nil.
    void OnExit() override;
    /// The handler of message `id`, null when none (or outside 4 to 22).
    MsgHandler GetMsgHandler(int32_t id) const;

    /// Every player's TimeTrigger1FPS in id order, then G_PlayerSet:TimeTrigger1FPS().
    void TimeTrigger1FPS();
    static void TimeTrigger1FPSInvoker(void* object);

    // Script methods.

    /// Runs ./scripts/player/tvk_preload_c.lua again; 1 on success.
    int32_t ReloadScripts();
    int32_t GetCount() const { return static_cast<int32_t>(m_players.size()); }
    /// The live player of the id, null when none.
    SPlayer* FindPlayer(uint32_t id) const;
    /// The first player in id order whose name is `name`; null for a null or empty name.
    SPlayer* FindPlayerByName(const char* name) const;
    /// The pool index of the id, -1 when none.
    int32_t FindPlayerIdx(uint32_t id) const;
    /// A player of the id in a pool slot, attached to the world; 1, or 0 (nothing changed) for id
    /// 0, a null or empty name, an id already known or a full pool.
    int32_t Create(uint32_t id, const char* name, const SLUUID* record);
    /// The player of the slot leaves the world and the pool; nothing for another index.
    void Destroy(int32_t poolIndex);
    /// The base attributes of the NPC's level row (profession, series 0) into part 0 of its
    /// compound attributes; nothing without a row. `a` and `b` are not used.
    void ApplyPlayerBaseAttr(SNpc* npc, int32_t a = 0, int32_t b = 0);
    int32_t GetCommonCDTime(int32_t, int32_t) const { return 0; }
    /// The first player's pool index, -1 when none.
    int32_t BeginInterator();
    /// The next player's pool index, -1 at the end.
    int32_t NextIterator();
    /// The low 16 bits of data version `slot`; 0 outside 0 to 7.
    int32_t GetCurDataVersion(int32_t slot) const;
    /// The server's unix time now: the time of message 4 plus the seconds since it came; before
    /// it, the frame's local unix time.
    uint32_t GetSvrUnixTimeStamp() const;
    /// Switches the client map to the template at (x, y, z) and enters the own player's body;
    /// a switch the map set refused or left enters nothing.
    void ClientChgMap(int32_t mapTemplateId, int32_t mapValue, int32_t x, int32_t y, int32_t z);

    uint32_t GetSvrTime() const { return m_svrTime; }

    // The player services (by pool index).

    int32_t GetClientPlayer() override;
    SPlayer* GetPlayer(int32_t playerIndex) override;
    int32_t GetPoolIndex(const SPlayer* player) override;
    int32_t IsValid(int32_t playerIndex) override;
    int32_t GetNpc(int32_t playerIndex) override;
    int32_t GetTotalFatigue(int32_t playerIndex) override;
    int32_t GetTaskCompletedFlag(int32_t playerIndex, int32_t flagIndex) override;
    int32_t GetLastDlger(int32_t playerIndex) override;
    void RegUIPos(int32_t playerIndex) override;
    void ResetTarget(int32_t playerIndex) override;
    void ReqInstStep(int32_t playerIndex, int32_t a, int32_t b) override;
    SPlayerTask* GetPlayerTask(int32_t playerIndex) override;
    int32_t GetLevel(int32_t playerIndex) override;
    int32_t GetProf(int32_t playerIndex) override;
    int32_t GetSeries(int32_t playerIndex) override;
    uint32_t GetTeamId(int32_t playerIndex) override;
    void OnNewroleFlagExChged(int32_t playerIndex) override;
    int32_t GetTaskValNum() override;
    void MergeRewardInfo(SDefPlayerRwder* into, const SDefPlayerRwder& from) override;
    void SetPoint(int32_t playerIndex, int32_t index, int32_t value) override;
    uint32_t GetID(int32_t playerIndex) override;
    const char* GetName(int32_t playerIndex) override;
    void SetTeamId(int32_t playerIndex, uint32_t teamId) override;
    void ChgMapChnl(int32_t playerIndex, int32_t channel) override;
    uint32_t GetSyncAttr(int32_t playerIndex, int32_t index) override;
    void OnLevelUp(int32_t playerIndex, int32_t newLevel, int32_t oldLevel) override;
    void OnDeath(int32_t playerIndex) override;
    int32_t ChkFlags(int32_t playerIndex, uint32_t mask) override;
    int32_t GetUIPos(int32_t playerIndex, SLogicVectorBase* out) override;
    void ClearUIPos(int32_t playerIndex) override;
    void OnBodyMoved(int32_t playerIndex) override;
    /// An NPC entered the own player's map; its own body's entry is the player's map entry
    /// (SPlayer::OnChgMapDone).
    void OnNpcEnterMap(int32_t playerIndex, int32_t npcIndex, int32_t own) override;
    void OnNpcLeaveMap(int32_t playerIndex, int32_t npcIndex) override;

private:
    using PlayerMap = std::map<uint32_t, int32_t>;

    /// The live player of the slot (id not 0), null otherwise.
    static SPlayer* LivePlayer(int32_t poolIndex);
    /// Erases an entry of the player map, moving the walk cursor on when it stands on it.
    void ErasePlayer(PlayerMap::iterator entry);
    /// `Me` becomes the player (null: nil) inside the global modification mode.
    static void PublishMe(SPlayer* player);
    /// The server time, its receipt clock and the data versions back to 0.
    void ResetSvrValues();
    /// Enters the own player's body into the client map at `pos` after a map switch: "MapLReady",
    /// the body's position reaction, the control module's map entry, the main UI unless in game.
    /// 1 when the client map has an index.
    int32_t EnterClientMap(SPlayer* player, int32_t x, int32_t y, int32_t z);

    // Messages 4 to 22.
    void OnMsgCreatePlayer(const uint8_t* message, uint32_t length);
    void OnMsgDataVersions(const uint8_t* message, uint32_t length);
    void OnMsgExp(const uint8_t* message, uint32_t length);
    void OnMsgAccount(const uint8_t* message, uint32_t length);
    void OnMsgExchangeSvr(const uint8_t* message, uint32_t length);
    void OnMsgSwitchMap(const uint8_t* message, uint32_t length);
    void OnMsgTimerUpdate(const uint8_t* message, uint32_t length);
    void OnMsgClearWorld(const uint8_t* message, uint32_t length);
    void OnMsgDelayedAction(const uint8_t* message, uint32_t length);
    void OnMsgSyncAttr(const uint8_t* message, uint32_t length);
    void OnMsgSelectTarget(const uint8_t* message, uint32_t length);
    void OnMsgWorldGiftLs(const uint8_t* message, uint32_t length);
    void OnMsgStartGame(const uint8_t* message, uint32_t length);

    PlayerMap m_players;
    PlayerMap::iterator m_iterator;
    // Set when an erase moved the cursor onto the next entry already.
    bool m_iteratorAdvanced = false;
    uint32_t m_svrTime = 0;
    uint32_t m_svrTimeAt = 0;
    uint32_t m_dataVersions[DATA_VERSION_COUNT] = {};
    MsgHandler m_msgHandlers[MSG_COUNT] = {};
};

/// The players' module of the core's container, or null while no container is set.
SPlayerSet* SGetPlayerSet();
