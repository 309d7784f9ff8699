/*
 * Turns a stored map index into the live map on each call and tests a move against that map's
 * traps. No map pointer is kept, so a slot that was released or whose map is no longer valid
 * simply yields null, and the trap search then answers 0.
 */
#include "client/logic/world/SLMapHandle.h"

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "engine/base/math/SLogicArith.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// The step between the points a long move tests.
constexpr int32_t TRAP_STEP = 100;
} // namespace

SLMap* SLMapHandle::GetMap() const
{
    SLMapPool* pool = SLMapPool::GetInstance();
    SLMap* map = pool ? pool->GetElement(m_index) : nullptr;
    // A taken slot is not enough; the map in it must also report itself valid.
    return map && map->IsValid() ? map : nullptr;
}

int32_t SLMapHandle::FindTrapOnSegment(const SLogicVectorBase& from, const SLogicVectorBase& to,
                                       int32_t stepped) const
{
    const SLMap* map = GetMap();
    const SMapTrapCfg* traps = map ? SGetMapTrapCfg(map->GetTemplateID()) : nullptr;
    if (!traps)
        return 0;
    // The length needs the logic math; without it only the end is tested.
    const SLogicMath* math = SGetMathUtil();
    const bool fromOnMap = from.x >= 0 && from.y >= 0 && from.z >= 0;
    if (!stepped || !fromOnMap || !math)
        return traps->FindTrap(to.x, to.y, to.z, -1);

    // Subtracted in 64 bits, because two far apart 32-bit coordinates can differ by more than 32
    // bits hold.
    const SLogicVectorBase move{SLogicArith::Low32(static_cast<int64_t>(to.x) - from.x),
                                SLogicArith::Low32(static_cast<int64_t>(to.y) - from.y),
                                SLogicArith::Low32(static_cast<int64_t>(to.z) - from.z)};
    const int32_t length = math->Sqrt(SLogicArith::LengthSquared(move.x, move.y, move.z));
    if (length <= TRAP_STEP)
        return traps->FindTrap(to.x, to.y, to.z, -1);
    // Points every step from the start; the end itself is not among them.
    const int32_t steps = length / TRAP_STEP;
    // A length of 300 gives 3 steps, testing the points 0, 100 and 200 units along.
    for (int32_t i = 0; i < steps; ++i)
    {
        SLogicVector point(from);
        point.Extend(move, TRAP_STEP * i);
        const int32_t trap = traps->FindTrap(point.x, point.y, point.z, -1);
        if (trap != 0)
            return trap;
    }
    return 0;
}
