/*
 * Blends a start value into an end value along an easing curve, one time step per call. Init picks
 * the curve and arms the run; each step then adds to the elapsed time, turns it into a fraction of
 * the duration and blends with the curve's result. The vector overloads reduce to the float one,
 * so all three types ease alike.
 */
#include "ui/third/cegui/anim/SCurveInterpolation.h"

namespace CEGUI
{
namespace
{
// start + f * (end - start), component by component, in single precision.
float easeBetween(float start, float end, float f)
{
    return start + f * (end - start);
}

Vector2 easeBetween(const Vector2& start, const Vector2& end, float f)
{
    return Vector2(easeBetween(start.d_x, end.d_x, f), easeBetween(start.d_y, end.d_y, f));
}

Vector3 easeBetween(const Vector3& start, const Vector3& end, float f)
{
    return Vector3(easeBetween(start.d_x, end.d_x, f), easeBetween(start.d_y, end.d_y, f),
                   easeBetween(start.d_z, end.d_z, f));
}
} // namespace

template <typename T>
void SCurveInterpolation<T>::Init(const T& start, const T& end, float duration, CurveType type)
{
    d_curve = getCurveFunction(type);
    d_start = start;
    d_end = end;
    d_elapsed = 0.0f;
    d_duration = duration;
    d_current = start;
    d_running = true;
}

template <typename T> bool SCurveInterpolation<T>::Interpolation(float dt)
{
    if (!d_running)
        return false;
    // Catches a duration of zero or less before the division below: 0 >= 0 ends the run.
    if (d_elapsed >= d_duration)
    {
        d_running = false;
        return false;
    }
    d_elapsed += dt;
    // With a duration of 2 and steps of 0.75, t is 0.375, 0.75, then 1.125, which is cut to 1.
    float t = d_elapsed / d_duration;
    if (t >= 1.0f)
    {
        // The last step lands on the curve's end exactly, whatever the step's size.
        t = 1.0f;
        d_running = false;
    }
    d_current = easeBetween(d_start, d_end, d_curve(t));
    return true;
}

template class SCurveInterpolation<float>;
template class SCurveInterpolation<Vector2>;
template class SCurveInterpolation<Vector3>;
} // namespace CEGUI
