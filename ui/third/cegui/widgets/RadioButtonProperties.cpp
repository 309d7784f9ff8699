/*
 * Exposes a radio button's group id as text; the casts are unchecked, so the receiver must be a
 * RadioButton.
 */
#include "ui/third/cegui/widgets/RadioButtonProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/RadioButton.h"

namespace CEGUI
{
namespace RadioButtonProperties
{
GroupID::GroupID()
    : Property("RadioGroupID",
               "Property to get/set the radio button group ID.  Value is an unsigned integer "
               "number.",
               "uint", "0")
{
}

String GroupID::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::uintToString(static_cast<const RadioButton*>(receiver)->getGroupID());
}

void GroupID::set(PropertyReceiver* receiver, const String& value)
{
    // Goes through `setGroupID`, so writing the id of a selected button also unselects the other
    // members of the new group.
    static_cast<RadioButton*>(receiver)->setGroupID(PropertyHelper::stringToUint(value));
}
} // namespace RadioButtonProperties
} // namespace CEGUI
