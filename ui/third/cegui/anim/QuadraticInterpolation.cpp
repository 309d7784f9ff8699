#include "ui/third/cegui/anim/QuadraticInterpolation.h"

#include "ui/third/cegui/base/LogRoute.h"

namespace CEGUI
{
const QuadraticInterpolation& QuadraticInterpolation::getInstance()
{
    static const QuadraticInterpolation instance;
    return instance;
}

void QuadraticInterpolation::Output(const PhysicParam* in, PhysicParam* out) const
{
    // The misspelt "whitch" stays: log readers search for these texts as they are.
    if (!in)
    {
        logThroughRoute("Null point of in param whitch used in QuadraticInterpolation::Output.");
        return;
    }
    if (!out)
    {
        logThroughRoute("Null point of out param whitch used in QuadraticInterpolation::Output.");
        return;
    }
    *out = *in;
    if (out->d_elapsed >= out->d_duration)
    {
        out->d_finished = true;
        return;
    }
    const double elapsed = out->d_elapsed;
    const double duration = out->d_duration;
    double dt = out->d_timeStep;
    double end = elapsed + dt;
    if (end >= duration)
    {
        // Set the end itself rather than elapsed + (duration - elapsed), which can round off it.
        out->d_finished = true;
        dt = duration - elapsed;
        end = duration;
    }
    const double middle = duration / 2.0;
    const double v = out->d_velocity;
    const double a = out->d_acceleration;
    if (out->d_symmetric && elapsed < middle && middle <= end)
    {
        // The step crosses the middle: accelerate up to it, brake after it.
        const double t1 = middle - elapsed;
        const double t2 = end - middle;
        out->d_displacement = v * t1 + a * t1 * t1 / 2.0 + (v + a * t1) * t2 - a * t2 * t2 / 2.0;
        out->d_velocity = v + a * t1 - a * t2;
        out->d_acceleration = -a;
    }
    else
    {
        out->d_displacement = v * dt + a * dt * dt / 2.0;
        out->d_velocity = v + a * dt;
    }
    out->d_elapsed = end;
    out->d_position += out->d_displacement;
}
} // namespace CEGUI
