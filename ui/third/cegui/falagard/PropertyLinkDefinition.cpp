/*
 * Forwards a look property of one window to a property of another window, found by name. Reads and
 * writes take the same path: the receiver is checked, the target window is looked up through the
 * window manager, the property name is chosen, and the call goes to that window's own property
 * access. No pointer to the target is kept, so a child created or destroyed between two calls is
 * noticed by the next one. A failed step logs one line and ends the call early.
 */
#include "ui/third/cegui/falagard/PropertyLinkDefinition.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

namespace CEGUI
{
const char* const PropertyLinkDefinition::LinkHelp =
    "Falagard property link definition - links a property on this window to another defined on "
    "a child window.";

PropertyLinkDefinition::PropertyLinkDefinition(const String& name, const String& widgetNameSuffix,
                                               const String& targetProperty,
                                               const String& initialValue,
                                               const String& propertyType, bool redrawOnWrite,
                                               bool layoutOnWrite, bool scaleOnLoad)
    : PropertyDefinitionBase(name, initialValue, propertyType, redrawOnWrite, layoutOnWrite,
                             scaleOnLoad, LinkHelp),
      d_widgetNameSuffix(widgetNameSuffix), d_targetProperty(targetProperty)
{
}

String PropertyLinkDefinition::get(const PropertyReceiver* receiver) const
{
    // The cast does not check the type, so the receiver must really be a Window. A null receiver
    // stays null through it, which is why the test can follow.
    const Window* window = static_cast<const Window*>(receiver);
    if (!window)
    {
        logThroughRoute("PropertyLinkDefinition::get: receiver is null. ");
        return String();
    }
    const Window* target = getTargetWindow(*window);
    if (!target)
    {
        logThroughRoute(missingTargetMessage(
            "PropertyLinkDefinition::get(const PropertyReceiver* receiver) const", *window));
        return String();
    }
    return target->getProperty(targetPropertyName());
}

void PropertyLinkDefinition::set(PropertyReceiver* receiver, const String& value)
{
    Window* window = static_cast<Window*>(receiver);
    if (!window)
    {
        logThroughRoute("PropertyLinkDefinition::set: receiver is null. ");
        return;
    }
    Window* target = getTargetWindow(*window);
    if (!target)
    {
        logThroughRoute(missingTargetMessage(
            "PropertyLinkDefinition::set(PropertyReceiver* receiver, const String& value)",
            *window));
        return;
    }
    target->setProperty(targetPropertyName(), value);
    // Runs on the receiver, not the target, and only after the target holds the new value, so
    // whatever the write triggers on the receiver already reads that value. The early returns
    // above skip it, so a failed write has no side effects.
    PropertyDefinitionBase::set(receiver, value);
}

size_t PropertyLinkDefinition::GetUsedBytes() const
{
    return PropertyDefinitionBase::GetUsedBytes() + d_widgetNameSuffix.GetUsedBytes() +
           d_targetProperty.GetUsedBytes();
}

void PropertyLinkDefinition::writeXMLElementType(XMLSerializer& xml_stream) const
{
    xml_stream.openTag("PropertyLinkDefinition");
}

void PropertyLinkDefinition::writeXMLAttributes(XMLSerializer& xml_stream) const
{
    PropertyDefinitionBase::writeXMLAttributes(xml_stream);
    // An omitted attribute stands for the empty string, which means the receiver itself here and
    // the link's own name for the target property below.
    if (!d_widgetNameSuffix.empty())
        xml_stream.attribute("widget", d_widgetNameSuffix);
    if (!d_targetProperty.empty())
        xml_stream.attribute("targetProperty", d_targetProperty);
}

Window* PropertyLinkDefinition::getTargetWindow(const Window& receiver) const
{
    // The cast lets the const get and the non-const set share this lookup; get only reads through
    // the result.
    if (d_widgetNameSuffix.empty())
        return const_cast<Window*>(&receiver);
    const WindowManager* windows = WindowManager::getSingletonPtr();
    // Plain concatenation with no separator added: receiver "Options" with suffix "/Ok" gives
    // "Options/Ok", so the suffix must bring its own separator.
    const String name = receiver.getName() + d_widgetNameSuffix;
    // Asked first so that a missing child logs only the link's own message.
    if (!windows || !windows->isWindowPresent(name))
        return nullptr;
    return windows->getWindow(name);
}

const String& PropertyLinkDefinition::targetPropertyName() const
{
    return d_targetProperty.empty() ? d_name : d_targetProperty;
}

String PropertyLinkDefinition::missingTargetMessage(const char* operation,
                                                    const Window& receiver) const
{
    return String(operation) + ": targetWindow is null. " +
           "The name of the window is: " + receiver.getName() + ". " +
           "The widget name suffix is: " + d_widgetNameSuffix;
}
} // namespace CEGUI
