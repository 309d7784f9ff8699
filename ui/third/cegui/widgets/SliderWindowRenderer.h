#pragma once

#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The base of the slider renderers: the one who knows the track places the thumb for the value
/// and reads the value back from the thumb.
class SliderWindowRenderer : public WindowRenderer
{
public:
    explicit SliderWindowRenderer(const String& name) : WindowRenderer(name, String("Slider")) {}

    /// Moves the thumb to the slider's value.
    virtual void updateThumb() = 0;
    /// The value the thumb's place stands for.
    virtual float getValueFromThumb() const = 0;
    /// +1 where a click raises the value, -1 where it lowers it, else 0 (`pt` in screen
    /// pixels).
    virtual float getAdjustDirectionFromPoint(const Point& pt) const = 0;
};
} // namespace CEGUI
