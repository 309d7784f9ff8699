/*
 * Translates between float strings and the value, click step and maximum of a Slider. The value
 * and maximum setters clamp and may fire EventValueChanged, while the click step is just stored.
 */
#include "ui/third/cegui/widgets/SliderProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Slider.h"

namespace CEGUI
{
namespace
{
// Unchecked cast: the receiver must be a Slider or derive from it.
const Slider* sliderOf(const PropertyReceiver* receiver)
{
    return static_cast<const Slider*>(receiver);
}

Slider* sliderOf(PropertyReceiver* receiver)
{
    return static_cast<Slider*>(receiver);
}
} // namespace

namespace SliderProperties
{
// The default strings here and below repeat the initial values of Slider's fields and must be
// changed along with them.
CurrentValue::CurrentValue()
    : Property("SliderCurrentValue",
               "Property to get/set the current value of the slider.  Value is a float.", "float",
               "0.000000")
{
}

String CurrentValue::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(sliderOf(receiver)->getCurrentValue());
}

// Clamped against the maximum in force at that moment, so a larger SliderMaximumValue must be set
// first: writing 5 while the maximum is 1 stores 1.
void CurrentValue::set(PropertyReceiver* receiver, const String& value)
{
    sliderOf(receiver)->setCurrentValue(PropertyHelper::stringToFloat(value));
}

ClickStepSize::ClickStepSize()
    : Property("ClickStepSize",
               "Property to get/set the click-step size for the slider.  Value is a float.",
               "float", "0.010000")
{
}

String ClickStepSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(sliderOf(receiver)->getClickStep());
}

void ClickStepSize::set(PropertyReceiver* receiver, const String& value)
{
    sliderOf(receiver)->setClickStep(PropertyHelper::stringToFloat(value));
}

MaximumValue::MaximumValue()
    : Property("SliderMaximumValue",
               "Property to get/set the maximum value of the slider.  Value is a float.", "float",
               "1.000000")
{
}

String MaximumValue::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(sliderOf(receiver)->getMaxValue());
}

// Can change SliderCurrentValue too, when the new maximum lies below it.
void MaximumValue::set(PropertyReceiver* receiver, const String& value)
{
    sliderOf(receiver)->setMaxValue(PropertyHelper::stringToFloat(value));
}
} // namespace SliderProperties
} // namespace CEGUI
