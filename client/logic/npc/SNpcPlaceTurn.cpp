// How an NPC turns, and how its followers move and turn with it.

#include "client/logic/npc/SNpc.h"

#include <cstdint>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
constexpr int32_t MAX_DIRECTION = 65535;
// A point this close on both axes gives no direction worth turning to.
constexpr int64_t TURN_TO_MIN = 8;
// CanTurn's argument for the turns the NPC makes by itself.
constexpr int32_t TURN_OWN = 0;
// Followers are placed over 136 ms.
constexpr int32_t FOLLOWER_PLACE_MODE = 2;

} // namespace

void SNpc::Turn(int32_t direction, int32_t mode, int32_t now, int32_t keep, int32_t c)
{
    constexpr int32_t FULL_TURN = 65536;
    // One wrap only: a direction beyond one turn stays outside 0..65535; every table lookup by
    // a direction takes it modulo the turn.
    if (direction < 0)
        direction += FULL_TURN;
    else if (direction > MAX_DIRECTION)
        direction -= FULL_TURN;
    if (keep)
        m_wantedDirection = static_cast<uint32_t>(direction);
    if (now)
    {
        if (m_action->GetCurKind() == INpcAction::KIND_SKILL)
            TurnWhileCasting(direction, m_action->GetCastTurnMode(), -1, 0);
        else
            SetDirection(direction, mode, c);
    }
    ApplyPendingTurn();
}

void SNpc::SetDirection(int32_t direction, int32_t mode, int32_t c)
{
    if (!m_canTurn)
        return;
    const uint32_t wanted = static_cast<uint32_t>(direction);
    if (wanted == m_direction)
    {
        m_action->Reface(direction, mode, c);
        return;
    }
    const uint32_t old = m_direction;
    m_direction = wanted;
    m_mapBody.facing = wanted;
    const uint32_t serial = m_serial;
    TurnFollowers(static_cast<int32_t>(wanted - old));
    if (m_serial != serial)
        return;
    m_modelUpdate = 1;
    m_action->Reface(direction, mode, c);
    if (IsClientPlayer())
        SClientCallScript("OnPlayerEvent", "Turn", 0, direction);
}

void SNpc::TurnWhileCasting(int32_t direction, int32_t mode, int32_t c, int32_t d)
{
    if (m_action->GetCurKind() != INpcAction::KIND_SKILL)
        return;
    if (m_action->AcceptCastTurn(direction, mode, c))
        return;
    SetDirection(direction, ROT_CHG_SYNC, d);
}

void SNpc::SyncTurn(int32_t direction, int32_t mode, int32_t c)
{
    if (m_action->GetCurKind() != INpcAction::KIND_SKILL)
        return;
    if (IsClientPlayer() && !m_action->CanTurn(TURN_OWN))
        return;
    m_wantedDirection = static_cast<uint32_t>(direction);
    TurnWhileCasting(direction, mode, c, 0);
}

void SNpc::ApplyPendingTurn()
{
    if (m_direction == m_wantedDirection || !m_action->CanTurn(TURN_OWN))
        return;
    const int32_t wanted = static_cast<int32_t>(m_wantedDirection);
    if (m_action->GetCurKind() != INpcAction::KIND_SKILL)
        SetDirection(wanted, m_action->GetTurnMode(), 0);
    else
        TurnWhileCasting(wanted, m_action->GetCastTurnMode(), -1, 0);
}

void SNpc::TurnTo(const SLogicVectorBase& point, int32_t mode, int32_t c)
{
    const auto Abs64 = [](int64_t value) -> int64_t { return value < 0 ? -value : value; };
    const SLogicMath* math = SGetMathUtil();
    const int64_t dx = int64_t{point.x} - m_pos.x;
    const int64_t dy = int64_t{point.y} - m_pos.y;
    if (!math || (Abs64(dx) <= TURN_TO_MIN && Abs64(dy) <= TURN_TO_MIN))
        return;
    const int32_t angle = math->RotByZAxis(SNpcMotion::Saturate(dx), SNpcMotion::Saturate(dy));
    // Kept as the wanted direction: otherwise the pending-turn step that ends every turn would
    // turn an NPC free to turn straight back to its old facing.
    Turn(angle, mode, 1, 1, c);
}

void SNpc::TurnToPos(int32_t x, int32_t y, int32_t z, int32_t mode, int32_t c)
{
    TurnTo(SLogicVectorBase{x, y, z}, mode, c);
}

// Followers.

SNpc* SNpc::ResolveFollower(const SNpcFollower& node) const
{
    if (node.removed)
        return nullptr;
    SNpc* follower = SNpcPool::Get().GetValidNpc(node.npcIndex);
    if (!follower || follower->m_serial != node.serial)
        return nullptr;
    const SNpcRef& leader = follower->m_leader;
    return leader.GetPoolIndex() == m_poolIndex && leader.GetSerial() == m_serial ? follower
                                                                                  : nullptr;
}

void SNpc::MoveFollowerBy(SNpc* follower, const SLogicVectorBase& delta)
{
    SLMap* map = follower->GetMap();
    if (!map)
        return;
    const SLogicVectorBase& from = follower->m_pos;
    SLogicVectorBase point = from;
    int32_t flags = 0;
    int32_t blocked = 0;
    map->GetGeometry().MoveTest3D(from.x, from.y, from.z, delta.x, delta.y, delta.z, &point.x,
                                  &point.y, &point.z, &flags, &follower->m_mapBody.nav,
                                  follower->GetMarkState(), follower->GetFuncMask(), &blocked, 0);
    follower->MoveToPos(point, FOLLOWER_PLACE_MODE, 1);
}

void SNpc::MoveFollowers(const SLogicVectorBase& delta)
{
    // A chain of followers that leads back here would move without end.
    if (m_followers.IsWalking() || m_followers.IsEmpty())
        return;
    const uint32_t serial = m_serial;
    m_followers.Walk(
        [&](const SNpcFollower& node)
        {
            if (m_serial != serial)
                return false;
            SNpc* follower = ResolveFollower(node);
            // A follower that is moving its own followers already leads this NPC: it moved
            // first.
            if (follower && !follower->m_followers.IsWalking())
                MoveFollowerBy(follower, delta);
            return true;
        });
    if (m_serial == serial)
        PruneFollowers();
}

void SNpc::TurnFollowers(int32_t angle)
{
    // A registered body shaped by the motion would be updated in the geometry first; the
    // geometry keeps no copy of it.
    const SLogicMath* math = SGetMathUtil();
    if (m_followers.IsWalking() || m_followers.IsEmpty() || !math)
        return;
    const uint32_t serial = m_serial;
    m_followers.Walk(
        [&](const SNpcFollower& node)
        {
            if (m_serial != serial)
                return false;
            SNpc* follower = ResolveFollower(node);
            if (follower && !follower->m_followers.IsWalking())
                TurnFollowerBy(follower, *math, angle);
            return true;
        });
    if (m_serial == serial)
        PruneFollowers();
}

void SNpc::TurnFollowerBy(SNpc* follower, const SLogicMath& math, int32_t angle)
{
    const SLogicVectorBase offset{SNpcMotion::Saturate(int64_t{follower->m_pos.x} - m_pos.x),
                                  SNpcMotion::Saturate(int64_t{follower->m_pos.y} - m_pos.y),
                                  SNpcMotion::Saturate(int64_t{follower->m_pos.z} - m_pos.z)};
    SLogicVectorBase turned;
    math.RotVectorByZAxis(offset, angle, &turned);
    MoveFollowerBy(follower, SLogicVectorBase{SNpcMotion::Saturate(int64_t{turned.x} - offset.x),
                                              SNpcMotion::Saturate(int64_t{turned.y} - offset.y),
                                              SNpcMotion::Saturate(int64_t{turned.z} - offset.z)});
}

void SNpc::PruneFollowers()
{
    m_followers.Prune([this](const SNpcFollower& node) { return !ResolveFollower(node); });
}
