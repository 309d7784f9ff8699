/*
 * Feeds touch, mouse, wheel, key, text and joystick input to the UI manager and checks two
 * results: the returned flag, which says whether the UI took the input, and the list of Ctrl calls
 * the scripts recorded. Nearly every test first starts the UI with a sheet that holds a window
 * named Button, and (70, 50) is the point used to hit it. The recorded calls live in the script
 * global Calls, so a test that reads them more than once has to empty that table in between. The
 * last test skips the start and expects 0 from the same entry points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

// The UI manager's input routing on the UI test data: what the UI takes and which Ctrl calls the
// game scripts see.
namespace
{
using CEGUI::System;
using Strings = std::vector<std::string>;

// The manager is given the address of this renderer, so it is a fixture member and stays alive for
// the whole test body.
class SUIManagerInputTest : public TUIManagerFixture
{
protected:
    RecordingUiRenderer m_renderer;
};

// One touch with its expected outcome. The fields from kind to y2 stand in the argument order of
// OnTouchEvent.
struct TTouchCase
{
    const char* name;
    int32_t kind;
    uint32_t id;
    int32_t x;
    int32_t y;
    int32_t x2;
    int32_t y2;
    int32_t handled;
    const char* call; // "" for none
};

TEST_F(SUIManagerInputTest, TouchesReachTheUiOrTheGameScripts)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    // The calls show kind 2 as down, 0 as move and 1 as up. Rows run in order on one manager:
    // touch 5 goes down, moves, then lifts. A move prints both x values before both y values, so
    // (40, 20) with (10, 20) becomes 40,10,20,20. The id 0x80000001 is 2147483649, which less 2^32
    // prints as -2147483647.
    const TTouchCase cases[] = {
        {"down on the empty sheet", 2, 5, 10, 20, 0, 0, 0, "Ctrl.TouchDown(10,20,5)"},
        {"move on the empty sheet", 0, 5, 40, 20, 10, 20, 0, "Ctrl.TouchMove(40,10,20,20,5)"},
        {"up on the empty sheet", 1, 5, 40, 20, 40, 20, 0, "Ctrl.TouchClick(40,20,5,0)"},
        {"down on the button", 2, 6, 70, 50, 0, 0, 1, ""},
        {"up on the button", 1, 6, 70, 50, 70, 50, 1, "Ctrl.TouchClick(70,50,6,1)"},
        {"first move of an unknown touch", 0, 9, 30, 25, 0, 0, 0, "Ctrl.TouchMove(30,0,25,0,9)"},
        {"an id above 2^31 prints negative", 2, 0x80000001U, 1, 2, 0, 0, 0,
         "Ctrl.TouchDown(1,2,-2147483647)"},
    };
    for (const TTouchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the record so that the comparison below sees this row's call alone.
        m_ui->ExecuteScriptString("Calls = {}");
        EXPECT_EQ(m_ui->OnTouchEvent(c.kind, c.id, c.x, c.y, c.x2, c.y2), c.handled);
        EXPECT_EQ(Calls(), *c.call != '\0' ? Strings{c.call} : Strings{});
    }
}

// A down that the UI takes makes no script call, so the list opens with the click of touch 7,
// whose last argument 1 repeats the handled flag.
TEST_F(SUIManagerInputTest, TheDirectTouchOperationsMatchTheTable)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    EXPECT_EQ(m_ui->OnTouchDown(7, 70, 50), 1);
    EXPECT_EQ(m_ui->OnTouchUp(7, 70, 50, 70, 50), 1);
    EXPECT_EQ(m_ui->OnTouchDown(8, 5, 6), 0);
    EXPECT_EQ(m_ui->OnTouchMove(8, 7, 6, 5, 6), 0);
    EXPECT_EQ(Calls(), (Strings{"Ctrl.TouchClick(70,50,7,1)", "Ctrl.TouchDown(5,6,8)",
                                "Ctrl.TouchMove(7,5,6,6,8)"}));
}

// The delta is cut to whole steps and multiplied by 120: 0.5 gives 0, and -1.5 gives -1 step or
// -120. A positive delta calls CameraBackworld, while zero and negative ones call CameraForword.
// Mouse event kind 1 takes the same path with its first coordinate as the delta, so 2 gives 240.
// For 1e30 the result is 17895697 steps, 2147483640, the largest multiple of 120 an int32_t holds.
TEST_F(SUIManagerInputTest, TheWheelMovesTheCameraInWholeSteps)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    EXPECT_EQ(m_ui->OnMouseWheel(0.5F), 0);
    EXPECT_EQ(m_ui->OnMouseWheel(-1.5F), 0);
    EXPECT_EQ(m_ui->OnMouseWheel(0.0F), 0);
    EXPECT_EQ(m_ui->OnMouseEvent(1, 2, 0), 0);
    // A delta beyond what the step count can hold stays at the largest whole step count.
    EXPECT_EQ(m_ui->OnMouseWheel(1e30F), 0);
    EXPECT_EQ(Calls(), (Strings{"Ctrl.CameraBackworld(0)", "Ctrl.CameraForword(-120)",
                                "Ctrl.CameraForword(0)", "Ctrl.CameraBackworld(240)",
                                "Ctrl.CameraBackworld(2147483640)"}));
}

// The touch and mouse events aim at the button, so a kind accepted by mistake would show up as a
// result of 1 or as a registered touch.
TEST_F(SUIManagerInputTest, KindsOutsideTheTablesReachNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    for (const int32_t kind : {3, -1, 100})
        EXPECT_EQ(m_ui->OnTouchEvent(kind, 5, 70, 50, 0, 0), 0) << kind;
    for (const int32_t kind : {4, 7, 8, -1})
        EXPECT_EQ(m_ui->OnMouseEvent(kind, 70, 50), 0) << kind;
    for (const int32_t kind : {3, -1})
        EXPECT_EQ(m_ui->OnKeyEvent(kind, 28), 0) << kind;
    // A refused touch kind must leave no count or target behind, as later touches would be routed
    // by them.
    EXPECT_EQ(System::getSingleton().getTouchCount(), 0);
    EXPECT_EQ(System::getSingleton().getTouchTarget(), nullptr);
    EXPECT_TRUE(Calls().empty());
}

// Unlike touches, mouse events over the button make no Ctrl call, whether they return 1 or, for
// kind 0, return 0.
TEST_F(SUIManagerInputTest, MouseButtonsGoToTheWindowUnderTheCursor)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    EXPECT_EQ(m_ui->OnMouseEvent(0, 70, 50), 0);
    EXPECT_EQ(m_ui->OnMouseEvent(2, 70, 50), 1);
    EXPECT_EQ(m_ui->OnMouseEvent(3, 70, 50), 1);
    EXPECT_EQ(m_ui->OnMouseEvent(5, 71, 51), 1);
    EXPECT_EQ(m_ui->OnMouseEvent(6, 71, 51), 1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SUIManagerInputTest, AScriptErrorInTheMoveCallIsLoggedAndTheResultKept)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    // Replaces the recording function with one that raises an error, so the move reaches the
    // script and fails there.
    m_ui->ExecuteScriptString("Ctrl.TouchMove = function() error('move broke') end");
    EXPECT_EQ(m_ui->OnTouchMove(3, 10, 20, 10, 20), 0);
    const Strings log = TakeLog();
    EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged(log, "move broke")) << ::testing::PrintToString(log);
}

// A window that takes every text given to it and counts it handled, keeping a copy.
class TTextTaker : public CEGUI::Window
{
public:
    // Built directly on a test's stack and not through the WindowManager, so the test has to
    // detach it from the sheet before it goes out of scope.
    TTextTaker() : CEGUI::Window("DefaultWindow", "TextTaker") {}

    // The text ends at the first zero unit. Raising handled is what turns the result of
    // InjectToKeyboardTarget into 1.
    void onStringInput(CEGUI::StringEventArgs& e) override
    {
        for (const uint16_t* c = e.text; *c != 0; ++c)
            taken.push_back(*c);
        ++e.handled;
    }

    std::u16string taken;
};

TEST_F(SUIManagerInputTest, TextGoesToTheKeyboardTargetOrNowhere)
{
    ASSERT_NO_FATAL_FAILURE(StartWithButton(&m_renderer));
    // Exactly sized: no terminator beyond the array's own.
    const uint16_t text[] = {0x4F60, 0x597D, 0};
    EXPECT_EQ(m_ui->InjectToKeyboardTarget(text), 0) << "no window is active yet";
    EXPECT_EQ(m_ui->InjectToKeyboardTarget(nullptr), 0);

    // A plain window hands the text on to its parents; nothing takes it.
    CEGUI::Window* button = CEGUI::WindowManager::getSingleton().getWindow("Button");
    button->activate();
    EXPECT_EQ(m_ui->InjectToKeyboardTarget(text), 0);

    // A taker between the button and the sheet takes it.
    TTextTaker taker;
    // The parent chain becomes sheet, taker, button. Text the button does not use climbs to the
    // taker before it can reach the sheet.
    System::getSingleton().getGUISheet()->addChildWindow(&taker);
    taker.addChildWindow(button);
    // Activated again after the change of parent, so that the button is the keyboard target when
    // the text comes.
    button->activate();
    EXPECT_EQ(m_ui->InjectToKeyboardTarget(text), 1);
    EXPECT_EQ(taker.taken, u"\u4F60\u597D");
    EXPECT_TRUE(Calls().empty());
    // The button goes back to the sheet first. The taker dies with this scope and must not still
    // be the button's parent then.
    System::getSingleton().getGUISheet()->addChildWindow(button);
    System::getSingleton().getGUISheet()->removeChildWindow(&taker);
}

// The manager exists but Init has not run, so these calls must return 0 without a System or script
// module behind them.
TEST_F(SUIManagerInputTest, BeforeTheStartInputReachesNothing)
{
    EXPECT_EQ(m_ui->OnTouchEvent(2, 1, 10, 20, 0, 0), 0);
    EXPECT_EQ(m_ui->OnTouchEvent(1, 1, 10, 20, 0, 0), 0);
    EXPECT_EQ(m_ui->OnTouchEvent(0, 1, 10, 20, 0, 0), 0);
    EXPECT_EQ(m_ui->OnMouseEvent(2, 10, 20), 0);
    EXPECT_EQ(m_ui->OnMouseWheel(1.0F), 0);
    EXPECT_EQ(m_ui->OnKeyEvent(2, 'a'), 0);
    const uint16_t text[] = {'a', 0};
    EXPECT_EQ(m_ui->InjectToKeyboardTarget(text), 0);
    EXPECT_EQ(m_ui->OnJoystickAxisX(0, 5), 0);
    EXPECT_EQ(m_ui->OnJoystickAxisY(0, 5), 0);
    EXPECT_EQ(m_ui->OnJoystickPOV(0, 9000), 0);
    EXPECT_EQ(m_ui->OnJoystickButtonDown(1), 0);
    EXPECT_EQ(m_ui->OnJoystickButtonUp(1), 0);
    EXPECT_EQ(m_ui->OnAccelerationChanged(1, 2, 3), 0);
    EXPECT_EQ(m_ui->OnGyroscopeChanged(1, 2, 3), 0);
}
} // namespace
