// Synchronisation records of one NPC: the full, short and login syncs, life and mana,
// synchronised states and attribute batches.

#include "client/logic/npc/SNpc.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSpawnCfg.h"

namespace
{
using namespace SMsgBytes;

constexpr int32_t STATE_SPAWN = 4;
// A spawn row index of all ten bits set: the NPC comes from no spawn point.
constexpr uint32_t SPAWN_NONE = 0x3FF;
constexpr uint32_t SPAWN_BITS = 0x3FF;
constexpr uint32_t SYNC_FLAG_SYNCED = 0x1;
constexpr int32_t VISIBLE_FADE_MS = 1250;
constexpr int32_t VOTE_PLAYER_TINY = 0;
constexpr int32_t VOTE_PLAYER = 1;
constexpr int32_t VOTE_OTHERS = 2;
constexpr int32_t VOTE_MOVIE = 1;

// Message 24: the fixed part ends at byte 71, the tagged values start at 72.
constexpr uint32_t FULL_RUN_SPEED = 13;
constexpr uint32_t FULL_DIRECTION = 15;
constexpr uint32_t FULL_CMD_KIND = 17;
constexpr uint32_t FULL_CMD_P1 = 18;
constexpr uint32_t FULL_CMD_P2 = 22;
constexpr uint32_t FULL_CMD_P3 = 26;
constexpr uint32_t FULL_CMD_P4 = 30;
constexpr uint32_t FULL_SPAWN = 34;
constexpr uint32_t FULL_VALUES = 72;
// Message 25: the packed position at 5-10, the tagged values from 14.
constexpr uint32_t TINY_POS = 5;
constexpr uint32_t TINY_VALUES = 14;
// Message 23: the fixed part ends at byte 45, the two names start at 46.
constexpr uint32_t LOGIN_LIFE = 8;
constexpr uint32_t LOGIN_NAMES = 46;
struct SNpcSyncLoginBase
{
    uint32_t offset;
    int32_t attr;
};
// Bytes 34-37 carry no attribute.
constexpr SNpcSyncLoginBase LOGIN_BASES[] = {{10, 0}, {14, 1},  {18, 2}, {22, 5},
                                             {26, 6}, {30, 11}, {38, 3}, {42, 4}};
// Messages 29 to 31: the records start after the serial id.
constexpr uint32_t RECORDS = 5;
constexpr uint32_t STATE_RECORD = 5;
constexpr uint32_t RECORD_HEAD = 2;
constexpr uint32_t RECORD_VALUE = 4;
constexpr int32_t MEMBER_COUNT = 4;
constexpr int32_t PAIR_GROUPS = 2;

// The spawn table of the NPC's map, null when the NPC is in no map or its map has none.
const SMapSpawnCfg* SyncSpawnTable(const SNpc& npc)
{
    const SLMap* map = npc.GetMap();
    return map && map->GetTemplateID() >= 1 ? SGetMapSpawnCfg(map->GetTemplateID()) : nullptr;
}

// G_NpcSet:<function>(npc, the tagged values of `count` bytes at `values`). A value that does
// not decode ends the list: the function gets the values before it.
void RaiseSyncScript(SNpc* npc, const char* function, const uint8_t* values, uint32_t count)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    SScriptCallHelper call(env, SScriptPath("G_NpcSet", function), 1);
    if (!call.IsPrepared() || !call.PushArg(SSCRIPTOBJARG(npc, "SNpc"))) // self npc
        return;
    if (count > 0 && count <= static_cast<uint32_t>(INT32_MAX))
    {
        // The decoder terminates texts in place: it works on a copy of the packet's tail.
        std::vector<char> copy(values, values + count);
        env->PushPackedValues(SSCRIPTPACKEDBUF{copy.data(), static_cast<int32_t>(count)});
        // self npc values...
    }
    call.Call();
}

// The text at [at, end) up to its terminator, or up to `end` when it has none; `*next` is
// where the following text starts (`end` when there is none).
std::string BoundedText(const uint8_t* at, const uint8_t* end, const uint8_t** next)
{
    const void* nul = std::memchr(at, 0, static_cast<size_t>(end - at));
    const uint8_t* stop = nul ? static_cast<const uint8_t*>(nul) : end;
    *next = nul ? stop + 1 : end;
    return std::string(reinterpret_cast<const char*>(at), static_cast<size_t>(stop - at));
}

// Reads the records of an attribute batch: for each record the attribute number and its mask,
// then one value per set bit of the `bits` low bits of the mask, in rising bit order, each
// handed to `apply` (attribute, bit, value). A record head or a value that would pass the end
// ends the batch; what was applied before stays.
template <class Apply>
void ReadMaskedRecords(const uint8_t* packet, uint32_t length, int32_t bits, Apply apply)
{
    uint32_t pos = RECORDS;
    while (pos < length)
    {
        if (length - pos < RECORD_HEAD)
            return;
        const int32_t attr = packet[pos];
        const uint32_t mask = packet[pos + 1];
        pos += RECORD_HEAD;
        for (int32_t bit = 0; bit < bits; ++bit)
        {
            if (!(mask & (1u << bit)))
                continue;
            if (length - pos < RECORD_VALUE)
                return;
            apply(attr, bit, ReadI32(packet + pos));
            pos += RECORD_VALUE;
        }
    }
}
} // namespace

void SNpc::ProcessSync(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < FULL_VALUES || !GetMap())
        return;
    SetCompoundAttr(CA_RUNSPEED, SCompoundVar::compound_current_idx, packet[FULL_RUN_SPEED]);
    const uint32_t spawn = ReadU16(packet + FULL_SPAWN) & SPAWN_BITS;
    SetSyncState(STATE_SPAWN, spawn == SPAWN_NONE ? static_cast<uint32_t>(-1) : spawn);
    if (const SMapSpawnCfg* spawns = SyncSpawnTable(*this))
        SetSpawnGroupName(spawns->GetStrAttr(static_cast<int32_t>(m_syncStates[STATE_SPAWN]) + 1,
                                             SMapSpawnCfg::COL_NAME));
    if (!m_hideAction)
    {
        const SLMap* map = GetMap();
        if (m_kind == npc_type_player && map && !map->IsSpecialFlag14())
            m_represent.SetVisible(VOTE_PLAYER, 0, 0, VISIBLE_FADE_MS);
        const SNpcSet* set = SGetNpcSet();
        if (set && set->GetVisibleForOtherPlayers() == 0 && IsHideCandidate())
            m_represent.SetVisible(VOTE_OTHERS, 0, 0, VISIBLE_FADE_MS);
        IMovieSceneServices& movie = SGetMovieSceneServices();
        if (movie.IsPlaying() && !movie.IsCurLocal())
            m_represent.SetVisible(VOTE_MOVIE, 0, 0, VISIBLE_FADE_MS);
    }
    Turn(ReadU16(packet + FULL_DIRECTION), ROT_CHG_SYNC, 1, 1, 0);
    m_action->ForceStand();
    m_action->DoCmd(packet[FULL_CMD_KIND], ReadI32(packet + FULL_CMD_P1),
                    ReadI32(packet + FULL_CMD_P2), ReadI32(packet + FULL_CMD_P3),
                    ReadI32(packet + FULL_CMD_P4));
    m_syncFlags |= SYNC_FLAG_SYNCED;
    m_head.ClearBloodTime();
    RefreshHeadInfo();
    RaiseSyncScript(this, "ProcessSync", packet + FULL_VALUES, length - FULL_VALUES);
}

void SNpc::ProcessSyncTiny(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < TINY_VALUES || !GetMap())
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t spawn = 0;
    SLMap::UnpackPos(packet + TINY_POS, &x, &y, &spawn);
    SetSyncState(STATE_SPAWN, static_cast<uint32_t>(spawn) == SPAWN_NONE
                                  ? static_cast<uint32_t>(-1)
                                  : static_cast<uint32_t>(spawn));
    if (const SMapSpawnCfg* spawns = SyncSpawnTable(*this))
        SetSpawnGroupName(spawns->GetStrAttr(static_cast<int32_t>(m_syncStates[STATE_SPAWN]) + 1,
                                             SMapSpawnCfg::COL_NAME));
    Turn(GetSpawnRowValue7(), ROT_CHG_SYNC, 1, 1, 0);
    if (!m_hideAction)
    {
        m_action->ForceStand();
        if (m_kind == npc_type_player && m_playerIndex != 0)
            m_represent.SetVisible(VOTE_PLAYER_TINY, 0, 0, VISIBLE_FADE_MS);
        const SNpcSet* set = SGetNpcSet();
        if (set && set->GetVisibleForOtherPlayers() == 0 && IsHideCandidate())
            m_represent.SetVisible(VOTE_OTHERS, 0, 0, VISIBLE_FADE_MS);
        IMovieSceneServices& movie = SGetMovieSceneServices();
        if (movie.IsPlaying() && !movie.IsCurLocal())
            m_represent.SetVisible(VOTE_MOVIE, 0, 0, VISIBLE_FADE_MS);
    }
    m_syncFlags |= SYNC_FLAG_SYNCED;
    m_head.ClearBloodTime();
    RefreshHeadInfo();
    RaiseSyncScript(this, "ProcessSyncTiny", packet + TINY_VALUES, length - TINY_VALUES);
}

void SNpc::OnMsgLoginSync(const uint8_t* packet, uint32_t length, int32_t found)
{
    if (!packet || length < LOGIN_NAMES)
        return;
    if (m_kind != npc_type_player)
        SetKind(npc_type_player);
    SetLife(ReadU16(packet + LOGIN_LIFE));
    for (const SNpcSyncLoginBase& base : LOGIN_BASES)
        SetCompoundAttr(base.attr, SCompoundVar::compound_base_idx, ReadI32(packet + base.offset));
    if (!found)
        Turn(0, ROT_CHG_SYNC, 1, 1, 0);
    // Both names end with a terminator; a name that runs to the end of the packet is taken as
    // far as it goes, and a missing append name is empty.
    const uint8_t* end = packet + length;
    const uint8_t* next = end;
    const std::string name = BoundedText(packet + LOGIN_NAMES, end, &next);
    const std::string appendName = BoundedText(next, end, &next);
    SetName(name.c_str());
    SetAppendName(appendName.c_str());
    NotifySelfAttrChged();
}

void SNpc::OnMsgLifeMana(int32_t life, int32_t mana)
{
    SetLife(life);
    SetMana(mana);
}

void SNpc::OnMsgSyncStates(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < RECORDS)
        return;
    const uint32_t count = (length - RECORDS) / STATE_RECORD;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* record = packet + RECORDS + i * STATE_RECORD;
        // SetSyncState skips indexes above 7 and values already held.
        SetSyncState(record[0], ReadU32(record + 1));
    }
    NotifySelfAttrChged();
}

void SNpc::OnMsgCompoundAttrs(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < RECORDS)
        return;
    ReadMaskedRecords(packet, length, MEMBER_COUNT,
                      [this](int32_t attr, int32_t member, int32_t value)
                      { SetCompoundAttr(attr, member, value); });
    NotifySelfAttrChged();
}

void SNpc::OnMsgPairAttrs(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < RECORDS)
        return;
    // Mask bit m + 4 g is member m of group g: group 0's values come first.
    ReadMaskedRecords(packet, length, MEMBER_COUNT * PAIR_GROUPS,
                      [this](int32_t attr, int32_t bit, int32_t value)
                      { SetPairAttr(attr, bit / MEMBER_COUNT, bit % MEMBER_COUNT, value); });
    NotifySelfAttrChged();
}

int32_t SNpc::IsSpawnAlwaysVisible() const
{
    constexpr int32_t SPAWN_MOVIESTAY = 18;
    const SMapSpawnCfg* spawns = SyncSpawnTable(*this);
    const int32_t spawn = static_cast<int32_t>(m_syncStates[STATE_SPAWN]);
    if (!spawns || spawn == -1)
        return 0;
    return spawns->GetIntAttr(spawn + 1, SPAWN_MOVIESTAY);
}
