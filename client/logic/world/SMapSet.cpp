/*
 * Keeps the player's current map, a combat map and a movie map in slots of a shared map pool,
 * ticks the first two by timers, and tells the client scripts about map changes. A switch first
 * opens the new scene and waits for it, then unloads the old map, loads the new one into the slot,
 * publishes it as CurMap and notifies the scripts. Init registers the timers and builds, from the
 * trap tables, the links between maps. The path searches walk these links, and a second record
 * keeps how each linked map is entered.
 */
#include "client/logic/world/SMapSet.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCellPool.h"
#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "engine/base/io/SOutput.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
constexpr const char* MAP_SCRIPT = "./scripts/map/tvk_mapset.lua";
constexpr const char* SWITCH_SCRIPT = "OnMapEvent.SwitchMap();";
// The NPC type whose spawn rows the scripts get on a reload.
constexpr int32_t LISTED_NPC_TYPE = 2;
// The spawn object type of NPCs.
constexpr int32_t SPAWN_NPC = 0;
// The map type that is an ordinary field map, and the one of instances
// whose pending reward is cancelled when they are left.
constexpr int32_t FIELD_MAP_TYPE = 0;
constexpr int32_t REWARD_MAP_TYPE = 1;
// The trap style of traps without one.
constexpr int32_t NO_STYLE = -1;
// Trap table columns read here.
constexpr int32_t TRAP_X = SMapTrapCfg::COL_X;
constexpr int32_t TRAP_Y = SMapTrapCfg::COL_X + 1;
constexpr int32_t TRAP_Z = SMapTrapCfg::COL_X + 2;
constexpr int32_t TRAP_MAP_ID = SMapTrapCfg::COL_MAP_ID;
constexpr int32_t TRAP_INSCHOICE_ID = SMapTrapCfg::COL_INSCHOICE_ID;

// Calls table.function(args...) (with `self`, table:function) in the client
// script environment, inside the script profiling scope; a missing function
// is skipped.
template <class... Args>
void CallScript(const char* table, const char* function, int32_t self, Args... args)
{
    SClientCallScript(table, function, self, args...);
}

// Pushes a new table holding the values at keys 1, 2, ...; 0 when a push fails.
template <class T> int32_t PushList(IScriptEnv* env, const std::vector<T>& values)
{
    // The table stays on the stack as the caller's next argument. The key is raised before each
    // write, so the values 7 and 9 end up at keys 1 and 2; an empty list gives an empty table.
    if (!env->NewTable())
        return 0;
    int32_t key = 0;
    for (T value : values)
    {
        if (!env->SetTabelField(-1, ++key, value))
            return 0;
    }
    return 1;
}

// The integer at `*text` after blanks, as sscanf's "%d" reads it; false when
// there is none or it does not fit in 32 bits.
bool ReadInt(const char** text, int32_t* value)
{
    const char* at = *text;
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise fail a good number.
    errno = 0;
    const long long parsed = std::strtoll(at, &end, 10);
    // No digit was read when `end` has not moved. The 64-bit result lets 2147483648 be seen as too
    // large before it is narrowed. `*text` and `*value` change only on success.
    if (end == at || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(parsed);
    *text = end;
    return true;
}

bool HasTemplateRow(int32_t templateId)
{
    STabConfigRow row;
    return SGetMapTemplateRow(&row, templateId) != 0;
}
} // namespace

SMapSet::SMapSet() = default;

SMapSet::~SMapSet() = default;

// The module.

int32_t SMapSet::Init()
{
    // The phase class of the module's ticks.
    constexpr int32_t TICK_PHASE = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SMapSet")) || // this
        !env->SetGlobalByPath("MapSet"))                    //
    {
        env->SetTop(top);
        return 0;
    }
    env->SetTop(top);
    if (!SRegTimeTrigger(STTL_20FPS, &SMapSet::Trigger20FPSInvoker, this, TICK_PHASE))
        return 0;
    if (!env->DoFile(MAP_SCRIPT))
        return 0;
    if (!SRegTimeTrigger(STTL_100FPS, &SMapSet::Trigger100FPSInvoker, this, TICK_PHASE) ||
        !SRegTimeTrigger(STTL_1FPS, &SMapSet::TimeTrigger1FPSInvoker, this, TICK_PHASE))
        return 0;

    m_clientMapIndex = -1;
    m_movieMapIndex = -1;
    FreeMapLinks();
    m_prevTemplateId = 0;
    m_instRwder = SDefPlayerRwder{};
    m_npcRwder = SDefPlayerRwder{};
    m_resultRwder = SDefPlayerRwder{};
    // The links are built before G_MapSet:Init runs, so the script's own start-up can already
    // query them.
    BuildAllMapLinks();
    CallScript("G_MapSet", "Init", 1);
    m_randomMask = 0;
    m_combatMapIndex = -1;
    return 1;
}

void SMapSet::UnInit()
{
    // The links and extra traps go first, so the scripts that OnExit calls while unloading no
    // longer find them.
    FreeMapLinks();
    m_extraTraps.clear();
    OnExit();
}

uint32_t SMapSet::DumpMemory(SOutput* stream)
{
    // The sum is the object itself, the used maps of the pool and the cell pool's memory. The link
    // tables and other containers count only with their fixed size inside the object. A missing
    // pool adds nothing, and without a stream the total is just returned.
    uint64_t size = sizeof(*this);
    if (const SLMapPool* maps = SLMapPool::GetInstance())
        size += static_cast<uint64_t>(maps->GetUsedCount()) * sizeof(SLMap);
    if (const SLMapCellPool* cells = SLMapCellPool::GetInstance())
        size += static_cast<uint64_t>(cells->GetMemUsed());
    const uint32_t bytes = static_cast<uint32_t>(size);
    if (stream)
    {
        stream->WriteCString("SMapSet:");
        stream->Printf("%u", bytes);
        stream->EndLine(0);
    }
    return bytes;
}

void SMapSet::OnMsg(const uint8_t*, uint32_t)
{
}

void SMapSet::OnExit()
{
    m_prevTemplateId = 0;
    UnloadMovie();
    UnloadClient();
    CallScript("G_MapSet", "OnExit", 1);
}

// Periodic work.

void SMapSet::Trigger20FPS()
{
    if (SLMap* map = GetClientMap())
    {
        map->GetGeometry().Tick20();
        map->TickCombat();
    }
    if (SLMap* map = GetCombatMap())
        map->TickCombat();
}

void SMapSet::Trigger100FPS()
{
    if (SLMap* map = GetClientMap())
        map->GetGeometry().Tick100();
}

void SMapSet::TimeTrigger1FPS()
{
    if (SLMap* map = GetClientMap())
        map->OnSecond();
    RefreshMapAudio();
    CallScript("G_MapSet", "TimeTrigger1FPS", 1);
}

void SMapSet::Trigger20FPSInvoker(void* object)
{
    static_cast<SMapSet*>(object)->Trigger20FPS();
}

void SMapSet::Trigger100FPSInvoker(void* object)
{
    static_cast<SMapSet*>(object)->Trigger100FPS();
}

void SMapSet::TimeTrigger1FPSInvoker(void* object)
{
    static_cast<SMapSet*>(object)->TimeTrigger1FPS();
}

// Map slots.

SLMap* SMapSet::GetClientMap() const
{
    return SLMapHandle(m_clientMapIndex).GetMap();
}

SLMap* SMapSet::GetCombatMap() const
{
    return SLMapHandle(m_combatMapIndex).GetMap();
}

SLMap* SMapSet::GetMovieMap() const
{
    return SLMapHandle(m_movieMapIndex).GetMap();
}

int32_t SMapSet::FindMapIdx(int32_t mapId) const
{
    const SLMap* map = GetClientMap();
    if (!HasTemplateRow(mapId) || !map || map->GetTemplateID() != mapId)
        return -1;
    return m_clientMapIndex;
}

SLMap* SMapSet::FindMap(int32_t mapId) const
{
    return SLMapHandle(FindMapIdx(mapId)).GetMap();
}

// The caller must have freed the old slot: the index is overwritten at once, so a map still held
// there could not be released any more. On return the index and the result agree, either a slot
// with its loaded map or -1 with null.
SLMap* SMapSet::LoadIntoSlot(int32_t* index, int32_t mapId, int32_t level, int32_t mode,
                             const char* resName)
{
    SLMapPool* pool = SLMapPool::GetInstance();
    *index = pool ? pool->Require() : -1;
    if (*index < 0)
        return nullptr;
    SLMap* map = pool->GetElement(*index);
    if (!map->Init(*index, mapId, level, mode, resName))
    {
        // A map that failed to load has given back its cells and is not
        // valid: keeping its slot would lose the slot for good. It never
        // started, so it is returned without being unloaded.
        pool->Release(*index);
        *index = -1;
        return nullptr;
    }
    return map;
}

int32_t SMapSet::RefuseSwitch(int32_t mapId, const std::string& resName, const char* cause)
{
    SClientLogPrintf("Switch to map %d refused: %s", static_cast<int>(mapId), cause);
    CallScript("OnMapEvent", "LoadMapFailed", 0, resName.c_str(), mapId);
    return 0;
}

int32_t SMapSet::ExportReloadClient(int32_t mapId, int32_t, int32_t level, int32_t mode)
{
    // The old template id is read now because UnloadClient releases the map further down; 0 stands
    // for no earlier map.
    const SLMap* old = GetClientMap();
    const int32_t previous = old ? old->GetTemplateID() : 0;
    // A map the data does not know has no scene to load: the switch is refused before it
    // starts, and the player stays where it was.
    if (!HasTemplateRow(mapId))
        return RefuseSwitch(mapId, "", "the map template table does not know it");
    // A copy is needed: GetMapResName returns a pointer into m_resName, which its next call
    // overwrites.
    const std::string resName = GetMapResName(mapId, 0, 0);
    if (resName.empty())
        return RefuseSwitch(mapId, resName, "its template names no scene");

    IPlayerCtrServices& control = SGetPlayerCtrServices();
    // The old map is unloaded only after the new scene has been opened and waited for, so each
    // return of 0 leaves the old map in its slot.
    if (control.BeginSwitchScene(resName.c_str(), nullptr, 1, 0) == 0)
        return RefuseSwitch(mapId, resName, "its scene could not be opened");
    // A wait the client gave up (its connection lost, the game ending) leaves the switch: the
    // map is not entered.
    if (control.WaitLoadDone(1, 0) == 0)
        return 0;
    control.PushDlySwitchScript(SWITCH_SCRIPT);

    UnloadClient();
    SLMap* map = LoadIntoSlot(&m_clientMapIndex, mapId, level, mode, resName.c_str());
    if (!map)
        return 1;
    PublishCurMap(map);
    IMovieSceneServices& movies = SGetMovieSceneServices();
    if (movies.IsLoaded())
        movies.Unload();
    map->InitDirector();
    map->RefreshSpawns();
    if (!map->IsGamingInstance())
    {
        control.ReqDlySwitchScene(resName.c_str(), 1, 1, 0,
                                  map->GetTemplateStr(SMapTemplateCol::MAP_SWAP_MUSIC), 1, 1, "",
                                  0);
    }
    NotifyMapReload(previous);
    m_prevTemplateId = previous;
    return 1;
}

void SMapSet::UnloadClient()
{
    SLMap* map = GetClientMap();
    if (!map)
        return;
    // PreMapLoad and the leave function run while the slot is still held and before CurMap is
    // cleared, because the leave function gets the map as an argument. Freeing the slot has to
    // stay after them.
    CallScript("OnMapEvent", "PreMapLoad", 0);
    const int32_t leaveFunc = map->GetTemplateInt(SMapTemplateCol::MAP_LEAVE_RP_FUNC);
    if (leaveFunc >= 1)
        CallLeaveFunc(leaveFunc, map);
    CallScript("OnMapEvent", "RmvTabImage", 0, 0);
    FreeMapSlot(m_clientMapIndex);
    m_clientMapIndex = -1;
    PublishCurMap(nullptr);
}

void SMapSet::LoadCombatMap(int32_t mapId, int32_t level)
{
    // One combat map is held at a time, so the old one goes first. The new one is loaded with mode
    // 0 and an empty resource name, and its director starts only when the load worked.
    UnloadCombatMap();
    if (SLMap* map = LoadIntoSlot(&m_combatMapIndex, mapId, level, 0, ""))
        map->InitDirector();
}

void SMapSet::UnloadCombatMap()
{
    if (!GetCombatMap())
        return;
    FreeMapSlot(m_combatMapIndex);
    m_combatMapIndex = -1;
}

void SMapSet::ReloadMovie(int32_t mapId, const char* resName)
{
    UnloadMovie();
    if (HasTemplateRow(mapId))
        LoadIntoSlot(&m_movieMapIndex, mapId, -1, 0, resName);
}

void SMapSet::UnloadMovie()
{
    if (!GetMovieMap())
        return;
    FreeMapSlot(m_movieMapIndex);
    m_movieMapIndex = -1;
}

void SMapSet::FreeMapSlot(int32_t index)
{
    SLMapPool* pool = SLMapPool::GetInstance();
    SLMap* map = pool ? pool->GetElement(index) : nullptr;
    if (!map)
        return;
    // Unload comes before Release: once released, the slot may be handed out again by Require.
    map->Unload();
    pool->Release(index);
}

void SMapSet::PublishCurMap(SLMap* map)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    // The modification mode is on only around the assignment and is turned off whether or not the
    // push worked. A null map stores nil, so scripts cannot reach a released map through CurMap.
    env->SetGlobalModiMode(1);
    const int32_t top = env->GetTop();
    const int32_t pushed = map ? env->PushObject(SSCRIPTOBJARG(map, "SLMap")) // map
                               : env->PushNil();                              // nil
    if (pushed)
        env->SetGlobalByPath("CurMap"); //
    env->SetTop(top);
    env->SetGlobalModiMode(0);
}

void SMapSet::CallLeaveFunc(int32_t id, SLMap* map)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    IPlayerServices& players = SGetPlayerServices();
    SPlayer* player = players.GetPlayer(players.GetClientPlayer());
    const int32_t top = env->GetTop();
    // The function pushed here is the one the helper takes at index -1. The map is the first
    // argument and the local player the second; no result is expected.
    if (SPushUserFunc(env, id)) // function
    {
        SScriptCallHelper call(env, -1, 0);
        if (call.IsPrepared() &&
            call.PushArg(SSCRIPTOBJARG(map, "SLMap"), SSCRIPTOBJARG(player, "SPlayer")))
            call.Call();
    }
    env->SetTop(top); //
}

void SMapSet::NotifyMapReload(int32_t previous)
{
    // A column of a template's row, 0 without the row.
    const auto TemplateInt = [](int32_t templateId, int32_t column) -> int32_t
    {
        STabConfigRow row;
        return SGetMapTemplateRow(&row, templateId) ? row.GetInt(column) : 0;
    };
    SLMap* map = GetClientMap();
    if (!map)
        return;
    const int32_t current = map->GetTemplateID();
    const int32_t prevType = previous != 0 ? TemplateInt(previous, SMapTemplateCol::MAP_TYPE) : 0;

    // Both lists are gathered before the script call because they are its arguments.
    // CollectLocalNpcs also refills m_localNpcPaths, so FindLocalNpcPath already answers for the
    // new map inside OnMapReload.
    const std::vector<uint32_t> npcs = CollectLocalNpcs(current);
    const std::vector<int32_t> traps = CollectLinkedTraps(current);
    CallOnMapReload(map->GetCurResName(), npcs, traps, previous);
    CallScript("OnMapEvent", "StopTimer", 0, 0);
    CallScript("OnMapEvent", "CloseVs", 0);
    SGetPlayerCtrServices().ResetState();

    // Only a change is reported: going from a map without the flag to one with it sends 1, the
    // other way sends 0, and two maps with the same setting send nothing.
    const int32_t shortcut = TemplateInt(current, SMapTemplateCol::MAP_FLAGS) & SHORTCUT_FLAG;
    const int32_t prevShortcut = TemplateInt(previous, SMapTemplateCol::MAP_FLAGS) & SHORTCUT_FLAG;
    if (previous != current && shortcut != prevShortcut)
        CallScript("OnTaskEvent", "OnSwitchShortcut", 0, shortcut != 0 ? 1 : 0);
    if (prevType == REWARD_MAP_TYPE)
        CallScript("OnInstanceEvent", "CancelRwd", 0);
    CallScript("OnPlayerEvent", "HideActivityMsg", 0);
}

std::vector<uint32_t> SMapSet::CollectLocalNpcs(int32_t templateId)
{
    INpcServices& npcs = SGetNpcServices();
    npcs.MarkMapReload();
    // The positions FindLocalNpcPath handed out belong to the map left.
    for (const auto& path : m_localNpcPaths)
        SClientForgetHandle(&path.second, "SLogicVector");
    // Clearing destroys the vectors, so the handles to them had to be forgotten first, while their
    // addresses were still good.
    m_localNpcPaths.clear();
    std::vector<uint32_t> listed;
    const SMapSpawnCfg* spawns = SGetMapSpawnCfg(templateId);
    if (!spawns)
        return listed;
    // NPCs with an introduction come first.
    for (const bool introduced : {true, false})
    {
        // Each pass keeps only the rows whose introduction state matches, so a listed row is added
        // in exactly one pass. With rows A (no text), B (text) and C (text) the list is B, C, A.
        for (int32_t row = 1; row <= spawns->GetRowNum(); ++row)
        {
            if (spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_NPC)
                continue;
            const int32_t npc = spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJID);
            if (!npcs.HasTemplate(npc) || npcs.GetTemplateType(npc) != LISTED_NPC_TYPE)
                continue;
            const char* introduce = npcs.GetTemplateIntroduce(npc);
            if ((introduce && introduce[0]) != introduced)
                continue;
            // A template with several spawn rows is listed once per row, while its stored position
            // is that of the last row.
            m_localNpcPaths[static_cast<uint32_t>(npc)] =
                SLogicVector(spawns->GetIntAttr(row, SMapSpawnCfg::COL_X),
                             spawns->GetIntAttr(row, SMapSpawnCfg::COL_Y),
                             spawns->GetIntAttr(row, SMapSpawnCfg::COL_Z));
            listed.push_back(static_cast<uint32_t>(npc));
        }
    }
    return listed;
}

std::vector<int32_t> SMapSet::CollectLinkedTraps(int32_t templateId)
{
    std::vector<int32_t> listed;
    const SMapTrapCfg* traps = SGetMapTrapCfg(templateId);
    if (!traps)
        return listed;
    for (int32_t trap = 1; trap <= traps->GetRowNum(); ++trap)
    {
        // One of the three is enough: a trap with a target map, an instance choice or a style of
        // its own is listed, by its number counted from 1.
        if (traps->GetTrapInt(trap, TRAP_MAP_ID) != 0 ||
            traps->GetTrapInt(trap, TRAP_INSCHOICE_ID) != 0 ||
            traps->GetTrapInt(trap, SMapTrapCfg::COL_STYLE) != NO_STYLE)
            listed.push_back(trap);
    }
    return listed;
}

void SMapSet::CallOnMapReload(const char* resName, const std::vector<uint32_t>& npcs,
                              const std::vector<int32_t>& traps, int32_t previous)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    SScriptCallHelper call(env, SScriptPath("OnMapEvent", "OnMapReload"), 0);
    // The arguments are pushed in the order the script receives them: scene name, NPC list, trap
    // list, previous map id. The chain stops at the first failed push, and then the script is not
    // called.
    if (call.IsPrepared() && call.PushArg(resName) && PushList(env, npcs) && PushList(env, traps) &&
        call.PushArg(static_cast<uint32_t>(previous)))
        call.Call();
}

// Scene, music and scripts.

const char* SMapSet::GetMapResName(int32_t mapId, int32_t a, int32_t b)
{
    {
        SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
        IScriptEnv* env = SGetClientScriptEnv();
        std::string answer;
        if (env)
        {
            SScriptCallHelper call(env, SScriptPath("G_MapSet", "GetMapRes"), 1);
            // The script's answer wins. A failed call or an empty answer falls through to the name
            // in the template table.
            if (call.IsPrepared() && call.PushArg(static_cast<uint32_t>(mapId), a, b) &&
                call.Call() && call.GetResult(answer) && !answer.empty())
            {
                m_resName = answer;
                return m_resName.c_str();
            }
        }
    }
    STabConfigRow row;
    // Without a template row the name is empty. The pointer returned is good until the next call,
    // which refills m_resName.
    m_resName = SGetMapTemplateRow(&row, mapId) ? row.GetStr(SMapTemplateCol::MAP_RES_NAME) : "";
    return m_resName.c_str();
}

void SMapSet::RefreshMapAudio()
{
    // While a movie scene is loaded or the music flag is set, the music is left alone. Otherwise
    // the switch is made for field maps and when there is no map; other map types keep what they
    // play.
    if (SGetMovieSceneServices().IsLoaded() || SGetPlayerCtrServices().GetMusicFlag())
        return;
    const SLMap* map = GetClientMap();
    if (!map || map->GetType() == FIELD_MAP_TYPE)
        SGetRepresentScenceServices().SwitchMapMusic("", 1, 1);
}

void SMapSet::LocalEfSwitch(const char* name)
{
    SGetRepresentScenceServices().SetWeather(name);
}

int32_t SMapSet::ReloadScripts() const
{
    return SGetClientScriptEnv() ? 1 : 0;
}

// Map links and auto-path help.

void SMapSet::BuildAllMapLinks()
{
    const SMapTemplateSet* templates = SGetMapTemplateSet();
    m_mapLinkCount = templates ? templates->GetRowNum() : 0;
    // At least one element is allocated, so the pointer is set even for an empty template table;
    // GetMapLinks then refuses each id because the count is 0.
    m_mapLinks.reset(new SMapLinks[static_cast<size_t>(std::max(m_mapLinkCount, 1))]);
    for (int32_t id = 1; id <= m_mapLinkCount; ++id)
        BuildMapLinks(id);
}

void SMapSet::AddLink(int32_t source, uint32_t dest, const SLogicVector& pos, int32_t group,
                      int32_t entry)
{
    // A later trap to the same map replaces the earlier one. m_enterInfo has one entry per
    // destination over all maps, so when maps 1 and 4 both lead to 9, the ascending build keeps 4
    // as the source.
    m_mapLinks[static_cast<size_t>(source - 1)][dest] = pos;
    m_enterInfo[dest] = SMapExtraInfo{source, pos.x, pos.y, pos.z, group, entry};
}

void SMapSet::BuildMapLinks(int32_t mapId)
{
    const SMapTrapCfg* traps = SGetMapTrapCfg(mapId);
    if (!GetMapLinks(mapId) || !traps)
        return;
    const SInstanceChoice* choice = SGetInstanceChoice();
    for (int32_t trap = 1; trap <= traps->GetRowNum(); ++trap)
    {
        const uint32_t dest = static_cast<uint32_t>(traps->GetTrapInt(trap, TRAP_MAP_ID));
        const int32_t group = traps->GetTrapInt(trap, TRAP_INSCHOICE_ID);
        const SLogicVector pos(traps->GetTrapInt(trap, TRAP_X), traps->GetTrapInt(trap, TRAP_Y),
                               traps->GetTrapInt(trap, TRAP_Z));
        if (dest != 0)
        {
            // A trap that leads back into its own map links nothing.
            if (dest != static_cast<uint32_t>(mapId))
                AddLink(mapId, dest, pos, 0, 0);
            continue;
        }
        if (group == 0 || !choice || !choice->HasId(group))
            continue;
        // The map count is a table value: entries past the declared ones
        // would read as map 4294967295.
        const int32_t count = std::min(choice->GetIdInt(group, SInstanceChoice::COL_MAPCOUNT),
                                       static_cast<int32_t>(GROUP_MAP_MAX));
        for (int32_t j = 0; j < count; ++j)
        {
            // Each map of the group gets the same trap position, and its index in the group is
            // stored as the entry, which GetMapEnterDesc later uses to pick the description
            // column. A map id of 0 is skipped.
            const int32_t sub = choice->GetSubMapId(group, j);
            if (sub != 0)
                AddLink(mapId, static_cast<uint32_t>(sub), pos, group, j);
        }
    }
}

void SMapSet::FreeMapLinks()
{
    m_mapLinks.reset();
    m_mapLinkCount = 0;
}

const SMapSet::SMapLinks* SMapSet::GetMapLinks(int32_t mapId) const
{
    // Ids count from 1 and the array from 0. Unsigned ids too large for the signed type turn
    // negative in the callers' casts and are refused here too.
    if (!m_mapLinks || mapId < 1 || mapId > m_mapLinkCount)
        return nullptr;
    return &m_mapLinks[static_cast<size_t>(mapId - 1)];
}

int32_t SMapSet::GetMapEnterMapId(int32_t mapId) const
{
    auto found = m_enterInfo.find(static_cast<uint32_t>(mapId));
    return found == m_enterInfo.end() ? 0 : found->second.sourceMapId;
}

const char* SMapSet::GetMapEnterDesc(int32_t mapId) const
{
    auto found = m_enterInfo.find(static_cast<uint32_t>(mapId));
    const SInstanceChoice* choice = SGetInstanceChoice();
    if (found == m_enterInfo.end() || !choice || !choice->HasId(found->second.groupId))
        return "";
    const char* text = choice->GetIdStr(
        found->second.groupId,
        SInstanceChoice::EntryCol(found->second.entry, SInstanceChoice::ENTRY_DESC));
    return text ? text : "";
}

bool SMapSet::GetMapEnterInfo(int32_t mapId, SMapTarget* out) const
{
    auto found = m_enterInfo.find(static_cast<uint32_t>(mapId));
    if (found == m_enterInfo.end())
        return false;
    if (out)
    {
        const SMapExtraInfo& info = found->second;
        *out = SMapTarget{info.sourceMapId, info.x, info.y, info.z};
    }
    return true;
}

const std::vector<SMapExtraTrap>* SMapSet::GetExtraTraps(int32_t mapId) const
{
    auto found = m_extraTraps.find(static_cast<uint32_t>(mapId));
    return found == m_extraTraps.end() ? nullptr : &found->second;
}

void SMapSet::AddExtraTrapData(int32_t mapId, uint32_t fromTrapId, uint32_t toTrapId,
                               const char* name)
{
    // The first trap added for a map creates its list, and repeated ones are kept. Adding may move
    // the entries, so pointers to them taken through GetExtraTraps must not be held across it.
    m_extraTraps[static_cast<uint32_t>(mapId)].push_back(
        SMapExtraTrap{fromTrapId, toTrapId, name ? name : ""});
}

bool SMapSet::FindFieldExit(const SMapTarget& target, uint32_t* resolved,
                            SLogicVectorBase* out) const
{
    if (!resolved || !out)
        return false;
    // `resolved` is read before it is written: it comes in as a map id, and if that is the
    // target's own map, the target's point is the answer. Otherwise it becomes the id of the field
    // map found, or 0.
    if (*resolved == static_cast<uint32_t>(target.mapId))
    {
        *out = SLogicVectorBase{target.x, target.y, target.z};
        return true;
    }
    *resolved = 0;
    const SMapLinks* links = GetMapLinks(target.mapId);
    if (!links)
        return false;
    // The links run in ascending order of map id, so the field map with the lowest id wins. The
    // position is the place of the trap on the target map.
    for (const auto& [dest, pos] : *links)
    {
        STabConfigRow row;
        if (SGetMapTemplateRow(&row, static_cast<int32_t>(dest)) &&
            row.GetInt(SMapTemplateCol::MAP_TYPE) == FIELD_MAP_TYPE)
        {
            *out = pos;
            *resolved = dest;
            return true;
        }
    }
    return false;
}

bool SMapSet::FindEntryTowards(const SMapTarget& target, uint32_t curMapId,
                               SLogicVectorBase* out) const
{
    if (!out)
        return false;
    if (curMapId == static_cast<uint32_t>(target.mapId))
    {
        *out = SLogicVectorBase{target.x, target.y, target.z};
        return true;
    }
    if (!HasTemplateRow(static_cast<int32_t>(curMapId)))
        return false;
    const SMapLinks* links = GetMapLinks(target.mapId);
    if (!links)
        return false;
    // The links searched are those leading out of the target map, so the point returned is a trap
    // on the target map, the one toward the current map. A direct link needs no search.
    auto straight = links->find(curMapId);
    if (straight != links->end())
    {
        *out = straight->second;
        return true;
    }
    // The set is shared by all tries: what a failed search has walked cannot reach the current
    // map, so later tries skip it. The target is in it from the start, so no path runs back
    // through it. With target 5 linked to 2 and 7, and only 7 linked to the current map 9, the try
    // from 2 fails and the trap to 7 is returned.
    std::set<uint32_t> visited{static_cast<uint32_t>(target.mapId)};
    for (const auto& [dest, pos] : *links)
    {
        if (IsMapReachable(dest, curMapId, &visited))
        {
            *out = pos;
            return true;
        }
    }
    return false;
}

bool SMapSet::IsMapReachable(uint32_t from, uint32_t to, std::set<uint32_t>* visited) const
{
    if (from == to)
        return true;
    std::set<uint32_t> own;
    std::set<uint32_t>& seen = visited ? *visited : own;
    // Depth first over the destinations in ascending order, with a stack of
    // our own: the chain of links comes from the tables and may be long.
    std::vector<uint32_t> pending{from};
    while (!pending.empty())
    {
        const uint32_t map = pending.back();
        pending.pop_back();
        // A map can be pushed more than once before its turn comes; the insert drops the repeats
        // and ends loops such as 3 to 4 and back to 3.
        if (!seen.insert(map).second)
            continue;
        const SMapLinks* links = GetMapLinks(static_cast<int32_t>(map));
        if (!links)
            continue;
        // Testing the links here finds `to` without visiting it, so it is accepted even when it
        // has no links of its own.
        if (links->count(to))
            return true;
        // The stack hands out the last map pushed, so pushing in reverse makes the lowest id come
        // first.
        for (auto dest = links->rbegin(); dest != links->rend(); ++dest)
        {
            if (!seen.count(dest->first))
                pending.push_back(dest->first);
        }
    }
    return false;
}

const SLogicVector* SMapSet::FindLocalNpcPath(uint32_t npcTemplateId) const
{
    // The pointer leads into m_localNpcPaths and is good until the next map reload, which clears
    // it.
    auto found = m_localNpcPaths.find(npcTemplateId);
    return found == m_localNpcPaths.end() ? nullptr : &found->second;
}

bool SMapSet::ParseMapPos(const char* text, SMapTarget* out)
{
    if (!text)
        return false;
    int32_t values[4];
    for (int32_t i = 0; i < 4; ++i)
    {
        // The comma must follow the number directly, since blanks are skipped only before a
        // number: "3, 100,-20,5" gives map 3 at (100, -20, 5), while "3 ,100,-20,5" is refused.
        // Text that ends early meets its zero byte here and fails.
        if (i > 0 && *text++ != ',')
            return false;
        if (!ReadInt(&text, &values[i]))
            return false;
    }
    // Reached only with all four numbers read, so a bad text leaves `out` unchanged. Anything
    // after the fourth number is ignored, and a null `out` just checks the text.
    if (out)
        *out = SMapTarget{values[0], values[1], values[2], values[3]};
    return true;
}
