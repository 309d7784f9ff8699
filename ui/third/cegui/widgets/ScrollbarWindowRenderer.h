#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the scroll-bar renderers: the one who knows the track places the thumb and reads
/// the position back from it.
class ScrollbarWindowRenderer : public WindowRenderer
{
public:
    explicit ScrollbarWindowRenderer(const String& name) : WindowRenderer(name, String("Scrollbar"))
    {
    }

    /// Moves the thumb to the scroll bar's position.
    virtual void updateThumb() = 0;
    /// The position the thumb's place stands for.
    virtual float getValueFromThumb() const = 0;
    /// +1 beyond the thumb's far edge, -1 before its near edge, else 0 (`pt` in screen pixels).
    virtual float getAdjustDirectionFromPoint(const Point& pt) const = 0;
};
} // namespace CEGUI
