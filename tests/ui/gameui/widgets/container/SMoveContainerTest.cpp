#include "ui/gameui/widgets/container/SMoveContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/window/WindowManager.h"

// The move container: swipes measured along its axis, the release speed's free travel added,
// and the turn events and the drag's end fired, driven by touches and time pulses.
namespace
{
using namespace CEGUI;

class SMoveContainerTest : public TContainerTest
{
protected:
    /// A 200 x 100 move container at (100, 100) of the screen, as its factory makes it.
    SMoveContainerTest()
        : mover(static_cast<SMoveContainer*>(
              Make(SMoveContainer::WidgetTypeName, "mover", sheet, 100, 100, 200, 100)))
    {
        for (int id : {int(EventDragStarted), int(EventDragEnded), int(SUIE_TurnToLast),
                       int(SUIE_TurnToNext)})
            Watch(mover, id);
    }

    /// Touch 1 down at `from` and moved along `path`, 20 ms between points; held until the
    /// axis position has caught up with the finger unless `flick`; released, and two frames.
    void Swipe(const Vector2& from, const std::vector<Vector2>& path, bool flick)
    {
        Down(1, from.d_x, from.d_y);
        for (const Vector2& point : path)
        {
            Advance(20);
            MoveTo(1, point.d_x, point.d_y);
        }
        if (!flick)
        {
            for (int frame = 0; frame < 3; ++frame)
                Advance(50);
        }
        const Vector2 last = path.empty() ? from : path.back();
        Up(1, last.d_x, last.d_y);
        Advance(20);
        Advance(20);
    }

    SMoveContainer* mover;
};

TEST_F(SMoveContainerTest, FactoryMakesAHorizontalContainerWithItsSwipeSettings)
{
    EXPECT_EQ(mover->GetNextPageScale(), 0.3f);
    EXPECT_EQ(mover->GetInertiaAccel(), 200.0f);
    EXPECT_EQ(mover->GetDragType(), SContainerWindow::DT_HORIZONTAL);
    EXPECT_EQ(SMoveContainer::d_propertyInitializer.getTable().size(), 0u);
    // Properties fall through to the container's table.
    EXPECT_NE(mover->findProperty("SSensitivity"), nullptr);
    mover->setProperty("DragType", "VertDrag");
    EXPECT_EQ(mover->GetDragType(), SContainerWindow::DT_VERTICAL);
    mover->SetNextPageScale(0.5f);
    mover->SetInertiaAccel(50.0f);
    EXPECT_EQ(mover->GetNextPageScale(), 0.5f);
    EXPECT_EQ(mover->GetInertiaAccel(), 50.0f);
    EXPECT_EQ(SMoveWindowFactory::Instance.getTypeName(), String("CEGUI/MoveContainer"));
}

TEST_F(SMoveContainerTest, SwipesTurnByAxisDirectionDistanceAndReleaseSpeed)
{
    struct TCase
    {
        const char* what;
        const char* dragType;
        float scale;
        float inertia;
        Vector2 from;
        std::vector<Vector2> path;
        bool flick;
        std::vector<int> events;
    };
    const int START = EventDragStarted;
    const int END = EventDragEnded;
    const int NEXT = SUIE_TurnToNext;
    const int LAST = SUIE_TurnToLast;
    // 0.3 of 200 pixels is 60 across, of 100 pixels 30 down.
    const TCase cases[] = {
        {"left 70",
         "HorzDrag",
         0.3f,
         200,
         {250, 150},
         {{230, 150}, {180, 150}},
         false,
         {START, NEXT, END}},
        {"right 80",
         "HorzDrag",
         0.3f,
         200,
         {150, 150},
         {{170, 150}, {230, 150}},
         false,
         {START, LAST, END}},
        {"left 70 of half the width",
         "HorzDrag",
         0.5f,
         200,
         {250, 150},
         {{230, 150}, {180, 150}},
         false,
         {START, END}},
        // Released while following at 200 pixels/s: 200^2 / 400 = 100 more pixels.
        {"flick left 30",
         "HorzDrag",
         0.3f,
         200,
         {250, 150},
         {{234, 150}, {220, 150}},
         true,
         {START, NEXT, END}},
        {"held left 30",
         "HorzDrag",
         0.3f,
         200,
         {250, 150},
         {{234, 150}, {220, 150}},
         false,
         {START, END}},
        {"flick left 30 braked hard",
         "HorzDrag",
         0.3f,
         1000,
         {250, 150},
         {{234, 150}, {220, 150}},
         true,
         {START, END}},
        {"down 50",
         "VertDrag",
         0.3f,
         200,
         {200, 110},
         {{200, 130}, {200, 160}},
         false,
         {START, NEXT, END}},
        {"up 50",
         "VertDrag",
         0.3f,
         200,
         {200, 190},
         {{200, 170}, {200, 140}},
         false,
         {START, LAST, END}},
        {"down 50 across a horizontal one",
         "HorzDrag",
         0.3f,
         200,
         {200, 110},
         {{200, 130}, {200, 160}},
         false,
         {START, END}},
        {"no drag start", "HorzDrag", 0.3f, 200, {250, 150}, {{240, 150}}, false, {}},
    };
    for (const TCase& c : cases)
    {
        mover->setProperty("DragType", c.dragType);
        mover->SetNextPageScale(c.scale);
        mover->SetInertiaAccel(c.inertia);
        journal.clear();
        Swipe(c.from, c.path, c.flick);
        std::vector<std::string> expected;
        for (int id : c.events)
            expected.push_back("mover " + std::to_string(id) + " mover");
        EXPECT_EQ(journal, expected) << c.what;
        EXPECT_FALSE(mover->IsDraging()) << c.what;
        EXPECT_FALSE(mover->IsTouchActive()) << c.what;
    }
}

TEST_F(SMoveContainerTest, AxisPositionTrailsTheFingerBySeventyMilliseconds)
{
    Down(1, 250, 150);
    EXPECT_EQ(mover->GetDragAxisPos(), 150.0f);
    Advance(20);
    MoveTo(1, 230, 150);
    EXPECT_EQ(mover->GetDragAxisPos(), 130.0f);
    EXPECT_TRUE(mover->GetMotions().empty());
    Advance(20);
    MoveTo(1, 160, 150);
    ASSERT_EQ(mover->GetMotions().size(), 1u);
    EXPECT_NEAR(mover->GetMotions()[0].m_Speed, -1000.0f, 0.01f);
    // Half the motion's time covers half the way; the rest of it ends the motion.
    Advance(35);
    EXPECT_NEAR(mover->GetDragAxisPos(), 95.0f, 0.001f);
    Advance(50);
    EXPECT_NEAR(mover->GetDragAxisPos(), 60.0f, 0.001f);
    Advance(50);
    EXPECT_TRUE(mover->GetMotions().empty());
    EXPECT_TRUE(mover->IsDraging());
    // A new touch-down forgets the motions and starts the axis at the finger.
    Up(1, 160, 150);
    Advance(20);
    Down(2, 200, 150);
    EXPECT_EQ(mover->GetDragAxisPos(), 100.0f);
    Up(2, 200, 150);
}
} // namespace
