/*
 * Connects the statuses to the scripts, the NPCs and the server: it registers the manager as a
 * script global, loads the status scripts, passes per-NPC calls on to that NPC's status list and
 * applies messages 85 to 89. OnMsg picks a handler by the first byte; the handler checks the
 * length before it reads a field, finds the NPC by serial or takes the client's own, and works on
 * its list. Status records live in the shared pool, reached through thin wrappers here, while the
 * description status belongs to the manager itself.
 */
#include "client/logic/combat/SStatusMgr.h"

#include <cstdio>
#include <cstring>

#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/combat/SStatusPool.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/IPlayerServices.h"
#include "engine/base/io/SOutput.h"

namespace
{
// The number is the template id, which LoadScripts counts up from 1.
constexpr const char* EVENT_SCRIPT = "./scripts/status/statusevent/%d_c.lua";
// Message 85: the NPC's serial id, then records of a u32 launcher pool index and an i16
// template id.
constexpr uint32_t ADD_HEAD = 5;
constexpr uint32_t ADD_RECORD = 6;
// Message 86: serial id, four bytes not read, template id.
constexpr uint32_t SELF_LENGTH = 11;
// Offsets count from the message type at byte 0: 1 + 4 for the serial + 4 unread = 9, and the
// two-byte template id ends at SELF_LENGTH, 11.
constexpr uint32_t SELF_TEMPLATE = 9;
// Message 87: four bytes not read, template id, lifetime override, one byte not read.
constexpr uint32_t CLIENT_LENGTH = 12;
constexpr uint32_t CLIENT_TEMPLATE = 5;
// One type byte, four unread bytes and a two-byte template id put the lifetime at 7; its four
// bytes and one unread byte make up the length of 12.
constexpr uint32_t CLIENT_PERSIST = 7;
// Message 88: serial id, instance id.
constexpr uint32_t RMV_LENGTH = 9;
// Message 89: instance id, kind, value.
constexpr uint32_t CHG_LENGTH = 10;
constexpr uint32_t CHG_KIND = 5;
constexpr uint32_t CHG_VALUE = 6;
constexpr uint8_t CHG_PERSIST = 0;
constexpr uint8_t CHG_PILES = 1;

using SMsgBytes::ReadI16;
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU32;

// Reads four bytes with no length check of its own, so the caller must have checked the message
// first.
SNpc* NpcBySerial(const uint8_t* at)
{
    const SNpcSet* set = SGetNpcSet();
    return set ? set->FindNpcByID(static_cast<uint32_t>(ReadI32(at))) : nullptr;
}

// OnStatusEvent.`function`(status) for a status with an icon: the UI shows no other.
void NotifyIconChange(SStatus* status, const char* function)
{
    const char* icon = status->GetIcon();
    if (icon && icon[0] != '\0')
        SClientCallScript("OnStatusEvent", function, 0, SSCRIPTOBJARG(status, "SStatus"));
}
} // namespace

// Withdraws the registration only when it is this manager's, so that of another object stays in
// place.
SStatusMgr::~SStatusMgr()
{
    if (SLogicEnv::Get().npcStatusListServices == this)
        SLogicEnv::Get().npcStatusListServices = nullptr;
}

int32_t SStatusMgr::InitPool()
{
    return SStatusPool::Get().Init();
}

void SStatusMgr::UnInitPool()
{
    SStatusPool::Get().UnInit();
}

// The template id comes first here, but SStatus::Initialise takes the instance id first; both are
// uint32_t, so a swap compiles without complaint.
SStatus* SStatusMgr::CreateStatus(uint32_t templateId, uint32_t instanceId)
{
    return SStatusPool::Get().Create(templateId, instanceId);
}

void SStatusMgr::ReleaseStatus(SStatus* status)
{
    SStatusPool::Get().Release(status);
}

// A negative player index is ruled out before it is used for a lookup. Null means there is no
// client NPC to act on, and the message handlers then do nothing.
SNpc* SStatusMgr::ClientNpc()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    if (player < 0 || !players.GetPlayer(player))
        return nullptr;
    return SNpcPool::Get().GetValidNpc(players.GetNpc(player));
}

// Module -----------------------------------------------------------------------------------

int32_t SStatusMgr::Init()
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    // The stack height is kept because a failure to set the global could leave the pushed object
    // behind.
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SStatusMgr")) || !env->SetGlobalByPath("StatusMgr"))
    {
        env->SetTop(top);
        return 0;
    }
    // The global is set first, so scripts can already use StatusMgr while they load. A failed load
    // does not change the result.
    LoadScripts();
    return 1;
}

void SStatusMgr::LoadScripts()
{
    constexpr const char* PRELOAD_SCRIPT = "./scripts/status/preload.lua";
    IScriptEnv* env = SGetClientScriptEnv();
    // The event scripts run only after the preload script has succeeded.
    if (!env || !env->DoFile(PRELOAD_SCRIPT))
        return;
    const SStatusTemplateSet* templates = SGetStatusTemplateSet();
    const int32_t count = templates ? templates->GetTemplateNum() : 0;
    // The longest path, with a ten-digit id, takes 45 characters and a terminator, so 64 bytes are
    // enough.
    char name[64];
    for (int32_t i = 1; i <= count; ++i)
    {
        std::snprintf(name, sizeof(name), EVENT_SCRIPT, i);
        // A template without its event script is no error.
        env->DoFile(name);
    }
}

void SStatusMgr::UnInit()
{
    // The NPC records keep reaching their lists until the module goes: the NPC module, which
    // releases them, ends after this one.
}

// The sum covers the pool and this object; a null stream skips the output but still gets the
// number returned.
uint32_t SStatusMgr::DumpMemory(SOutput* stream)
{
    const uint32_t bytes = static_cast<uint32_t>(SStatusPool::Get().GetMemUsed()) +
                           static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SStatusMgr:").WriteUInt32(bytes).EndLine(0);
    return bytes;
}

// Init and Release look the NPC up with GetNpc where Step uses GetValidNpc, so a list can be set
// up or released while its NPC does not count as valid.
void SStatusMgr::Init(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetNpc(npcIndex))
        npc->GetStatusList().Init(npcIndex);
}

void SStatusMgr::Step(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->GetStatusList().TickStatuses();
}

void SStatusMgr::Release(int32_t npcIndex)
{
    if (SNpc* npc = SNpcPool::Get().GetNpc(npcIndex))
        npc->GetStatusList().Release();
}

void SStatusMgr::CopyStatusesFrom(int32_t npcIndex, int32_t sourceIndex)
{
    SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    SNpc* source = SNpcPool::Get().GetValidNpc(sourceIndex);
    if (npc && source)
        npc->GetStatusList().CopyStatusesFrom(source->GetStatusList());
}

// Script methods ---------------------------------------------------------------------------

int32_t SStatusMgr::IsCate(int32_t templateId, int32_t category) const
{
    constexpr int32_t CATEGORY_COUNT = 3;
    const SStatusTemplateSet* templates = SGetStatusTemplateSet();
    // Category 0 is refused so that it cannot match an empty column; SStatus::IsCate, by contrast,
    // lets 0 match.
    if (!templates || !templates->HasTemplate(templateId) || category == 0)
        return 0;
    for (int32_t c = 0; c < CATEGORY_COUNT; ++c)
    {
        if (templates->GetTemplateInt(templateId, SStatusTemplateSet::COL_CATEGORY_0 + c) ==
            category)
            return 1;
    }
    return 0;
}

// Each call with a positive id refills the one status held by the manager, so an earlier pointer
// then shows the newest template asked for. The caller must not release it to the pool. It has
// instance id 0 and no holder.
SStatus* SStatusMgr::GetDescStatus(int32_t templateId)
{
    if (templateId <= 0)
        return nullptr;
    return m_descStatus.Initialise(0, static_cast<uint32_t>(templateId)) ? &m_descStatus : nullptr;
}

// Messages ---------------------------------------------------------------------------------

void SStatusMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    // The type byte can be read only from a non-empty message.
    if (!message || length == 0)
        return;
    switch (message[0])
    {
    case 85:
        OnAddStatuses(message, length);
        break;
    case 86:
        OnAddSelfLaunched(message, length);
        break;
    case 87:
        OnAddClientStatus(message, length);
        break;
    case 88:
        OnRmvStatus(message, length);
        break;
    case 89:
        OnChgStatus(message, length);
        break;
    default:
        break;
    }
}

void SStatusMgr::OnAddStatuses(const uint8_t* message, uint32_t length)
{
    // A message shorter than its serial id would be read past its end.
    if (length < ADD_HEAD)
    {
        SClientLogShortMessage("SStatusMgr", message[0], length);
        return;
    }
    SNpc* npc = NpcBySerial(message + 1);
    if (!npc)
        return;
    const int32_t holder = npc->GetPoolIndex();
    // Only whole records count: a length of 17 gives (17 - 5) / 6 = 2 records, at offsets 5 and
    // 11, and leftover bytes are ignored.
    const uint32_t count = (length - ADD_HEAD) / ADD_RECORD;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* record = message + ADD_HEAD + ADD_RECORD * i;
        // The launcher is a pool index the server sends as it is: checked before any use.
        const uint32_t launcher = ReadU32(record);
        // The comparison is unsigned because 4294967295, cast to int32_t first, would be -1 and
        // pass an upper bound. A bad launcher costs only its own record.
        if (launcher >= static_cast<uint32_t>(SNpcPool::NPC_COUNT) ||
            !SNpcPool::Get().GetValidNpc(static_cast<int32_t>(launcher)))
            continue;
        // A script of an earlier record may have released the holder.
        SNpc* target = SNpcPool::Get().GetValidNpc(holder);
        // The slot may be empty or hold another NPC by now. The remaining records were meant for
        // the old holder, so the whole message ends here.
        if (!target || target != npc)
            return;
        // The message carries no lifetime, so the template's own is kept.
        target->GetStatusList().AddStatus(static_cast<int32_t>(launcher), ReadI16(record + 4), 0, 0,
                                          0, 0, 0, 0, SStatus::KEEP_PERSIST, nullptr);
    }
}

void SStatusMgr::OnAddSelfLaunched(const uint8_t* message, uint32_t length)
{
    if (length < SELF_LENGTH)
    {
        SClientLogShortMessage("SStatusMgr", message[0], length);
        return;
    }
    SNpc* npc = NpcBySerial(message + 1);
    if (!npc)
        return;
    // The NPC is both holder and launcher, so the message needs no launcher index.
    npc->GetStatusList().AddStatus(npc->GetPoolIndex(), ReadI16(message + SELF_TEMPLATE), 0, 0, 0,
                                   0, 0, 0, SStatus::KEEP_PERSIST, nullptr);
}

void SStatusMgr::OnAddClientStatus(const uint8_t* message, uint32_t length)
{
    if (length < CLIENT_LENGTH)
    {
        SClientLogShortMessage("SStatusMgr", message[0], length);
        return;
    }
    // This message names no NPC: holder and launcher are the client's own, and the lifetime
    // override is passed on as received.
    SNpc* npc = ClientNpc();
    if (!npc)
        return;
    npc->GetStatusList().AddStatus(npc->GetPoolIndex(), ReadI16(message + CLIENT_TEMPLATE), 0, 0, 0,
                                   0, 0, 0, ReadI32(message + CLIENT_PERSIST), nullptr);
}

void SStatusMgr::OnRmvStatus(const uint8_t* message, uint32_t length)
{
    if (length < RMV_LENGTH)
    {
        SClientLogShortMessage("SStatusMgr", message[0], length);
        return;
    }
    // The serial is at byte 1 and the instance id at byte 5; a serial that finds no NPC is
    // ignored.
    if (SNpc* npc = NpcBySerial(message + 1))
        npc->GetStatusList().RmvStatusByID(static_cast<uint32_t>(ReadI32(message + 5)));
}

void SStatusMgr::OnChgStatus(const uint8_t* message, uint32_t length)
{
    if (length < CHG_LENGTH)
    {
        SClientLogShortMessage("SStatusMgr", message[0], length);
        return;
    }
    // The instance is searched only in the list of the client's own NPC, and an id not found there
    // is ignored.
    SNpc* npc = ClientNpc();
    SStatus* status =
        npc ? npc->GetStatusList().FindStatusInstanceByID(ReadU32(message + 1)) : nullptr;
    if (!status)
        return;
    const int32_t value = ReadI32(message + CHG_VALUE);
    switch (message[CHG_KIND])
    {
    case CHG_PILES:
        // The count is set directly, without the OnRmv and OnAdd events that AddPile and DecPile
        // raise. The UI is told after the write, so it can read the new count.
        status->SetPileCount(value);
        NotifyIconChange(status, "SelfPileChg");
        break;
    case CHG_PERSIST:
        // A value of 0 does not end the status here: the next Step does that, with the removal
        // event. A negative value stops the countdown.
        status->SetPersist(value);
        NotifyIconChange(status, "SelfPersistChg");
        break;
    default:
        break;
    }
}
