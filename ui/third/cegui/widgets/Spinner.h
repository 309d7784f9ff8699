#pragma once

#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Editbox;
class PushButton;

/// A number with an edit box and two step buttons ("CEGUI/Spinner"). The value is a double kept
/// within minimum..maximum; the edit box shows it in the text input mode (floating point,
/// integer, hexadecimal or octal) and any text typed there sets the value as far as it parses.
/// A left press on the increase or decrease button steps the value. UI thread only.
class Spinner : public PropertyChain<Spinner, Window>
{
public:
    /// The values come from scripts too: the fixed type makes any number a value
    /// `setTextInputMode` can refuse.
    enum TextInputMode : int
    {
        FloatingPoint,
        Integer,
        Hexadecimal,
        Octal
    };

    static const char* const WidgetTypeName;
    static const char* const EditboxNameSuffix;
    static const char* const IncreaseButtonNameSuffix;
    static const char* const DecreaseButtonNameSuffix;
    /// The class table: "SpinnerCurrentValue", "SpinnerStepSize", "SpinnerMaximumValue",
    /// "MinimumValue", "TextInputMode".
    static PropertyInitializer d_propertyInitializer;

    Spinner(const String& type, const String& name);

    /// Follows the buttons and the edit box, shows the value and lays out the children.
    void initialiseComponents() override;

    double getCurrentValue() const { return d_currentValue; }
    double getStepSize() const { return d_stepSize; }
    double getMaximumValue() const { return d_maxValue; }
    double getMinimumValue() const { return d_minValue; }
    TextInputMode getTextInputMode() const { return d_inputMode; }

    /// Clamps into minimum..maximum; a change shows the value and fires EventValueChanged. NaN
    /// changes nothing.
    void setCurrentValue(double value);
    /// A change fires EventStepChanged.
    void setStepSize(double step);
    /// A change fires EventMaximumValueChanged and pulls a larger value down.
    void setMaximumValue(double maxValue);
    /// A change fires EventMinimumValueChanged and pulls a smaller value up.
    void setMinimumValue(double minValue);
    /// A change shows the value in the new mode and fires EventTextInputModeChanged; a value
    /// outside the four modes is logged and changes nothing.
    void setTextInputMode(TextInputMode mode);

    /// The edit box and the buttons; null when the look made none.
    Editbox* getEditbox() const;
    PushButton* getIncreaseButton() const;
    PushButton* getDecreaseButton() const;

    /// "FloatingPoint", "Integer", "Hexadecimal" or "Octal".
    static String modeToString(TextInputMode mode);
    /// The mode of those names; "Integer" for any other text.
    static TextInputMode stringToMode(const String& text);

protected:
    /// The edit box's text read in the current mode: 0 for an empty text, "-" and "."; a text
    /// that does not start with a number is logged and reads as 0.
    double getValueFromText() const;
    /// The value written in the current mode.
    String getTextFromValue() const;

    virtual void onValueChanged(WindowEventArgs& e);
    virtual void onStepChanged(WindowEventArgs& e);
    virtual void onMaximumValueChanged(WindowEventArgs& e);
    virtual void onMinimumValueChanged(WindowEventArgs& e);
    virtual void onTextInputModeChanged(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// The font goes to the edit box too.
    void onFontChanged(WindowEventArgs& e) override;
    /// The edit box shows the spinner's text.
    void onTextChanged(WindowEventArgs& e) override;
    /// Activating the spinner activates its edit box.
    void onActivated(ActivationEventArgs& e) override;

private:
    bool handleIncreaseButton(const EventArgs& e);
    bool handleDecreaseButton(const EventArgs& e);
    bool handleEditTextChange(const EventArgs& e);

    double d_stepSize = 1.0;
    double d_currentValue = 0.0;
    double d_maxValue = 32767.0;
    double d_minValue = -32768.0;
    TextInputMode d_inputMode = Integer;
};
} // namespace CEGUI
