/*
 * Maps linear progress to eased progress with stateless formulas. SGetCurvePercent picks a family
 * by the range the type number falls in, and most families take that raw number and choose between
 * their in, out and in-out forms. The last return of such a helper serves whichever type is left,
 * so moving a range in the dispatcher means changing the constants in the helper too.
 */
#include "engine/graphic/world/SMotionCurve.h"

#include <cmath>

namespace
{
constexpr float MOTION_CURVE_PI = 3.14159265358979323846f;

// Four parabolas of equal steepness, split at 4/11, 8/11 and 10/11, each reaching 1 at its outer
// ends. Their low points rise from 0 to 0.75, 0.9375 and 0.984375. For x = 0.5, d is about
// -0.04545 and the result is 0.765625.
float Bounce(float x)
{
    if (x < 0.36363637f)
        return 7.5625f * x * x;
    if (x < 0.72727275f)
    {
        const float d = x - 0.54545456f;
        return 7.5625f * d * d + 0.75f;
    }
    if (x < 0.90909094f)
    {
        const float d = x - 0.8181819f;
        return 7.5625f * d * d + 0.9375f;
    }
    const float d = x - 0.9545455f;
    return 7.5625f * d * d + 0.984375f;
}

// Repeated multiplication keeps the sign of a negative base, which the out forms rely on; an
// exponent of 0 or less gives 1.
float Power(float value, int32_t exponent)
{
    float result = 1.0f;
    for (int32_t i = 0; i < exponent; ++i)
        result *= value;
    return result;
}

float QuadraticInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u;
    // For t = 0.75, u is 1.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}

// In-out of the power curves: 0.5 u^n below 1, else sign x 0.5 ((u - 2)^n - sign x 2).
float PowerInOut(float t, int32_t exponent)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * Power(u, exponent);
    // Here u - 2 is negative or zero, and an even power loses that sign, so the formula is
    // flipped. At t = 0.75 the quartic gives 0.96875 and the cubic below 0.9375.
    if (exponent % 2 == 0)
        return -0.5f * (Power(u - 2.0f, exponent) - 2.0f);
    return 0.5f * (Power(u - 2.0f, exponent) + 2.0f);
}

float Elastic(float t, int32_t type)
{
    // This is the angular frequency of a wave 0.45 long; the 0.1125 shift is a quarter of that.
    // Results swing below 0 or above 1 on the way.
    const float period = 2.0f * MOTION_CURVE_PI / 0.45f;
    if (type == 22)
    {
        // The exponential never reaches zero, so the end points are returned exactly.
        if (t == 0.0f || t == 1.0f)
            return t;
        return -(std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - 0.1125f) * period));
    }
    if (type == 23)
    {
        if (t == 0.0f || t == 1.0f)
            return t;
        return std::exp2(-10.0f * t) * std::sin((t - 0.1125f) * period) + 1.0f;
    }
    if (t == 1.0f)
        return 1.0f;
    const float v = 2.0f * t - 1.0f;
    const float a = (v - 0.1125f) * period;
    if (v < 0.0f)
        return -0.5f * std::exp2(10.0f * v) * std::sin(a);
    return 0.5f * std::exp2(-10.0f * v) * std::sin(a) + 1.0f;
}

// Overshoots on purpose: type 25 at t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088, so
// callers must accept values outside 0 to 1.
float Back(float t, int32_t type)
{
    if (type == 25)
        return t * t * (2.70158f * t - 1.70158f);
    if (type == 26)
    {
        const float w = t - 1.0f;
        return w * w * (2.70158f * w + 1.70158f) + 1.0f;
    }
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
    const float w = u - 2.0f;
    return 0.5f * w * w * (3.5949094f * w + 2.5949094f) + 1.0f;
}

float Exponential(float t, int32_t type)
{
    if (type == 16)
        return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)) - 0.001f;
    // Without the test, t = 1 would stop at 1 - 2^-10, about 0.99902.
    if (type == 17)
        return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * std::exp2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

// Expects t within 0 to 1; further out a root's argument can turn negative and the result becomes
// NaN.
float Circular(float t, int32_t type)
{
    if (type == 19)
        return -(std::sqrt(1.0f - t * t) - 1.0f);
    if (type == 20)
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    const float u = 2.0f * t;
    if (u < 1.0f)
        return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    return 0.5f * (std::sqrt(1.0f - (u - 2.0f) * (u - 2.0f)) + 1.0f);
}

float BounceCurve(float t, int32_t type)
{
    if (type == 28)
        return 1.0f - Bounce(1.0f - t);
    if (type == 29)
        return Bounce(t);
    // Each half is a half-size bounce, the first one mirrored: t = 0.25 gives 0.5 * (1 -
    // Bounce(0.5)), about 0.117.
    if (t < 0.5f)
        return 0.5f * (1.0f - Bounce(1.0f - 2.0f * t));
    return 0.5f * Bounce(2.0f * t - 1.0f) + 0.5f;
}

// Types 1 to 3 run from 0 to 1 like every other curve.
float Sine(float t, int32_t type)
{
    if (type == 1)
        return std::sin(MOTION_CURVE_PI * t * 0.5f);
    if (type == 2)
        return 1.0f - std::cos(MOTION_CURVE_PI * t * 0.5f);
    return (1.0f - std::cos(MOTION_CURVE_PI * t)) * 0.5f;
}

float Extra(float t, int32_t type)
{
    switch (type)
    {
    case 31:
        return std::sqrt(t);
    case 32:
    case 34:
        return t * t;
    case 33:
    {
        const float u = 2.0f * t;
        // Both branches give 0.5 at u = 1, so the halves join without a jump.
        return u < 1.0f ? 0.5f * std::sqrt(u) : 1.0f - 0.5f * std::sqrt(2.0f - u);
    }
    case 35:
        return -t * (t - 2.0f);
    // Reached by type 36 alone, as the dispatcher sends only 31 to 36 here.
    default:
        return QuadraticInOut(t);
    }
}
} // namespace

float SGetCurvePercent(float t, SMotionCurveType type)
{
    // Tested while still unsigned, so huge values fall back to linear before the cast to a signed
    // kind.
    if (type > 36)
        return t;
    const int32_t kind = static_cast<int32_t>(type);
    if (kind == 0)
        return t;
    if (kind <= 3)
        return Sine(t, kind);
    if (kind <= 15)
    {
        // Quadratic, cubic, quartic, quintic: in, out, in-out each.
        const int32_t exponent = 2 + (kind - 4) / 3;
        // Form 0 is in, 1 out, 2 in-out. Kind 11 gives exponent 2 + 7 / 3 = 4 and form 1, the
        // quartic out.
        const int32_t form = (kind - 4) % 3;
        if (form == 0)
            return Power(t, exponent);
        if (form == 2)
            return exponent == 2 ? QuadraticInOut(t) : PowerInOut(t, exponent);
        if (exponent == 2)
            return -t * (t - 2.0f);
        if (exponent % 2 == 0)
            return -(Power(t - 1.0f, exponent) - 1.0f);
        return Power(t - 1.0f, exponent) + 1.0f;
    }
    if (kind <= 18)
        return Exponential(t, kind);
    if (kind <= 21)
        return Circular(t, kind);
    if (kind <= 24)
        return Elastic(t, kind);
    if (kind <= 27)
        return Back(t, kind);
    if (kind <= 30)
        return BounceCurve(t, kind);
    return Extra(t, kind);
}
