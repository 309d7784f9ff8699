#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <list>
#include <string>
#include <vector>

namespace
{
using CEGUI::TouchEventArgs;
using CEGUI::Vector2;
using CEGUI::Window;
using Journal = std::vector<std::string>;

// A sheet over the 1024 x 768 display with two windows side by side:
// `a` at (100, 100) and `b` at (300, 100), each 100 x 50 pixels.
class SystemTouchInputTest : public TInputFixture
{
protected:
    SystemTouchInputTest()
    {
        sheet = MakeSheet("sheet");
        a = Make("a");
        b = Make("b");
        sheet->addChildWindow(a);
        sheet->addChildWindow(b);
        a->setArea(Box(100, 100, 100, 50));
        b->setArea(Box(300, 100, 100, 50));
        Draw();
    }

    /// Draws the screen: the windows' buffers then map points as the screen shows them.
    static void Draw()
    {
        Sys().signalRedraw();
        Sys().renderGUI();
    }

    static CEGUI::URect Box(float x, float y, float w, float h)
    {
        return CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + w),
                            CEGUI::UDim(0, y + h));
    }

    /// Journals the touch events (158-163) of each window and of the global set.
    void WatchTouches(std::initializer_list<Window*> targets)
    {
        for (int id = CEGUI::EventTouchDown; id <= CEGUI::EventTouchLongDown; ++id)
        {
            for (Window* w : targets)
                Watch(w, id);
            WatchGlobal(id);
        }
    }

    /// Keeps a copy of the arguments of each firing of `id` on `window`.
    std::vector<TouchEventArgs>& Capture(Window* window, int id)
    {
        captured.emplace_back();
        std::vector<TouchEventArgs>* const into = &captured.back();
        window->subscribeEvent(id,
                               CEGUI::Event::Subscriber(
                                   [into](const CEGUI::EventArgs& args)
                                   {
                                       into->push_back(static_cast<const TouchEventArgs&>(args));
                                       return false;
                                   }));
        return *into;
    }

    TInputSheet* sheet = nullptr;
    TInputWindow* a = nullptr;
    TInputWindow* b = nullptr;
    std::list<std::vector<TouchEventArgs>> captured;
};

TEST_F(SystemTouchInputTest, DownAndUpOnOneWindowMakeATap)
{
    WatchTouches({a, b});
    const auto& ups = Capture(a, CEGUI::EventTouchUp);

    EXPECT_TRUE(Sys().injectTouchDown(7, 150, 120));
    EXPECT_EQ(Sys().getTouchTarget(), a);
    EXPECT_TRUE(Sys().injectTouchUp(7, 160, 130));

    EXPECT_EQ(journal, (Journal{"a 158", "global 158", "global 158", "a 161", "global 161", "a 162",
                                "global 162"}))
        << "the window's 158 reaches the global set, then the system fires it there itself";
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
    EXPECT_EQ(Sys().getTouchCount(), 0);
    EXPECT_EQ(Sys().getTouchPhase(), 2u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].id, 7u);
    EXPECT_EQ(ups[0].pointcount, 0u);
    EXPECT_EQ(ups[0].previousposition, Vector2(150, 120));
    EXPECT_EQ(ups[0].unprojectposition, Vector2(160, 130));
    EXPECT_EQ(ups[0].position, Vector2(160, 130));
}

TEST_F(SystemTouchInputTest, DownArgumentsCarryTheCountTheClockAndTheRun)
{
    const auto& downs = Capture(a, CEGUI::EventTouchDown);
    Sys().injectTimePulse(0.5f);

    Sys().injectTouchDown(3, 150, 120);
    Sys().injectTouchDown(4, 160, 130);

    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].id, 3u);
    EXPECT_EQ(downs[0].pointcount, 1u);
    EXPECT_EQ(downs[1].pointcount, 2u) << "the second finger while the first is down";
    EXPECT_FLOAT_EQ(downs[0].touchtimes, 0.5f);
    EXPECT_EQ(downs[0].unprojectposition, Vector2(150, 120));
    EXPECT_EQ(downs[0].position, Vector2(150, 120));
    EXPECT_EQ(downs[0].previousposition, Vector2(0, 0));
    EXPECT_EQ(downs[0].clickCount, 1u);
    EXPECT_EQ(downs[1].clickCount, 2u) << "a window without multi-click events still counts";
}

TEST_F(SystemTouchInputTest, UpBeyondTheTapAreaIsNoTap)
{
    WatchTouches({a});
    // The area is twice the window's size around the touch down: x 50-250, y 75-175.
    Sys().injectTouchDown(1, 150, 125);
    Sys().injectTouchUp(1, 249, 174);
    Sys().injectTouchDown(1, 150, 125);
    journal.clear();

    Sys().injectTouchUp(1, 250, 125);

    EXPECT_EQ(journal, (Journal{"a 161", "global 161"}))
        << "the touch target holds the touch wherever it goes, but no tap that far away";
}

TEST_F(SystemTouchInputTest, UpAfterTheTargetWasLostToAModalWindowEndsTheTouchWithoutATap)
{
    WatchTouches({a, b});
    const auto& ended = Capture(a, CEGUI::EventTouchUp);
    Sys().injectTouchDown(1, 150, 120);
    Sys().setModalTarget(b);
    journal.clear();

    EXPECT_TRUE(Sys().injectTouchUp(1, 150, 120));

    EXPECT_EQ(journal, (Journal{"a 161", "b 161", "global 161"}))
        << "the old target's ending touch-up stays local; the modal window takes the touch";
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended[0].bUser);
    EXPECT_EQ(ended[0].id, 0u);
}

TEST_F(SystemTouchInputTest, UpAfterActivationElsewhereEndedTheTouchIsNoTap)
{
    WatchTouches({a, b});
    Sys().injectTouchDown(1, 150, 120);
    b->activate();
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
    journal.clear();

    Sys().injectTouchUp(1, 150, 120);

    EXPECT_EQ(journal, (Journal{"a 161", "global 161"}));
}

// The times between the taps of a run, in milliseconds, and what each down delivers.
struct TTapRunCase
{
    const char* label;
    bool wantsMultiClick;
    bool clickGeneration;
    std::vector<uint32_t> gaps;
    Journal expected;
};

TEST_F(SystemTouchInputTest, SecondTapSoonEnoughIsADoubleTapOnWindowsThatWantIt)
{
    const std::vector<TTapRunCase> cases = {
        {"double then single", true, true, {0, 200, 200}, {"a 158", "a 159", "a 158"}},
        {"just within the timeout", true, true, {0, 320}, {"a 158", "a 159"}},
        {"too slow", true, true, {0, 340}, {"a 158", "a 158"}},
        {"no multi-click wanted", false, true, {0, 200}, {"a 158", "a 158"}},
        {"no click generation", true, false, {0, 200}, {"a 158", "a 158"}},
    };
    Watch(a, CEGUI::EventTouchDown);
    Watch(a, CEGUI::EventTouchDoubleClick);
    for (const TTapRunCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        a->setWantsMultiClickEvents(c.wantsMultiClick);
        Sys().setMouseClickEventGenerationEnabled(c.clickGeneration);
        // A tap on the other window ends the run of an earlier case.
        Sys().injectTouchDown(1, 350, 120);
        Sys().injectTouchUp(1, 350, 120);
        journal.clear();

        for (uint32_t gap : c.gaps)
        {
            Advance(gap);
            Sys().injectTouchDown(1, 150, 120);
            Sys().injectTouchUp(1, 150, 120);
        }

        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(SystemTouchInputTest, TapOnAnotherWindowOrOutsideTheAreaStartsANewRun)
{
    a->setWantsMultiClickEvents(true);
    b->setWantsMultiClickEvents(true);
    Watch(a, CEGUI::EventTouchDoubleClick);
    Watch(b, CEGUI::EventTouchDoubleClick);

    Sys().injectTouchDown(1, 150, 125);
    Sys().injectTouchUp(1, 150, 125);
    Sys().injectTouchDown(1, 350, 125);
    Sys().injectTouchUp(1, 350, 125);
    EXPECT_TRUE(journal.empty()) << "the second tap went to another window";

    Sys().injectTouchDown(1, 150, 125);
    Sys().injectTouchUp(1, 150, 125);
    a->setArea(Box(100, 100, 400, 50));
    Draw();
    Sys().injectTouchDown(1, 251, 125);
    Sys().injectTouchUp(1, 251, 125);
    EXPECT_TRUE(journal.empty()) << "outside the first tap's area (x 50-250)";
}

TEST_F(SystemTouchInputTest, GlobalSubscriberSeesTheDownTwiceUnlessAWindowKeepsIt)
{
    WatchGlobal(CEGUI::EventTouchDown);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTouchUp(1, 150, 120);
    EXPECT_EQ(journal, (Journal{"global 158", "global 158"}));

    journal.clear();
    b->subscribeEvent(CEGUI::EventTouchDown, CEGUI::Event::Subscriber(
                                                 [](const CEGUI::EventArgs& args)
                                                 {
                                                     const_cast<CEGUI::EventArgs&>(args).bUser =
                                                         false;
                                                     return true;
                                                 }));
    EXPECT_TRUE(Sys().injectTouchDown(1, 350, 120));
    EXPECT_EQ(journal, (Journal{"global 158"})) << "the system's own firing ignores bUser";
}

TEST_F(SystemTouchInputTest, MovesGoToTheTouchTargetWherever)
{
    WatchTouches({a, b});
    const auto& moves = Capture(a, CEGUI::EventTouchMove);
    Sys().injectTouchDown(2, 150, 120);
    journal.clear();

    EXPECT_TRUE(Sys().injectTouchMove(2, 350, 120, 150, 120));

    EXPECT_EQ(journal, (Journal{"a 160", "global 160"}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].previousposition, Vector2(150, 120));
    EXPECT_EQ(moves[0].position, Vector2(350, 120));
    EXPECT_EQ(Sys().getTouchPosition(2), Vector2(350, 120));
    EXPECT_EQ(Sys().getTouchTarget(), a);
}

TEST_F(SystemTouchInputTest, MoveOfAnUnknownTouchHitTestsAndStoresItsPoint)
{
    const auto& moves = Capture(b, CEGUI::EventTouchMove);

    Sys().injectTouchMove(5, 350, 120, 350, 120);

    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].previousposition, Vector2(0, 0));
    EXPECT_EQ(Sys().getTouchPosition(5), Vector2(350, 120));
}

TEST_F(SystemTouchInputTest, ModalWindowTakesMovesFromATargetOutsideIt)
{
    WatchTouches({a, b});
    const auto& ended = Capture(a, CEGUI::EventTouchUp);
    Sys().injectTouchDown(1, 150, 120);
    Sys().setModalTarget(b);
    journal.clear();

    Sys().injectTouchMove(1, 160, 120, 150, 120);

    EXPECT_EQ(journal, (Journal{"a 161", "b 160", "global 160"}));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_FALSE(ended[0].bUser);
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
}

TEST_F(SystemTouchInputTest, TouchPositionIsKeptWhileTheTouchIsDown)
{
    Sys().injectTouchDown(7, 3, 4);
    EXPECT_EQ(Sys().getTouchPosition(7), Vector2(3, 4));
    EXPECT_EQ(Sys().getTouchPosition(8), Vector2(0, 0));
    Sys().injectTouchUp(7, 5, 6);
    EXPECT_EQ(Sys().getTouchPosition(7), Vector2(0, 0));
}

TEST_F(SystemTouchInputTest, WithoutAVisibleSheetTouchesFindNoTarget)
{
    Sys().injectTouchDown(1, 150, 120);
    sheet->hide();

    EXPECT_FALSE(Sys().injectTouchUp(1, 150, 120));
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
    EXPECT_EQ(Sys().getTouchPhase(), 2u);
    EXPECT_EQ(Sys().getTouchPosition(1), Vector2(0, 0));
    EXPECT_EQ(Sys().getTouchCount(), 0);

    EXPECT_FALSE(Sys().injectTouchDown(2, 150, 120));
    EXPECT_EQ(Sys().getTouchCount(), 1) << "counted even without a target";
    EXPECT_EQ(Sys().getTouchPhase(), 1u);
    EXPECT_FALSE(Sys().injectTouchMove(2, 150, 120, 150, 120));
}

TEST_F(SystemTouchInputTest, TouchOnNoChildGoesToTheSheet)
{
    WatchTouches({sheet});
    Sys().injectTouchDown(1, 600, 600);
    EXPECT_EQ(Sys().getTouchTarget(), sheet);
    EXPECT_EQ(journal.front(), "sheet 158");
}

// ---- Long press ------------------------------------------------------------------------------

TEST_F(SystemTouchInputTest, HeldTouchLongPressesOnceAtSixTenthsOfASecond)
{
    WatchTouches({a});
    const auto& presses = Capture(a, CEGUI::EventTouchLongDown);
    Sys().injectTouchDown(1, 150, 120);
    journal.clear();

    Sys().injectTimePulse(0.25f);
    Sys().injectTimePulse(0.25f);
    EXPECT_TRUE(journal.empty());
    Sys().injectTimePulse(0.25f);
    EXPECT_EQ(journal, (Journal{"a 163", "global 163"}));
    for (int i = 0; i < 4; ++i)
        Sys().injectTimePulse(0.25f);

    EXPECT_EQ(journal.size(), 2u) << "one hold, one long press";
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].position, Vector2(150, 120)) << "the touch-down point";
    EXPECT_EQ(presses[0].pointcount, 1u);
    EXPECT_FLOAT_EQ(presses[0].touchtimes, 0.75f);
    EXPECT_EQ(Sys().getTouchPhase(), 0u);
}

TEST_F(SystemTouchInputTest, NoLongPressAfterAMoveOfMoreThanFivePixels)
{
    Watch(a, CEGUI::EventTouchLongDown);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTouchMove(1, 155, 115, 150, 120);
    Sys().injectTimePulse(0.25f);
    Sys().injectTouchMove(1, 161, 115, 155, 115);
    EXPECT_EQ(Sys().getTouchPhase(), 3u);
    for (int i = 0; i < 4; ++i)
        Sys().injectTimePulse(0.25f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SystemTouchInputTest, MovesOfFivePixelsStillHold)
{
    Watch(a, CEGUI::EventTouchLongDown);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTouchMove(1, 155, 125, 150, 120);
    Sys().injectTouchMove(1, 150, 120, 155, 125);
    EXPECT_EQ(Sys().getTouchPhase(), 1u);
    for (int i = 0; i < 3; ++i)
        Sys().injectTimePulse(0.25f);
    EXPECT_EQ(journal, (Journal{"a 163"}));
}

TEST_F(SystemTouchInputTest, HiddenSheetStopsTheLongPressClock)
{
    Watch(a, CEGUI::EventTouchLongDown);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTimePulse(0.5f);
    sheet->hide();
    Sys().injectTimePulse(0.5f);
    sheet->show();
    EXPECT_TRUE(journal.empty());
    Sys().injectTimePulse(0.05f);
    EXPECT_TRUE(journal.empty()) << "0.55 s counted";
    Sys().injectTimePulse(0.1f);
    EXPECT_EQ(journal, (Journal{"a 163"}));
}

TEST_F(SystemTouchInputTest, TouchUpRestartsTheLongPressClock)
{
    Watch(a, CEGUI::EventTouchLongDown);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTimePulse(0.5f);
    Sys().injectTouchUp(1, 150, 120);
    Sys().injectTimePulse(0.5f);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTimePulse(0.5f);
    EXPECT_TRUE(journal.empty());
    Sys().injectTimePulse(0.15f);
    EXPECT_EQ(journal, (Journal{"a 163"}));
}

TEST_F(SystemTouchInputTest, LongPressWithoutATouchTargetIsUnhandled)
{
    EXPECT_FALSE(Sys().injectTouchLongDown());
    Sys().injectTouchDown(1, 150, 120);
    EXPECT_TRUE(Sys().injectTouchLongDown());
    a->setEnabled(false);
    Sys().setTouchTarget(a);
    EXPECT_FALSE(Sys().injectTouchLongDown()) << "a disabled window takes no long press";
}

// ---- Target window ---------------------------------------------------------------------------

TEST_F(SystemTouchInputTest, TargetFollowsCaptureDistributionAndTheModalWindow)
{
    TInputWindow* inner = Make("inner");
    b->addChildWindow(inner);
    inner->setArea(Box(10, 10, 20, 20));
    Draw();
    const Vector2 onA(150, 120);
    const Vector2 onInner(315, 115);
    const Vector2 onB(380, 140);

    EXPECT_EQ(Sys().getTargetWindow(onA), a);
    EXPECT_EQ(Sys().getTargetWindow(onInner), inner);
    EXPECT_EQ(Sys().getTargetWindow(Vector2(600, 600)), sheet);

    b->activate();
    ASSERT_TRUE(b->captureInput());
    EXPECT_EQ(Sys().getTargetWindow(onA), b) << "a capture window that keeps its input";
    EXPECT_EQ(Sys().getTargetWindow(onInner), b);
    b->setDistributesCapturedInputs(true);
    EXPECT_EQ(Sys().getTargetWindow(onInner), inner) << "distributed to its child";
    EXPECT_EQ(Sys().getTargetWindow(onB), b);
    EXPECT_EQ(Sys().getTargetWindow(onA), b) << "nothing outside the capture window";
    Sys().setTouchTarget(inner);
    EXPECT_EQ(Sys().getTargetWindow(onB), inner) << "the touch target inside it";
    Sys().setTouchTarget(a);
    EXPECT_EQ(Sys().getTargetWindow(onB), b) << "a touch target outside it is not taken";
    b->releaseInput();

    EXPECT_EQ(Sys().getTargetWindow(onB), a) << "without capture, the touch target anywhere";
    Sys().setModalTarget(b);
    EXPECT_EQ(Sys().getTargetWindow(onB), b) << "the touch target outside the modal window";
    EXPECT_EQ(Sys().getTargetWindow(onInner), inner);
    Sys().setTouchTarget(nullptr);
    EXPECT_EQ(Sys().getTargetWindow(onA), b) << "the sheet under the point loses to it";

    sheet->hide();
    EXPECT_EQ(Sys().getTargetWindow(onB), nullptr);
}
// ---- Shielding windows ----------------------------------------------------------------------

TEST_F(SystemTouchInputTest, TouchUpTellsTheShieldingEventWindowWhetherAListedWindowWasTouched)
{
    for (int id : {CEGUI::EventTouchUp, CEGUI::EventTouchClick})
        Watch(a, id);
    for (int id : {CEGUI::EventNotClickedShieldingWindow, CEGUI::EventClickedShieldingWindow})
    {
        Watch(b, id);
        WatchGlobal(id);
    }
    const auto& told = Capture(b, CEGUI::EventClickedShieldingWindow);
    Sys().injectTouchDown(1, 150, 120);
    Sys().injectTouchUp(1, 150, 120);
    EXPECT_EQ(journal, (Journal{"a 161", "a 162"})) << "no event window set";

    Sys().setShieldingEventWindow(b);
    Sys().addToShieldingWindowList("a");
    const std::vector<std::pair<Vector2, Journal>> taps = {
        {Vector2(150, 120), {"a 161", "a 162", "b 168", "global 168"}},
        {Vector2(350, 120), {"b 168", "global 168"}},
        {Vector2(600, 600), {"b 167", "global 167"}},
    };
    for (const auto& [place, expected] : taps)
    {
        SCOPED_TRACE(testing::Message() << place.d_x << ", " << place.d_y);
        journal.clear();
        Sys().injectTouchDown(1, place.d_x, place.d_y);
        journal.clear();
        Sys().injectTouchUp(1, place.d_x, place.d_y);
        EXPECT_EQ(journal, expected);
    }
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0].window, a) << "the touch-up's own arguments";
}

TEST_F(SystemTouchInputTest, ShieldingListHoldsEachNameOnce)
{
    Sys().addToShieldingWindowList("A");
    Sys().addToShieldingWindowList("B");
    Sys().addToShieldingWindowList("A");
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<CEGUI::String>{"A", "B"}));
    EXPECT_TRUE(Sys().isInShieldingWindowList("B"));
    Sys().deleteFromShieldingWindowList("A");
    EXPECT_FALSE(Sys().isInShieldingWindowList("A"));
    Sys().deleteFromShieldingWindowList("missing");
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<CEGUI::String>{"B"}));
    Sys().clearShieldingWindowList();
    EXPECT_TRUE(Sys().getShieldingWindowNames().empty());
}

TEST_F(SystemTouchInputTest, RecursiveShieldingListChangesCoverTheDescendants)
{
    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    Window* panel = manager.createWindow("DefaultWindow", "panel");
    Window* row = manager.createWindow("DefaultWindow", "row");
    Window* cell = manager.createWindow("DefaultWindow", "cell");
    Window* side = manager.createWindow("DefaultWindow", "side");
    panel->addChildWindow(row);
    row->addChildWindow(cell);
    panel->addChildWindow(side);

    Sys().addToShieldingWindowList("row");
    Sys().addToShieldingWindowList("panel", true);
    EXPECT_EQ(Sys().getShieldingWindowNames(),
              (std::vector<CEGUI::String>{"row", "panel", "cell", "side"}));

    Sys().deleteFromShieldingWindowList("row");
    EXPECT_EQ(Sys().getShieldingWindowNames(),
              (std::vector<CEGUI::String>{"panel", "cell", "side"}))
        << "without recursion only the name itself";
    Sys().addToShieldingWindowList("unknown", true);
    Sys().deleteFromShieldingWindowList("panel", true);
    EXPECT_EQ(Sys().getShieldingWindowNames(), (std::vector<CEGUI::String>{"unknown"}));
}
} // namespace
