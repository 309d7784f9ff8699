#pragma once

namespace CEGUI
{
/// The state of a motion with constant acceleration, advanced one time step at a time by a
/// `PhysicMethod`. A plain value owned by the motion's user.
struct PhysicParam
{
    double d_velocity = 0.0;
    double d_acceleration = 0.0;
    /// The displacement of the last step.
    double d_displacement = 0.0;
    /// The distance the user means to cover; kept for the user's bookkeeping, never read by a
    /// method.
    double d_distance = 0.0;
    /// The sum of all displacements.
    double d_position = 0.0;
    /// Seconds.
    double d_duration = 0.0;
    /// Seconds.
    double d_elapsed = 0.0;
    /// The length of the next step, seconds.
    double d_timeStep = 0.0;
    /// Accelerate until half the duration, then brake with the opposite acceleration.
    bool d_symmetric = false;
    bool d_finished = false;
};

/// A way of advancing a `PhysicParam` by its time step. UI thread only.
class PhysicMethod
{
public:
    PhysicMethod() = default;
    PhysicMethod(const PhysicMethod&) = delete;
    PhysicMethod& operator=(const PhysicMethod&) = delete;
    virtual ~PhysicMethod() = default;

    /// Writes into `out` the state `in` advanced by one step; `in` and `out` may be the same.
    /// A null state is logged and nothing happens.
    virtual void Output(const PhysicParam* in, PhysicParam* out) const = 0;
};
} // namespace CEGUI
