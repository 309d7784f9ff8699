#pragma once

#include <cstdint>
#include <map>

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class GeometryBuffer;
class colour;

/// What the two clock wipes over a slot icon share: the sweep from 12 o'clock at a ratio of a
/// full turn, cut into eight octants whose handlers (Octant0 to Octant7, kept in an octant
/// table) give each triangle, and the one call that draws them. `TEffect` derives from it; its
/// source defines the corner angle and the eight handlers of `SClockWipeEffect<TEffect>` and
/// instantiates the class with the draw of SClockWipeEffectDraw.h (SCoolDownEffect,
/// SElapseEffect).
/// Every draw appends exactly 24 vertices (eight triangles, degenerate ones included) in one
/// call and allocates nothing. UI thread only.
template <class TEffect> class SClockWipeEffect
{
public:
    /// An octant handler: sets the offsets `p` and `q` (from the rectangle's centre, given as
    /// (0, 0)) of its octant's triangle at sweep angle `a` and corner angle `o`.
    using Handler = void (SClockWipeEffect::*)(const Rect& rect, Vector2& p, Vector2& q, float a,
                                               float o) const;

    /// Draws the octants' triangles for `ratio` (the elapsed part, 0 to 1) over `rect` in
    /// `colour`. A ratio of 1 or more draws nothing and leaves the buffer untouched.
    void Draw(GeometryBuffer& buffer, const Rect& rect, const colour& colour, float ratio) const;

    /// The angle between 12 o'clock and the top-right corner of `rect`, seen from its centre.
    static float CornerAngle(const Rect& rect);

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

private:
    void Octant0(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant1(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant2(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant3(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant4(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant5(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant6(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant7(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
};

} // namespace CEGUI
