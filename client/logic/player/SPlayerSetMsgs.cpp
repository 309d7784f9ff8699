// The players' module: server messages 4 to 22 and the map switch.

#include "client/logic/player/SPlayerSet.h"

#include <algorithm>
#include <cstring>

#include "client/logic/core/IClientCoreServices.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SObjSet.h"
#include "engine/base/system/STime.h"

namespace
{
// Fixed lengths of the messages; the dispatcher checks them, the handlers check again.
constexpr uint32_t CREATE_LENGTH = 78;
// The last byte read is the flag at 73, so 74 bytes keep every read of the handler inside the
// message.
constexpr uint32_t EXCHANGE_LENGTH = 74;
// The owner name starts at byte 22 and takes 256 bytes, and 22 + 256 = 278.
constexpr uint32_t SWITCH_MAP_LENGTH = 278;

/// The text of a fixed field of `size` bytes, cut at its NUL and terminated even without one.
template <size_t N> const char* FieldText(const uint8_t* field, size_t size, char (&out)[N])
{
    // N - 1 is unsigned and would wrap to a huge length for N = 0.
    static_assert(N > 0, "a text buffer");
    // One byte of the buffer is kept for the terminator. A 36-byte field goes whole into a
    // char[37], while a field as long as the buffer or longer is cut at N - 1.
    const size_t length = std::min(size, N - 1);
    std::memcpy(out, field, length);
    out[length] = '\0';
    return out;
}

/// A plain call of OnLoginEvent/OnCoreEvent/... with the arguments.
template <class... Args> void Raise(const char* table, const char* function, Args... args)
{
    SClientCallScript(table, function, 0, args...);
}

int32_t IsTiny()
{
    return SGAppType() != TVK_APP_NORMAL ? 1 : 0;
}
} // namespace

// Stores the server time first, whichever way the message then goes: a player already listed is
// moved to the new id, otherwise one is created. The id is at byte 1, the record id at 5, the name
// at 38 and the time in the last four bytes, 74 to 77.
void SPlayerSet::OnMsgCreatePlayer(const uint8_t* message, uint32_t length)
{
    if (length < CREATE_LENGTH)
        return;
    m_svrTime = SMsgBytes::ReadU32(message + 74);
    // The local clock is read right beside the server time, so both values belong to the same
    // moment.
    m_svrTimeAt = SGetMilliSecondes();
    SSetPlayerSetSvrTime(m_svrTime);
    char name[37];
    FieldText(message + 38, 36, name);
    if (SClientLoginMgr* loginMgr = SGetLoginMgr())
        loginMgr->FixSeledRole(name);
    const uint32_t id = SMsgBytes::ReadU32(message + 1);

    if (!m_players.empty())
    {
        // The player exists: only its id changes; `Me` stays the same object.
        auto entry = m_players.begin();
        // Everything needed from the entry is copied out here, because the iterator must not be
        // used once ErasePlayer has taken it.
        const int32_t index = entry->second;
        SPlayer* player = LivePlayer(index);
        const uint32_t oldId = entry->first;
        ErasePlayer(entry);
        if (SNpcSet* npcSet = SGetNpcSet())
            npcSet->ErasePlayerId(oldId);
        // The pool index stays the same under the new id. With index 1 listed under id 7, a
        // message with id 9 lists index 1 under 9.
        m_players[id] = index;
        // Without a live player at that index the list entry is still moved, but there is no
        // object to take the id.
        if (player != nullptr)
            player->SetID(id);
        return;
    }
    SLUUID record;
    std::memcpy(record.bytes, message + 5, SLUUID::SIZE);
    // The attach scripts may have destroyed the player again: it is looked up, not assumed.
    if (Create(id, name, &record))
    {
        if (SPlayer* player = FindPlayer(id))
            PublishMe(player);
    }
}

void SPlayerSet::OnMsgDataVersions(const uint8_t* message, uint32_t length)
{
    const uint32_t count = (length - 1) / 3;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Record i is a slot number at byte 1 + 3i and a 16-bit version in the two bytes after it,
        // so record 2 covers bytes 7 to 9. If a slot comes twice, the later version stays.
        const uint8_t* record = message + 1 + i * 3;
        // Slots past the eight versions are not stored.
        if (record[0] < DATA_VERSION_COUNT)
            m_dataVersions[record[0]] = SMsgBytes::ReadU16(record + 1);
    }
}

// The message is handed on whole with its length, and is dropped while there is no client player.
void SPlayerSet::OnMsgExp(const uint8_t* message, uint32_t length)
{
    if (SPlayer* player = SGetClientPlayer())
        player->OnMsgExp(message, length);
}

void SPlayerSet::OnMsgAccount(const uint8_t* message, uint32_t length)
{
    if (length < 2)
        return;
    // Being kicked leaves the game before the scripts hear of it. Every other code goes to the
    // login services and raises no script event here.
    if (message[1] == ACCOUNT_KICKED)
    {
        SGetClientCoreServices().ExitGame(1);
        Raise("OnLoginEvent", "LoginAccountRet", LOGIN_RET_KICKED);
        return;
    }
    if (ILoginServices* services = SGetLoginServices())
        services->Exit(EXIT_REASON_ACCOUNT);
}

// Moves the client to another server: the scripts are told, the running game is left, and a login
// with the received values starts. Host, port, token, value and flag lie back to back from byte 1
// to byte 73.
void SPlayerSet::OnMsgExchangeSvr(const uint8_t* message, uint32_t length)
{
    if (length < EXCHANGE_LENGTH)
        return;
    // The login text is a credential: it goes to the scripts and the new login only.
    char host[17];
    // Both buffers are one byte longer than their fields, 17 for 16 and 51 for 50, so a field
    // filled to its last byte keeps its whole text.
    char token[51];
    FieldText(message + 1, 16, host);
    FieldText(message + 19, 50, token);
    const int32_t port = SMsgBytes::ReadU16(message + 17);
    const uint32_t value = SMsgBytes::ReadU32(message + 69);
    const int32_t flag = message[73];
    // Without the casts the template would deduce char* for the two buffers; with them it passes
    // const char*.
    Raise("OnLoginEvent", "OnExchgeSvr", static_cast<const char*>(host), port, value,
          static_cast<const char*>(token), flag);
    // The order matters: the login manager is told of the exchange before ExitGame, and ExchgLogin
    // starts the new login only after the old game has been left.
    SClientLoginMgr* loginMgr = SGetLoginMgr();
    if (loginMgr != nullptr)
        loginMgr->OrderExchgeSvr();
    SGetClientCoreServices().ExitGame(0);
    if (loginMgr != nullptr)
        loginMgr->ExchgLogin(host, port, static_cast<int32_t>(value), token, flag);
}

// Has three outcomes: the map is already current and only the switch is finished, the load is
// refused and nothing changes, or the new map is loaded, labelled and entered.
void SPlayerSet::OnMsgSwitchMap(const uint8_t* message, uint32_t length)
{
    if (length < SWITCH_MAP_LENGTH)
        return;
    const int32_t templateId = SMsgBytes::ReadU16(message + 1);
    const int32_t instanceId = static_cast<int32_t>(SMsgBytes::ReadU32(message + 3));
    // Bytes 7 and 21 are not read, so the coordinates start at 8 and the owner name at 22.
    const int32_t x = static_cast<int32_t>(SMsgBytes::ReadU32(message + 8));
    const int32_t y = static_cast<int32_t>(SMsgBytes::ReadU32(message + 12));
    const int32_t z = static_cast<int32_t>(SMsgBytes::ReadU32(message + 16));
    // Read as a signed byte: 0xFF arrives as -1, not as 255.
    const int32_t mapValue = static_cast<int8_t>(message[20]);
    SMapSet* mapSet = SGetMapSet();
    if (mapSet == nullptr)
        return;

    // Template and instance must both match; the same template under another instance id goes
    // through a full load.
    SLMap* current = mapSet->GetClientMap();
    if (current != nullptr && current->GetInstanceId() == instanceId &&
        current->GetTemplateID() == templateId)
    {
        // Already there: only the end of the switch.
        SPlayer::ReqMapLReady();
        SGetPlayerCtrServices().MarkEndEF();
        if (SClientLoginMgr* loginMgr = SGetLoginMgr())
            loginMgr->SetLoginState(SClientLoginMgr::STATE_IN_GAME);
        return;
    }
    SPlayer* player = SGetClientPlayer();
    const SNpc* body = player != nullptr ? player->GetNpc() : nullptr;
    // The body is remembered by pool index instead of pointer, since it is looked up again after
    // the load and may no longer be valid then. With no body, -1 makes that later step do nothing.
    const int32_t bodyIndex = body != nullptr ? body->GetPoolIndex() : -1;
    const SLogicVectorBase oldPos = body != nullptr ? body->GetPosition() : SLogicVectorBase{};

    // A refused switch (a map the data does not know) or one the client left (its connection
    // lost while the map loaded) enters nothing: the player stays where it was.
    if (mapSet->ExportReloadClient(templateId, 0, mapValue, 0) == 0)
        return;
    // The switch that follows the load is the server's: it waits for the connection.
    SGetPlayerCtrServices().HoldSwitchUntilConnected();
    // The labels are set before the player enters. The instance id is also what the comparison
    // above reads, so a repeated message for this map ends there instead of loading again.
    if (SLMap* map = mapSet->GetClientMap())
    {
        char owner[257];
        map->SetOwnerName(FieldText(message + 22, 256, owner));
        map->SetInstanceId(instanceId);
    }
    if (player == nullptr || !EnterClientMap(player, x, y, z))
        return;
    // EnterClientMap has used the new x, y, z for the NPC; the representation is given the
    // position read before the load.
    if (SNpc* entered = bodyIndex >= 0 ? SNpcPool::Get().GetValidNpc(bodyIndex) : nullptr)
        entered->GetRepresent().SetPos(oldPos, 1, 0, 0, -1, -1);
    if (SClientLoginMgr* loginMgr = SGetLoginMgr())
    {
        // A switch during play finds the state already in game and leaves the main interface
        // alone.
        if (loginMgr->GetCurState() != SClientLoginMgr::STATE_IN_GAME)
            loginMgr->EnterMainUI();
    }
}

// The common last part of OnMsgSwitchMap and ClientChgMap, run after the map has loaded. The
// player must not be null, which both callers test first. Without a client map it returns 0 before
// doing anything, and the callers then skip the main interface.
int32_t SPlayerSet::EnterClientMap(SPlayer* player, int32_t x, int32_t y, int32_t z)
{
    SMapSet* mapSet = SGetMapSet();
    const int32_t mapIndex = mapSet != nullptr ? mapSet->GetClientMapIndex() : -1;
    if (mapIndex == -1)
        return 0;
    // The NPC is placed in the map before ReqMapLReady and the enter notice that follow.
    if (SNpcSet* npcSet = SGetNpcSet())
        npcSet->AddScriptNpc(player->GetNpcIndex(), mapIndex, SLogicVectorBase{x, y, z});
    SPlayer::ReqMapLReady();
    SGetNpcServices().PosReact(player->GetNpcIndex());
    SGetPlayerCtrServices().OnEnterMap(IsTiny(), 0);
    return 1;
}

// Loads and enters a map as OnMsgSwitchMap does, but sets no instance id or owner name and does
// not hold the switch for the connection. It has no test for the current map either, so it asks
// for a load each time.
void SPlayerSet::ClientChgMap(int32_t mapTemplateId, int32_t mapValue, int32_t x, int32_t y,
                              int32_t z)
{
    SMapSet* mapSet = SGetMapSet();
    if (mapSet == nullptr)
        return;
    if (mapSet->ExportReloadClient(mapTemplateId, 0, mapValue, 0) == 0)
        return;
    SPlayer* player = SGetClientPlayer();
    if (player == nullptr || !EnterClientMap(player, x, y, z))
        return;
    if (SClientLoginMgr* loginMgr = SGetLoginMgr())
    {
        if (loginMgr->GetCurState() != SClientLoginMgr::STATE_IN_GAME)
            loginMgr->EnterMainUI();
    }
}

void SPlayerSet::OnMsgTimerUpdate(const uint8_t* message, uint32_t length)
{
    // Two 32-bit values follow the first byte: 1 + 4 + 4 = 9.
    if (length < 9)
        return;
    Raise("OnMapEvent", "OnTimerUpdate", SMsgBytes::ReadU32(message + 1),
          SMsgBytes::ReadU32(message + 5));
}

// The message is a bare signal; its bytes are not read.
void SPlayerSet::OnMsgClearWorld(const uint8_t*, uint32_t)
{
    if (SNpcSet* npcSet = SGetNpcSet())
        npcSet->DestroyAllExceptClient();
    if (SObjSet* objSet = SGetObjSet())
        objSet->DestroyAll();
}

void SPlayerSet::OnMsgDelayedAction(const uint8_t* message, uint32_t length)
{
    if (length < 6)
        return;
    const uint32_t value = SMsgBytes::ReadU32(message + 2);
    // The second argument is the action group, always 0 here.
    switch (message[1])
    {
    case 0:
        Raise("OnDlyAction", "New", value, 0, 0);
        break;
    case 1:
        Raise("OnDlyAction", "Dly", value, 0, 0);
        break;
    case 2:
        // Cancel passes no value, though the length test above still asks for its four bytes.
        Raise("OnDlyAction", "Cancel", 0);
        break;
    default:
        break;
    }
}

void SPlayerSet::OnMsgSyncAttr(const uint8_t* message, uint32_t length)
{
    if (length < 6)
        return;
    if (SPlayer* player = SGetClientPlayer())
        player->ChgSyncAttr(message[1], SMsgBytes::ReadU32(message + 2));
}

void SPlayerSet::OnMsgSelectTarget(const uint8_t* message, uint32_t length)
{
    if (length < 5)
        return;
    SPlayer* player = SGetClientPlayer();
    SNpc* body = player != nullptr ? player->GetNpc() : nullptr;
    SNpcSet* npcSet = SGetNpcSet();
    SNpc* npc = npcSet != nullptr ? npcSet->FindNpcByID(SMsgBytes::ReadU32(message + 1)) : nullptr;
    // Both ends must exist before anything changes, so an unknown id leaves the run, the facing
    // and the target as they were.
    if (body == nullptr || npc == nullptr)
        return;
    // The run is stopped before the body turns to the target.
    SGetNpcServices().StopRun(body->GetPoolIndex(), 1);
    body->FaceTarget(npc);
    player->SetTargetNpc(npc);
}

void SPlayerSet::OnMsgWorldGiftLs(const uint8_t* message, uint32_t length)
{
    if (SPlayer* player = SGetClientPlayer())
        player->OnMsgWorldGiftLs(message, length);
}

// The pick flag and the logout state are reset before the event, so the scripts run with both
// already cleared.
void SPlayerSet::OnMsgStartGame(const uint8_t*, uint32_t)
{
    if (SNpc* body = SGetClientNpc())
        body->GetRepresent().ResetPickFlag(0);
    if (SClientLoginMgr* loginMgr = SGetLoginMgr())
        loginMgr->ClearLogoutState();
    Raise("OnCoreEvent", "StartGame");
}
