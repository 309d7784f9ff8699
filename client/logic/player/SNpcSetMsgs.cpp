/*
 * Turns the server messages 23 to 73 into changes on the NPC set. OnMsg looks the id up in a
 * constant table and calls either a handler of the set or OnNpcMsg, which goes back to the table
 * for the NPC's member function. Handlers check the length before they read their fields and find
 * the NPC by the serial at bytes 1 to 4. Creation and removal also call scripts and services that
 * may destroy the NPC, so they look it up again by pool index and serial before using it further.
 * Nothing is kept here between messages.
 */
#include "client/logic/player/SNpcSetMsgs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/ITeamServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "engine/base/io/SOutput.h"

namespace
{
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU16;
using SMsgBytes::ReadU32;

// The shortest message each creation handler reads whole.
constexpr uint32_t LOGIN_MIN_LENGTH = 46;
// The name field ends the shortest message: PLAYER_NAME_AT 37 plus PLAYER_NAME_SIZE 35 gives 72.
constexpr uint32_t PLAYER_ADDED_MIN_LENGTH = 72;
// Byte 13, the creation bits, is the last one OnNpcSpawn reads itself.
constexpr uint32_t SPAWN_MIN_LENGTH = 14;
// The id, the serial and the byte that asks for the leave effect.
constexpr uint32_t PLAYER_LEFT_LENGTH = 6;
// Message 24: the name field and the spawn word's bits.
constexpr uint32_t PLAYER_NAME_AT = 37;
constexpr uint32_t PLAYER_NAME_SIZE = 35;
constexpr uint32_t SPAWN_IGNORED_BIT = 0x400;
constexpr uint32_t SPAWN_ARRIVAL_EF_BIT = 0x800;
// Message 25: the bits of byte 13 handed to the creation.
constexpr uint32_t SPAWN_IGNORED_MASK = 0x0F;
// Cast effects of a player's arrival and of its leave.
constexpr int32_t ARRIVAL_EF = 20;
constexpr int32_t LEAVE_EF = 21;
// The own player's body: its player slot, its level group and creation flags.
constexpr int32_t OWN_PLAYER_SLOT = 0;
constexpr int32_t OWN_LEVEL_GROUP = -1;
// Placement and turn values of the set's own handlers.
constexpr int32_t PLACE_GLIDE = 2;

/// One entry of the handler table: a handler of the set, or one of the NPC the message names
/// (reached through OnNpcMsg), with the shortest length the handler reads.
struct SNpcSetMsgEntry
{
    // Null marks an id without a handler; HandlerOf looks at this pointer alone.
    SNpcSetMsgs::Handler set;
    // Non-null only in the entries whose `set` is OnNpcMsg.
    SNpc::MsgHandler npc;
    uint32_t minLength;
};

// The length stays 0 because a set handler checks its own; OnNpcMsg is the one reader of
// minLength.
constexpr SNpcSetMsgEntry Set(SNpcSetMsgs::Handler handler)
{
    return {handler, nullptr, 0};
}

// Each NPC entry shares OnNpcMsg as its set handler, so HandlerOf can answer from one pointer and
// the member function is picked later by id.
constexpr SNpcSetMsgEntry Npc(SNpc::MsgHandler handler, uint32_t minLength)
{
    return {&SNpcSetMsgs::OnNpcMsg, handler, minLength};
}

constexpr SNpcSetMsgEntry NONE = {nullptr, nullptr, 0};

// Index: message id - 23. The NPC handlers' lengths are the fixed lengths of their ids (at
// least the serial id for the variable ones), so that a message handed in directly is checked
// as the dispatcher checks a received one.
constexpr SNpcSetMsgEntry MSG_TABLE[SNpcSet::MSG_COUNT] = {
    Set(&SNpcSetMsgs::OnLoginDone),       // 23
    Set(&SNpcSetMsgs::OnPlayerAdded),     // 24
    Set(&SNpcSetMsgs::OnNpcSpawn),        // 25
    Set(&SNpcSetMsgs::OnPlayerLeft),      // 26
    Set(&SNpcSetMsgs::OnMsgLifeMana),     // 27
    Npc(&SNpc::OnMsgIgnore28, 8),         // 28
    Npc(&SNpc::OnMsgSyncStates, 5),       // 29
    Npc(&SNpc::OnMsgCompoundAttrs, 5),    // 30
    Npc(&SNpc::OnMsgPairAttrs, 5),        // 31
    NONE,                                 // 32
    NONE,                                 // 33
    NONE,                                 // 34
    Npc(&SNpc::OnMsgAction13, 22),        // 35
    Npc(&SNpc::OnMsgAction15, 21),        // 36
    Npc(&SNpc::OnMsgRun5, 12),            // 37
    Npc(&SNpc::OnMsgRun6, 13),            // 38
    Npc(&SNpc::OnMsgRun5, 15),            // 39
    Npc(&SNpc::OnMsgRun6, 13),            // 40
    Npc(&SNpc::OnMsgRun5, 12),            // 41
    Npc(&SNpc::OnMsgRun6, 13),            // 42
    Npc(&SNpc::OnMsgStopRun, 5),          // 43
    Npc(&SNpc::OnMsgCastFull, 27),        // 44
    Npc(&SNpc::OnMsgCastAtDir, 19),       // 45
    Npc(&SNpc::OnMsgCastWithAct, 34),     // 46
    Npc(&SNpc::OnMsgCastTurn, 9),         // 47
    Npc(&SNpc::OnMsgCastTurnAt, 21),      // 48
    NONE,                                 // 49
    NONE,                                 // 50
    Set(&SNpcSetMsgs::OnMsgCastMotion),   // 51
    NONE,                                 // 52
    Npc(&SNpc::OnMsgSpecialAct, 25),      // 53
    Npc(&SNpc::OnMsgAction9, 11),         // 54
    Set(&SNpcSetMsgs::OnMsgEndAction9),   // 55
    Set(&SNpcSetMsgs::OnMsgEndAction9At), // 56
    Npc(&SNpc::OnMsgAction11, 26),        // 57
    NONE,                                 // 58
    Npc(&SNpc::OnMsgTransTo, 20),         // 59
    Npc(&SNpc::OnMsgCastEF, 11),          // 60
    Npc(&SNpc::OnMsgBodyEF, 8),           // 61
    Npc(&SNpc::OnMsgRevive, 5),           // 62
    Npc(&SNpc::OnMsgShowUnitAt, 17),      // 63
    Npc(&SNpc::OnMsgFigure, 13),          // 64
    NONE,                                 // 65
    Set(&SNpcSetMsgs::OnMsgTurn),         // 66
    Set(&SNpcSetMsgs::OnMsgTurn),         // 67
    Set(&SNpcSetMsgs::OnMsgTurnAt7),      // 68
    Npc(&SNpc::OnMsgMotion, 20),          // 69
    Npc(&SNpc::OnMsgMoveTo, 17),          // 70
    Set(&SNpcSetMsgs::OnMsgSetType),      // 71
    Npc(&SNpc::OnMsgActSync, 25),         // 72
    Npc(&SNpc::OnMsgSetLevel, 6),         // 73
};

// Lengths of the set's own per-NPC handlers.
constexpr uint32_t LIFE_MANA_LENGTH = 21;
// The 16-bit time at bytes 25-26 is the last field read.
constexpr uint32_t CAST_MOTION_LENGTH = 27;
constexpr uint32_t END_ACTION9_LENGTH = 5;
// The id, the serial, then a position of three 32-bit values at bytes 5 to 16.
constexpr uint32_t END_ACTION9_AT_LENGTH = 17;
constexpr uint32_t TURN_LENGTH = 7;
// Two bytes longer than TURN_LENGTH, as the direction sits at bytes 7-8 instead of 5-6.
constexpr uint32_t TURN_AT7_LENGTH = 9;
constexpr uint32_t SET_TYPE_LENGTH = 9;

bool IsLongEnough(const uint8_t* message, uint32_t length, uint32_t minLength)
{
    if (length >= minLength)
        return true;
    // An empty message has no id byte to read, so it is logged with id 0.
    SClientLogShortMessage("SNpcSet", length > 0 ? message[0] : 0, length);
    return false;
}

// Reads 12 bytes with no check of its own; the caller must have verified the length first.
SLogicVectorBase ReadPos(const uint8_t* at)
{
    return {ReadI32(at), ReadI32(at + 4), ReadI32(at + 8)};
}

// The NPC of the pool slot while it still carries `serial`: a script called on the way may
// have destroyed it, and the slot may hold another NPC by then.
SNpc* LiveNpc(int32_t index, uint32_t serial)
{
    SNpc* npc = SNpcPool::Get().GetValidNpc(index);
    return npc && npc->GetSerial() == serial ? npc : nullptr;
}

// The client map's index, -1 when there is none.
int32_t ClientMapIndex()
{
    const SMapSet* maps = SGetMapSet();
    const int32_t mapIndex = maps ? maps->GetClientMapIndex() : -1;
    // An index whose map is not loaded also gives -1, because the creation handlers use the map of
    // the returned index without another null check.
    return mapIndex >= 0 && SLMapHandle(mapIndex).GetMap() ? mapIndex : -1;
}

// The name field of message 24, cut at its NUL and terminated even without one.
void ReadPlayerName(const uint8_t* message, char (&name)[PLAYER_NAME_SIZE + 1])
{
    const uint8_t* field = message + PLAYER_NAME_AT;
    const void* end = std::memchr(field, 0, PLAYER_NAME_SIZE);
    // A name that fills all 35 bytes has no NUL: the length is then 35 and the terminator goes
    // into name[35], the extra element of the buffer.
    const size_t length =
        end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : PLAYER_NAME_SIZE;
    std::memcpy(name, field, length);
    name[length] = '\0';
}
} // namespace

SNpcSetMsgs& SNpcSetMsgs::Get()
{
    static SNpcSetMsgs msgs;
    return msgs;
}

SNpcSetMsgs::Handler SNpcSetMsgs::HandlerOf(int32_t id)
{
    // The mask lets one comparison reject ids below the first as well: id 22 gives -1, which
    // becomes 255 and lies past the last slot.
    const int32_t slot = (id - SNpcSet::MSG_FIRST) & 0xFF;
    return slot < SNpcSet::MSG_COUNT ? MSG_TABLE[slot].set : nullptr;
}

int32_t SNpcSetMsgs::HasHandler(int32_t id) const
{
    return HandlerOf(id) != nullptr ? 1 : 0;
}

// The id byte is read before a handler checks the length, so the caller must pass at least one
// byte. An id without a handler is dropped silently.
void SNpcSetMsgs::OnMsg(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    if (Handler handler = HandlerOf(message[0]))
        handler(set, message, length);
}

// Null stands for a short message as well as for a serial the set does not find. The callers treat
// both alike and do nothing.
SNpc* SNpcSetMsgs::FindMsgNpc(const SNpcSet& set, const uint8_t* message, uint32_t length,
                              uint32_t minLength)
{
    if (!IsLongEnough(message, length, minLength))
        return nullptr;
    return set.FindNpcByID(SMsgBytes::ReadU32(message + 1));
}

void SNpcSetMsgs::OnNpcMsg(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    const int32_t slot = message[0] - SNpcSet::MSG_FIRST;
    // OnNpcMsg is public and may be called without HandlerOf, so the range and the member pointer
    // are checked again before use.
    if (slot < 0 || slot >= SNpcSet::MSG_COUNT || !MSG_TABLE[slot].npc)
        return;
    // The serial id itself must be there whatever the entry says.
    const uint32_t minLength = std::max<uint32_t>(MSG_TABLE[slot].minLength, 5);
    if (SNpc* npc = FindMsgNpc(set, message, length, minLength))
        (npc->*MSG_TABLE[slot].npc)(message, length);
}

// Creation and removal.

void SNpcSetMsgs::OnLoginDone(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    if (!IsLongEnough(message, length, LOGIN_MIN_LENGTH))
        return;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t playerIndex = players.GetClientPlayer();
    // The index may be negative while there is no own player; the message then has no one to bind
    // a body to and is dropped.
    SPlayer* player = playerIndex >= 0 ? players.GetPlayer(playerIndex) : nullptr;
    if (!player)
        return;
    const uint32_t serial = ReadU32(message + 1);
    const int32_t level = message[7];
    SNpcPool& pool = SNpcPool::Get();
    int32_t index = set.FindIndexBySerial(serial);
    // Stays 1 when an existing body is reused and drops to 0 only when one is created.
    // OnMsgLoginSync receives it, and the login scripts run only for 0.
    int32_t found = 1;
    SNpc* own = pool.GetValidNpc(pool.GetClientNpcIndex());
    // Three cases in order: an NPC of the set already carries the serial and just takes the level;
    // the own body exists under another serial and is renumbered; otherwise a new body is created.
    if (index >= 0)
    {
        if (SNpc* npc = pool.GetValidNpc(index))
            npc->SetLevel(static_cast<uint32_t>(level));
    }
    else if (own)
    {
        // The body keeps its slot and everything it holds; only its serial id changes. Serial 0
        // would leave it in use yet invalid, its slot lost: it keeps its serial then.
        index = own->GetPoolIndex();
        if (serial != 0)
            set.ChangeSerial(*own, serial);
    }
    else
    {
        // The template id comes from bytes 5-6 and the level from byte 7; both apply here only
        // when no body could be reused.
        index = set.Create(ReadU16(message + 5), level, OWN_LEVEL_GROUP, 1, serial, 1, 1);
        found = 0;
    }
    // Looked up once for all three cases, which also catches a creation that gave no valid NPC.
    SNpc* npc = pool.GetValidNpc(index);
    if (!npc)
        return;
    const uint32_t playerId = player->GetID();
    // Player and body are linked in both directions before the login data is applied to the body.
    player->SetNpcIndex(index);
    npc->SetPlayerIndex(OWN_PLAYER_SLOT);
    npc->SetPlayerRoleId(playerId);
    // Taken from the NPC and not from the message: a body that kept its serial because the message
    // carried 0 would otherwise fail the LiveNpc check below.
    const uint32_t npcSerial = npc->GetSerial();
    npc->OnMsgLoginSync(message, length, found);
    if (!LiveNpc(index, npcSerial))
        return;
    // Reached only while the body still holds its slot, so the player id is never entered for a
    // slot that the login sync emptied.
    set.InsertPlayerId(playerId, index);
    if (!found)
    {
        SClientCallScript("OnLoginEvent", "LoginDone", 0);
        SClientCallScript("MainUI", "Hide", 0);
    }
}

int32_t SNpcSetMsgs::BeginCreationMsg(SNpcSet& set, const uint8_t* message, uint32_t length,
                                      uint32_t minLength, uint32_t* serial)
{
    if (!IsLongEnough(message, length, minLength))
        return -1;
    *serial = ReadU32(message + 1);
    // The old holder of the serial goes before a new NPC takes it, and it goes even when the map
    // lookup below then gives -1. A short message has returned earlier and destroys nothing.
    set.Destroy(set.FindIndexBySerial(*serial));
    return ClientMapIndex();
}

// Creates the NPC first, then fills it in order: sync data, name, figure, revival notice, arrival
// effect and last the script event. Each LiveNpc check ends the handler if the steps before it
// cost the NPC its slot or serial.
void SNpcSetMsgs::OnPlayerAdded(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    uint32_t serial = 0;
    const int32_t mapIndex =
        BeginCreationMsg(set, message, length, PLAYER_ADDED_MIN_LENGTH, &serial);
    if (mapIndex < 0)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t templateId = 0;
    // UnpackPos yields three values from the block at byte 5. The third is the template id here,
    // while in message 25 it is a spawn row.
    SLMap::UnpackPos(message + 5, &x, &y, &templateId);
    const SLogicVectorBase pos{x, y, ReadU16(message + 11)};
    const uint32_t spawnWord = ReadU16(message + 34);
    const SLMap* map = SLMapHandle(mapIndex).GetMap();
    // The result is 0 only for a template of the player type on a map without special flag 14; any
    // other template, or a flagged map, gives 1.
    const int32_t withModel =
        set.GetTemplateInt(templateId, SNpcTemplateCol::NPCTA_TYPE) != npc_type_player ||
                map->IsSpecialFlag14()
            ? 1
            : 0;
    const int32_t index =
        set.CreateNpcInMap(templateId, message[14], mapIndex, pos, 0, serial, 0,
                           (spawnWord & SPAWN_IGNORED_BIT) != 0 ? 1 : 0, "", 0, 0, -1, withModel);
    // Covers a creation that failed as well as an NPC that is already gone again.
    SNpc* npc = LiveNpc(index, serial);
    if (!npc)
        return;
    npc->ProcessSync(message, length);
    if (!(npc = LiveNpc(index, serial)))
        return;
    char name[PLAYER_NAME_SIZE + 1];
    ReadPlayerName(message, name);
    npc->SetName(name);
    SGetNpcServices().ChgFigure(index, 0, message[36]);
    SGetNpcAIServices().OnRevive(index);
    // One check serves both service calls above, since they take the index and `npc` is not used
    // between them.
    if (!(npc = LiveNpc(index, serial)))
        return;
    // The kind is asked of the NPC after its sync instead of the template. A spawn word of 0x0C00
    // sets both tested bits: the first went into the creation, the second asks for this effect.
    if ((spawnWord & SPAWN_ARRIVAL_EF_BIT) != 0 && npc->GetKind() == npc_type_player)
        npc->GetRepresent().CastImdEF(ARRIVAL_EF, -1, 1);
    // Nothing uses `npc` after this call, so no further LiveNpc check is needed whatever the
    // script does.
    SClientCallScript("OnMapEvent", "OnPlayerAdded", 0, SSCRIPTOBJARG(npc, "SNpc"));
}

// The message names a row of the map's spawn table, not a template; template id and level are both
// read from that row. The rest follows OnPlayerAdded without name, figure, effect and script
// event.
void SNpcSetMsgs::OnNpcSpawn(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    uint32_t serial = 0;
    const int32_t mapIndex = BeginCreationMsg(set, message, length, SPAWN_MIN_LENGTH, &serial);
    if (mapIndex < 0)
        return;
    const SLMap* map = SLMapHandle(mapIndex).GetMap();
    const SMapSpawnCfg* spawns = SGetMapSpawnCfg(map->GetTemplateID());
    // A map without a spawn table gets no NPC, although BeginCreationMsg has already destroyed the
    // old one of this serial.
    if (!spawns)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t spawnRow = 0;
    SLMap::UnpackPos(message + 5, &x, &y, &spawnRow);
    // The table row is one above the row sent: row 0 in the message reads row 1 of the table.
    const int32_t templateId = spawns->GetIntAttr(spawnRow + 1, SMapSpawnCfg::COL_OBJID);
    const int32_t level = spawns->GetIntAttr(spawnRow + 1, SMapSpawnCfg::COL_LV);
    // Only the low four bits of byte 13 reach the creation: 0x35 passes 5.
    const int32_t index = set.CreateNpcInMap(
        templateId, level, mapIndex, SLogicVectorBase{x, y, ReadU16(message + 11)}, 0, serial, 0,
        message[13] & SPAWN_IGNORED_MASK, "", 0, 0, -1, 1);
    SNpc* npc = LiveNpc(index, serial);
    if (!npc)
        return;
    npc->ProcessSyncTiny(message, length);
    // The sync may have cost the NPC its slot, and the index would then announce the revival of
    // another one.
    if (LiveNpc(index, serial))
        SGetNpcAIServices().OnRevive(index);
}

void SNpcSetMsgs::OnPlayerLeft(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    // The synchronised state of the team id.
    constexpr int32_t STATE_TEAM = 0;
    if (!IsLongEnough(message, length, PLAYER_LEFT_LENGTH))
        return;
    // Only the active set: the own player's body under a stale serial is not removed here.
    const uint32_t serial = ReadU32(message + 1);
    // An unknown serial needs no branch of its own, as LiveNpc then finds no match and the handler
    // ends.
    const int32_t index = set.FindIndexBySerial(serial);
    SNpc* npc = LiveNpc(index, serial);
    if (!npc)
        return;
    if (npc->GetKind() == npc_type_player)
    {
        // Runs while the NPC still exists, so the script can read from the object it is handed.
        SClientCallScript("OnMapEvent", "OnPlayerLeft", 0, SSCRIPTOBJARG(npc, "SNpc"));
        if (!(npc = LiveNpc(index, serial)))
            return;
        // The leave effect needs both an NPC of the player type and a byte 5 of exactly 1.
        if (message[5] == 1)
            npc->GetRepresent().CastImdEF(LEAVE_EF, -1, 1);
    }
    IPlayerServices& players = SGetPlayerServices();
    const int32_t playerIndex = players.GetClientPlayer();
    const uint32_t teamId = playerIndex >= 0 ? players.GetTeamId(playerIndex) : 0;
    // Team id 0 counts as no team. Without that test a player outside a team would match each
    // leaving NPC whose team state is 0 too.
    if (teamId != 0 && !npc->IsClientPlayer() && npc->GetSyncState(STATE_TEAM) == teamId)
    {
        SGetTeamServices().NtyMembLeave(index);
        if (!LiveNpc(index, serial))
            return;
    }
    // Destruction comes last because the script, the effect and the team notice all need the body.
    set.Destroy(index);
}

// The set's handlers of one NPC.

void SNpcSetMsgs::OnMsgLifeMana(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    // Life is at bytes 5-8 and mana at bytes 9-12. The length demanded is that of the whole
    // message, whose bytes 13 to 20 are not used here.
    if (SNpc* npc = FindMsgNpc(set, message, length, LIFE_MANA_LENGTH))
        npc->OnMsgLifeMana(ReadI32(message + 5), ReadI32(message + 9));
}

void SNpcSetMsgs::OnMsgCastMotion(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    // Placement and turn values of the set's own handlers.
    constexpr int32_t PLACE_FORCED = 5;
    SNpc* npc = FindMsgNpc(set, message, length, CAST_MOTION_LENGTH);
    if (!npc)
        return;
    npc->MoveToPos(ReadPos(message + 5), PLACE_FORCED, 1);
    // Read as signed: 0xFFFF gives -1, not 65535.
    const int32_t time = SMsgBytes::ReadI16(message + 25);
    // The motion belongs to a running skill, so an NPC doing something else is only placed.
    if (npc->GetDoing() == SNpcAction::KIND_SKILL)
        npc->SetCastMotion({ReadI32(message + 17), ReadI32(message + 21), 0}, {0, 0, 0}, time);
}

void SNpcSetMsgs::OnMsgEndAction9(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    // The action is not checked here, unlike in OnMsgEndAction9At, where the check also keeps the
    // placement from moving an NPC that is not attached.
    if (SNpc* npc = FindMsgNpc(set, message, length, END_ACTION9_LENGTH))
        npc->Detach();
}

void SNpcSetMsgs::OnMsgEndAction9At(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    SNpc* npc = FindMsgNpc(set, message, length, END_ACTION9_AT_LENGTH);
    if (!npc)
        return;
    const SNpcAction& action = npc->GetAction();
    // Only an attach that waits for its end without a countdown.
    if (action.GetCurKind() != SNpcAction::KIND_ATTACH || action.GetState().attachHold != -1)
        return;
    npc->MoveToPos(ReadPos(message + 5), PLACE_GLIDE, 1);
    npc->Detach();
}

void SNpcSetMsgs::OnMsgTurn(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    SNpc* npc = FindMsgNpc(set, message, length, TURN_LENGTH);
    // The own player's body faces where its control turns it.
    if (npc && !npc->IsClientPlayer())
        npc->Turn(SMsgBytes::ReadU16(message + 5), SNpc::ROT_CHG_NORMAL, 0, 1, 0);
}

void SNpcSetMsgs::OnMsgTurnAt7(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    SNpc* npc = FindMsgNpc(set, message, length, TURN_AT7_LENGTH);
    // The own player's body is left out for the same reason as in OnMsgTurn. The two bytes after
    // the serial are skipped.
    if (npc && !npc->IsClientPlayer())
        npc->Turn(SMsgBytes::ReadU16(message + 7), SNpc::ROT_CHG_NORMAL, 0, 1, 0);
}

void SNpcSetMsgs::OnMsgSetType(SNpcSet& set, const uint8_t* message, uint32_t length)
{
    // The number is an SNpcType value, from 0 for a player to 4 for a scene object.
    if (SNpc* npc = FindMsgNpc(set, message, length, SET_TYPE_LENGTH))
        npc->SetKind(SMsgBytes::ReadI32(message + 5));
}
