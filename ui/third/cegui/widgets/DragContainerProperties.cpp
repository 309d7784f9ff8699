/*
 * Exposes a drag container's settings as text properties, so that they can be read and written by
 * name as strings. A read narrows the receiver to a `DragContainer`, asks its getter and has
 * `PropertyHelper` turn the value into text. A write runs the other way and goes through the
 * container's setter rather than its field, so the setter's change events and side effects also
 * apply to values set as text. The property objects keep no container state of their own, so one
 * object can serve many containers.
 */
#include "ui/third/cegui/widgets/DragContainerProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/DragContainer.h"

namespace CEGUI
{
namespace
{
// Narrows in two steps: the static cast down to `Window` is unchecked, so the receiver must really
// be a window, and the dynamic cast then tells a container from other windows. A null receiver
// stays null through both casts, which is why callers need just the one null test.
const DragContainer* containerOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const DragContainer*>(static_cast<const Window*>(receiver));
}

// The same narrowing for writers, kept as an overload so that constness of the receiver carries
// over to the container.
DragContainer* containerOf(PropertyReceiver* receiver)
{
    return dynamic_cast<DragContainer*>(static_cast<Window*>(receiver));
}
} // namespace

namespace DragContainerProperties
{
DraggingEnabled::DraggingEnabled()
    : Property("ContainerDraggingEnabled",
               "Property to get/set the state of the dragging enabled setting for the "
               "DragContainer.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String DraggingEnabled::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    return container ? PropertyHelper::boolToString(container->isDraggingEnabled()) : String();
}

void DraggingEnabled::set(PropertyReceiver* receiver, const String& value)
{
    // The text is parsed inside the branch, so a receiver of another class costs no conversion.
    if (DragContainer* container = containerOf(receiver))
        container->setDraggingEnabled(PropertyHelper::stringToBool(value));
}

// The default text states the same value as the initialiser of `d_dragAlpha`, 0.5; change the two
// together.
DragAlpha::DragAlpha()
    : Property("DragAlpha",
               "Property to get/set the dragging alpha value.  Value is a float value.", "float",
               "0.500000")
{
}

String DragAlpha::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    return container ? PropertyHelper::floatToString(container->getDragAlpha()) : String();
}

void DragAlpha::set(PropertyReceiver* receiver, const String& value)
{
    if (DragContainer* container = containerOf(receiver))
        container->setDragAlpha(PropertyHelper::stringToFloat(value));
}

// The default matches the initialiser of `d_dragThreshold`, 8 pixels; change the two together.
DragThreshold::DragThreshold()
    : Property("DragThreshold",
               "Property to get/set the dragging threshold value.  Value is a float value.",
               "float", "8.000000")
{
}

String DragThreshold::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    return container ? PropertyHelper::floatToString(container->getPixelDragThreshold()) : String();
}

void DragThreshold::set(PropertyReceiver* receiver, const String& value)
{
    if (DragContainer* container = containerOf(receiver))
        container->setPixelDragThreshold(PropertyHelper::stringToFloat(value));
}

DragCursorImage::DragCursorImage()
    : Property("DragCursorImage",
               "Property to get/set the mouse cursor image used when dragging.  Value should be "
               "\"set:<imageset name> image:<image name>\".",
               "string", "")
{
}

String DragCursorImage::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    // The container holds the image weakly, so the pointer handed to the helper is null once the
    // image has gone.
    return container ? PropertyHelper::imageToString(container->getDragCursorImage()) : String();
}

void DragCursorImage::set(PropertyReceiver* receiver, const String& value)
{
    if (DragContainer* container = containerOf(receiver))
        container->setDragCursorImage(PropertyHelper::stringToImage(value));
}

StickyMode::StickyMode()
    : Property("StickyMode",
               "Property to get/set the state of the sticky mode setting for the DragContainer.  "
               "Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String StickyMode::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    return container ? PropertyHelper::boolToString(container->isStickyModeEnabled()) : String();
}

void StickyMode::set(PropertyReceiver* receiver, const String& value)
{
    // This setter just stores the flag: unlike the alpha or threshold setters it raises no event,
    // so nobody is told of the write.
    if (DragContainer* container = containerOf(receiver))
        container->setStickyModeEnabled(PropertyHelper::stringToBool(value));
}

// The text holds two pairs, x then y, each a scale followed by a pixel offset: "{{0,10},{0,5}}"
// means 10 pixels across and 5 down.
FixedDragOffset::FixedDragOffset()
    : Property("FixedDragOffset",
               "Property to get/set the state of the fixed mouse offset used when dragging.  Value "
               "is a UVector2 value.",
               "string", "{{0,0},{0,0}}")
{
}

String FixedDragOffset::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    return container ? PropertyHelper::uvector2ToString(container->getFixedDragOffset()) : String();
}

void FixedDragOffset::set(PropertyReceiver* receiver, const String& value)
{
    if (DragContainer* container = containerOf(receiver))
        container->setFixedDragOffset(PropertyHelper::stringToUVector2(value));
}

UseFixedDragOffset::UseFixedDragOffset()
    : Property("UseFixedDragOffset",
               "Property to get/set the state of the use fixed dragging offset setting for the "
               "DragContainer.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String UseFixedDragOffset::get(const PropertyReceiver* receiver) const
{
    const DragContainer* container = containerOf(receiver);
    return container ? PropertyHelper::boolToString(container->isUsingFixedDragOffset()) : String();
}

void UseFixedDragOffset::set(PropertyReceiver* receiver, const String& value)
{
    // Switches the use of the offset without touching the offset itself, so the two properties can
    // be written in either order.
    if (DragContainer* container = containerOf(receiver))
        container->setUsingFixedDragOffset(PropertyHelper::stringToBool(value));
}
} // namespace DragContainerProperties
} // namespace CEGUI
