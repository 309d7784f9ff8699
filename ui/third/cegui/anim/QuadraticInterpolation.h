#pragma once

#include "ui/third/cegui/anim/PhysicMethod.h"

namespace CEGUI
{
/// Motion with constant acceleration, braking after half the duration when symmetric: from
/// rest with acceleration 4 * D / T^2 it covers D in T and ends at rest. One instance serves
/// the whole program (`getInstance`). UI thread only.
class QuadraticInterpolation : public PhysicMethod
{
public:
    /// The program's one instance.
    static const QuadraticInterpolation& getInstance();

    /// Advances by the time step, shortened so the motion ends exactly at the duration; the
    /// step that reaches it sets `d_finished`, and later calls only set it again.
    void Output(const PhysicParam* in, PhysicParam* out) const override;

private:
    QuadraticInterpolation() = default;
};
} // namespace CEGUI
