/*
 * Fills a fixed vertex array triangle by triangle and hands the whole array to a geometry buffer;
 * a triangle not set again keeps its earlier corners.
 */
#include "ui/gameui/render/SWipeTriangles.h"

#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/render/GeometryBuffer.h"

namespace CEGUI
{
namespace
{
Vertex WipeVertex(float x, float y, const colour& colour)
{
    Vertex vertex;
    vertex.position = Vector3(x, y, 0.0f);
    vertex.tex_coords = Vector2(0.0f, 0.0f);
    vertex.colour_val = colour;
    return vertex;
}
} // namespace

void SWipeTriangles::Set(uint32_t index, const Vector2& centre, const Vector2& p, const Vector2& q,
                         const colour& colour)
{
    if (index >= TRIANGLE_COUNT)
        return;
    // Three vertices per triangle: index 2 fills vertices 6 to 8, and the last index, 7, fills 21
    // to 23.
    Vertex* triangle = d_vertices + index * 3;
    triangle[0] = WipeVertex(centre.d_x, centre.d_y, colour);
    // p and q are offsets: centre (50, 40) with p (0, -40) gives (50, 0).
    triangle[1] = WipeVertex(centre.d_x + p.d_x, centre.d_y + p.d_y, colour);
    triangle[2] = WipeVertex(centre.d_x + q.d_x, centre.d_y + q.d_y, colour);
}

void SWipeTriangles::AppendTo(GeometryBuffer& buffer) const
{
    // Plain colour: whatever texture the window drew last must not tint the wipe.
    buffer.setActiveTexture(nullptr, false);
    buffer.appendGeometry(d_vertices, VERTEX_COUNT, false);
}
} // namespace CEGUI
