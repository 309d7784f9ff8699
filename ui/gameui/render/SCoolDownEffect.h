#pragma once

#include <cstdint>
#include <map>

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class GeometryBuffer;
class colour;

/// The cool-down clock wipe over a slot icon: plain triangles covering the part of a full turn
/// not yet elapsed, shrinking clockwise from 12 o'clock. Every draw appends exactly 24 vertices
/// (eight triangles, degenerate ones included) in one call and allocates nothing. UI thread
/// only.
class SCoolDownEffect
{
public:
    /// An octant handler: sets the offsets `p` and `q` (from the rectangle's centre, given as
    /// (0, 0)) of the still covered part of its octant at sweep angle `a` and corner angle `o`.
    using Handler = void (SCoolDownEffect::*)(const Rect& rect, Vector2& p, Vector2& q, float a,
                                              float o) const;

    /// Fills the octant table with the eight handlers.
    SCoolDownEffect();

    /// Covers the part of `rect` not yet swept at `ratio` (the elapsed part, 0 to 1) in `colour`.
    /// A ratio of 1 or more draws nothing and leaves the buffer untouched.
    void Draw(GeometryBuffer& buffer, const Rect& rect, const colour& colour, float ratio) const;

private:
    void Octant0(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant1(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant2(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant3(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant4(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant5(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant6(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;
    void Octant7(const Rect& rect, Vector2& p, Vector2& q, float a, float o) const;

    std::map<uint32_t, Handler> d_octants;
};
} // namespace CEGUI
