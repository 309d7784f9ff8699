/*
 * Maps three text properties onto the boolean flags of the progress-bar renderer. Each getter and
 * setter looks up the renderer behind the receiver through progressRendererOf(), so the value
 * lives in the renderer and not in the property. Without a progress-bar renderer a getter returns
 * an empty string and a setter does nothing.
 */
#include "ui/third/cegui/falagard/FalagardProgressBarProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
FalagardProgressBar* progressRendererOf(const PropertyReceiver* receiver)
{
    // Unchecked cast: a receiver that is not a Window must not get here. The dynamic_cast then
    // turns away windows with another kind of renderer.
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardProgressBar*>(window->getWindowRenderer()) : nullptr;
}
} // namespace

namespace FalagardProgressBarProperties
{
// The default "False" matches the renderer's initial d_vertical; the other two properties follow
// the same rule with their own flags.
VerticalProgress::VerticalProgress()
    : Property("VerticalProgress",
               "Property to get/set whether the ProgressBar operates in the vertical direction.  "
               "Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String VerticalProgress::get(const PropertyReceiver* receiver) const
{
    const FalagardProgressBar* renderer = progressRendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isVertical()) : String();
}

// Only stores the flag; render() uses it next time to choose height or width as the measure of
// progress.
void VerticalProgress::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardProgressBar* renderer = progressRendererOf(receiver))
        renderer->setVertical(PropertyHelper::stringToBool(value));
}

ReversedProgress::ReversedProgress()
    : Property("ReversedProgress",
               "Property to get/set whether the ProgressBar operates in reversed direction.  Value "
               "is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ReversedProgress::get(const PropertyReceiver* receiver) const
{
    const FalagardProgressBar* renderer = progressRendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isReversed()) : String();
}

// Moves the end the fill grows from: top instead of bottom when vertical, right instead of left
// when horizontal.
void ReversedProgress::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardProgressBar* renderer = progressRendererOf(receiver))
        renderer->setReversed(PropertyHelper::stringToBool(value));
}

ShowProgressByCut::ShowProgressByCut()
    : Property("ShowProgressByCut",
               "Property to get/set whether the ProgressBar shows its progress through the crop.  "
               "Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ShowProgressByCut::get(const PropertyReceiver* receiver) const
{
    const FalagardProgressBar* renderer = progressRendererOf(receiver);
    return renderer ? PropertyHelper::boolToString(renderer->isShowProgressByCut()) : String();
}

// Chooses between renderByCut() and renderStretched() for the next render().
void ShowProgressByCut::set(PropertyReceiver* receiver, const String& value)
{
    if (FalagardProgressBar* renderer = progressRendererOf(receiver))
        renderer->setShowProgressByCut(PropertyHelper::stringToBool(value));
}
} // namespace FalagardProgressBarProperties
} // namespace CEGUI
