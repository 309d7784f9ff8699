/*
 * Drives a frame window made from a small test look through injected touches and mouse clicks, and
 * checks its flags, rectangles, drawn colours and fired events. SetUp builds the frame at a fixed
 * place with its title bar and close button, and records the watched events in order. Tests clear
 * that record before acting, so the list they compare holds only their own events. Each state in
 * the look has its own colour, so one quad tells which state the renderer chose.
 */
#include "ui/third/cegui/widgets/FrameWindow.h"
#include "tests/ui/third/cegui/widgets/TListboxFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardFrameWindow.h"
#include "ui/third/cegui/falagard/FalagardTitlebar.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/Titlebar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Frame windows and title bars: sizing started by a touch on the border but never done by
// touch moves, the close button, dragging by the title bar, roll-up by a double tap, the
// frame renderer's states and client areas, the emptied title-bar renderer, the class tables.
namespace
{
using namespace CEGUI;

// Points in the tests are screen positions built from FRAME_X and FRAME_Y. The frame is 300 by
// 200, so it covers 200 to 500 across and 150 to 350 down.
class FrameWindowTest : public TListboxFixture
{
protected:
    static constexpr float FRAME_X = 200.0f;
    static constexpr float FRAME_Y = 150.0f;

    // Gives the base fixture the looks used below. The title bar takes the top 20 pixels except
    // the last 20 across, which belong to the close button.
    std::string ExtraLooks() const override
    {
        const std::string titleArea =
            "<Area>" + Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Abs(0)) +
            Edge("RightEdge", Rel("RightEdge", -20)) + Edge("Height", Abs(20)) + "</Area>";
        const std::string closeArea = "<Area>" + Edge("LeftEdge", Rel("RightEdge", -20)) +
                                      Edge("TopEdge", Abs(0)) + Edge("Width", Abs(20)) +
                                      Edge("Height", Abs(20)) + "</Area>";
        // The four client areas differ in their insets, so an inner rectangle shows which one was
        // picked. With title and frame, the insets 4, 20, 4, 4 turn the frame into 204, 170, 496,
        // 346. Both children are NonClient, so they are placed against the whole frame and not
        // inside that area. Only five frame states are defined, so a test may render only
        // combinations found here.
        return "<WidgetLook name=\"T/Plain\">" + Drawn("Enabled", "FF00E010") +
               Drawn("Disabled", "FF00D010") +
               "</WidgetLook>"
               "<WidgetLook name=\"T/Titlebar\">" +
               Drawn("Active", "FF00E011") + Drawn("Inactive", "FF00E012") +
               Drawn("Disabled", "FF00D011") +
               "</WidgetLook>"
               "<WidgetLook name=\"T/FrameWindow\">" +
               NamedArea("ClientWithTitleWithFrame", Inset(4, 20, 4, 4)) +
               NamedArea("ClientNoTitleWithFrame", Inset(4, 4, 4, 4)) +
               NamedArea("ClientWithTitleNoFrame", Inset(0, 20, 0, 0)) +
               NamedArea("ClientNoTitleNoFrame", Inset(0, 0, 0, 0)) +
               "<Child type=\"CEGUI/Titlebar\" nameSuffix=\"__auto_titlebar__\" "
               "renderer=\"Falagard/Titlebar\" look=\"T/Titlebar\">" +
               titleArea +
               "<Property name=\"NonClient\" value=\"True\" /></Child>"
               "<Child type=\"CEGUI/PushButton\" nameSuffix=\"__auto_closebutton__\" "
               "renderer=\"Falagard/Default\" look=\"T/Plain\">" +
               closeArea + "<Property name=\"NonClient\" value=\"True\" /></Child>" +
               Drawn("ActiveWithTitleWithFrame", "FF00E001") +
               Drawn("InactiveWithTitleWithFrame", "FF00E002") +
               Drawn("ActiveNoTitleWithFrame", "FF00E003") +
               Drawn("ActiveWithTitleNoFrame", "FF00E004") +
               Drawn("DisabledWithTitleWithFrame", "FF00D001") + "</WidgetLook>";
    }

    void SetUp() override
    {
        // The base must run first: the sheet, the log and the looks used below come from it.
        TListboxFixture::SetUp();
        frame = static_cast<FrameWindow*>(
            WindowManager::getSingleton().createWindow(FrameWindow::WidgetTypeName, "frame"));
        sheet->addChildWindow(frame);
        frame->setArea(UDim(0, FRAME_X), UDim(0, FRAME_Y), UDim(0, 300), UDim(0, 200));
        frame->setWindowRenderer(FalagardFrameWindow::TypeName);
        // Assigning the look creates the title bar and close button. The text is set afterwards,
        // when there is a title bar to receive it.
        frame->setLookNFeel("T/FrameWindow");
        frame->setText("Title");
        // EventSized is watched so that an unwanted resize would show up as an extra entry in a
        // test's event list.
        for (int id : {EventRollupToggled, EventCloseClicked, EventDragSizingStarted,
                       EventDragSizingEnded, EventSized})
            Watch(*frame, id);
        log->Clear();
    }

    // Down, move and up all use touch id 1, so together they form one gesture. A Down without its
    // Up would leave the gesture open.
    static void Down(float x, float y)
    {
        Draw();
        System::getSingleton().injectTouchDown(1, x, y);
    }
    static void Up(float x, float y) { System::getSingleton().injectTouchUp(1, x, y); }
    // Two calls at the same point in quick succession count as a double tap.
    static void Tap(float x, float y)
    {
        Down(x, y);
        Up(x, y);
    }

    FrameWindow* frame = nullptr;
};

TEST_F(FrameWindowTest, TheLookMakesTheTitleBarAndCloseButtonWhichFollowTheFrame)
{
    Titlebar* titlebar = frame->getTitlebar();
    ASSERT_NE(titlebar, nullptr);
    ASSERT_NE(frame->getCloseButton(), nullptr);
    EXPECT_EQ(titlebar->getText(), String("Title"));
    EXPECT_TRUE(frame->isTitleBarEnabled());
    // Set on the frame but read from the title bar, which shows that the frame passes the flag on
    // to its part.
    frame->setProperty("DragMovingEnabled", "False");
    EXPECT_FALSE(titlebar->isDraggingEnabled());
    frame->setProperty("CloseButtonEnabled", "False");
    EXPECT_FALSE(frame->getCloseButton()->isVisible());
    EXPECT_EQ(frame->getProperty("CloseButtonEnabled"), String("False"));
}

TEST_F(FrameWindowTest, ATouchOnTheBorderStartsSizingButTouchMovesDoNotResize)
{
    events.clear();
    // The point is 299, 100 within the frame, its last column, and so inside the right-hand border
    // of 8 pixels.
    const float x = FRAME_X + 299.0f;
    const float y = FRAME_Y + 100.0f;
    Down(x, y);
    EXPECT_TRUE(frame->isBeingSized());
    EXPECT_EQ(Window::getCaptureWindow(), frame);
    // A move 40 to the right would widen the frame to 340 if touches resized it.
    System::getSingleton().injectTouchMove(1, x + 40.0f, y, x, y);
    EXPECT_EQ(frame->getPixelSize(), Size(300.0f, 200.0f)) << "never the window with the mouse";
    Up(x + 40.0f, y);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    EXPECT_FALSE(frame->isBeingSized());
    // Start and end are the whole list; with EventSized watched too, this confirms that no resize
    // took place in between.
    EXPECT_EQ(events, (std::vector<int>{EventDragSizingStarted, EventDragSizingEnded}));

    // Inside the border, or with sizing or the frame off, a touch starts nothing.
    events.clear();
    // Three taps that must start nothing: one in the middle, one on the border with sizing off,
    // and one there with the frame off. Sizing is switched back on before the last, so only the
    // missing frame can stop it.
    Tap(FRAME_X + 150.0f, FRAME_Y + 100.0f);
    frame->setSizingEnabled(false);
    Tap(x, y);
    frame->setSizingEnabled(true);
    frame->setFrameEnabled(false);
    Tap(x, y);
    EXPECT_TRUE(events.empty());
}

TEST_F(FrameWindowTest, BordersAreFoundByTheThicknessFromEachEdge)
{
    struct Case
    {
        Vector2 point;
        FrameWindow::SizingLocation expected;
    };
    // Points are relative to the frame's top-left corner. With a thickness of 8 and a size of 300
    // by 200, left means x below 8 and right means x from 292 to below 300. So 7 is on the border,
    // 8 is not, and 300 is already outside. A point in two borders at once is a corner.
    const Case cases[] = {
        {{0, 0}, FrameWindow::SizingTopLeft},      {{299, 0}, FrameWindow::SizingTopRight},
        {{0, 199}, FrameWindow::SizingBottomLeft}, {{299, 199}, FrameWindow::SizingBottomRight},
        {{150, 7.9f}, FrameWindow::SizingTop},     {{150, 192}, FrameWindow::SizingBottom},
        {{7, 100}, FrameWindow::SizingLeft},       {{292, 100}, FrameWindow::SizingRight},
        {{8, 8}, FrameWindow::SizingNone},         {{300, 100}, FrameWindow::SizingNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame->getSizingBorderAtPoint(c.point), c.expected)
            << c.point.d_x << "," << c.point.d_y;
    frame->setProperty("SizingBorderThickness", "20");
    // At 15 the point is clear of an 8-pixel border but within one of 20, so the property must
    // reach the hit test.
    EXPECT_EQ(frame->getSizingBorderAtPoint(Vector2(15, 100)), FrameWindow::SizingLeft);
}

TEST_F(FrameWindowTest, TheCloseButtonFiresCloseClickedAndTheFrameStays)
{
    events.clear();
    const Rect close = frame->getCloseButton()->getUnclippedOuterRect();
    // The button covers the frame's top right 20 by 20 pixels, so its centre is at 290, 10 within
    // the frame, clear of the 8-pixel sizing border.
    const Vector2 p((close.d_left + close.d_right) / 2, (close.d_top + close.d_bottom) / 2);
    // A push button clicks by the left button (a touch only presses and releases it).
    Draw();
    System& system = System::getSingleton();
    system.injectMousePosition(p.d_x, p.d_y);
    system.injectMouseButtonDown(LeftButton);
    system.injectMouseButtonUp(LeftButton);
    // The frame only reports the click. Hiding or destroying the window is left to whoever handles
    // the event.
    EXPECT_EQ(events, (std::vector<int>{EventCloseClicked}));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(WindowManager::getSingleton().isWindowPresent("frame"));
}

TEST_F(FrameWindowTest, DraggingTheTitleBarByTouchMovesTheFrame)
{
    const float x = FRAME_X + 100.0f;
    // Ten pixels down is inside the 20-pixel title bar but below the 8-pixel top border, so the
    // touch starts a drag and not sizing.
    const float y = FRAME_Y + 10.0f;
    Down(x, y);
    EXPECT_TRUE(frame->getTitlebar()->isDragging());
    System::getSingleton().injectTouchMove(1, x + 30.0f, y + 10.0f, x, y);
    Up(x + 30.0f, y + 10.0f);
    // The frame moves by exactly the distance the touch moved, 30 and 10, from 200, 150 to 230,
    // 160.
    EXPECT_EQ(frame->getUnclippedOuterRect().getPosition(), Vector2(FRAME_X + 30, FRAME_Y + 10));
    EXPECT_FALSE(frame->getTitlebar()->isDragging());

    // Without the title bar's drag flag nothing moves.
    frame->getTitlebar()->setProperty("TitlebarDraggingEnabled", "False");
    // The frame has moved by 30, 10, so the touch is shifted as well to land on the same spot of
    // the title bar.
    Down(x + 30.0f, y + 10.0f);
    System::getSingleton().injectTouchMove(1, x + 80.0f, y + 10.0f, x + 30.0f, y + 10.0f);
    Up(x + 80.0f, y + 10.0f);
    EXPECT_EQ(frame->getUnclippedOuterRect().getPosition(), Vector2(FRAME_X + 30, FRAME_Y + 10));
}

TEST_F(FrameWindowTest, ADoubleTapOnTheTitleBarRollsTheFrameUpAndDown)
{
    // The second tap can only arrive as a double tap if the title bar wants multi-click events, so
    // the flag is set here and not assumed.
    frame->getTitlebar()->setWantsMultiClickEvents(true);
    events.clear();
    const float x = FRAME_X + 100.0f;
    const float y = FRAME_Y + 10.0f;
    Tap(x, y);
    Tap(x, y);
    EXPECT_TRUE(frame->isRolledup());
    EXPECT_EQ(events, (std::vector<int>{EventRollupToggled}));
    // Rolling up empties the client area, so the body no longer takes hits. The title bar still
    // does, which is what lets a second double tap open the frame again.
    EXPECT_EQ(frame->getUnclippedInnerRect().getWidth(), 0.0f);
    EXPECT_EQ(frame->getUnclippedInnerRect().getHeight(), 0.0f);
    EXPECT_FALSE(frame->isHit(Vector2(FRAME_X + 150.0f, FRAME_Y + 100.0f)));
    EXPECT_TRUE(frame->getTitlebar()->isHit(Vector2(x, y)));
    Render(*frame);
    EXPECT_TRUE(BufferOf(*frame).Quads().empty()) << "rolled up, nothing drawn";

    Tap(x, y);
    Tap(x, y);
    EXPECT_FALSE(frame->isRolledup());
    // The full client area is back: 200 + 4, 150 + 20, 500 - 4 and 350 - 4.
    EXPECT_EQ(frame->getUnclippedInnerRect(),
              Rect(FRAME_X + 4, FRAME_Y + 20, FRAME_X + 296, FRAME_Y + 196));

    // Roll-up disabled: the double tap does nothing; disabling unrolls first.
    frame->setProperty("RollUpState", "True");
    EXPECT_TRUE(frame->isRolledup());
    // Taking the ability away while rolled up must also open the frame, or no double tap could
    // open it afterwards.
    frame->setProperty("RollUpEnabled", "False");
    EXPECT_FALSE(frame->isRolledup());
    Tap(x, y);
    Tap(x, y);
    EXPECT_FALSE(frame->isRolledup());
}

TEST_F(FrameWindowTest, TheRendererPicksTheStateAndClientAreaByTitleAndFrame)
{
    // The steps visit the five states the look defines, changing title, frame, focus and enabling
    // in turn. The frame is switched back on before focus is dropped because no inactive state
    // without a frame exists in the look.
    frame->activate();
    Render(*frame);
    EXPECT_EQ(QuadColours(*frame), (std::vector<std::string>{"FF00E001"}));
    frame->setProperty("TitlebarEnabled", "False");
    Render(*frame);
    EXPECT_EQ(QuadColours(*frame), (std::vector<std::string>{"FF00E003"}));
    // Without a title the top inset falls from 20 to 4, so the client area starts at 154 instead
    // of 170.
    EXPECT_EQ(frame->getUnclippedInnerRect(),
              Rect(FRAME_X + 4, FRAME_Y + 4, FRAME_X + 296, FRAME_Y + 196));
    frame->setProperty("TitlebarEnabled", "True");
    frame->setProperty("FraFrameEnabled", "False");
    Render(*frame);
    EXPECT_EQ(QuadColours(*frame), (std::vector<std::string>{"FF00E004"}));
    frame->setFrameEnabled(true);
    frame->deactivate();
    Render(*frame);
    EXPECT_EQ(QuadColours(*frame), (std::vector<std::string>{"FF00E002"}));
    // The frame is disabled while its title and border are on, which selects the disabled variant
    // with both.
    frame->setEnabled(false);
    Render(*frame);
    EXPECT_EQ(QuadColours(*frame), (std::vector<std::string>{"FF00D001"}));

    // The title bar has a full look yet draws nothing.
    Render(*frame->getTitlebar());
    EXPECT_TRUE(BufferOf(*frame->getTitlebar()).Quads().empty());
}

TEST_F(FrameWindowTest, WithoutALookTheRendererLogsAndWithoutPartsTheFrameIsQuiet)
{
    // Has neither renderer nor look, so no title bar or close button is ever created for it.
    auto& bare = static_cast<FrameWindow&>(
        *WindowManager::getSingleton().createWindow(FrameWindow::WidgetTypeName, "bare"));
    sheet->addChildWindow(&bare);
    EXPECT_EQ(bare.getTitlebar(), nullptr);
    EXPECT_FALSE(bare.isTitleBarEnabled());
    EXPECT_FALSE(bare.isCloseButtonEnabled());
    // These setters would pass their values on to the title bar; with none present they must
    // simply return.
    bare.setTitleBarEnabled(true);
    bare.setDragMovingEnabled(false);
    bare.setText("quiet");
    bare.setWindowRenderer(FalagardFrameWindow::TypeName);
    // Clearing here limits the comparison below to the two renderer calls that follow.
    log->Clear();
    bare.getWindowRenderer()->render();
    EXPECT_EQ(bare.getWindowRenderer()->getUnclippedInnerRect(), Rect(0, 0, 0, 0));
    std::vector<std::string> ours;
    // rfind with position 0 tests for a prefix. Lines from the look manager are left out, so just
    // the renderer's own messages are compared, in order and once each.
    for (const std::string& line : log->Messages())
        if (line.rfind("WidgetLookManager", 0) != 0)
            ours.push_back(line);
    EXPECT_EQ(ours, (std::vector<std::string>{
                        "FalagardFrameWindow::render: wlf is null. ",
                        "FalagardFrameWindow::getUnclippedInnerRect: wlf is null. "}));
}

TEST_F(FrameWindowTest, TheClassTablesHaveTheProgramsNamesAndDefaults)
{
    // Values are compared as text, so a default must also format exactly like this: the thickness
    // reads "8". The four cursor images are unset and read as empty strings.
    const std::pair<const char*, const char*> rows[] = {
        {"SizingEnabled", "True"},      {"FraFrameEnabled", "True"},
        {"CloseButtonEnabled", "True"}, {"RollUpEnabled", "True"},
        {"RollUpState", "False"},       {"DragMovingEnabled", "True"},
        {"SizingBorderThickness", "8"}, {"NSSizingCursorImage", ""},
        {"EWSizingCursorImage", ""},    {"NWSESizingCursorImage", ""},
        {"NESWSizingCursorImage", ""},  {"TitlebarEnabled", "True"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(frame->getProperty(row.first), String(row.second)) << row.first;
    // The flag is registered as FraFrameEnabled only; the plainer name must not exist. The same
    // goes for the title bar's dragging flag.
    EXPECT_FALSE(frame->isPropertyPresent("FrameEnabled"));
    EXPECT_EQ(frame->getTitlebar()->getProperty("TitlebarDraggingEnabled"), String("True"));
    EXPECT_FALSE(frame->getTitlebar()->isPropertyPresent("DraggingEnabled"));
    // The text names an imageset and an image in it. A non-null pointer afterwards shows that the
    // name was resolved to an image.
    frame->setProperty("NSSizingCursorImage", "set:Icons image:Gold");
    EXPECT_NE(frame->getNSSizingCursorImage(), nullptr);
}
} // namespace
