/*
 * Checks where the slide container puts its content, which motion it picks and which events it
 * fires. The fixture builds one container with its content, and touches go in through Drag and
 * Release or the plain touch calls. Time passes through Advance, in whose frames the container
 * moves the content. The results are read from P() for the position, GetMotions() for the running
 * motion and the journal for the events. Release lifts the finger where Drag left it, so a Drag
 * has to come first. Several tests skip the touch and call StartInertia or StartSpringBack to give
 * an exact velocity in pixels per second.
 */
#include "ui/gameui/widgets/container/SSlideContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/falagard/FalagardButton.h"
#include "ui/third/cegui/falagard/FalagardDefault.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/Thumb.h"
#include "ui/third/cegui/window/WindowManager.h"

// The slide container in its test look ("SlideContainer.looknfeel"): a content of 100 x 1000
// dragged in a 100 x 300 view by injected touches and time pulses on both test clocks, its
// resistance past the ends, glide, spring-back and settling, and its scroll bars.
namespace
{
using namespace CEGUI;
using SlideMotion = SQuadraticInterpolation<float>;

/// DPI 160: one inch per second is 160 pixels per second.
constexpr float SLIDE_INCH = 160.0f;

// Positions are negative once the content is scrolled on: with 1000 pixels in a view of 300 the
// content rests anywhere from 0 (top edge) to 300 - 1000 = -700 (bottom edge). Values outside that
// range are overshoot, which a spring takes back.
class SSlideContainerTest : public TContainerTest
{
protected:
    /// The container at (100, 100) of the screen, vertical, its content at (0, 0).
    SSlideContainerTest()
    {
        // The look and the renderer factories are registered first because setWindowRenderer and
        // setLookNFeel below refer to them by name.
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("SlideContainer.looknfeel",
                                                                      "looknfeels");
        WindowRendererManager& renderers = WindowRendererManager::getSingleton();
        renderers.addFactory<TplWindowRendererFactory<FalagardDefault>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardScrollbar>>();
        renderers.addFactory<TplWindowRendererFactory<FalagardButton>>();
        slide = static_cast<SSlideContainer*>(
            Make(SSlideContainer::WidgetTypeName, "slide", sheet, 100, 100, 100, 300));
        slide->setWindowRenderer(FalagardDefault::TypeName);
        slide->setLookNFeel("Slide/Container");
        // Read after setLookNFeel, since the look brings the content and the bars; a container
        // without a look has no content, as the test with missing parts shows.
        content = slide->GetContainer();
        content->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 1000));
        // Watched last, so the journal holds nothing from the set-up above.
        for (int id : {int(EventDragStarted), int(EventDragEnded), int(SUIE_DragToEnding),
                       int(SUIE_DragToBeginning), int(SUIE_DragMoveFinished)})
            Watch(slide, id);
    }

    /// The content along the drag axis.
    float P() const
    {
        // The axis is looked up on each call, so a test that changes DragType needs no other
        // switch to read the right coordinate.
        return slide->GetDragType() == SContainerWindow::DT_HORIZONTAL
                   ? content->getAbsoluteXPosition()
                   : content->getAbsoluteYPosition();
    }
    /// `count` frames of `ms` milliseconds each (the System steps at most 66 ms at a time).
    void Frames(int count, uint32_t ms = 20)
    {
        for (int frame = 0; frame < count; ++frame)
            Advance(ms);
    }
    /// How often event `id` was fired on the container.
    size_t Count(int id) const
    {
        // The whole entry has to match, so the id must stand between the two window names exactly
        // as the journal writes it.
        const std::string entry = "slide " + std::to_string(id) + " slide";
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
    }
    /// Touch 1 down at `from` (screen), moved 20 pixels along the axis to start the drag, then
    /// `travel` pixels more; the finger then rests for 0.1 s.
    void Drag(const Vector2& from, float travel)
    {
        const bool horizontal = slide->GetDragType() == SContainerWindow::DT_HORIZONTAL;
        const Vector2 step = horizontal ? Vector2(1.0f, 0.0f) : Vector2(0.0f, 1.0f);
        // The 20 starting pixels go the same way as the travel. From (150, 350) with travel -50
        // the finger goes to y 330, which starts the drag, and then to y 280.
        const float sign = travel < 0.0f ? -1.0f : 1.0f;
        Down(1, from.d_x, from.d_y);
        Advance(20);
        // These first 20 pixels do not scroll the content: a travel of 100 past the top ends at
        // 100 x 0.45 = 45, not at 120 x 0.45 = 54.
        const Vector2 started = from + step * (20.0f * sign);
        MoveTo(1, started.d_x, started.d_y);
        Advance(20);
        const Vector2 end = started + step * travel;
        MoveTo(1, end.d_x, end.d_y);
        // The content catches up with the finger over several frames, so the rest lets it arrive.
        // It also makes the release a slow one, which starts no glide.
        Frames(5);
        // Kept so that Release lifts the finger without a further move, which would add to the
        // travel.
        last = end;
    }
    void Release() { Up(1, last.d_x, last.d_y); }
    /// Frames until the container is idle with no motion, at most 3 s; false when it never was.
    bool RunToRest()
    {
        for (int frame = 0; frame < 300; ++frame)
        {
            // A frame runs before the first check, so a motion that is only due to start in the
            // next frame is not mistaken for rest.
            Advance(10);
            // All three are needed: the content's own auto-moving runs apart from the container's
            // motion list, so an empty list alone does not mean that the content stands still.
            if (slide->GetSlideState() == SSlideContainer::SS_IDLE && slide->GetMotions().empty() &&
                !content->isAutoMoving())
                return true;
        }
        return false;
    }

    SSlideContainer* slide = nullptr;
    // The container's own part, not a separate window of the test. Tests move and resize it
    // directly, and the container reacts to that as well.
    Window* content = nullptr;
    Vector2 last;
};

TEST_F(SSlideContainerTest, NewContainerHasItsPartsAndConstructorValues)
{
    EXPECT_EQ(slide->GetDragType(), SContainerWindow::DT_VERTICAL);
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_IDLE);
    EXPECT_EQ(slide->GetScrollbarHideCountdown(), 0.0f);
    EXPECT_EQ(slide->GetScrollHideTime(), 1.0f);
    EXPECT_EQ(slide->GetInertiaAcceleration(), 640.0f);
    EXPECT_EQ(slide->GetOutAreaResistance(), 0.45f);
    EXPECT_EQ(slide->GetSpringResistance(), 0.01f);
    ASSERT_NE(content, nullptr);
    // Part names are the container's name followed by a fixed suffix. The look-up goes by these
    // names, which lets the next but one test supply a part by hand.
    EXPECT_EQ(content->getName(), String("slide__auto_container__"));
    EXPECT_EQ(content->getAutoMovingTime(), 0.3f);
    for (Scrollbar* bar : {slide->GetHScrollbar(), slide->GetVScrollbar()})
    {
        ASSERT_NE(bar, nullptr);
        // With true the bar's own visible flag is asked, without regard to its parents.
        EXPECT_FALSE(bar->isVisible(true));
        EXPECT_FALSE(bar->isClippedByParent());
    }
    EXPECT_EQ(slide->GetHScrollbar()->getName(), String("slide__auto_h_scrollbar__"));
    EXPECT_EQ(slide->GetVScrollbar()->getName(), String("slide__auto_v_scrollbar__"));
    EXPECT_EQ(SSlideWindowFactory::Instance.getTypeName(), String("CEGUI/SlideContainer"));
    // The qualified call reaches the base class's version, so this holds that the slide container
    // adds nothing to the reported size.
    EXPECT_EQ(slide->GetUsedBytes(), slide->SContainerWindow::GetUsedBytes());
}

TEST_F(SSlideContainerTest, PropertiesKeepTheirNamesDefaultsAndHelpTexts)
{
    struct TCase
    {
        const char* name;
        const char* help;
        const char* defaultText;
        const char* value;
        bool atDefault;
    };
    // The members start at 640 and 0.45, not at the declared defaults, and 1.0 reads "1": these
    // three count as not at their defaults and are written to layouts.
    const TCase cases[] = {
        {"ScrollHideTime", "Set Scrollbar hide time:", "1.0", "1", false},
        {"InertiaAcceleration", "Set friction force for Inertia:", "2000", "640", false},
        {"OutAreaResistance", "Setting beyond the boundaries of resistance coefficient:", "0.3",
         "0.45", false},
        {"SpringResistance", "Set the spring campaign of resistance coefficient:", "0.01", "0.01",
         true},
    };
    // A property added to the container has to be counted here and given a row in the table above.
    EXPECT_EQ(SSlideContainer::d_propertyInitializer.getTable().size(), 4u);
    for (const TCase& c : cases)
    {
        const Property* property = slide->findProperty(c.name);
        ASSERT_NE(property, nullptr) << c.name;
        EXPECT_EQ(property->getHelp(), String(c.help)) << c.name;
        EXPECT_EQ(property->getDataType(), String("float")) << c.name;
        EXPECT_EQ(property->getDefault(slide), String(c.defaultText)) << c.name;
        EXPECT_EQ(slide->getProperty(c.name), String(c.value)) << c.name;
        EXPECT_EQ(property->isDefault(slide), c.atDefault) << c.name;
    }
    // The four new values are exact in binary floating point, so they can be compared without a
    // tolerance after the trip through text.
    slide->setProperty("ScrollHideTime", "2.5");
    slide->setProperty("InertiaAcceleration", "100");
    slide->setProperty("OutAreaResistance", "0.25");
    slide->setProperty("SpringResistance", "0.5");
    EXPECT_EQ(slide->GetScrollHideTime(), 2.5f);
    EXPECT_EQ(slide->GetInertiaAcceleration(), 100.0f);
    EXPECT_EQ(slide->GetOutAreaResistance(), 0.25f);
    EXPECT_EQ(slide->GetSpringResistance(), 0.5f);
    // The container's own properties stay available.
    EXPECT_EQ(slide->getProperty("DragType"), String("VertDrag"));
}

TEST_F(SSlideContainerTest, MissingPartsAreLoggedAndLeaveTheContainerInert)
{
    // No look is set, so the window has no child parts and initialiseComponents finds nothing to
    // bind.
    auto* bare = static_cast<SSlideContainer*>(
        Make(SSlideContainer::WidgetTypeName, "bare", sheet, 300, 100, 100, 300));
    bare->initialiseComponents();
    EXPECT_EQ(log.Count("SSlideContainer::initialiseComponents: m_Container is null. "), 1u);
    EXPECT_EQ(bare->GetContainer(), nullptr);
    std::vector<std::string> events;
    bare->subscribeEvent(SUIE_DragMoveFinished, Event::Subscriber(
                                                    [&events](const EventArgs&)
                                                    {
                                                        events.push_back("196");
                                                        return false;
                                                    }));
    // A full drag inside the bare container: 50 pixels up and then 100 more, well beyond the 20
    // that start a drag elsewhere in these tests.
    Down(1, 350, 300);
    Advance(20);
    MoveTo(1, 350, 250);
    Advance(20);
    MoveTo(1, 350, 150);
    Up(1, 350, 150);
    Frames(3);
    // Each entry point is called directly because it has to cope with a null content by itself.
    // The velocity of 1000 is 1000 / 160 = 6.25 inches per second, enough for a glide if there
    // were a content.
    bare->StartInertia(1000.0f);
    bare->StartSpringBack(1000.0f);
    bare->SettleContent();
    bare->ScrollContent(50.0f);
    bare->StopSlide();
    EXPECT_EQ(bare->IsOutOfArea(), 0);
    EXPECT_TRUE(bare->GetMotions().empty());
    EXPECT_EQ(bare->GetSlideState(), SSlideContainer::SS_IDLE);
    // Even the finished event is held back without a content, although settling normally fires it.
    EXPECT_TRUE(events.empty());

    // The first part missing stops the look-up: here the horizontal bar.
    Make("DefaultWindow", "bare__auto_container__", bare, 0, 0, 100, 1000);
    bare->initialiseComponents();
    EXPECT_EQ(log.Count("SSlideContainer::initialiseComponents: m_HScrollbar is null. "), 1u);
    EXPECT_NE(bare->GetContainer(), nullptr);
    EXPECT_EQ(bare->GetHScrollbar(), nullptr);
    EXPECT_EQ(bare->GetVScrollbar(), nullptr);
    // A content taken away is forgotten.
    bare->removeChildWindow("bare__auto_container__");
    // The pointer has to be dropped when the child leaves, because the window lives on: the next
    // line still finds it by name.
    EXPECT_EQ(bare->GetContainer(), nullptr);
    Window* away = WindowManager::getSingleton().getWindow("bare__auto_container__");
    sheet->addChildWindow(away);
    // No expectation follows. The step passes when the former content can be moved under another
    // parent although the container has already forgotten it.
    away->setPosition(UVector2(UDim(0, 5), UDim(0, 5)));
}

TEST_F(SSlideContainerTest, ContentFollowsOnlyWhenLongerThanTheViewByMoreThanAPixel)
{
    struct TCase
    {
        float length;
        bool follows;
    };
    for (const TCase& c : {TCase{300, false}, TCase{301, false}, TCase{302, true}})
    {
        // Ends whatever the previous length left running before the content is measured anew.
        slide->StopSlide();
        content->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, c.length));
        Drag(Vector2(150, 350), -50);
        // The two checks leave no middle ground: the content either followed by more than a pixel
        // or stayed at exactly 0. At 302 the range is just 2 pixels, so most of the drag is
        // overshoot.
        EXPECT_EQ(P() < -1.0f, c.follows) << c.length << ": " << P();
        EXPECT_EQ(P() == 0.0f, !c.follows) << c.length;
        Release();
        EXPECT_TRUE(RunToRest()) << c.length;
    }
}

TEST_F(SSlideContainerTest, DraggedPastTheTopTheContentResistsAndReportsTheEdge)
{
    // Written out instead of calling Drag, whose resting frames would hide the single steps. The
    // finger makes 20 pixels to start and then 100 past the top.
    Down(1, 150, 150);
    Advance(20);
    MoveTo(1, 150, 170);
    Advance(20);
    MoveTo(1, 150, 270);
    // Vertically every step past the top reports it.
    size_t steps = 0;
    for (int frame = 0; frame < 6; ++frame)
    {
        const float before = P();
        const size_t reported = Count(SUIE_DragToBeginning);
        Advance(20);
        // A frame that leaves the content in place is not counted; one that moves it must add
        // exactly one report.
        if (P() != before)
        {
            ++steps;
            EXPECT_EQ(Count(SUIE_DragToBeginning), reported + 1) << frame;
        }
    }
    // Rules out a single jump to the finger, for which the check in the loop would prove little.
    EXPECT_GE(steps, 3u);
    EXPECT_NEAR(P(), 45.0f, 0.01f);
    EXPECT_EQ(Count(SUIE_DragToEnding), 0u);

    // Released still: an eased spring of 0.45 x 0.59999996 + 0.1 s back to the edge.
    Release();
    ASSERT_EQ(slide->GetMotions().size(), 1u);
    const SlideMotion& spring = slide->GetMotions()[0];
    EXPECT_EQ(spring.m_Mode, SlideMotion::MODE_EASE_OUT);
    // For a spring the target is the distance still to go, not a position: from 45 back to 0 is
    // -45.
    EXPECT_NEAR(spring.m_Target, -45.0f, 0.01f);
    // About 0.37 s. The comparison is exact, so the factor is written as the float just below
    // 0.6f; 0.6f itself is a different value.
    EXPECT_EQ(static_cast<float>(spring.m_Duration), 0.45f * 0.59999996f + 0.1f);
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_SPRING_BACK);
    EXPECT_EQ(Count(EventDragEnded), 1u);
    // The drag ends at the release, but the move counts as finished when the spring has brought
    // the content home.
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 0u);
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(P(), 0.0f, 0.001f);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);
}

TEST_F(SSlideContainerTest, HorizontalListReportsTheEdgeOncePerCrossing)
{
    // P() and Drag() follow this property, so the rest of the test works along x. The content now
    // runs from 0 to 100 - 1000 = -900.
    slide->setProperty("DragType", "HorzDrag");
    content->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 1000), UDim(0, 300));
    Drag(Vector2(150, 250), 100);
    EXPECT_NEAR(P(), 45.0f, 0.01f);
    // One report although the content takes several steps past the edge, unlike the vertical case,
    // which reports each step.
    EXPECT_EQ(Count(SUIE_DragToBeginning), 1u);
    Release();
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(P(), 0.0f, 0.001f);

    // At the far end: dragged left past it.
    content->setPosition(UVector2(UDim(0, -900), UDim(0, 0)));
    Drag(Vector2(150, 250), -100);
    // 100 pixels past the edge at -900, held back to 100 x 0.45 = 45.
    EXPECT_NEAR(P(), -945.0f, 0.01f);
    EXPECT_EQ(Count(SUIE_DragToEnding), 1u);
    Release();
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(P(), -900.0f, 0.001f);
}

TEST_F(SSlideContainerTest, ReleaseSpeedChoosesSettlingOrAGlideOfBoundedLength)
{
    struct TCase
    {
        float velocity;
        double duration;
    };
    // s inches per second glide s / 4.5 seconds, within 0.6 and 1.2.
    const TCase cases[] = {{1.0f * SLIDE_INCH, 0.6},
                           {-3.6f * SLIDE_INCH, 0.8},
                           {20.0f * SLIDE_INCH, 1.2},
                           {-5.4f * SLIDE_INCH, 1.2}};
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -300)));
    for (const TCase& c : cases)
    {
        // No StopSlide between the cases: a new glide replaces the running one, so the list stays
        // at one motion.
        slide->StartInertia(c.velocity);
        EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_INERTIA) << c.velocity;
        ASSERT_EQ(slide->GetMotions().size(), 1u);
        const SlideMotion& glide = slide->GetMotions()[0];
        EXPECT_EQ(glide.m_Mode, SlideMotion::MODE_EASE_IN_OUT);
        // A glide keeps its starting velocity in the target, where a spring keeps a distance.
        EXPECT_EQ(glide.m_Target, c.velocity);
        EXPECT_NEAR(glide.m_Duration, c.duration, 1e-6) << c.velocity;
    }
    slide->StopSlide();
    journal.clear();

    // Slower than 0.001 inch per second: settled at once.
    slide->StartInertia(0.1f);
    EXPECT_TRUE(slide->GetMotions().empty());
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_IDLE);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);

    // A glide keeps the direction and dies away.
    slide->StartInertia(-2.0f * SLIDE_INCH);
    ASSERT_TRUE(RunToRest());
    // 2 / 4.5 = 0.44 is raised to 0.6 s, and at an undiminished 320 pixels per second that would
    // be 192 pixels from -300. The slowing glide covers less, but more than 50.
    EXPECT_LT(P(), -350.0f);
    EXPECT_GT(P(), -700.0f);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 2u);
}

TEST_F(SSlideContainerTest, FlickedPastTheEndTheContentIsBrakedAndSpringsBack)
{
    // The glide speed is v (1 - eased fraction): from -650 at 10 inches per second it leaves
    // the bottom end early.
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -650)));
    // 1600 pixels per second with 50 pixels left before the edge at -700, so the glide is cut
    // short by the edge rather than by its own end.
    slide->StartInertia(-10.0f * SLIDE_INCH);
    bool braked = false;
    float farthest = P();
    for (int frame = 0; frame < 200 && !braked; ++frame)
    {
        Advance(10);
        farthest = std::min(farthest, P());
        // The list is tested for being empty first, as its first element is read right after. The
        // change to the physics mode marks the moment when the spring takes over from the glide.
        braked = !slide->GetMotions().empty() &&
                 slide->GetMotions()[0].m_Mode == SlideMotion::MODE_PHYSICS;
    }
    ASSERT_TRUE(braked);
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_SPRING_BACK);
    // It turns back within 0.2 s.
    float turnedAt = -1.0f;
    // Searches for the first frame in which the position grows again; -1 stands for not found, and
    // 20 frames of 10 ms make up the 0.2 s.
    for (int frame = 1; frame <= 20 && turnedAt < 0.0f; ++frame)
    {
        const float before = P();
        Advance(10);
        if (P() > before)
            turnedAt = static_cast<float>(frame) * 0.01f;
    }
    EXPECT_GT(turnedAt, 0.0f);
    EXPECT_LE(turnedAt, 0.2f);
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(P(), -700.0f, 0.5f);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);
}

TEST_F(SSlideContainerTest, SpringBackAgainstTheMotionBrakesToExactlyTheEdge)
{
    struct TCase
    {
        float inches;
        float time;
    };
    // T = 0.1 below 0.55 inch per second, one more tenth at 15 and above.
    const TCase cases[] = {
        {0.5f, 0.1f}, {2.0f, 0.1f + 1.45f / 14.45f * 0.1f}, {15.0f, 0.2f}, {40.0f, 0.2f}};
    for (const TCase& c : cases)
    {
        slide->StopSlide();
        content->setPosition(UVector2(UDim(0, 0), UDim(0, 30)));
        // Still moving down, away from the top.
        const float velocity = c.inches * SLIDE_INCH;
        slide->StartSpringBack(velocity);
        EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_SPRING_BACK);
        ASSERT_EQ(slide->GetMotions().size(), 1u);
        // A copy, so that stepping it below leaves the container's own motion untouched.
        SlideMotion brake = slide->GetMotions()[0];
        EXPECT_EQ(brake.m_Mode, SlideMotion::MODE_PHYSICS);
        EXPECT_NEAR(brake.m_Duration, c.time, 1e-5) << c.inches;
        EXPECT_EQ(brake.m_Speed, velocity);
        EXPECT_EQ(brake.m_Target, -30.0f);
        EXPECT_EQ(brake.m_TurnAtHalf, 0);
        // On its own the motion ends exactly at the edge after T.
        double elapsed = 0.0;
        // Interpolation returns 0 once the motion is over. That last step is not added to the
        // time, hence a tolerance of one step of 0.01 s and a little for rounding.
        while (brake.Interpolation(0.01f) != 0)
            elapsed += 0.01;
        EXPECT_NEAR(brake.m_Travelled, -30.0f, 0.5f) << c.inches;
        EXPECT_NEAR(elapsed, c.time, 0.0101) << c.inches;
    }
    // Heading home, or slow: eased.
    for (float velocity : {-320.0f, 0.29f, -0.29f})
    {
        slide->StopSlide();
        content->setPosition(UVector2(UDim(0, 0), UDim(0, 30)));
        slide->StartSpringBack(velocity);
        ASSERT_EQ(slide->GetMotions().size(), 1u);
        EXPECT_EQ(slide->GetMotions()[0].m_Mode, SlideMotion::MODE_EASE_OUT) << velocity;
    }
    // In its bounds nothing springs.
    slide->StopSlide();
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -100)));
    slide->StartSpringBack(320.0f);
    EXPECT_TRUE(slide->GetMotions().empty());
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_IDLE);
}

TEST_F(SSlideContainerTest, ScrollBarThumbAndPositionFollowTheContent)
{
    struct TCase
    {
        float p;
        float thumb;
        float position;
    };
    // thumb = view^2 / total, the overshoot added past either end; position -p / (len - view).
    const TCase cases[] = {
        {-350.0f, 90.0f, 0.5f},
        {50.0f, 90000.0f / 1050.0f, 0.0f},
        {-740.0f, 90000.0f / 1040.0f, 1.0f},
        {0.0f, 90.0f, 0.0f},
    };
    Scrollbar* bar = slide->GetVScrollbar();
    for (const TCase& c : cases)
    {
        // No frame runs in between: moving the content alone has to update the bar and show it at
        // full alpha.
        content->setPosition(UVector2(UDim(0, 0), UDim(0, c.p)));
        EXPECT_NEAR(bar->getThumb()->getPixelSize().d_height, c.thumb, 0.01f) << c.p;
        EXPECT_NEAR(bar->getScrollPosition(), c.position, 1e-5f) << c.p;
        EXPECT_TRUE(bar->isVisible(true));
        EXPECT_EQ(bar->getAlpha(), 1.0f);
    }
    // Across, the content fits: the horizontal bar stays at 0 and hidden.
    EXPECT_EQ(slide->GetHScrollbar()->getScrollPosition(), 0.0f);
    EXPECT_FALSE(slide->GetHScrollbar()->isVisible(true));
}

TEST_F(SSlideContainerTest, ScrollBarFadesOutAfterTheHideTime)
{
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -350)));
    Scrollbar* bar = slide->GetVScrollbar();
    EXPECT_EQ(slide->GetScrollbarHideCountdown(), 1.0f);
    // 18 frames of 50 ms are 0.9 s, just short of the hide time of 1 s; the 4 below bring it to
    // 1.1 s, past it.
    Frames(18, 50);
    EXPECT_FALSE(bar->isAlphaFading());
    EXPECT_EQ(bar->getAlpha(), 1.0f);
    Frames(4, 50);
    EXPECT_TRUE(bar->isAlphaFading());
    EXPECT_EQ(slide->GetScrollbarHideCountdown(), 0.0f);
    // About half way after a second of the 2 s fade.
    Frames(20, 50);
    // About 1.1 s into the fade by now, counting the 0.1 s before, so alpha is near 0.45 and the
    // bounds leave 0.1 either way.
    EXPECT_GT(bar->getAlpha(), 0.35f);
    EXPECT_LT(bar->getAlpha(), 0.55f);
    Frames(20, 50);
    EXPECT_EQ(bar->getAlpha(), 0.0f);
    EXPECT_FALSE(bar->isAlphaFading());

    // A move shows it again at once, stopping a fade.
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -300)));
    Frames(22, 50);
    ASSERT_TRUE(bar->isAlphaFading());
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -310)));
    EXPECT_FALSE(bar->isAlphaFading());
    EXPECT_EQ(bar->getAlpha(), 1.0f);

    // A countdown that lands on exactly 0 still fades the bar.
    slide->setProperty("ScrollHideTime", "0.5");
    // Showing the bar restarts the countdown from the new hide time. 0.5 less 0.25 twice is
    // exactly 0 in floating point, and the direct calls keep frame times out of it.
    slide->ShowScrollbar(bar);
    slide->UpdateScrollbarFade(0.25f);
    EXPECT_FALSE(bar->isAlphaFading());
    slide->UpdateScrollbarFade(0.25f);
    EXPECT_TRUE(bar->isAlphaFading());
}

TEST_F(SSlideContainerTest, ContentShrunkWhileIdleSpringsBackWithoutATouch)
{
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -700)));
    // Resting exactly on the edge is in bounds, so no spring may start before the content shrinks.
    Frames(5);
    EXPECT_TRUE(slide->GetMotions().empty());
    EXPECT_EQ(P(), -700.0f);
    // The bottom edge moves from -700 to 300 - 800 = -500, which leaves the content 200 pixels
    // past it.
    content->setHeight(UDim(0, 800));
    Advance(20);
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_SPRING_BACK);
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(P(), -500.0f, 0.001f);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);
}

TEST_F(SSlideContainerTest, StopSlideEndsEveryMotionAndTheTouch)
{
    // The touch stays down without moving, so there is an active touch to end besides the two
    // motions started below.
    Down(1, 150, 250);
    content->setPosition(UVector2(UDim(0, 0), UDim(0, -300)));
    slide->StartInertia(-10.0f * SLIDE_INCH);
    content->startAutoMoving(0.0f, 0.0f, 0.0f, -100.0f, 1.0f);
    ASSERT_EQ(slide->GetSlideState(), SSlideContainer::SS_INERTIA);
    ASSERT_TRUE(content->isAutoMoving());
    slide->StopSlide();
    EXPECT_TRUE(slide->GetMotions().empty());
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_IDLE);
    EXPECT_FALSE(slide->IsDraging());
    EXPECT_FALSE(slide->IsTouchActive());
    EXPECT_FALSE(content->isAutoMoving());
    const float stopped = P();
    // At -300 the content is well inside its range, so no spring can move it and a change would
    // come from a motion left behind.
    Frames(10);
    EXPECT_EQ(P(), stopped);
    // The finger is lifted after the container has dropped the touch, so the touch does not stay
    // down when the test ends.
    Up(1, 150, 250);
}

TEST_F(SSlideContainerTest, TapsAndDragsOfAShortContentOnlyReportTheEnd)
{
    Down(1, 150, 250);
    Advance(20);
    Up(1, 150, 250);
    // Comparing the whole journal also shows that a tap starts no drag and reports no edge.
    EXPECT_EQ(journal, std::vector<std::string>{"slide 196 slide"});

    // A content as long as the view does not move; each drag still starts and ends.
    content->setHeight(UDim(0, 300));
    // The second round shows that the first drag leaves nothing behind that would block or double
    // the events.
    for (int drag = 0; drag < 2; ++drag)
    {
        journal.clear();
        Drag(Vector2(150, 350), -60);
        Release();
        EXPECT_EQ(P(), 0.0f);
        EXPECT_FALSE(slide->IsDraging());
        // The order counts: drag started, drag ended, move finished. No edge is reported, although
        // the finger pulled 60 pixels beyond what the content can scroll.
        const std::vector<std::string> expected = {"slide 64 slide", "slide 65 slide",
                                                   "slide 196 slide"};
        EXPECT_EQ(journal, expected) << drag;
    }
}

TEST_F(SSlideContainerTest, DragAndFlickGlideOnFromTheFinger)
{
    Down(1, 150, 350);
    // The first move starts the drag; the others make 30 pixels in 20 ms, which is 1500 pixels per
    // second or about 9.4 inches per second. Drag is not used because its rest would take this
    // speed away.
    for (float y : {330.0f, 300.0f, 270.0f, 240.0f, 210.0f})
    {
        Advance(20);
        MoveTo(1, 150, y);
    }
    Advance(20);
    const float atRelease = P();
    // The finger travelled 120 pixels after the start, but the content trails it by some frames,
    // so a smaller distance is asked for.
    EXPECT_LT(atRelease, -50.0f);
    Up(1, 150, 210);
    EXPECT_EQ(slide->GetSlideState(), SSlideContainer::SS_INERTIA);
    ASSERT_TRUE(RunToRest());
    // The glide has to carry on by itself for at least 50 pixels more and still come to rest
    // within the range.
    EXPECT_LT(P(), atRelease - 50.0f);
    EXPECT_GE(P(), -700.0f);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);
    EXPECT_EQ(Count(EventDragStarted), 1u);
    EXPECT_EQ(Count(EventDragEnded), 1u);
}
} // namespace
