#pragma once

#include "ui/third/cegui/falagard/FalagardButton.h"

namespace CEGUI
{
/// "Falagard/ToggleButton", the renderer of check boxes and radio buttons: the button's state
/// ("Disabled"; "Pushed" or "PushedOff" while pushed; else "Normal"), prefixed with "Selected"
/// while the button is selected. A state the look lacks draws the prefix with "Normal", and
/// without that "Normal". UI thread only.
class FalagardToggleButton : public FalagardButton
{
public:
    static const char* const TypeName;

    explicit FalagardToggleButton(const String& type);

protected:
    /// The selection is the prefix, so it does not also make the state "Pushed".
    String getStateToDraw(const WidgetLookFeel& look, const ButtonBase& button) const override;
};
} // namespace CEGUI
