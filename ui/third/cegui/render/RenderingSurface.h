#pragma once

#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/render/RenderQueue.h"

#include <map>
#include <vector>

namespace CEGUI
{
class GeometryBuffer;
class RenderTarget;
class Renderer;
class RenderingWindow;
class TextureTarget;

/// The layers of a rendering surface, drawn in this order; windows draw into RQ_BASE.
enum RenderQueueID
{
    RQ_USER_0,
    RQ_UNDERLAY,
    RQ_USER_1,
    RQ_BASE,
    RQ_USER_2,
    RQ_CONTENT_1,
    RQ_USER_3,
    RQ_CONTENT_2,
    RQ_USER_4,
    RQ_OVERLAY,
    RQ_USER_5
};

/// Geometry queued by layer for one render target. Drawing activates the target, draws each
/// non-empty queue in id order between its started and ended events, and deactivates the target.
/// The surface owns the rendering windows made on it.
class RenderingSurface : public EventSet
{
public:
    /// Fired before a non-empty queue is drawn (RenderQueueEventArgs with the queue's id).
    static constexpr int EventRenderQueueStarted = 0;
    /// Fired after a non-empty queue was drawn (RenderQueueEventArgs).
    static constexpr int EventRenderQueueEnded = 1;

    explicit RenderingSurface(RenderTarget& target);
    ~RenderingSurface() override;

    void addGeometryBuffer(RenderQueueID queue, GeometryBuffer& buffer);
    void removeGeometryBuffer(RenderQueueID queue, const GeometryBuffer& buffer);
    void clearGeometry(RenderQueueID queue);
    void clearGeometry();
    virtual void draw();
    /// Marks the content for redrawing (meaningful where the target keeps its imagery).
    virtual void invalidate() { d_invalidated = true; }
    /// Always true for a target that keeps nothing.
    bool isInvalidated() const;
    virtual bool isRenderingWindow() const { return false; }
    /// A rendering window over `target`, owned by this surface; `renderer` makes its quad.
    RenderingWindow& createRenderingWindow(TextureTarget& target, Renderer& renderer);
    void destroyRenderingWindow(RenderingWindow& window);
    /// Makes this surface the owner of `window`, taking it from its former owner.
    void transferRenderingWindow(RenderingWindow& window);
    RenderTarget& getRenderTarget() const { return *d_target; }

protected:
    /// Draws the queues in id order with their events.
    void drawContent();
    /// Forgets `window` without destroying it; false when it is not attached here.
    bool detachWindow(RenderingWindow& window);

    std::map<RenderQueueID, RenderQueue> d_queues;
    std::vector<RenderingWindow*> d_windows;
    RenderTarget* d_target;
    bool d_invalidated = true;
};
} // namespace CEGUI
