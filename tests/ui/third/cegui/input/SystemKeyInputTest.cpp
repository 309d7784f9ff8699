/*
 * Injects keys, characters, text, joystick input and sensor readings into the CEGUI system and
 * checks who receives them. Input starts at the keyboard target, normally the active field, climbs
 * through its parents while nobody handles it, and for keys and joystick input ends at the global
 * event set under a separate "unhandled" id. Sensor readings skip the windows. Handlers write to
 * the journal in the order they run, and their return value decides whether the event counts as
 * taken, which is also what the inject calls return. Held keys, modifiers and the double key
 * tracker carry over from one injection to the next within a test.
 */
#include "tests/ui/third/cegui/input/TInputFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CEGUI::KeyEventArgs;
using CEGUI::Window;
using Journal = std::vector<std::string>;

// Scan codes.
constexpr CEGUI::uint KEY_A = 30;
constexpr CEGUI::uint KEY_B = 48;
constexpr CEGUI::uint KEY_RETURN = 28;
constexpr CEGUI::uint KEY_NUMPAD_ENTER = 156;

// A window that takes every text given to it, keeping a copy.
class TTextTaker : public TInputWindow
{
public:
    using TInputWindow::TInputWindow;

    // Reads up to the terminating zero, so the text has to end with one. Raising handled is what
    // marks the text as taken; without it the text would go on to the parent and injectStringInput
    // would not report success.
    void onStringInput(CEGUI::StringEventArgs& e) override
    {
        for (const uint16_t* c = e.text; *c; ++c)
            taken.push_back(*c);
        ++e.handled;
    }

    std::u16string taken;
};

// A sheet holding a dialog holding a field; the field is active, so it is the keyboard target.
class SystemKeyInputTest : public TInputFixture
{
protected:
    SystemKeyInputTest()
    {
        sheet = MakeSheet("sheet");
        dialog = Make<TTextTaker>("dialog");
        field = Make("field");
        sheet->addChildWindow(dialog);
        dialog->addChildWindow(field);
        field->activate();
    }

    /// Journals "<window> <id> <scan code>" for the key events of `window`.
    void WatchKeys(Window* window)
    {
        for (int id : {CEGUI::EventKeyDown, CEGUI::EventKeyUp, CEGUI::EventDoubleKeyDown})
        {
            // Built before subscribing and captured by value, because the handler runs long after
            // this loop variable is gone.
            const std::string label =
                std::string(window->getName().c_str()) + " " + std::to_string(id) + " ";
            window->subscribeEvent(id,
                                   CEGUI::Event::Subscriber(
                                       [this, label](const CEGUI::EventArgs& args)
                                       {
                                           const auto& e = static_cast<const KeyEventArgs&>(args);
                                           journal.push_back(label + std::to_string(e.scancode));
                                           // Returning false leaves the event unhandled, so
                                           // watching a window does not change where the key goes
                                           // next.
                                           return false;
                                       }));
        }
    }

    // These two drop the result of the injection; tests that check whether a key was taken call
    // Sys() directly.
    static void Press(CEGUI::uint key) { Sys().injectKeyDown(key); }
    static void Release(CEGUI::uint key) { Sys().injectKeyUp(key); }

    TInputSheet* sheet = nullptr;
    TTextTaker* dialog = nullptr;
    TInputWindow* field = nullptr;
};

// In "field 30 30" the first number is the event id of a key press and the second is the scan code
// of A, which happen to be equal. The release has id 31, hence "field 31 30".
TEST_F(SystemKeyInputTest, KeysGoToTheDeepestActiveWindow)
{
    WatchKeys(field);
    EXPECT_EQ(Sys().getKeyboardTargetWindow(), field);
    Press(KEY_A);
    Release(KEY_A);
    EXPECT_EQ(journal, (Journal{"field 30 30", "field 31 30"}));
}

TEST_F(SystemKeyInputTest, KeyboardTargetFollowsTheModalWindow)
{
    TInputWindow* modal = Make("modal");
    sheet->addChildWindow(modal);
    Sys().setModalTarget(modal);
    EXPECT_EQ(Sys().getKeyboardTargetWindow(), modal) << "inactive: the modal window itself";
    TInputWindow* button = Make("button");
    modal->addChildWindow(button);
    button->activate();
    EXPECT_EQ(Sys().getKeyboardTargetWindow(), button);

    // Hiding the sheet leaves no keyboard target at all, even with a modal window set, and the
    // injections then return false.
    sheet->hide();
    EXPECT_EQ(Sys().getKeyboardTargetWindow(), nullptr);
    EXPECT_FALSE(Sys().injectKeyDown(KEY_A));
    EXPECT_FALSE(Sys().injectKeyUp(KEY_A));
    EXPECT_FALSE(Sys().injectChar('a'));
}

TEST_F(SystemKeyInputTest, NumpadEnterActsAsReturn)
{
    WatchKeys(field);
    // The flag is set for Return only. The numpad key still gives a double press, so its code 156
    // has become 28 by the time the flag is looked up. The clock stands still between the presses,
    // so time never rules a double key out here.
    Sys().setDoubleKeyDownEnabled(KEY_RETURN, true);
    Press(KEY_NUMPAD_ENTER);
    Release(KEY_RETURN);
    Press(KEY_NUMPAD_ENTER);
    Release(KEY_NUMPAD_ENTER);
    Press(KEY_RETURN);

    EXPECT_EQ(journal,
              (Journal{"field 30 28", "field 31 28", "field 32 28", "field 31 28", "field 30 28"}))
        << "one tracker: the second press is a double key, the third starts again";
}

// Nothing is journaled for 255 or 300, neither by the field nor by the global set, so a refused
// code differs from a key that no window handled: that one would still reach the global set.
TEST_F(SystemKeyInputTest, CodesFrom255OnAreRefused)
{
    WatchKeys(field);
    WatchGlobal(CEGUI::EventKeyDownUnhandled);
    WatchGlobal(CEGUI::EventKeyUpUnhandled);
    EXPECT_FALSE(Sys().injectKeyDown(255));
    EXPECT_FALSE(Sys().injectKeyDown(300));
    EXPECT_FALSE(Sys().injectKeyUp(300));
    EXPECT_TRUE(journal.empty());
}

// A run of key events: 'D' presses, 'U' releases, a number moves the clock on (ms).
struct TKeyRunCase
{
    const char* label;
    bool doubleKeyEnabled;
    // The step "B" presses and releases another key. Any step other than "D", "U" and "B" is
    // parsed as a number of milliseconds.
    std::vector<std::string> steps;
    Journal expected;
};

TEST_F(SystemKeyInputTest, DoubleKeyNeedsTheFlagAReleaseAndTheSecondPressSoonEnough)
{
    // In the last case A goes down at 0, 200, 400 and 600 ms. The press at 200 is a double. The
    // one at 400 has no release before it, so it is a repeat and does not restart the time. The
    // press at 600 is therefore measured from 200, and 400 ms is too slow, as in the "too slow"
    // case. Measured from 400 it would have been a double.
    const std::vector<TKeyRunCase> cases = {
        {"flag off", false, {"D", "U", "D"}, {"30", "30"}},
        {"press, release, press", true, {"D", "U", "100", "D"}, {"30", "32"}},
        {"press, press", true, {"D", "100", "D"}, {"30", "30"}},
        {"too slow", true, {"D", "U", "400", "D"}, {"30", "30"}},
        {"third press starts again", true, {"D", "U", "D", "U", "D"}, {"30", "32", "30"}},
        {"another key between", true, {"D", "U", "B", "D"}, {"30", "30"}},
        {"a held key repeating after a double",
         true,
         {"D", "U", "D", "D", "D"},
         {"30", "32", "30", "30"}},
        {"the time counts from the press after a release",
         true,
         {"D", "U", "200", "D", "200", "D", "U", "200", "D"},
         {"30", "32", "30", "30"}},
    };
    for (const TKeyRunCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Sys().setDoubleKeyDownEnabled(KEY_A, c.doubleKeyEnabled);
        // Ends an earlier case's run, and leaves A released with an old time stamp.
        Press(KEY_B);
        Release(KEY_B);
        Press(KEY_A);
        Release(KEY_A);
        // Well past the 400 ms that is already too slow, so the first "D" of a run cannot pair
        // with the press of A just above.
        Advance(1000);
        // The presses of A, as "30" (key down) or "32" (double key down).
        std::vector<std::string> seen;
        // Makes a subscriber that notes presses of A under the given label. It holds seen by
        // reference, so it must not outlive the current pass of the loop.
        auto record = [&seen](const char* label)
        {
            return CEGUI::Event::Subscriber(
                [&seen, label](const CEGUI::EventArgs& args)
                {
                    // The "B" step fires key events on the field too, and those must stay out of
                    // the expected list.
                    if (static_cast<const KeyEventArgs&>(args).scancode == KEY_A)
                        seen.push_back(label);
                    return false;
                });
        };
        // Subscribed only after the presses that reset the tracker, so that these are not recorded
        // as part of the run.
        auto connection = field->subscribeEvent(CEGUI::EventKeyDown, record("30"));
        auto doubleConnection = field->subscribeEvent(CEGUI::EventDoubleKeyDown, record("32"));

        for (const std::string& step : c.steps)
        {
            if (step == "D")
                Press(KEY_A);
            else if (step == "U")
                Release(KEY_A);
            else if (step == "B")
            {
                Press(KEY_B);
                Release(KEY_B);
            }
            else
                Advance(static_cast<uint32_t>(std::stoul(step)));
        }

        EXPECT_EQ(seen, c.expected);
        // Both handlers refer to seen, which is destroyed at the end of this pass. Left connected,
        // they would write to a dead vector in the next case, and would also record its presses.
        connection->disconnect();
        doubleConnection->disconnect();
        // Each run ends with a press, so A is still down here and would enter the next case as a
        // held key.
        Release(KEY_A);
    }
}

TEST_F(SystemKeyInputTest, UnhandledKeysReachTheGameThroughTheGlobalSet)
{
    WatchGlobal(CEGUI::EventKeyDownUnhandled);
    WatchGlobal(CEGUI::EventKeyUpUnhandled);
    WatchGlobal(CEGUI::EventDoubleKeyDownUnhandled);
    Sys().setDoubleKeyDownEnabled(KEY_A, true);

    EXPECT_FALSE(Sys().injectKeyDown(KEY_A));
    EXPECT_FALSE(Sys().injectKeyUp(KEY_A));
    EXPECT_FALSE(Sys().injectKeyDown(KEY_A));
    // A press, a release and a second press in time give three different unhandled ids: 143 for
    // down, 144 for up and 145 for the double key.
    EXPECT_EQ(journal, (Journal{"global 143", "global 144", "global 145"}));

    journal.clear();
    // The field has no handler for the release, so the event climbs to the dialog. True ends the
    // climb there, and the global set is not told.
    dialog->subscribeEvent(CEGUI::EventKeyUp,
                           CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return true; }));
    EXPECT_TRUE(Sys().injectKeyUp(KEY_A)) << "taken by the field's parent";
    EXPECT_TRUE(journal.empty());
}

// Each key of a pair is tracked on its own. With 42 and 54 both down, releasing 42 must leave bit
// 4 set, and only releasing 54 clears it.
TEST_F(SystemKeyInputTest, ModifierBitHoldsWhileEitherKeyOfItsPairIsDown)
{
    struct TPair
    {
        CEGUI::uint left;
        CEGUI::uint right;
        CEGUI::uint bit;
    };
    for (const TPair& pair : {TPair{42, 54, 4}, TPair{29, 157, 8}, TPair{56, 184, 128}})
    {
        SCOPED_TRACE(pair.bit);
        Press(pair.left);
        EXPECT_EQ(Sys().getSystemKeys(), pair.bit);
        Press(pair.right);
        Release(pair.left);
        EXPECT_EQ(Sys().getSystemKeys(), pair.bit) << "the right key still holds it";
        Release(pair.right);
        EXPECT_EQ(Sys().getSystemKeys(), 0u);
    }

    std::vector<CEGUI::uint> seen;
    field->subscribeEvent(CEGUI::EventKeyDown,
                          CEGUI::Event::Subscriber(
                              [&seen](const CEGUI::EventArgs& args)
                              {
                                  seen.push_back(static_cast<const KeyEventArgs&>(args).sysKeys);
                                  return false;
                              }));
    Press(42);
    Press(29);
    Press(KEY_A);
    // The modifier is applied before the event fires, so a modifier's own press already carries
    // its bit: 42 gives 4, 29 then gives 4 | 8 = 12, and A sees the same 12.
    EXPECT_EQ(seen, (std::vector<CEGUI::uint>{4, 12, 12}));
}

TEST_F(SystemKeyInputTest, ResetForgetsTheHeldModifiers)
{
    Press(42);
    Sys().resetSystemKeys();
    EXPECT_EQ(Sys().getSystemKeys(), 0u);
    Press(54);
    EXPECT_EQ(Sys().getSystemKeys(), 4u) << "the left Shift no longer counts as held";
    // If 42 still counted as held, bit 4 would survive this release.
    Release(54);
    EXPECT_EQ(Sys().getSystemKeys(), 0u);
}

TEST_F(SystemKeyInputTest, CharactersGoToTheKeyboardTarget)
{
    std::vector<CEGUI::utf32> seen;
    field->subscribeEvent(CEGUI::EventCharacterKey,
                          CEGUI::Event::Subscriber(
                              [&seen](const CEGUI::EventArgs& args)
                              {
                                  seen.push_back(static_cast<const KeyEventArgs&>(args).codepoint);
                                  return true;
                              }));
    EXPECT_TRUE(Sys().injectChar(0x4F60));
    EXPECT_EQ(seen, (std::vector<CEGUI::utf32>{0x4F60}));
}

// The field does not take the text, so it passes to the dialog, whose class does. After the sheet
// is hidden there is no target, and the copy in the dialog must stay as it was instead of growing
// by a second one.
TEST_F(SystemKeyInputTest, TextGoesUpFromTheKeyboardTargetUntilAWindowTakesIt)
{
    const uint16_t text[] = {0x4F60, 0x597D, 0};

    EXPECT_TRUE(Sys().injectStringInput(text));
    EXPECT_EQ(dialog->taken, u"你好");

    sheet->hide();
    EXPECT_FALSE(Sys().injectStringInput(text));
    EXPECT_EQ(dialog->taken, u"你好");
}

TEST_F(SystemKeyInputTest, KeyInsideTheShownMenuHidesIt)
{
    TInputWindow* menu = Make("menu");
    TInputWindow* item = Make("item");
    sheet->addChildWindow(menu);
    menu->addChildWindow(item);
    Sys().showMenu(menu, 10, 10);
    // The field has to be active before the first press, since a key that lands inside the menu
    // would hide it. The item below shows that a child of the menu counts as inside.
    field->activate();
    Press(KEY_A);
    EXPECT_EQ(Sys().getShownMenu(), menu) << "the key went to another window";

    item->activate();
    Press(KEY_A);
    EXPECT_EQ(Sys().getShownMenu(), nullptr);
    EXPECT_FALSE(menu->isVisible());
}

// ---- Joystick and sensors --------------------------------------------------------------------

TEST_F(SystemKeyInputTest, JoystickInputGoesToTheKeyboardTargetWithItsFields)
{
    // The event arguments are stored as copies, so their fields can be checked after the injection
    // has returned.
    std::vector<CEGUI::JoystickPOVDirectionEventArgs> directions;
    field->subscribeEvent(
        CEGUI::EventJoystickDirection,
        CEGUI::Event::Subscriber(
            [&directions](const CEGUI::EventArgs& args)
            {
                directions.push_back(
                    static_cast<const CEGUI::JoystickPOVDirectionEventArgs&>(args));
                return true;
            }));
    std::vector<CEGUI::JoystickAxisEventArgs> axes;
    for (int id : {CEGUI::EventJoystickAxisPosition, CEGUI::EventJoystickAxisRotation})
    {
        field->subscribeEvent(
            id, CEGUI::Event::Subscriber(
                    [&axes](const CEGUI::EventArgs& args)
                    {
                        axes.push_back(static_cast<const CEGUI::JoystickAxisEventArgs&>(args));
                        return true;
                    }));
    }

    EXPECT_TRUE(Sys().injectJoystickPOV(9000));
    EXPECT_TRUE(Sys().injectJoystickPOV(4500));
    ASSERT_EQ(directions.size(), 2u);
    EXPECT_EQ(directions[1].key, 4);
    EXPECT_EQ(directions[1].direction, 4500);
    // 9000 holds 4 and 4500 then holds 2 | 4 = 6, so the last state is 4. The combination lists
    // the higher bit first: 4, then 2.
    EXPECT_EQ(directions[1].hodingState, 6u);
    EXPECT_EQ(directions[1].lastHodingState, 4u);
    EXPECT_EQ(directions[1].combination.first.code, 4);
    EXPECT_EQ(directions[1].combination.second.code, 2);

    EXPECT_TRUE(Sys().injectJoystickAxisX(0, -700));
    EXPECT_TRUE(Sys().injectJoystickAxisY(1, 650));
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].key, 1);
    EXPECT_EQ(axes[0].axis, 0);
    EXPECT_EQ(axes[0].power, -700);
    EXPECT_EQ(axes[0].hodingState, 1u);
    EXPECT_EQ(axes[0].lastHodingState, 0u);
    EXPECT_EQ(axes[1].key, 2);
    EXPECT_EQ(axes[1].axis, 1);
    // The second stick holds only its own 2. Bit 1 of the first stick, still pushed to -700, does
    // not show up here.
    EXPECT_EQ(axes[1].hodingState, 2u);
}

// One joystick injection, the event the keyboard target fires and the one the global set
// gets when no window takes it.
struct TJoystickInjectionCase
{
    const char* label;
    // A plain function pointer, so the lambdas in the table may not capture anything; they reach
    // the system through Sys(), which needs no fixture object.
    bool (*inject)();
    int windowEvent;
    int unhandledEvent;
};

TEST_F(SystemKeyInputTest, JoystickInputNoWindowTakesReachesTheGameThroughTheGlobalSet)
{
    const std::vector<TJoystickInjectionCase> cases = {
        {"hat", [] { return Sys().injectJoystickPOV(0); }, 156, 157},
        {"first axis", [] { return Sys().injectJoystickAxisX(0, 900); }, 154, 155},
        {"second axis", [] { return Sys().injectJoystickAxisY(0, 900); }, 152, 153},
        {"button down", [] { return Sys().injectJoystickButtonDown(5); }, 148, 150},
        {"button up", [] { return Sys().injectJoystickButtonUp(5); }, 149, 151},
    };
    for (const TJoystickInjectionCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Subscriptions from earlier rows stay in place. This does no harm because no event id
        // occurs in two rows. The dialog is not watched, so it is missing from the journal
        // although it lies between the field and the sheet.
        Watch(field, c.windowEvent);
        Watch(sheet, c.windowEvent);
        WatchGlobal(c.unhandledEvent);
        journal.clear();

        EXPECT_FALSE(c.inject());

        const std::string id = std::to_string(c.windowEvent);
        EXPECT_EQ(journal, (Journal{"field " + id, "sheet " + id,
                                    "global " + std::to_string(c.unhandledEvent)}));
    }
}

// Without a target the unhandled ids stay silent as well: the input is dropped, not handed to the
// global set. A button number outside the 32 ends the same way even when there is a target.
TEST_F(SystemKeyInputTest, JoystickInputWithoutAKeyboardTargetReachesNoWindow)
{
    for (int id : {148, 150, 156, 157})
    {
        Watch(field, id);
        WatchGlobal(id);
    }
    sheet->hide();
    EXPECT_FALSE(Sys().injectJoystickButtonDown(1));
    EXPECT_FALSE(Sys().injectJoystickPOV(0));
    EXPECT_TRUE(journal.empty());

    sheet->show();
    field->activate();
    EXPECT_FALSE(Sys().injectJoystickButtonDown(40)) << "no such button";
    EXPECT_TRUE(journal.empty());
    Sys().injectJoystickButtonDown(2);
    // Only the first entry is compared, because the global set is watched for the unhandled id 150
    // too.
    EXPECT_EQ(journal.front(), "field 148");
}

TEST_F(SystemKeyInputTest, SensorReadingsGoToTheGlobalSetOnly)
{
    std::vector<CEGUI::DeviceEventArgs> readings;
    CEGUI::GlobalEventSet::getSingleton().subscribeEvent(
        CEGUI::EventAccelerationChanged,
        CEGUI::Event::Subscriber(
            [&readings](const CEGUI::EventArgs& args)
            {
                readings.push_back(static_cast<const CEGUI::DeviceEventArgs&>(args));
                return true;
            }));
    WatchGlobal(CEGUI::EventGyroscopeChanged);
    Watch(field, CEGUI::EventAccelerationChanged);
    Watch(sheet, CEGUI::EventGyroscopeChanged);

    EXPECT_TRUE(Sys().injectAccelerationChanged(0.5f, -1.0f, 9.5f));
    // False because the global watcher only journals the event, while the acceleration handler
    // above returns true.
    EXPECT_FALSE(Sys().injectGyroscopeChanged(1, 2, 3));

    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].window, nullptr);
    EXPECT_FLOAT_EQ(readings[0].valueX, 0.5f);
    EXPECT_FLOAT_EQ(readings[0].valueY, -1.0f);
    EXPECT_FLOAT_EQ(readings[0].valueZ, 9.5f);
    // An injection supplies three values, so the fourth stays at zero.
    EXPECT_FLOAT_EQ(readings[0].valueW, 0.0f);
    // The watchers on the field and the sheet added nothing, so this one entry shows that the
    // readings went past the windows.
    EXPECT_EQ(journal, (Journal{"global 165"}));
}
} // namespace
