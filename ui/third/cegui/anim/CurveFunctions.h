#pragma once

#include "ui/third/cegui/anim/CurveType.h"

namespace CEGUI
{
/// An easing curve: the eased fraction f(t) for t, in the range 0 to 1 for an animation.
using CurveFunction = float (*)(float t);

/// The function of curve `type`; the linear curve for any value outside 1 to 41.
CurveFunction getCurveFunction(CurveType type);
} // namespace CEGUI
