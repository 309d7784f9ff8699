/*
 * Works out, for the octants of a rectangle, the edge points p and q of the triangle still covered
 * at sweep angle a. Angles are radians clockwise from 12 o'clock, and points are offsets from the
 * centre with y growing downwards, so the top edge is at -h. The handlers take the corner angle as
 * o, which puts the octant bounds alternately on edge middles and corners.
 */
#include "ui/gameui/render/SCoolDownEffect.h"

#include <cmath>

#include "ui/gameui/render/SClockWipeEffectDraw.h"

namespace CEGUI
{
// Takes the arc sine of half the width over the half diagonal, with both doubled. A 60 by 80
// rectangle has g 30, h 40 and l 50, giving asin(60 / 100), about 0.6435, whose tangent is 30 /
// 40.
template <> float SClockWipeEffect<SCoolDownEffect>::CornerAngle(const Rect& rect)
{
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    const float l = std::sqrt(g * g + h * h);
    return std::asin(rect.getWidth() / (2.0f * l));
}

// Each handler returns at once when its octant is wholly swept (a past its end), which leaves a
// degenerate triangle at the centre. Otherwise the triangle runs from the sweep line, or the
// octant's start while the sweep has not reached it, to the octant's end point.

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant0(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    // The octant starts at angle 0, where this already gives (0, -h), so no separate start case is
    // needed.
    p = Vector2(h * std::tan(a), -h);
    q = Vector2(g, -h);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant1(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    // Testing a < o first avoids dividing by tan(0). At o itself g / tan(a) equals h, so p leaves
    // the corner without a jump.
    p = a < o ? Vector2(g, -h) : Vector2(g, -g / std::tan(a));
    q = Vector2(g, 0.0f);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant2(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    // The tangent is negative past HALF_PI, so the minus sign puts p below the centre.
    p = a < HALF_PI ? Vector2(g, 0.0f) : Vector2(g, -g / std::tan(a));
    q = Vector2(g, h);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant3(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < PI - o ? Vector2(g, h) : Vector2(-h * std::tan(a), h);
    q = Vector2(0.0f, h);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant4(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > PI + o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < PI ? Vector2(0.0f, h) : Vector2(-h * std::tan(a), h);
    q = Vector2(-g, h);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant5(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > THREE_HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    // The tangent is positive here, so y stays in the lower half without the minus sign of
    // Octant2.
    p = a < PI + o ? Vector2(-g, h) : Vector2(-g, g / std::tan(a));
    q = Vector2(-g, 0.0f);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant6(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > TWO_PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < THREE_HALF_PI ? Vector2(-g, 0.0f) : Vector2(-g, g / std::tan(a));
    q = Vector2(-g, -h);
}

template <>
void SClockWipeEffect<SCoolDownEffect>::Octant7(const Rect& rect, Vector2& p, Vector2& q, float a,
                                                float o) const
{
    if (a > TWO_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < TWO_PI - o ? Vector2(-g, -h) : Vector2(h * std::tan(a), -h);
    q = Vector2(0.0f, -h);
}

// Has to follow the specialisations above: C++ forbids specialising a member after it has been
// instantiated.
template class SClockWipeEffect<SCoolDownEffect>;
} // namespace CEGUI
