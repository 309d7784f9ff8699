#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SNpc;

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

/// The movement record inside an NPC's action component: up to four simultaneous
/// velocity sources (slot 0 the action's own movement, 1 a cast's, 2 and 3
/// environment pushes) integrated in fixed point (1/1024 units, with the
/// fractions carried from frame to frame) and applied through the map's move
/// tests, or handed to the NPC's model, which then moves by itself while the
/// logic position follows it (model-driven). Values that come from the server
/// or the scripts may be anything: every product and sum is formed in 64 bits
/// and saturated to the 32-bit range where it is stored. Reaches its NPC
/// through the NPC pool by index; unbound (-1) or with a slot that holds no
/// live NPC every operation does nothing. Main thread only.
class SNpcMotion
{
public:
    static constexpr int32_t SLOT_COUNT = 4;
    /// Modes: no collision move, a ground (2-D) move test, a 3-D move test.
    static constexpr uint32_t MODE_NONE = 0;
    static constexpr uint32_t MODE_GROUND = 1;
    static constexpr uint32_t MODE_3D = 2;
    /// Fixed-point bits of velocities, accelerations and the fraction carry.
    static constexpr int32_t FIXED_SHIFT = 10;
    /// Milliseconds of one action frame.
    static constexpr uint32_t FRAME_MS = 50;
    /// The contact flag of a move test that stopped a vertical move.
    static constexpr int32_t CONTACT_VERTICAL = 0x4;
    /// What a ground move and a move from a point off the map report.
    static constexpr int32_t RESULT_GROUND = 7;

    /// Target, velocities, accelerations and fraction carry -1 until Init clears them.
    SNpcMotion();

    /// Binds the motion to pool slot `npcIndex`: remainder 0, mode none, no target, not
    /// model-driven, slots and fraction carry cleared (`velocityEnabled` is kept).
    void Init(int32_t npcIndex);
    /// Index -1: every operation finds no NPC from now on.
    void Unbind();
    /// The point ground moves head for; a point with a negative coordinate counts as none.
    void SetTarget(const SLogicVectorBase& point) { m_target = point; }
    /// Clears all four slots, then SetModelDriven with the current flag.
    void Reset();
    /// Not model-driven, remainder 0, ground mode, velocities on, slots cleared.
    void Restart();
    /// Model-driven on: the model gets the sum of the slots' velocities and accelerations per
    /// second (20 / the action component's frame divisor frames a second); off: zero. Nothing but
    /// the flag without a live NPC.
    void SetModelDriven(uint32_t on);
    /// Velocities integrated (1) or not (0); the model follows as SetModelDriven.
    void SetVelocityEnabled(uint32_t on);
    /// MODE_NONE, MODE_GROUND or MODE_3D; the model follows as SetModelDriven.
    void SetMode(uint32_t mode);

    /// Sets velocity, acceleration, the limited flag and the remaining distance of `slot` (0 to
    /// 3; others are ignored). Unless `raw`, velocity and acceleration are whole units and are
    /// scaled by 1024 (saturated); the distance is never scaled.
    void SetSlot(int32_t slot, const SLogicVectorBase& velocity,
                 const SLogicVectorBase& acceleration, int32_t limited, int32_t distance,
                 int32_t raw);
    void SetSlot0(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                  int32_t raw);
    /// SetSlot0 for a distance of -1, else slot 0 limited to the distance.
    void SetSlot0Limited(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                         int32_t distance, int32_t raw);
    /// Velocity and acceleration only; the flag and the distance are kept.
    void SetSlotVA(int32_t slot, const SLogicVectorBase& velocity,
                   const SLogicVectorBase& acceleration, int32_t raw);
    void SetSlot0VA(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration,
                    int32_t raw);
    /// Velocity and acceleration of `slot`, in whole units (shifted right by 10) unless `raw`;
    /// both zero when the NPC is gone or the slot number is outside 0 to 3.
    void GetSlot(int32_t slot, SLogicVectorBase* velocity, SLogicVectorBase* acceleration,
                 int32_t raw) const;
    void GetSlot0(SLogicVectorBase* velocity, SLogicVectorBase* acceleration, int32_t raw) const;
    /// 1 when the slot's velocity is zero (also for a gone NPC or a bad slot number).
    int32_t IsSlotIdle(int32_t slot) const;
    /// 1 when the environment pushes (slots 2 and 3) have zero velocity.
    int32_t ArePushesIdle() const;
    /// The completion test of the motion: always complete.
    int32_t IsDone() const { return 1; }

    /// One action frame's worth of movement for `ms` elapsed milliseconds (50 per frame, the
    /// remainder carried): the model's position followed when model-driven, else each whole
    /// frame's integrated displacement applied. Nothing for 0 ms or a frozen NPC.
    void Step(uint32_t ms);
    /// 1 while a standing NPC has no reason to move: it is in no map, its map is of type 0 or
    /// 4, or it has no environment push.
    int32_t IsFrozen() const;
    /// Advances the slots by `ms` and returns the displacement in whole units; the sub-unit
    /// rest goes into the fraction carry. Zero while model-driven.
    SLogicVectorBase Integrate(int32_t ms);
    /// Moves the NPC by `d` through the map's move test of the mode and returns the test's
    /// contact flags (RESULT_GROUND for a ground move); 0 when nothing was moved or the test
    /// failed.
    int32_t ApplyMove(const SLogicVectorBase& d);
    /// A vertical contact: z velocities along `d.z` stop; a landing (moving down) stops every
    /// slot and removes downward accelerations.
    void OnVerticalContact(const SLogicVectorBase& d);
    /// Where the motion would take the NPC in `ms` without changing any slot; nothing written
    /// when the NPC is gone or in no map.
    void Predict(int32_t ms, SLogicVectorBase* out) const;

    int32_t GetNpcIndex() const { return m_npcIndex; }
    uint32_t GetMode() const { return m_mode; }
    uint32_t IsVelocityEnabled() const { return m_velocityEnabled; }
    uint32_t IsModelDriven() const { return m_modelDriven; }
    uint32_t GetTickRemainder() const { return m_tickRemainder; }
    const SLogicVectorBase& GetTarget() const { return m_target; }
    const SLogicVectorBase& GetCarry() const { return m_carry; }
    /// Slot `slot` (0 to 3), null for another number.
    const SNpcMotionSlot* GetSlotRecord(int32_t slot) const;
    /// The value kept to the 32-bit range.
    static int32_t Saturate(int64_t value);

private:
    void ClearSlots();
    /// The live NPC of the index, null when none.
    SNpc* GetNpc() const;
    /// Adds the displacement of every slot over `ms` (in 1/1024 units) to `sum` and advances
    /// the slots' velocities and remaining distances.
    static void SumSlots(SNpcMotionSlot* slots, int32_t ms, int64_t* sum);
    /// 1 when a ground move from `from` by `d` ended at `end` short of where it was headed.
    bool StoppedShort(const SLogicVectorBase& from, const SLogicVectorBase& d,
                      const SLogicVectorBase& end) const;
    /// The end point of the mode's move test from the NPC's position by `d`, with its
    /// contact flags; the test's result (0 when it could be made).
    int32_t RunMoveTest(SNpc* npc, const SLogicVectorBase& d, SLogicVectorBase* end,
                        int32_t* flags) const;

    uint32_t m_tickRemainder = 0;
    uint32_t m_mode = MODE_NONE;
    uint32_t m_velocityEnabled = 0;
    SLogicVectorBase m_target;
    uint32_t m_modelDriven = 0;
    SNpcMotionSlot m_slots[SLOT_COUNT];
    SLogicVectorBase m_carry;
    int32_t m_npcIndex = -1;
};
