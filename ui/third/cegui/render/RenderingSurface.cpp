/*
 * Collects geometry into one queue per layer, draws the queues onto one render target and owns the
 * rendering windows made on it. Callers fill the queues first; draw() then activates the target,
 * runs drawContent() and deactivates it, and the queues stay filled until clearGeometry().
 * Ownership follows the window list: the surface whose list holds a window deletes it.
 */
#include "ui/third/cegui/render/RenderingSurface.h"

#include "ui/third/cegui/render/RenderTarget.h"
#include "ui/third/cegui/render/RenderingWindow.h"

#include <algorithm>

namespace CEGUI
{
RenderingSurface::RenderingSurface(RenderTarget& target) : d_target(&target)
{
}

RenderingSurface::~RenderingSurface()
{
    // Each window leaves the list before it is deleted. Its destructor calls
    // removeGeometryBuffer() on this surface, which works because d_queues outlives this body.
    while (!d_windows.empty())
    {
        RenderingWindow* window = d_windows.back();
        d_windows.pop_back();
        delete window;
    }
}

void RenderingSurface::addGeometryBuffer(RenderQueueID queue, GeometryBuffer& buffer)
{
    d_queues[queue].addGeometryBuffer(buffer);
}

void RenderingSurface::removeGeometryBuffer(RenderQueueID queue, const GeometryBuffer& buffer)
{
    const auto pos = d_queues.find(queue);
    if (pos != d_queues.end())
        pos->second.removeGeometryBuffer(buffer);
}

void RenderingSurface::clearGeometry(RenderQueueID queue)
{
    const auto pos = d_queues.find(queue);
    if (pos != d_queues.end())
        pos->second.reset();
}

void RenderingSurface::clearGeometry()
{
    for (auto& entry : d_queues)
        entry.second.reset();
}

void RenderingSurface::draw()
{
    d_target->activate();
    drawContent();
    d_target->deactivate();
}

void RenderingSurface::drawContent()
{
    for (const auto& entry : d_queues)
    {
        if (entry.second.empty())
            continue;
        RenderQueueEventArgs args(entry.first);
        fireEvent(EventRenderQueueStarted, args);
        d_target->draw(entry.second);
        // Fresh arguments, so nothing a started handler changed carries over to the ended event.
        RenderQueueEventArgs endArgs(entry.first);
        fireEvent(EventRenderQueueEnded, endArgs);
    }
}

bool RenderingSurface::isInvalidated() const
{
    return d_invalidated || !d_target->isImageryCache();
}

RenderingWindow& RenderingSurface::createRenderingWindow(TextureTarget& target, Renderer& renderer)
{
    auto* window = new RenderingWindow(target, *this, renderer);
    d_windows.push_back(window);
    return *window;
}

void RenderingSurface::destroyRenderingWindow(RenderingWindow& window)
{
    // Only a window found in this surface's list is deleted; one held by another surface is left
    // alone.
    if (detachWindow(window))
        delete &window;
}

void RenderingSurface::transferRenderingWindow(RenderingWindow& window)
{
    // Without this check the window would be detached and added again, moving to the end of the
    // list.
    if (&window.getOwner() == this)
        return;
    window.getOwner().detachWindow(window);
    d_windows.push_back(&window);
    window.setOwner(*this);
}

bool RenderingSurface::detachWindow(RenderingWindow& window)
{
    const auto pos = std::find(d_windows.begin(), d_windows.end(), &window);
    if (pos == d_windows.end())
        return false;
    d_windows.erase(pos);
    return true;
}
} // namespace CEGUI
