#pragma once

#include "ui/gameui/render/SClockWipeEffect.h"

namespace CEGUI
{
/// The cool-down clock wipe over a slot icon: plain triangles covering the part of a full turn
/// not yet elapsed, shrinking clockwise from 12 o'clock. Every draw appends exactly 24 vertices
/// (eight triangles, degenerate ones included) in one call and allocates nothing. UI thread
/// only.
class SCoolDownEffect : public SClockWipeEffect<SCoolDownEffect>
{
public:
    /// The angle between 12 o'clock and the top-right corner of `rect`, seen from its centre.
    static float CornerAngle(const Rect& rect);

private:
    friend class SClockWipeEffect<SCoolDownEffect>;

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
