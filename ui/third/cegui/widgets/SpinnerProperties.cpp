/*
 * Lets a spinner's value, step, limits and input mode be read and written as text by property
 * name. Each getter formats what the Spinner accessor returns, and each setter parses the text and
 * calls the public Spinner setter, so clamping, change checks and events work as for a direct
 * call. The objects hold no spinner state themselves; the receiver passed in supplies it.
 */
#include "ui/third/cegui/widgets/SpinnerProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Spinner.h"

namespace CEGUI
{
namespace
{
// The cast is unchecked: the receiver must be a Spinner, which holds as long as these properties
// are registered only in Spinner's class table.
const Spinner* spinnerOf(const PropertyReceiver* receiver)
{
    return static_cast<const Spinner*>(receiver);
}

Spinner* spinnerOf(PropertyReceiver* receiver)
{
    return static_cast<Spinner*>(receiver);
}
} // namespace

namespace SpinnerProperties
{
// The default text repeats the initial value of the Spinner field, here and in the classes below;
// change both together.
CurrentValue::CurrentValue()
    : Property("SpinnerCurrentValue",
               "Property to get/set the current value of the spinner.  Value is a float.", "float",
               "0.000000")
{
}

String CurrentValue::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(spinnerOf(receiver)->getCurrentValue());
}

// Clamping uses the limits of the moment, so order counts: 50000 set before the maximum is raised
// to 60000 stays at 32767.
void CurrentValue::set(PropertyReceiver* receiver, const String& value)
{
    spinnerOf(receiver)->setCurrentValue(PropertyHelper::stringToFloat(value));
}

StepSize::StepSize()
    : Property("SpinnerStepSize",
               "Property to get/set the step size of the spinner.  Value is a float.", "float",
               "1.000000")
{
}

String StepSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(spinnerOf(receiver)->getStepSize());
}

void StepSize::set(PropertyReceiver* receiver, const String& value)
{
    spinnerOf(receiver)->setStepSize(PropertyHelper::stringToFloat(value));
}

MaximumValue::MaximumValue()
    : Property("SpinnerMaximumValue",
               "Property to get/set the maximum value setting of the spinner.  Value is a float.",
               "float", "32767.000000")
{
}

String MaximumValue::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(spinnerOf(receiver)->getMaximumValue());
}

void MaximumValue::set(PropertyReceiver* receiver, const String& value)
{
    spinnerOf(receiver)->setMaximumValue(PropertyHelper::stringToFloat(value));
}

// This name and "TextInputMode" lack the "Spinner" prefix of the other three. Layouts and scripts
// use the exact text.
MinimumValue::MinimumValue()
    : Property("MinimumValue",
               "Property to get/set the minimum value setting of the spinner.  Value is a float.",
               "float", "-32768.000000")
{
}

String MinimumValue::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(spinnerOf(receiver)->getMinimumValue());
}

void MinimumValue::set(PropertyReceiver* receiver, const String& value)
{
    spinnerOf(receiver)->setMinimumValue(PropertyHelper::stringToFloat(value));
}

TextInputMode::TextInputMode()
    : Property("TextInputMode",
               "Property to get/set the TextInputMode setting for the spinner.  Value is "
               "\"FloatingPoint\", \"Integer\", \"Hexadecimal\", or \"Octal\".",
               "string", "Integer")
{
}

String TextInputMode::get(const PropertyReceiver* receiver) const
{
    return Spinner::modeToString(spinnerOf(receiver)->getTextInputMode());
}

void TextInputMode::set(PropertyReceiver* receiver, const String& value)
{
    // Unrecognised text selects Integer instead of being refused, because stringToMode falls back
    // to it. Inside this namespace a bare TextInputMode means the property class, not Spinner's
    // enum.
    spinnerOf(receiver)->setTextInputMode(Spinner::stringToMode(value));
}
} // namespace SpinnerProperties
} // namespace CEGUI
