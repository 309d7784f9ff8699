#pragma once

#include "ui/third/cegui/widgets/SliderWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Slider": keeps the stock renderer's properties ("VerticalSlider",
/// "ReversedDirection") but draws nothing and leaves the thumb alone: the thumb is not placed by
/// the value and reads back as 0, so a slider of this renderer is inert. A click beside the thumb
/// still steps the value. UI thread only.
class FalagardSlider : public SliderWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardSlider(const String& type);

    /// Draws nothing; the thumb child draws itself.
    void render() override {}
    /// Leaves the thumb where the look put it.
    void updateThumb() override {}
    /// Always 0.
    float getValueFromThumb() const override { return 0.0f; }
    /// Toward the value's growth beyond the thumb (above it when vertical, right of it when
    /// horizontal), the other way before it, reversed when the direction is; 0 on the thumb or
    /// without one.
    float getAdjustDirectionFromPoint(const Point& pt) const override;

    bool isVertical() const { return d_vertical; }
    void setVertical(bool setting) { d_vertical = setting; }
    bool isReversedDirection() const { return d_reversed; }
    void setReversedDirection(bool setting) { d_reversed = setting; }

private:
    bool d_vertical = false;
    bool d_reversed = false;
};
} // namespace CEGUI
