/*
 * Draws a button by turning its flags into a state name and rendering that state's imagery from
 * the look. The name is chosen afresh on each render through the virtual getStateToDraw, so a
 * subclass can change the choice without touching the drawing.
 */
#include "ui/third/cegui/falagard/FalagardButton.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
const char* const FalagardButton::TypeName = "Falagard/Button";

FalagardButton::FalagardButton(const String& type) : WindowRenderer(type, "ButtonBase")
{
}

void FalagardButton::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardButton::render: wlf is null. ");
        return;
    }
    // The window passed the class check on attach, so it is a button.
    const auto* button = dynamic_cast<const ButtonBase*>(d_window);
    if (!button)
        return;
    look->getStateImagery(getStateToDraw(*look, *button))
        .render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

String FalagardButton::getStateToDraw(const WidgetLookFeel& look, const ButtonBase& button) const
{
    String state("Normal");
    // The order sets the priority: a disabled button that is also pushed draws "Disabled".
    if (button.isDisabled())
        state = "Disabled";
    else if (button.isPushed())
        state = button.isHovering() ? "Pushed" : "PushedOff";
    else if (button.isSelected())
        state = "Pushed";
    // The fallback is a single step: a look without "PushedOff" draws "Normal", not "Pushed".
    return look.isStateImageryPresent(state) ? state : String("Normal");
}
} // namespace CEGUI
