/*
 * Keeps the NPCs that are in the world: an active set from serial to pool index, and a map from
 * player role id to pool index, while the records themselves live in SNpcPool. Creation takes a
 * pool slot, fills it from a template row, puts it on a map, registers it and then tells the
 * scripts; removal undoes this and frees the slot last. The timers registered by Init step the
 * active NPCs. Scripts called on the way may create or destroy NPCs, so walks that can destroy go
 * through the shared m_walkCursor, which EraseActive keeps usable, and records are looked up again
 * by index after such calls.
 */
#include "client/logic/npc/SNpcSet.h"

#include <cstdio>
#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/INpcSetMsgs.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcAIServices.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/npc/SNpcHeadServices.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcRepresentServices.h"
#include "client/logic/npc/SNpcServices.h"
#include "client/logic/npc/SNpcSkillUseServices.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/INpcHeadServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SMapGeometry.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// The number is filled in by ReloadScripts, so AI 3 is looked for at ./scripts/npc/ai/3_c.lua.
constexpr const char* AI_SCRIPT = "./scripts/npc/ai/%d_c.lua";
// Model slots read by name.
constexpr int32_t CLIENT_MODEL_SLOT = 0;
// Attribute parameter blocks.
constexpr int32_t MOD_PARAM = 0;
// A block apart from MOD_PARAM, so a caller can hold the results of GetModParam and GetCompParam
// at the same time.
constexpr int32_t COMP_PARAM = 1;
// The spread-out display refresh touches at most this many steps per tick.
constexpr int32_t ROUND_ROBIN_STEPS = 8;
// Function type bits of the audio NPC's rank.
constexpr int32_t AUDIO_RANK_1 = 0x100;
// Either bit alone is enough, since the mask is only tested for a non-zero result.
constexpr int32_t AUDIO_RANK_0 = 0x200 | 0x1000;
// A squared distance, 3000 * 3000, so it compares with GetDistSqToNpc without a root. Exactly 3000
// is still in range.
constexpr int64_t AUDIO_RANGE_SQ = 9000000;
// Special flag bits of the template.
constexpr int32_t SPECIAL_KEEP_HEIGHT = 0x2;
// A set bit means hidden, so IsNpcAutoLsVisible turns the test round.
constexpr int32_t SPECIAL_AUTOLS_HIDDEN = 1 << 22;
// Map types whose client map lets other players see the own NPCs.
constexpr int32_t OPEN_MAP_TYPES[] = {0, 5};
// The resource flag the set's creations hand to the template step.
constexpr int32_t RES_FLAG = 1;
// A level of NPCs made for display (models, descriptions).
constexpr int32_t DISPLAY_LEVEL = 1;
// Stands in for the instance level of a map, which CreateNpcInMap passes here, as display NPCs are
// made without a map.
constexpr int32_t DISPLAY_LEVEL_GROUP = -1;

// Set by nothing in the client; a debug build may turn it on.
bool g_npcTraceOn = false;

// Null when the index has no valid NPC. Steps that work on a slot just allocated use
// SNpcPool::GetNpc instead, because that record is not initialised yet.
SNpc* ValidNpc(int32_t index)
{
    return SNpcPool::Get().GetValidNpc(index);
}

SLMap* LiveMap(int32_t mapIndex)
{
    return SLMapHandle(mapIndex).GetMap();
}

// The row is returned even when the template was not found, so callers check IsValid before they
// read a column.
SNpcTemplateRow FetchRow(int32_t templateId)
{
    SNpcTemplateRow row;
    row.Fetch(templateId);
    return row;
}

// A missing template gives "" and not null, so the name and dialog readers below can hand the
// result straight on.
const char* TemplateStr(int32_t templateId, int32_t column)
{
    SNpcTemplateRow row = FetchRow(templateId);
    return row.IsValid() ? row.GetStr(column) : "";
}

// "map,x,y,z" into `out`; false unless all four numbers are there.
bool ParseTarget(const char* text, SNpcTemplateTarget* out)
{
    if (!text || !*text)
        return false;
    int32_t values[4] = {};
    // "5,100,200,0" gives map 5 and position 100, 200, 0. With "5,100,200" only three numbers are
    // read, and `out` stays untouched, which lets ChkTemplateTarget try another column.
    if (std::sscanf(text, "%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3]) != 4)
        return false;
    out->mapId = values[0];
    out->pos = {values[1], values[2], values[3]};
    return true;
}
} // namespace

// A cursor at end() means that no walk or iteration is under way.
SNpcSet::SNpcSet()
    : m_walkCursor(m_active.end()), m_playerCursor(m_players.end()), m_roundRobin(m_active.end())
{
}

SNpcSet::~SNpcSet() = default;

// The module.

int32_t SNpcSet::Init()
{
    constexpr int32_t TRIGGER_PAUSE_CLASS = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    // The stack height is kept so that a failed push or assignment leaves nothing behind on the
    // script stack.
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SNpcSet")) || !env->SetGlobalByPath("NpcSet"))
    {
        env->SetTop(top);
        return 0;
    }
    // Comes after the global is set, so script code that runs while loading can already reach
    // NpcSet.
    if (!ReloadScripts())
        return 0;
    // The script function is optional, but where it exists it must return non-zero. `result`
    // starts at 0, so a call that delivers nothing also fails Init.
    if (SClientHasScript("G_NpcSet", "ScriptInit"))
    {
        int32_t result = 0;
        SClientCallScriptInt(&result, "G_NpcSet", "ScriptInit", 1);
        if (result == 0)
            return 0;
    }
    // The timers call a plain function with an object pointer, hence the static invokers that get
    // `this` back.
    if (!SRegTimeTrigger(STTL_40FPS, &SNpcSet::TimeTrigger40FPSInvoker, this,
                         TRIGGER_PAUSE_CLASS) ||
        !SRegTimeTrigger(STTL_1FPS, &SNpcSet::TimeTrigger1FPSInvoker, this, TRIGGER_PAUSE_CLASS) ||
        !SRegTimeTrigger(STTL_5FPS, &SNpcSet::TimeTrigger5FPSInvoker, this, TRIGGER_PAUSE_CLASS))
        return 0;
    m_walkCursor = m_active.end();
    m_tickCounter = 0;
    // Both scratch NPCs hold a pool slot but are not entered in the active set, so the ticks and
    // the serial lookup do not meet them.
    for (int32_t* scratch : {&m_descNpc, &m_preCalcNpc})
    {
        uint32_t serial = 0;
        *scratch = AllocNpc(0, &serial);
        SNpc* npc = SNpcPool::Get().GetNpc(*scratch);
        if (!npc)
            return 0;
        npc->Init(*scratch, serial);
    }
    // -1 marks a model slot as empty; InitModel then allocates a record on first use.
    for (int32_t& model : m_models)
        model = -1;
    m_roundRobin = m_active.begin();
    m_bossSerial = 0;
    m_needMiniRefresh = 0;
    m_visibleForOthers = 1;
    m_playerCursor = m_players.end();
    return 1;
}

void SNpcSet::UnInit()
{
    // The script hears of the shutdown first, while the NPCs are still there to be read.
    SClientCallScript("G_NpcSet", "ScriptUnit", 1);
    // The cursor moves past an entry before Destroy erases it. The other destroying walks here
    // follow the same pattern.
    m_walkCursor = m_active.begin();
    while (m_walkCursor != m_active.end())
    {
        const int32_t index = m_walkCursor->second;
        ++m_walkCursor;
        Destroy(index);
    }
    // Destroy returns early for an index without a valid NPC and leaves its entry in place; this
    // drops such entries.
    m_active.clear();
    m_walkCursor = m_active.end();
    m_roundRobin = m_active.end();
    ReleaseScratchNpc(&m_descNpc);
    ReleaseScratchNpc(&m_preCalcNpc);
}

void SNpcSet::ReleaseScratchNpc(int32_t* index)
{
    if (SNpc* npc = SNpcPool::Get().GetNpc(*index))
    {
        npc->Release();
        // The 0 must match the `own` value the scratch NPC was allocated with in Init.
        FreeNpc(0, *index);
    }
    *index = -1;
}

uint32_t SNpcSet::DumpMemory(SOutput* stream)
{
    // Counts the used records and the set object by their sizeof only; memory that a record holds
    // elsewhere is not included. With 10 used records this is 10 * sizeof(SNpc) + sizeof(SNpcSet).
    const uint32_t bytes =
        static_cast<uint32_t>(SNpcPool::Get().GetUsedCount()) * sizeof(SNpc) + sizeof(*this);
    if (stream)
    {
        stream->WriteText("SNpcSet:").WriteUInt32(bytes).EndLine(0);
    }
    return bytes;
}

void SNpcSet::OnMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0)
        return;
    // The message handler is optional; without one the message is dropped, and HasMsgHandler
    // answers 0.
    if (INpcSetMsgs* msgs = SGetNpcSetMsgs())
        msgs->OnMsg(*this, message, length);
}

void SNpcSet::OnExit()
{
    SClientCallScript("G_NpcSet", "OnExit", 1);
}

int32_t SNpcSet::HasMsgHandler(int32_t id) const
{
    const INpcSetMsgs* msgs = SGetNpcSetMsgs();
    return msgs ? msgs->HasHandler(id) : 0;
}

// The pool.

int32_t SNpcSet::InitPool()
{
    return SNpcPool::Get().Init();
}

void SNpcSet::UnInitPool()
{
    SNpcPool::Get().UnInit();
}

int32_t SNpcSet::AllocNpc(int32_t own, uint32_t* serial)
{
    return SNpcPool::Get().Alloc(own, serial);
}

void SNpcSet::FreeNpc(int32_t own, int32_t index)
{
    SNpcPool::Get().Free(own, index);
}

int32_t* SNpcSet::AllocAttrValues()
{
    return SNpcPool::Get().AllocAttrValues();
}

void SNpcSet::FreeAttrValues(int32_t* block)
{
    SNpcPool::Get().FreeAttrValues(block);
}

int32_t SNpcSet::GetAttrCount()
{
    return SNpcPool::Get().GetAttrCount();
}

int32_t SNpcSet::AllocateAttr(int32_t count)
{
    return SNpcPool::Get().AllocateAttr(count);
}

int32_t SNpcSet::InitNpcCompoundValNum(int32_t count)
{
    return SNpcPool::Get().InitNpcCompoundValNum(count);
}

int32_t SNpcSet::GetNpcCompoundValNum()
{
    return SNpcPool::Get().GetNpcCompoundValNum();
}

SCombatInfoDesc* SNpcSet::AllocCombatEFRecord()
{
    return SNpcCombatEFServices::Get().AllocRecord();
}

void SNpcSet::FreeCombatEFRecord(SCombatInfoDesc* record)
{
    // A null record is accepted and ignored.
    if (record)
        SNpcCombatEFServices::Get().FreeRecord(record);
}

int32_t SNpcSet::ReloadScripts()
{
    constexpr const char* PRELOAD_SCRIPT = "./scripts/npc/preload_c.lua";
    IScriptEnv* env = SGetClientScriptEnv();
    // The preload script is required, unlike the numbered AI scripts below: without it
    // ReloadScripts fails, and Init with it.
    if (!env || !env->DoFile(PRELOAD_SCRIPT))
        return 0;
    const SNpcCfg* cfg = SNpcComVar();
    // Without a configuration the count is 0 and the loop loads nothing, which still counts as
    // success.
    const int32_t aiCount = cfg ? cfg->GetInt(0, npc_max_ai_num) : 0;
    char name[64];
    // Numbers start at 1 and the configured value is excluded, so 5 loads the scripts 1 to 4.
    for (int32_t i = 1; i < aiCount; ++i)
    {
        // The longest possible name has 33 characters (17 before the number, 10 digits, 6 after
        // it), so 64 bytes hold it. Scripts already loaded are not run again, so a repeated call
        // runs only the preload script anew.
        std::snprintf(name, sizeof(name), AI_SCRIPT, i);
        // A missing AI script is no error.
        if (!env->IsLoaded(name))
            env->DoFile(name);
    }
    return 1;
}

// Creation and removal.

int32_t SNpcSet::Create(int32_t templateId, int32_t level, int32_t levelGroup, int32_t own,
                        uint32_t serial, int32_t ignored, int32_t withModel)
{
    (void)ignored;
    const SNpcTemplateSet* templates = SGetNpcTemplateSet();
    // Template ids count from 1 up to and including the row count.
    if (templateId < 1 || !templates || templateId > templates->GetRowNum())
        return -1;
    uint32_t newSerial = 0;
    const int32_t index = AllocNpc(own, &newSerial);
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    if (!npc)
        return -1;
    // A serial given by the caller wins over the one the pool assigned; 0 means to keep the
    // pool's.
    if (serial != 0)
        newSerial = serial;
    if (!npc->InitWithParams(index, newSerial, templateId, static_cast<uint32_t>(level), levelGroup,
                             RES_FLAG, withModel))
    {
        // The record never entered the world: its parts go back without its removal events.
        npc->ReleaseUnshown();
        FreeNpc(own, index);
        return -1;
    }
    // The NPC now has a valid record but is on no map and not in the active set. AddScriptNpc does
    // both, or the caller keeps it as a model.
    return index;
}

int32_t SNpcSet::CreateNpcInMap(int32_t templateId, int32_t level, int32_t mapIndex,
                                const SLogicVectorBase& pos, int32_t own, uint32_t serial,
                                int32_t revive, int32_t ignored, const char* spawnGroup,
                                int32_t camp, int32_t reviveMode, int32_t facing, int32_t withModel)
{
    // Checked before a record is made, so a bad map index costs no pool slot. The map also
    // supplies the level group.
    SLMap* map = LiveMap(mapIndex);
    if (!map)
        return -1;
    const int32_t index =
        Create(templateId, level, map->GetInstanceLv(), own, serial, ignored, withModel);
    if (index < 0)
        return -1;
    if (!AddScriptNpc(index, mapIndex, pos))
    {
        // Gives back the record that Create made, so a failed placement leaves no slot in use.
        Destroy(index);
        return -1;
    }
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    npc->SetSpawnPos(pos);
    if (spawnGroup && *spawnGroup)
        npc->SetSpawnGroupName(spawnGroup);
    // Camp 0 means no camp to GetRelation, so it is not applied here.
    if (camp != 0)
        npc->SetCamp(camp);
    // A facing of 0 or below leaves the NPC's direction as it is.
    if (facing > 0)
        npc->Turn(facing, SNpc::ROT_CHG_SYNC, 1, 1, 0);
    // Bit 0 of the revive mode runs the revive reaction at once instead of the revive action.
    if (revive && !own && npc->IsValid())
        npc->Revive((reviveMode & 1) == 0 ? 1 : 0);
    return index;
}

int32_t SNpcSet::AddScriptNpc(int32_t index, int32_t mapIndex, const SLogicVectorBase& pos)
{
    SLMap* map = LiveMap(mapIndex);
    SNpc* npc = ValidNpc(index);
    // An NPC that is already on a map is refused; it has to leave that map first.
    if (!map || !npc || npc->GetMap())
        return 0;
    // Kept to recognise the NPC after the script call, when the slot may already hold another one.
    const uint32_t serial = npc->GetSerial();
    // The duplicate test comes first, so a serial already in use is refused before the map is
    // changed.
    if (m_active.count(serial) || !map->AddNpc(index, pos))
        return 0;
    // Registered before the script runs, so the script can find the new NPC by its serial.
    m_active.emplace(serial, index);
    SClientCallScript("G_NpcSet", "CreateScriptNpc", 1, SSCRIPTOBJARG(npc, "SNpc"));
    // The script may have removed the NPC again.
    if (ValidNpc(index) == npc && npc->GetSerial() == serial && npc->GetMap() == map)
        npc->OnEnterMap();
    // 1 says that the NPC was added, not that it is still there after the script call.
    return 1;
}

// Takes the NPC off its map and out of both lookups but keeps the record and its pool slot.
// Destroy does the rest.
void SNpcSet::RemoveScriptNpc(int32_t index)
{
    SNpc* npc = ValidNpc(index);
    if (!npc)
        return;
    // GetMap is read again after each removal, as the NPC may still have a map then. The limit of
    // three keeps this from looping without end.
    for (int32_t tries = 0; tries < 3; ++tries)
    {
        SLMap* map = npc->GetMap();
        if (!map)
            break;
        map->RmvNpc(index);
    }
    // Only this NPC's own entry goes: another NPC may carry the same serial.
    auto entry = m_active.find(npc->GetSerial());
    if (entry != m_active.end() && entry->second == index)
        EraseActive(entry);
    // A newer NPC may have taken over the role id through InsertPlayerId, so the entry goes only
    // if it still points to this index.
    if (npc->GetKind() == npc_type_player && npc->GetPlayerRoleId() != 0)
    {
        auto player = m_players.find(npc->GetPlayerRoleId());
        if (player != m_players.end() && player->second == index)
            ErasePlayerId(npc->GetPlayerRoleId());
    }
    // Runs last: lookups no longer find the NPC by its own entries, but its record is not released
    // yet and the script can read it.
    SClientCallScript("G_NpcSet", "DestroyScriptNpc", 1, SSCRIPTOBJARG(npc, "SNpc"));
}

void SNpcSet::Destroy(int32_t index)
{
    SNpc* npc = ValidNpc(index);
    if (!npc)
        return;
    // Together with the index this identifies the NPC across the callbacks of RemoveScriptNpc.
    const uint32_t serial = npc->GetSerial();
    RemoveScriptNpc(index);
    // A callback of the removal may have destroyed it already, and the slot may hold another
    // NPC by now.
    npc = ValidNpc(index);
    if (!npc || npc->GetSerial() != serial)
        return;
    // Read before Release, while the record is still whole, because the pool needs the same value
    // to free the slot.
    const int32_t own = npc->IsClientPlayer();
    npc->Release();
    FreeNpc(own, index);
}

void SNpcSet::DestroyAllExceptClient()
{
    // -1 without a client player. No index then matches, and the walk destroys all valid active
    // NPCs.
    const int32_t client = ClientPlayerNpcIndex();
    m_walkCursor = m_active.begin();
    while (m_walkCursor != m_active.end())
    {
        const int32_t index = m_walkCursor->second;
        ++m_walkCursor;
        if (index != client)
            Destroy(index);
    }
}

void SNpcSet::RmvGroup(const char* name)
{
    // The copy keeps the comparison sound even if `name` points into an NPC that the walk
    // destroys. Null becomes the empty name.
    const std::string group = name ? name : "";
    // NPCs without a spawn group are in no group: an empty name would otherwise take every one
    // of them, the own player's among them.
    if (group.empty())
        return;
    // The cursor is shared. When a script calls this during a tick, the cursor is left at the end,
    // and the tick's own walk stops early for that round.
    m_walkCursor = m_active.begin();
    while (m_walkCursor != m_active.end())
    {
        const int32_t index = m_walkCursor->second;
        ++m_walkCursor;
        SNpc* npc = ValidNpc(index);
        if (npc && npc->GetSpawnGroupName() == group)
            Destroy(index);
    }
}

void SNpcSet::ClientDestroyNpc(int32_t index)
{
    // Only marks the NPC. TimeTrigger40FPS destroys it after its next turn, so this can be called
    // from within the NPC's own step.
    if (SNpc* npc = ValidNpc(index))
        npc->SetPendingDestroy(1);
}

void SNpcSet::ClientScriptDestoryNpc(uint32_t serial)
{
    if (SNpc* npc = FindNpcByID(serial))
        npc->SetPendingDestroy(1);
}

int32_t SNpcSet::ClientCreateNpc(int32_t templateId, int32_t level, int32_t x, int32_t y, int32_t z,
                                 int32_t mapIndex, int32_t revive)
{
    // -1 stands for the map the client is on now; without one nothing is created.
    if (mapIndex == -1)
    {
        SMapSet* maps = SGetMapSet();
        mapIndex = maps ? maps->GetClientMapIndex() : -1;
        if (mapIndex < 0)
            return -1;
    }
    // The pool picks the serial, and the NPC gets a model but no spawn group, camp or facing.
    // Revive mode 0 has bit 0 clear, so a requested revive calls Revive(1).
    const int32_t index = CreateNpcInMap(templateId, level, mapIndex, SLogicVectorBase{x, y, z}, 0,
                                         0, revive, 0, "", 0, 0, 0, 1);
    // The AI is told of the new NPC even when `revive` is 0.
    if (index >= 0)
        SGetNpcAIServices().OnRevive(index);
    return index;
}

uint32_t SNpcSet::ClientScriptCreateNpc(int32_t templateId, int32_t level, int32_t x, int32_t y,
                                        int32_t z, int32_t mapIndex, int32_t revive)
{
    const int32_t index = ClientCreateNpc(templateId, level, x, y, z, mapIndex, revive);
    SNpc* npc = ValidNpc(index);
    // 0 can mean failure here because FindIndexBySerial and the set lookup of FindNpcByID take
    // serial 0 as none.
    return npc ? npc->GetSerial() : 0;
}

// Erasing an entry makes iterators to it unusable, so both cursors are moved to the next entry
// first. Single entries must be erased through here, or a running walk would go on from a dead
// iterator.
void SNpcSet::EraseActive(ActiveSet::iterator entry)
{
    if (m_walkCursor == entry)
        ++m_walkCursor;
    if (m_roundRobin == entry)
        ++m_roundRobin;
    m_active.erase(entry);
}

// Lookups.

template <class Test> SNpc* SNpcSet::FindActive(Test test) const
{
    // The first match in set order wins. This loop uses its own iterator, which EraseActive does
    // not adjust, so `test` must not add or remove NPCs.
    for (const auto& entry : m_active)
    {
        SNpc* npc = ValidNpc(entry.second);
        if (npc && test(*npc))
            return npc;
    }
    return nullptr;
}

SNpc* SNpcSet::FindNpcByID(uint32_t serial) const
{
    // The own player's NPC is tried first, so it is found even when it is not in the active set,
    // and even with serial 0.
    SNpc* client = ValidNpc(SNpcPool::Get().GetClientNpcIndex());
    if (client && client->GetSerial() == serial)
        return client;
    if (serial == 0)
        return nullptr;
    auto entry = m_active.find(serial);
    if (entry == m_active.end() || entry->second == -1)
        return nullptr;
    return ValidNpc(entry->second);
}

int32_t SNpcSet::FindIndexBySerial(uint32_t serial) const
{
    if (serial == 0)
        return -1;
    // Looks only in the active set and returns the stored index without checking that its NPC is
    // valid.
    auto entry = m_active.find(serial);
    return entry == m_active.end() ? -1 : entry->second;
}

// The key in the active set must equal the serial in the record, so a registered NPC is taken out
// under the old serial and entered under the new one. An NPC that was not registered stays so.
void SNpcSet::ChangeSerial(SNpc& npc, uint32_t serial)
{
    const int32_t index = npc.GetPoolIndex();
    auto old = m_active.find(npc.GetSerial());
    const bool registered = old != m_active.end() && old->second == index;
    if (registered)
        EraseActive(old);
    npc.SetSerial(serial);
    // Replaces whatever entry the new serial had before.
    if (registered)
        m_active[serial] = index;
}

SNpc* SNpcSet::FindNpcByIndex(int32_t index) const
{
    return ValidNpc(index);
}

SNpc* SNpcSet::FindNpcByName(const char* name) const
{
    if (!name)
        return nullptr;
    return FindActive([name](const SNpc& npc) { return std::strcmp(npc.GetName(), name) == 0; });
}

SNpc* SNpcSet::FindNpcByTemplateID(int32_t templateId) const
{
    return FindActive([templateId](const SNpc& npc) { return npc.GetTemplateId() == templateId; });
}

SNpc* SNpcSet::FindPlayerNpc(uint32_t playerId) const
{
    auto entry = m_players.find(playerId);
    // The map stores a pool index and not a pointer, so a slot without a valid NPC gives null
    // here.
    return entry == m_players.end() ? nullptr : ValidNpc(entry->second);
}

SNpc* SNpcSet::FindNpcBySpawnIndex(int32_t spawnIndex) const
{
    // Synchronised state of the spawn row index.
    constexpr int32_t STATE_SPAWN = 4;
    return FindActive(
        [spawnIndex](const SNpc& npc)
        {
            return npc.GetKind() != npc_type_player &&
                   static_cast<int32_t>(npc.GetSyncState(STATE_SPAWN)) == spawnIndex;
        });
}

SNpc* SNpcSet::FindNonPlayerByName(const char* name) const
{
    if (!name)
        return nullptr;
    return FindActive(
        [name](const SNpc& npc) {
            // Compares GetPlayerName, whereas FindNpcByName compares GetName.
            return npc.GetKind() != npc_type_player && std::strcmp(npc.GetPlayerName(), name) == 0;
        });
}

SNpc* SNpcSet::FindNpcByFunctionType(int32_t type) const
{
    return FindActive([type](const SNpc& npc) { return npc.ChkFunctionType(type) != 0; });
}

SNpc* SNpcSet::FindNpcInScope(SNpc* npc, uint32_t serial) const
{
    if (!npc)
        return nullptr;
    // In combat the serial is looked up on the NPC's own map only, and a miss there is final. The
    // wider lookups follow only if the NPC has no combat unit or no map.
    if (npc->GetCombatUnit())
    {
        if (SLMap* map = npc->GetMap())
            return map->FindNpcById(static_cast<int32_t>(serial));
    }
    if (npc->IsHideAction())
        return SGetMovieSceneServices().FindNpcRoleById(serial);
    return FindNpcByID(serial);
}

SNpc* SNpcSet::FindAudioAfNpc() const
{
    SNpc* client = ValidNpc(ClientPlayerNpcIndex());
    SNpc* best = nullptr;
    int32_t bestRank = -1;
    for (const auto& entry : m_active)
    {
        SNpc* npc = ValidNpc(entry.second);
        // Without a client player there is no distance to measure, so no NPC qualifies and the
        // result is null.
        if (!npc || !client || npc->GetKind() != npc_type_normal || npc->IsDead() ||
            npc->GetDistSqToNpc(client->GetPoolIndex()) > AUDIO_RANGE_SQ)
            continue;
        const int32_t type = npc->GetFunctionType();
        // Type 0x100 gives rank 1, 0x1000 gives 0, and 0x1100 gives 1 because the higher rank is
        // tested first. An NPC with none of the bits gets -1, which does not beat the starting
        // value, and of equal ranks the first one stays.
        const int32_t rank = (type & AUDIO_RANK_1) ? 1 : (type & AUDIO_RANK_0) ? 0 : -1;
        if (rank > bestRank)
        {
            best = npc;
            bestRank = rank;
        }
    }
    return best;
}

// The player map.

void SNpcSet::InsertPlayerId(uint32_t playerId, int32_t index)
{
    // Role id 0 means no player and is not stored. For a known id the newer index replaces the old
    // one.
    if (playerId != 0)
        m_players[playerId] = index;
}

void SNpcSet::ErasePlayerId(uint32_t playerId)
{
    auto entry = m_players.find(playerId);
    if (entry == m_players.end())
        return;
    // Lets a caller of NextLocalPlayerNpcIter remove players between two steps without losing its
    // place.
    if (m_playerCursor == entry)
        ++m_playerCursor;
    m_players.erase(entry);
}

void SNpcSet::BeginLocalPlayerNpcIter()
{
    // There is one cursor for the whole set, so a second iteration started before the first has
    // finished restarts it.
    m_playerCursor = m_players.begin();
}

SNpc* SNpcSet::NextLocalPlayerNpcIter()
{
    if (m_playerCursor == m_players.end())
        return nullptr;
    SNpc* npc = ValidNpc(m_playerCursor->second);
    if (!npc)
        return nullptr;
    ++m_playerCursor;
    return npc;
}

// Relations and places.

int32_t SNpcSet::GetRelation(int32_t indexA, int32_t indexB) const
{
    // The rules are tried in order and the first that fits decides, so a dialoger stays a dialoger
    // whatever its camp.
    SNpc* a = ValidNpc(indexA);
    SNpc* b = ValidNpc(indexB);
    if (!a || !b)
        return RELATION_NONE;
    if (indexA == indexB)
        return RELATION_SAME;
    if (a->GetKind() == npc_type_dialoger || b->GetKind() == npc_type_dialoger)
        return RELATION_DIALOGER;
    const bool players = a->GetKind() == npc_type_player && b->GetKind() == npc_type_player;
    if (players && (a->IsRelationFreeMap() || b->IsRelationFreeMap()))
        return RELATION_FRIEND;
    // One camp is enough for this rule: 2 and 2 are friends, 1 and 2 enemies, and 1 and 0 enemies
    // too. The rules below see only pairs where both camps are 0.
    if (a->GetCamp() != 0 || b->GetCamp() != 0)
        return a->GetCamp() == b->GetCamp() ? RELATION_FRIEND : RELATION_ENEMY;
    if (players && (a->IsInMapType2() || b->IsInMapType2()))
        return RELATION_FRIEND;
    // Works through pointers to `a` and `b`, so a creature is replaced by its owner for the check
    // below. This goes one level up only, and a creature without an owner stands for itself.
    for (SNpc** npc : {&a, &b})
    {
        if ((*npc)->GetKind() == npc_type_creature)
        {
            if (SNpc* owner = (*npc)->GetOwner())
                *npc = owner;
        }
    }
    if (a->IsDead() || b->IsDead() || a->IsPendingDestroy() || b->IsPendingDestroy())
        return RELATION_NONE;
    return RELATION_ENEMY;
}

int32_t SNpcSet::ChkTemplateTarget(int32_t templateId, SNpcTemplateTarget* out) const
{
    using Col = SNpcTemplateCol;
    if (!out)
        return 0;
    SNpcTemplateRow row = FetchRow(templateId);
    if (!row.IsValid())
        return 0;
    // The fixed column wins outright: its value is not adjusted to where the NPC stands at the
    // moment.
    if (ParseTarget(row.GetStr(Col::NPCTA_NPC_AUTOPATH_FIX), out))
        return 1;
    if (!ParseTarget(row.GetStr(Col::NPCTA_NPC_AUTOPATH), out))
        return 0;
    SMapSet* maps = SGetMapSet();
    SLMap* clientMap = maps ? maps->GetClientMap() : nullptr;
    // Without a client map the position from the row stands as it is.
    if (!clientMap)
        return 1;
    // A path entry of the client map replaces both the map and the position of the row.
    if (const SLogicVector* path = maps->FindLocalNpcPath(static_cast<uint32_t>(templateId)))
    {
        out->mapId = clientMap->GetTemplateID();
        out->pos = *path;
    }
    else if (out->mapId == clientMap->GetTemplateID())
    {
        // The row names the map the client is on, so a live NPC of this template gives a better
        // position than the table. Without one the table's position stays.
        if (SNpc* npc = FindNpcByTemplateID(templateId))
            out->pos = npc->GetPosition();
    }
    return 1;
}

int32_t SNpcSet::ClampMovePos(int32_t templateId, int32_t mapIndex, const SLogicVectorBase& from,
                              const SLogicVectorBase& to, SLogicVectorBase* out) const
{
    if (!out)
        return 0;
    *out = to;
    SNpcTemplateRow row = FetchRow(templateId);
    if (!row.IsValid())
        return 0;
    // The wished position is accepted unchanged, with neither the map nor its floor looked at.
    if (row.GetInt(SNpcTemplateCol::NPCTA_SPECIAL_FLAG) & SPECIAL_KEEP_HEIGHT)
        return 1;
    SLMap* map = LiveMap(mapIndex);
    if (!map)
        return 0;
    SLogicVectorBase reached = to;
    int32_t blocked = 0;
    // The move is given as a start and an offset: from 100,100 to 150,80 it is 50 and -20.
    // `reached` receives the place the move gets to.
    map->GetGeometry().MoveTest(from.x, from.y, from.z, to.x - from.x, to.y - from.y, &reached.x,
                                &reached.y, &reached.z, nullptr, 0, 0, &blocked, 0, 0, 0);
    SLogicVectorBase floor = reached;
    // 1 means no usable floor. `*out` then still holds the unclamped target, so callers must look
    // at the return value before they use it.
    if (map->GetFloorHeight(reached, &floor, nullptr, 0, nullptr, 0) == 1)
        return 0;
    *out = floor;
    return 1;
}

int32_t SNpcSet::GetTemplateCol39(int32_t templateId) const
{
    // The number in the name is no help here: the value read is the template's revive frame
    // column.
    return SNpcTemplateRow::ReadInt(templateId, SNpcTemplateCol::NPCTA_REVIVEFRAME);
}

// Model and scratch NPCs.

SNpc* SNpcSet::CreateModelNpc(int32_t templateId, int32_t withModel)
{
    const int32_t index =
        Create(templateId, DISPLAY_LEVEL, DISPLAY_LEVEL_GROUP, 0, 0, 0, withModel);
    // A failed Create gives -1 and so null. The NPC is not in the active set, so the caller keeps
    // the pointer and ends it with DestroyModelNpc.
    return ValidNpc(index);
}

void SNpcSet::DestroyModelNpc(SNpc* npc)
{
    if (!npc || !npc->IsValid())
        return;
    // A model NPC that a script added to the active set goes at once as well: no walk would
    // visit it once its entry is erased.
    Destroy(npc->GetPoolIndex());
}

void SNpcSet::InitModel(int32_t slot, int32_t templateId)
{
    if (slot < 0 || slot >= MODEL_COUNT)
        return;
    int32_t index = m_models[slot];
    uint32_t serial = 0;
    // A slot in use keeps its record, index and serial and only changes its template, so an index
    // taken earlier stays good.
    if (SNpc* old = ValidNpc(index))
    {
        serial = old->GetSerial();
        old->Release();
    }
    else
    {
        index = AllocNpc(0, &serial);
        if (index < 0)
            return;
        m_models[slot] = index;
    }
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    if (!npc)
        return;
    npc->InitWithParams(index, serial, templateId, DISPLAY_LEVEL, DISPLAY_LEVEL_GROUP, RES_FLAG, 1);
    // Vote 0 is cast against showing, so the model starts hidden.
    npc->GetRepresent().SetVisible(0, 0, 0, VISIBLE_FADE_MS);
    npc->GetActionPart().ForceStand();
}

void SNpcSet::UnitModel(int32_t slot)
{
    if (slot < 0 || slot >= MODEL_COUNT)
        return;
    const int32_t index = m_models[slot];
    // Emptied before the release, so GetModelNpc no longer hands out the NPC while it is taken
    // apart.
    m_models[slot] = -1;
    // GetNpc and not ValidNpc, so that a record which is not valid still gives its slot back. Only
    // a valid one is released first.
    if (SNpc* npc = SNpcPool::Get().GetNpc(index))
    {
        if (npc->IsValid())
            npc->Release();
        FreeNpc(0, index);
    }
}

SNpc* SNpcSet::GetModelNpc(int32_t slot) const
{
    if (slot < 0 || slot >= MODEL_COUNT)
        return nullptr;
    return ValidNpc(m_models[slot]);
}

int32_t SNpcSet::GetClientModelID() const
{
    const SNpc* npc = GetModelNpc(CLIENT_MODEL_SLOT);
    return npc ? npc->GetRepresent().GetRPID() : -1;
}

SNpc* SNpcSet::GetDescNpc(int32_t templateId)
{
    // One scratch record serves all calls, so the next call overwrites the NPC returned here. The
    // caller must neither keep nor destroy it.
    SNpc* npc = SNpcPool::Get().GetNpc(m_descNpc);
    if (!npc || !npc->ApplyTemplate(templateId, DISPLAY_LEVEL, DISPLAY_LEVEL_GROUP, 0, 0))
        return nullptr;
    SNpcTemplateTarget target;
    SMapSet* maps = SGetMapSet();
    SLMap* clientMap = maps ? maps->GetClientMap() : nullptr;
    // Placed only when its target lies on the client's own map; otherwise the NPC is returned
    // without being moved.
    if (clientMap && ChkTemplateTarget(templateId, &target) &&
        target.mapId == clientMap->GetTemplateID())
        npc->PlaceAt(target.pos, 1, 0, 1);
    return npc;
}

SNpc* SNpcSet::GetPreCalcNpc() const
{
    return SNpcPool::Get().GetNpc(m_preCalcNpc);
}

SNpcAttrParam* SNpcSet::GetModParam()
{
    // Cleared at each call, which also wipes what an earlier caller still holds, as the pointer is
    // the same every time.
    m_attrParams[MOD_PARAM] = SNpcAttrParam{};
    return &m_attrParams[MOD_PARAM];
}

SNpcAttrParam* SNpcSet::GetCompParam()
{
    m_attrParams[COMP_PARAM] = SNpcAttrParam{};
    return &m_attrParams[COMP_PARAM];
}

// Display and flags.

void SNpcSet::SetAllVisible(int32_t value, int32_t vote)
{
    const int32_t client = ClientPlayerNpcIndex();
    bool clientSeen = false;
    for (const auto& entry : m_active)
    {
        SNpc* npc = ValidNpc(entry.second);
        if (!npc)
            continue;
        // Remembers whether the own player's NPC was in the set, so that it is neither left out
        // nor given the vote twice.
        clientSeen = clientSeen || entry.second == client;
        // NPCs whose spawn is marked as always visible get 1 even when the others are hidden.
        const int32_t show = npc->IsSpawnAlwaysVisible() != 0 ? 1 : value;
        npc->GetRepresent().SetVisible(vote, show, 0, VISIBLE_FADE_MS);
    }
    if (SNpc* own = clientSeen ? nullptr : ValidNpc(client))
        own->GetRepresent().SetVisible(vote, value, 0, VISIBLE_FADE_MS);
}

void SNpcSet::VisibleForAllPlayer(int32_t value)
{
    m_visibleForOthers = value;
    for (const auto& entry : m_active)
    {
        SNpc* npc = ValidNpc(entry.second);
        // Uses vote 2 and touches hide candidates only; the other NPCs keep their state.
        if (npc && SGetNpcHeadServices().IsHideCandidate(entry.second))
            npc->GetRepresent().SetVisible(2, value, 0, VISIBLE_FADE_MS);
    }
}

void SNpcSet::SwitchBoss(SNpc* npc)
{
    // The script event is sent only when the boss changes, not each time the same NPC reports
    // itself.
    if (!npc || npc->GetSerial() == m_bossSerial)
        return;
    SClientCallScript("OnRepresentEvent", "SwitchBoss", 0, SSCRIPTOBJARG(npc, "SNpc"));
    m_bossSerial = npc->GetSerial();
}

void SNpcSet::ClearBoss(SNpc* npc)
{
    // Only the current boss can clear the mark, so a late call for a former boss does not remove
    // its successor.
    if (!npc || npc->GetSerial() != m_bossSerial)
        return;
    // Reset before the event, so that a new boss set by the script handler is not wiped
    // afterwards.
    m_bossSerial = 0;
    SClientCallScript("OnRepresentEvent", "SwitchBoss", 0, SSCRIPTOBJARG(nullptr, "SNpc"));
}

int32_t SNpcSet::OnClientMapChecked()
{
    SMapSet* maps = SGetMapSet();
    const SLMap* map = maps ? maps->GetClientMap() : nullptr;
    if (!map)
        return 0;
    const int32_t type = map->GetType();
    // Types 0 and 5 return 0 and keep the visibility flag as it was set. Type 3, for example, sets
    // it back to 1 and returns 1.
    for (int32_t open : OPEN_MAP_TYPES)
    {
        if (type == open)
            return 0;
    }
    m_visibleForOthers = 1;
    return 1;
}

int32_t SNpcSet::RequireRPID() const
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    // -1 without a graphics layer. An id obtained here is given back through AbandonRPID.
    return graphic ? graphic->CreateAnimation(0) : -1;
}

void SNpcSet::AbandonRPID(int32_t id) const
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->DestroySceneNode(id);
}

// Template readers.

const char* SNpcSet::GetNpcName(int32_t templateId) const
{
    return TemplateStr(templateId, SNpcTemplateCol::NPCTA_NAME);
}

int32_t SNpcSet::GetMoneyDropWeight(int32_t templateId) const
{
    return SNpcTemplateRow::ReadInt(templateId, SNpcTemplateCol::NPCTA_MONEYDROP_WEIGHT);
}

int32_t SNpcSet::GetTemplateInt(int32_t templateId, int32_t column) const
{
    return SNpcTemplateRow::ReadInt(templateId, column);
}

const char* SNpcSet::GetTemplateStr(int32_t templateId, int32_t column) const
{
    return TemplateStr(templateId, column);
}

int32_t SNpcSet::GetTemplateSkillId(int32_t templateId, int32_t n) const
{
    // The skill columns lie side by side, so `n` counts from 0 and the caller keeps it within
    // them. The dialog text and sound readers work the same way.
    return SNpcTemplateRow::ReadInt(templateId, SNpcTemplateCol::NPCTA_SKILL_0 + n);
}

int32_t SNpcSet::GetNpcDlgId(int32_t templateId) const
{
    const int32_t id = SNpcTemplateRow::ReadInt(templateId, SNpcTemplateCol::NPCTA_DLGID);
    // Negative ids become 0, which leaves callers one value for no dialog.
    return id < 0 ? 0 : id;
}

const char* SNpcSet::GetNpcDlgContent(int32_t templateId, int32_t n) const
{
    return TemplateStr(templateId, SNpcTemplateCol::NPCTA_DLG_CONTENT_0 + n);
}

const char* SNpcSet::GetNpcDlgSound(int32_t templateId, int32_t n) const
{
    return TemplateStr(templateId, SNpcTemplateCol::NPCTA_DLG_SOUND_0 + n);
}

int32_t SNpcSet::IsNpcAutoLsVisible(int32_t templateId) const
{
    SNpcTemplateRow row = FetchRow(templateId);
    if (!row.IsValid())
        return 0;
    return (row.GetInt(SNpcTemplateCol::NPCTA_SPECIAL_FLAG) & SPECIAL_AUTOLS_HIDDEN) ? 0 : 1;
}

int32_t SNpcSet::IsNpcCate(int32_t templateId, int32_t cate) const
{
    constexpr int32_t CATE_COUNT = 3;
    SNpcTemplateRow row = FetchRow(templateId);
    if (!row.IsValid())
        return 0;
    for (int32_t i = 0; i < CATE_COUNT; ++i)
    {
        if (row.GetInt(SNpcTemplateCol::NPCTA_CATE_0 + i) == cate)
            return 1;
    }
    return 0;
}

int32_t SNpcSet::GetNpcMapId(int32_t templateId) const
{
    SNpcTemplateTarget target;
    // 0 means that the template has no target. The map may be the client's current one when
    // ChkTemplateTarget finds a local path.
    return ChkTemplateTarget(templateId, &target) ? target.mapId : 0;
}

// Ticks.

void SNpcSet::TimeTrigger40FPS()
{
    ++m_tickCounter;
    m_walkCursor = m_active.begin();
    while (m_walkCursor != m_active.end())
    {
        const uint32_t serial = m_walkCursor->first;
        const int32_t index = m_walkCursor->second;
        ++m_walkCursor;
        // An NPC steps only on ticks whose lowest bit equals that of its serial: serial 7 is
        // skipped at counter 8 and runs at 9. Each one thus gets 20 steps a second, and the load
        // is spread over two ticks.
        if (((serial ^ static_cast<uint32_t>(m_tickCounter)) & 1u) != 0)
            continue;
        SNpc* npc = ValidNpc(index);
        if (!npc)
            continue;
        // NPCs in a hide action or with a combat unit are not stepped here, but a pending
        // destruction is still carried out below.
        if (!npc->IsHideAction() && !npc->GetCombatUnit())
            npc->TimeTrigger20FPS();
        // The step may have destroyed it, or the slot may hold another NPC by now.
        npc = ValidNpc(index);
        if (npc && npc->GetSerial() == serial && npc->IsPendingDestroy())
            Destroy(index);
    }
    // Script and models run on every second tick, which gives them the same 20 steps a second as a
    // single NPC. The models need their own loop, as InitModel does not enter them in the active
    // set.
    if ((m_tickCounter & 1) == 0)
    {
        SClientCallScript("G_NpcSet", "Active", 1);
        for (int32_t model : m_models)
        {
            if (SNpc* npc = ValidNpc(model))
                npc->TimeTrigger20FPS();
        }
    }
    if (!SGetEditorHost())
        RefreshRoundRobin();
}

void SNpcSet::RefreshRoundRobin()
{
    const ActiveSet::iterator start = m_roundRobin;
    // end() takes a step of its own on the way round. From end() with 20 NPCs, three ticks reach
    // them all (8, 8, then the last 4), and with 3 NPCs the walk is back at its start after the
    // third and stops.
    for (int32_t step = 0; step < ROUND_ROBIN_STEPS; ++step)
    {
        if (m_roundRobin == m_active.end())
            m_roundRobin = m_active.begin();
        else
            ++m_roundRobin;
        if (m_roundRobin == start)
            break;
        if (m_roundRobin != m_active.end() && ValidNpc(m_roundRobin->second))
            SGetNpcHeadServices().OnNpcCommonUpdate(m_roundRobin->second);
    }
}

void SNpcSet::TimeTrigger5FPS()
{
    // All valid active NPCs are stepped on this tick, without the split by serial used at 40 FPS.
    m_walkCursor = m_active.begin();
    while (m_walkCursor != m_active.end())
    {
        const int32_t index = m_walkCursor->second;
        ++m_walkCursor;
        if (SNpc* npc = ValidNpc(index))
            npc->TimeTrigger5FPS();
    }
    // The flag gathers any number of requests, so the script gets at most one refresh event per
    // tick.
    if (m_needMiniRefresh)
    {
        SClientCallScript("OnMapEvent", "MiniNeedRefresh", 0);
        m_needMiniRefresh = 0;
    }
}

void SNpcSet::TimeTrigger40FPSInvoker(void* object)
{
    // `object` is the `this` that Init registered with the timer.
    static_cast<SNpcSet*>(object)->TimeTrigger40FPS();
}

void SNpcSet::TimeTrigger1FPSInvoker(void* object)
{
    static_cast<SNpcSet*>(object)->TimeTrigger1FPS();
}

void SNpcSet::TimeTrigger5FPSInvoker(void* object)
{
    static_cast<SNpcSet*>(object)->TimeTrigger5FPS();
}

int32_t SNpcSet::ClientPlayerNpcIndex()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    // Goes from player index to NPC index. With no client player the result is -1, which callers
    // can compare with pool indices without a match.
    return player >= 0 ? players.GetNpc(player) : -1;
}

void SNpcTrace(const char* text)
{
    if (!g_npcTraceOn)
        return;
    // The trace needs both the switch and a client log; a null text is written as an empty one.
    if (SOutput* log = SGetClientLog())
        log->WriteText("[NpcTrace]").WriteText(" ").WriteText(text ? text : "").EndLine(0);
}
