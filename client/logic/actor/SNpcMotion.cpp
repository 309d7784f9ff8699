/*
 * Keeps an NPC's four velocity slots and passes their combined movement to its model. Init binds
 * the record to a pool slot and clears it, and Unbind makes later pool lookups fail. Reset empties
 * the slots and then goes through SetModelDriven, so the model is told about the change at once.
 */
#include "client/logic/actor/SNpcMotion.h"

#include "client/logic/actor/INpcRepresentServices.h"
#include "client/logic/actor/SNpc.h"
#include "client/logic/actor/SNpcPool.h"

namespace SNpcMotionImpl
{
constexpr SLogicVectorBase UNSET{-1, -1, -1};
// Action frames in a second at a frame divisor of 1.
constexpr float FRAMES_PER_SECOND = 20.0f;
constexpr int32_t FIXED_SHIFT = 10;

int32_t PerSecond(float factor, int32_t value)
{
    // The product is cut to an integer before the shift drops the 1/1024 fraction: 1024 per frame
    // at 20 frames a second gives 20480, then 20 units.
    return static_cast<int32_t>(factor * static_cast<float>(value)) >> FIXED_SHIFT;
}
} // namespace SNpcMotionImpl

SNpcMotion::SNpcMotion() : m_target(SNpcMotionImpl::UNSET), m_carry(SNpcMotionImpl::UNSET)
{
    for (SNpcMotionSlot& slot : m_slots)
    {
        slot.velocity = SNpcMotionImpl::UNSET;
        slot.acceleration = SNpcMotionImpl::UNSET;
    }
}

void SNpcMotion::Init(int32_t npcIndex)
{
    m_npcIndex = npcIndex;
    m_tickRemainder = 0;
    m_mode = MODE_NONE;
    m_target = SNpcMotionImpl::UNSET;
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
    ClearSlots();
    SetModelDriven(m_modelDriven);
}

void SNpcMotion::SetModelDriven(uint32_t on)
{
    using namespace SNpcMotionImpl;
    m_modelDriven = on;
    SNpc* npc = SNpcPool::Get().GetValidNpc(m_npcIndex);
    if (!npc)
        return;
    // These stay zero when the flag is off, so the call below also stops a model that was moving
    // by itself.
    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    if (on)
    {
        SLogicVectorBase v;
        SLogicVectorBase a;
        for (const SNpcMotionSlot& slot : m_slots)
        {
            v.x += slot.velocity.x;
            v.y += slot.velocity.y;
            v.z += slot.velocity.z;
            a.x += slot.acceleration.x;
            a.y += slot.acceleration.y;
            a.z += slot.acceleration.z;
        }
        const int32_t divisor = npc->GetAction().GetFrameDivisor();
        const float f = FRAMES_PER_SECOND / static_cast<float>(divisor > 0 ? divisor : 1);
        velocity = {PerSecond(f, v.x), PerSecond(f, v.y), PerSecond(f, v.z)};
        // Acceleration is per frame squared, hence the squared factor: 400 at divisor 1, 100 at
        // divisor 2.
        acceleration = {PerSecond(f * f, a.x), PerSecond(f * f, a.y), PerSecond(f * f, a.z)};
    }
    SGetNpcRepresentServices().SetModelMovement(m_npcIndex, velocity, acceleration);
}

const SNpcMotionSlot* SNpcMotion::GetSlot(int32_t slot) const
{
    return slot >= 0 && slot < SLOT_COUNT ? &m_slots[slot] : nullptr;
}

void SNpcMotion::ClearSlots()
{
    for (SNpcMotionSlot& slot : m_slots)
        slot = SNpcMotionSlot{};
}
