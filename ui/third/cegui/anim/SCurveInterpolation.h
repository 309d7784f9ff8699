#pragma once

#include "ui/third/cegui/anim/CurveFunctions.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
/// One eased interpolation from a start to an end value over a duration, stepped by the
/// animation that owns it. Built for T = float, Vector2 and Vector3 (component by component).
/// A new object is not running. UI thread only.
template <typename T> class SCurveInterpolation
{
public:
    /// Starts over: the curve of `type` (linear outside 1 to 41), current := start, running.
    void Init(const T& start, const T& end, float duration, CurveType type);
    /// Advances by `dt` seconds; true when current got a new value. The step that reaches the
    /// duration evaluates the curve at t = 1 exactly and stops the interpolation; a duration of
    /// 0 gives false at once with current at start.
    bool Interpolation(float dt);

    T d_start{};
    T d_end{};
    T d_current{};
    CurveFunction d_curve = nullptr;
    float d_elapsed = 0.0f;
    float d_duration = 0.0f;
    bool d_running = false;
};

extern template class SCurveInterpolation<float>;
extern template class SCurveInterpolation<Vector2>;
extern template class SCurveInterpolation<Vector3>;
} // namespace CEGUI
