/*
 * Keeps a number and the text of a child edit box in step. Button presses, properties and typed
 * text meet in setCurrentValue, which clamps the number and passes a real change to
 * onValueChanged; that rewrites the edit box and fires the event. In the other direction,
 * handleEditTextChange copies the typed text to the spinner and parses it in the current input
 * mode. Muting in one direction and a comparison of texts in the other keep the two from setting
 * each other endlessly. Buttons and typing take effect once initialiseComponents has subscribed to
 * the children.
 */
#include "ui/third/cegui/widgets/Spinner.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/SpinnerProperties.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace CEGUI
{
namespace
{
// Static storage keeps these objects alive for as long as the class table below holds their
// addresses; being defined above it, they are also constructed first.
SpinnerProperties::CurrentValue s_spinnerCurrentValue;
SpinnerProperties::StepSize s_spinnerStepSize;
SpinnerProperties::MaximumValue s_spinnerMaximumValue;
SpinnerProperties::MinimumValue s_spinnerMinimumValue;
SpinnerProperties::TextInputMode s_spinnerTextInputMode;

/// The leading number of `text` in `base`, as `strtol` reads it: false when there is none.
/// Values beyond the 32-bit range saturate rather than wrap.
bool parseInteger(const char* text, int base, double& value)
{
    char* end = nullptr;
    // A successful conversion leaves errno alone, so an ERANGE left by an earlier call would
    // otherwise be taken for an overflow of this text.
    errno = 0;
    if (base == 10)
    {
        // Text beyond even 64 bits comes back as the nearest 64-bit limit, so the clamp holds for
        // any number of digits: "99999999999" gives 2147483647.
        const long long read = std::strtoll(text, &end, base);
        value = static_cast<double>(std::clamp<long long>(read, INT_MIN, INT_MAX));
    }
    else
    {
        // Hexadecimal and octal text read as unsigned, a leading minus wrapping as in C.
        const unsigned long long read = std::strtoull(text, &end, base);
        // In base 16, "FF" gives 255 and "FFFFFFFFF", nine digits, gives 4294967295.
        value = errno == ERANGE || read > UINT_MAX
                    ? static_cast<double>(UINT_MAX)
                    : static_cast<double>(static_cast<unsigned>(read));
    }
    // The end pointer stays at the start when no digit was read. Text after the number is ignored,
    // so "12abc" counts as 12.
    return end != text;
}

/// Up to nine decimals without trailing zeros.
std::string floatText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", value);
    std::string result(text);
    // Zeros are stripped only behind a decimal point; "inf" has none and passes unchanged.
    if (result.find('.') != std::string::npos)
    {
        // 2.5 is printed as "2.500000000" and cut to "2.5"; 3 is cut to "3." first and then loses
        // the point as well.
        result.erase(result.find_last_not_of('0') + 1);
        if (result.back() == '.')
            result.pop_back();
    }
    // A tiny negative such as -0.0000000001 rounds to "-0.000000000" and would otherwise show as
    // "-0".
    return result == "-0" ? "0" : result;
}

/// The value as a 32-bit integer, truncated; out-of-range values saturate.
int truncated(double value)
{
    // The negated comparison also catches NaN, which gives 0. Both limits are tested before the
    // cast because converting an out-of-range double to int is undefined.
    if (!(value > INT_MIN))
        return value != value ? 0 : INT_MIN;
    return value < INT_MAX ? static_cast<int>(value) : INT_MAX;
}
} // namespace

PropertyInitializer Spinner::d_propertyInitializer{&s_spinnerCurrentValue, &s_spinnerStepSize,
                                                   &s_spinnerMaximumValue, &s_spinnerMinimumValue,
                                                   &s_spinnerTextInputMode};

const char* const Spinner::WidgetTypeName = "CEGUI/Spinner";
// The suffixes are appended to the spinner's own name: a spinner "Root/Count" looks for
// "Root/Count__auto_editbox__". The look must name its children the same way.
const char* const Spinner::EditboxNameSuffix = "__auto_editbox__";
const char* const Spinner::IncreaseButtonNameSuffix = "__auto_incbtn__";
const char* const Spinner::DecreaseButtonNameSuffix = "__auto_decbtn__";

Spinner::Spinner(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool Spinner::testClassName_impl(const String& className) const
{
    return className == "Spinner" || Window::testClassName_impl(className);
}

// Looks the child up on each call instead of keeping a pointer, so a replaced child is picked up.
// The cast also gives null for a child of another type, and callers must test for null.
Editbox* Spinner::getEditbox() const
{
    return dynamic_cast<Editbox*>(findChild(getName() + EditboxNameSuffix));
}

PushButton* Spinner::getIncreaseButton() const
{
    return dynamic_cast<PushButton*>(findChild(getName() + IncreaseButtonNameSuffix));
}

PushButton* Spinner::getDecreaseButton() const
{
    return dynamic_cast<PushButton*>(findChild(getName() + DecreaseButtonNameSuffix));
}

void Spinner::initialiseComponents()
{
    if (PushButton* increase = getIncreaseButton())
    {
        // With multi-click events off, a quick second press arrives as another button-down, so
        // fast clicking steps once per press.
        increase->setWantsMultiClickEvents(false);
        increase->subscribeEvent(EventMouseButtonDown,
                                 Event::Subscriber(&Spinner::handleIncreaseButton, this));
    }
    if (PushButton* decrease = getDecreaseButton())
    {
        decrease->setWantsMultiClickEvents(false);
        decrease->subscribeEvent(EventMouseButtonDown,
                                 Event::Subscriber(&Spinner::handleDecreaseButton, this));
    }
    if (Editbox* editbox = getEditbox())
    {
        editbox->subscribeEvent(EventTextChanged,
                                Event::Subscriber(&Spinner::handleEditTextChange, this));
        // Subscribed before the text is set, so a change event fired here already reaches
        // handleEditTextChange.
        editbox->setText(getTextFromValue());
    }
    performChildWindowLayout();
}

void Spinner::setCurrentValue(double value)
{
    // "nan" parses as a number but stands for none: the value stays.
    if (value == d_currentValue || std::isnan(value))
        return;
    // The minimum is applied last and wins if the limits cross: with minimum 10 and maximum 5 the
    // result is 10. With the default limits 40000 becomes 32767.
    const double clamped = std::max(std::min(value, d_maxValue), d_minValue);
    // A step past a limit ends here: 32767 + 1 clamps back to 32767, so no event fires and the
    // edit box is not rewritten.
    if (clamped == d_currentValue)
        return;
    d_currentValue = clamped;
    WindowEventArgs args(this);
    onValueChanged(args);
}

// The step's sign and size are not checked: 0 leaves the buttons without effect, and a negative
// step swaps their directions.
void Spinner::setStepSize(double step)
{
    if (step == d_stepSize)
        return;
    d_stepSize = step;
    WindowEventArgs args(this);
    onStepChanged(args);
}

// Stores the limit before notifying, so onMaximumValueChanged and its listeners read the new one.
// It is not compared with the minimum; setCurrentValue settles crossed limits.
void Spinner::setMaximumValue(double maxValue)
{
    if (maxValue == d_maxValue)
        return;
    d_maxValue = maxValue;
    WindowEventArgs args(this);
    onMaximumValueChanged(args);
}

void Spinner::setMinimumValue(double minValue)
{
    if (minValue == d_minValue)
        return;
    d_minValue = minValue;
    WindowEventArgs args(this);
    onMinimumValueChanged(args);
}

void Spinner::setTextInputMode(TextInputMode mode)
{
    if (mode == d_inputMode)
        return;
    switch (mode)
    {
    case FloatingPoint:
    case Integer:
    case Hexadecimal:
    case Octal:
        break;
    default:
        logThroughRoute("Spinner::setTextInputMode - An unknown TextInputMode was specified.");
        return;
    }
    // Stored only after the switch has accepted it, which keeps d_inputMode within the four modes
    // that the text conversions handle.
    d_inputMode = mode;
    WindowEventArgs args(this);
    onTextInputModeChanged(args);
}

String Spinner::modeToString(TextInputMode mode)
{
    switch (mode)
    {
    case FloatingPoint:
        return String("FloatingPoint");
    case Hexadecimal:
        return String("Hexadecimal");
    case Octal:
        return String("Octal");
    default:
        return String("Integer");
    }
}

// The match is exact, including case: "hexadecimal" gives Integer.
Spinner::TextInputMode Spinner::stringToMode(const String& text)
{
    if (text == "FloatingPoint")
        return FloatingPoint;
    if (text == "Hexadecimal")
        return Hexadecimal;
    if (text == "Octal")
        return Octal;
    return Integer;
}

double Spinner::getValueFromText() const
{
    const Editbox* editbox = getEditbox();
    if (!editbox)
        return 0.0;
    const String& text = editbox->getText();
    // These texts occur while the user is still typing, for instance on the way to "-5" or ".5",
    // so they read as 0 without a log entry.
    if (text.empty() || text == "-" || text == ".")
        return 0.0;
    const char* bytes = text.c_str();
    double value = 0.0;
    bool parsed = false;
    switch (d_inputMode)
    {
    case FloatingPoint:
    {
        char* end = nullptr;
        // strtod also takes exponents, so "1e3" gives 1000, and it stops at the first character
        // that does not fit: "1.5x" gives 1.5.
        value = std::strtod(bytes, &end);
        parsed = end != bytes;
        break;
    }
    case Integer:
        // Reading stops at a decimal point, so "12.7" gives 12 in this mode.
        parsed = parseInteger(bytes, 10, value);
        break;
    case Hexadecimal:
        // An optional "0x" prefix is accepted: "1F" and "0x1F" both give 31.
        parsed = parseInteger(bytes, 16, value);
        break;
    case Octal:
        // "17" gives 15, while "8" holds no octal digit, so it is logged and reads as 0.
        parsed = parseInteger(bytes, 8, value);
        break;
    default:
        logThroughRoute("Spinner::getValueFromText - An unknown TextInputMode was encountered.");
        return 0.0;
    }
    if (parsed)
        return value;
    logThroughRoute(String("Spinner::getValueFromText - The string '") + text +
                    "' can not be converted to numerical representation.");
    return 0.0;
}

String Spinner::getTextFromValue() const
{
    // The longest text written here has 11 characters, "-2147483648" or "37777777777", so the
    // buffer is ample.
    char text[32];
    switch (d_inputMode)
    {
    case FloatingPoint:
        return String(floatText(d_currentValue).c_str());
    case Hexadecimal:
        // Negative values show as their 32-bit two's complement: -1 becomes "FFFFFFFF".
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(truncated(d_currentValue)));
        break;
    case Octal:
        std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(truncated(d_currentValue)));
        break;
    default:
        std::snprintf(text, sizeof text, "%d", truncated(d_currentValue));
        break;
    }
    return String(text);
}

bool Spinner::handleIncreaseButton(const EventArgs& e)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&e);
    if (!mouse || mouse->button != LeftButton)
        return false;
    // Steps the stored double, not the shown text. In Integer mode with a step of 0.5 the value
    // runs 1, 1.5, 2 while the box shows 1, 1, 2.
    setCurrentValue(d_currentValue + d_stepSize);
    return true;
}

bool Spinner::handleDecreaseButton(const EventArgs& e)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&e);
    if (!mouse || mouse->button != LeftButton)
        return false;
    setCurrentValue(d_currentValue - d_stepSize);
    return true;
}

bool Spinner::handleEditTextChange(const EventArgs&)
{
    // The spinner's own text follows first; onTextChanged then finds both texts equal and does not
    // write back to the box.
    if (const Editbox* editbox = getEditbox())
        setText(editbox->getText());
    setCurrentValue(getValueFromText());
    return true;
}

void Spinner::onValueChanged(WindowEventArgs& e)
{
    if (Editbox* editbox = getEditbox())
    {
        // Muted so that showing the value does not read it back from the text.
        const bool wasMuted = editbox->isMuted();
        editbox->setMutedState(true);
        // An empty or lone "-" text already stands for 0 and stays while the user types.
        const String& shown = editbox->getText();
        // Deleting the last digit of "5" sets the value to 0 but leaves the box empty, so the next
        // digit typed is not put beside an unwanted 0.
        if (!(d_currentValue == 0.0 && (shown.empty() || shown == "-")))
            editbox->setText(getTextFromValue());
        // Restores the earlier state instead of simply unmuting, so a box someone else had muted
        // stays muted.
        editbox->setMutedState(wasMuted);
    }
    fireEvent(EventValueChanged, e);
}

void Spinner::onStepChanged(WindowEventArgs& e)
{
    fireEvent(EventStepChanged, e);
}

// The limit's event comes before the value moves, so its listeners can still see a value above the
// new maximum. Lowering the maximum from 100 to 50 at value 80 fires EventMaximumValueChanged,
// then EventValueChanged with 50.
void Spinner::onMaximumValueChanged(WindowEventArgs& e)
{
    fireEvent(EventMaximumValueChanged, e);
    if (d_currentValue > d_maxValue)
        setCurrentValue(d_maxValue);
}

void Spinner::onMinimumValueChanged(WindowEventArgs& e)
{
    fireEvent(EventMinimumValueChanged, e);
    if (d_currentValue < d_minValue)
        setCurrentValue(d_minValue);
}

// Unlike onValueChanged this does not mute the edit box, so the new text is read back in the new
// mode: 2.5 switched to Integer shows "2" and the value becomes 2 before EventTextInputModeChanged
// fires.
void Spinner::onTextInputModeChanged(WindowEventArgs& e)
{
    if (Editbox* editbox = getEditbox())
        editbox->setText(getTextFromValue());
    fireEvent(EventTextInputModeChanged, e);
}

void Spinner::onFontChanged(WindowEventArgs& e)
{
    if (Editbox* editbox = getEditbox())
        editbox->setFont(getFont());
    Window::onFontChanged(e);
}

void Spinner::onTextChanged(WindowEventArgs& e)
{
    Editbox* editbox = getEditbox();
    // Equal texts stop here, which ends the round trip that handleEditTextChange starts.
    if (editbox && editbox->getText() != getText())
    {
        editbox->setText(getText());
        ++e.handled;
    }
    Window::onTextChanged(e);
}

void Spinner::onActivated(ActivationEventArgs& e)
{
    if (isActive())
        return;
    // The base handler marks the spinner active before the edit box is activated, so an activation
    // that comes back to the spinner stops at the check above.
    Window::onActivated(e);
    Editbox* editbox = getEditbox();
    if (editbox && !editbox->isActive())
        editbox->activate();
}
} // namespace CEGUI
