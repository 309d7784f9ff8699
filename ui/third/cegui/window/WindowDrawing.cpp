// Window drawing with retained geometry: the engine keeps each window's buffer between frames,
// so a window rebuilds it only for a recorded reason and otherwise sends its transforms again.

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/RenderingSurface.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <cmath>
#include <limits>

namespace CEGUI
{
namespace
{
// The engine clips to whole pixels; the fraction is cut off, as a cast does, but a value an
// int cannot hold is held at the int's bounds instead of overflowing.
int truncatedPixel(float value)
{
    if (std::isnan(value))
        return 0;
    constexpr float LOWEST = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float HIGHEST = 2147483520.0f; // the largest float below 2^31
    if (value <= LOWEST)
        return std::numeric_limits<int>::min();
    if (value >= HIGHEST)
        return static_cast<int>(HIGHEST);
    return static_cast<int>(value);
}

// Edges touching is no overlap (as Rect::getIntersection).
bool rectsOverlap(const Rect& a, const Rect& b)
{
    return a.d_right > b.d_left && a.d_left < b.d_right && a.d_bottom > b.d_top &&
           a.d_top < b.d_bottom;
}

bool rectContains(const Rect& outer, const Rect& inner)
{
    return outer.d_left <= inner.d_left && outer.d_top <= inner.d_top &&
           outer.d_right >= inner.d_right && outer.d_bottom >= inner.d_bottom;
}
} // namespace

bool Window::isFrozen() const
{
    for (const Window* w = this; w; w = w->d_parent)
    {
        if (w->isNoRedraw())
            return true;
    }
    return false;
}

void Window::render(bool skipSubmit)
{
    if (!isVisible() || isFrozen())
        return;
    if (d_surface && !d_surface->isInvalidated())
        return;
    const bool clipped = d_effectClip && d_geometry;
    if (clipped)
    {
        const Rect& outer = getUnclippedOuterRect();
        d_geometry->startClip(truncatedPixel(outer.d_left), truncatedPixel(outer.d_right),
                              truncatedPixel(outer.d_top), truncatedPixel(outer.d_bottom));
    }
    drawSelf(skipSubmit);
    if (testFlag(WF_EFFECTS_NEED_PLACING) && !isUsingAutoRenderingSurface())
        placeUIEffects();
    // A child may leave the draw list while it renders: walk by index.
    for (size_t i = 0; i < d_drawList.size(); ++i)
    {
        Window* child = d_drawList[i];
        if (!child)
        {
            if (System::getSingletonPtr())
                logThroughRoute(String("Null point of child, parent is:  ") + d_name);
            continue;
        }
        child->render(skipSubmit);
    }
    if (clipped)
        d_geometry->finishClip();
    clearNeedsRedraw();
}

void Window::drawSelf(bool skipSubmit)
{
    if (d_motionFlags & MF_TRANSFORMS_STALE)
        applyTransforms();
    if (!d_geometry)
        return;
    const Rect clip = d_geometry->getClippingRegion();
    const Rect& outer = getUnclippedOuterRect();
    if (rectsOverlap(clip, outer))
    {
        const bool inside = rectContains(clip, outer);
        // Only moved while wholly inside its clip: the engine's geometry is still right.
        const bool keepsGeometry = d_clipState == 0 && inside && d_geometry->hasGeometry() &&
                                   d_redrawReasons == RR_PLACEMENT;
        if (!keepsGeometry)
        {
            d_clipState = inside ? 0 : 1;
            d_redrawReasons = 0;
            setFlag(WF_NOT_YET_DRAWN, false);
            if (d_needsRedraw)
            {
                d_geometry->reset();
                getRenderedString();
                if (d_windowRenderer)
                    d_windowRenderer->render();
                else
                    populateGeometryBuffer();
            }
        }
    }
    else
    {
        // Nothing of the window can be seen: it holds no geometry while outside.
        d_clipState = 2;
        d_geometry->reset();
    }
    if (skipSubmit)
        return;
    const System* system = System::getSingletonPtr();
    if (system && system->isDrawingOrderChanged())
        d_geometry->draw();
    else
        d_geometry->flushTransform();
}

void Window::notifyScreenAreaChanged()
{
    // Children may leave the tree from their handlers: walk by index.
    for (size_t i = 0; i < d_children.size(); ++i)
        d_children[i]->notifyScreenAreaChanged();
    notePlacementInClip();
    // The clip rectangle is queued with the window's buffer: the queue must be rebuilt.
    if (d_effectClip)
    {
        if (System* system = System::getSingletonPtr())
            system->setDrawingOrderChanged(true);
    }
}

void Window::notePlacementInClip()
{
    bool inside = false;
    if (d_geometry && rectContains(d_geometry->getClippingRegion(), getUnclippedOuterRect()))
    {
        // Scene content is placed by the engine from the window's rectangle: it is rebuilt.
        const bool sceneContent = d_geometry->getFlagA() != 0;
        inside = !sceneContent;
        if (sceneContent || !testFlag(WF_INSIDE_CLIP))
        {
            invalidateWithFlags(RR_PLACEMENT);
        }
        else
        {
            // A cached move: the next frame sends the new translation only.
            setFlag(WF_EFFECTS_NEED_PLACING, true);
            System* system = System::getSingletonPtr();
            if (system && isVisible() && !isFrozen())
                system->signalRedraw();
        }
    }
    else
    {
        invalidateWithFlags(RR_PLACEMENT);
    }
    setFlag(WF_INSIDE_CLIP, inside);
}
} // namespace CEGUI
