#pragma once

#include <cstddef>
#include <vector>

namespace CEGUI
{
class GeometryBuffer;

/// The buffers of one layer of a rendering surface, drawn in the order they were added.
class RenderQueue
{
public:
    /// Draws each buffer in order.
    void draw() const;
    void addGeometryBuffer(GeometryBuffer& buffer);
    /// A buffer that is not queued is ignored.
    void removeGeometryBuffer(const GeometryBuffer& buffer);
    void reset();
    bool empty() const { return d_buffers.empty(); }
    size_t size() const { return d_buffers.size(); }
    GeometryBuffer& at(size_t index) const { return *d_buffers[index]; }

private:
    std::vector<GeometryBuffer*> d_buffers;
};
} // namespace CEGUI
