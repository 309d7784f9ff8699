/*
 * Drives a drag container mostly with injected touches and reads back its position, alpha and
 * capture, plus the ids of watched events. Container and drop target sit under one sheet, and
 * their ids land in a single list, so a comparison also checks the order between the two windows.
 * Tests clear that list before the step they examine. A drag needs a press, a move that starts it
 * and a further move before a position change is expected, which is why the tests move at least
 * twice.
 */
#include "ui/third/cegui/widgets/DragContainer.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <gtest/gtest.h>

#include <vector>

// Drag containers by touch: the threshold, the drag with its position and target events, the
// drop and the restore on capture loss, sticky mode, the property table.
namespace
{
using namespace CEGUI;

class DragContainerTest : public TListboxFixture
{
protected:
    // The container covers (100, 300) to (150, 350) and the target (400, 300) to (500, 400). The
    // inner window covers (410, 310) to (460, 360), so a touch at (425, 325) hits the inner window
    // and not the target itself.
    void SetUp() override
    {
        TListboxFixture::SetUp();
        WindowManager& windows = WindowManager::getSingleton();
        drag = static_cast<DragContainer*>(
            windows.createWindow(DragContainer::WidgetTypeName, "drag"));
        sheet->addChildWindow(drag);
        drag->setArea(UDim(0, 100), UDim(0, 300), UDim(0, 50), UDim(0, 50));
        target = windows.createWindow("DefaultWindow", "target");
        sheet->addChildWindow(target);
        target->setArea(UDim(0, 400), UDim(0, 300), UDim(0, 100), UDim(0, 100));
        target->setDragDropTarget(true);
        Window* inner = windows.createWindow("DefaultWindow", "inner");
        target->addChildWindow(inner);
        inner->setArea(UDim(0, 10), UDim(0, 10), UDim(0, 50), UDim(0, 50));
        // Windows are drop targets unless told otherwise: the inner one passes to its parent.
        inner->setDragDropTarget(false);
        // Only ids watched here are recorded, so an expected list says nothing about other events
        // these windows fire.
        for (int id : {EventDragStarted, EventDragEnded, EventDragPositionChanged,
                       EventDragDropTargetChanged})
            Watch(*drag, id);
        for (int id : {EventDragDropItemEnters, EventDragDropItemLeaves, EventDragDropItemDropped})
            Watch(*target, id);
        Draw();
    }

    static void Down(float x, float y) { System::getSingleton().injectTouchDown(1, x, y); }
    static void Up(float x, float y) { System::getSingleton().injectTouchUp(1, x, y); }
    // Reports a touch move together with the previous point. `last` is updated only after the
    // injection, otherwise the move would report no distance.
    void Move(float x, float y)
    {
        // The mouse cursor follows the touch, as the UI keeps it at the last touch.
        System::getSingleton().injectMousePosition(x, y);
        System::getSingleton().injectTouchMove(1, x, y, last.d_x, last.d_y);
        last = Vector2(x, y);
    }
    // The unclipped rectangle gives the container's full position even where its parent would cut
    // it off.
    Vector2 Position() const { return drag->getUnclippedOuterRect().getPosition(); }

    DragContainer* drag = nullptr;
    Window* target = nullptr;
    // Starts at the middle of the container, 100 + 25 and 300 + 25, the point where the tests
    // press first.
    Vector2 last{125.0f, 325.0f};
};

TEST_F(DragContainerTest, ADragStartsBeyondTheThresholdAndDropsOnTheTarget)
{
    Down(125, 325);
    // This move is 5 across and 8 down, about 9.4 in a straight line, and starts nothing, while
    // the next one starts the drag at 9 across. So the axes are compared one by one, not the
    // straight distance.
    Move(130, 333);
    EXPECT_TRUE(events.empty()) << "8 pixels is not beyond the threshold";
    Move(134, 325);
    // The move that starts the drag reports no position change; that comes with the next move.
    EXPECT_EQ(events, (std::vector<int>{EventDragStarted}));
    EXPECT_TRUE(drag->isBeingDragged());
    EXPECT_EQ(drag->getAlpha(), 0.5f);
    EXPECT_FALSE(drag->isClippedByParent());

    // Over the target's child: the target is its first drag-drop ancestor.
    events.clear();
    Move(425, 325);
    EXPECT_EQ(Position(), Vector2(100 + 425 - 125, 300)) << "moved by the offset from the press";
    EXPECT_EQ(events, (std::vector<int>{EventDragPositionChanged, EventDragDropTargetChanged,
                                        EventDragDropItemEnters}));
    EXPECT_EQ(drag->getCurrentDropTarget(), target);

    events.clear();
    Up(425, 325);
    // The container's end event comes before the target's drop event.
    EXPECT_EQ(events, (std::vector<int>{EventDragEnded, EventDragDropItemDropped}));
    EXPECT_FALSE(drag->isBeingDragged());
    EXPECT_EQ(Position(), Vector2(100, 300)) << "the capture loss puts it back";
    EXPECT_EQ(drag->getAlpha(), 1.0f);
    EXPECT_TRUE(drag->isClippedByParent());
    EXPECT_EQ(drag->getCurrentDropTarget(), nullptr);
}

TEST_F(DragContainerTest, LeavingTheTargetTellsItAndEveryMoveReportsThePosition)
{
    Down(125, 325);
    Move(145, 325);
    Move(425, 325);
    events.clear();
    // The first move leaves the target for the bare sheet. The second stays over the sheet, so it
    // adds a position event and no target event.
    Move(200, 200);
    Move(210, 200);
    EXPECT_EQ(events, (std::vector<int>{EventDragPositionChanged, EventDragDropTargetChanged,
                                        EventDragDropItemLeaves, EventDragPositionChanged}));
    EXPECT_EQ(drag->getCurrentDropTarget(), sheet) << "no window under it: the sheet";
    Up(210, 200);
}

TEST_F(DragContainerTest, InStickyModeATapPicksTheContainerUpAndTheNextTapDropsIt)
{
    drag->setProperty("StickyMode", "True");
    // A press and release at one point, with no move between, is what picks the container up.
    Down(125, 325);
    Up(125, 325);
    EXPECT_TRUE(drag->isBeingDragged());
    EXPECT_EQ(Window::getCaptureWindow(), drag);
    EXPECT_EQ(drag->getAlpha(), 0.5f);
    EXPECT_TRUE(events.empty()) << "picked up without DragStarted";

    Move(175, 345);
    // The offset still counts from the tap that picked it up: 175 - 125 = 50 across and 345 - 325
    // = 20 down.
    EXPECT_EQ(Position(), Vector2(150, 320));
    events.clear();
    Down(175, 345);
    Up(175, 345);
    // The tap is far from the target, so no drop event joins the end event.
    EXPECT_EQ(events, (std::vector<int>{EventDragEnded}));
    EXPECT_FALSE(drag->isBeingDragged());
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    EXPECT_EQ(Position(), Vector2(100, 300));
}

TEST_F(DragContainerTest, LosingTheCaptureMidDragRestoresPositionAndAlpha)
{
    drag->setAlpha(0.9f);
    Down(125, 325);
    Move(145, 335);
    Move(165, 335);
    ASSERT_NE(Position(), Vector2(100, 300));
    // An alpha set during the drag is kept for later: the restore below gives 0.8, not the 0.9
    // from before the drag.
    drag->setAlpha(0.8f);
    EXPECT_EQ(drag->getAlpha(), 0.5f) << "the drag alpha stays while dragging";
    // Gives up the capture without a touch up, so the restore must come from the capture loss
    // alone.
    drag->releaseInput();
    EXPECT_EQ(Position(), Vector2(100, 300));
    EXPECT_FLOAT_EQ(drag->getAlpha(), 0.8f);
    // Disabled dragging: the threshold passes without a drag.
    drag->setDraggingEnabled(false);
    Down(125, 325);
    Move(165, 335);
    EXPECT_FALSE(drag->isBeingDragged());
    Up(165, 335);
}

TEST_F(DragContainerTest, TheClassTableHasTheProgramsNames)
{
    const std::pair<const char*, const char*> rows[] = {
        {"ContainerDraggingEnabled", "True"},
        {"DragCursorImage", ""},
        {"StickyMode", "False"},
        {"UseFixedDragOffset", "False"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(drag->getProperty(row.first), String(row.second)) << row.first;
    // The name without its prefix must stay unknown.
    EXPECT_FALSE(drag->isPropertyPresent("DraggingEnabled"));
    Watch(*drag, EventDragThresholdChanged);
    Watch(*drag, EventDragAlphaChanged);
    drag->setProperty("DragThreshold", "20");
    drag->setProperty("DragAlpha", "0.25");
    EXPECT_EQ(drag->getPixelDragThreshold(), 20.0f);
    EXPECT_EQ(drag->getDragAlpha(), 0.25f);
    EXPECT_EQ(events, (std::vector<int>{EventDragThresholdChanged, EventDragAlphaChanged}));
    drag->setProperty("FixedDragOffset", "{{0,5},{0,6}}");
    EXPECT_EQ(drag->getFixedDragOffset(), UVector2(UDim(0, 5), UDim(0, 6)));

    // With the fixed offset used, the container follows by the offset from that point.
    drag->setUsingFixedDragOffset(true);
    Down(125, 325);
    // The threshold is 20 since the property was set above, so the first move has to go further
    // than that; this one goes 25.
    Move(150, 325);
    Move(160, 325);
    // The press point no longer counts: (160, 325) is (60, 25) in the container.
    EXPECT_EQ(Position(), Vector2(100 + 60 - 5, 300 + 25 - 6));
    Up(160, 325);
}
} // namespace
