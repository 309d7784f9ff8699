/*
 * Picks the name of the state imagery for a toggle button from its disabled, pushed, hovering and
 * selected flags.
 */
#include "ui/third/cegui/falagard/FalagardToggleButton.h"

#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/ButtonBase.h"

namespace CEGUI
{
const char* const FalagardToggleButton::TypeName = "Falagard/ToggleButton";

FalagardToggleButton::FalagardToggleButton(const String& type) : FalagardButton(type)
{
}

String FalagardToggleButton::getStateToDraw(const WidgetLookFeel& look,
                                            const ButtonBase& button) const
{
    String state("Normal");
    // Disabled wins over pushed. A selected button pushed without hovering tries
    // "SelectedPushedOff", then "SelectedNormal", then "Normal", which is returned without asking
    // the look.
    if (button.isDisabled())
        state = "Disabled";
    else if (button.isPushed())
        state = button.isHovering() ? "Pushed" : "PushedOff";
    const String prefix(button.isSelected() ? "Selected" : "");
    if (look.isStateImageryPresent(prefix + state))
        return prefix + state;
    if (look.isStateImageryPresent(prefix + "Normal"))
        return prefix + "Normal";
    return "Normal";
}
} // namespace CEGUI
