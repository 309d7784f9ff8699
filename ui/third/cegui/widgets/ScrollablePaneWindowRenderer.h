#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the scrollable-pane renderers: the look decides the area the content shows in.
class ScrollablePaneWindowRenderer : public WindowRenderer
{
public:
    explicit ScrollablePaneWindowRenderer(const String& name)
        : WindowRenderer(name, String("ScrollablePane"))
    {
    }

    /// The area the content shows in, in the pane's pixels.
    virtual Rect getViewableArea() const = 0;
};
} // namespace CEGUI
