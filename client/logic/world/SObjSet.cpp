#include "client/logic/world/SObjSet.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "engine/base/core/SAtomic.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
using SMsgBytes::ReadI16;
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU32;

// Seconds of life a picked-up object keeps while it flies to the screen.
constexpr int32_t PICKED_UP_LIFE = 3;

// The one client serial counter of the process: script objects keep their
// serial as id, so it never restarts while the process runs.
int32_t g_serialCounter = SObjSet::FIRST_SERIAL;

// The message handlers by message id - SObjSet::MSG_FIRST.
using SHandler = void (SObjSet::*)(const uint8_t*, uint32_t);
constexpr SHandler HANDLERS[] = {&SObjSet::OnMsgObjAdd, &SObjSet::OnMsgObjRmv};
static_assert(sizeof(HANDLERS) / sizeof(HANDLERS[0]) ==
                  size_t(SObjSet::MSG_LAST - SObjSet::MSG_FIRST + 1),
              "one handler per message id");
} // namespace

SObjSet::SObjSet() : m_cursor(m_ids.end())
{
}

SObjSet::~SObjSet()
{
    m_ids.clear();
}

int32_t SObjSet::Init()
{
    constexpr int32_t TICK_PHASE = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    const int32_t published = env->PushObject(SSCRIPTOBJARG(this, "SObjSet")) && // this
                              env->SetGlobalByPath("ObjSet");                    //
    env->SetTop(top);
    if (!published)
        return 0;
    if (!SRegTimeTrigger(STTL_1FPS, &SObjSet::TimeTrigger1FPSInvoker, this, TICK_PHASE) ||
        !SRegTimeTrigger(STTL_10FPS, &SObjSet::TimeTrigger10FPSInvoker, this, TICK_PHASE))
        return 0;
    m_cursor = m_ids.end();
    return 1;
}

void SObjSet::UnInit()
{
}

uint32_t SObjSet::DumpMemory(SOutput* stream)
{
    if (stream)
        stream->WriteText("SObjSet:").WriteUInt32(DUMP_SIZE).EndLine(0);
    return DUMP_SIZE;
}

void SObjSet::OnMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0 || message[0] < MSG_FIRST || message[0] > MSG_LAST)
        return;
    (this->*HANDLERS[message[0] - MSG_FIRST])(message, length);
}

void SObjSet::OnMsgObjAdd(const uint8_t* message, uint32_t length)
{
    // The name runs to a zero byte or to the end of the message, whichever
    // comes first; a message too short for its fixed part is dropped.
    if (!message || length < ADD_MSG_HEAD)
        return;
    const uint32_t id = ReadU32(message + 1);
    const int32_t templateId = ReadI16(message + 5);
    const int32_t dropper = ReadI32(message + 7);
    const SLogicVectorBase landing{ReadI32(message + 11), ReadI32(message + 15),
                                   ReadI32(message + 19)};
    const uint8_t flags = message[24];
    char name[32] = {};
    for (uint32_t i = 0; i + 1 < sizeof(name) && ADD_MSG_HEAD + i < length; ++i)
    {
        const char c = static_cast<char>(message[ADD_MSG_HEAD + i]);
        if (c == '\0')
            break;
        name[i] = c;
    }

    // An id that is live already names an object the server replaced: the
    // older one goes first, so that none is left in a cell out of reach.
    const int32_t older = FindIdxById(id);
    if (older >= 0)
        DestroyByIndex(older);

    const int32_t index = CreateObj(flags >> 4, name, templateId, landing, &id);
    INpcServices& npcs = SGetNpcServices();
    const int32_t npc = npcs.FindNpcByID(static_cast<uint32_t>(dropper));
    SObj* obj = ObjAt(index);
    if (!obj || npc < 0)
        return;
    if (npcs.IsDead(npc) || (flags & 0x0F) != DROP_MODE_HELD)
    {
        SLogicVectorBase start = npcs.GetPos(npc);
        start.z += npcs.GetH(npc) / 2;
        obj->ExportSetPos(start.x, start.y, start.z, 1);
        obj->ExportFlyTo(landing.x, landing.y, landing.z);
        return;
    }
    // The living dropper holds the object hidden until it lets its drops go.
    obj->SetVisible(0, 0);
    npcs.AddPendingDrop(npc, id);
}

void SObjSet::OnMsgObjRmv(const uint8_t* message, uint32_t length)
{
    if (!message || length < RMV_MSG_SIZE)
        return;
    const uint32_t id = ReadU32(message + 1);
    const int32_t reason = message[5];
    const uint32_t picker = ReadU32(message + 6);
    const int32_t index = FindIdxById(id);
    SObj* obj = ObjAt(index);
    if (!obj)
        return;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    if (reason == REASON_PICKED_UP && players.GetNpc(own) >= 0 && players.GetID(own) == picker)
    {
        // The own player's pick-up flies to the screen; the object goes when
        // its short remaining life has run out.
        const int32_t kind = obj->GetType();
        obj->DlyRmv(PICKED_UP_LIFE);
        obj->FlyToScreen(0);
        if (kind == KIND_PICKUP_EVENT)
            RaisePickUp();
        return;
    }
    DestroyByIndex(index);
}

int32_t SObjSet::CreateObj(int32_t kind, const char* name, int32_t templateId,
                           const SLogicVectorBase& pos, const uint32_t* serverId)
{
    SObjPool* pool = SObjPool::GetInstance();
    const int32_t index = pool ? pool->Require() : -1;
    SObj* obj = ObjAt(index);
    if (!obj)
        return -1;
    obj->Init(index, static_cast<uint32_t>(NextSerial()), templateId);
    obj->SetName(name);
    obj->SetType(kind);
    if (serverId)
        obj->SetID(*serverId);

    SMapSet* maps = SGetMapSet();
    SLMapPool* mapPool = SLMapPool::GetInstance();
    SLMap* map = maps && mapPool ? mapPool->GetElement(maps->GetClientMapIndex()) : nullptr;
    if (!map || !map->IsValid() || !map->AddObj(index, pos))
    {
        DestroyByIndex(index);
        return -1;
    }
    // A script serial may meet the id of a server object: as for a server id
    // given twice, the older object goes.
    const int32_t older = FindIdxById(obj->GetID());
    if (older >= 0 && older != index)
        DestroyByIndex(older);
    m_ids[obj->GetID()] = index;
    obj->CreateRepresent();
    return index;
}

void SObjSet::DestroyByIndex(int32_t index)
{
    SObj* obj = ObjAt(index);
    if (!obj)
        return;
    SLMapPool* mapPool = SLMapPool::GetInstance();
    SLMap* map = mapPool ? mapPool->GetElement(obj->GetMapIndex()) : nullptr;
    if (map && map->IsValid())
        map->RmvObj(index);
    EraseId(obj->GetID(), index);
    SObjPool::GetInstance()->Release(index);
}

int32_t SObjSet::FindIdxById(uint32_t id) const
{
    auto entry = m_ids.find(id);
    return entry != m_ids.end() && ObjAt(entry->second) ? entry->second : -1;
}

void SObjSet::TimeTrigger1FPS()
{
    // Ascending ids; a step may call scripts that destroy or create objects,
    // so the walk goes on from the next id above the one it visited.
    auto entry = m_ids.begin();
    while (entry != m_ids.end())
    {
        const uint32_t id = entry->first;
        const int32_t index = entry->second;
        SObj* obj = ObjAt(index);
        if (obj && obj->StepSecond())
            DestroyByIndex(index);
        entry = m_ids.upper_bound(id);
    }
}

void SObjSet::TimeTrigger10FPS()
{
    auto entry = m_ids.begin();
    while (entry != m_ids.end())
    {
        const uint32_t id = entry->first;
        if (SObj* obj = ObjAt(entry->second))
            obj->StepFlight();
        entry = m_ids.upper_bound(id);
    }
}

void SObjSet::TimeTrigger1FPSInvoker(void* object)
{
    static_cast<SObjSet*>(object)->TimeTrigger1FPS();
}

void SObjSet::TimeTrigger10FPSInvoker(void* object)
{
    static_cast<SObjSet*>(object)->TimeTrigger10FPS();
}

uint32_t SObjSet::ClientCreateObj(int32_t kind, const char* name, int32_t templateId, int32_t,
                                  int32_t x, int32_t y, int32_t z)
{
    const int32_t index = CreateObj(kind, name, templateId, SLogicVectorBase{x, y, z}, nullptr);
    const SObj* obj = ObjAt(index);
    return obj ? obj->GetID() : 0;
}

SObj* SObjSet::FindObjByID(uint32_t id) const
{
    return ObjAt(FindIdxById(id));
}

void SObjSet::DestroyByID(uint32_t id)
{
    DestroyByIndex(FindIdxById(id));
}

void SObjSet::DestroyAll()
{
    while (!m_ids.empty())
    {
        auto first = m_ids.begin();
        const int32_t index = first->second;
        if (ObjAt(index) && ObjAt(index)->GetID() == first->first)
            DestroyByIndex(index);
        else
            EraseId(first->first, index);
    }
}

void SObjSet::NotifyRmvAll()
{
    auto entry = m_ids.begin();
    while (entry != m_ids.end())
    {
        const uint32_t id = entry->first;
        if (SObj* obj = ObjAt(entry->second))
            obj->NotifyRmvNow();
        entry = m_ids.upper_bound(id);
    }
}

void SObjSet::BeginIter()
{
    m_cursor = m_ids.begin();
}

SObj* SObjSet::NextIter()
{
    while (m_cursor != m_ids.end())
    {
        SObj* obj = ObjAt(m_cursor->second);
        ++m_cursor;
        if (obj)
            return obj;
    }
    return nullptr;
}

int32_t SObjSet::NextSerial()
{
    int32_t* counter = &g_serialCounter;
    for (;;)
    {
        const int32_t value = SAtomicLoad(counter);
        // Wraps past the largest value (unsigned addition) rather than overflow.
        const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(value) + 1u);
        if (!SAtomicCompareAndSwap(counter, next, value))
            continue;
        if (value != 0)
            return value;
    }
}

void SObjSet::SetSerialCounter(int32_t value)
{
    int32_t* counter = &g_serialCounter;
    for (;;)
    {
        const int32_t old = SAtomicLoad(counter);
        if (SAtomicCompareAndSwap(counter, value, old))
            return;
    }
}

SObj* SObjSet::ObjAt(int32_t index)
{
    SObjPool* pool = SObjPool::GetInstance();
    return pool ? pool->GetElement(index) : nullptr;
}

void SObjSet::EraseId(uint32_t id, int32_t index)
{
    auto entry = m_ids.find(id);
    if (entry == m_ids.end() || entry->second != index)
        return;
    if (m_cursor == entry)
        ++m_cursor;
    m_ids.erase(entry);
}

void SObjSet::RaisePickUp()
{
    SClientCallScript("OnPlayerEvent", "OnPickUp", 0);
}
