#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/render/RenderingContext.h"

#include <cstddef>
#include <vector>

namespace CEGUI
{
class Property;
class WidgetLookFeel;
class Window;

/// What draws a window and knows the parts of its area: the base of the window renderers. A
/// window asks its attached renderer for its inner rectangle and lets it lay out its parts; the
/// renderer's own properties join the window while it is attached. UI thread only.
class WindowRenderer
{
public:
    /// `name` is the renderer's type name; `className` the window class it requires.
    explicit WindowRenderer(const String& name, const String& className = String("Window"));
    virtual ~WindowRenderer() = default;
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    /// Draws the window.
    virtual void render() = 0;
    /// The window's inner rectangle in screen pixels: the named area "inner_rect" of the
    /// window's look, placed in the unclipped outer rectangle, when the look defines it; else
    /// the unclipped outer rectangle (an empty one while no window is attached).
    virtual Rect getUnclippedInnerRect() const;
    /// Lays out the window's parts; nothing here.
    virtual void performChildWindowLayout() {}
    /// The window's rendering context; nothing while no window is attached.
    virtual void getRenderingContext(RenderingContext& ctx) const;
    /// Per-frame step; nothing here.
    virtual void update(float) {}
    /// Memory estimate: the two names plus the property list.
    virtual size_t GetUsedBytes() const;

    const String& getName() const { return d_name; }
    const String& getClass() const { return d_class; }
    /// The window the renderer is attached to, or null.
    Window* getWindow() const { return d_window; }
    /// The look the window's look name names, or null (no window, no look manager, or no such
    /// look: the manager logs the missing name).
    const WidgetLookFeel* getLookNFeel() const;

protected:
    /// A property the renderer adds to its window while attached (the property is shared and
    /// not owned).
    void registerProperty(Property* property);
    /// Adds the renderer's properties to the window.
    virtual void onAttach();
    /// Removes the renderer's properties from the window.
    virtual void onDetach();
    /// The window's look was assigned or is about to be taken away; nothing here.
    virtual void onLookNFeelAssigned() {}
    virtual void onLookNFeelUnassigned() {}

    String d_name;
    String d_class;
    /// Non-owning: the window owns its renderer's attachment.
    Window* d_window = nullptr;
    std::vector<Property*> d_properties;

    // The window attaches and detaches its renderer.
    friend class Window;
};
} // namespace CEGUI
