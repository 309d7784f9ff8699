/*
 * Draws geometry buffers in the order they were added. The queue stores bare pointers and never
 * deletes them, so a buffer must be removed before it is destroyed if the queue is drawn again.
 */
#include "ui/third/cegui/render/RenderQueue.h"

#include "ui/third/cegui/render/GeometryBuffer.h"

#include <algorithm>

namespace CEGUI
{
void RenderQueue::draw() const
{
    for (GeometryBuffer* buffer : d_buffers)
        buffer->draw();
}

void RenderQueue::addGeometryBuffer(GeometryBuffer& buffer)
{
    d_buffers.push_back(&buffer);
}

void RenderQueue::removeGeometryBuffer(const GeometryBuffer& buffer)
{
    // Matches by address and takes out the first entry only: a buffer added twice stays queued
    // once, and an unknown one changes nothing.
    const auto pos = std::find(d_buffers.begin(), d_buffers.end(), &buffer);
    if (pos != d_buffers.end())
        d_buffers.erase(pos);
}

void RenderQueue::reset()
{
    d_buffers.clear();
}
} // namespace CEGUI
