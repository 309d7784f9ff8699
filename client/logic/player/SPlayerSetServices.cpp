// The players' module as the player services other modules reach by pool index.

#include "client/logic/player/SPlayerSet.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SRewardInfo.h"

// Turns the client player into the pool index that the other methods here take; -1 means there is
// none.
int32_t SPlayerSet::GetClientPlayer()
{
    SPlayer* player = SGetClientPlayer();
    return player != nullptr ? player->GetIndex() : -1;
}

// LivePlayer is the gate for nearly all methods here: where it gives null, the getters return a
// fixed fallback and the actions do nothing.
SPlayer* SPlayerSet::GetPlayer(int32_t playerIndex)
{
    return LivePlayer(playerIndex);
}

// Searches the pool by address, from slot 0 up, and returns the first match.
int32_t SPlayerSet::GetPoolIndex(const SPlayer* player)
{
    for (int32_t i = 0; i < POOL_SIZE; ++i)
    {
        // The null test keeps a null argument from matching a slot that has no player; such a call
        // runs through the pool and ends at -1.
        if (player != nullptr && GetPoolPlayer(i) == player)
            return i;
    }
    return -1;
}

int32_t SPlayerSet::IsValid(int32_t playerIndex)
{
    return LivePlayer(playerIndex) != nullptr ? 1 : 0;
}

// The fallback is -1 because 0 counts as a pool index, as the bodyIndex >= 0 test in
// OnMsgSwitchMap shows.
int32_t SPlayerSet::GetNpc(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetNpcIndex() : -1;
}

int32_t SPlayerSet::GetTotalFatigue(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetTotalFatigue() : 0;
}

int32_t SPlayerSet::GetTaskCompletedFlag(int32_t playerIndex, int32_t flagIndex)
{
    SPlayer* player = LivePlayer(playerIndex);
    // Negative flags are refused before the cast: -1 would become 4294967295, and adding 1 would
    // wrap it to task 0. Flag 4 asks for task 5.
    if (player == nullptr || flagIndex < 0)
        return 0;
    // Task t (flag t - 1) is completed once its done count is above 0.
    return player->GetTask()->GetTaskDoneCnt(static_cast<uint32_t>(flagIndex) + 1) > 0 ? 1 : 0;
}

// Returns -1 both without a live player and when the player has no such NPC.
int32_t SPlayerSet::GetLastDlger(int32_t playerIndex)
{
    SPlayer* player = LivePlayer(playerIndex);
    const SNpc* npc = player != nullptr ? player->GetLastDlger() : nullptr;
    return npc != nullptr ? npc->GetPoolIndex() : -1;
}

void SPlayerSet::RegUIPos(int32_t playerIndex)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->RegUIPos();
}

void SPlayerSet::ResetTarget(int32_t playerIndex)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->ResetTarget();
}

// The third argument is accepted but not used; only the first value after the index reaches the
// player.
void SPlayerSet::ReqInstStep(int32_t playerIndex, int32_t a, int32_t)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->ReqInstStep(a);
}

// The result is null without a live player, so it must be tested before use.
SPlayerTask* SPlayerSet::GetPlayerTask(int32_t playerIndex)
{
    SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetTask() : nullptr;
}

// A result of 0 also stands for no live player; a caller that has to tell the two apart asks
// IsValid.
int32_t SPlayerSet::GetLevel(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetLevel() : 0;
}

// Needs the body as well as the player and returns -1 if either is missing, unlike GetLevel and
// GetSeries, which fall back to 0.
int32_t SPlayerSet::GetProf(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr && player->GetNpc() != nullptr ? player->GetProf() : -1;
}

int32_t SPlayerSet::GetSeries(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? static_cast<int32_t>(player->GetSeries()) : 0;
}

uint32_t SPlayerSet::GetTeamId(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetTeamId() : 0;
}

// The index only decides whether the event is raised; it is not passed to the scripts.
void SPlayerSet::OnNewroleFlagExChged(int32_t playerIndex)
{
    if (LivePlayer(playerIndex) != nullptr)
        SClientCallScript("OnPlayerEvent", "OnNewroleFlagExChged", 0);
}

// The id goes into sync state 0 of the player's NPC, not into the player, so without a body the
// call has no effect.
void SPlayerSet::SetTeamId(int32_t playerIndex, uint32_t teamId)
{
    const SPlayer* player = LivePlayer(playerIndex);
    if (SNpc* body = player != nullptr ? player->GetNpc() : nullptr)
        body->SetSyncState(0, teamId);
}

// A missing configuration gives -1, which keeps it apart from a configured count of 0.
int32_t SPlayerSet::GetTaskValNum()
{
    const SPlayerCfg* common = SPlayerComVar();
    return common != nullptr ? common->GetInt(0, player_taskval_num) : -1;
}

void SPlayerSet::MergeRewardInfo(SDefPlayerRwder* into, const SDefPlayerRwder& from)
{
    SRewardInfo::Merge(into, from);
}

// The casts change the type only: a value of -1 reaches the player as 4294967295.
void SPlayerSet::SetPoint(int32_t playerIndex, int32_t index, int32_t value)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->SetPoint(static_cast<uint32_t>(index), static_cast<uint32_t>(value));
}

uint32_t SPlayerSet::GetID(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetID() : 0;
}

// A missing player gives an empty text, not null, so that case needs no null test by the caller.
const char* SPlayerSet::GetName(int32_t playerIndex)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetName() : "";
}

void SPlayerSet::ChgMapChnl(int32_t playerIndex, int32_t channel)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->ChgMapChnl(static_cast<uint32_t>(channel));
}

uint32_t SPlayerSet::GetSyncAttr(int32_t playerIndex, int32_t index)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->GetSyncAttr(index) : 0;
}

// The new level comes before the old one, here and in the player's method.
void SPlayerSet::OnLevelUp(int32_t playerIndex, int32_t newLevel, int32_t oldLevel)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->OnLevelUp(newLevel, oldLevel);
}

void SPlayerSet::OnDeath(int32_t playerIndex)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->OnDeath();
}

int32_t SPlayerSet::ChkFlags(int32_t playerIndex, uint32_t mask)
{
    const SPlayer* player = LivePlayer(playerIndex);
    return player != nullptr ? player->ChkFlags(mask) : 0;
}

// The position is written only when 1 is returned; after a 0 the caller's vector still holds what
// it held before.
int32_t SPlayerSet::GetUIPos(int32_t playerIndex, SLogicVectorBase* out)
{
    const SPlayer* player = LivePlayer(playerIndex);
    if (player == nullptr || out == nullptr)
        return 0;
    *out = player->GetUIPos();
    return 1;
}

void SPlayerSet::ClearUIPos(int32_t playerIndex)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->ClearUIPos();
}

void SPlayerSet::OnBodyMoved(int32_t playerIndex)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->OnBodyMoved();
}

// The player hears of the entering NPC first. Only with own set does OnChgMapDone follow, so the
// map change is completed after the entry has been handled.
void SPlayerSet::OnNpcEnterMap(int32_t playerIndex, int32_t npcIndex, int32_t own)
{
    SPlayer* player = LivePlayer(playerIndex);
    if (player == nullptr)
        return;
    player->OnNpcEnter(npcIndex);
    if (own)
        player->OnChgMapDone();
}

// Leaving has no own case: the player is told the NPC index and nothing more.
void SPlayerSet::OnNpcLeaveMap(int32_t playerIndex, int32_t npcIndex)
{
    if (SPlayer* player = LivePlayer(playerIndex))
        player->OnNpcLeave(npcIndex);
}
