/*
 * Drives the common window from outside, by injecting input into the System and reading back the
 * window's area, flags and anchor. A drag test sets the flags and limits first, then presses,
 * moves and checks, because the region found at the press decides which edges the later moves
 * change. Injected points are display pixels, while TrackPos and the anchor count from the
 * window's own corner, so the display point (195, 150) is (95, 50) in the window.
 */
#include "ui/gameui/widgets/window/SCommonWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/third/cegui/base/PropertyHelper.h"

// The common window: its properties, the region of a press, and dragging by the head and the
// borders within the limits against the display, driven by the System's touch and mouse
// injections.
namespace
{
using namespace CEGUI;

// The text is handed to log.Count with its trailing space. A zero count alone would also follow
// from a wrong text, so the test that expects exactly 1 is what gives the zero check its meaning.
const char* const TRACK_POS_WLF_NULL = "SCommonWindow::TrackPos: wlf is null. ";

// The base constructor has made the sheet and loaded the looks before common is initialised, so
// the window can be built in the initialiser list. Each test gets a new fixture, hence a window
// with default limits and both drag flags off.
class SCommonWindowTest : public TCommonWindowTest
{
protected:
    /// A 100 x 100 common window at (100, 100) of the display.
    SCommonWindowTest() : common(MakeCommon("common", sheet, 100, 100, 100, 100)) {}

    /// Touch 1 down, moved and up at screen points.
    void Press(float x, float y) { Sys().injectTouchDown(1, x, y); }
    /// A frame is drawn first: a window's input positions are mapped through its drawn place.
    void MoveTo(float x, float y)
    {
        Sys().renderGUI();
        // The System's last position of touch 1 serves as the previous point, so successive MoveTo
        // calls form one continuous path.
        const Vector2 previous = Sys().getTouchPosition(1);
        Sys().injectTouchMove(1, x, y, previous.d_x, previous.d_y);
    }
    // Ends the capture; without it a later press in the same test would start while the window
    // still held the earlier one.
    void Release(float x, float y) { Sys().injectTouchUp(1, x, y); }

    // Holds corners, not a size: d_max is the right and bottom edge, so the untouched window reads
    // (100, 100)-(200, 200).
    const URect& Area() const { return common->getArea(); }

    SCommonWindow* common;
};

TEST_F(SCommonWindowTest, PropertiesKeepTheirOrderTypesDefaultsAndHelp)
{
    struct TRow
    {
        const char* name;
        const char* type;
        const char* def;
        const char* help;
    };
    // The rows stand in the order in which the iteration must deliver the properties, so adding
    // one that sorts between them means adding a row here.
    const TRow rows[] = {
        {"DragMoveable", "bool", "False", ""},
        {"DragSizeable", "bool", "False", ""},
        {"UnifiedMaxSize", "uvector2", "{{1,0},{1,0}}",
         "Property to get/set the windows unified maximum size.  Value is a \"UVector2\"."},
        {"UnifiedMinSize", "uvector2", "{{0,0},{0,0}}",
         "Property to get/set the windows unified minimum size.  Value is a \"UVector2\"."}};
    common->beginPropertyIteration();
    for (const TRow& row : rows)
    {
        const Property* property = common->nextProperty();
        // Stops the test when the iteration runs out early, before the pointer is used below.
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(property->getName(), String(row.name));
        EXPECT_EQ(property->getDataType(), String(row.type)) << row.name;
        EXPECT_EQ(property->getHelp(), String(row.help)) << row.name;
        EXPECT_EQ(common->getProperty(row.name), String(row.def)) << row.name;
        // Asked before anything is set, so it also shows that a new window's values agree with the
        // registered defaults.
        EXPECT_TRUE(common->isPropertyDefault(row.name)) << row.name;
    }

    common->setProperty("DragMoveable", "True");
    // Each axis is {scale, offset}: the width limit is a plain 300 pixels, the height limit the
    // whole display height less 20, which is 580 on a display 600 high.
    common->setProperty("UnifiedMaxSize", "{{0,300},{1,-20}}");
    EXPECT_TRUE(common->GetDragMoveable());
    EXPECT_FALSE(common->GetDragSizeable());
    EXPECT_EQ(common->getProperty("DragMoveable"), String("True"));
    EXPECT_EQ(common->GetMaxSize().d_x.d_offset, 300.0f);
    EXPECT_EQ(common->GetMaxSize().d_y.d_scale, 1.0f);
    EXPECT_EQ(common->GetMaxSize().d_y.d_offset, -20.0f);
    EXPECT_EQ(common->getProperty("UnifiedMaxSize"),
              PropertyHelper::uvector2ToString(common->GetMaxSize()));
}

TEST_F(SCommonWindowTest, PressPositionsFallInTheirRegions)
{
    // The rows pin half-open ranges: x 89 still lies in the inner area and x 90 is the right
    // border, while 0 belongs to the window and 100 does not. Where two borders meet the corner
    // wins, so (5, 5) gives 2 and not 6 or 7.
    struct TCase
    {
        float x;
        float y;
        // Written as numbers, the regions also pin the values behind the TR_ names, so renumbering
        // those fails here.
        int32_t region;
    };
    // Inner area (10,10)-(90,90), head band from y 10 down to y 30.
    const TCase cases[] = {{5, 5, 2},   {95, 5, 3},   {5, 95, 4},  {95, 95, 5}, {50, 5, 6},
                           {5, 50, 7},  {50, 95, 8},  {95, 50, 9}, {50, 20, 1}, {50, 10, 1},
                           {50, 29, 1}, {50, 30, 0},  {50, 50, 0}, {10, 50, 0}, {89, 89, 0},
                           {90, 89, 9}, {100, 50, 0}, {-1, 0, 0},  {0, 0, 2},   {99, 99, 5},
                           {50, 100, 0}};
    for (const TCase& c : cases)
        EXPECT_EQ(common->TrackPos(Vector2(c.x, c.y)), c.region) << c.x << "," << c.y;
    EXPECT_EQ(log.Count(TRACK_POS_WLF_NULL), 0u);
}

TEST_F(SCommonWindowTest, HeadBandEndsAtTheHeadHeightAsAWindowY)
{
    // The head's 30 pixels end the band at y 30 even though the inner area starts at y 10.
    EXPECT_EQ(common->TrackPos(Vector2(50, 25)), SCommonWindow::TR_HEAD);
    // If the 30 pixels were counted from the inner top at y 10, the band would reach y 40 and this
    // point would be in the head.
    EXPECT_EQ(common->TrackPos(Vector2(50, 35)), SCommonWindow::TR_NONE);
}

TEST_F(SCommonWindowTest, WithoutALookEveryPointIsRegionZeroAndLogged)
{
    // Make assigns neither a renderer nor a look, which MakeCommon does. The cast holds because
    // the type name asked for is SCommonWindow's own.
    SCommonWindow* bare = static_cast<SCommonWindow*>(
        Make(SCommonWindow::WidgetTypeName, "bare", sheet, 300, 300, 100, 100));
    EXPECT_EQ(bare->TrackPos(Vector2(5, 5)), 0);
    EXPECT_EQ(log.Count(TRACK_POS_WLF_NULL), 1u);
    // Outside the window nothing is looked up.
    EXPECT_EQ(bare->TrackPos(Vector2(-5, 5)), 0);
    EXPECT_EQ(log.Count(TRACK_POS_WLF_NULL), 1u);

    bare->SetDragMoveable(true);
    bare->SetDragSizeable(true);
    // This is (5, 5) in the window, which with a look would be the top-left corner and start a
    // resize. Region 0 starts no drag even with both flags on, so the 50 pixel move leaves the
    // left edge at 300.
    Sys().injectTouchDown(1, 305, 305);
    Sys().injectTouchMove(1, 355, 355, 305, 305);
    EXPECT_FALSE(bare->IsMoving() || bare->IsSizing());
    EXPECT_EQ(bare->getArea().d_min.d_x.d_offset, 300.0f);
}

TEST_F(SCommonWindowTest, HeadDragMovesBothCornersAndMayLeaveTheScreen)
{
    common->SetDragMoveable(true);
    Press(150, 115);
    EXPECT_TRUE(common->IsMoving());
    EXPECT_FALSE(common->IsSizing());
    EXPECT_EQ(common->GetTrackedRegion(), SCommonWindow::TR_HEAD);
    // The press was at (150, 115), so the pointer has gone +20 and +25, and both corners must
    // shift by just that.
    MoveTo(170, 140);
    EXPECT_EQ(Area().d_min.d_x.d_offset, 120.0f);
    EXPECT_EQ(Area().d_min.d_y.d_offset, 125.0f);
    EXPECT_EQ(Area().d_max.d_x.d_offset, 220.0f);
    EXPECT_EQ(Area().d_max.d_y.d_offset, 225.0f);
    // A drag changes the pixel offsets; the scales stay 0, so the window does not become relative
    // to its parent.
    EXPECT_EQ(Area().d_min.d_x.d_scale, 0.0f);
    EXPECT_EQ(Area().d_max.d_y.d_scale, 0.0f);

    // Captured, the window keeps following a pointer that leaves the display.
    MoveTo(-500, -400);
    // Counted from the press, x went from 150 to -500, which is -650, and y from 115 to -400,
    // which is -515: the corner lands at 100 - 650 and 100 - 515.
    EXPECT_EQ(Area().d_min.d_x.d_offset, -550.0f);
    EXPECT_EQ(Area().d_min.d_y.d_offset, -415.0f);
    EXPECT_EQ(common->getPixelSize(), Size(100, 100));
    Release(-500, -400);
    EXPECT_FALSE(common->IsMoving());
    EXPECT_EQ(common->GetTrackedRegion(), 0);
    EXPECT_FALSE(common->isCapturedByThis());
}

TEST_F(SCommonWindowTest, RightEdgeStopsAtTheMaximumAndTheAnchorAdvancesOnlyByWhatWasApplied)
{
    common->SetDragSizeable(true);
    common->setProperty("UnifiedMaxSize", "{{0,300},{1,0}}");
    Press(195, 150);
    EXPECT_TRUE(common->IsSizing());
    EXPECT_EQ(common->GetTrackedRegion(), SCommonWindow::TR_RIGHT);
    MoveTo(695, 150);
    EXPECT_EQ(common->getPixelSize().d_width, 300.0f);
    EXPECT_EQ(Area().d_min.d_x.d_offset, 100.0f);
    // The pointer moved +500 but the width could grow by 200 only, so the anchor goes from 95 to
    // 95 + 200 and not to 595.
    EXPECT_EQ(common->GetAnchor().d_x, 295.0f);
    // Coming back, the width holds until the pointer passes where the edge stopped.
    MoveTo(420, 150);
    EXPECT_EQ(common->getPixelSize().d_width, 300.0f);
    // The pointer is now at 245 in the window, 50 short of the anchor at 295, so the width drops
    // from 300 to 250. An anchor that had followed the pointer would have shrunk the window too
    // early.
    MoveTo(345, 150);
    EXPECT_EQ(common->getPixelSize().d_width, 250.0f);
    EXPECT_EQ(common->getPixelSize().d_height, 100.0f);
}

TEST_F(SCommonWindowTest, EdgeLimitsCutEachStepAndTheMaximumIsTestedFirst)
{
    // In the first row the width would become 100 - 30 = 70, below 80, so the left edge stops at
    // 200 - 80 = 120. In the row with minimum 400 and maximum 300 the width would become 350; the
    // maximum is tested first and gives 300, where testing the minimum first would give 400.
    struct TCase
    {
        const char* label;
        const char* minimum;
        const char* maximum;
        float pressX;
        float pressY;
        float moveX;
        float moveY;
        // Left, top, right and bottom edges, not a width and height: a bottom of 100 under a top
        // of 100 means height zero.
        URect expected;
    };
    // The window spans (100,100)-(200,200) on the 800 x 600 display.
    const TCase cases[] = {
        {"left edge by +30 stops at the minimum width 80", "{{0,80},{0,0}}", "{{1,0},{1,0}}", 105,
         150, 135, 150, URect(UDim(0, 120), UDim(0, 100), UDim(0, 200), UDim(0, 200))},
        {"left edge by -50 grows", "{{0,0},{0,0}}", "{{1,0},{1,0}}", 105, 150, 55, 150,
         URect(UDim(0, 50), UDim(0, 100), UDim(0, 200), UDim(0, 200))},
        {"top edge by -80 stops at the maximum height 0.25 of 600", "{{0,0},{0,0}}",
         "{{1,0},{0.25,0}}", 150, 105, 150, 25,
         URect(UDim(0, 100), UDim(0, 50), UDim(0, 200), UDim(0, 200))},
        {"bottom edge shrinks to zero with the default limits", "{{0,0},{0,0}}", "{{1,0},{1,0}}",
         150, 195, 150, 0, URect(UDim(0, 100), UDim(0, 100), UDim(0, 200), UDim(0, 100))},
        {"right edge grows to the display width at most", "{{0,0},{0,0}}", "{{1,0},{1,0}}", 195,
         150, 1500, 150, URect(UDim(0, 100), UDim(0, 100), UDim(0, 900), UDim(0, 200))},
        {"minimum above maximum: growing past both gives the maximum", "{{0,400},{0,0}}",
         "{{0,300},{1,0}}", 195, 150, 445, 150,
         URect(UDim(0, 100), UDim(0, 100), UDim(0, 400), UDim(0, 200))},
        {"bottom-right corner moves the right and bottom edges", "{{0,0},{0,0}}", "{{1,0},{1,0}}",
         195, 195, 215, 225, URect(UDim(0, 100), UDim(0, 100), UDim(0, 220), UDim(0, 230))},
        {"top-left corner moves the left and top edges", "{{0,0},{0,0}}", "{{1,0},{1,0}}", 105, 105,
         95, 85, URect(UDim(0, 90), UDim(0, 80), UDim(0, 200), UDim(0, 200))}};
    for (const TCase& c : cases)
    {
        // The one window serves every row, so its place is put back first; setArea takes position
        // and size here, unlike the edges of the expected area.
        common->setArea(UDim(0, 100), UDim(0, 100), UDim(0, 100), UDim(0, 100));
        common->SetDragSizeable(true);
        common->setProperty("UnifiedMinSize", c.minimum);
        common->setProperty("UnifiedMaxSize", c.maximum);
        Press(c.pressX, c.pressY);
        MoveTo(c.moveX, c.moveY);
        // Comparing the text form checks scales and offsets of both corners at once.
        EXPECT_EQ(PropertyHelper::urectToString(Area()), PropertyHelper::urectToString(c.expected))
            << c.label;
        Release(c.moveX, c.moveY);
    }
}

TEST_F(SCommonWindowTest, PressBelowTheHeadCapturesWithoutADrag)
{
    common->SetDragMoveable(true);
    common->SetDragSizeable(true);
    // This is (50, 70) in the window, below the head and inside the borders, so region 0. With a
    // flag on, the press still captures the window.
    Press(150, 170);
    EXPECT_TRUE(common->isCapturedByThis());
    EXPECT_FALSE(common->IsMoving() || common->IsSizing());
    EXPECT_EQ(common->GetTrackedRegion(), 0);
    MoveTo(400, 400);
    EXPECT_EQ(PropertyHelper::urectToString(Area()), "{{0,100},{0,100},{0,200},{0,200}}");
    Release(400, 400);
    EXPECT_FALSE(common->isCapturedByThis());
}

TEST_F(SCommonWindowTest, EachFlagAllowsOnlyItsOwnDrag)
{
    // Sizeable only: the head does not move the window; a border resizes it.
    common->SetDragSizeable(true);
    // In the head, which needs the moveable flag. The move that follows must therefore leave the
    // left edge at 100.
    Press(150, 115);
    EXPECT_FALSE(common->IsMoving());
    MoveTo(180, 150);
    Release(180, 150);
    EXPECT_EQ(Area().d_min.d_x.d_offset, 100.0f);

    // Moveable only: a border does not resize it.
    common->SetDragSizeable(false);
    common->SetDragMoveable(true);
    // On the right border, which needs the sizeable flag. The capture depends on either flag being
    // on, not on a drag having started.
    Press(195, 150);
    EXPECT_FALSE(common->IsSizing());
    EXPECT_TRUE(common->isCapturedByThis());
    MoveTo(250, 150);
    Release(250, 150);
    EXPECT_EQ(common->getPixelSize().d_width, 100.0f);

    // Neither: no capture at all.
    common->SetDragMoveable(false);
    Press(150, 115);
    EXPECT_FALSE(common->isCapturedByThis());
    Release(150, 115);
}

TEST_F(SCommonWindowTest, TurningTheFlagOffStopsTheDragButKeepsTheCapture)
{
    common->SetDragMoveable(true);
    Press(150, 115);
    MoveTo(160, 115);
    // The drag has moved the window by 10 so far. Had it gone on, the move to 200 would bring the
    // left edge to 150 instead of leaving it at 110.
    common->SetDragMoveable(false);
    MoveTo(200, 115);
    EXPECT_EQ(Area().d_min.d_x.d_offset, 110.0f);
    EXPECT_TRUE(common->isCapturedByThis());
    Release(200, 115);
    EXPECT_FALSE(common->isCapturedByThis());
}

TEST_F(SCommonWindowTest, MouseButtonsStartAndEndADragAsTouchesDo)
{
    // The toolkit's mouse injection moves only the cursor; presses and releases reach the window.
    common->SetDragSizeable(true);
    // The button injection carries no position, so the cursor has to be placed first; (195, 195)
    // is (95, 95) in the window, the bottom-right corner.
    Sys().injectMousePosition(195, 195);
    Sys().injectMouseButtonDown(LeftButton);
    EXPECT_TRUE(common->IsSizing());
    EXPECT_EQ(common->GetTrackedRegion(), SCommonWindow::TR_BOTTOM_RIGHT);
    EXPECT_EQ(common->GetAnchor().d_x, 95.0f);
    EXPECT_TRUE(common->isCapturedByThis());
    Sys().injectMouseButtonUp(LeftButton);
    EXPECT_FALSE(common->IsSizing());
    EXPECT_EQ(common->GetTrackedRegion(), 0);
    EXPECT_FALSE(common->isCapturedByThis());
}

TEST_F(SCommonWindowTest, FactoryMakesItAndCountsItsFields)
{
    EXPECT_EQ(SCommonWindowFactory::Instance.getTypeName(), String("CEGUI/CommonWindow"));
    Window* plain = Make(GUISheet::WidgetTypeName, "plain", sheet, 0, 0, 10, 10);
    // Compared with a plain sheet rather than a fixed number, since object sizes differ between
    // platforms and builds.
    EXPECT_GT(common->GetUsedBytes(), plain->GetUsedBytes());
}
} // namespace
