/*
 * Lets a title bar's dragging switch be read and written as text: `set` parses the string and goes
 * through `setDraggingEnabled`, so writing false ends a running drag just as a direct call does.
 */
#include "ui/third/cegui/widgets/TitlebarProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Titlebar.h"

namespace CEGUI
{
namespace TitlebarProperties
{
DraggingEnabled::DraggingEnabled()
    : Property("TitlebarDraggingEnabled",
               "Property to get/set the state of the dragging enabled setting for the Titlebar.  "
               "Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String DraggingEnabled::get(const PropertyReceiver* receiver) const
{
    // The static cast needs a receiver that is a Window; the dynamic cast then gives null for
    // other widgets.
    const auto* titlebar = dynamic_cast<const Titlebar*>(static_cast<const Window*>(receiver));
    return titlebar ? PropertyHelper::boolToString(titlebar->isDraggingEnabled()) : String();
}

void DraggingEnabled::set(PropertyReceiver* receiver, const String& value)
{
    if (auto* titlebar = dynamic_cast<Titlebar*>(static_cast<Window*>(receiver)))
        titlebar->setDraggingEnabled(PropertyHelper::stringToBool(value));
}
} // namespace TitlebarProperties
} // namespace CEGUI
