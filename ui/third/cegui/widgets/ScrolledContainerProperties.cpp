/*
 * Translates between property strings and ScrolledContainer's accessors. A read formats the
 * accessor's result through PropertyHelper; a write parses the text and calls the matching setter,
 * so the setter's own rules and events apply to it as well. The child extents are the exception,
 * as writing them does nothing.
 */
#include "ui/third/cegui/widgets/ScrolledContainerProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ScrolledContainer.h"

namespace CEGUI
{
namespace
{
// The cast is unchecked, so these properties may only be used on a ScrolledContainer, whose class
// table lists them.
const ScrolledContainer* scrolledContainerOf(const PropertyReceiver* receiver)
{
    return static_cast<const ScrolledContainer*>(receiver);
}

ScrolledContainer* scrolledContainerOf(PropertyReceiver* receiver)
{
    return static_cast<ScrolledContainer*>(receiver);
}
} // namespace

namespace ScrolledContainerProperties
{
// The default text "True" agrees with the initial value of d_autosizePane; change both together.
ContentPaneAutoSized::ContentPaneAutoSized()
    : Property("ContentPaneAutoSized",
               "Property to get/set the setting which controls whether the content pane will "
               "auto-size itself.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String ContentPaneAutoSized::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(scrolledContainerOf(receiver)->isContentPaneAutoSized());
}

void ContentPaneAutoSized::set(PropertyReceiver* receiver, const String& value)
{
    scrolledContainerOf(receiver)->setContentPaneAutoSized(PropertyHelper::stringToBool(value));
}

ContentArea::ContentArea()
    : Property("ContentArea",
               "Property to get/set the current content area rectangle of the content pane.  Value "
               "is \"l:[float] t:[float] r:[float] b:[float]\" (where l is left, t is top, r is "
               "right, and b is bottom).",
               "string", "l:0.000000 t:0.000000 r:0.000000 b:0.000000")
{
}

String ContentArea::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::rectToString(scrolledContainerOf(receiver)->getContentArea());
}

// Has no effect while the pane is auto-sized, so ContentPaneAutoSized must be set to "False"
// before this property is written.
void ContentArea::set(PropertyReceiver* receiver, const String& value)
{
    scrolledContainerOf(receiver)->setContentArea(PropertyHelper::stringToRect(value));
}

ChildExtentsArea::ChildExtentsArea()
    : Property(
          "ChildExtentsArea",
          "Property to get the current content extents rectangle.  Value is \"l:[float] t:[float] "
          "r:[float] b:[float]\" (where l is left, t is top, r is right, and b is bottom).",
          "string", "l:0.000000 t:0.000000 r:0.000000 b:0.000000")
{
}

// Measured from the children on each read, whatever the auto-size setting, so it can differ from
// ContentArea when auto-sizing is off.
String ChildExtentsArea::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::rectToString(scrolledContainerOf(receiver)->getChildExtentsArea());
}

void ChildExtentsArea::set(PropertyReceiver* receiver, const String& value)
{
    // Read only: the extents follow the children.
    (void)receiver;
    (void)value;
}
} // namespace ScrolledContainerProperties
} // namespace CEGUI
