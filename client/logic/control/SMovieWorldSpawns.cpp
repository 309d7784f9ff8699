// SMovieWorld: the NPCs a local movie spawns from the map's spawn and revive tables, their
// release or hand-over to the world afterwards, and the making of a movie NPC.

#include "client/logic/control/SMovieWorld.h"

#include <cstdlib>

#include "client/logic/control/SMovieWorldShared.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"

namespace
{
// Spawn table columns the scene reads beyond the table's own names.
constexpr int32_t COL_MOVIE_STAY = 18;
constexpr int32_t SPAWN_KIND_NPC = 0;
// The marks of an NPC made for a movie.
constexpr int32_t MOVIE_NPC_KIND = 1;
constexpr int32_t MOVIE_SHOW_MODE = 2;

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

SLogicVectorBase SpawnPos(const SMapSpawnCfg& spawns, int32_t row)
{
    return SLogicVectorBase{spawns.GetIntAttr(row, SMapSpawnCfg::COL_X),
                            spawns.GetIntAttr(row, SMapSpawnCfg::COL_Y),
                            spawns.GetIntAttr(row, SMapSpawnCfg::COL_Z)};
}

// Spawns an NPC of `templateId` for the scene into `spawns`; with `turn` it faces `facing`.
void SpawnLocalNpc(int32_t templateId, const SLogicVectorBase& pos, int32_t facing, bool turn,
                   std::set<int32_t>* spawns)
{
    SNpc* npc = SMovieWorld::Get().AllocMovieNpc(templateId);
    if (!npc)
        return;
    const int32_t index = npc->GetPoolIndex();
    if (turn)
        npc->Turn(facing, 1, 1, 1, 0);
    npc->PlaceAt(pos, 1, 0, 1);
    spawns->insert(index);
}
} // namespace

void SMovieWorld::SpawnFarLocalNpcs(int32_t mapId, int64_t minDistance, std::set<int32_t>* spawns)
{
    const SNpc* own = SGetClientNpc();
    const SMapSpawnCfg* table = SGetMapSpawnCfg(mapId);
    SNpcSet* set = SGetNpcSet();
    if (!own || !table || !set)
        return;
    const SLogicVectorBase from = own->GetPosition();
    const int32_t rows = table->GetRowNum();
    for (int32_t row = 1; row <= rows; ++row)
    {
        if (table->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC ||
            table->GetIntAttr(row, COL_MOVIE_STAY) == 0)
            continue;
        const SLogicVectorBase pos = SpawnPos(*table, row);
        if (!IsPlanarFar(from, pos.x, pos.y, minDistance))
            continue;
        // The world spawned this row's NPC already.
        if (set->FindNpcBySpawnIndex(row - 1))
            continue;
        SpawnLocalNpc(table->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), pos,
                      table->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true, spawns);
    }
}

void SMovieWorld::SpawnAllLocalNpcs(int32_t mapId, int32_t reviveTemplate,
                                    std::set<int32_t>* spawns)
{
    if (const SMapSpawnCfg* table = SGetMapSpawnCfg(mapId))
    {
        const int32_t rows = table->GetRowNum();
        for (int32_t row = 1; row <= rows; ++row)
        {
            if (table->GetIntAttr(row, SMapSpawnCfg::COL_OBJTYPE) != SPAWN_KIND_NPC)
                continue;
            SpawnLocalNpc(table->GetIntAttr(row, SMapSpawnCfg::COL_OBJID), SpawnPos(*table, row),
                          table->GetIntAttr(row, SMapSpawnCfg::COL_DIR), true, spawns);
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
            SpawnLocalNpc(reviveTemplate, pos, 0, false, spawns);
        }
    }
}

void SMovieWorld::ReleaseLocalSpawns(const std::set<int32_t>& spawns, bool handOver)
{
    SLMap* clientMap = SMovieWorldShared::CurClientMap();
    SNpcSet* set = SGetNpcSet();
    for (const int32_t index : spawns)
    {
        SNpc* npc = SMovieWorldShared::LiveNpc(index);
        if (!npc)
            continue;
        if (SLMap* map = npc->GetMap())
            map->RmvNpc(index);
        if (handOver && clientMap && set &&
            (npc->GetTemplateFlags() & SMovieWorldShared::TEMPLATE_FLAG_KEEP_IN_WORLD) &&
            set->AddScriptNpc(index, clientMap->GetIndex(), npc->GetPosition()))
            continue;
        npc->Release();
        SNpcSet::FreeNpc(0, index);
    }
}

SNpc* SMovieWorld::AllocMovieNpc(int32_t templateId)
{
    uint32_t serial = 0;
    const int32_t index = SNpcSet::AllocNpc(0, &serial);
    SNpc* npc = index >= 0 ? SNpcPool::Get().GetNpc(index) : nullptr;
    if (!npc)
        return nullptr;
    if (!npc->InitWithParams(index, serial, templateId, 1, -1, 1, 1))
    {
        // A template without a row: the record never entered the world.
        npc->ReleaseUnshown();
        SNpcSet::FreeNpc(0, index);
        return nullptr;
    }
    npc->SetKind(MOVIE_NPC_KIND);
    SNpcRepresent& represent = npc->GetRepresent();
    represent.SetFlag10(1);
    represent.SetShowMode(MOVIE_SHOW_MODE);
    represent.EnableFade(0);
    return npc;
}
