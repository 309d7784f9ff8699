/*
 * Exposes the scroll-bar renderer's orientation flag as a text property. The flag stays in the
 * renderer, which scrollbarRendererOf() finds from the receiver on each access; with no such
 * renderer, reads give an empty string and writes are dropped.
 */
#include "ui/third/cegui/falagard/FalagardScrollbarProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
FalagardScrollbar* scrollbarRendererOf(const PropertyReceiver* receiver)
{
    // Unchecked cast: the receiver has to be a Window or null.
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardScrollbar*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardScrollbarProperties
{
VerticalScrollbar::VerticalScrollbar()
    : Property("VerticalScrollbar",
               "Property to get/set whether the Scrollbar operates in the vertical direction.  "
               "Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String VerticalScrollbar::get(const PropertyReceiver* receiver) const
{
    const FalagardScrollbar* renderer = scrollbarRendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isVertical()) : String();
}

// Only stores the flag; the thumb is placed along the new axis when updateThumb() next runs.
void VerticalScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardScrollbar* renderer = scrollbarRendererOf(receiver))
        renderer->setVertical(PropertyHelper::stringToBool(value));
}
} // namespace FalagardScrollbarProperties
} // namespace CEGUI
