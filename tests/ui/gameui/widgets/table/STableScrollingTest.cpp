/*
 * Scrolls a table by touch and compares the bar, the container position and the fired events. Most
 * tests call the container handlers directly in the order down, move, updateSelf, up; updateSelf
 * turns the distance moved since the last update into the touch speed, on which the release
 * decides between a glide and a fade. The bar runs from 0 to 1 and the container's offset is minus
 * that share of the scroll range. The last test sends the same gestures through the system's touch
 * injection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/table/TTableTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

// Touch scrolling of a table 200 x 200 at (100, 50) of an 800 x 600 display: ten lines 40 high
// (the content scrolls 200 pixels), driven through the container's handlers and by injected
// touches: the 4 % threshold, the scroll bars following the container, the fade and the glide
// on release, the end events and tap selection.
namespace
{
using namespace CEGUI;

// Every test starts with the same laid-out table, the bar at 0 and nothing selected. The fixture
// records the ids of drag and touch events in the journal, while selection changes are counted by
// the base fixture.
class STableScrollingTest : public TTableTest
{
protected:
    STableScrollingTest()
    {
        table = MakeTable("t");
        table->SetColumnNum(1);
        table->SetColumnWidth(0, 1.0f, 0.0f);
        table->SetLineHeight(0.0f, 40.0f);
        for (int i = 0; i < 10; ++i)
            table->SetItem(new TTableItem("x"), table->AddLine(), 0);
        // The layout has to run before the bar is used, as it works out how far the content can
        // scroll: 10 x 40 - 200 = 200 pixels.
        table->UpdateLayout();
        container = table->GetContainer();
        bar = table->GetVScrollbar();
        CountSelections(table);
        // The ids come from different enums; the casts give the list a single element type, which
        // the range-for needs.
        for (int id : {int(SUIE_DragToBeginning), int(SUIE_DragToEnding), int(EventTouchClick),
                       int(EventTouchUp)})
        {
            table->subscribeEvent(id, Event::Subscriber(
                                          [this, id](const EventArgs&)
                                          {
                                              // The handler captures its id by value because the
                                              // loop variable is gone when the event fires. It
                                              // returns false so that the event does not count as
                                              // handled.
                                              journal.push_back(id);
                                              return false;
                                          }));
        }
    }

    /// The container's touch arguments at (x, y), the touch last at (x, py).
    TouchEventArgs Touch(float x, float y, float py)
    {
        TouchEventArgs args(container);
        args.id = 1;
        args.position = Vector2(x, y);
        // Both positions are the same, as nothing is projected here.
        args.unprojectposition = args.position;
        args.previousposition = Vector2(x, py);
        return args;
    }
    bool Down(float y) { return table->OnContainerTouchDown(Touch(150.0f, y, y)); }
    // The first argument is where the finger is now, the second where it was before. Passing a
    // wrong previous point changes the distance scrolled.
    bool Move(float y, float from) { return table->OnContainerTouchMove(Touch(150.0f, y, from)); }
    bool Click(float y) { return table->OnContainerTouchClick(Touch(150.0f, y, y)); }
    bool Up(float y) { return table->OnContainerTouchUp(Touch(150.0f, y, y)); }
    size_t Fired(int id) const
    {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), id));
    }

    STable* table = nullptr;
    Window* container = nullptr;
    Scrollbar* bar = nullptr;
    // Event ids in the order in which they fired.
    std::vector<int> journal;
};

TEST_F(STableScrollingTest, AMoveUnderFourPercentNeitherScrollsNorKeepsTheTapFromSelecting)
{
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Down(100.0f));
    // 23 of 600 pixels is under 4 %.
    EXPECT_FALSE(Move(123.0f, 100.0f));
    EXPECT_EQ(bar->getScrollPosition(), 0.0f);
    // The touch may still become a tap, so the bar stays where it is and the container has not
    // captured the input.
    EXPECT_TRUE(table->IsTouchPending());
    EXPECT_FALSE(container->isCapturedByThis());
    EXPECT_TRUE(Click(123.0f));
    // 73 pixels into the table: the second line.
    EXPECT_EQ(table->GetSelectedLine(), table->GetLineAtIdx(1));
    EXPECT_EQ(selections, 1);
    // The click event goes out only for a tap; the drag test below expects none.
    EXPECT_EQ(Fired(EventTouchClick), 1u);
}

TEST_F(STableScrollingTest, ADragMovesTheBarAndTheContainerAndATapAfterItSelectsNothing)
{
    // Only an active window takes the input.
    container->activate();
    // Hidden and nearly transparent, so the checks below show that starting a drag brings the bar
    // back at full strength.
    bar->hide();
    bar->setAlpha(0.2f);
    EXPECT_TRUE(Down(200.0f));
    EXPECT_TRUE(Move(170.0f, 200.0f));
    // 30 pixels are over the threshold of 24 and make 30 / 200 = 0.15 of the range. The whole
    // distance counts, not just the part beyond the threshold.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.15f);
    EXPECT_FLOAT_EQ(container->getAbsoluteYPosition(), -30.0f);
    EXPECT_TRUE(bar->isVisible(true));
    EXPECT_EQ(bar->getAlpha(), 1.0f);
    EXPECT_FALSE(table->IsTouchPending());
    EXPECT_TRUE(container->isCapturedByThis());
    // Later moves follow the finger from its previous point.
    EXPECT_TRUE(Move(160.0f, 170.0f));
    // Another 10 pixels, less than the threshold, which matters only until the drag has begun: 40
    // / 200 = 0.2.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.2f);
    // The click after a drag is still reported as handled, but it neither selects a line nor fires
    // the click event.
    EXPECT_TRUE(Click(160.0f));
    EXPECT_EQ(table->GetSelectedLine(), nullptr);
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(Fired(EventTouchClick), 0u);
    EXPECT_TRUE(Up(160.0f));
    EXPECT_FALSE(container->isCapturedByThis());
    EXPECT_EQ(Fired(EventTouchUp), 1u);
    // The lines under the finger follow the scrolling.
    table->ClearAllItems();
    // Emptying the table takes the bar from 0.2 back to the start.
    EXPECT_EQ(bar->getScrollPosition(), 0.0f);
}

TEST_F(STableScrollingTest, ASlowReleaseStopsAtOnceAndFadesTheBarOverTwoSeconds)
{
    Down(200.0f);
    Move(170.0f, 200.0f);
    // 30 pixels over 0.375 s: 80 pixels a second.
    table->updateSelf(0.375f);
    EXPECT_FLOAT_EQ(table->GetTouchSpeed(), 80.0f);
    Up(170.0f);
    // 80 pixels a second are too slow for a glide; the 400 of the next test are enough.
    EXPECT_FALSE(table->IsInertiaActive());
    EXPECT_TRUE(bar->isAlphaFading());
    for (int i = 0; i < 15; ++i)
        System::getSingleton().injectTimePulse(1.0f / 15.0f);
    // Fifteen steps of 1/15 s make one second, half of the fade, hence about half the alpha.
    EXPECT_NEAR(bar->getAlpha(), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.15f);
    for (int i = 0; i < 20; ++i)
        System::getSingleton().injectTimePulse(1.0f / 15.0f);
    // With twenty more steps 35 / 15, about 2.3 seconds, have passed and the fade has run out at
    // exactly 0.
    EXPECT_EQ(bar->getAlpha(), 0.0f);
}

TEST_F(STableScrollingTest, AFastReleaseGlidesAtHalfItsSpeedAndSlowsToRest)
{
    Down(250.0f);
    Move(210.0f, 250.0f);
    table->updateSelf(0.1f);
    // 40 pixels in 0.1 s.
    EXPECT_FLOAT_EQ(table->GetTouchSpeed(), 400.0f);
    Up(210.0f);
    ASSERT_TRUE(table->IsInertiaActive());
    // The finger went up: the content glides on towards the end.
    EXPECT_FLOAT_EQ(table->GetInertiaVelocity(), -200.0f);
    // Velocity 200 and deceleration 200 bring the glide to rest after one second, having covered
    // 200 x 200 / (2 x 200) = 100 pixels.
    EXPECT_FLOAT_EQ(table->GetInertiaDeceleration(), 200.0f);
    // The bar stays fully visible while the content glides; its fade begins when the glide ends.
    EXPECT_FALSE(bar->isAlphaFading());
    float position = bar->getScrollPosition();
    EXPECT_FLOAT_EQ(position, 0.2f);
    table->updateSelf(0.05f);
    // -(-200 x 0.05 + 0.5 x 200 x 0.05^2) / 200.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), position + 9.75f / 200.0f);
    // -200 + 200 x 0.05 = -190: the deceleration works against the direction of travel.
    EXPECT_FLOAT_EQ(table->GetInertiaVelocity(), -190.0f);
    int steps = 0;
    // The limit of 1000 steps keeps a glide that never ends from hanging the test.
    while (table->IsInertiaActive() && steps < 1000)
    {
        position = bar->getScrollPosition();
        table->updateSelf(0.05f);
        EXPECT_GE(bar->getScrollPosition(), position);
        ++steps;
    }
    EXPECT_FALSE(table->IsInertiaActive());
    // One second in steps of 0.05 takes about 20 steps, so 30 leaves room for rounding.
    EXPECT_LT(steps, 30);
    EXPECT_TRUE(bar->isAlphaFading());
    // About 100 pixels of glide: half the range beyond the release.
    EXPECT_NEAR(bar->getScrollPosition(), 0.7f, 0.03f);
    EXPECT_EQ(table->GetInertiaVelocity(), 0.0f);
}

TEST_F(STableScrollingTest, ReachingAnEndFiresItsEventOnceOnTheMoveThatReachesIt)
{
    bar->setScrollPosition(0.5f);
    EXPECT_FLOAT_EQ(container->getAbsoluteYPosition(), -100.0f);
    Down(100.0f);
    Move(140.0f, 100.0f);
    // The finger goes down by 40 pixels, which takes the bar back by 40 / 200 = 0.2.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.3f);
    EXPECT_EQ(Fired(SUIE_DragToBeginning), 0u);
    // 80 more pixels would lead to -0.1; the bar is cut to 0, and arriving there fires the event.
    Move(220.0f, 140.0f);
    EXPECT_EQ(bar->getScrollPosition(), 0.0f);
    EXPECT_EQ(Fired(SUIE_DragToBeginning), 1u);
    // Already at the beginning, so pulling on fires nothing more.
    Move(260.0f, 220.0f);
    EXPECT_EQ(Fired(SUIE_DragToBeginning), 1u);
    // Back past the end.
    Move(0.0f, 260.0f);
    // The move before covered 260 pixels, more than the range of 200, so the bar is at the end
    // already. This move and the one to -340 must not fire the event again.
    Move(-300.0f, 0.0f);
    EXPECT_EQ(bar->getScrollPosition(), 1.0f);
    EXPECT_FLOAT_EQ(container->getAbsoluteYPosition(), -200.0f);
    Move(-340.0f, -300.0f);
    EXPECT_EQ(Fired(SUIE_DragToEnding), 1u);
    EXPECT_EQ(Fired(SUIE_DragToBeginning), 1u);
}

TEST_F(STableScrollingTest, AGlideStopsAtTheEndAndFiresItsEventOnce)
{
    bar->setScrollPosition(0.9f);
    Down(300.0f);
    // 100 pixels are half the range, so the drag itself takes the bar from 0.9 to the end. The
    // single event expected below covers the drag and the glide together.
    Move(200.0f, 300.0f);
    table->updateSelf(0.1f);
    Up(200.0f);
    ASSERT_TRUE(table->IsInertiaActive());
    for (int i = 0; i < 40 && table->IsInertiaActive(); ++i)
        table->updateSelf(0.05f);
    EXPECT_EQ(bar->getScrollPosition(), 1.0f);
    EXPECT_EQ(Fired(SUIE_DragToEnding), 1u);
}

TEST_F(STableScrollingTest, ContentThatFitsShowsPositionZeroAfterEveryLayout)
{
    // Two lines of 40 need 80 pixels of the 200, so there is nothing to scroll.
    while (table->GetLineCount() > 2)
        table->DeleteLineByIdx(0);
    // Puts the bar out of step on purpose; the layout has to set it back to 0.
    bar->setScrollPosition(0.5f);
    table->UpdateLayout();
    EXPECT_EQ(bar->getScrollPosition(), 0.0f);
    EXPECT_EQ(container->getAbsoluteYPosition(), 0.0f);
    // A drag over content that fits does not move it.
    Down(100.0f);
    Move(200.0f, 100.0f);
    EXPECT_EQ(container->getAbsoluteYPosition(), 0.0f);
}

TEST_F(STableScrollingTest, TheHorizontalBarMovesWideContentAndTheLayoutFollowsTheContainer)
{
    // 300 pixels of columns in a 200-pixel table: 100 scroll.
    table->SetColumnWidth(0, 0.0f, 300.0f);
    table->AddColumn(UDim(0.0f, 0.0f));
    table->UpdateLayout();
    Scrollbar* horizontal = table->GetHScrollbar();
    horizontal->setScrollPosition(0.25f);
    // A quarter of the 100 pixels that do not fit.
    EXPECT_FLOAT_EQ(container->getAbsoluteXPosition(), -25.0f);
    container->setPosition(UVector2(UDim(0.0f, -50.0f), UDim(0.0f, -100.0f)));
    // The opposite direction: the container was placed by hand and the bars are derived from it,
    // 50 / 100 across and 100 / 200 down.
    table->UpdateScrollbars();
    EXPECT_FLOAT_EQ(horizontal->getScrollPosition(), 0.5f);
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.5f);
    // Narrow content stays at the left.
    table->SetColumnWidth(0, 0.0f, 100.0f);
    table->AddColumn(UDim(0.0f, 0.0f));
    table->UpdateLayout();
    EXPECT_EQ(horizontal->getScrollPosition(), 0.0f);
    EXPECT_EQ(container->getAbsoluteXPosition(), 0.0f);
}

TEST_F(STableScrollingTest, ATapOutsideEveryLineClearsTheSelectionOnce)
{
    while (table->GetLineCount() > 2)
        table->DeleteLineByIdx(0);
    table->UpdateLayout();
    table->SetSelectedLine(table->GetLineAtIdx(0));
    // The selection made above has been counted, so the counter starts afresh for the tap.
    selections = 0;
    Down(200.0f);
    // 150 pixels into the table, below the two lines that end at 80.
    EXPECT_TRUE(Click(200.0f));
    EXPECT_EQ(table->GetSelectedLine(), nullptr);
    EXPECT_EQ(table->GetLineAtIdx(0)->m_Selected, 0);
    // A tap that clears the selection reports the change.
    EXPECT_EQ(selections, 1);
}

TEST_F(STableScrollingTest, ATouchDownStopsAGlideAndClearingTheTableDoesToo)
{
    Down(250.0f);
    Move(210.0f, 250.0f);
    table->updateSelf(0.1f);
    Up(210.0f);
    ASSERT_TRUE(table->IsInertiaActive());
    Down(100.0f);
    EXPECT_FALSE(table->IsInertiaActive());
    EXPECT_EQ(table->GetInertiaVelocity(), 0.0f);
    // 60 pixels in 0.1 s are again fast enough for a glide, which this time is ended by emptying
    // the table.
    Move(40.0f, 100.0f);
    table->updateSelf(0.1f);
    Up(40.0f);
    ASSERT_TRUE(table->IsInertiaActive());
    table->ClearAllItems();
    EXPECT_FALSE(table->IsInertiaActive());
}

TEST_F(STableScrollingTest, WithoutScrollBarsMovesAreLeftToOtherWindows)
{
    STable* bare = MakeTable("bare", 400.0f, 50.0f, 200.0f, 200.0f, "Test/TableNoBars");
    ASSERT_NE(bare->GetContainer(), nullptr);
    TouchEventArgs args(bare->GetContainer());
    args.position = Vector2(450.0f, 100.0f);
    EXPECT_TRUE(bare->OnContainerTouchDown(args));
    // The arguments are reused, so the old position has to be stored before the new one overwrites
    // it.
    args.previousposition = args.position;
    // 100 pixels are far beyond the threshold, so the move is refused for lack of bars and not for
    // being too short.
    args.position = Vector2(450.0f, 200.0f);
    EXPECT_FALSE(bare->OnContainerTouchMove(args));
}

TEST_F(STableScrollingTest, InjectedTouchesTapToSelectAndDragToScroll)
{
    System& system = System::getSingleton();
    system.injectTouchDown(1, 150.0f, 130.0f);
    system.injectTouchUp(1, 150.0f, 130.0f);
    // (130 - 50) / 40 = 2. A point on the border between two lines belongs to the lower one.
    EXPECT_EQ(table->GetSelectedLine(), table->GetLineAtIdx(2));
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(Fired(EventTouchClick), 1u);

    system.injectTouchDown(1, 150.0f, 230.0f);
    float y = 230.0f;
    for (int step = 0; step < 4; ++step)
    {
        // A frame between inputs, as in the game: the container's drawing follows its position.
        system.injectTimePulse(0.02f);
        system.renderGUI();
        // The new point comes first, then the previous one.
        system.injectTouchMove(1, 150.0f, y - 30.0f, 150.0f, y);
        y -= 30.0f;
    }
    system.injectTimePulse(0.02f);
    // Four moves of 30 pixels: 120 / 200 = 0.6.
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 0.6f);
    system.injectTouchUp(1, 150.0f, y);
    EXPECT_TRUE(table->IsInertiaActive());
    // Three seconds of frames, enough for the glide to cover the remaining 80 pixels and stop at
    // the end.
    for (int i = 0; i < 60; ++i)
        system.injectTimePulse(0.05f);
    EXPECT_FALSE(table->IsInertiaActive());
    EXPECT_EQ(bar->getScrollPosition(), 1.0f);
    EXPECT_EQ(Fired(SUIE_DragToEnding), 1u);
    // The drag selected nothing.
    EXPECT_EQ(selections, 1);
    // One from the tap and one from the drag.
    EXPECT_EQ(Fired(EventTouchUp), 2u);
}
} // namespace
