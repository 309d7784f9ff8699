/*
 * Holds a player's own data and turns its changes into script events. AttachWorld sets up a pooled
 * player and its records, and DettachWorld takes them down again; both call scripts along the way.
 * Attribute changes pass through ChgSyncAttr, which stores the value before it raises an event.
 * Level, team, map and similar values are not stored here: they are read from the body NPC, found
 * in the NPC pool by index on each call, so a player without a valid body reads as 0 or null.
 */
#include "client/logic/player/SPlayer.h"

#include <algorithm>
#include <cstring>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/player/SPlayerSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/task/STaskMgr.h"

namespace
{
// The wire layout of messages 7 and 21.
constexpr uint32_t EXP_MSG_LENGTH = 9;
// The id byte, a 32-bit value at bytes 1-4 and the record count at byte 5.
constexpr uint32_t GIFT_HEAD_LENGTH = 6;
constexpr uint32_t GIFT_RECORD_LENGTH = 20;

SSCRIPTOBJARG PlayerArg(SPlayer* player)
{
    return SSCRIPTOBJARG(player, "SPlayer");
}
} // namespace

SPlayer::SPlayer() = default;

SPlayer::~SPlayer()
{
    // Players are made in place in the module's pool, so the next player of the slot has this
    // address: a handle a script kept past the player (Me, FindPlayer), or one of its records
    // (GetTask, GetExpMan, ...), must reach neither freed members nor the next player.
    SClientForgetHandle(this, "SPlayer");
    // The records are members with addresses of their own, so forgetting the player's handle does
    // not cover them.
    SClientForgetHandle(&m_exp, "SPlayerExp");
    SClientForgetHandle(&m_buySell, "SPlayerBuySell");
    SClientForgetHandle(&m_task, "SPlayerTask");
    SClientForgetHandle(&m_shortCut, "SPlayerShortCut");
    SClientForgetHandle(&m_itemViewer, "SPlayerItemViewer");
    SClientForgetHandle(&m_godViewer, "SPlayerGodViewer");
    SClientForgetHandle(&m_battleMan, "SPlayerBattleMan");
    SClientForgetHandle(&m_movieDialog, "SPlayerMovieDialog");
}

void SPlayer::AttachWorld(uint32_t id, const char* name, const SLUUID* record, int32_t poolIndex)
{
    m_poolIndex = poolIndex;
    m_id = id;
    m_npcIndex = -1;
    m_createRecord = record != nullptr ? *record : SLUUID{};
    // The name is cut to its buffer and always terminated; everything between it and the
    // experience starts from zero.
    std::memset(m_name, 0, sizeof(m_name));
    // strncpy adds no terminator when the name fills the space; the last byte, zeroed above and
    // never written here, serves as one.
    if (name != nullptr)
        std::strncpy(m_name, name, NAME_SIZE - 1);
    m_lastPlayIP = 0;
    m_gmFlag = 0;
    // Filled directly and not through ChgSyncAttr, so that a new player raises no change events.
    std::fill(std::begin(m_syncAttrs), std::end(m_syncAttrs), 0u);
    m_roleCreateTime = 0;

    m_exp.Attach(poolIndex);
    m_buySell.Attach(poolIndex);
    m_task.Init(static_cast<uint32_t>(poolIndex));
    m_shortCut.Attach(poolIndex);
    m_itemViewer.Attach(poolIndex);
    // Bound by the player id, while the records around it take the pool index.
    m_movieState.Attach(id);
    m_godViewer.Attach(poolIndex);
    m_battleMan.Attach(poolIndex);
    m_movieDialog.Attach(poolIndex);

    m_firstLogin = 0;
    m_uiPos = {-1, -1, -1};
    // Both scripts run once all records are attached, so they meet a complete player.
    SClientCallScript("SScriptPlayer", "AttachWorld", 1, PlayerArg(this));
    SClientCallScript("SScriptPlayer", "Init", 1, PlayerArg(this));
}

void SPlayer::DettachWorld()
{
    // Runs first, while the records are still attached and the body has not been destroyed.
    SClientCallScript("SScriptPlayer", "Unit", 1, PlayerArg(this));
    if (SNpcPool::Get().GetValidNpc(m_npcIndex) != nullptr)
    {
        SGetNpcServices().Destroy(m_npcIndex);
        m_npcIndex = -1;
    }
    m_movieDialog.Detach();
    m_exp.Detach();
    m_buySell.Detach();
    m_itemViewer.Detach();
    m_task.Clear();
    // The god viewer stops viewing first, while the player still answers for its body.
    m_movieState.Detach();
    m_godViewer.Detach();
    m_battleMan.Detach();
    m_points.clear();
    SClientCallScript("SScriptPlayer", "DettachWorld", 1, PlayerArg(this));
    // Cleared last, so the closing script call still gets a player that knows its pool slot.
    m_poolIndex = -1;
}

// The change path.

uint32_t SPlayer::GetSyncAttr(int32_t index) const
{
    return index >= 0 && index < SYNC_ATTR_COUNT ? m_syncAttrs[index] : 0;
}

void SPlayer::ChgSyncAttr(int32_t index, uint32_t value)
{
    // Storing the value already held does nothing, so scripts hear only of real changes.
    if (index < 0 || index >= SYNC_ATTR_COUNT || m_syncAttrs[index] == value)
        return;
    const uint32_t old = m_syncAttrs[index];
    // Stored before any callback: a script that reads the attribute sees the new value, and a
    // nested change is compared against it.
    m_syncAttrs[index] = value;
    // The unsigned difference wraps and the cast restores the sign: from 100 to 70 gives
    // 4294967266, which reads as -30.
    const int32_t diff = static_cast<int32_t>(value - old);
    RaiseAttrCallback(index, value, diff);
    SClientCallScript("G_PlayerSet", "SyncAttrChged", 1, index, old, diff);
}

void SPlayer::RaiseAttrCallback(int32_t index, uint32_t value, int32_t diff)
{
    switch (index)
    {
    case ATTR_NEWROLE_FLAGS:
        SClientCallScript("OnPlayerEvent", "OnNewroleFlagChged", 0);
        break;
    case ATTR_ACTIVITY:
        // Without a task manager the notice is skipped, but the general script event still
        // follows.
        if (STaskMgr* taskMgr = SGetTaskMgr())
            taskMgr->NtyActivityChg();
        break;
    case ATTR_IB:
        SClientCallScript("OnPlayerEvent", "OnIbChged", 0, diff);
        break;
    case ATTR_BIND_IB:
        SClientCallScript("OnPlayerEvent", "OnBindIbChged", 0, diff);
        break;
    case ATTR_MONEY:
        SClientCallScript("OnPlayerEvent", "OnMoneyChged", 0, diff);
        break;
    case ATTR_VOUCHER:
        SClientCallScript("OnPlayerEvent", "OnVoucherChged", 0);
        break;
    case ATTR_ENERGY:
        // Passes the new value, where the money events pass the difference.
        SClientCallScript("OnPlayerEvent", "EnergyChged", 0, value);
        break;
    case ATTR_VIP_GIFT:
        SClientCallScript("OnPlayerEvent", "VIPGiftChged", 0);
        break;
    case ATTR_VIP_SCORE:
        SClientCallScript("OnPlayerEvent", "OnVipScoreChged", 0, diff);
        SClientCallScript("OnPlayerEvent", "VIPChged", 0);
        break;
    // Attributes without a case still reach scripts through the SyncAttrChged event of
    // ChgSyncAttr.
    default:
        break;
    }
}

// Keeps the value within 0 and INT32_MAX: 2,147,483,000 plus 1,000 is stored as 2,147,483,647, and
// a loss larger than the holding stops at 0.
void SPlayer::ChgSyncAttrClamped(int32_t index, int64_t value)
{
    // Sums are taken on 64 bits so that a gain near the top cannot wrap into a loss.
    const int64_t kept = std::min<int64_t>(std::max<int64_t>(value, 0), INT32_MAX);
    ChgSyncAttr(index, static_cast<uint32_t>(kept));
}

void SPlayer::ModMoney(int32_t delta)
{
    ChgSyncAttrClamped(ATTR_MONEY, int64_t(m_syncAttrs[ATTR_MONEY]) + delta);
}

void SPlayer::ModVoucher(int32_t delta)
{
    ChgSyncAttrClamped(ATTR_VOUCHER, int64_t(m_syncAttrs[ATTR_VOUCHER]) + delta);
}

// Spends ATTR_IB first and takes the rest from ATTR_BIND_IB. With 30 and 50 held, a cost of 40
// leaves 0 and 40. If both together fall short, nothing changes.
void SPlayer::ClientCostIB(int32_t cost)
{
    const int64_t ib = m_syncAttrs[ATTR_IB];
    const int64_t bindIb = m_syncAttrs[ATTR_BIND_IB];
    if (ib + bindIb < cost)
        return;
    if (ib > cost)
    {
        if (cost != 0)
            ChgSyncAttrClamped(ATTR_IB, ib - cost);
    }
    else
    {
        ChgSyncAttr(ATTR_IB, 0);
        // When ATTR_IB equals the cost it has paid everything, and ATTR_BIND_IB stays untouched.
        if (ib < cost)
            ChgSyncAttrClamped(ATTR_BIND_IB, bindIb - (cost - ib));
    }
    // The total falls by the full cost, whichever of the two paid it.
    if (cost != 0)
        ChgSyncAttrClamped(ATTR_IB_TOTAL, int64_t(m_syncAttrs[ATTR_IB_TOTAL]) - cost);
}

// Messages and notices.

void SPlayer::OnMsgExp(const uint8_t* message, uint32_t length)
{
    if (message == nullptr || length < EXP_MSG_LENGTH)
        return;
    const uint64_t raw = SMsgBytes::ReadField<uint64_t>(message + 1);
    const int64_t old = m_exp.GetExp();
    m_exp.SetExp(static_cast<int64_t>(raw));
    // Subtracted unsigned to avoid signed overflow, then cut to the low 32 bits: from 1,000 to
    // 1,250 the script gets 250.
    const int32_t diff = static_cast<int32_t>(static_cast<uint32_t>(raw - uint64_t(old)));
    SClientCallScript("OnPlayerEvent", "ExpChged", 0, diff);
}

void SPlayer::OnMsgWorldGiftLs(const uint8_t* message, uint32_t length)
{
    if (message == nullptr || length < GIFT_HEAD_LENGTH)
        return;
    // The count is taken no further than the records the message holds.
    const uint32_t held = (length - GIFT_HEAD_LENGTH) / GIFT_RECORD_LENGTH;
    // A message of 46 bytes holds two records, so a count byte of 5 still yields two.
    const uint32_t count = std::min<uint32_t>(message[5], held);
    // Each message replaces the whole list and does not add to it.
    m_worldGifts.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* record = message + GIFT_HEAD_LENGTH + i * GIFT_RECORD_LENGTH;
        SCWGift gift;
        std::memcpy(gift.data, record, sizeof(gift.data));
        gift.value = SMsgBytes::ReadU32(record + sizeof(gift.data));
        m_worldGifts.push_back(gift);
    }
    SClientCallScript("OnPlayerEvent", "OnWorldGiftLs", 0, SMsgBytes::ReadU32(message + 1));
}

void SPlayer::SetTargetNpc(const SNpc* npc)
{
    // Null leaves the earlier target in place.
    if (npc != nullptr)
        m_lastDlger.Set(npc->GetSerial(), npc->GetPoolIndex());
}

void SPlayer::SetPoint(uint32_t index, uint32_t value)
{
    // Makes a missing entry and, unlike ChgSyncAttr, raises the event even when the value stays
    // the same.
    m_points[index] = value;
    SClientCallScript("OnPlayerEvent", "OnPointChged", 0, index, value);
}

uint32_t SPlayer::GetPointVal(uint32_t index) const
{
    // Looked up with find so that asking for an unknown index adds no entry.
    auto found = m_points.find(index);
    return found != m_points.end() ? found->second : 0;
}

void SPlayer::OnLevelUp(int32_t newLevel, int32_t oldLevel)
{
    if (STaskMgr* taskMgr = SGetTaskMgr())
        taskMgr->IncProcTaskVer();
    // Activities are evaluated again before the script event, so its handlers meet the updated
    // tasks.
    m_task.ReEvalActivities();
    SClientCallScript("OnPlayerEvent", "LevelUp", 0, newLevel, oldLevel);
}

void SPlayer::OnDeath()
{
    SGetPlayerCtrServices().StopAutoAct();
    SClientCallScript("OnPlayerEvent", "Death", 0);
    SGetRepresentCameraServices().SetCameraParam(1);
}

void SPlayer::OnChgMapDone()
{
    if (SNpc* body = GetNpc())
        body->NotifyAllAttrChged();
    SClientCallScript("G_MapSet", "OnChgMapDone", 1);
}

void SPlayer::TimeTrigger1FPS()
{
    m_godViewer.TimeTrigger1FPS();
    SClientCallScript("SScriptPlayer", "TimeTrigger1FPS", 1, PlayerArg(this));
}

// The body.

SNpc* SPlayer::GetNpc() const
{
    return SNpcPool::Get().GetValidNpc(m_npcIndex);
}

SLMap* SPlayer::BodyMap() const
{
    const SNpc* body = GetNpc();
    return body != nullptr ? body->GetMap() : nullptr;
}

SLMap* SPlayer::GetMap() const
{
    return BodyMap();
}

uint32_t SPlayer::GetTeamId() const
{
    const SNpc* body = GetNpc();
    // State 0 is the team id, the same one OnPlayerLeft compares.
    return body != nullptr ? body->GetSyncState(0) : 0;
}

uint32_t SPlayer::GetColor() const
{
    const SNpc* body = GetNpc();
    return body != nullptr ? body->GetSyncState(6) : 0;
}

int32_t SPlayer::GetLevel() const
{
    const SNpc* body = GetNpc();
    return body != nullptr ? static_cast<int32_t>(body->GetLevel()) : 0;
}

int32_t SPlayer::GetProf() const
{
    const SNpc* body = GetNpc();
    return body != nullptr ? body->GetProfession() : 0;
}

int32_t SPlayer::GetSex() const
{
    const SNpc* body = GetNpc();
    return body != nullptr ? body->GetSex() : 0;
}

int32_t SPlayer::GetVipLv() const
{
    const SNpc* body = GetNpc();
    return body != nullptr ? static_cast<int32_t>(body->GetVip()) : 0;
}

SNpc* SPlayer::GetLastDlger()
{
    // The check below relates the stored NPC to the body's map, so without a body there is no
    // answer and the stored target is kept.
    if (GetNpc() == nullptr)
        return nullptr;
    if (!m_lastDlger.IsInMapOfNpc(m_npcIndex))
    {
        // Forgotten once it fails the map check; it does not come back until SetTargetNpc stores
        // one again.
        m_lastDlger.Reset();
        return nullptr;
    }
    return SNpcPool::Get().GetValidNpc(m_lastDlger.GetPoolIndex());
}

void SPlayer::RegUIPos()
{
    // Without a body the position stored before stays.
    if (const SNpc* body = GetNpc())
        m_uiPos = body->GetPosition();
}

// The accessors of the own player.

SPlayer* SGetClientPlayer()
{
    // The own player has pool slot 0. The slot's object may exist while no player is in use there,
    // hence the IsValid test.
    SPlayer* player = SPlayerSet::GetPoolPlayer(0);
    return player != nullptr && player->IsValid() ? player : nullptr;
}

SNpc* SGetClientNpc()
{
    const SPlayer* player = SGetClientPlayer();
    return player != nullptr ? player->GetNpc() : nullptr;
}
