#include "ui/gameui/render/SElapseEffect.h"

#include <cmath>

#include "ui/gameui/render/SClockWipeEffectDraw.h"

namespace CEGUI
{
namespace
{
// `length` times the tangent of `a`, worked out in double precision.
float TimesTan(float length, float a)
{
    return static_cast<float>(static_cast<double>(length) * std::tan(static_cast<double>(a)));
}

// `length` over the tangent of `a`, worked out in double precision.
float OverTan(float length, float a)
{
    return static_cast<float>(static_cast<double>(length) / std::tan(static_cast<double>(a)));
}
} // namespace

template <> float SClockWipeEffect<SElapseEffect>::CornerAngle(const Rect& rect)
{
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    // The inputs are single precision, the square root and arc sine double.
    const float l = static_cast<float>(std::sqrt(static_cast<double>(g * g + h * h)));
    return static_cast<float>(std::asin(static_cast<double>(rect.getWidth() / (2.0f * l))));
}

// Each handler returns at once while the sweep has not reached its octant, which leaves a
// degenerate triangle at the centre. Otherwise the triangle runs from the octant's start to the
// sweep line, or to the octant's end point once the sweep has passed it.

template <>
void SClockWipeEffect<SElapseEffect>::Octant0(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < 0.0f)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(0.0f, -h);
    q = a > o ? Vector2(g, -h) : Vector2(TimesTan(h, a), -h);
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant1(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(g, -h);
    q = a > HALF_PI ? Vector2(g, 0.0f) : Vector2(g, -OverTan(g, a));
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant2(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(g, 0.0f);
    q = a > PI - o ? Vector2(g, h) : Vector2(g, -OverTan(g, a));
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant3(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(g, h);
    q = a > PI ? Vector2(0.0f, h) : Vector2(-TimesTan(h, a), h);
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant4(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(0.0f, h);
    q = a > PI + o ? Vector2(-g, h) : Vector2(-TimesTan(h, a), h);
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant5(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < PI + o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(-g, h);
    q = a > THREE_HALF_PI ? Vector2(-g, 0.0f) : Vector2(-g, OverTan(g, a));
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant6(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < THREE_HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(-g, 0.0f);
    q = a > TWO_PI - o ? Vector2(-g, -h) : Vector2(-g, OverTan(g, a));
}

template <>
void SClockWipeEffect<SElapseEffect>::Octant7(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const
{
    if (a < TWO_PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(-g, -h);
    q = a > TWO_PI ? Vector2(0.0f, -h) : Vector2(TimesTan(h, a), -h);
}

template class SClockWipeEffect<SElapseEffect>;
} // namespace CEGUI
