// The integrator of the NPC motion: frames, fixed-point displacements, the
// map's move tests and the prediction of where the motion leads.

#include "client/logic/npc/SNpcMotion.h"

#include <cstdint>
#include <limits>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// Map types in which a standing NPC is never pushed.
constexpr int32_t STILL_MAP_TYPE_A = 0;
constexpr int32_t STILL_MAP_TYPE_B = 4;
constexpr int32_t PLACE_MODE_MOVE = 4;
constexpr int32_t PLACE_MODE_FOLLOW = 0;
// One whole unit in the 1/1024 units of velocities and steps.
constexpr int64_t FIXED_ONE = int64_t{1} << SNpcMotion::FIXED_SHIFT;
constexpr int64_t FRACTION_MASK = FIXED_ONE - 1;

bool IsZeroVector(const SLogicVectorBase& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

bool IsSlotEmpty(const SNpcMotionSlot& slot)
{
    return IsZeroVector(slot.velocity) && IsZeroVector(slot.acceleration);
}

// The logic math's square root is exact only below about 2^44; a vector whose components stay
// within 2^21 has a squared length below that.
constexpr int32_t EXACT_COMPONENT = 1 << 21;

bool IsWithin(int64_t x, int64_t y, int64_t z, int64_t limit)
{
    return x <= limit && x >= -limit && y <= limit && y >= -limit && z <= limit && z >= -limit;
}

// The integer length of (x, y, z); a long vector is halved until the root is exact and the
// length doubled back (saturated). 0 without the logic math.
int32_t Length(int64_t x, int64_t y, int64_t z)
{
    const SLogicMath* math = SGetMathUtil();
    if (!math)
        return 0;
    int32_t shift = 0;
    while (!IsWithin(x, y, z, EXACT_COMPONENT))
    {
        x /= 2;
        y /= 2;
        z /= 2;
        ++shift;
    }
    const int64_t length = math->Sqrt(x * x + y * y + z * z);
    return SNpcMotion::Saturate(length << shift);
}

// The direction of `v` scaled down until the logic math's length of it is exact.
SLogicVectorBase SafeDirection(SLogicVectorBase v)
{
    while (!IsWithin(v.x, v.y, v.z, EXACT_COMPONENT))
    {
        v.x /= 2;
        v.y /= 2;
        v.z /= 2;
    }
    return v;
}

bool IsTargetSet(const SLogicVectorBase& target)
{
    return target.x >= 0 && target.y >= 0 && target.z >= 0;
}
} // namespace

int32_t SNpcMotion::IsFrozen() const
{
    const SNpc* npc = GetNpc();
    if (!npc || npc->GetActionPart().GetCurKind() != INpcAction::KIND_STAND)
        return 0;
    const SLMap* map = npc->GetMap();
    if (!map)
        return 1;
    const int32_t type = map->GetType();
    return type == STILL_MAP_TYPE_A || type == STILL_MAP_TYPE_B || ArePushesIdle() ? 1 : 0;
}

void SNpcMotion::Step(uint32_t ms)
{
    SNpc* npc = GetNpc();
    if (ms == 0 || !npc || IsFrozen())
        return;
    const uint64_t total = static_cast<uint64_t>(ms) + m_tickRemainder;
    const uint64_t frames = total / FRAME_MS;
    if (m_modelDriven)
    {
        // Without a model the logic position is the model's: the NPC follows itself.
        SLogicVectorBase point = npc->GetPosition();
        npc->GetRepresent().GetPosition(&point);
        if (point.x >= 1 && point.y >= 1)
            npc->MoveToPos(point, 0, 0);
    }
    else
    {
        for (uint64_t i = 0; i < frames; ++i)
        {
            // A move's hooks may have removed the NPC.
            if (!GetNpc())
                break;
            SLogicVectorBase d;
            if (m_velocityEnabled)
                d = Integrate(static_cast<int32_t>(FRAME_MS));
            if (!IsZeroVector(d))
                ApplyMove(d);
        }
    }
    m_tickRemainder = static_cast<uint32_t>(total % FRAME_MS);
}

SLogicVectorBase SNpcMotion::Integrate(int32_t ms)
{
    if (m_modelDriven)
        return SLogicVectorBase{};
    int64_t sum[3] = {};
    SumSlots(m_slots, ms, sum);
    int32_t* carry[3] = {&m_carry.x, &m_carry.y, &m_carry.z};
    int32_t whole[3] = {};
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const int64_t total = sum[axis] + *carry[axis];
        // The shift floors and the mask keeps 0..1023, also for negative totals.
        whole[axis] = Saturate(total >> FIXED_SHIFT);
        *carry[axis] = static_cast<int32_t>(total & FRACTION_MASK);
    }
    return SLogicVectorBase{whole[0], whole[1], whole[2]};
}

void SNpcMotion::SumSlots(SNpcMotionSlot* slots, int32_t ms, int64_t* sum)
{
    for (int32_t s = 0; s < SLOT_COUNT; ++s)
    {
        SNpcMotionSlot& slot = slots[s];
        if (IsSlotEmpty(slot))
            continue;
        const bool limited = (slot.flags & SNpcMotionSlot::FLAG_LIMITED) != 0;
        if (limited && slot.remaining == 0)
        {
            slot.velocity = SLogicVectorBase{};
            continue;
        }
        int32_t* velocity[3] = {&slot.velocity.x, &slot.velocity.y, &slot.velocity.z};
        const int32_t acceleration[3] = {slot.acceleration.x, slot.acceleration.y,
                                         slot.acceleration.z};
        int32_t dv[3];
        int32_t mean[3];
        int32_t d[3];
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            // 64-bit steps: accelerations and velocities of the server or the scripts may be
            // anything a 32-bit word holds.
            dv[axis] = Saturate(static_cast<int64_t>(acceleration[axis]) * ms / FRAME_MS);
            mean[axis] =
                Saturate((static_cast<int64_t>(dv[axis]) + 2 * int64_t{*velocity[axis]}) / 2);
            d[axis] = Saturate(static_cast<int64_t>(mean[axis]) * ms / FRAME_MS);
        }
        if (limited)
        {
            const int32_t length = Length(d[0], d[1], d[2]) >> FIXED_SHIFT;
            if (slot.remaining < length)
            {
                SLogicVector clipped(0, 0, 0);
                clipped.Extend(SafeDirection(SLogicVectorBase{mean[0], mean[1], mean[2]}),
                               Saturate(static_cast<int64_t>(slot.remaining) * FIXED_ONE));
                d[0] = clipped.x;
                d[1] = clipped.y;
                d[2] = clipped.z;
                slot.remaining = 0;
            }
            else
            {
                slot.remaining -= length;
            }
        }
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            sum[axis] += d[axis];
            *velocity[axis] = Saturate(static_cast<int64_t>(*velocity[axis]) + dv[axis]);
        }
    }
}

int32_t SNpcMotion::RunMoveTest(SNpc* npc, const SLogicVectorBase& d, SLogicVectorBase* end,
                                int32_t* flags) const
{
    SLMap* map = npc->GetMap();
    const SLogicVectorBase pos = npc->GetPosition();
    *end = pos;
    *flags = 0;
    if (!map)
        return 1;
    SMapGeometry& geometry = map->GetGeometry();
    SNavContext* body = &npc->GetMapBody().nav;
    const int32_t mark = npc->GetMarkState();
    const int32_t mask = npc->GetFuncMask();
    int32_t blocked = 0;
    if (m_mode == MODE_3D)
        return geometry.MoveTest3D(pos.x, pos.y, pos.z, d.x, d.y, d.z, &end->x, &end->y, &end->z,
                                   flags, body, mark, mask, &blocked, 0);
    // The ground tests tell the geometry whether another NPC moves and whether it may push.
    const int32_t notOwn = npc->IsClientPlayer() ? 0 : 1;
    const int32_t pushes = npc->GetKind() != npc_type_player && !npc->IsHideAction() ? 1 : 0;
    if (IsTargetSet(m_target))
    {
        const int32_t distance = Length(d.x, d.y, 0);
        return geometry.MoveTestTo(pos, m_target, distance, end, body, mark, mask, &blocked, 0,
                                   notOwn, pushes);
    }
    return geometry.MoveTest(pos.x, pos.y, pos.z, d.x, d.y, &end->x, &end->y, &end->z, body, mark,
                             mask, &blocked, 0, notOwn, pushes);
}

bool SNpcMotion::StoppedShort(const SLogicVectorBase& from, const SLogicVectorBase& d,
                              const SLogicVectorBase& end) const
{
    // The ground move heads for the target (when set) over the plane length of the
    // displacement; it was stopped when it covered less than that, a unit of rounding aside.
    int64_t wanted = Length(d.x, d.y, 0);
    if (IsTargetSet(m_target))
    {
        const int64_t remaining =
            Length(int64_t{m_target.x} - from.x, int64_t{m_target.y} - from.y, 0);
        if (remaining < wanted)
            wanted = remaining;
    }
    const int64_t covered = Length(int64_t{end.x} - from.x, int64_t{end.y} - from.y, 0);
    return covered + 1 < wanted;
}

int32_t SNpcMotion::ApplyMove(const SLogicVectorBase& d)
{
    SNpc* npc = GetNpc();
    if (!npc || IsZeroVector(d) || m_mode == MODE_NONE || !npc->GetMap())
        return 0;
    const SLogicVectorBase pos = npc->GetPosition();
    if (pos.x < 0 || pos.y < 0 || pos.z < 0)
        return RESULT_GROUND;
    if (m_mode != MODE_GROUND && m_mode != MODE_3D)
        return 0;
    SLogicVectorBase end;
    int32_t flags = 0;
    const int32_t failed = RunMoveTest(npc, d, &end, &flags);
    npc->MoveToPos(end, m_modelDriven ? PLACE_MODE_FOLLOW : PLACE_MODE_MOVE, 1);
    if (failed != 0)
        return 0;
    int32_t result = RESULT_GROUND;
    int32_t landed = 0;
    bool collided = false;
    if (m_mode == MODE_3D)
    {
        result = flags;
        collided = flags != 0;
        if (flags & CONTACT_VERTICAL)
        {
            OnVerticalContact(d);
            landed = d.z < 0 ? 1 : 0;
        }
    }
    else
    {
        collided = StoppedShort(pos, d, end);
    }
    // Only a move the map stopped is a collision: a run takes it as its end.
    if (collided)
        npc->GetActionPart().OnMoveResult(result, landed);
    if (m_modelDriven)
        SetModelDriven(1);
    return result;
}

void SNpcMotion::OnVerticalContact(const SLogicVectorBase& d)
{
    const bool rising = d.z >= 0;
    for (SNpcMotionSlot& slot : m_slots)
    {
        // Zero counts as rising on both sides.
        if ((slot.velocity.z >= 0) == rising)
            slot.velocity.z = 0;
        if (d.z < 0)
        {
            slot.velocity = SLogicVectorBase{};
            if (slot.acceleration.z < 0)
                slot.acceleration.z = 0;
        }
    }
}

void SNpcMotion::Predict(int32_t ms, SLogicVectorBase* out) const
{
    SNpc* npc = GetNpc();
    if (!out || !npc || !npc->GetMap())
        return;
    *out = npc->GetPosition();
    if (m_mode != MODE_GROUND && m_mode != MODE_3D)
        return;
    SLogicVectorBase p;
    if (m_velocityEnabled)
    {
        // A copy of the slots advances: the motion itself stays as it is.
        SNpcMotionSlot slots[SLOT_COUNT];
        for (int32_t s = 0; s < SLOT_COUNT; ++s)
            slots[s] = m_slots[s];
        int64_t sum[3] = {};
        SumSlots(slots, ms, sum);
        p = SLogicVectorBase{Saturate(sum[0] >> FIXED_SHIFT), Saturate(sum[1] >> FIXED_SHIFT),
                             Saturate(sum[2] >> FIXED_SHIFT)};
    }
    int32_t flags = 0;
    RunMoveTest(npc, p, out, &flags);
}
