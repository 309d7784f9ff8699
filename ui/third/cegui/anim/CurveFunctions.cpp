/*
 * Holds the animation curves as stateless functions of one float, and a table from which
 * getCurveFunction picks one by its type; the caller then calls the returned pointer with its own
 * t. Most families come in three forms: one for the start, one for the end, and one that joins two
 * halves. The joined forms mostly double t into u and switch branches at u = 1, where both halves
 * must meet at 0.5 or the animation would jump.
 */
#include "ui/third/cegui/anim/CurveFunctions.h"

#include <cmath>

// The curves compute in single precision with the constants as the shipped scripts were tuned
// against (hence 2.3333330 rather than 7/3, 6.283185 rather than 2 pi); the circle roots and the
// bounce thresholds are double precision. Values are not clamped: several curves overshoot, and
// the sine and inverted back curves end away from 1 on purpose.
namespace CEGUI
{
namespace
{
constexpr float FULL_TURN = 6.283185f;
// A quarter of ELASTIC_PERIOD (0.45 / 4), which shifts the sine by a quarter turn. That makes
// elasticEaseOut's formula start at 1 * -1 + 1 = 0; change the two together.
constexpr float ELASTIC_SHIFT = 0.1125f;
constexpr float ELASTIC_PERIOD = 0.45f;
// Each back slope is its offset plus 1, so that the bracket in the back curves comes to 1 at the
// end of the range and the curve lands on 1.
constexpr float BACK_SLOPE = 2.70158f;
constexpr float BACK_OFFSET = 1.70158f;
constexpr float BACK_IN_OUT_SLOPE = 3.5949094f;
constexpr float BACK_IN_OUT_OFFSET = 2.5949094f;
constexpr float BOUNCE_FACTOR = 7.5625f;

float linear(float t)
{
    return t;
}

float quadratic(float t)
{
    // Climbs past 1 to about 1.021 at t = 0.875, then falls back to 1 at t = 1.
    return 2.3333330f * t - 1.3333330f * t * t;
}

float quadratic2(float t)
{
    // Negative until t = 2/3 (0.25 * -0.5 = -0.125 at t = 0.5), then rises to 1.
    return t * t * (3.0f * t - 2.0f);
}

float sinEaseIn(float t)
{
    // A full turn over the range: 0 at t = 0, 2 at t = 0.5 and 0 again at t = 1.
    return 1.0f - std::cos(FULL_TURN * t);
}

float sinEaseOut(float t)
{
    // Swings both ways: 1 at t = 0.25, -1 at t = 0.75, and about 0 at both ends.
    return std::sin(FULL_TURN * t);
}

float sinEaseInOut(float t)
{
    return -0.5f * (std::cos(FULL_TURN * t) - 1.0f);
}

float quadEaseIn(float t)
{
    return t * t;
}

float quadEaseOut(float t)
{
    return -t * (t - 2.0f);
}

float quadEaseInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u;
    // At u = 1 the product is 0, which gives 0.5 and meets the first half; t = 0.75 gives -0.5 *
    // (0.5 * -1.5 - 1) = 0.875.
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}

float cubicEaseIn(float t)
{
    return t * t * t;
}

float cubicEaseOut(float t)
{
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}

float cubicEaseInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float quartEaseIn(float t)
{
    return t * t * t * t;
}

float quartEaseOut(float t)
{
    const float v = t - 1.0f;
    // An even power loses the sign of v, hence the negation; the cubic and quintic forms keep it
    // and simply add 1. At t = 0.5 this gives 1 - 0.0625 = 0.9375.
    return -(v * v * v * v - 1.0f);
}

float quartEaseInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * u * u;
    const float v = u - 2.0f;
    return -0.5f * (v * v * v * v - 2.0f);
}

float quintEaseIn(float t)
{
    return t * t * t * t * t;
}

float quintEaseOut(float t)
{
    const float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}

float quintEaseInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}

float expoEaseIn(float t)
{
    // Without this case t = 0 would give 2^-10 - 0.001, slightly below zero.
    if (t == 0.0f)
        return 0.0f;
    return std::exp2(10.0f * (t - 1.0f)) - 0.001f;
}

float expoEaseOut(float t)
{
    // The formula alone would stop at 1 - 2^-10, about 0.999, so the end is set exactly.
    if (t == 1.0f)
        return 1.0f;
    return 1.0f - std::exp2(-10.0f * t);
}

float expoEaseInOut(float t)
{
    const float u = 2.0f * t;
    // The ends have no special case here: t = 0 gives about 0.0005 and t = 1 about 0.9995.
    if (u < 1.0f)
        return 0.5f * std::exp2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
}

float circEaseIn(float t)
{
    // Negative once t lies outside -1 to 1, and the root is then NaN.
    const float inner = 1.0f - t * t;
    return static_cast<float>(-(std::sqrt(static_cast<double>(inner)) - 1.0));
}

float circEaseOut(float t)
{
    const float v = t - 1.0f;
    return std::sqrt(1.0f - v * v);
}

float circEaseInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
    {
        const float inner = 1.0f - u * u;
        return static_cast<float>(-0.5 * (std::sqrt(static_cast<double>(inner)) - 1.0));
    }
    const float v = u - 2.0f;
    const float inner = 1.0f - v * v;
    return static_cast<float>(0.5 * (std::sqrt(static_cast<double>(inner)) + 1.0));
}

float elasticEaseIn(float t)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    const float v = t - 1.0f;
    return std::exp2(10.0f * v) * std::sin((v - ELASTIC_SHIFT) * (-FULL_TURN) / ELASTIC_PERIOD);
}

float elasticEaseOut(float t)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    return std::exp2(-10.0f * t) * std::sin((t - ELASTIC_SHIFT) * FULL_TURN / ELASTIC_PERIOD) +
           1.0f;
}

float elasticEaseInOut(float t)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    // Runs from -1 to 1. At v = 0 the wave is -1, so both branches come to 0.5 there.
    const float v = 2.0f * t - 1.0f;
    const float wave = std::sin((v - ELASTIC_SHIFT) * FULL_TURN / ELASTIC_PERIOD);
    if (v < 0.0f)
        return -0.5f * std::exp2(10.0f * v) * wave;
    return 0.5f * std::exp2(-10.0f * v) * wave + 1.0f;
}

float backEaseIn(float t)
{
    // Pulls back below zero first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return t * t * (BACK_SLOPE * t - BACK_OFFSET);
}

float backEaseOut(float t)
{
    const float v = t - 1.0f;
    return v * v * (BACK_SLOPE * v + BACK_OFFSET) + 1.0f;
}

float backEaseInOut(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u * (BACK_IN_OUT_SLOPE * u - BACK_IN_OUT_OFFSET);
    const float v = u - 2.0f;
    return 0.5f * v * v * (BACK_IN_OUT_SLOPE * v + BACK_IN_OUT_OFFSET) + 1.0f;
}

float backEaseInvIn(float t)
{
    // Runs the curve backwards, from 1 at t = 0 to 0 at t = 1.
    return backEaseIn(1.0f - t);
}

float backEaseInvOut(float t)
{
    return backEaseOut(1.0f - t);
}

float backEaseInvInOut(float t)
{
    return backEaseInOut(1.0f - t);
}

float bounceEaseOut(float t)
{
    // The thresholds are compared in double, as the curve always did: next to a threshold the
    // two branches differ in the last bits, and a float comparison could pick the other one.
    const double wide = t;
    // The first arc reaches 7.5625 * 16 / 121 = 1 at t = 4/11. The later arcs are the same
    // parabola centred on 6/11, 9/11 and 10.5/11, raised so that each touches 1 at its ends.
    if (wide < 4.0 / 11.0)
        return BOUNCE_FACTOR * t * t;
    if (wide < 8.0 / 11.0)
    {
        const float w = t - 0.54545456f;
        return BOUNCE_FACTOR * w * w + 0.75f;
    }
    if (wide < 10.0 / 11.0)
    {
        const float w = t - 0.81818181f;
        return BOUNCE_FACTOR * w * w + 0.9375f;
    }
    const float w = t - 0.95454544f;
    return BOUNCE_FACTOR * w * w + 0.984375f;
}

float bounceEaseIn(float t)
{
    // The bounce turned about its middle point: t = 0.5 gives 1 - 0.765625 = 0.234375.
    return 1.0f - bounceEaseOut(1.0f - t);
}

float bounceEaseInOut(float t)
{
    // Each half runs a whole bounce at half height: t = 0.25 gives 0.5 * (1 - 0.765625), about
    // 0.117, and t = 0.75 about 0.883.
    if (t < 0.5f)
        return 0.5f * (1.0f - bounceEaseOut(1.0f - 2.0f * t));
    return 0.5f * bounceEaseOut(2.0f * t - 1.0f) + 0.5f;
}

// The square roots go through pow so that t = -infinity gives +infinity, as pow's exponent 0.5
// does, rather than sqrt's NaN.
float expoEaseIn1(float t)
{
    return std::pow(t, 0.5f);
}

float expoEaseOut1(float t)
{
    return t * t;
}

float expoEaseInOut1(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * std::pow(u, 0.5f);
    // Mirrors the first half: t = 0.125 gives 0.25 and t = 0.875 gives 0.75.
    return 1.0f - 0.5f * std::pow(2.0f - u, 0.5f);
}

// Indexed by CurveType.
constexpr CurveFunction CURVES[CURVE_COUNT] = {
    linear,        quadratic,      quadratic2,       sinEaseIn,    sinEaseOut,    sinEaseInOut,
    quadEaseIn,    quadEaseOut,    quadEaseInOut,    cubicEaseIn,  cubicEaseOut,  cubicEaseInOut,
    quartEaseIn,   quartEaseOut,   quartEaseInOut,   quintEaseIn,  quintEaseOut,  quintEaseInOut,
    expoEaseIn,    expoEaseOut,    expoEaseInOut,    circEaseIn,   circEaseOut,   circEaseInOut,
    elasticEaseIn, elasticEaseOut, elasticEaseInOut, backEaseIn,   backEaseOut,   backEaseInOut,
    backEaseInvIn, backEaseInvOut, backEaseInvInOut, bounceEaseIn, bounceEaseOut, bounceEaseInOut,
    expoEaseIn1,   expoEaseOut1,   expoEaseInOut1,   quadEaseIn,   quadEaseOut,   quadEaseInOut};
} // namespace

CurveFunction getCurveFunction(CurveType type)
{
    // The unsigned cast turns a negative type into a large number, so one comparison covers both
    // ends of the range; a type outside it gets the linear curve. The table's last three entries
    // repeat the quad curves.
    return static_cast<uint>(type) < CURVE_COUNT ? CURVES[type] : linear;
}
} // namespace CEGUI
