/*
 * Two text properties reach the caret settings of a window's multi-line edit-box renderer. Each
 * accessor goes through rendererOf() to find the renderer behind the receiver, then converts
 * between text and the stored value with PropertyHelper. The property objects keep no setting
 * themselves, so one object can serve many windows.
 */
#include "ui/third/cegui/falagard/FalagardMultiLineEditboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardMultiLineEditbox.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// Takes a const receiver yet returns a mutable renderer, so that the getters and the setters can
// share it.
FalagardMultiLineEditbox* rendererOf(const PropertyReceiver* receiver)
{
    // The cast is unchecked: the receiver must be a Window. A null receiver stays null and is
    // caught on the next line.
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardMultiLineEditbox*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardMultiLineEditboxProperties
{
BlinkCaret::BlinkCaret()
    : Property("BlinkCaret",
               "Property to get/set whether the Editbox caret should blink when the Editbox is "
               "active.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String BlinkCaret::get(const PropertyReceiver* receiver) const
{
    const FalagardMultiLineEditbox* renderer = rendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isCaretBlinkEnabled()) : String();
}

void BlinkCaret::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardMultiLineEditbox* renderer = rendererOf(receiver))
        renderer->setCaretBlinkEnabled(PropertyHelper::stringToBool(value));
}

// The default text repeats the initial value of d_caretBlinkTimeout, so change both together.
BlinkCaretTimeout::BlinkCaretTimeout()
    : Property("BlinkCaretTimeout",
               "Property to get/set the caret blink timeout / speed.  Value is a float value "
               "indicating the timeout in seconds.",
               "float", "0.66")
{
}

String BlinkCaretTimeout::get(const PropertyReceiver* receiver) const
{
    const FalagardMultiLineEditbox* renderer = rendererOf(receiver);
    return renderer ? PropertyHelper::floatToString(renderer->getCaretBlinkTimeout()) : String();
}

void BlinkCaretTimeout::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardMultiLineEditbox* renderer = rendererOf(receiver))
        renderer->setCaretBlinkTimeout(PropertyHelper::stringToFloat(value));
}
} // namespace FalagardMultiLineEditboxProperties
} // namespace CEGUI
