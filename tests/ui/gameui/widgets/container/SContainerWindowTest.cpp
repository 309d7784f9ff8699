/*
 * Feeds a container touches and clock steps, then reads back what it tracked and which events it
 * fired, in order. A touch-down on the container or a child makes that finger the tracked one; a
 * move may then start a drag, which takes the capture from the child, and later moves feed the
 * velocity. Positions go in as screen pixels, while the container keeps them relative to its own
 * corner at (100, 100). A journal entry reads as watched window, event id and the window in the
 * event's args.
 */
#include "ui/gameui/widgets/container/SContainerWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/window/WindowManager.h"

// The container window: its properties, one finger tracked across its descendants, the drag
// start by distance or hold, the velocity samples on the millisecond clock and the follow
// motion, driven by the System's touch injections and time pulses.
namespace
{
using namespace CEGUI;

// A container whose motion list the test fills.
class TContainerProbe : public SContainerWindow
{
public:
    TContainerProbe() : SContainerWindow(WidgetTypeName, "probe") {}
    // Sets the list to `count` default motions, so a test can reach a given length without
    // starting that many.
    void ListMotions(size_t count) { m_Motions.assign(count, SQuadraticInterpolation<float>()); }
};

// The journal covers the box, "a" and "b" made by the constructor. A container made by Renew is
// not watched; its drag starts go to `dragStarts`, which stays 0 until then.
class SContainerWindowTest : public TContainerTest
{
protected:
    /// A 200 x 100 container at (100, 100) of the screen with the children "a" at (110, 110) and
    /// "b" at (200, 110) of the screen, 50 x 50 each.
    SContainerWindowTest()
        : box(static_cast<SContainerWindow*>(
              Make(SContainerWindow::WidgetTypeName, "box", sheet, 100, 100, 200, 100))),
          a(Make("DefaultWindow", "a", box, 10, 10, 50, 50)),
          b(Make("DefaultWindow", "b", box, 100, 10, 50, 50))
    {
        box->setWindowRenderer(SFalContainerWindow::TypeName);
        box->setLookNFeel("Common/Window");
        for (int id : {int(EventDragStarted), int(SUIE_ContainerChildDown),
                       int(SUIE_ContainerChildUp), int(EventTouchMove)})
            Watch(box, id);
        for (Window* child : {a, b})
        {
            for (int id : {int(EventTouchDown), int(EventTouchMove), int(EventTouchUp)})
                Watch(child, id);
        }
    }

    /// The container replaced by a fresh one without children, named `name`, at the same place;
    /// its drag starts are counted in `dragStarts`.
    void Renew(const std::string& name)
    {
        // Neither the children nor the renderer and look are set up again, so a test that calls
        // this must work with `box` alone and leave `a` and `b` untouched.
        WindowManager::getSingleton().destroyWindow(box);
        box = static_cast<SContainerWindow*>(
            Make(SContainerWindow::WidgetTypeName, name.c_str(), sheet, 100, 100, 200, 100));
        dragStarts = 0;
        box->subscribeEvent(EventDragStarted, Event::Subscriber(
                                                  [this](const EventArgs&)
                                                  {
                                                      ++dragStarts;
                                                      return false;
                                                  }));
    }

    // Must stay declared before `a` and `b`: members are initialized in declaration order, and
    // both children take `box` as their parent.
    SContainerWindow* box;
    Window* a;
    Window* b;
    int dragStarts = 0;
};

TEST_F(SContainerWindowTest, NewContainerFollowsNoTouchWithItsConstructorValues)
{
    EXPECT_EQ(box->GetSensitivity(), 0.1f);
    EXPECT_EQ(box->GetAutoMoveThreshold(), 0.001f);
    EXPECT_EQ(box->GetTouchReleaseFactor(), 4.5f);
    EXPECT_EQ(box->GetDragType(), SContainerWindow::DT_HORIZONTAL);
    EXPECT_TRUE(box->IsCanDrag());
    EXPECT_FALSE(box->IsDraging());
    EXPECT_FALSE(box->IsTouchActive());
    // All bits set is the id that stands for no touch, so a finger with id 0 is not mistaken for
    // none.
    EXPECT_EQ(box->GetTouchId(), 0xFFFFFFFFu);
    EXPECT_EQ(box->GetTouchDownTime(), 0.0f);
    EXPECT_TRUE(box->GetMotions().empty());
    EXPECT_EQ(SContainerWindowFactory::Instance.getTypeName(), String("CEGUI/ContainerWindow"));
    EXPECT_EQ(SFalContainerWindow::TypeName, std::string("Falagard/ContainerWindow"));
}

TEST_F(SContainerWindowTest, PropertiesCarryTheirTypesDefaultsAndHelp)
{
    struct TRow
    {
        const char* name;
        const char* type;
        const char* def;
        const char* help;
        bool atDefault;
    };
    // The members start at 0.1 and 0.001, not at the declared defaults.
    const TRow rows[] = {
        {"DragType", "string", "HorzDrag", "Set DragType: Normal/VertDrag/HorzDrag", true},
        {"TopOrLeftEdge", "image", "", "", true},
        {"BottomOrRightEdge", "image", "", "", true},
        {"SSensitivity", "float", "0.0016", "Sensitivity of switch page", false},
        {"SAutoMoveThreshold", "float", "200", "Threshold of auto moving", false},
        {"STouchReleaseFactor", "float", "4.5", "Factor of TouchUp", true}};
    // One entry for each row above: a property added to the class needs a row here as well.
    EXPECT_EQ(SContainerWindow::d_propertyInitializer.getTable().size(), 6u);
    for (const TRow& row : rows)
    {
        const Property* property = box->findProperty(row.name);
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(property->getDataType(), String(row.type)) << row.name;
        EXPECT_EQ(property->getHelp(), String(row.help)) << row.name;
        EXPECT_EQ(property->getDefault(box), String(row.def)) << row.name;
        EXPECT_EQ(box->isPropertyDefault(row.name), row.atDefault) << row.name;
    }
    // The registered name has a leading S; the plain one is unknown.
    EXPECT_EQ(box->findProperty("Sensitivity"), nullptr);

    box->setProperty("SSensitivity", "0.25");
    box->setProperty("STouchReleaseFactor", "2");
    EXPECT_EQ(box->GetSensitivity(), 0.25f);
    EXPECT_EQ(box->GetTouchReleaseFactor(), 2.0f);
    EXPECT_EQ(box->getProperty("SSensitivity"), String("0.25"));
    box->setProperty("TopOrLeftEdge", "set:Frame image:White");
    EXPECT_EQ(box->GetTopOrLeftEdge(), String("set:Frame image:White"));
    EXPECT_EQ(box->getProperty("TopOrLeftEdge"), String("set:Frame image:White"));
    box->setProperty("BottomOrRightEdge", "set:Frame image:Edge");
    EXPECT_EQ(box->getProperty("BottomOrRightEdge"), String("set:Frame image:Edge"));
}

TEST_F(SContainerWindowTest, DragTypeNamesOtherThanVertDragDragHorizontally)
{
    struct TCase
    {
        const char* set;
        int32_t type;
        const char* reads;
    };
    // "VertDrag" comes before both "Normal" and "HorzDrag", so each of them has to change the type
    // from 0 to 1. The last row shows that the match is case-sensitive.
    const TCase cases[] = {{"VertDrag", 0, "VertDrag"},
                           {"Normal", 1, "HorzDrag"},
                           {"VertDrag", 0, "VertDrag"},
                           {"HorzDrag", 1, "HorzDrag"},
                           {"vertdrag", 1, "HorzDrag"}};
    for (const TCase& c : cases)
    {
        box->setProperty("DragType", c.set);
        EXPECT_EQ(box->GetDragType(), c.type) << c.set;
        EXPECT_EQ(box->getProperty("DragType"), String(c.reads)) << c.set;
    }
}

TEST_F(SContainerWindowTest, MoveOfATenthOfAnInchAlongEitherAxisStartsTheDrag)
{
    struct TCase
    {
        const char* dragType;
        float dx;
        float dy;
        bool starts;
    };
    // DPI 160: 16 pixels are 0.1 inch, whatever the drag axis.
    const TCase cases[] = {{"VertDrag", 15, 0, false}, {"VertDrag", 16, 0, true},
                           {"VertDrag", -16, 0, true}, {"HorzDrag", 0, 15, false},
                           {"HorzDrag", 0, 16, true},  {"HorzDrag", 15, -15, false}};
    uint32_t id = 1;
    for (const TCase& c : cases)
    {
        // A fresh container each time: a plain one stays dragging.
        Renew("box" + std::to_string(id));
        box->setProperty("DragType", c.dragType);
        Down(id, 150, 150);
        // 20 ms stays far below the hold time, so only the distance can start the drag. It also
        // gives the velocity its divisor: 16 / 0.02 = 800 pixels per second.
        Advance(20);
        // Each axis is judged alone: (15, -15) is about 21 pixels long, yet neither axis reaches
        // 16, so no drag starts.
        MoveTo(id, 150 + c.dx, 150 + c.dy);
        EXPECT_EQ(box->IsDraging(), c.starts) << c.dragType << " " << c.dx << "," << c.dy;
        EXPECT_EQ(dragStarts, c.starts ? 1 : 0);
        if (c.starts)
        {
            // The average since the touch-down: d / 0.02 s.
            EXPECT_NEAR(box->GetCurVelocity().d_x, c.dx / 0.02f, 0.1f);
            EXPECT_NEAR(box->GetCurVelocity().d_y, c.dy / 0.02f, 0.1f);
            // The axis position is the finger's along the drag axis, in window pixels.
            const float axis = c.dragType[0] == 'V' ? 50 + c.dy : 50 + c.dx;
            // The finger goes down at 150 - 100 = 50 in the window. A vertical drag started by 16
            // pixels sideways therefore still reads 50, not 66.
            EXPECT_EQ(box->GetDragAxisPos(), axis);
        }
        Up(id, 150 + c.dx, 150 + c.dy);
        ++id;
    }
}

TEST_F(SContainerWindowTest, TouchHeldOverFourTenthsOfASecondStartsTheDragAtTheNextMove)
{
    Down(1, 150, 150);
    // 390 ms is under the hold time and 2 pixels are only 0.0125 inch, so neither condition is
    // met. As no drag starts, the same container can serve the second touch.
    Advance(390);
    MoveTo(1, 152, 150);
    EXPECT_FALSE(box->IsDraging());
    Up(1, 152, 150);

    Down(2, 150, 150);
    EXPECT_EQ(box->GetTouchDownTime(), Sys().getCurTimeElapsed());
    Advance(410);
    // Time alone starts nothing: the hold takes effect when a move arrives.
    EXPECT_FALSE(box->IsDraging());
    MoveTo(2, 152, 149);
    EXPECT_TRUE(box->IsDraging());
    // Averaged since the touch-down, as for a drag started by distance: 2 / 0.41 is about 4.9
    // pixels per second.
    EXPECT_NEAR(box->GetCurVelocity().d_x, 2.0f / 0.41f, 0.001f);
    EXPECT_NEAR(box->GetCurVelocity().d_y, -1.0f / 0.41f, 0.001f);
    Up(2, 152, 149);
    // The release sets the time back to 0, the value of a container without a touch.
    EXPECT_EQ(box->GetTouchDownTime(), 0.0f);
}

TEST_F(SContainerWindowTest, VelocitySamplesSkipBlendReplaceOrReverse)
{
    struct TCase
    {
        // Time between the move that starts the drag and the sampled one; it decides whether the
        // sample is skipped, blended or taken raw.
        uint32_t ms;
        float dx;
        float dy;
        bool skipped;
        float vx; // < -1000: blended with weight ms / 100 from the previous x.
        float vy;
    };
    // A marker, not a velocity: the loop compares with it exactly and then works out the expected
    // blend itself.
    const float BLEND = -10000.0f;
    const TCase cases[] = {
        {5, 10, 0, true, 0, 0},         // too soon: nothing changes
        {150, 15, 0, false, 100, 0},    // after a pause: the raw velocity
        {50, 5, 10, false, BLEND, 200}, // same sign on x: blended; y was still: raw
        {50, -10, 0, false, -200, 0},   // reversed on x: raw; y raw 0 blends toward 0
    };
    int fresh = 0;
    for (const TCase& c : cases)
    {
        // A fresh drag at 200 pixels per second along x: 20 pixels in 0.1 s.
        Renew("fresh" + std::to_string(++fresh));
        Down(1, 150, 150);
        Advance(100);
        MoveTo(1, 170, 150);
        ASSERT_TRUE(box->IsDraging());
        // Taken after the drag has started, so it holds 200 along x and 0 along y for each row.
        const Vector2 before = box->GetCurVelocity();
        const Vector2 lastPos = box->GetLastPos();
        const uint32_t lastTime = box->GetLastSampleTime();
        // Samples are stamped with the millisecond clock, whereas the touch-down time is read from
        // the UI clock.
        EXPECT_EQ(lastTime, SGetMilliSecondes());
        Advance(c.ms);
        MoveTo(1, 170 + c.dx, 150 + c.dy);
        const Vector2 after = box->GetCurVelocity();
        if (c.skipped)
        {
            EXPECT_EQ(after.d_x, before.d_x);
            EXPECT_EQ(after.d_y, before.d_y);
            // Position and time have to stay behind together: if just one moved on, the next
            // distance would be divided by the wrong interval.
            EXPECT_EQ(box->GetLastPos().d_x, lastPos.d_x);
            EXPECT_EQ(box->GetLastSampleTime(), lastTime);
        }
        else
        {
            const float w = c.ms / 100.0f;
            // For the row with 5 pixels in 50 ms the raw velocity is 5 / 0.05 = 100 and the weight
            // 0.5, so 100 * 0.5 + 200 * 0.5 = 150 is expected.
            const float vx =
                c.vx == BLEND ? c.dx / (c.ms / 1000.0f) * w + before.d_x * (1 - w) : c.vx;
            // The velocity along y was 0 before, so a still y is expected to stay 0 whatever the
            // weight.
            const float vy = c.dy == 0.0f ? before.d_y * (1 - w) : c.vy;
            EXPECT_NEAR(after.d_x, vx, 0.01f) << c.ms;
            EXPECT_NEAR(after.d_y, vy, 0.01f) << c.ms;
            // In window pixels: the finger was at 170 - 100 = 70 before this move.
            EXPECT_EQ(box->GetLastPos().d_x, 70 + c.dx);
            EXPECT_EQ(box->GetLastSampleTime(), SGetMilliSecondes());
        }
        Up(1, 170 + c.dx, 150 + c.dy);
    }
}

TEST_F(SContainerWindowTest, ChildTouchesAreTrackedAndReportedByTheContainer)
{
    // "a" spans (110, 110)-(160, 160) of the screen.
    Down(1, 120, 120);
    EXPECT_TRUE(box->IsTouchActive());
    EXPECT_EQ(box->GetTouchId(), 1u);
    // The touch is on the child, but the position is relative to the container: 120 - 100 = 20.
    EXPECT_EQ(box->GetTouchDownPos().d_x, 20.0f);
    EXPECT_EQ(box->GetTouchDownPos().d_y, 20.0f);
    EXPECT_TRUE(a->isCapturedByThis());
    Sys().renderGUI();
    // The container takes the child's move: handled, and the child fires no move of its own.
    EXPECT_TRUE(Sys().injectTouchMove(1, 125, 122, 120, 120));
    Up(1, 125, 122);
    EXPECT_FALSE(box->IsTouchActive());
    EXPECT_EQ(box->GetTouchId(), 0xFFFFFFFFu);
    EXPECT_EQ(box->GetTouchDownTime(), 0.0f);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    // The container reports before the child's own event fires, at the touch-down and at the
    // release. The down report names the child, the up report the container itself.
    const std::vector<std::string> expected = {"box 190 a", "a 158 a", "box 191 box", "a 161 a"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(box->IsDraging());
}

TEST_F(SContainerWindowTest, ChildUpIsReportedWithTheContainerAndTheTouchPoint)
{
    std::vector<TouchEventArgs> ups;
    box->subscribeEvent(SUIE_ContainerChildUp,
                        Event::Subscriber(
                            [&ups](const EventArgs& args)
                            {
                                ups.push_back(static_cast<const TouchEventArgs&>(args));
                                return false;
                            }));
    Down(7, 120, 120);
    Up(7, 130, 140);
    ASSERT_EQ(ups.size(), 1u);
    // A handler cannot learn from the args which child was released; the window is the container.
    EXPECT_EQ(ups[0].window, box);
    EXPECT_EQ(ups[0].position.d_x, 130.0f);
    EXPECT_EQ(ups[0].position.d_y, 140.0f);
    // Finger 7 is not passed on either: the id, point count and touch times stay 0, and only the
    // position is filled in.
    EXPECT_EQ(ups[0].id, 0u);
    EXPECT_EQ(ups[0].pointcount, 0u);
    EXPECT_EQ(ups[0].touchtimes, 0.0f);
}

TEST_F(SContainerWindowTest, DragFromAChildCapturesTheContainerThatThenStaysDragging)
{
    Down(1, 120, 120);
    Advance(20);
    // 20 pixels at DPI 160 are 0.125 inch, enough to start the drag on this first move.
    MoveTo(1, 140, 120);
    EXPECT_TRUE(box->IsDraging());
    EXPECT_TRUE(box->isCapturedByThis());
    // With distribution off, the capturing container gets the next move itself, which the last
    // journal entry below confirms.
    EXPECT_FALSE(box->distributesCapturedInputs());
    MoveTo(1, 160, 120);
    Up(1, 160, 120);
    EXPECT_FALSE(box->IsTouchActive());
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    // A plain container only samples at the end of a drag: it stays in the dragging state.
    EXPECT_TRUE(box->IsDraging());
    // The first move is the child's, taken by the container; the second is the container's.
    const std::vector<std::string> expected = {"box 190 a", "a 158 a", "box 64 box", "box 160 box"};
    // There is no child-up report and no touch-up on "a", because the capture had left the child
    // before the release.
    EXPECT_EQ(journal, expected);
}

TEST_F(SContainerWindowTest, SecondFingerChangesNothingWhileTheFirstIsDown)
{
    Down(1, 120, 120);
    Down(2, 210, 120);
    EXPECT_EQ(box->GetTouchId(), 1u);
    // 40 pixels would be far enough for a drag if this finger were the tracked one.
    MoveTo(2, 250, 150);
    EXPECT_FALSE(box->IsDraging());
    Up(2, 250, 150);
    EXPECT_TRUE(box->IsTouchActive());
    EXPECT_EQ(box->GetTouchId(), 1u);
    const long childDowns = std::count(journal.begin(), journal.end(), "box 190 a");
    EXPECT_EQ(childDowns, 1);
    // The second finger's release must not be reported as the end of the first one's touch.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "box 191 box"), 0);
    Up(1, 120, 120);
    EXPECT_FALSE(box->IsTouchActive());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "box 191 box"), 1);
}

TEST_F(SContainerWindowTest, TouchDownTakesOverWhenTheTrackedTouchWasLost)
{
    Down(1, 150, 150);
    ASSERT_EQ(box->GetTouchId(), 1u);
    // The release happens while no sheet is shown: the System drops the touch unseen.
    sheet->hide();
    Up(1, 150, 150);
    sheet->show();
    // The System holds no touch any more while the container still tracks id 1. That sets this
    // case apart from a second finger during a held touch, which is ignored.
    EXPECT_EQ(Sys().getHeldTouchCount(), 0u);
    EXPECT_TRUE(box->IsTouchActive());
    Down(2, 210, 120);
    EXPECT_TRUE(box->IsTouchActive());
    EXPECT_EQ(box->GetTouchId(), 2u);
    Up(2, 210, 120);
    EXPECT_FALSE(box->IsTouchActive());
}

TEST_F(SContainerWindowTest, WithoutCanDragTouchesAreTrackedButNoDragStarts)
{
    box->SetCanDrag(0);
    EXPECT_FALSE(box->IsCanDrag());
    Down(1, 120, 120);
    Advance(500);
    // Held for 500 ms and moved by 30 pixels, the touch meets both start conditions, so only the
    // flag holds the drag back.
    MoveTo(1, 150, 150);
    EXPECT_TRUE(box->IsTouchActive());
    EXPECT_FALSE(box->IsDraging());
    Up(1, 150, 150);
    // The same entries as for a tap: without a drag the child keeps the capture and gets its
    // release.
    const std::vector<std::string> expected = {"box 190 a", "a 158 a", "box 191 box", "a 161 a"};
    EXPECT_EQ(journal, expected);
    // A value other than 1 switches dragging on too.
    box->SetCanDrag(7);
    EXPECT_TRUE(box->IsCanDrag());
}

TEST_F(SContainerWindowTest, FollowMotionIsOneLinearMotionOverSeventyMilliseconds)
{
    TContainerProbe probe;
    // A distance this close to zero adds no motion at all.
    probe.StartFollowMotion(0.00005f);
    EXPECT_TRUE(probe.GetMotions().empty());
    probe.StartFollowMotion(14.0f);
    ASSERT_EQ(probe.GetMotions().size(), 1u);
    const SQuadraticInterpolation<float>& motion = probe.GetMotions()[0];
    EXPECT_EQ(motion.m_Mode, 0);
    EXPECT_EQ(motion.m_Active, 1);
    // The distance spread evenly over the duration: 14 / 0.07 = 200 pixels per second, with no
    // acceleration.
    EXPECT_FLOAT_EQ(motion.m_Speed, 200.0f);
    EXPECT_EQ(motion.m_Acceleration, 0.0f);
    // The expected value is a float widened to double; the double literal 0.07 differs slightly
    // and would fail this exact comparison.
    EXPECT_EQ(motion.m_Duration, static_cast<double>(0.07f));
    EXPECT_EQ(motion.m_Elapsed, 0.0);
    EXPECT_EQ(motion.m_Target, 14.0f);
    EXPECT_EQ(motion.m_Travelled, 0.0f);
    EXPECT_EQ(motion.m_Step, 0.0f);
    EXPECT_EQ(motion.m_TurnAtHalf, 0);

    // With 30 motions listed the new one replaces them all, leaving a single entry; with 31 the
    // call leaves the list as it is. The sign of the distance carries over to the speed: -7 / 0.07
    // = -100.
    probe.ListMotions(30);
    probe.StartFollowMotion(-7.0f);
    ASSERT_EQ(probe.GetMotions().size(), 1u);
    EXPECT_FLOAT_EQ(probe.GetMotions()[0].m_Speed, -100.0f);
    probe.ListMotions(31);
    probe.StartFollowMotion(-7.0f);
    EXPECT_EQ(probe.GetMotions().size(), 31u);
}

TEST_F(SContainerWindowTest, TimePulsesReachTheMotionUpdate)
{
    class TUpdateProbe : public SContainerWindow
    {
    public:
        using SContainerWindow::SContainerWindow;
        // Records the step instead of moving anything, so the test sees exactly what the pulse
        // handed down, in seconds.
        void UpdateMotion(float elapsed) override { steps.push_back(elapsed); }
        std::vector<float> steps;
    };
    TUpdateProbe probe(SContainerWindow::WidgetTypeName, "updates");
    sheet->addChildWindow(&probe);
    Sys().injectTimePulse(0.05f);
    // The probe lives on the stack, so it has to leave the sheet before the test ends; otherwise
    // the sheet would keep a pointer to a destroyed window.
    sheet->removeChildWindow(&probe);
    EXPECT_EQ(probe.steps, std::vector<float>{0.05f});
}

TEST_F(SContainerWindowTest, SelectedWindowChangeFiresItsEvent)
{
    Watch(box, EventSelWndChanged);
    WindowEventArgs args(a);
    box->onSelWndChanged(args);
    // The event fires on the container, but the args go through unchanged and still name "a".
    EXPECT_EQ(journal, std::vector<std::string>{"box 166 a"});
}
} // namespace
