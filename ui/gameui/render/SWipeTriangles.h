#pragma once

#include <cstdint>

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/render/Vertex.h"

namespace CEGUI
{
class GeometryBuffer;
class colour;

/// The eight plain triangles of a clock wipe, fanned out from the rectangle's centre, held in a
/// fixed array so a wipe allocates nothing while it draws. Triangles never set stay at the
/// origin in the default colour. UI thread only.
class SWipeTriangles
{
public:
    static constexpr uint32_t TRIANGLE_COUNT = 8;
    static constexpr uint32_t VERTEX_COUNT = TRIANGLE_COUNT * 3;

    /// Triangle `index` (below TRIANGLE_COUNT) becomes (centre, centre + p, centre + q), each
    /// vertex in `colour` with depth 0 and texture coordinates (0, 0).
    void Set(uint32_t index, const Vector2& centre, const Vector2& p, const Vector2& q,
             const colour& colour);
    /// Clears the buffer's active texture and appends all VERTEX_COUNT vertices at once,
    /// degenerate triangles included.
    void AppendTo(GeometryBuffer& buffer) const;
    const Vertex* GetVertices() const { return d_vertices; }

private:
    Vertex d_vertices[VERTEX_COUNT]{};
};
} // namespace CEGUI
