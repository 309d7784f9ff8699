/*
 * Gives text access to a button's selected state and hover scale. Reads and writes go through the
 * button's public accessors, with `PropertyHelper` converting the text, so a property write has
 * the same events and redraws as a call from code.
 */
#include "ui/third/cegui/widgets/ButtonProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
namespace ButtonProperties
{
Selected::Selected()
    : Property("Selected",
               "Property to get/set the selected state of the button.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String Selected::get(const PropertyReceiver* receiver) const
{
    // The cast is unchecked: the receiver must be a `ButtonBase`, as it is when the property is
    // reached through that class's table.
    return PropertyHelper::boolToString(static_cast<const ButtonBase*>(receiver)->isSelected());
}

void Selected::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<ButtonBase*>(receiver)->setSelected(PropertyHelper::stringToBool(value));
}

HoverScale::HoverScale()
    : Property("HoverScale",
               "Property to get/set the scale of the button while the pointer is over it.  "
               "Value is a float.",
               "float", "0.9f")
{
}

String HoverScale::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(static_cast<const ButtonBase*>(receiver)->getHoverScale());
}

void HoverScale::set(PropertyReceiver* receiver, const String& value)
{
    // A value within 0.0001 of the current scale changes nothing.
    static_cast<ButtonBase*>(receiver)->setHoverScale(PropertyHelper::stringToFloat(value));
}
} // namespace ButtonProperties
} // namespace CEGUI
