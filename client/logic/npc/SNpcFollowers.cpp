// How a leading NPC's followers move and turn with it.

#include "client/logic/npc/SNpcFollowers.h"

#include <cstdint>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// Followers are placed over 136 ms.
constexpr int32_t FOLLOWER_PLACE_MODE = 2;

SLogicVectorBase Difference(const SLogicVectorBase& to, const SLogicVectorBase& from)
{
    return SLogicVectorBase{SNpcMotion::Saturate(int64_t{to.x} - from.x),
                            SNpcMotion::Saturate(int64_t{to.y} - from.y),
                            SNpcMotion::Saturate(int64_t{to.z} - from.z)};
}

void MoveFollowerBy(SNpc& follower, const SLogicVectorBase& delta)
{
    SLMap* map = follower.GetMap();
    if (!map)
        return;
    const SLogicVectorBase from = follower.GetPosition();
    SLogicVectorBase point = from;
    int32_t flags = 0;
    int32_t blocked = 0;
    map->GetGeometry().MoveTest3D(from.x, from.y, from.z, delta.x, delta.y, delta.z, &point.x,
                                  &point.y, &point.z, &flags, &follower.GetMapBody().nav,
                                  follower.GetMarkState(), follower.GetFuncMask(), &blocked, 0);
    follower.MoveToPos(point, FOLLOWER_PLACE_MODE, 1);
}

void TurnFollowerBy(SNpc& follower, const SLogicVectorBase& center, const SLogicMath& math,
                    int32_t angle)
{
    const SLogicVectorBase offset = Difference(follower.GetPosition(), center);
    SLogicVectorBase turned;
    math.RotVectorByZAxis(offset, angle, &turned);
    MoveFollowerBy(follower, Difference(turned, offset));
}

} // namespace

SNpc* SNpcFollowers::Resolve(const SNpc& leader, const SNpcFollower& node)
{
    if (node.removed)
        return nullptr;
    SNpc* follower = SNpcPool::Get().GetValidNpc(node.npcIndex);
    if (!follower || follower->GetSerial() != node.serial)
        return nullptr;
    const SNpcRef& ref = follower->GetLeaderRef();
    return ref.GetPoolIndex() == leader.GetPoolIndex() && ref.GetSerial() == leader.GetSerial()
               ? follower
               : nullptr;
}

template <class Move> void SNpcFollowers::WalkAndPrune(const SNpc& leader, Move move)
{
    const uint32_t serial = leader.GetSerial();
    Walk(
        [&](const SNpcFollower& node)
        {
            if (leader.GetSerial() != serial)
                return false;
            SNpc* follower = Resolve(leader, node);
            // A follower that is moving its own followers already leads this NPC: it moved
            // first.
            if (follower && !follower->IsWalkingFollowers())
                move(*follower);
            return true;
        });
    if (leader.GetSerial() == serial)
        Prune([&leader](const SNpcFollower& node) { return !Resolve(leader, node); });
}

void SNpcFollowers::MoveAll(const SNpc& leader, const SLogicVectorBase& delta)
{
    if (m_walking || m_list.empty())
        return;
    WalkAndPrune(leader, [&delta](SNpc& follower) { MoveFollowerBy(follower, delta); });
}

void SNpcFollowers::TurnAll(const SNpc& leader, int32_t angle)
{
    // A registered body shaped by the motion would be updated in the geometry first; the
    // geometry keeps no copy of it.
    const SLogicMath* math = SGetMathUtil();
    if (m_walking || m_list.empty() || !math)
        return;
    // The leader's position is read anew for each follower: a follower's move runs hooks.
    WalkAndPrune(leader, [&](SNpc& follower)
                 { TurnFollowerBy(follower, leader.GetPosition(), *math, angle); });
}
