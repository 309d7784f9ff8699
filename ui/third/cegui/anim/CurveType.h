#pragma once

#include "ui/third/cegui/base/Base.h"

namespace CEGUI
{
/// The easing curves of the timed window animations. Scripts pass them as the `CURVE_`
/// constants of the same names and values, so the order is fixed. Any other value selects the
/// linear curve.
enum CurveType : uint
{
    CURVE_LINEAR = 0,
    CURVE_QUADRATIC = 1,
    CURVE_QUADRATIC2 = 2,
    CURVE_SinEaseIn = 3,
    CURVE_SinEaseOut = 4,
    CURVE_SinEaseInOut = 5,
    CURVE_QuadEaseIn = 6,
    CURVE_QuadEaseOut = 7,
    CURVE_QuadEaseInOut = 8,
    CURVE_CubicEaseIn = 9,
    CURVE_CubicEaseOut = 10,
    CURVE_CubicEaseInOut = 11,
    CURVE_QuartEaseIn = 12,
    CURVE_QuartEaseOut = 13,
    CURVE_QuartEaseInOut = 14,
    CURVE_QuintEaseIn = 15,
    CURVE_QuintEaseOut = 16,
    CURVE_QuintEaseInOut = 17,
    CURVE_ExpoEaseIn = 18,
    CURVE_ExpoEaseOut = 19,
    CURVE_ExpoEaseInOut = 20,
    CURVE_CircEaseIn = 21,
    CURVE_CircEaseOut = 22,
    CURVE_CircEaseInOut = 23,
    CURVE_ElasticEaseIn = 24,
    CURVE_ElasticEaseOut = 25,
    CURVE_ElasticEaseInOut = 26,
    CURVE_BackEaseIn = 27,
    CURVE_BackEaseOut = 28,
    CURVE_BackEaseInOut = 29,
    CURVE_BackEaseInvIn = 30,
    CURVE_BackEaseInvOut = 31,
    CURVE_BackEaseInvInOut = 32,
    CURVE_BounceEaseIn = 33,
    CURVE_BounceEaseOut = 34,
    CURVE_BounceEaseInOut = 35,
    CURVE_ExpoEaseIn1 = 36,
    CURVE_ExpoEaseOut1 = 37,
    CURVE_ExpoEaseInOut1 = 38,
    CURVE_QuadEaseIn1 = 39,
    CURVE_QuadEaseOut1 = 40,
    CURVE_QuadEaseInOut1 = 41,
    /// The number of curves.
    CURVE_COUNT = 42
};
} // namespace CEGUI
