/*
 * Connects the text property "TabButtonType" to the renderer of a tab control window. Both get and
 * set find the renderer through one helper and then call its plain getter or setter.
 */
#include "ui/third/cegui/falagard/FalagardTabControlProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardTabControl.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The receiver must be a Window, because the static_cast does not check it. A null receiver, or a
// renderer of another class, gives null.
FalagardTabControl* tabControlRendererOf(const PropertyReceiver* receiver)
{
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardTabControl*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardTabControlProperties
{
TabButtonType::TabButtonType()
    : Property("TabButtonType",
               "Property to get/set the widget type used when creating tab buttons.  Value should "
               "be \"[widgetTypeName]\".",
               "string", "")
{
}

String TabButtonType::get(const PropertyReceiver* receiver) const
{
    const FalagardTabControl* renderer = tabControlRendererOf(receiver);
    return renderer ? renderer->getTabButtonType() : String();
}

void TabButtonType::set(PropertyReceiver* receiver, const String& value)
{
    // Only stores the name; buttons already made keep their type.
    if (FalagardTabControl* renderer = tabControlRendererOf(receiver))
        renderer->setTabButtonType(value);
}
} // namespace FalagardTabControlProperties
} // namespace CEGUI
