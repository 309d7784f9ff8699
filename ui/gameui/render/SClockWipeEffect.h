#pragma once

#include <cstdint>
#include <map>

#include "ui/gameui/render/SWipeTriangles.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class GeometryBuffer;
class colour;

/// What the two clock wipes over a slot icon share: the sweep from 12 o'clock at a ratio of a
/// full turn, cut into eight octants whose handlers (`TEffect`'s Octant0 to Octant7, kept in an
/// octant table) give each triangle, and the one call that draws them. `TEffect` derives from
/// it, befriends it and names the corner angle (`TEffect::CornerAngle`). Every draw appends exactly
/// 24 vertices (eight triangles, degenerate ones included) in one call and allocates nothing. UI
/// thread only.
template <class TEffect> class SClockWipeEffect
{
public:
    /// An octant handler: sets the offsets `p` and `q` (from the rectangle's centre, given as
    /// (0, 0)) of its octant's triangle at sweep angle `a` and corner angle `o`.
    using Handler = void (TEffect::*)(const Rect& rect, Vector2& p, Vector2& q, float a,
                                      float o) const;

    /// Draws the octants' triangles for `ratio` (the elapsed part, 0 to 1) over `rect` in
    /// `colour`. A ratio of 1 or more draws nothing and leaves the buffer untouched.
    void Draw(GeometryBuffer& buffer, const Rect& rect, const colour& colour, float ratio) const;

protected:
    /// Fills the octant table with the eight handlers.
    SClockWipeEffect();

    // Single-precision angles: the comparisons against them are strict, so a sweep that lands
    // exactly on a boundary (ratio 0.25 gives exactly HALF_PI) still draws that octant's part,
    // and the two wipes meet on the same sweep line.
    static constexpr float PI = 3.1415927f;
    static constexpr float HALF_PI = 1.5707964f;
    static constexpr float THREE_HALF_PI = 4.712389f;
    static constexpr float TWO_PI = 6.2831855f;

    static float HalfWidth(const Rect& rect) { return rect.getWidth() * 0.5f; }
    static float HalfHeight(const Rect& rect) { return rect.getHeight() * 0.5f; }

    std::map<uint32_t, Handler> d_octants;
};

template <class TEffect> SClockWipeEffect<TEffect>::SClockWipeEffect()
{
    d_octants[0] = &TEffect::Octant0;
    d_octants[1] = &TEffect::Octant1;
    d_octants[2] = &TEffect::Octant2;
    d_octants[3] = &TEffect::Octant3;
    d_octants[4] = &TEffect::Octant4;
    d_octants[5] = &TEffect::Octant5;
    d_octants[6] = &TEffect::Octant6;
    d_octants[7] = &TEffect::Octant7;
}

template <class TEffect>
void SClockWipeEffect<TEffect>::Draw(GeometryBuffer& buffer, const Rect& rect, const colour& colour,
                                     float ratio) const
{
    const float a = ratio > 1.0f ? TWO_PI : ratio * TWO_PI;
    if (a >= TWO_PI)
        return;
    const float g = HalfWidth(rect);
    const float h = HalfHeight(rect);
    const Vector2 centre(rect.d_left + g, rect.d_top + h);
    // The angle between 12 o'clock and the top-right corner, seen from the centre.
    const float o = TEffect::CornerAngle(rect);
    const TEffect& effect = static_cast<const TEffect&>(*this);
    SWipeTriangles triangles;
    for (uint32_t k = 0; k < SWipeTriangles::TRIANGLE_COUNT; ++k)
    {
        const auto found = d_octants.find(k);
        if (found == d_octants.end())
            continue;
        Vector2 p(0.0f, 0.0f);
        Vector2 q(0.0f, 0.0f);
        (effect.*(found->second))(rect, p, q, a, o);
        triangles.Set(k, centre, p, q, colour);
    }
    triangles.AppendTo(buffer);
}
} // namespace CEGUI
