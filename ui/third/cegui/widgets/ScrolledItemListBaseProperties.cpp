/*
 * Translates between "True"/"False" strings and the forced scroll bar settings of a
 * ScrolledItemListBase. Writes go through the list's setters, so setting the value it already has
 * fires no event.
 */
#include "ui/third/cegui/widgets/ScrolledItemListBaseProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ScrolledItemListBase.h"

namespace CEGUI
{
namespace
{
// Unchecked cast: the receiver must be a ScrolledItemListBase, or a class derived from it.
const ScrolledItemListBase* scrolledItemListBaseOf(const PropertyReceiver* receiver)
{
    return static_cast<const ScrolledItemListBase*>(receiver);
}

ScrolledItemListBase* scrolledItemListBaseOf(PropertyReceiver* receiver)
{
    return static_cast<ScrolledItemListBase*>(receiver);
}
} // namespace

namespace ScrolledItemListBaseProperties
{
// The default "False" matches the initial d_forceVScroll, so a bar shows only when the items need
// it.
ForceVertScrollbar::ForceVertScrollbar()
    : Property("ItemForceVertScrollbar",
               "Property to get/set the state of the force vertical scroll bar setting.  Value is "
               "either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceVertScrollbar::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(
        scrolledItemListBaseOf(receiver)->isVertScrollbarAlwaysShown());
}

// Stores the mode and fires its event; the setter does not itself show or hide the bar, which
// configureScrollbars does when it next runs.
void ForceVertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    scrolledItemListBaseOf(receiver)->setShowVertScrollbar(PropertyHelper::stringToBool(value));
}

ForceHorzScrollbar::ForceHorzScrollbar()
    : Property("ItemForceHorzScrollbar",
               "Property to get/set the state of the force horizontal scroll bar setting.  Value "
               "is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceHorzScrollbar::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(
        scrolledItemListBaseOf(receiver)->isHorzScrollbarAlwaysShown());
}

// Works as the vertical one does, on a flag of its own, so either bar can be forced without the
// other.
void ForceHorzScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    scrolledItemListBaseOf(receiver)->setShowHorzScrollbar(PropertyHelper::stringToBool(value));
}
} // namespace ScrolledItemListBaseProperties
} // namespace CEGUI
