// SMovieWorld: the operations on one NPC that the movie drives: its look-up in the pool, its
// place and units, its ticks, moves and turns, and its resource and figures.

#include "client/logic/control/SMovieWorld.h"

#include "client/logic/control/SMovieWorldShared.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"

SNpc* SMovieWorld::GetLiveNpc(int32_t index)
{
    // A negative index, such as the -1 that TakeEntityNpc gives for no NPC, yields null without
    // asking the pool, so callers can pass such a result straight in.
    return index < 0 ? nullptr : SMovieWorldShared::LiveNpc(index);
}

// Finds an NPC remembered by index and serial, the pair GetNpcPlace stores. A live NPC in the slot
// with another serial gives null, so a slot taken over by a different NPC is not mistaken for the
// remembered one.
SNpc* SMovieWorld::FindLiveNpc(int32_t index, uint32_t serial)
{
    SNpc* npc = SMovieWorldShared::LiveNpc(index);
    return npc && npc->GetSerial() == serial ? npc : nullptr;
}

int32_t SMovieWorld::IsOwnNpcIndex(int32_t index)
{
    const SNpc* npc = SNpcPool::Get().GetNpc(index);
    // The slot's NPC is checked before the comparison, so an empty slot and a missing own player,
    // both null, do not count as a match.
    return npc && npc->IsValid() && npc == SGetClientNpc() ? 1 : 0;
}

SMovieNpcPlace SMovieWorld::GetNpcPlace(const SNpc& npc)
{
    SMovieNpcPlace place;
    place.pos = npc.GetPosition();
    place.dir = npc.GetDirection();
    place.serial = npc.GetSerial();
    place.poolIndex = npc.GetPoolIndex();
    return place;
}

uint32_t SMovieWorld::GetNpcSerial(const SNpc& npc)
{
    return npc.GetSerial();
}

int32_t SMovieWorld::GetNpcActiveUnit(const SNpc& npc)
{
    return npc.GetRepresent().GetActiveUnit();
}

uint32_t SMovieWorld::GetNpcMainUnitId(const SNpc& npc)
{
    return npc.GetRepresent().GetMainUnitId();
}

int32_t SMovieWorld::GetOwnNpcUnitId()
{
    const SNpc* own = SGetClientNpc();
    if (!own || !own->IsValid())
        return -1;
    // The services translate the active unit into its represent ID; -1 above stands for no valid
    // own NPC.
    return static_cast<int32_t>(
        SGetRepresentUnitServices().GetRepresentID(own->GetRepresent().GetActiveUnit()));
}

void SMovieWorld::TickNpc(SNpc& npc)
{
    // Dead NPCs are skipped here, while TickNpcFrames passes its frames on without this test.
    if (!npc.IsDead())
        npc.TimeTrigger20FPS();
}

void SMovieWorld::TickNpcFrames(SNpc& npc, int32_t frames)
{
    npc.TickFrames(frames);
}

int32_t SMovieWorld::IsNpcDead(const SNpc& npc)
{
    return npc.IsDead() ? 1 : 0;
}

void SMovieWorld::NpcTurn(SNpc& npc, int32_t direction, int32_t mode, int32_t now, int32_t keep,
                          int32_t c)
{
    npc.Turn(direction, mode, now, keep, c);
}

void SMovieWorld::NpcMoveToPos(SNpc& npc, const SLogicVectorBase& pos, int32_t a, int32_t b)
{
    npc.MoveToPos(pos, a, b);
}

void SMovieWorld::NpcClientRunTo(SNpc& npc, int32_t x, int32_t y, int32_t z, int32_t w,
                                 int32_t walk, int32_t speed, int32_t keep, int32_t ms)
{
    npc.ClientRunTo(x, y, z, w, walk, speed, keep, ms);
}

void SMovieWorld::PlaceNpcOnMovieMap(SNpc& npc, const SLogicVectorBase& pos, int32_t local)
{
    // An NPC that already has a map is moved by MoveToPos and `local` is ignored; `local` picks
    // the map only for an NPC that has none.
    if (npc.GetMap())
    {
        npc.MoveToPos(pos, 1, 1);
        return;
    }
    SMapSet* maps = SGetMapSet();
    SLMap* map = nullptr;
    if (maps)
        map = local ? maps->GetClientMap() : maps->GetMovieMap();
    // Without a map set or the chosen map the NPC stays unplaced, and the caller is not told.
    if (map)
        map->AddNpc(npc.GetPoolIndex(), pos);
}

void SMovieWorld::HideNpcMsg(SNpc& npc)
{
    npc.HideNpcMsg();
}

int32_t SMovieWorld::DetachNpcFromMap(SNpc& npc)
{
    SLMap* map = npc.GetMap();
    if (!map)
        return 0;
    // Only takes the NPC off its map; it is not released and its pool slot is not freed.
    map->RmvNpc(npc.GetPoolIndex());
    return 1;
}

// Gives `npc` the resource of `model` and then its figures 0 to `parts` - 1, so `parts` 4 copies
// 0, 1, 2 and 3, and 0 changes the resource alone. An invalid model returns 0 and leaves `npc`
// untouched.
int32_t SMovieWorld::ChgNpcLike(SNpc& npc, const SNpc& model, int32_t parts)
{
    if (!model.IsValid())
        return 0;
    npc.ChgRes(model.GetResId());
    for (int32_t part = 0; part < parts; ++part)
        npc.ChgFigure(part, static_cast<int32_t>(model.GetFigure(part)));
    return 1;
}

void SMovieWorld::ChgNpcRes(SNpc& npc, int32_t res)
{
    npc.ChgRes(res);
}

void SMovieWorld::ChgNpcFigure(SNpc& npc, int32_t part, int32_t res)
{
    npc.ChgFigure(part, res);
}
