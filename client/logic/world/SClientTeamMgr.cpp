/*
 * Keeps the roster of the player's team in a map keyed by player id and tells the scripts about
 * changes to it. OnMsg checks the length of a packet and dispatches it by sub-code. Member entries
 * are stored in the map first and then announced through MemberAdded, while status packets and the
 * periodic refresh both end in MemberUpdated. The own team id and the own record must be in place
 * before other members are announced, because the own group is looked up through them. The search
 * handlers leave the roster alone: they decode entries into local arrays or tables and pass these
 * to a script function.
 */
#include "client/logic/world/SClientTeamMgr.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/services/INpcRepresentServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU32;

constexpr const char* EVENT_TABLE = "OnTeamEvent";
constexpr const char* MEMBER_TYPE = "SClientTeamMemberInfo";
// Packed wire sizes, not struct sizes. A member entry is nine bytes of numbers and a 35-byte name,
// so 9 + 35 = 44.
constexpr uint32_t MEMBER_ENTRY = 44;
constexpr uint32_t SEARCH_ENTRY = 78;
constexpr uint32_t DETAIL_ENTRY = 37;
constexpr uint32_t PLAYER_ENTRY = 76;
constexpr uint32_t MEMBER_INFO_ENTRY = 5;
// 4 bytes of team id, 35 and 64 bytes of text, two single bytes and a 4-byte value: 4 + 35 + 64 +
// 2 + 4 = 109.
constexpr uint32_t SPECIAL_ENTRY = 109;
constexpr uint32_t HANDLER_COUNT = 12;
// The sync flag bits that tell an NPC the server has synchronised.
constexpr int32_t SYNCED_BITS = 7;

// Copies at most size - 1 bytes of a wire text, stopping at its zero, and
// terminates the copy.
void CopyText(char* to, size_t size, const uint8_t* from, size_t fromSize)
{
    // One byte is kept for the terminator, so a full 64-byte field copied into a 64-byte buffer
    // gives 63 characters. `size` must be at least 1, as the unsigned subtraction would wrap at 0.
    const size_t limit = std::min(size - 1, fromSize);
    size_t n = 0;
    while (n < limit && from[n] != 0)
    {
        to[n] = static_cast<char>(from[n]);
        ++n;
    }
    to[n] = '\0';
}

// Entries of `entrySize` that lie wholly in the message after `offset`.
uint32_t WholeEntries(uint32_t length, uint32_t offset, uint32_t entrySize)
{
    // The comparison comes first because the unsigned difference would wrap for a short message. A
    // cut-off last entry is not counted: length 100, offset 10 and size 44 give 90 / 44 = 2.
    return length > offset ? (length - offset) / entrySize : 0;
}

// Calls OnTeamEvent.function(args...) inside the script profiling scope.
template <class... Args> void CallTeamEvent(const char* function, Args... args)
{
    SClientCallScript(EVENT_TABLE, function, 0, args...);
}

// Built from the record's address. The callers pass records that live in m_members, whose
// addresses stay the same while other members are inserted.
SSCRIPTOBJARG MemberArg(SClientTeamMemberInfo& member)
{
    return SSCRIPTOBJARG(&member, MEMBER_TYPE);
}

// Pushes a list (a table indexed from 1) of the records as user objects of
// `typeName`; 0 when a push fails.
template <class T>
int32_t PushRecordList(IScriptEnv* env, T* records, int32_t count, const char* typeName)
{
    if (!env->NewTable()) // list
        return 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Record 0 goes to list index 1. The argument is built from the address of the caller's
        // element, and those arrays are locals of the message handlers.
        if (!env->SetTabelField(-1, i + 1, SSCRIPTOBJARG(&records[i], typeName)))
            return 0;
    }
    return 1;
}

// Calls OnTeamEvent.function(leading..., list) with the records as a list.
template <class T, class... Args>
void CallWithList(const char* function, const char* typeName, T* records, int32_t count,
                  Args... leading)
{
    SClientCallScriptWith(
        EVENT_TABLE, function, 0,
        [records, count, typeName](IScriptEnv& env)
        { return PushRecordList(&env, records, count, typeName); },
        SScriptNoResults(), leading...);
}

// The map of an NPC, null when it stands in none.
SLMap* NpcMap(int32_t npcIndex)
{
    SLMapPool* pool = SLMapPool::GetInstance();
    const int32_t mapIndex = SGetNpcServices().GetMapIndex(npcIndex);
    // A negative map index stands for no map and must not reach the pool.
    return pool && mapIndex >= 0 ? pool->GetElement(mapIndex) : nullptr;
}

// A map's channel: its instance id, 0 for an instance map.
int32_t MapChannel(const SLMap& map)
{
    // FollowCaptainChannel relies on the 0: it never asks for a change to channel 0.
    return map.IsInstance() ? 0 : map.GetInstanceId();
}

SLMap* ClientMap()
{
    SMapSet* maps = SGetMapSet();
    return maps ? maps->GetClientMap() : nullptr;
}

// Lists where the captain's entry goes first: a captain entry takes index 0
// (a later one replaces it), the others follow in packet order.
template <class T, size_t N>
int32_t PlaceCaptainFirst(std::array<T, N>& list, int32_t* count, bool* hasCaptain, const T& entry)
{
    // Tested before the room check, so a captain is accepted even when the list is full. `count`
    // is the highest index used by the others, not a length: entries A, captain C, B end as C, A,
    // B with `count` 2.
    if (entry.IsCaptain)
    {
        list[0] = entry;
        *hasCaptain = true;
        return 1;
    }
    // Index 0 stays reserved for the captain, so N slots hold at most N - 1 others.
    if (*count + 1 >= static_cast<int32_t>(N))
        return 0; // full: the surplus is dropped
    list[size_t(++*count)] = entry;
    return 1;
}
} // namespace

SClientTeamMgr::SClientTeamMgr() = default;

SClientTeamMgr::~SClientTeamMgr()
{
    // Unregisters only itself: if another object has been set as the team service meanwhile, that
    // one stays. The cast makes both sides the same base pointer type for the comparison.
    if (SLogicEnv::Get().teamServices == static_cast<ITeamServices*>(this))
        SLogicEnv::Get().teamServices = nullptr;
}

int32_t SClientTeamMgr::Init()
{
    constexpr int32_t TICK_PHASE = 0;
    // Starting values until sub-code 1 overwrites the role, the big-team value and both settings
    // from its packet.
    m_ownRole = 0;
    m_bigTeam = 0;
    m_settings[0] = 0;
    m_settings[1] = 2;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    // The stack height is restored below whether or not publishing worked, so a failed push leaves
    // nothing behind.
    const int32_t top = env->GetTop();
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SClientTeamMgr")) && // this
                              env->SetGlobalByPath("TeamMgr");                          //
    env->SetTop(top);
    if (!published)
        return 0;
    // The timer gets the module's own address as context, so the object has to outlive the
    // registration.
    if (!SRegTimeTrigger(STTL_3FPS, &SClientTeamMgr::TimeTrigger3FPSInvoker, this, TICK_PHASE))
        return 0;
    return 1;
}

void SClientTeamMgr::UnInit()
{
    // Nothing to undo: the composition root removes the module's services.
}

uint32_t SClientTeamMgr::DumpMemory(SOutput* stream)
{
    // Counts the object itself; the map's nodes are allocated separately and are not included.
    const uint32_t bytes = sizeof(*this);
    if (stream)
    {
        stream->WriteCString("SClientTeamMgr:");
        stream->Printf("%u", bytes);
        stream->EndLine(0);
    }
    return bytes;
}

void SClientTeamMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    // The bytes each sub-code needs before its entries; shorter messages are
    // ignored. Sub-codes 3 and 4 carry nothing.
    constexpr uint32_t FIXED_PART[HANDLER_COUNT] = {46, 10, 37, 2, 2, 7, 75, 3, 71, 3, 7, 3};
    // The position in the table is the sub-code, and FIXED_PART uses the same index, so both must
    // be changed together. Sub-code 0, for example, needs 46 bytes: two header bytes and one
    // 44-byte member entry.
    static constexpr SHandler HANDLERS[HANDLER_COUNT] = {
        &SClientTeamMgr::OnMemberAdded,      &SClientTeamMgr::OnOwnTeam,
        &SClientTeamMgr::OnMemberStatus,     &SClientTeamMgr::OnIgnored,
        &SClientTeamMgr::OnIgnored,          &SClientTeamMgr::OnChangeGroup,
        &SClientTeamMgr::OnInfoEdited,       &SClientTeamMgr::OnSearchResult,
        &SClientTeamMgr::OnDetailResult,     &SClientTeamMgr::OnPlayerSearchResult,
        &SClientTeamMgr::OnMemberInfoResult, &SClientTeamMgr::OnSpecialSearchResult};
    // The sub-code is the second byte, so two bytes are needed before it can be read.
    if (!message || length < 2)
        return;
    const uint32_t sub = message[1];
    // The handlers read their fixed offsets without testing again and depend on this check.
    // Sub-code 6 reads up to message[74] and so needs 75 bytes.
    if (sub >= HANDLER_COUNT || length < FIXED_PART[sub])
        return;
    (this->*HANDLERS[sub])(message, length);
}

void SClientTeamMgr::OnExit()
{
    m_members.clear();
    m_ownRole = 0;
    IPlayerServices& players = SGetPlayerServices();
    // Team id 0 means no team, which is how GetOwnGroup reads it. Without a client player there is
    // no index to write to.
    const int32_t own = players.GetClientPlayer();
    if (own >= 0)
        players.SetTeamId(own, 0);
}

// Periodic work.

void SClientTeamMgr::TimeTrigger3FPS()
{
    if (SGetPlayerServices().GetClientPlayer() < 0)
        return;
    INpcServices& npcs = SGetNpcServices();
    // Callbacks may not change the member map (members only leave on OnExit), but a script
    // could reach OnMsg; walk by key so a replaced record is not used after it went.
    std::vector<uint32_t> ids;
    ids.reserve(m_members.size());
    for (const auto& entry : m_members)
        ids.push_back(entry.first);
    for (uint32_t id : ids)
    {
        const int32_t npc = npcs.FindPlayerNpc(id);
        SClientTeamMemberInfo* member = FindMember(id);
        // A member without an NPC on this client keeps the values of the last status packet and
        // raises no update here.
        if (npc < 0 || !member)
            continue;
        // The record is refreshed before the event goes out, so the scripts read the current
        // values.
        RefreshFromNpc(*member, npc);
        MemberUpdated(*member);
    }
}

void SClientTeamMgr::TimeTrigger3FPSInvoker(void* object)
{
    // The cast has to name the same type as the pointer given to SRegTimeTrigger in Init, as a
    // void pointer carries no type.
    static_cast<SClientTeamMgr*>(object)->TimeTrigger3FPS();
}

// Operations for other modules.

SClientTeamMemberInfo* SClientTeamMgr::FindMember(uint32_t playerId)
{
    auto found = m_members.find(playerId);
    // The pointer stays valid while members are added or overwritten, but not after OnExit has
    // cleared the map.
    return found != m_members.end() ? &found->second : nullptr;
}

int32_t SClientTeamMgr::GetMemberByIdx(int32_t n, int32_t* modelId, int32_t* npcIndex)
{
    *npcIndex = -1;
    *modelId = 0;
    // Both outputs already hold -1 and 0 here, so a caller sees defined values when the index is
    // out of range.
    if (n < 0 || n >= GetMemberCount())
        return 0;
    // The order is that of ascending player ids, not of joining, so a new member with a lower id
    // shifts the indices after it.
    auto it = m_members.begin();
    std::advance(it, n);
    const SClientTeamMemberInfo& member = it->second;
    INpcServices& npcs = SGetNpcServices();
    const int32_t npc = npcs.FindPlayerNpc(member.PlayerId);
    // An NPC on this client supplies its own template id. Otherwise the model is computed from the
    // record: Prof 3 and Sex 1 give 3 * 2 + 1 + 1 = 8, and the NPC index stays -1.
    if (npc >= 0)
    {
        *modelId = npcs.GetTemplateId(npc);
        *npcIndex = npc;
    }
    else
    {
        *modelId = member.Prof * 2 + member.Sex + 1;
    }
    return 1;
}

// MemberAdded can mark only an NPC that exists when the entry arrives; this covers an NPC that the
// caller hands in by index at another time.
void SClientTeamMgr::ApplyMemberMark(int32_t npcIndex)
{
    INpcServices& npcs = SGetNpcServices();
    if (npcs.GetKind(npcIndex) != 0)
        return;
    const uint32_t playerId = npcs.GetPlayerId(npcIndex);
    // Player id 0 counts as no player and is not looked up.
    const SClientTeamMemberInfo* member = playerId != 0 ? FindMember(playerId) : nullptr;
    if (member && member->Mark != 0)
        AddMarkEffect(*member, npcIndex);
}

// Raises the script event with the NPC's player id and leaves the roster as it is; no record is
// erased here.
void SClientTeamMgr::NtyMembLeave(int32_t npcIndex)
{
    CallTeamEvent("OnMembLeave",
                  static_cast<unsigned int>(SGetNpcServices().GetPlayerId(npcIndex)));
}

int32_t SClientTeamMgr::MarkBodyEffect(int32_t mark)
{
    static constexpr int32_t EFFECTS[] = {340, 337, 341, 338, 339};
    // Marks count from 1, so mark 3 reads EFFECTS[2], which is 341. Anything outside 1 to 5 gives
    // 0, which AddMarkEffect takes as no effect.
    return mark >= 1 && mark <= 5 ? EFFECTS[mark - 1] : 0;
}

// Message 95.

void SClientTeamMgr::OnMemberAdded(const uint8_t* message, uint32_t)
{
    // The record is in the map before the event goes out, so the event carries the stored record
    // and not a temporary one.
    MemberAdded(StoreEntry(message + 2));
}

void SClientTeamMgr::OnOwnTeam(const uint8_t* message, uint32_t length)
{
    IPlayerServices& players = SGetPlayerServices();
    INpcServices& npcs = SGetNpcServices();
    const int32_t own = players.GetClientPlayer();
    // The own record is built from the client's NPC, so the packet is dropped when either the
    // player or its NPC is absent.
    const int32_t ownNpc = own >= 0 ? players.GetNpc(own) : -1;
    if (own < 0 || ownNpc < 0)
        return;
    // Must come before the MemberAdded calls: GetOwnGroup returns 0 while the team id is 0, and
    // members would be compared with the wrong group.
    players.SetTeamId(own, ReadU32(message + 2));
    // Two values share a byte: 0x12 gives role 2 and big-team value 1. In the settings byte the
    // high half goes to index 0 and the low half to index 1, so 0x31 gives 3 and 1.
    m_ownRole = message[6] & 0x0F;
    m_bigTeam = message[6] >> 4;
    m_settings[0] = message[7] >> 4;
    m_settings[1] = message[7] & 0x0F;

    SClientTeamMemberInfo record;
    record.PlayerId = players.GetID(own);
    record.Level = npcs.GetLevel(ownNpc);
    record.Prof = npcs.GetProf(ownNpc);
    record.Sex = npcs.GetSex(ownNpc);
    const char* name = npcs.GetName(ownNpc);
    // A null name becomes an empty text; a longer one is cut to fit the record.
    CopyText(record.Name, sizeof(record.Name), reinterpret_cast<const uint8_t*>(name ? name : ""),
             name ? std::strlen(name) : 0);
    record.Role = m_ownRole;
    record.LifePercent = npcs.GetLifePercent(ownNpc);
    record.ManaPercent = npcs.GetManaPercent(ownNpc);
    if (SLMap* map = NpcMap(ownNpc))
    {
        record.MapId = map->GetTemplateID();
        record.MapChnl = MapChannel(*map);
    }
    record.Pos = npcs.GetPos(ownNpc);
    record.Group = message[8];
    // The own record is stored before the entries of the others because GetOwnGroup finds the own
    // group through it. In the reverse order a first join would compare those members with group
    // 0.
    SClientTeamMemberInfo& stored = m_members[record.PlayerId];
    stored = record;
    MemberAdded(stored);

    // Entries start at byte 10. A message of 98 bytes holds (98 - 10) / 44 = 2 of them.
    const uint32_t count = WholeEntries(length, 10, MEMBER_ENTRY);
    for (uint32_t i = 0; i < count; ++i)
        MemberAdded(StoreEntry(message + 10 + i * MEMBER_ENTRY));
    // Raised last, when the whole packet is in the roster, so a script can read the members from
    // within OnJoin.
    CallTeamEvent("OnJoin", static_cast<unsigned int>(players.GetTeamId(own)));
}

void SClientTeamMgr::OnMemberStatus(const uint8_t* message, uint32_t)
{
    SLMap* clientMap = ClientMap();
    SClientTeamMemberInfo* member = FindMember(ReadU32(message + 2));
    if (!clientMap || !member)
        return;
    // The packet's values, replaced by what the client sees itself of a
    // synchronised visible NPC; the receive buffer stays untouched.
    SClientTeamMemberInfo status = *member;
    status.Level = message[6];
    status.LifePercent = message[7];
    status.ManaPercent = message[8];
    status.MapId = message[9];
    status.MapChnl = message[10];
    status.Pos =
        SLogicVectorBase{ReadI32(message + 11), ReadI32(message + 15), ReadI32(message + 19)};
    INpcServices& npcs = SGetNpcServices();
    const int32_t npc = npcs.FindPlayerNpc(member->PlayerId);
    // One set bit of the three is enough. With no NPC, or with none of the bits set, the packet's
    // values stand.
    if (npc >= 0 && (npcs.GetSyncFlags(npc) & SYNCED_BITS) != 0)
    {
        // The packet carries these fields in bytes, so they are narrowed alike.
        status.Level = npcs.GetLevel(npc) & 0xFF;
        status.LifePercent = npcs.GetLifePercent(npc) & 0xFF;
        status.ManaPercent = npcs.GetManaPercent(npc) & 0xFF;
        SLMap* npcMap = NpcMap(npc);
        status.MapId = (npcMap ? npcMap->GetTemplateID() : 0) & 0xFF;
        status.MapChnl = MapChannel(*clientMap) & 0xFF;
        status.Pos = npcs.GetPos(npc);
    }
    member->Level = status.Level;
    member->LifePercent = status.LifePercent;
    member->ManaPercent = status.ManaPercent;
    member->MapId = status.MapId;
    member->MapChnl = status.MapChnl;
    member->Pos = status.Pos;
    // These five fields come from the packet in either case, as the NPC is not asked for them.
    member->StatusVal3 = ReadI32(message + 23);
    member->MembFlags = message[27];
    member->StatusByte = message[28];
    member->StatusVal1 = ReadI32(message + 29);
    member->StatusVal2 = ReadI32(message + 33);
    // Comes after the flags are stored, because MemberUpdated reads MembFlags to decide on
    // following the captain.
    MemberUpdated(*member);
}

void SClientTeamMgr::OnIgnored(const uint8_t*, uint32_t)
{
}

void SClientTeamMgr::OnChangeGroup(const uint8_t* message, uint32_t)
{
    const uint32_t playerId = ReadU32(message + 2);
    SClientTeamMemberInfo* member = FindMember(playerId);
    if (!member)
        return;
    // Saved before the overwrite; the tests below compare the old group with the own one.
    const int32_t oldGroup = member->Group;
    member->Group = message[6];
    CallTeamEvent("OnMembChgGroup", oldGroup, MemberArg(*member));
    // Read after the record has changed, so when the own player is the one who moved this is
    // already the new group.
    const int32_t ownGroup = GetOwnGroup();
    if (playerId != GetOwnPlayerId())
    {
        // For another player only the own group's view matters. With own group 2, a move from 2 to
        // 1 raises OnDelMember, a move from 1 to 2 raises OnAddMember, and a move from 0 to 1
        // raises neither.
        if (oldGroup == ownGroup)
            CallTeamEvent("OnDelMember", MemberArg(*member), -1);
        if (member->Group == ownGroup)
            CallTeamEvent("OnAddMember", MemberArg(*member));
        return;
    }
    // The own player moved, so the visible group changes as a whole: first the members of the old
    // group are taken out, then those of the new one are added below. The own player is left out
    // of both passes.
    for (auto& entry : m_members)
    {
        if (entry.first != playerId && entry.second.Group == oldGroup)
            CallTeamEvent("OnDelMember", MemberArg(entry.second), -1);
    }
    for (auto& entry : m_members)
    {
        if (entry.first != playerId && entry.second.Group == ownGroup)
            CallTeamEvent("OnAddMember", MemberArg(entry.second));
    }
}

void SClientTeamMgr::OnInfoEdited(const uint8_t* message, uint32_t)
{
    char text[64];
    CopyText(text, sizeof(text), message + 8, 64);
    // Byte 2 is signed, so 0xFF reaches the script as -1. The text field spans bytes 8 to 71, and
    // the last three arguments follow it.
    CallTeamEvent("OnInfoEdited", static_cast<int32_t>(static_cast<int8_t>(message[2])),
                  static_cast<unsigned int>(ReadU32(message + 3)), int32_t(message[7]),
                  static_cast<const char*>(text), int32_t(message[72]), int32_t(message[73]),
                  int32_t(message[74]));
}

void SClientTeamMgr::OnSearchResult(const uint8_t* message, uint32_t length)
{
    std::array<SClientTeamSearchRet, SEARCH_MAX> list;
    // Limited to the array's size, so surplus entries in a long message are dropped.
    const int32_t count =
        static_cast<int32_t>(std::min<uint32_t>(WholeEntries(length, 3, SEARCH_ENTRY), SEARCH_MAX));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* e = message + 3 + uint32_t(i) * SEARCH_ENTRY;
        SClientTeamSearchRet& r = list[size_t(i)];
        // The fields do not follow wire order: Value0 lies at offset 73, behind the text and three
        // single bytes.
        r.Value0 = ReadU32(e + 73);
        r.Value1 = static_cast<int8_t>(e[0]);
        r.Value2 = ReadU32(e + 1);
        r.Value3 = e[5];
        CopyText(r.Text, sizeof(r.Text), e + 6, 64);
        r.Value5 = e[70];
        r.Value6 = e[71];
        r.Value7 = e[72];
        r.Value8 = e[77];
    }
    // The low half of byte 2 is passed first, then the high half: 0x31 arrives as 1 and 3.
    CallWithList("OnSearchRet", "SClientTeamSearchRet", list.data(), count,
                 int32_t(message[2] & 0x0F), int32_t(message[2] >> 4));
}

void SClientTeamMgr::OnDetailResult(const uint8_t* message, uint32_t length)
{
    std::array<SClientTeamSearchDetailRet, DETAIL_MAX> list;
    int32_t last = 0; // the highest index filled after the captain's
    bool hasCaptain = false;
    const uint32_t entries = WholeEntries(length, 71, DETAIL_ENTRY);
    // The entry count is not limited here, because a captain entry late in the packet must still
    // reach index 0. PlaceCaptainFirst drops the surplus of the others.
    for (uint32_t i = 0; i < entries; ++i)
    {
        const uint8_t* e = message + 71 + i * DETAIL_ENTRY;
        SClientTeamSearchDetailRet r;
        CopyText(r.Name, sizeof(r.Name), e, 35);
        r.Value0 = e[35];
        r.Value1 = e[36] >> 4;
        // The role is in the low half of the byte; the high half went to Value1.
        r.IsCaptain = (e[36] & 0x0F) == ROLE_CAPTAIN ? 1 : 0;
        PlaceCaptainFirst(list, &last, &hasCaptain, r);
    }
    // Without a captain entry, index 1 stays an empty record.
    const int32_t count = last > 0 || hasCaptain ? last + 1 : 0;
    CallWithList("OnSearchDetailRet", "SClientTeamSearchDetailRet", list.data(), count,
                 int32_t(message[70]));
}

void SClientTeamMgr::OnPlayerSearchResult(const uint8_t* message, uint32_t length)
{
    std::array<SClientPlayerSearchRet, PLAYER_SEARCH_MAX> list;
    const int32_t count = static_cast<int32_t>(
        std::min<uint32_t>(WholeEntries(length, 3, PLAYER_ENTRY), PLAYER_SEARCH_MAX));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* e = message + 3 + uint32_t(i) * PLAYER_ENTRY;
        SClientPlayerSearchRet& r = list[size_t(i)];
        // Entry layout: a 35-byte name, two single bytes, a 35-byte text and a 4-byte value, 76
        // bytes together.
        CopyText(r.Name, sizeof(r.Name), e, 35);
        r.Value0 = e[35];
        r.Value1 = e[36];
        CopyText(r.Text, sizeof(r.Text), e + 37, 35);
        r.Value2 = ReadU32(e + 72);
    }
    CallWithList("OnSearchPlayerRet", "SClientPlayerSearchRet", list.data(), count,
                 int32_t(message[2] & 0x0F), int32_t(message[2] >> 4));
}

void SClientTeamMgr::OnMemberInfoResult(const uint8_t* message, uint32_t length)
{
    std::array<SClientTeamSearchMemInfoRet, MEMBER_INFO_MAX> list;
    int32_t last = 0;
    bool hasCaptain = false;
    const uint32_t entries = WholeEntries(length, 7, MEMBER_INFO_ENTRY);
    for (uint32_t i = 0; i < entries; ++i)
    {
        const uint8_t* e = message + 7 + i * MEMBER_INFO_ENTRY;
        SClientTeamSearchMemInfoRet r;
        r.PlayerId = ReadU32(e);
        // The whole byte is the role here, unlike in the detail entries, where it shares the byte
        // with another value.
        r.IsCaptain = e[4] == ROLE_CAPTAIN ? 1 : 0;
        PlaceCaptainFirst(list, &last, &hasCaptain, r);
    }
    // `last` is an index, hence the + 1. A captain alone gives 1, no entries give 0, and two
    // others without a captain give 3 with an empty first record.
    const int32_t count = last > 0 || hasCaptain ? last + 1 : 0;
    CallWithList("OnSearchTeamMemInfo", "SClientTeamSearchMemInfoRet", list.data(), count);
}

void SClientTeamMgr::OnSpecialSearchResult(const uint8_t* message, uint32_t length)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    // The count byte may promise more entries than the message holds.
    const uint32_t count = std::min<uint32_t>(message[2], WholeEntries(length, 3, SPECIAL_ENTRY));
    // This result goes to OnTaskEvent rather than the team event table, and each entry is built as
    // a plain table with named fields instead of a user object.
    SScriptCallHelper call(env, SScriptPath("OnTaskEvent", "OnSpcTeamSearchRet"), 0);
    if (!call.IsPrepared() || !env->NewTable()) // list
        return;
    // An absolute index, because the key and the entry table are pushed above the list, which
    // would shift a relative one.
    const int32_t listIndex = env->GetTop();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* e = message + 3 + i * SPECIAL_ENTRY;
        char capName[35];
        char teamName[64];
        CopyText(capName, sizeof(capName), e + 4, 35);
        CopyText(teamName, sizeof(teamName), e + 39, 64);
        // Stops at the first step that fails and returns before the call, so the script does not
        // receive a partly filled list. Keys start at 1.
        if (!env->PushInt(int32_t(i + 1)) || // list, key
            !env->NewTable() ||              // list, key, entry
            !env->SetTabelField(-1, "TeamId", static_cast<unsigned int>(ReadU32(e))) ||
            !env->SetTabelField(-1, "CapName", static_cast<const char*>(capName)) ||
            !env->SetTabelField(-1, "TeamName", static_cast<const char*>(teamName)) ||
            !env->SetTabelField(-1, "CapLv", int32_t(e[103])) ||
            !env->SetTabelField(-1, "MembCnt", int32_t(e[104])) ||
            !env->SetTabelField(-1, "CapFloor", static_cast<unsigned int>(ReadU32(e + 105))) ||
            !env->SetTable(listIndex)) // list
            return;
    }
    call.Call();
}

// Member events.

SClientTeamMemberInfo& SClientTeamMgr::StoreEntry(const uint8_t* entry)
{
    // Starts from a fresh record, so a repeated entry for a known player also resets what the
    // entry does not carry, such as life, position and MembFlags.
    SClientTeamMemberInfo record;
    record.PlayerId = ReadU32(entry);
    record.Prof = entry[4];
    // One byte holds both values: 0x12 gives Sex 1 and Role 2.
    record.Sex = entry[5] >> 4;
    record.Role = entry[5] & 0x0F;
    record.EntryExtra = entry[6];
    record.Group = entry[7];
    record.Mark = entry[8];
    CopyText(record.Name, sizeof(record.Name), entry + 9, 35);
    // Creates the record or finds the existing one, which is then overwritten in place, so there
    // is one record per player id.
    SClientTeamMemberInfo& stored = m_members[record.PlayerId];
    stored = record;
    return stored;
}

void SClientTeamMgr::MemberAdded(SClientTeamMemberInfo& member)
{
    if (SGetPlayerServices().GetClientPlayer() < 0)
        return;
    // The own player is not announced to itself, and others only when they share its group. The
    // big-team event below has neither restriction.
    if (member.PlayerId != GetOwnPlayerId() && member.Group == GetOwnGroup())
        CallTeamEvent("OnAddMember", MemberArg(member));
    if (member.Mark != 0)
    {
        // The mark can be shown at once only if the player's NPC already exists; otherwise
        // ApplyMemberMark can add it later.
        const int32_t npc = SGetNpcServices().FindPlayerNpc(member.PlayerId);
        if (npc >= 0)
            AddMarkEffect(member, npc);
    }
    if (m_bigTeam)
        CallTeamEvent("OnBigTeamAddMember", MemberArg(member));
}

void SClientTeamMgr::MemberUpdated(SClientTeamMemberInfo& member)
{
    if (SGetPlayerServices().GetClientPlayer() < 0)
        return;
    // Bit 0 keeps its value between status packets, so the periodic refresh tries to follow the
    // captain again while it is set.
    if (member.PlayerId == GetOwnPlayerId() && (member.MembFlags & 1) != 0)
        FollowCaptainChannel();
    // Unlike OnAddMember, this event is raised for the own player too.
    if (member.Group == GetOwnGroup())
        CallTeamEvent("OnUpdateMember", MemberArg(member));
    if (m_bigTeam)
        CallTeamEvent("OnBigTeamUpdateMember", MemberArg(member));
}

void SClientTeamMgr::FollowCaptainChannel()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    SLMap* clientMap = ClientMap();
    // The captain has nobody to follow, and without a client map there is no channel to compare
    // with.
    if (own < 0 || m_ownRole == ROLE_CAPTAIN || !clientMap)
        return;
    auto captain =
        std::find_if(m_members.begin(), m_members.end(),
                     [](const auto& entry) { return entry.second.Role == ROLE_CAPTAIN; });
    if (captain == m_members.end())
        return;
    const SClientTeamMemberInfo& c = captain->second;
    // The captain must have bit 0 set as well and be on the same map in another channel. With both
    // on map 5, captain in channel 3 and client in channel 1, channel 3 is requested. Once the
    // client's map has that channel the last test fails and the requests end.
    if ((c.MembFlags & 1) != 0 && c.MapId != 0 && c.MapId == clientMap->GetTemplateID() &&
        c.MapChnl != 0 && c.MapChnl != MapChannel(*clientMap))
        players.ChgMapChnl(own, c.MapChnl);
}

void SClientTeamMgr::AddMarkEffect(const SClientTeamMemberInfo& member, int32_t npcIndex)
{
    const int32_t effect = MarkBodyEffect(member.Mark);
    if (effect != 0)
        SGetNpcRepresentServices().AddBodyEF(npcIndex, effect, 1, 1);
}

void SClientTeamMgr::RefreshFromNpc(SClientTeamMemberInfo& member, int32_t npcIndex)
{
    INpcServices& npcs = SGetNpcServices();
    // Overwrites only what the NPC can tell; group, role, mark and flags keep their stored values.
    member.Level = npcs.GetLevel(npcIndex);
    member.LifePercent = npcs.GetLifePercent(npcIndex);
    member.ManaPercent = npcs.GetManaPercent(npcIndex);
    SLMap* map = NpcMap(npcIndex);
    // An NPC without a map gives 0 for map and channel, and FollowCaptainChannel ignores a captain
    // with such values.
    member.MapId = map ? map->GetTemplateID() : 0;
    member.MapChnl = map ? MapChannel(*map) : 0;
    member.Pos = npcs.GetPos(npcIndex);
}

int32_t SClientTeamMgr::GetOwnGroup()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    // 0 is returned without a player, without a team and for a missing own record, so callers
    // cannot tell these cases from a real group 0.
    if (own < 0 || players.GetTeamId(own) == 0)
        return 0;
    const SClientTeamMemberInfo* member = FindMember(players.GetID(own));
    return member ? member->Group : 0;
}

uint32_t SClientTeamMgr::GetOwnPlayerId()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    // 0 stands for no client player, matching the use of 0 as no player in ApplyMemberMark.
    return own >= 0 ? players.GetID(own) : 0;
}
