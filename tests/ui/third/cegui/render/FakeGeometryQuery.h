#pragma once

#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"

#include <optional>
#include <utility>
#include <vector>

namespace CEGUI
{
class RenderQueue;
}

// Questions later tests ask of what was drawn into fake geometry buffers, per buffer (in the
// buffer's own coordinates) or over a render queue in its order (moved by each buffer's
// translation). A queue must hold FakeGeometryBuffers only.
class FakeGeometryQuery
{
public:
    using Quad = FakeGeometryBuffer::Quad;
    using Line = std::pair<CEGUI::Vertex, CEGUI::Vertex>;

    static std::vector<Quad> QuadsWithTexture(const FakeGeometryBuffer& buffer,
                                              const CEGUI::Texture* texture);
    static std::vector<Quad> QuadsWithTexture(const CEGUI::RenderQueue& queue,
                                              const CEGUI::Texture* texture);
    /// The last quad drawn whose rectangle holds `point` (the one on top).
    static std::optional<Quad> QuadCovering(const FakeGeometryBuffer& buffer,
                                            const CEGUI::Vector2& point);
    static std::optional<Quad> QuadCovering(const CEGUI::RenderQueue& queue,
                                            const CEGUI::Vector2& point);
    static std::vector<Line> Lines(const FakeGeometryBuffer& buffer);
    static std::vector<Line> Lines(const CEGUI::RenderQueue& queue);

private:
    /// The buffer's quads moved by its translation.
    static std::vector<Quad> PlacedQuads(const FakeGeometryBuffer& buffer);
    static const FakeGeometryBuffer& At(const CEGUI::RenderQueue& queue, size_t index);
};
