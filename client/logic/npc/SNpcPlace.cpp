// How an NPC stands in its map: placement with its hooks, moves within the
// map, teleports, floors, revive points and the trap areas it enters.

#include "client/logic/npc/SNpc.h"

#include <cstdint>
#include <limits>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// The player flag that asks for step events, and how far (squared, 3-D) the own body must go
// from the registered point before OnPlayerEvent.Moved.
constexpr uint32_t PLAYER_FLAG_STEPS = 0x20;
constexpr int64_t MOVED_DISTANCE_SQ = 262144;
// The template flag that lets an NPC other than a player's trigger trap areas, and the one
// that keeps a teleported NPC at the height it is given.
constexpr int32_t SPECIAL_TRAPS = 0x80000;
// The model is placed at once; the speed a placement hands on is per second.
constexpr int32_t MODEL_UNIT_FLAG = 1;
constexpr int32_t NO_EFFECT = -1;
// The placement of DropToFloor, and the floor query's navigation value.
constexpr int32_t DROP_PLACE_MODE = 5;
constexpr int32_t DROP_NAV_VALUE = 3;
// The movie table flag that makes a teleport play the movie.
constexpr int32_t MOVIE_FLAG_TELEPORT = 0x2;

bool IsOffMap(const SLogicVectorBase& pos)
{
    return pos.x < 0 || pos.y < 0 || pos.z < 0;
}

bool SamePos(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The squared 3-D distance in 64 bits, kept below the largest value.
uint64_t DistanceSq(const SLogicVectorBase& a, const SLogicVectorBase& b)
{
    uint64_t sum = 0;
    for (int64_t d : {int64_t{a.x} - b.x, int64_t{a.y} - b.y, int64_t{a.z} - b.z})
    {
        // |d| stays below 2^32, so its square fits 64 unsigned bits.
        const uint64_t magnitude = static_cast<uint64_t>(d < 0 ? -d : d);
        const uint64_t square = magnitude * magnitude;
        sum = square > std::numeric_limits<uint64_t>::max() - sum
                  ? std::numeric_limits<uint64_t>::max()
                  : sum + square;
    }
    return sum;
}
} // namespace

void SNpc::PlaceAt(const SLogicVectorBase& pos, int32_t moveFlag, int32_t speedKind,
                   int32_t withHooks)
{
    constexpr int64_t FRAMES_PER_SECOND = 50;
    const SLogicVectorBase old = m_pos;
    const bool moved = !SamePos(old, pos);
    if (moved)
    {
        m_modelUpdate = 1;
        m_action->MarkMoved();
    }
    m_pos = pos;
    m_mapBody.pos = pos;
    m_mapBody.pos2 = pos;
    // A registered body would be updated in the geometry here; the geometry keeps no copy.
    if (IsOffMap(pos))
        return;
    const int32_t speed =
        SNpcMotion::Saturate(int64_t{m_action->GetSpeedWord()} * FRAMES_PER_SECOND);
    m_represent.SetPos(pos, moveFlag, MODEL_UNIT_FLAG, speed, m_action->GetCurAct(), NO_EFFECT);
    if (moved && withHooks)
        RunMovedHooks(old, pos, speedKind);
}

void SNpc::RunMovedHooks(const SLogicVectorBase& from, const SLogicVectorBase& to,
                         int32_t speedKind)
{
    // Every hook may call out (scripts, the player); a hook that removed the NPC ends them.
    const uint32_t serial = m_serial;
    m_followers.MoveAll(*this, SLogicVectorBase{SNpcMotion::Saturate(int64_t{to.x} - from.x),
                                                SNpcMotion::Saturate(int64_t{to.y} - from.y),
                                                SNpcMotion::Saturate(int64_t{to.z} - from.z)});
    if (m_serial != serial)
        return;
    if (IsClientPlayer())
        RaiseStepEvents();
    if (m_serial != serial)
        return;
    if (m_kind == npc_type_player)
        SGetPlayerServices().OnBodyMoved(m_playerIndex);
    if (m_serial != serial)
        return;
    if (m_kind == npc_type_player || (GetTemplateFlags() & SPECIAL_TRAPS))
        UpdateTrapArea(from, to, speedKind);
}

void SNpc::RaiseStepEvents()
{
    IPlayerServices& players = SGetPlayerServices();
    if (!players.ChkFlags(m_playerIndex, PLAYER_FLAG_STEPS))
        return;
    SClientCallScript("OnPlayerEvent", "Step", 0);
    SLogicVectorBase mark{-1, -1, -1};
    if (!players.GetUIPos(m_playerIndex, &mark) || IsOffMap(mark))
        return;
    if (DistanceSq(mark, m_pos) > static_cast<uint64_t>(MOVED_DISTANCE_SQ))
    {
        SClientCallScript("OnPlayerEvent", "Moved", 0);
        players.ClearUIPos(m_playerIndex);
    }
}

void SNpc::UpdateTrapArea(const SLogicVectorBase& from, const SLogicVectorBase& to,
                          int32_t speedKind)
{
    SLMap* map = GetMap();
    if (!map)
        return;
    const int32_t area = SLMapHandle(m_mapIndex).FindTrapOnSegment(from, to, speedKind);
    if (static_cast<uint32_t>(area) == m_mapAreaId)
        return;
    if (m_mapAreaId != 0)
        map->OnNpcLeaveTrap(m_poolIndex, static_cast<int32_t>(m_mapAreaId));
    m_mapAreaId = static_cast<uint32_t>(area);
    if (area != 0)
        map->OnNpcEnterTrap(m_poolIndex, area);
}

void SNpc::SetPos(int32_t x, int32_t y, int32_t z)
{
    // The model is placed at once; the speed a placement hands on is per second.
    constexpr int32_t PLACE_AT_ONCE = 1;
    PlaceAt(SLogicVectorBase{x, y, z}, PLACE_AT_ONCE, 0, 1);
}

void SNpc::MoveToPos(const SLogicVectorBase& pos, int32_t a, int32_t b)
{
    SLMap* map = GetMap();
    if (!map || m_cellIndex == -1)
        return;
    const int32_t cell = map->PosToCellIdx(pos);
    if (cell == -1)
        return;
    if (cell != m_cellIndex)
        map->MoveNpcCell(m_poolIndex, m_cellIndex, cell);
    PlaceAt(pos, a, b, 1);
}

void SNpc::MoveToPos(int32_t x, int32_t y, int32_t z, int32_t a, int32_t b)
{
    MoveToPos(SLogicVectorBase{x, y, z}, a, b);
}

void SNpc::MoveToRevivePos(int32_t reviveId, int32_t a, int32_t b)
{
    const SLMap* map = GetMap();
    SLogicVectorBase point;
    if (map && map->GetRevivePos(reviveId, &point))
        MoveToPos(point, a, b);
}

int32_t SNpc::TransToPos(const SLogicVectorBase& pos, int32_t movieId, int32_t flag)
{
    SLMap* map = GetMap();
    SLogicVectorBase adjusted = pos;
    if (!map || !map->IsPosInMap(pos) || !map->SnapNpcToFloor(m_poolIndex, pos, &adjusted))
        return 0;
    IMovieSceneServices& movies = SGetMovieSceneServices();
    int32_t moveFlag = 1;
    if (IsClientPlayer())
    {
        IPlayerCtrServices& control = SGetPlayerCtrServices();
        if (movieId != 0)
        {
            control.OnEnterMap(0, 1);
            const int32_t movieFlags = movies.GetMovieFlags(movieId);
            if (movieFlags & MOVIE_FLAG_TELEPORT)
            {
                int32_t yaw = static_cast<int32_t>(m_direction);
                m_represent.GetRotation(&yaw);
                if (movies.LoadFacing(movieId, movieFlags, adjusted, yaw))
                    movies.Play(0);
                moveFlag = 0;
            }
        }
        else
        {
            control.OnEnterMap(flag != 0 && !movies.IsPlaying() ? 1 : 0, 1);
        }
    }
    MoveToPos(adjusted, moveFlag, 0);
    if (!movies.IsPlaying())
        m_action->MarkMoved();
    return 1;
}

int32_t SNpc::TransToRevPos(int32_t reviveId, int32_t movieId)
{
    const SLMap* map = GetMap();
    SLogicVectorBase point;
    if (!map || !map->GetRevivePos(reviveId, &point))
        return 0;
    return TransToPos(point, movieId, 1);
}

void SNpc::TurnToRevPos(int32_t reviveId)
{
    const SLMap* map = GetMap();
    SLogicVectorBase point;
    if (map && map->GetRevivePos(reviveId, &point))
        TurnTo(point, ROT_CHG_SYNC, 0);
}

int32_t SNpc::FindNearestPosId() const
{
    const SLMap* map = GetMap();
    const SMapReviveCfg* revives = map ? SGetMapReviveCfg(map->GetTemplateID()) : nullptr;
    return revives ? revives->FindNearestPosId(m_pos, 0) : 0;
}

int32_t SNpc::ChkPos(int32_t mapId, int32_t x, int32_t y, int32_t z, int32_t r) const
{
    const SLMap* map = GetMap();
    if (!map || map->GetTemplateID() != mapId)
        return 0;
    // The square of r in 64 bits: a range above 46340 would overflow 32.
    const int64_t range = r;
    const uint64_t limit = static_cast<uint64_t>(range * range);
    return DistanceSq(m_pos, SLogicVectorBase{x, y, z}) <= limit ? 1 : 0;
}

int32_t SNpc::GetMapId() const
{
    const SLMap* map = GetMap();
    return map ? map->GetTemplateID() : 0;
}

void SNpc::ChgEnvByDir(int32_t dir1, int32_t z1, int32_t dir2, int32_t z2, int32_t c, int32_t index)
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return;
    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    math->TransDeltaLocalToWorld(0, 0, z1, dir1, c, 0, &velocity.x, &velocity.y, &velocity.z);
    math->TransDeltaLocalToWorld(0, 0, z2, dir2, c, 0, &acceleration.x, &acceleration.y,
                                 &acceleration.z);
    m_action->GetMotion().SetSlotVA(index, velocity, acceleration, 0);
}

// Floors and ground.

void SNpc::DropToFloor()
{
    SLMap* map = GetMap();
    if (!map)
        return;
    SLogicVectorBase floor = m_pos;
    map->GetFloorHeight(m_pos, &floor, &m_mapBody.nav, GetMarkState(), nullptr, DROP_NAV_VALUE);
    MoveToPos(floor, DROP_PLACE_MODE, 1);
}

int32_t SNpc::GetFallHeight(SLogicVectorBase* out, int32_t raise)
{
    if (out)
        *out = m_pos;
    SLMap* map = GetMap();
    if (!map || m_groundState == 1)
        return 0;
    SLogicVectorBase from = m_pos;
    from.z = SNpcMotion::Saturate(int64_t{from.z} + raise);
    SLogicVectorBase floor = from;
    if (map->GetFloorHeight(from, &floor, &m_mapBody.nav, GetMarkState(), nullptr, GetFuncMask()) !=
            0 ||
        floor.z > m_pos.z)
        return 0;
    if (out)
        *out = floor;
    return SNpcMotion::Saturate(int64_t{m_pos.z} - floor.z);
}

int32_t SNpc::GetSpawnFloorPos(SLogicVectorBase* out)
{
    SLMap* map = GetMap();
    if (!map)
        return 0;
    SLogicVectorBase floor = m_spawnPos;
    if (m_groundState != 1 && map->GetFloorHeight(m_spawnPos, &floor, &m_mapBody.nav,
                                                  GetMarkState(), nullptr, GetFuncMask()) != 0)
        return 0;
    if (out)
        *out = floor;
    return 1;
}

int32_t SNpc::GetGroundState()
{
    if (m_groundState == -1)
        QueryGround();
    return GetMap() ? m_groundState : 2;
}

int32_t SNpc::QueryGround()
{
    SLMap* map = GetMap();
    if (!map)
    {
        m_groundState = 2;
        return m_groundState;
    }
    m_groundState = map->GetGeometry().PointQuery(m_pos, &m_mapBody.nav, GetMarkState(), nullptr,
                                                  GetFuncMask());
    return m_groundState;
}

int32_t SNpc::ObjAround(SLMapCell** out, int32_t count, int32_t range) const
{
    const SLMap* map = GetMap();
    return map ? map->ObjAround(m_pos, out, count, range) : 0;
}
