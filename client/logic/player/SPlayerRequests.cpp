// The script methods of SPlayer that send requests to the server or ask the
// maps, the login module and the scripts.

#include "client/logic/player/SPlayer.h"

#include <algorithm>
#include <cstring>

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SMapSet.h"

namespace
{
// The map flag bits the revive and leave questions read.
constexpr int32_t MAP_FLAG_NO_REVIVE = 0x4;
constexpr int32_t MAP_FLAG_NO_LEAVE = 0x10;
// The template column whose value 3 forbids the user's revival.
constexpr int32_t MAP_COL_REVIVE_KIND = 8;
constexpr int32_t MAP_REVIVE_KIND_NONE = 3;
// The enter check of CanTrans: every condition, mode 0.
constexpr int32_t ENTER_ALL_CONDITIONS = 0x7FFF;
// The world object search of ObjAround.
constexpr int32_t OBJ_AROUND_CELLS = 8;
constexpr int32_t OBJ_AROUND_RADIUS = 1600;

constexpr int32_t UNQUEUED = 0;
constexpr int32_t QUEUED = 1;

/// Sends the named request with the values in order (time-out 30000 ms, counted as a request).
template <class... Values> void Send(const char* name, int32_t queued, Values... values)
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
    // A value the caller cannot push cancels the whole request, so the server never gets a
    // shortened argument list.
    if (caller.PushVal(values...))
        caller.DoCall(queued, SPlayer::REQ_TIMEOUT_MS, 1);
}

// A call without values picks this overload, since a plain function beats a template of equal fit;
// no empty PushVal is needed.
inline void Send(const char* name, int32_t queued)
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
    caller.DoCall(queued, SPlayer::REQ_TIMEOUT_MS, 1);
}

/// Copies `text` into the 256-byte field at `field`, cut to 255 bytes and terminated.
void CopyChkSysText(char* field, const char* text)
{
    // Null leaves the field as it was, which for the packet of OnChkSys means all zeros.
    if (text == nullptr)
        return;
    // One byte is kept for the terminator: a 300-byte text copies 255 bytes and writes the zero at
    // field[255].
    const size_t length = std::min<size_t>(std::strlen(text), SPlayer::CHKSYS_TEXT_SIZE - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}
} // namespace

const char* SPlayer::GetAccount() const
{
    const SClientLoginMgr* loginMgr = SGetLoginMgr();
    return loginMgr != nullptr ? loginMgr->GetAccount() : "";
}

void SPlayer::SetExp(int32_t hi, uint32_t lo)
{
    // Joined as unsigned so that no sign bit of one half spreads into the other: hi 1 and lo 5
    // give 4294967301, hi -1 and lo 0xFFFFFFFF give -1.
    m_exp.SetExp(static_cast<int64_t>(uint64_t(uint32_t(hi)) << 32 | lo));
}

int64_t SPlayer::GetLvExp() const
{
    return m_exp.IsLvAvailable() ? m_exp.GetLvMaxExp() : 0;
}

void SPlayer::ReqLevelUp()
{
    if (CanLevelUp())
        Send("ReqLvUp", UNQUEUED);
}

int32_t SPlayer::ChkNewroleFlagEx(uint32_t mask) const
{
    // Task value 1 holds the second set of flags, the one ReqChgNewroleFlagEx extends; a single
    // matching bit of the mask is enough for 1.
    return (m_task.GetTaskUVal(1) & mask) != 0 ? 1 : 0;
}

void SPlayer::ReqChgNewroleFlag(uint32_t mask)
{
    // The call ends when flags and mask share a bit: flags 0x1 with mask 0x4 goes on, flags 0x5
    // with the same mask does not.
    const uint32_t flags = m_syncAttrs[ATTR_NEWROLE_FLAGS];
    if ((flags & mask) != 0)
        return;
    // The last value tells the two flag sets apart under one request name: 0 for the synced
    // attribute here, 1 for task value 1 in ReqChgNewroleFlagEx.
    Send("ReqSetNewroleFlag", QUEUED, static_cast<int32_t>(mask), 0);
    // The merged flags are applied without waiting for an answer, so a repeated call stops at the
    // test above; 0x1 with mask 0x4 becomes 0x5.
    ChgSyncAttr(ATTR_NEWROLE_FLAGS, flags | mask);
}

void SPlayer::ReqChgNewroleFlagEx(uint32_t mask)
{
    const uint32_t flags = m_task.GetTaskUVal(1);
    if ((flags & mask) != 0)
        return;
    Send("ReqSetNewroleFlag", UNQUEUED, static_cast<int32_t>(mask), 1);
    m_task.ChgTaskUVal(1, flags | mask);
}

void SPlayer::ReqChgBroadcastEnable(uint32_t value)
{
    if (value != m_syncAttrs[ATTR_BROADCAST])
        Send("ReqChgBcE", UNQUEUED, value);
}

void SPlayer::ReqWorldGiftLs(uint32_t n)
{
    Send("ReqWGift", UNQUEUED, n);
}

void SPlayer::AcptGainWorldGift(int32_t n)
{
    Send("AcptWGift", UNQUEUED, n);
}

void SPlayer::ReqTrans(uint32_t mapTemplateId, int32_t n)
{
    const SLMap* map = BodyMap();
    // Without a body map, or when the target is the template the body already stands in, no
    // request goes out.
    if (map == nullptr || static_cast<uint32_t>(map->GetTemplateID()) == mapTemplateId)
        return;
    Send("ReqTrans", QUEUED, mapTemplateId, n);
}

int32_t SPlayer::CanTrans(int32_t mapTemplateId) const
{
    const SMapSet* mapSet = SGetMapSet();
    if (mapSet == nullptr)
        return 0;
    return mapSet->ChkEnterCond(mapTemplateId, m_poolIndex, 0, ENTER_ALL_CONDITIONS) ==
                   SMapSet::ENTER_OK
               ? 1
               : 0;
}

void SPlayer::ChgMapChnl(uint32_t channel)
{
    const SLMap* map = BodyMap();
    if (map != nullptr && !map->IsInstance())
        Send("ChgCnl", UNQUEUED, channel);
}

void SPlayer::ReqLeaveInstance()
{
    Send("LInst", UNQUEUED);
}

void SPlayer::ReqLeaveCurMap()
{
    Send("LInst", QUEUED);
}

int32_t SPlayer::TrapTo(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e)
{
    Send("ReqTrapto", UNQUEUED, a, b, c, d, e);
    return 1;
}

void SPlayer::ReqBeginInstGift()
{
    Send("ReqInstGTurn", UNQUEUED);
}

void SPlayer::ReqInstGift()
{
    Send("ReqInsGift", UNQUEUED);
}

void SPlayer::AcceptInstGift()
{
    Send("AcptGift", UNQUEUED);
}

void SPlayer::ReqInstStep(int32_t)
{
    const SLMap* map = BodyMap();
    if (map != nullptr && map->IsGamingInstance())
        SClientCallScript("G_CombatMgr", "ReqStep", 1);
}

void SPlayer::ReqBattleWith(const char* name)
{
    Send("ReqBttleWith", UNQUEUED, name ? name : "");
}

void SPlayer::ReqMapLReady()
{
    Send("MapLReady", UNQUEUED);
}

void SPlayer::ReqDialog(int32_t npcIndex)
{
    const SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    SNpc* body = GetNpc();
    if (npc == nullptr || body == nullptr || !npc->IsPlayerInRadius(m_poolIndex))
        return;
    body->TurnTo(npc->GetPosition(), SNpc::ROT_CHG_SYNC, 0);
    // The serial names the NPC to the server; npcIndex is only a slot of the client's own pool.
    Send("Dialg", UNQUEUED, npc->GetSerial());
}

void SPlayer::OnChkSys()
{
    // The device texts go only into this packet, never into a log.
    char packet[CHKSYS_SIZE] = {};
    // Byte 0 is the message id, bytes 1 to 256 the first text, bytes 257 to 512 the second; the
    // zeroed packet keeps the unused tail of each field at 0.
    packet[0] = static_cast<char>(CHKSYS_MSG_ID);
    CopyChkSysText(packet + 1, SGetDeviceDescText());
    CopyChkSysText(packet + 1 + CHKSYS_TEXT_SIZE, SGetDeviceTokenText());
    SSendMsgToServer(packet, CHKSYS_SIZE, UNQUEUED, REQ_TIMEOUT_MS, 1);
}

void SPlayer::ShowGuide(int32_t n)
{
    SClientCallScript("OnPlayerEvent", "OnShowGuide", 0, n);
}

int32_t SPlayer::ObjAround() const
{
    const SNpc* body = GetNpc();
    const SLMap* map = body != nullptr ? body->GetMap() : nullptr;
    if (map == nullptr)
        return 0;
    SLMapCell* cells[OBJ_AROUND_CELLS] = {};
    const int32_t count =
        map->ObjAround(body->GetPosition(), cells, OBJ_AROUND_CELLS, OBJ_AROUND_RADIUS);
    // A found cell counts only when it holds an object; the first such cell settles the answer.
    for (int32_t i = 0; i < count; ++i)
        if (cells[i] != nullptr && !cells[i]->GetObjs().empty())
            return 1;
    return 0;
}

int32_t SPlayer::CanUserRevive() const
{
    const SLMap* map = BodyMap();
    if (map == nullptr)
        return 0;
    // Either rule alone forbids the revival: template column 8 equal to 3, or flag bit 0x4 set on
    // the map.
    const bool forbidden = map->GetTemplateInt(MAP_COL_REVIVE_KIND) == MAP_REVIVE_KIND_NONE ||
                           map->HaveSpecialFlagBit(MAP_FLAG_NO_REVIVE);
    return forbidden ? 0 : 1;
}

int32_t SPlayer::CanUserLeave() const
{
    const SLMap* map = BodyMap();
    return map != nullptr && !map->HaveSpecialFlagBit(MAP_FLAG_NO_LEAVE) ? 1 : 0;
}

int32_t SPlayer::IsCurCanLocalRevive() const
{
    const SLMap* map = BodyMap();
    // Bit 0 of the detail value decides here and bit 1 in IsCurCanDefPRevive, so a detail of 3
    // satisfies both and 2 only the other; map flag 0x4 overrules either.
    return map != nullptr && !map->HaveSpecialFlagBit(MAP_FLAG_NO_REVIVE) &&
                   (map->GetUserReviveDetail() & 1) != 0
               ? 1
               : 0;
}

int32_t SPlayer::IsCurCanDefPRevive() const
{
    const SLMap* map = BodyMap();
    return map != nullptr && !map->HaveSpecialFlagBit(MAP_FLAG_NO_REVIVE) &&
                   (map->GetUserReviveDetail() & 2) != 0
               ? 1
               : 0;
}

int32_t SPlayer::GetTotalFatigue() const
{
    // Starts at 0 so that a script call that delivers no number yields 0.
    int32_t fatigue = 0;
    SClientCallScriptInt(&fatigue, "G_FatigueMgr", "GetTotalFatigue", 1);
    return fatigue;
}
