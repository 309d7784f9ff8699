#include "ui/third/cegui/render/GeometryBuffer.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Quads of a run expanded at a time.
constexpr uint EXPANDED_QUADS = 64;
constexpr uint QUAD_VERTICES = 6;

void putCorner(Vertex& vertex, float x, float y, float u, float v, const colour& colourValue)
{
    vertex.position = Vector3(x, y, 0.0f);
    vertex.tex_coords = Vector2(u, v);
    vertex.colour_val = colourValue;
}

void expandQuad(const GlyphQuad& quad, const ColourRect& colours, Vertex* vertices)
{
    const Rect& p = quad.position;
    const Rect& t = quad.texture;
    putCorner(vertices[0], p.d_left, p.d_top, t.d_left, t.d_top, colours.d_top_left);
    putCorner(vertices[1], p.d_left, p.d_bottom, t.d_left, t.d_bottom, colours.d_bottom_left);
    putCorner(vertices[2], p.d_right, p.d_bottom, t.d_right, t.d_bottom, colours.d_bottom_right);
    putCorner(vertices[3], p.d_right, p.d_top, t.d_right, t.d_top, colours.d_top_right);
    putCorner(vertices[4], p.d_left, p.d_top, t.d_left, t.d_top, colours.d_top_left);
    putCorner(vertices[5], p.d_right, p.d_bottom, t.d_right, t.d_bottom, colours.d_bottom_right);
}
} // namespace

void GeometryBuffer::appendGlyphQuadRun(const GlyphQuad* quads, uint quadCount,
                                        const ColourRect& colours, const Image* const* images,
                                        uint imageCount)
{
    // One call with every quad where the run fits the room; a longer run's quads go in parts
    // and its images with the last part, so quads still come before the images.
    Vertex vertices[EXPANDED_QUADS * QUAD_VERTICES];
    uint done = 0;
    do
    {
        const uint count = std::min(EXPANDED_QUADS, quadCount - done);
        for (uint i = 0; i < count; ++i)
            expandQuad(quads[done + i], colours, vertices + i * QUAD_VERTICES);
        done += count;
        const bool last = done == quadCount;
        appendGlyphQuads(vertices, count, last ? images : nullptr, last ? imageCount : 0);
    } while (done < quadCount);
}
} // namespace CEGUI
