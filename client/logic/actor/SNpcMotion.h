#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

/// One velocity source of an NPC's motion: velocity and acceleration in
/// 1/1024 units per 50-ms frame (and per frame squared), an optional distance
/// limit in whole units.
struct SNpcMotionSlot
{
    /// Flag bit: the slot stops after `remaining` units.
    static constexpr int32_t FLAG_LIMITED = 1;

    SLogicVectorBase velocity;
    SLogicVectorBase acceleration;
    int32_t flags = 0;
    int32_t remaining = 0;
};

/// The movement record inside an NPC's action part: up to four simultaneous
/// velocity sources (slot 0 the action's own movement, 1 a cast's, 2 and 3
/// environment pushes) integrated in fixed point, or handed to the NPC's
/// model, which then moves by itself (model-driven). Reaches its NPC through
/// the NPC pool by index; unbound (-1) or with a slot that holds no live NPC
/// every operation does nothing. Main thread only.
class SNpcMotion
{
public:
    static constexpr int32_t SLOT_COUNT = 4;
    /// Modes: no collision move, a ground (2-D) move test, a 3-D move test.
    static constexpr uint32_t MODE_NONE = 0;
    static constexpr uint32_t MODE_GROUND = 1;
    static constexpr uint32_t MODE_3D = 2;

    /// Target, velocities, accelerations and fraction carry -1 until Init clears them.
    SNpcMotion();

    /// Binds the motion to pool slot `npcIndex`: remainder 0, mode none, no target, not
    /// model-driven, slots and fraction carry cleared (`velocityEnabled` is kept).
    void Init(int32_t npcIndex);
    /// Index -1: every operation finds no NPC from now on.
    void Unbind();
    /// Clears all four slots, then SetModelDriven with the current flag.
    void Reset();
    /// Model-driven on: the model gets the sum of the slots' velocities and accelerations per
    /// second (20 / the action part's frame divisor frames a second); off: zero. Nothing but
    /// the flag without a live NPC.
    void SetModelDriven(uint32_t on);

    int32_t GetNpcIndex() const { return m_npcIndex; }
    uint32_t GetMode() const { return m_mode; }
    uint32_t IsVelocityEnabled() const { return m_velocityEnabled; }
    uint32_t IsModelDriven() const { return m_modelDriven; }
    const SLogicVectorBase& GetTarget() const { return m_target; }
    /// Slot `slot` (0 to 3), null for another number.
    const SNpcMotionSlot* GetSlot(int32_t slot) const;

private:
    void ClearSlots();

    uint32_t m_tickRemainder = 0;
    uint32_t m_mode = MODE_NONE;
    uint32_t m_velocityEnabled = 0;
    SLogicVectorBase m_target;
    uint32_t m_modelDriven = 0;
    SNpcMotionSlot m_slots[SLOT_COUNT];
    SLogicVectorBase m_carry;
    int32_t m_npcIndex = -1;
};
