#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/render/RenderingSurface.h"

namespace CEGUI
{
class Window;

/// Where a window draws: the surface, the window that owns it (null: the root), the offset of
/// the surface's origin on the screen and the queue.
struct RenderingContext
{
    RenderingSurface* surface = nullptr;
    const Window* owner = nullptr;
    Vector2 offset;
    RenderQueueID queue = RQ_BASE;
};
} // namespace CEGUI
