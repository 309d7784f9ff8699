#include "ui/gameui/render/SCoolDownEffect.h"

#include <cmath>

#include "ui/gameui/render/SWipeTriangles.h"
#include "ui/third/cegui/base/colour.h"

namespace CEGUI
{
namespace
{
// Single-precision angles: the comparisons against them are strict, so a sweep that lands
// exactly on a boundary (ratio 0.25 gives exactly HALF_PI) still draws that octant's part.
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
} // namespace

SCoolDownEffect::SCoolDownEffect()
{
    d_octants[0] = &SCoolDownEffect::Octant0;
    d_octants[1] = &SCoolDownEffect::Octant1;
    d_octants[2] = &SCoolDownEffect::Octant2;
    d_octants[3] = &SCoolDownEffect::Octant3;
    d_octants[4] = &SCoolDownEffect::Octant4;
    d_octants[5] = &SCoolDownEffect::Octant5;
    d_octants[6] = &SCoolDownEffect::Octant6;
    d_octants[7] = &SCoolDownEffect::Octant7;
}

void SCoolDownEffect::Draw(GeometryBuffer& buffer, const Rect& rect, const colour& colour,
                           float ratio) const
{
    const float a = ratio > 1.0f ? TWO_PI : ratio * TWO_PI;
    if (a >= TWO_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    const Vector2 centre(rect.d_left + g, rect.d_top + h);
    const float l = std::sqrt(g * g + h * h);
    // The angle between 12 o'clock and the top-right corner, seen from the centre.
    const float o = std::asin(rect.getWidth() / (2.0f * l));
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

// Each handler returns at once when its octant is wholly swept (a past its end), which leaves a
// degenerate triangle at the centre. Otherwise the triangle runs from the sweep line, or the
// octant's start while the sweep has not reached it, to the octant's end point.

void SCoolDownEffect::Octant0(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = Vector2(h * std::tan(a), -h);
    q = Vector2(g, -h);
}

void SCoolDownEffect::Octant1(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < o ? Vector2(g, -h) : Vector2(g, -g / std::tan(a));
    q = Vector2(g, 0.0f);
}

void SCoolDownEffect::Octant2(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < HALF_PI ? Vector2(g, 0.0f) : Vector2(g, -g / std::tan(a));
    q = Vector2(g, h);
}

void SCoolDownEffect::Octant3(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < PI - o ? Vector2(g, h) : Vector2(-h * std::tan(a), h);
    q = Vector2(0.0f, h);
}

void SCoolDownEffect::Octant4(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > PI + o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < PI ? Vector2(0.0f, h) : Vector2(-h * std::tan(a), h);
    q = Vector2(-g, h);
}

void SCoolDownEffect::Octant5(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > THREE_HALF_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < PI + o ? Vector2(-g, h) : Vector2(-g, g / std::tan(a));
    q = Vector2(-g, 0.0f);
}

void SCoolDownEffect::Octant6(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > TWO_PI - o)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < THREE_HALF_PI ? Vector2(-g, 0.0f) : Vector2(-g, g / std::tan(a));
    q = Vector2(-g, -h);
}

void SCoolDownEffect::Octant7(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const
{
    if (a > TWO_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    p = a < TWO_PI - o ? Vector2(-g, -h) : Vector2(h * std::tan(a), -h);
    q = Vector2(0.0f, -h);
}
} // namespace CEGUI
