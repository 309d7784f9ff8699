#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class Window;

/// What draws a window and knows the parts of its area: the base of the window renderers. A
/// window asks its attached renderer for its inner rectangle and lets it lay out its parts.
/// UI thread only.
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
    /// The window's inner rectangle in screen pixels; here its unclipped outer rectangle (an
    /// empty one while no window is attached).
    virtual Rect getUnclippedInnerRect() const;
    /// Lays out the window's parts; nothing here.
    virtual void performChildWindowLayout() {}

    const String& getName() const { return d_name; }
    const String& getClass() const { return d_class; }
    /// The window the renderer is attached to, or null.
    Window* getWindow() const { return d_window; }

protected:
    String d_name;
    String d_class;
    /// Non-owning: the window owns its renderer's attachment.
    Window* d_window = nullptr;
};
} // namespace CEGUI
