#include "ui/gameui/widgets/container/SPageContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/window/WindowManager.h"

// The page container: two page windows turned by swipes, with looping, edge resistance, the
// direction announced to the scripts and the pages gliding into place, driven by touches and
// time pulses on both test clocks.
namespace
{
using namespace CEGUI;

class SPageContainerTest : public TContainerTest
{
protected:
    /// A 400 x 300 container at (100, 100) of the screen as its factory makes it, with two
    /// pages of 300 x 200 and three pages to show.
    SPageContainerTest()
    {
        pager = static_cast<SPageContainer*>(
            Make(SPageContainer::WidgetTypeName, "pager", sheet, 100, 100, 400, 300));
        left = Make("DefaultWindow", "pager__auto_leftcontainer__", pager, 0, 0, 10, 10);
        right = Make("DefaultWindow", "pager__auto_rightcontainer__", pager, 0, 0, 10, 10);
        pager->initialiseComponents();
        pager->SetPageSize(300, 200);
        pager->SetPageNum(3);
        for (int id :
             {int(EventDragStarted), int(EventDragEnded), int(EventContainerPageChanged),
              int(EventContainerNextShow), int(SUIE_DragToEnding), int(SUIE_DragToBeginning)})
            Watch(pager, id);
    }

    /// Touch 1 down at (300, 250), moved 20 pixels along x to start the drag and then `travel`
    /// pixels more, held until the pages caught up; released unless `hold`.
    void Drag(float travel, bool hold = false)
    {
        const float sign = travel < 0.0f ? -1.0f : 1.0f;
        Down(1, 300, 250);
        Advance(20);
        MoveTo(1, 300 + 20 * sign, 250);
        Advance(20);
        end = 300 + 20 * sign + travel;
        MoveTo(1, end, 250);
        Frames(6);
        if (!hold)
            Up(1, end, 250);
    }
    void Frames(int count, uint32_t ms = 20)
    {
        for (int frame = 0; frame < count; ++frame)
            Advance(ms);
    }
    size_t Count(int id) const
    {
        const std::string entry = "pager " + std::to_string(id) + " pager";
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
    }
    static float X(const Window* page) { return page->getAbsoluteXPosition(); }

    SPageContainer* pager = nullptr;
    Window* left = nullptr;
    Window* right = nullptr;
    float end = 0.0f;
};

TEST_F(SPageContainerTest, FactoryValuesAndTheDuplicatePropertyName)
{
    EXPECT_EQ(pager->GetLoopEnable(), 1);
    EXPECT_EQ(pager->GetInertiaAcceleration(), 200.0f);
    EXPECT_EQ(pager->GetNextPageScale(), 0.3f);
    EXPECT_EQ(pager->GetNextPageTime(), 0.4f);
    EXPECT_EQ(pager->GetDragType(), SContainerWindow::DT_HORIZONTAL);
    EXPECT_EQ(left->getAutoMovingTime(), 0.4f);
    EXPECT_EQ(right->getAutoMovingTime(), 0.4f);
    EXPECT_EQ(SPageWindowFactory::Instance.getTypeName(), String("CEGUI/PageContainer"));

    // The third property shares the second's name: only two are registered, and setting the
    // name reaches the page scale, never the turn time.
    EXPECT_EQ(SPageContainer::d_propertyInitializer.getTable().size(), 2u);
    const Property* inertia = pager->findProperty("InertiaAcceleration");
    ASSERT_NE(inertia, nullptr);
    EXPECT_EQ(inertia->getDefault(pager), String("1000"));
    EXPECT_EQ(inertia->getHelp(), String("Set friction force for Inertia:"));
    const Property* scale = pager->findProperty("NextPageScale");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->getHelp(), String("Page proportion standard:"));
    pager->setProperty("NextPageScale", "0.5");
    EXPECT_EQ(pager->GetNextPageScale(), 0.5f);
    EXPECT_EQ(pager->GetNextPageTime(), 0.4f);
    pager->setProperty("InertiaAcceleration", "50");
    EXPECT_EQ(pager->GetInertiaAcceleration(), 50.0f);
}

TEST_F(SPageContainerTest, PagesAreCentredAndTheOtherWaitsBesideIt)
{
    EXPECT_EQ(pager->GetCurContainer(), left);
    EXPECT_EQ(pager->GetNextContainer(), right);
    EXPECT_EQ(pager->GetRestPos(), Vector2(50, 50));
    EXPECT_EQ(left->getAbsolutePosition(), Vector2(50, 50));
    EXPECT_EQ(right->getAbsolutePosition(), Vector2(450, 50));
    EXPECT_EQ(left->getAbsoluteSize(), Size(300, 200));
    EXPECT_EQ(right->getAbsoluteSize(), Size(300, 200));

    // A vertical container puts it below.
    pager->setProperty("DragType", "VertDrag");
    pager->AdjustPos();
    EXPECT_EQ(right->getAbsolutePosition(), Vector2(50, 350));
}

TEST_F(SPageContainerTest, PageCountShowsTheOtherPageOnlyForMoreThanOne)
{
    journal.clear();
    EXPECT_EQ(pager->SetPageNum(1), 1);
    EXPECT_FALSE(right->isVisible(true));
    EXPECT_TRUE(left->isVisible(true));
    EXPECT_EQ(journal, std::vector<std::string>{"pager 170 pager"});
    EXPECT_EQ(pager->SetPageNum(1), 0);
    EXPECT_EQ(journal.size(), 1u);
    // One page never turns.
    pager->NextPage(SPageContainer::DIR_NEXT);
    EXPECT_EQ(pager->GetCurPageIdx(), 0u);
    EXPECT_EQ(pager->GetCurContainer(), left);
    EXPECT_EQ(pager->SetPageNum(2), 1);
    EXPECT_TRUE(right->isVisible(true));
}

TEST_F(SPageContainerTest, ReleaseTurnsBeyondTheScaleOfThePageOrSnapsBack)
{
    // 0.3 of the 300-pixel page is 90.
    Drag(-100);
    Frames(2);
    EXPECT_EQ(pager->GetCurPageIdx(), 1u);
    EXPECT_EQ(pager->GetCurContainer(), right);
    EXPECT_EQ(pager->GetNextContainer(), left);
    EXPECT_EQ(Count(EventDragEnded), 1u);
    EXPECT_TRUE(right->isAutoMoving());
    // Both glide into place in 0.4 s.
    Frames(20);
    EXPECT_FALSE(right->isAutoMoving());
    EXPECT_NEAR(X(right), 50.0f, 0.01f);
    EXPECT_NEAR(X(left), -350.0f, 0.01f);

    // 60 pixels released still: back.
    Drag(-60);
    Frames(25);
    EXPECT_EQ(pager->GetCurPageIdx(), 1u);
    EXPECT_EQ(pager->GetCurContainer(), right);
    EXPECT_NEAR(X(right), 50.0f, 0.01f);
    EXPECT_EQ(Count(EventDragEnded), 2u);

    // 60 pixels released at 200 pixels per second: 200^2 / 400 = 100 more turn it.
    Drag(-60, true);
    Up(1, end, 250);
    pager->OnRelease(-200.0f);
    EXPECT_EQ(pager->GetCurPageIdx(), 2u);
    EXPECT_EQ(pager->GetCurContainer(), left);
    EXPECT_FALSE(pager->IsDraging());
    Frames(25);
    EXPECT_NEAR(X(left), 50.0f, 0.01f);
}

TEST_F(SPageContainerTest, LoopingWrapsForwardAndStepsBackFromTheFirstPageToItself)
{
    pager->SetCurPageIdx(2);
    pager->NextPage(SPageContainer::DIR_NEXT);
    EXPECT_EQ(pager->GetCurPageIdx(), 0u);
    Frames(25);
    pager->NextPage(SPageContainer::DIR_PREVIOUS);
    EXPECT_EQ(pager->GetCurPageIdx(), 0u);
    EXPECT_EQ(pager->GetDirection(), SPageContainer::DIR_NONE);
    // Storing an index moves nothing.
    Frames(25);
    const Vector2 shown = pager->GetCurContainer()->getAbsolutePosition();
    pager->SetCurPageIdx(1);
    EXPECT_EQ(pager->GetCurContainer()->getAbsolutePosition(), shown);
}

TEST_F(SPageContainerTest, WithoutLoopingTheEndsResistAndReport)
{
    pager->SetLoopEnable(0);
    // Page 0 dragged right: at most 0.15 of the 400-pixel container, reported on every move.
    Down(1, 300, 250);
    Advance(20);
    MoveTo(1, 320, 250);
    size_t moves = 0;
    for (float x : {340.0f, 370.0f, 400.0f, 440.0f, 480.0f})
    {
        Advance(20);
        MoveTo(1, x, 250);
        for (int frame = 0; frame < 4; ++frame)
        {
            const size_t before = Count(SUIE_DragToBeginning);
            Advance(20);
            if (!pager->GetMotions().empty() || frame == 0)
            {
                ++moves;
                EXPECT_EQ(Count(SUIE_DragToBeginning), before + 1);
            }
            EXPECT_LE(X(left) - 50.0f, 60.0f);
        }
    }
    EXPECT_GT(X(left) - 50.0f, 30.0f);
    EXPECT_GE(moves, 5u);
    Up(1, 480, 250);
    Frames(30);
    EXPECT_EQ(pager->GetCurPageIdx(), 0u);
    EXPECT_NEAR(X(left), 50.0f, 0.01f);

    // NextPage past the last page: reported, snapped back, the index kept.
    pager->SetCurPageIdx(2);
    journal.clear();
    pager->NextPage(SPageContainer::DIR_NEXT);
    EXPECT_EQ(journal, std::vector<std::string>{"pager 186 pager"});
    EXPECT_EQ(pager->GetCurPageIdx(), 2u);
    EXPECT_EQ(pager->GetCurContainer(), left);
}

TEST_F(SPageContainerTest, DirectionIsAnnouncedOnceForEachSideTheDragReveals)
{
    // Pages as large as the container rest at 0, where the direction is judged.
    pager->SetPageSize(400, 300);
    ASSERT_EQ(pager->GetRestPos(), Vector2(0, 0));
    journal.clear();
    Drag(-40, true);
    EXPECT_EQ(Count(EventContainerNextShow), 1u);
    EXPECT_EQ(pager->GetDirection(), SPageContainer::DIR_NEXT);
    EXPECT_EQ(pager->GetNextPageIdx(), 1u);
    EXPECT_NEAR(X(right), X(left) + 400.0f, 0.01f);
    // Back past the origin: the other side.
    Advance(20);
    MoveTo(1, end + 100, 250);
    Frames(6);
    EXPECT_EQ(Count(EventContainerNextShow), 2u);
    EXPECT_EQ(pager->GetDirection(), SPageContainer::DIR_PREVIOUS);
    // Back from page 0 names page 0, not the last one.
    EXPECT_EQ(pager->GetNextPageIdx(), 0u);
    EXPECT_NEAR(X(right), X(left) - 400.0f, 0.01f);
    Up(1, end + 100, 250);
    Frames(30);
}

TEST_F(SPageContainerTest, TapSnapsThePagesBack)
{
    pager->NextPage(SPageContainer::DIR_NEXT);
    Frames(5);
    ASSERT_TRUE(right->isAutoMoving());
    // The touch stops the glide; the tap sends the pages home.
    Down(1, 300, 250);
    EXPECT_FALSE(right->isAutoMoving());
    const float stopped = X(right);
    EXPECT_GT(stopped, 50.5f);
    Up(1, 300, 250);
    EXPECT_TRUE(right->isAutoMoving());
    Frames(25);
    EXPECT_NEAR(X(right), 50.0f, 0.01f);
    EXPECT_EQ(Count(EventDragStarted), 0u);
}

TEST_F(SPageContainerTest, MissingPagesAreLoggedAndTouchesIgnored)
{
    auto* bare = static_cast<SPageContainer*>(
        Make(SPageContainer::WidgetTypeName, "bare", sheet, 100, 420, 200, 100));
    Make("DefaultWindow", "bare__auto_leftcontainer__", bare, 0, 0, 200, 100);
    bare->initialiseComponents();
    EXPECT_EQ(log.Count("SPageContainer::initialiseComponents: m_NextContainer is null. "), 1u);
    int started = 0;
    bare->subscribeEvent(EventDragStarted, Event::Subscriber(
                                               [&started](const EventArgs&)
                                               {
                                                   ++started;
                                                   return false;
                                               }));
    Down(1, 200, 470);
    Advance(20);
    MoveTo(1, 150, 470);
    Advance(20);
    Up(1, 150, 470);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(bare->SetPageNum(3), 0);
    bare->NextPage(SPageContainer::DIR_NEXT);
    EXPECT_EQ(bare->GetCurPageIdx(), 0u);

    auto* empty = static_cast<SPageContainer*>(
        Make(SPageContainer::WidgetTypeName, "empty", sheet, 100, 420, 200, 100));
    empty->initialiseComponents();
    EXPECT_EQ(log.Count("SPageContainer::initialiseComponents: m_CurContainer is null. "), 1u);
}
} // namespace
