/*
 * Makes a static renderer's frame and background switches readable and writable as text through
 * the window. Each call finds the renderer anew with staticRendererOf, so nothing here needs
 * updating when a window gets another renderer. PropertyHelper does the conversion, and the
 * renderer's setters decide whether a redraw is needed.
 */
#include "ui/third/cegui/falagard/FalagardStaticProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardStatic.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The cast also accepts renderers derived from FalagardStatic, such as the image and text ones, so
// these properties work on them too. The receiver must be a Window or null.
FalagardStatic* staticRendererOf(const PropertyReceiver* receiver)
{
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardStatic*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardStaticProperties
{
FrameEnabled::FrameEnabled()
    : Property("StaticFrameEnabled",
               "Property to get/set the state of the frame enabled setting for the "
               "FalagardStatic widget.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String FrameEnabled::get(const PropertyReceiver* receiver) const
{
    const FalagardStatic* renderer = staticRendererOf(receiver);
    // An empty string tells a missing static renderer apart from a switch that is off.
    return renderer ? PropertyHelper::boolToString(renderer->isFrameEnabled()) : String();
}

void FrameEnabled::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardStatic* renderer = staticRendererOf(receiver))
        renderer->setFrameEnabled(PropertyHelper::stringToBool(value));
}

BackgroundEnabled::BackgroundEnabled()
    : Property("BackgroundEnabled",
               "Property to get/set the state of the frame background setting for the "
               "FalagardStatic widget.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String BackgroundEnabled::get(const PropertyReceiver* receiver) const
{
    const FalagardStatic* renderer = staticRendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isBackgroundEnabled()) : String();
}

void BackgroundEnabled::set(PropertyReceiver* receiver, const String& value)
{
    // A repeated value is still parsed, but setBackgroundEnabled then returns early.
    if (FalagardStatic* renderer = staticRendererOf(receiver))
        renderer->setBackgroundEnabled(PropertyHelper::stringToBool(value));
}
} // namespace FalagardStaticProperties
} // namespace CEGUI
