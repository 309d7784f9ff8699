#include "ui/gameui/render/SElapseEffect.h"

#include <cmath>

#include "ui/gameui/render/SWipeTriangles.h"
#include "ui/third/cegui/base/colour.h"

namespace CEGUI
{
namespace
{
// Single-precision angles, as the cool-down wipe's, so the two wipes meet on the same sweep
// line; the coordinates along it are worked out in double precision.
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;
constexpr float THREE_HALF_PI = 4.712389f;
constexpr float TWO_PI = 6.2831855f;

float HalfWidth(const Rect& rect)
{
    return rect.getWidth() * 0.5f;
}

float HalfHeight(const Rect& rect)
{
    return rect.getHeight() * 0.5f;
}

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

SElapseEffect::SElapseEffect()
{
    d_octants[0] = &SElapseEffect::Octant0;
    d_octants[1] = &SElapseEffect::Octant1;
    d_octants[2] = &SElapseEffect::Octant2;
    d_octants[3] = &SElapseEffect::Octant3;
    d_octants[4] = &SElapseEffect::Octant4;
    d_octants[5] = &SElapseEffect::Octant5;
    d_octants[6] = &SElapseEffect::Octant6;
    d_octants[7] = &SElapseEffect::Octant7;
}

void SElapseEffect::Draw(GeometryBuffer& buffer, const Rect& rect, const colour& colour,
                         float ratio) const
{
    const float a = ratio > 1.0f ? TWO_PI : ratio * TWO_PI;
    if (a >= TWO_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    const Vector2 centre(rect.d_left + g, rect.d_top + h);
    // The inputs are single precision, the square root and arc sine double.
    const float l = static_cast<float>(std::sqrt(static_cast<double>(g * g + h * h)));
    // The angle between 12 o'clock and the top-right corner, seen from the centre.
    const float o =
        static_cast<float>(std::asin(static_cast<double>(rect.getWidth() / (2.0f * l))));
    SWipeTriangles triangles;
    for (uint32_t k = 0; k < SWipeTriangles::TRIANGLE_COUNT; ++k)
    {
        const auto found = d_octants.find(k);
        if (found == d_octants.end())
            continue;
        Vector2 p(0.0f, 0.0f);
        Vector2 q(0.0f, 0.0f);
        (this->*(found->second))(rect, p, q, a, o);
        triangles.Set(k, centre, p, q, colour);
    }
    triangles.AppendTo(buffer);
}

// Each handler returns at once while the sweep has not reached its octant, which leaves a
// degenerate triangle at the centre. Otherwise the triangle runs from the octant's start to the
// sweep line, or to the octant's end point once the sweep has passed it.

void SElapseEffect::Octant0(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < 0.0f)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(0.0f, -h);
    q = a > o ? Vector2(g, -h) : Vector2(TimesTan(h, a), -h);
}

void SElapseEffect::Octant1(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(g, -h);
    q = a > HALF_PI ? Vector2(g, 0.0f) : Vector2(g, -OverTan(g, a));
}

void SElapseEffect::Octant2(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(g, 0.0f);
    q = a > PI - o ? Vector2(g, h) : Vector2(g, -OverTan(g, a));
}

void SElapseEffect::Octant3(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(g, h);
    q = a > PI ? Vector2(0.0f, h) : Vector2(-TimesTan(h, a), h);
}

void SElapseEffect::Octant4(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(0.0f, h);
    q = a > PI + o ? Vector2(-g, h) : Vector2(-TimesTan(h, a), h);
}

void SElapseEffect::Octant5(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < PI + o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(-g, h);
    q = a > THREE_HALF_PI ? Vector2(-g, 0.0f) : Vector2(-g, OverTan(g, a));
}

void SElapseEffect::Octant6(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < THREE_HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(-g, 0.0f);
    q = a > TWO_PI - o ? Vector2(-g, -h) : Vector2(-g, OverTan(g, a));
}

void SElapseEffect::Octant7(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a < TWO_PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(-g, -h);
    q = a > TWO_PI ? Vector2(0.0f, -h) : Vector2(TimesTan(h, a), -h);
}
} // namespace CEGUI
