/*
 * Turns the popup menu's two fade times into text and back for the property system. Both
 * properties go through `popupOf` to find the menu behind a receiver, then through the menu's own
 * getter or setter. They keep no state, so one instance of each can serve all popup menus.
 */
#include "ui/third/cegui/widgets/PopupMenuProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/PopupMenu.h"

namespace CEGUI
{
namespace
{
const PopupMenu* popupOf(const PropertyReceiver* receiver)
{
    // The static step is unchecked, so the receiver must be a Window; the dynamic step then tests
    // the kind of window and gives null for one that is not a PopupMenu.
    return dynamic_cast<const PopupMenu*>(static_cast<const Window*>(receiver));
}

PopupMenu* popupOf(PropertyReceiver* receiver)
{
    return dynamic_cast<PopupMenu*>(static_cast<Window*>(receiver));
}
} // namespace

namespace PopupMenuProperties
{
FadeInTime::FadeInTime()
    : Property("FadeInTime", "Property to get/set the fade in time in seconds of the popup menu.",
               "float", "0.000000")
{
}

String FadeInTime::get(const PropertyReceiver* receiver) const
{
    const PopupMenu* popup = popupOf(receiver);
    return popup ? PropertyHelper::floatToString(popup->getFadeInTime()) : String();
}

void FadeInTime::set(PropertyReceiver* receiver, const String& value)
{
    // A null popup skips the conversion too, so the text is not even parsed.
    if (PopupMenu* popup = popupOf(receiver))
        popup->setFadeInTime(PropertyHelper::stringToFloat(value));
}

FadeOutTime::FadeOutTime()
    : Property("FadeOutTime", "Property to get/set the fade out time in seconds of the popup menu.",
               "float", "0.000000")
{
}

String FadeOutTime::get(const PropertyReceiver* receiver) const
{
    const PopupMenu* popup = popupOf(receiver);
    return popup ? PropertyHelper::floatToString(popup->getFadeOutTime()) : String();
}

void FadeOutTime::set(PropertyReceiver* receiver, const String& value)
{
    if (PopupMenu* popup = popupOf(receiver))
        popup->setFadeOutTime(PropertyHelper::stringToFloat(value));
}
} // namespace PopupMenuProperties
} // namespace CEGUI
