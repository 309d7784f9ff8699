/*
 * Exposes two switches of a slider's renderer as text properties of its window. A read or write
 * arrives with the window as receiver, goes through sliderRendererOf to the FalagardSlider
 * attached to it, and is converted between bool and text by PropertyHelper. The property objects
 * hold no slider state themselves, so one instance can serve many windows.
 */
#include "ui/third/cegui/falagard/FalagardSliderProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardSlider.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The static_cast is unchecked, so the receiver must be a Window or null. The dynamic_cast then
// gives null for a renderer of another kind.
FalagardSlider* sliderRendererOf(const PropertyReceiver* receiver)
{
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardSlider*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardSliderProperties
{
VerticalSlider::VerticalSlider()
    : Property("VerticalSlider",
               "Property to get/set whether the Slider operates in the vertical direction.  Value "
               "is either \"True\" or \"False\".",
               "bool", "False")
{
}

String VerticalSlider::get(const PropertyReceiver* receiver) const
{
    const FalagardSlider* renderer = sliderRendererOf(receiver);
    // Without a slider renderer the answer is an empty string, not the text for false.
    return renderer ? PropertyHelper::boolToString(renderer->isVertical()) : String();
}

void VerticalSlider::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardSlider* renderer = sliderRendererOf(receiver))
        renderer->setVertical(PropertyHelper::stringToBool(value));
}

ReversedDirection::ReversedDirection()
    : Property("ReversedDirection",
               "Property to get/set whether the Slider operates in reversed direction.  Value is "
               "either \"True\" or \"False\".",
               "bool", "False")
{
}

String ReversedDirection::get(const PropertyReceiver* receiver) const
{
    const FalagardSlider* renderer = sliderRendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isReversedDirection()) : String();
}

void ReversedDirection::set(PropertyReceiver* receiver, const String& value)
{
    // A window without a slider renderer drops the value before it is parsed.
    if (FalagardSlider* renderer = sliderRendererOf(receiver))
        renderer->setReversedDirection(PropertyHelper::stringToBool(value));
}
} // namespace FalagardSliderProperties
} // namespace CEGUI
