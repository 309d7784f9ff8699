/*
 * These tests check a spinner that keeps one number in step with the text of an edit box and with
 * two step buttons. MakeSpinner creates it on the fixture's sheet, and the look from ExtraLooks
 * supplies the three parts, which the spinner finds by name suffix. A new value is clamped to the
 * range and written to the edit box in the current text mode; typed text goes the other way, is
 * parsed in that mode and becomes the value. Tests watch events through the fixture's list and
 * compare the log, which MakeSpinner clears once set-up is done.
 */
#include "ui/third/cegui/widgets/Spinner.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/PushButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The spinner: its parts by suffix, the value within its range, the four text modes both ways,
// the messages of its text and mode, and the step buttons.
namespace
{
using namespace CEGUI;

class SpinnerTest : public TListboxFixture
{
protected:
    static constexpr float SPIN_X = 100.0f;
    static constexpr float SPIN_Y = 300.0f;

    // "T/Spinner": the edit box 80 wide, then the increase and decrease buttons, 20 x 10 each.
    std::string ExtraLooks() const override
    {
        // Builds one child area in pixels within the spinner. The increase button lies at x 80 to
        // 100, y 0 to 10, with the decrease button right below it at y 10 to 20; the button test
        // aims at these boxes.
        auto box = [](float left, float top, float width, float height)
        {
            return "<Area>" + Edge("LeftEdge", Abs(left)) + Edge("TopEdge", Abs(top)) +
                   Edge("Width", Abs(width)) + Edge("Height", Abs(height)) + "</Area>";
        };
        return "<WidgetLook name=\"T/Spinner\">"
               "<Child type=\"CEGUI/Editbox\" nameSuffix=\"__auto_editbox__\">" +
               box(0, 0, 80, 20) +
               "</Child><Child type=\"CEGUI/PushButton\" nameSuffix=\"__auto_incbtn__\">" +
               box(80, 0, 20, 10) +
               "</Child><Child type=\"CEGUI/PushButton\" nameSuffix=\"__auto_decbtn__\">" +
               box(80, 10, 20, 10) +
               "</Child><StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" />"
               "</WidgetLook>";
    }

    Spinner& MakeSpinner(bool skinned = true)
    {
        Window* made = WindowManager::getSingleton().createWindow(Spinner::WidgetTypeName, "spin");
        // The cast to a reference throws if the window made is of another class, so a wrong
        // registration stops the test here.
        auto& spinner = dynamic_cast<Spinner&>(*made);
        sheet->addChildWindow(&spinner);
        spinner.setArea(UDim(0, SPIN_X), UDim(0, SPIN_Y), UDim(0, 100), UDim(0, 20));
        // Without the renderer and look the spinner has no edit box or buttons, so Shown must not
        // be used on it: it dereferences getEditbox().
        if (skinned)
        {
            spinner.setWindowRenderer("Falagard/Default");
            spinner.setLookNFeel("T/Spinner");
        }
        log->Clear();
        return spinner;
    }

    static std::string Shown(const Spinner& spinner)
    {
        return spinner.getEditbox()->getText().c_str();
    }
};

TEST_F(SpinnerTest, ThePartsAreTheLooksChildrenBySuffix)
{
    Spinner& spinner = MakeSpinner();
    ASSERT_NE(spinner.getEditbox(), nullptr);
    EXPECT_EQ(std::string(spinner.getEditbox()->getName().c_str()), "spin__auto_editbox__");
    ASSERT_NE(spinner.getIncreaseButton(), nullptr);
    EXPECT_EQ(std::string(spinner.getIncreaseButton()->getName().c_str()), "spin__auto_incbtn__");
    ASSERT_NE(spinner.getDecreaseButton(), nullptr);
    EXPECT_EQ(std::string(spinner.getDecreaseButton()->getName().c_str()), "spin__auto_decbtn__");
    // The edit box shows "0" before any value is set, so the parts are already connected to the
    // value at this point.
    EXPECT_EQ(Shown(spinner), "0");
}

TEST_F(SpinnerTest, TheValueStaysInItsRangeAndANarrowerRangeClampsIt)
{
    Spinner& spinner = MakeSpinner();
    // All five ids go into one list, so the checks below cover the order between different kinds
    // of event as well as their number.
    for (int id : {EventValueChanged, EventStepChanged, EventMaximumValueChanged,
                   EventMinimumValueChanged, EventTextInputModeChanged})
        Watch(spinner, id);
    spinner.setCurrentValue(100000.0);
    // The range starts as -32768 to 32767, so both calls are cut to its ends, and each still
    // changes the value and fires once.
    EXPECT_EQ(spinner.getCurrentValue(), 32767.0);
    spinner.setCurrentValue(-100000.0);
    EXPECT_EQ(spinner.getCurrentValue(), -32768.0);
    EXPECT_EQ(events, (std::vector<int>{EventValueChanged, EventValueChanged}));

    events.clear();
    spinner.setCurrentValue(100.0);
    spinner.setProperty("SpinnerMaximumValue", "50");
    // The maximum of 50 lies below the value of 100, so the value follows it down and the edit box
    // is updated too.
    EXPECT_EQ(spinner.getCurrentValue(), 50.0);
    EXPECT_EQ(Shown(spinner), "50");
    // This minimum is above the maximum of 50, so no value fits both limits.
    spinner.setProperty("MinimumValue", "60");
    EXPECT_EQ(spinner.getCurrentValue(), 60.0) << "stock order: the minimum wins";
    spinner.setProperty("SpinnerStepSize", "2.5");
    // The second call repeats the same step and must add no event.
    spinner.setProperty("SpinnerStepSize", "2.5");
    // In order: the value to 100, the new maximum, the value to 50, the new minimum, the value to
    // 60, and one step change. A range event thus comes before the value event it causes.
    EXPECT_EQ(events,
              (std::vector<int>{EventValueChanged, EventMaximumValueChanged, EventValueChanged,
                                EventMinimumValueChanged, EventValueChanged, EventStepChanged}));
    EXPECT_EQ(std::string(spinner.getProperty("SpinnerStepSize").c_str()), "2.5");
}

TEST_F(SpinnerTest, EachModeShowsTheValueInItsForm)
{
    struct Case
    {
        const char* mode;
        double value;
        const char* shown;
    };
    // Integer modes drop the fraction toward zero, so -3.7 shows as -3. Hexadecimal uses capitals
    // and shows a negative number as its 32-bit pattern, so -1 is FFFFFFFF; octal 8 is "10".
    // Floating point shows 1/3 with nine digits and 12 without trailing zeros.
    const Case cases[] = {
        {"Hexadecimal", 255.0, "FF"},  {"Hexadecimal", -1.0, "FFFFFFFF"},
        {"Octal", 8.0, "10"},          {"Integer", -3.7, "-3"},
        {"FloatingPoint", 2.5, "2.5"}, {"FloatingPoint", 1.0 / 3.0, "0.333333333"},
        {"FloatingPoint", 12.0, "12"}, {"Integer", 0.0, "0"},
    };
    Spinner& spinner = MakeSpinner();
    for (const Case& c : cases)
    {
        // One spinner runs through the whole table, so each mode change happens with the value of
        // the row before still in place.
        spinner.setProperty("TextInputMode", c.mode);
        spinner.setCurrentValue(c.value);
        EXPECT_EQ(Shown(spinner), c.shown) << c.mode << " " << c.value;
        EXPECT_EQ(std::string(spinner.getProperty("TextInputMode").c_str()), c.mode);
    }
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(SpinnerTest, EditTextSetsTheValueAsFarAsItParses)
{
    struct Case
    {
        const char* mode;
        const char* text;
        double value;
    };
    // Parsing takes the longest valid start, so "12abc" gives 12, and reads in the base of the
    // mode: octal "017" is 1 * 8 + 7 = 15. A number beyond the range is clamped to 32767. Empty
    // text and a lone "-" count as 0, so a user can clear the box or begin a negative number.
    // "nan" leaves the value as it was.
    const Case cases[] = {
        {"Integer", "12abc", 12.0},
        {"Integer", "  -7", -7.0},
        {"Hexadecimal", "1f", 31.0},
        {"Octal", "017", 15.0},
        {"FloatingPoint", "2.25x", 2.25},
        {"Integer", "99999999999", 32767.0},
        {"Integer", "-", 0.0},
        {"Integer", "", 0.0},
        {"FloatingPoint", "nan", 1.0},
    };
    Spinner& spinner = MakeSpinner();
    for (const Case& c : cases)
    {
        spinner.setProperty("TextInputMode", c.mode);
        // Starting each row from 1 tells a result of 0 from a value left alone: "-" must give 0,
        // while "nan" must keep the 1.
        spinner.setCurrentValue(1.0);
        spinner.getEditbox()->setText(c.text);
        EXPECT_EQ(spinner.getCurrentValue(), c.value) << c.mode << " '" << c.text << "'";
        // The text stays as typed and is not rewritten from the parsed value: "12abc" remains
        // although the value is 12.
        EXPECT_EQ(std::string(spinner.getText().c_str()), c.text) << "the window text follows";
    }
    // None of the rows logs anything, not even the empty text or the lone "-"; only text such as
    // the "zz" of the next test does.
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(SpinnerTest, UnparsableTextIsLoggedAndReadsAsZero)
{
    Spinner& spinner = MakeSpinner();
    spinner.setProperty("TextInputMode", "Hexadecimal");
    // Starting from 255 makes the fall to 0 a visible change. The log is cleared next, so only the
    // message caused by the text is compared.
    spinner.setCurrentValue(255.0);
    log->Clear();
    // "zz" has no hexadecimal digit at its start, so there is no number to take from it.
    spinner.getEditbox()->setText("zz");
    EXPECT_EQ(spinner.getCurrentValue(), 0.0);
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{"Spinner::getValueFromText - The string 'zz' can not be "
                                       "converted to numerical representation."});
    EXPECT_EQ(Shown(spinner), "0") << "the value shows again";
}

TEST_F(SpinnerTest, AnUnknownModeIsLoggedAndChangesNothing)
{
    Spinner& spinner = MakeSpinner();
    // A mode is set before subscribing, so its own event stays out of the list, and the check
    // below shows that the rejected call kept Octal.
    spinner.setTextInputMode(Spinner::Octal);
    Watch(spinner, EventTextInputModeChanged);
    spinner.setTextInputMode(static_cast<Spinner::TextInputMode>(7));
    EXPECT_EQ(spinner.getTextInputMode(), Spinner::Octal);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log->Messages(),
              std::vector<std::string>{
                  "Spinner::setTextInputMode - An unknown TextInputMode was specified."});
}

TEST_F(SpinnerTest, ALeftPressOnAButtonStepsTheValue)
{
    Spinner& spinner = MakeSpinner();
    spinner.setStepSize(5.0);
    // The screen is drawn before the presses, so the injected points land on the buttons where the
    // look put them.
    Draw();
    System& system = System::getSingleton();
    auto press = [&system](float x, float y, MouseButton button)
    {
        // The cursor is placed first because the button calls carry no position, and the release
        // keeps one press from running into the next.
        system.injectMousePosition(x, y);
        system.injectMouseButtonDown(button);
        system.injectMouseButtonUp(button);
    };
    press(SPIN_X + 90.0f, SPIN_Y + 5.0f, LeftButton);
    press(SPIN_X + 90.0f, SPIN_Y + 5.0f, LeftButton);
    // Two presses on the upper button add 2 * 5, and the one on the lower button then takes 5 off,
    // leaving 5.
    EXPECT_EQ(spinner.getCurrentValue(), 10.0);
    press(SPIN_X + 90.0f, SPIN_Y + 15.0f, LeftButton);
    EXPECT_EQ(spinner.getCurrentValue(), 5.0);
    press(SPIN_X + 90.0f, SPIN_Y + 5.0f, RightButton);
    EXPECT_EQ(spinner.getCurrentValue(), 5.0) << "only the left button steps";
    EXPECT_EQ(Shown(spinner), "5");
}

TEST_F(SpinnerTest, WithoutItsPartsTheValueStillWorks)
{
    Spinner& spinner = MakeSpinner(false);
    spinner.setCurrentValue(12.0);
    // With no edit box, setting the window's own text is not read as a number, so the value stays
    // at 12 and not 40.
    spinner.setText("40");
    EXPECT_EQ(spinner.getCurrentValue(), 12.0);
    // A missing edit box is passed over without a message. On failure the logged messages are
    // printed, to show what was reported.
    EXPECT_TRUE(log->Messages().empty()) << ::testing::PrintToString(log->Messages());
}
} // namespace
