/*
 * Registers two direction properties for a slider and turns a point beside the thumb into a step
 * direction of 1, -1 or 0, using the thumb's current rectangle and the renderer's two flags.
 */
#include "ui/third/cegui/falagard/FalagardSlider.h"

#include "ui/third/cegui/falagard/FalagardSliderProperties.h"
#include "ui/third/cegui/widgets/Slider.h"
#include "ui/third/cegui/widgets/Thumb.h"

namespace CEGUI
{
namespace
{
FalagardSliderProperties::VerticalSlider s_sliderVertical;
FalagardSliderProperties::ReversedDirection s_sliderReversed;
} // namespace

const char* const FalagardSlider::TypeName = "Falagard/Slider";

FalagardSlider::FalagardSlider(const String& type) : SliderWindowRenderer(type)
{
    registerProperty(&s_sliderVertical);
    registerProperty(&s_sliderReversed);
}

float FalagardSlider::getAdjustDirectionFromPoint(const Point& pt) const
{
    const auto* slider = dynamic_cast<const Slider*>(d_window);
    const Thumb* thumb = slider ? slider->getThumb() : nullptr;
    if (!thumb)
        return 0.0f;
    const Rect& rect = thumb->getUnclippedOuterRect();
    const float forward = d_reversed ? -1.0f : 1.0f;
    // Up is forward for a vertical slider, as right is for a horizontal one: a point above a
    // vertical thumb gives 1, or -1 when reversed.
    if ((d_vertical && pt.d_y < rect.d_top) || (!d_vertical && pt.d_x > rect.d_right))
        return forward;
    if ((d_vertical && pt.d_y > rect.d_bottom) || (!d_vertical && pt.d_x < rect.d_left))
        return -forward;
    return 0.0f;
}
} // namespace CEGUI
