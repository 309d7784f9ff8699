/*
 * Answers questions about recorded drawing by filtering the quads and lines that fake buffers
 * decode. The overloads for one buffer use its own coordinates. Those for a queue walk it from
 * first to last, reach each buffer through At and add its translation, so results from different
 * buffers share one space. Results are copies and stay usable after the buffers change.
 */
#include "tests/ui/third/cegui/render/FakeGeometryQuery.h"

#include "ui/third/cegui/render/RenderQueue.h"

namespace fake_geometry_query
{
// Left and top edges count as inside, right and bottom do not. A point at x = 10 thus belongs to a
// quad spanning 10 to 20 and not to its neighbour spanning 0 to 10.
bool Holds(const CEGUI::Rect& rect, const CEGUI::Vector2& point)
{
    return point.d_x >= rect.d_left && point.d_x < rect.d_right && point.d_y >= rect.d_top &&
           point.d_y < rect.d_bottom;
}
} // namespace fake_geometry_query

const FakeGeometryBuffer& FakeGeometryQuery::At(const CEGUI::RenderQueue& queue, size_t index)
{
    // The cast is unchecked: a queue entry of another buffer type would be undefined behaviour.
    return static_cast<const FakeGeometryBuffer&>(queue.at(index));
}

std::vector<FakeGeometryQuery::Quad>
FakeGeometryQuery::PlacedQuads(const FakeGeometryBuffer& buffer)
{
    // Quads returns a fresh vector, so moving the rectangles leaves the buffer's record untouched.
    // Only x and y are shifted; rotation, pivot and scale are not applied.
    std::vector<Quad> quads = buffer.Quads();
    const float dx = buffer.translation.d_x;
    const float dy = buffer.translation.d_y;
    for (Quad& quad : quads)
        quad.rect = CEGUI::Rect(quad.rect.d_left + dx, quad.rect.d_top + dy, quad.rect.d_right + dx,
                                quad.rect.d_bottom + dy);
    return quads;
}

std::vector<FakeGeometryQuery::Quad>
FakeGeometryQuery::QuadsWithTexture(const FakeGeometryBuffer& buffer, const CEGUI::Texture* texture)
{
    std::vector<Quad> found;
    // A null texture is a valid question and finds the quads appended while no texture was active.
    for (const Quad& quad : buffer.Quads())
        if (quad.texture == texture)
            found.push_back(quad);
    return found;
}

std::vector<FakeGeometryQuery::Quad>
FakeGeometryQuery::QuadsWithTexture(const CEGUI::RenderQueue& queue, const CEGUI::Texture* texture)
{
    std::vector<Quad> found;
    for (size_t i = 0; i < queue.size(); ++i)
        for (const Quad& quad : PlacedQuads(At(queue, i)))
            if (quad.texture == texture)
                found.push_back(quad);
    return found;
}

std::optional<FakeGeometryQuery::Quad>
FakeGeometryQuery::QuadCovering(const FakeGeometryBuffer& buffer, const CEGUI::Vector2& point)
{
    std::optional<Quad> top;
    // The search does not stop at the first hit, since a later quad is drawn over an earlier one.
    // Without a hit the result stays empty.
    for (const Quad& quad : buffer.Quads())
        if (fake_geometry_query::Holds(quad.rect, point))
            top = quad;
    return top;
}

std::optional<FakeGeometryQuery::Quad>
FakeGeometryQuery::QuadCovering(const CEGUI::RenderQueue& queue, const CEGUI::Vector2& point)
{
    std::optional<Quad> top;
    // Later buffers override earlier ones, and within a buffer later quads do, so the last match
    // in queue order is the topmost.
    for (size_t i = 0; i < queue.size(); ++i)
        for (const Quad& quad : PlacedQuads(At(queue, i)))
            if (fake_geometry_query::Holds(quad.rect, point))
                top = quad;
    return top;
}

std::vector<FakeGeometryQuery::Line> FakeGeometryQuery::Lines(const FakeGeometryBuffer& buffer)
{
    return buffer.Lines();
}

std::vector<FakeGeometryQuery::Line> FakeGeometryQuery::Lines(const CEGUI::RenderQueue& queue)
{
    std::vector<Line> lines;
    for (size_t i = 0; i < queue.size(); ++i)
    {
        const FakeGeometryBuffer& buffer = At(queue, i);
        for (Line line : buffer.Lines())
        {
            // Both ends move by the same offset, which keeps the line's length and direction; z is
            // left as recorded.
            for (CEGUI::Vertex* end : {&line.first, &line.second})
            {
                end->position.d_x += buffer.translation.d_x;
                end->position.d_y += buffer.translation.d_y;
            }
            lines.push_back(line);
        }
    }
    return lines;
}
