/*
 * Keeps an NPC's velocity sources in fixed point and passes their sum to its model. Callers bind
 * the record with Init, then fill slots through SetSlot or its variants, which all end there.
 * SetModelDriven is the one place that hands motion to the model: it adds up the slots, converts
 * from frames to seconds and sends zero when the flag is off. Changes of mode, velocity switch or
 * slots go through it again so that the model does not keep old values. The NPC is looked up by
 * index at each use, so no pointer outlives it.
 */
#include "client/logic/npc/SNpcMotion.h"

#include <limits>

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
constexpr SLogicVectorBase UNSET{-1, -1, -1};
// Action frames in a second at a frame divisor of 1.
constexpr int64_t UNIT = int64_t{1} << SNpcMotion::FIXED_SHIFT;
constexpr int32_t PUSH_SLOT_A = 2;
constexpr int32_t PUSH_SLOT_B = 3;

// The product in single precision, truncated and kept to the 32-bit range before the shift.
int32_t PerSecond(float factor, int64_t value)
{
    // A velocity sum of 1024 at 20 frames a second gives 20480, which the shift turns into 20
    // units a second.
    const float product = factor * static_cast<float>(value);
    // 2^31 is exactly representable; every float below it converts without overflow.
    constexpr float LIMIT = 2147483648.0f;
    int32_t whole;
    // Converting a float outside the 32-bit range is undefined, so both ends are cut off first.
    // -2^31 itself fits, hence the strict comparison below.
    if (product >= LIMIT)
        whole = std::numeric_limits<int32_t>::max();
    else if (product < -LIMIT)
        whole = std::numeric_limits<int32_t>::min();
    else
        whole = static_cast<int32_t>(product);
    return whole >> SNpcMotion::FIXED_SHIFT;
}

// Whole units in 1/1024 units unless the values are raw already.
SLogicVectorBase Scaled(const SLogicVectorBase& value, int32_t raw)
{
    if (raw)
        return value;
    // UNIT is 64 bits wide, so the product cannot overflow before it is saturated: 3 becomes 3072,
    // while 3000000 is cut to 2147483647.
    return SLogicVectorBase{SNpcMotion::Saturate(value.x * UNIT),
                            SNpcMotion::Saturate(value.y * UNIT),
                            SNpcMotion::Saturate(value.z * UNIT)};
}

// 1/1024 units in whole units unless raw; the shift floors as the scripts expect.
SLogicVectorBase Unscaled(const SLogicVectorBase& value, int32_t raw)
{
    if (raw)
        return value;
    // Negative values round down, not towards zero: -1536, which is -1.5 units, becomes -2.
    return SLogicVectorBase{value.x >> SNpcMotion::FIXED_SHIFT, value.y >> SNpcMotion::FIXED_SHIFT,
                            value.z >> SNpcMotion::FIXED_SHIFT};
}

bool IsZero(const SLogicVectorBase& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}
} // namespace

SNpcMotion::SNpcMotion() : m_target(UNSET), m_carry(UNSET)
{
    for (SNpcMotionSlot& slot : m_slots)
    {
        slot.velocity = UNSET;
        slot.acceleration = UNSET;
    }
}

int32_t SNpcMotion::Saturate(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

SNpc* SNpcMotion::GetNpc() const
{
    return SNpcPool::Get().GetValidNpc(m_npcIndex);
}

// Writes only the record. Unlike Reset and Restart it sends nothing to the model.
void SNpcMotion::Init(int32_t npcIndex)
{
    m_npcIndex = npcIndex;
    m_tickRemainder = 0;
    m_mode = MODE_NONE;
    m_target = UNSET;
    m_modelDriven = 0;
    ClearSlots();
    m_carry = SLogicVectorBase{};
}

void SNpcMotion::Unbind()
{
    m_npcIndex = -1;
}

void SNpcMotion::Reset()
{
    // The slots are cleared first, so that a model-driven NPC is sent a sum of zero.
    ClearSlots();
    SetModelDriven(m_modelDriven);
}

// The target, the fraction carry and the bound index are kept.
void SNpcMotion::Restart()
{
    SetModelDriven(0);
    m_tickRemainder = 0;
    m_mode = MODE_GROUND;
    m_velocityEnabled = 1;
    ClearSlots();
    SetModelDriven(0);
}

void SNpcMotion::SetModelDriven(uint32_t on)
{
    // Action frames in a second at a frame divisor of 1.
    constexpr float FRAMES_PER_SECOND = 20.0f;
    m_modelDriven = on;
    SNpc* npc = GetNpc();
    if (!npc)
        return;
    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    if (on)
    {
        // Sums of four 32-bit values: 64 bits hold them.
        int64_t v[3] = {};
        int64_t a[3] = {};
        for (const SNpcMotionSlot& slot : m_slots)
        {
            v[0] += slot.velocity.x;
            v[1] += slot.velocity.y;
            v[2] += slot.velocity.z;
            a[0] += slot.acceleration.x;
            a[1] += slot.acceleration.y;
            a[2] += slot.acceleration.z;
        }
        // A divisor of 0 or less counts as 1, which avoids a division by zero. A divisor of 2
        // gives 10 frames a second, so velocities are multiplied by 10 and accelerations, being
        // per frame squared, by 100.
        const int32_t divisor = npc->GetActionPart().GetFrameDivisor();
        const float f = FRAMES_PER_SECOND / static_cast<float>(divisor > 0 ? divisor : 1);
        velocity = {PerSecond(f, v[0]), PerSecond(f, v[1]), PerSecond(f, v[2])};
        acceleration = {PerSecond(f * f, a[0]), PerSecond(f * f, a[1]), PerSecond(f * f, a[2])};
    }
    npc->GetRepresent().SetKinematics(velocity, acceleration);
}

void SNpcMotion::SetVelocityEnabled(uint32_t on)
{
    m_velocityEnabled = on;
    SetModelDriven(m_modelDriven);
}

void SNpcMotion::SetMode(uint32_t mode)
{
    m_mode = mode;
    SetModelDriven(m_modelDriven);
}

void SNpcMotion::SetSlot(int32_t slot, const SLogicVectorBase& velocity,
                         const SLogicVectorBase& acceleration, int32_t limited, int32_t distance,
                         int32_t raw)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return;
    SNpcMotionSlot& record = m_slots[slot];
    record.velocity = Scaled(velocity, raw);
    record.acceleration = Scaled(acceleration, raw);
    record.flags = limited ? SNpcMotionSlot::FLAG_LIMITED : 0;
    record.remaining = distance;
    // A model that is not driven was already sent zero, so slot changes need not reach it.
    if (m_modelDriven == 1)
        SetModelDriven(1);
}

void SNpcMotion::SetSlot0(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                          int32_t raw)
{
    SetSlot(0, velocity, acceleration, 0, 0, raw);
}

void SNpcMotion::SetSlot0Limited(const SLogicVectorBase& velocity,
                                 const SLogicVectorBase& acceleration, int32_t distance,
                                 int32_t raw)
{
    // Only -1 means unlimited; a distance of 0 is stored as a real limit.
    if (distance == -1)
        SetSlot0(velocity, acceleration, raw);
    else
        SetSlot(0, velocity, acceleration, 1, distance, raw);
}

void SNpcMotion::SetSlotVA(int32_t slot, const SLogicVectorBase& velocity,
                           const SLogicVectorBase& acceleration, int32_t raw)
{
    if (slot < 0 || slot >= SLOT_COUNT)
        return;
    const SNpcMotionSlot& record = m_slots[slot];
    // The flag and the distance are passed by value, so they survive although SetSlot overwrites
    // the very record they are read from.
    SetSlot(slot, velocity, acceleration, record.flags & SNpcMotionSlot::FLAG_LIMITED,
            record.remaining, raw);
}

void SNpcMotion::SetSlot0VA(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                            int32_t raw)
{
    SetSlotVA(0, velocity, acceleration, raw);
}

void SNpcMotion::GetSlot(int32_t slot, SLogicVectorBase* velocity, SLogicVectorBase* acceleration,
                         int32_t raw) const
{
    SLogicVectorBase v;
    SLogicVectorBase a;
    // On failure the zero vectors are still written out, so callers never read stale values;
    // either output pointer may be null.
    if (GetNpc() && slot >= 0 && slot < SLOT_COUNT)
    {
        v = Unscaled(m_slots[slot].velocity, raw);
        a = Unscaled(m_slots[slot].acceleration, raw);
    }
    if (velocity)
        *velocity = v;
    if (acceleration)
        *acceleration = a;
}

void SNpcMotion::GetSlot0(SLogicVectorBase* velocity, SLogicVectorBase* acceleration,
                          int32_t raw) const
{
    GetSlot(0, velocity, acceleration, raw);
}

int32_t SNpcMotion::IsSlotIdle(int32_t slot) const
{
    if (!GetNpc() || slot < 0 || slot >= SLOT_COUNT)
        return 1;
    // Only velocity counts: a slot at rest with an acceleration set is still idle.
    return IsZero(m_slots[slot].velocity) ? 1 : 0;
}

int32_t SNpcMotion::ArePushesIdle() const
{
    return IsSlotIdle(PUSH_SLOT_A) && IsSlotIdle(PUSH_SLOT_B) ? 1 : 0;
}

const SNpcMotionSlot* SNpcMotion::GetSlotRecord(int32_t slot) const
{
    // Needs no live NPC, unlike GetSlot, and exposes the raw fixed-point values.
    return slot >= 0 && slot < SLOT_COUNT ? &m_slots[slot] : nullptr;
}

void SNpcMotion::ClearSlots()
{
    for (SNpcMotionSlot& slot : m_slots)
        slot = SNpcMotionSlot{};
}
