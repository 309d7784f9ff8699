#pragma once

// The clock wipe's octant table and draw, for the source of a wipe to instantiate after it has
// defined the wipe's corner angle and octant handlers.
#include "ui/gameui/render/SClockWipeEffect.h"
#include "ui/gameui/render/SWipeTriangles.h"

namespace CEGUI
{
template <class TEffect> SClockWipeEffect<TEffect>::SClockWipeEffect()
{
    d_octants[0] = &SClockWipeEffect::Octant0;
    d_octants[1] = &SClockWipeEffect::Octant1;
    d_octants[2] = &SClockWipeEffect::Octant2;
    d_octants[3] = &SClockWipeEffect::Octant3;
    d_octants[4] = &SClockWipeEffect::Octant4;
    d_octants[5] = &SClockWipeEffect::Octant5;
    d_octants[6] = &SClockWipeEffect::Octant6;
    d_octants[7] = &SClockWipeEffect::Octant7;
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
    const float o = CornerAngle(rect);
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
} // namespace CEGUI
