/*
 * Makes the menu's spacing and popup setting readable and writable as strings. Each getter and
 * setter first turns the receiver into a MenuBase, then converts the value and goes through the
 * menu's own accessors, so a written spacing also lays the items out again. The default strings
 * match the menu's initial members, 10 pixels and a single popup.
 */
#include "ui/third/cegui/widgets/MenuBaseProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/MenuBase.h"

namespace CEGUI
{
namespace
{
const MenuBase* menuOf(const PropertyReceiver* receiver)
{
    // The receiver must be a Window, as the inner cast is unchecked; the outer one gives null for
    // a window that is no menu.
    return dynamic_cast<const MenuBase*>(static_cast<const Window*>(receiver));
}

MenuBase* menuOf(PropertyReceiver* receiver)
{
    return dynamic_cast<MenuBase*>(static_cast<Window*>(receiver));
}
} // namespace

namespace MenuBaseProperties
{
ItemSpacing::ItemSpacing()
    : Property("ItemSpacing",
               "Property to get/set the item spacing of the menu.  Value is a float.", "float",
               "10.000000")
{
}

String ItemSpacing::get(const PropertyReceiver* receiver) const
{
    const MenuBase* menu = menuOf(receiver);
    return menu ? PropertyHelper::floatToString(menu->getItemSpacing()) : String();
}

void ItemSpacing::set(PropertyReceiver* receiver, const String& value)
{
    if (MenuBase* menu = menuOf(receiver))
        menu->setItemSpacing(PropertyHelper::stringToFloat(value));
}

AllowMultiplePopups::AllowMultiplePopups()
    : Property("AllowMultiplePopups",
               "Property to get/set the state of the allow multiple popups setting for the "
               "menu.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String AllowMultiplePopups::get(const PropertyReceiver* receiver) const
{
    const MenuBase* menu = menuOf(receiver);
    return menu ? PropertyHelper::boolToString(menu->isMultiplePopupsAllowed()) : String();
}

void AllowMultiplePopups::set(PropertyReceiver* receiver, const String& value)
{
    if (MenuBase* menu = menuOf(receiver))
        menu->setAllowMultiplePopups(PropertyHelper::stringToBool(value));
}
} // namespace MenuBaseProperties
} // namespace CEGUI
