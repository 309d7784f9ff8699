#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/logic/npc/SNpcRef.h"
#include "client/logic/player/SPlayerBattleMan.h"
#include "client/logic/player/SPlayerExp.h"
#include "client/logic/player/SPlayerGodViewer.h"
#include "client/logic/player/SPlayerMovieDialog.h"
#include "client/logic/player/SPlayerMovieState.h"
#include "client/logic/player/SPlayerShortCut.h"
#include "client/logic/task/SPlayerTask.h"
#include "client/logic/world/SPlayerBuySell.h"
#include "client/logic/world/SPlayerItemViewer.h"
#include "engine/base/math/SLogicVectorBase.h"
#include "engine/script/SScriptObject.h"

class SLMap;
class SNpc;

/// The creation record of a role as the server sends it with the player (two
/// 16-byte blocks and one byte); the client keeps it as received.
struct SLUUID
{
    static constexpr int32_t SIZE = 33;
    uint8_t bytes[SIZE] = {};
};

/// The logic object of the player who runs this client (the Lua object `Me`):
/// the synchronised attributes the server keeps for the role, the member
/// records (experience, shop, tasks, shortcuts, item viewer, god viewer,
/// battle member, movie dialog), the world gifts, the point values, and the
/// named requests the scripts send for the player. Its visible body is an NPC of the NPC
/// pool, held by pool index; level, profession, sex, team and colour
/// questions go to it. The one record lives in slot 0 of the player pool
/// (SPlayerSet); it is unused while its id is 0. Every change the scripts
/// must see is raised in OnPlayerEvent (plain calls) and in SScriptPlayer and
/// G_PlayerSet (method calls). Logic thread only.
class SPlayer : public SScriptObject
{
public:
    static constexpr int32_t SYNC_ATTR_COUNT = 24;
    /// The name buffer: at most NAME_SIZE - 1 characters and the terminator.
    static constexpr int32_t NAME_SIZE = 35;
    /// The request time-out, in ms.
    static constexpr int32_t REQ_TIMEOUT_MS = 30000;
    /// The system check packet: id, device description, push token.
    static constexpr uint8_t CHKSYS_MSG_ID = 19;
    static constexpr int32_t CHKSYS_TEXT_SIZE = 256;
    static constexpr int32_t CHKSYS_SIZE = 1 + 2 * CHKSYS_TEXT_SIZE;
    /// Attribute indexes the client reads.
    enum : int32_t
    {
        ATTR_SERIES = 0,
        ATTR_FLAGS = 1,
        ATTR_FIRST_GIFT = 2,
        ATTR_NEWROLE_FLAGS = 3,
        ATTR_ACTIVITY = 4,
        ATTR_IB = 5,
        ATTR_BIND_IB = 6,
        ATTR_MONEY = 7,
        ATTR_VOUCHER = 8,
        ATTR_ENERGY = 9,
        ATTR_IB_TOTAL = 10,
        ATTR_VIP_GIFT = 12,
        ATTR_VIP_SCORE = 13,
        ATTR_BROADCAST = 14,
    };
    /// Attribute 1's bit that makes the body's moves raise the step events.
    static constexpr uint32_t FLAG_STEP_EVENTS = 0x20;

    /// One world gift record: its bytes are kept, only the count is read.
    struct SCWGift
    {
        uint8_t data[16] = {};
        uint32_t value = 0;
    };

    SPlayer();
    ~SPlayer() override;

    // Operations of the player set and the other modules.

    /// Fills the record for the world: pool index and id, no body, the creation record copied,
    /// the name copied (at most NAME_SIZE - 1 characters) and every value up to the experience
    /// zeroed, the member records bound, no first login, no registered UI position; then
    /// SScriptPlayer:AttachWorld(player) and SScriptPlayer:Init(player).
    void AttachWorld(uint32_t id, const char* name, const SLUUID* record, int32_t poolIndex);
    /// Empties the record: SScriptPlayer:Unit(player), the body destroyed, the member records
    /// released, the point values cleared, SScriptPlayer:DettachWorld(player), pool index -1.
    void DettachWorld();
    /// Stores a new role id (the player set re-keys the player).
    void SetID(uint32_t id) { m_id = id; }
    /// Binds the body NPC (pool index; -1 none).
    void SetNpcIndex(int32_t npcIndex) { m_npcIndex = npcIndex; }
    int32_t GetNpcIndex() const { return m_npcIndex; }
    /// The server-driven movie's state.
    SPlayerMovieState& GetMovieState() { return m_movieState; }
    /// Plays movie `id` for the server; 1.
    int32_t PlayMovie(uint32_t id) { return m_movieState.PlayMovie(id); }
    /// Ends the server's movie.
    void StopMovie() { m_movieState.StopMovie(); }
    const SLUUID& GetCreateRecord() const { return m_createRecord; }
    /// Message 7: the experience of bytes 1 to 8, then OnPlayerEvent.ExpChged(difference); a
    /// message shorter than 9 bytes is ignored.
    void OnMsgExp(const uint8_t* message, uint32_t length);
    /// Message 21: the gift list replaced by the records the message holds (the count at byte 5,
    /// at most as many 20-byte records as follow from byte 6), then
    /// OnPlayerEvent.OnWorldGiftLs(u32 at byte 1); a message under 6 bytes is ignored.
    void OnMsgWorldGiftLs(const uint8_t* message, uint32_t length);
    /// The last dialogue reference becomes the NPC (nothing for null).
    void SetTargetNpc(const SNpc* npc);
    /// The last dialogue reference becomes empty.
    void ResetTarget() { m_lastDlger.Reset(); }
    const SNpcRef& GetTargetRef() const { return m_lastDlger; }
    /// Point value `index` becomes `value`, then OnPlayerEvent.OnPointChged(index, value).
    void SetPoint(uint32_t index, uint32_t value);
    /// The body changed level: the task module's process-task version and the task record's
    /// activities renewed, then OnPlayerEvent.LevelUp(new, old).
    void OnLevelUp(int32_t newLevel, int32_t oldLevel);
    /// The body died: the control module's automatic action stopped, OnPlayerEvent.Death(), the
    /// camera parameter 1.
    void OnDeath();
    /// The body entered a map: SNpc::NotifyAllAttrChged on the body, then
    /// G_MapSet:OnChgMapDone().
    void OnChgMapDone();
    /// The once-a-second work: the god viewer's update, then SScriptPlayer:TimeTrigger1FPS.
    void TimeTrigger1FPS();
    /// Notices that need nothing of the player (the body raises the step events itself).
    void OnBodyMoved() {}
    void OnNpcEnter(int32_t npcIndex) { (void)npcIndex; }
    void OnNpcLeave(int32_t npcIndex) { (void)npcIndex; }
    void OnPickUpObj(int32_t objIndex) { (void)objIndex; }
    /// With a body within the dialogue radius of the live NPC of `npcIndex`: the body turns to it
    /// and "Dialg"(its serial) is sent.
    void ReqDialog(int32_t npcIndex);
    /// Sends "MapLReady" (needs no player: the map switch sends it for the client).
    static void ReqMapLReady();

    // Script methods.

    int32_t GetIndex() const { return m_poolIndex; }
    uint32_t GetID() const { return m_id; }
    /// 1 while the record is used (its id is not 0).
    int32_t IsValid() const { return m_id != 0 ? 1 : 0; }
    const char* GetName() const { return m_name; }
    /// The login module's account name, "" without one.
    const char* GetAccount() const;
    int64_t GetExp() const { return m_exp.GetExp(); }
    /// The experience becomes hi * 2^32 + lo.
    void SetExp(int32_t hi, uint32_t lo);
    /// The current level's experience while a next level is available, else 0.
    int64_t GetLvExp() const;
    int32_t GetMaxLv() const { return m_exp.GetMaxLv(); }
    SPlayerExp* GetExpMan() { return &m_exp; }
    uint32_t CanLevelUp() const { return m_exp.CanLevelUp(); }
    /// "ReqLvUp" when CanLevelUp.
    void ReqLevelUp();
    /// The body's synchronised state 0; 0 without a body.
    uint32_t GetTeamId() const;
    int32_t IsInTeam() const { return GetTeamId() != 0 ? 1 : 0; }
    /// The body's synchronised state 6; 0 without a body.
    uint32_t GetColor() const;
    /// The body, null when its index names no live NPC.
    SNpc* GetNpc() const;
    /// The body's level, profession, sex and VIP level; 0 without a body.
    int32_t GetLevel() const;
    int32_t GetProf() const;
    int32_t GetSex() const;
    int32_t GetVipLv() const;
    /// The body's map, null without one.
    SLMap* GetMap() const;
    int32_t GetGMFlag() const { return m_gmFlag; }
    void SetGMFlag(int32_t flag) { m_gmFlag = flag; }
    uint32_t GetSeries() const { return m_syncAttrs[ATTR_SERIES]; }
    uint32_t GetVipScore() const { return m_syncAttrs[ATTR_VIP_SCORE]; }
    uint32_t IsFirstLogin() const { return m_firstLogin; }
    void SetFirstLogin(uint32_t value) { m_firstLogin = value; }
    uint32_t GetLastPlayIP() const { return m_lastPlayIP; }
    void SetLastPlayIP(uint32_t value) { m_lastPlayIP = value; }
    uint32_t GetCreateTime() const { return m_roleCreateTime; }
    void SetRoleCreateTime(uint32_t value) { m_roleCreateTime = value; }
    uint32_t GetIB() const { return m_syncAttrs[ATTR_IB]; }
    uint32_t GetBindIB() const { return m_syncAttrs[ATTR_BIND_IB]; }
    uint32_t GetMoney() const { return m_syncAttrs[ATTR_MONEY]; }
    uint32_t GetVoucher() const { return m_syncAttrs[ATTR_VOUCHER]; }
    uint32_t GetIBTotal() const { return m_syncAttrs[ATTR_IB_TOTAL]; }
    uint32_t GetEnergyPoint() const { return m_syncAttrs[ATTR_ENERGY]; }
    uint32_t GetFirstGiftFlag() const { return m_syncAttrs[ATTR_FIRST_GIFT]; }
    /// IB plus bound IB.
    uint32_t GetAvalebleIB() const { return GetIB() + GetBindIB(); }
    /// Attribute `index` (0 .. 23); 0 for another index.
    uint32_t GetSyncAttr(int32_t index) const;
    /// The change path: for an index 0 .. 23 and a new value, the value stored, the attribute's
    /// own callback raised, then G_PlayerSet:SyncAttrChged(index, old value, difference).
    void ChgSyncAttr(int32_t index, uint32_t value);
    void SetIB(int32_t index, uint32_t value) { ChgSyncAttr(index, value); }
    /// Money (resp. voucher) plus `delta`, kept within 0 .. 2147483647, through the change path.
    void ModMoney(int32_t delta);
    void ModVoucher(int32_t delta);
    /// Spends `cost` of IB, then of bound IB; nothing when both together hold less. Attribute 10
    /// is lowered by the cost. Each change through the change path.
    void ClientCostIB(int32_t cost);
    int32_t ChkFlags(uint32_t mask) const { return (m_syncAttrs[ATTR_FLAGS] & mask) != 0 ? 1 : 0; }
    int32_t ChkNewroleFlags(uint32_t mask) const
    {
        return (m_syncAttrs[ATTR_NEWROLE_FLAGS] & mask) != 0 ? 1 : 0;
    }
    /// 1 when task value 1 and `mask` share a bit.
    int32_t ChkNewroleFlagEx(uint32_t mask) const;
    /// For bits not yet set: queued "ReqSetNewroleFlag"(mask, 0), then attribute 3 gains them.
    void ReqChgNewroleFlag(uint32_t mask);
    /// For bits not yet set in task value 1: "ReqSetNewroleFlag"(mask, 1), then task value 1
    /// gains them.
    void ReqChgNewroleFlagEx(uint32_t mask);
    /// "ReqChgBcE"(value) when it differs from attribute 14 (which stays).
    void ReqChgBroadcastEnable(uint32_t value);
    /// Point value `index`, 0 when absent.
    uint32_t GetPointVal(uint32_t index) const;
    int32_t GetWorldGiftCnt() const { return static_cast<int32_t>(m_worldGifts.size()); }
    void ReqWorldGiftLs(uint32_t n);
    void AcptGainWorldGift(int32_t n);
    /// Queued "ReqTrans"(map, n) when the body's map exists and is another map.
    void ReqTrans(uint32_t mapTemplateId, int32_t n = 0);
    /// 1 when the map module's enter check of the map finds nothing against this player.
    int32_t CanTrans(int32_t mapTemplateId) const;
    /// "ChgCnl"(channel) when the body's map exists and is no instance.
    void ChgMapChnl(uint32_t channel);
    void ReqLeaveInstance();
    void ReqLeaveCurMap();
    /// "ReqTrapto"(a, b, c, d, e); 1. Further arguments the scripts give are not used.
    int32_t TrapTo(uint32_t a, uint32_t b, uint32_t c = 0, int32_t d = 1, int32_t e = 0);
    void ReqBeginInstGift();
    void ReqInstGift();
    void AcceptInstGift();
    /// G_CombatMgr:ReqStep() when the body's map is a gaming instance; `n` is not used.
    void ReqInstStep(int32_t n = 0);
    void ReqBattleWith(const char* name);
    /// Sends the system check packet: the device description and the push token.
    void OnChkSys();
    /// With a body: the registered UI position becomes its position.
    void RegUIPos();
    const SLogicVectorBase& GetUIPos() const { return m_uiPos; }
    /// No registered UI position: (-1, -1, -1).
    void ClearUIPos() { m_uiPos = {-1, -1, -1}; }
    /// The last dialogue NPC while it is live in the body's map; else the reference is reset and
    /// null returned (null without a body).
    SNpc* GetLastDlger();
    /// OnPlayerEvent.OnShowGuide(n).
    void ShowGuide(int32_t n);
    /// 1 when a world object lies in the map cells around the body.
    int32_t ObjAround() const;
    int32_t CanUserRevive() const;
    int32_t CanUserLeave() const;
    int32_t IsCurCanLeaveMap() const { return CanUserLeave(); }
    int32_t IsCurCanLocalRevive() const;
    int32_t IsCurCanDefPRevive() const;
    int32_t IsDefReviveChoice() const { return 1; }
    /// G_FatigueMgr:GetTotalFatigue(), 0 when it gives nothing.
    int32_t GetTotalFatigue() const;
    int32_t GetEnergyPLimit() const { return 2147483647; }
    int32_t GetCombatVal() const { return 0; }
    int32_t GetDoubleExpTime() const { return 0; }
    int32_t GetTribbleExpTime() const { return 0; }
    int32_t GetBagSpace() const { return 0; }
    int32_t GetGemSpace() const { return 0; }
    int32_t CountItemInBox(int32_t, int32_t, int32_t, int32_t) const { return 0; }
    int32_t CountItemInAllBox(int32_t, int32_t, int32_t, int32_t) const { return 0; }
    SPlayerBuySell* GetBuySell() { return &m_buySell; }
    SPlayerTask* GetTask() { return &m_task; }
    SPlayerShortCut* GetShortCut() { return &m_shortCut; }
    SPlayerItemViewer* GetItemViewer() { return &m_itemViewer; }
    SPlayerGodViewer* GetGodViewer() { return &m_godViewer; }
    SPlayerBattleMan* GetBattleMan() { return &m_battleMan; }
    SPlayerMovieDialog* GetPlayerDlgMovie() { return &m_movieDialog; }

private:
    /// The body's map, null without a body or a map.
    SLMap* BodyMap() const;
    /// The attribute's own callback of the change path.
    void RaiseAttrCallback(int32_t index, uint32_t value, int32_t diff);
    /// Stores `value` (a 64-bit result) kept within 0 .. 2147483647 through the change path.
    void ChgSyncAttrClamped(int32_t index, int64_t value);

    int32_t m_poolIndex = -1;
    uint32_t m_id = 0;
    int32_t m_npcIndex = -1;
    SLUUID m_createRecord;
    char m_name[NAME_SIZE] = {};
    uint32_t m_lastPlayIP = 0;
    int32_t m_gmFlag = 0;
    uint32_t m_syncAttrs[SYNC_ATTR_COUNT] = {};
    uint32_t m_roleCreateTime = 0;
    SPlayerExp m_exp;
    SPlayerBuySell m_buySell;
    SPlayerTask m_task;
    SPlayerShortCut m_shortCut;
    SPlayerItemViewer m_itemViewer;
    SPlayerMovieState m_movieState;
    SPlayerGodViewer m_godViewer;
    SPlayerBattleMan m_battleMan;
    SPlayerMovieDialog m_movieDialog;
    SLogicVectorBase m_uiPos{-1, -1, -1};
    SNpcRef m_lastDlger;
    uint32_t m_firstLogin = 0;
    std::map<uint32_t, uint32_t> m_points;
    std::vector<SCWGift> m_worldGifts;
};

/// The player of pool slot 0 while its id is not 0, else null.
SPlayer* SGetClientPlayer();
/// The own player's body, null without a player or a body.
SNpc* SGetClientNpc();
