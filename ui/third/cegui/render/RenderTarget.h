#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class GeometryBuffer;
class RenderQueue;

/// Something geometry is drawn onto: the display or a texture.
class RenderTarget
{
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    virtual ~RenderTarget() = default;

    virtual void draw(GeometryBuffer& buffer) = 0;
    /// Each buffer of the queue in its order.
    virtual void draw(const RenderQueue& queue) = 0;
    /// Added: each queued buffer's transform flush.
    virtual void flushQueue(const RenderQueue& queue) = 0;
    virtual void setArea(const Rect& area) = 0;
    virtual const Rect& getArea() const = 0;
    /// True when what is drawn is kept (texture targets).
    virtual bool isImageryCache() const = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    /// Maps a screen point into `buffer`'s untransformed space.
    virtual void unprojectPoint(const GeometryBuffer& buffer, const Vector2& in,
                                Vector2& out) const = 0;
};
} // namespace CEGUI
