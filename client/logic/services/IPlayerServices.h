#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SPlayer;
class SPlayerTask;
struct SDefPlayerRwder;

/// What the maps ask of the player module, players named by pool index. The
/// composition root installs the player module (SPlayerSet) once its Init
/// succeeded and removes it after its UnInit; a caller that may run while it is
/// not there (before it started, during the shutdown) reads the environment's
/// entry first. Logic thread only.
class IPlayerServices
{
public:
    virtual ~IPlayerServices() = default;

    /// The pool index of the own player, -1 before it exists.
    virtual int32_t GetClientPlayer() = 0;
    /// The player record of the slot (for script calls), null when none.
    virtual SPlayer* GetPlayer(int32_t playerIndex) = 0;
    /// The pool index of a player record, -1 for null or a record of no slot.
    virtual int32_t GetPoolIndex(const SPlayer* player) = 0;
    /// 1 when the index lies inside the player pool, its slot is filled and the player is valid.
    virtual int32_t IsValid(int32_t playerIndex) = 0;
    /// The NPC pool index of the player's NPC, -1 when it has none.
    virtual int32_t GetNpc(int32_t playerIndex) = 0;
    /// The player's total fatigue (the player asks the script table G_FatigueMgr), 0 when none.
    virtual int32_t GetTotalFatigue(int32_t playerIndex) = 0;
    /// The player's task-completed flag at `flagIndex` (task id - 1, 0 .. 4095): 0 when the task
    /// is not completed, for an index outside the flags or for no player.
    virtual int32_t GetTaskCompletedFlag(int32_t playerIndex, int32_t flagIndex) = 0;
    /// The NPC pool index of the player's last dialogue partner, -1 when none.
    virtual int32_t GetLastDlger(int32_t playerIndex) = 0;
    /// Records the player's current position for the UI (SPlayer::RegUIPos).
    virtual void RegUIPos(int32_t playerIndex) = 0;
    /// Clears the player's NPC reference (SPlayer::ResetTarget): no last dialogue NPC after it.
    virtual void ResetTarget(int32_t playerIndex) = 0;
    /// The player asks the server for the next instance step.
    virtual void ReqInstStep(int32_t playerIndex, int32_t a, int32_t b) = 0;

    /// The task state the player owns, null for no player.
    virtual SPlayerTask* GetPlayerTask(int32_t playerIndex) = 0;
    /// The player's level (SPlayer::GetLevel), 0 for no player.
    virtual int32_t GetLevel(int32_t playerIndex) = 0;
    /// The player's profession (SPlayer::GetProf, its body's), -1 for no player or no body.
    virtual int32_t GetProf(int32_t playerIndex) = 0;
    /// The player's series (synchronised attribute 0), 0 for no player.
    virtual int32_t GetSeries(int32_t playerIndex) = 0;
    /// The player's team id (SPlayer::GetTeamId), 0 when it is in no team or for no player.
    virtual uint32_t GetTeamId(int32_t playerIndex) = 0;
    /// Tells the player that its new-role flags (task value 1) changed
    /// (SPlayer::OnNewroleFlagExChged).
    virtual void OnNewroleFlagExChged(int32_t playerIndex) = 0;
    /// The number of task values a player holds: `player_taskval_num` of the PlayerCfg table
    /// (section PlayerCommonVar), -1 when the key or the table is missing.
    virtual int32_t GetTaskValNum() = 0;

    /// SRewardInfo::Merge of `from` into `into`: the totals added, the (id, count) pairs merged
    /// by id up to 12.
    virtual void MergeRewardInfo(SDefPlayerRwder* into, const SDefPlayerRwder& from) = 0;
    /// Sets point value `index` of the player (the player raises OnPlayerEvent.OnPointChged).
    virtual void SetPoint(int32_t playerIndex, int32_t index, int32_t value) = 0;

    /// The player's role id, 0 when none.
    virtual uint32_t GetID(int32_t playerIndex) = 0;
    /// The player's name, "" for no player (never null).
    virtual const char* GetName(int32_t playerIndex) = 0;
    virtual void SetTeamId(int32_t playerIndex, uint32_t teamId) = 0;
    /// Asks the server to move the player to `channel` of its map (nothing in an instance).
    virtual void ChgMapChnl(int32_t playerIndex, int32_t channel) = 0;

    // What the own player's body (an NPC) tells its player, and asks of it.

    /// Synchronised attribute `index` (0 .. 23) of the player; 0 for another index or no player.
    virtual uint32_t GetSyncAttr(int32_t playerIndex, int32_t index) = 0;
    /// The body changed level (SPlayer::OnLevelUp).
    virtual void OnLevelUp(int32_t playerIndex, int32_t newLevel, int32_t oldLevel) = 0;
    /// The body died (SPlayer::OnDeath).
    virtual void OnDeath(int32_t playerIndex) = 0;

    // What the movement of NPCs tells the player.

    /// 1 when the player's synchronised flag word (attribute 1) shares a bit with `mask`.
    virtual int32_t ChkFlags(int32_t playerIndex, uint32_t mask) = 0;
    /// The registered UI position (SPlayer::RegUIPos) into `out`; 0 for no player.
    virtual int32_t GetUIPos(int32_t playerIndex, SLogicVectorBase* out) = 0;
    /// Clears the registered UI position to (-1, -1, -1).
    virtual void ClearUIPos(int32_t playerIndex) = 0;
    /// The player's body moved.
    virtual void OnBodyMoved(int32_t playerIndex) = 0;
    /// The NPC entered the player's current map; `own` when it is the player's own body.
    virtual void OnNpcEnterMap(int32_t playerIndex, int32_t npcIndex, int32_t own) = 0;
    /// The NPC left the player's current map.
    virtual void OnNpcLeaveMap(int32_t playerIndex, int32_t npcIndex) = 0;
};

/// The installed services; only while the environment holds them.
IPlayerServices& SGetPlayerServices();
