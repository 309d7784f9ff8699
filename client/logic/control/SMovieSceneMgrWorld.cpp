// The members of the cut-scene module (client/logic/movie) that reach the world: the movie map
// and the scene switch, the NPCs a scene spawns and gives back, and the combat movie's NPC.
// They are defined here, in the layer of the modules they call, as the layer order requires.

#include "client/logic/movie/SMovieSceneMgr.h"

#include <cstdlib>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/control/SClientPlayerCtrMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"

namespace
{
// Template flag of an NPC that stays in the world as a script NPC after the movie.
constexpr int32_t TEMPLATE_FLAG_KEEP_IN_WORLD = 0x10000;
// Spawn table columns the scene reads beyond the table's own names.
constexpr int32_t COL_MOVIE_STAY = 18;
constexpr int32_t SPAWN_KIND_NPC = 0;
// The marks of an NPC made for a movie.
constexpr int32_t MOVIE_NPC_KIND = 1;
constexpr int32_t MOVIE_SHOW_MODE = 2;

// The live NPC of pool slot `index`, or null.
SNpc* LiveNpc(int32_t index)
{
    SNpc* npc = SNpcPool::Get().GetNpc(index);
    return npc && npc->IsValid() ? npc : nullptr;
}

// Whether (x, y) lies at least `min` away from `from` on the ground plane. An axis alone at
// that distance decides it, so the squares below stay small; table positions may lie anywhere
// in 32 bits.
bool IsPlanarFar(const SLogicVectorBase& from, int32_t x, int32_t y, int64_t min)
{
    const int64_t dx = std::llabs(static_cast<int64_t>(x) - from.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(y) - from.y);
    if (dx >= min || dy >= min)
        return true;
    return dx * dx + dy * dy >= min * min;
}
} // namespace

void SMovieSceneMgr::LoadSceneMap()
{
    SMapSet* maps = SGetMapSet();
    const char* name = maps ? maps->GetMapResName(static_cast<int32_t>(m_sceneMapId), 1,
                                                  static_cast<int32_t>(m_ctrl.CurMovieId))
                            : nullptr;
    m_sceneRes = name ? name : "";
    if (!m_ctrl.Local)
    {
        if (maps)
            maps->ReloadMovie(static_cast<int32_t>(m_sceneMapId), m_sceneRes.c_str());
    }
    else if (SClientPlayerCtrMgr* control = SGetPlayerCtrMgr())
    {
        control->FlushDlySwitchScene();
    }
}

void SMovieSceneMgr::UnloadSceneMap()
{
    if (SMapSet* maps = SGetMapSet())
        maps->UnloadMovie();
}

int32_t SMovieSceneMgr::SceneMapHasTemplate() const
{
    STabConfigRow row;
    SGetMapTemplateRow(&row, static_cast<int32_t>(m_sceneMapId));
    return row.IsBound() ? 1 : 0;
}

void SMovieSceneMgr::SpawnFarLocalNpcs()
{
    const SNpc* own = SGetClientNpc();
    const SMapSpawnCfg* spawns = SGetMapSpawnCfg(static_cast<int32_t>(m_sceneMapId));
    SNpcSet* set = SGetNpcSet();
    if (!own || !spawns || !set)
        return;
    const SLogicVectorBase from = own->GetPosition();
    const int32_t rows = spawns->GetRowNum();
    for (int32_t row = 1; row <= rows; ++row)
    {
        if (spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC ||
            spawns->GetIntAttr(row, COL_MOVIE_STAY) == 0)
            continue;
        const SLogicVectorBase pos{spawns->GetIntAttr(row, SMapSpawnCfg::COL_X),
                                   spawns->GetIntAttr(row, SMapSpawnCfg::COL_Y),
                                   spawns->GetIntAttr(row, SMapSpawnCfg::COL_Z)};
        if (!IsPlanarFar(from, pos.x, pos.y, LOCAL_SPAWN_MIN_DISTANCE))
            continue;
        // The world spawned this row's NPC already.
        if (set->FindNpcBySpawnIndex(row - 1))
            continue;
        SpawnLocalNpc(spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), pos,
                      spawns->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true);
    }
}

int32_t SMovieSceneMgr::SpawnLocalNpc(int32_t templateId, const SLogicVectorBase& pos,
                                      int32_t facing, bool turn)
{
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = index >= 0 ? SNpcPool::Get().GetNpc(index) : nullptr;
    if (!npc)
        return -1;
    if (!npc->InitWithParams(index, serial, templateId, 1, -1, 1, 1))
    {
        // A template without a row: the record never entered the world.
        npc->ReleaseUnshown();
        SNpcSet::FreeNpc(0, index);
        return -1;
    }
    npc->SetKind(MOVIE_NPC_KIND);
    SNpcRepresent& represent = npc->GetRepresent();
    represent.SetFlag10(1);
    represent.SetShowMode(MOVIE_SHOW_MODE);
    represent.EnableFade(0);
    if (turn)
        npc->Turn(facing, 1, 1, 1, 0);
    npc->PlaceAt(pos, 1, 0, 1);
    m_localSpawns.insert(index);
    return index;
}

void SMovieSceneMgr::ReleaseLocalSpawns(bool handOver)
{
    std::set<int32_t> spawns;
    spawns.swap(m_localSpawns);
    SMapSet* maps = SGetMapSet();
    SLMap* clientMap = maps ? maps->GetClientMap() : nullptr;
    SNpcSet* set = SGetNpcSet();
    for (const int32_t index : spawns)
    {
        SNpc* npc = LiveNpc(index);
        if (!npc)
            continue;
        if (SLMap* map = npc->GetMap())
            map->RmvNpc(index);
        if (handOver && clientMap && set &&
            (npc->GetTemplateFlags() & TEMPLATE_FLAG_KEEP_IN_WORLD) &&
            set->AddScriptNpc(index, clientMap->GetIndex(), npc->GetPosition()))
            continue;
        npc->Release();
        SNpcSet::FreeNpc(0, index);
    }
}

void SMovieSceneMgr::EnableLocalSpawn(int32_t flag)
{
    if (!flag)
    {
        ReleaseLocalSpawns(false);
        return;
    }
    const int32_t mapId = static_cast<int32_t>(m_sceneMapId);
    if (const SMapSpawnCfg* spawns = SGetMapSpawnCfg(mapId))
    {
        const int32_t rows = spawns->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            if (spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC)
                continue;
            const SLogicVectorBase pos{spawns->GetIntAttr(row, SMapSpawnCfg::COL_X),
                                       spawns->GetIntAttr(row, SMapSpawnCfg::COL_Y),
                                       spawns->GetIntAttr(row, SMapSpawnCfg::COL_Z)};
            SpawnLocalNpc(spawns->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), pos,
                          spawns->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true);
        }
    }
    // The revive points get a marker NPC each; the client has no movie editor to tell of them.
    if (const SMapReviveCfg* revives = SGetMapReviveCfg(mapId))
    {
        const int32_t rows = revives->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            SLogicVectorBase pos{-1, -1, -1};
            revives->GetPos(row, &pos);
            SpawnLocalNpc(REVIVE_MARKER_TEMPLATE, pos, 0, false);
        }
    }
}

SNpc* SMovieSceneMgr::GetCombatEnvNpc() const
{
    SNpc* npc = LiveNpc(m_ctrl.CurCombatEnvIdx);
    return npc && npc->GetSerial() == m_ctrl.CurCombatEnvID ? npc : nullptr;
}
