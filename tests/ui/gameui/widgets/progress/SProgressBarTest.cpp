#include "ui/gameui/widgets/progress/SProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/gameui/widgets/progress/TProgressTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"

// The game's progress bar: timed runs through their segments (pulses of 0.25 s, exact in
// binary), the refused arguments with their log texts, the run's controls, the fill-edge
// position and the touch capture.
namespace
{
using namespace CEGUI;

constexpr float Pulse = 0.25f;

class SProgressBarTest : public TProgressTest
{
protected:
    SProgressBarTest()
    {
        bar = MakeBar("W");
        Count(bar, SUIE_EndAutoProgress, ended);
    }

    /// Advances the bar by `seconds` in pulses.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += Pulse)
            bar->update(Pulse);
    }

    SProgressBar* bar = nullptr;
    int ended = 0;
};

struct RunCase
{
    const char* name;
    float start, end, time;
    /// (seconds since the start, progress then).
    std::vector<std::pair<float, float>> checkpoints;
    /// The first pulse after which the run has ended.
    float endsAt;
};

TEST_F(SProgressBarTest, RunsMoveThroughTheirSegmentsAndEndOnce)
{
    // A segment ends on the first pulse past its end: its overshoot is dropped, so each
    // boundary costs one pulse.
    const std::vector<RunCase> cases = {
        {"upward, one segment", 0.2f, 0.8f, 3.0f, {{1.5f, 0.5f}, {3.0f, 0.8f}}, 3.25f},
        {"downward", 0.8f, 0.2f, 3.0f, {{0.75f, 0.65f}, {3.0f, 0.2f}}, 3.25f},
        {"past one unit: 1 s and 1 s",
         0.5f,
         1.5f,
         2.0f,
         {{0.5f, 0.75f}, {1.0f, 1.0f}, {1.5f, 0.125f}, {2.25f, 0.5f}},
         2.5f},
        {"time 0 counts as 1 s", 0.0f, 1.0f, 0.0f, {{0.5f, 0.5f}, {1.0f, 1.0f}}, 1.25f},
        {"three segments",
         0.5f,
         2.25f,
         7.0f,
         {{1.0f, 0.75f}, {3.25f, 0.25f}, {7.5f, 0.25f}},
         7.75f},
    };
    for (const RunCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        ended = 0;
        bar->StartAutoProgress(row.start, row.end, row.time);
        ASSERT_TRUE(bar->IsAutoProgressRunning());
        float t = 0.0f;
        for (const auto& [at, progress] : row.checkpoints)
        {
            Run(at - t);
            t = at;
            EXPECT_NEAR(bar->GetCurProgress(), progress, 1e-5f) << "at " << at;
        }
        Run(row.endsAt - Pulse - t);
        EXPECT_EQ(ended, 0);
        Run(Pulse);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(bar->IsAutoProgressRunning());
        Run(2.0f);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(SProgressBarTest, GetProgressDuringARunIsTheLastSegmentsTarget)
{
    bar->setProgress(0.3f);
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.3f); // no run: the value
    bar->StartAutoProgress(0.5f, 2.25f, 7.0f); // segments 4, 4, 1 at 4 s per unit
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.25f);
    bar->StartAutoProgress(0.2f, 0.8f, 3.0f); // one segment: elapsed / unit time
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.2f);
    bar->StartAutoProgress(0.8f, 0.2f, 3.0f); // mirrored when downward
    EXPECT_FLOAT_EQ(bar->getProgress(), 0.8f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.3f); // nothing ran yet
}

TEST_F(SProgressBarTest, RefusedStartsChangeNothingAndSayWhy)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Refused
    {
        float start, end, time;
        const char* logged; // null: ignored silently
    };
    const std::vector<Refused> cases = {
        {nan, 0.5f, 1.0f, "Param fStartPercent is 1.#IND. Window name is W"},
        {-inf, 0.5f, 1.0f, "Param fStartPercent is 1.#INF. Window name is W"},
        {0.1f, nan, 1.0f, "Param fEndPercent is 1.#IND. Window name is W"},
        {0.1f, inf, 1.0f, "Param fEndPercent is 1.#INF. Window name is W"},
        {0.1f, 0.5f, nan, "Param fTime is 1.#IND. Window name is W"},
        {0.1f, 0.5f, inf, "Param fTime is 1.#INF. Window name is W"},
        // A high value above 1000 would queue a segment per unit.
        {0.5f, 1e9f, 1.0f, "StartAutoProgress: a value above 1000 is refused. Window name is W"},
        {1e9f, 0.5f, 1.0f, "StartAutoProgress: a value above 1000 is refused. Window name is W"},
        {1.2f, 1.5f, 1.0f, nullptr}, // the low value above 1
        {-0.5f, 0.5f, 1.0f, nullptr},
        {0.4f, 0.4f, 1.0f, nullptr},
        {0.5f, 0.6f, 1e38f, nullptr}, // a unit time past the float range
    };
    bar->setProgress(0.3f);
    for (const Refused& row : cases)
    {
        SCOPED_TRACE(row.start);
        log.lines.clear();
        bar->StartAutoProgress(row.start, row.end, row.time);
        EXPECT_FALSE(bar->IsAutoProgressRunning());
        if (row.logged)
        {
            EXPECT_EQ(log.Count(row.logged), 1u);
            EXPECT_EQ(log.lines.size(), 1u);
        }
        else
            EXPECT_TRUE(log.lines.empty());
        Run(1.0f);
        EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.3f);
    }
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("nan"), std::string::npos);
}

TEST_F(SProgressBarTest, OneTimeRunsFollowTheLastDirection)
{
    bar->StartAutoProgress(4.0f); // 0 to 1 over 4 s
    Run(1.0f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.25f);
    Run(3.25f);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 1.0f);

    // After a downward start from 0.8 to 0.2, shown as 0.8 - v + 0.2 (clamped to 0..1).
    bar->StartAutoProgress(0.8f, 0.2f, 3.0f);
    bar->StartAutoProgress(4.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.75f);
    Run(3.0f);
    EXPECT_NEAR(bar->GetCurProgress(), 0.0f, 1e-6f);

    bar->StartAutoProgress(0.0f); // no run
    EXPECT_FALSE(bar->IsAutoProgressRunning());
}

TEST_F(SProgressBarTest, DelayStopAndCancelHoldTheRun)
{
    bar->StartAutoProgress(0.0f, 1.0f, 1.0f);
    Run(0.25f);
    bar->DelayAutoProgress(0.5f); // elapsed 0.25 goes back to 0, not below
    Run(0.25f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.25f);

    bar->StopAutoProgress();
    Run(2.0f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.25f);
    EXPECT_EQ(ended, 0);

    bar->StartAutoProgress(0.5f, 1.5f, 2.0f);
    Run(0.5f);
    bar->CancelAutoProgress();
    Run(3.0f);
    EXPECT_FLOAT_EQ(bar->GetCurProgress(), 0.75f);
    EXPECT_EQ(ended, 0);
}

TEST_F(SProgressBarTest, ProgressPositionFollowsTheRendererDirection)
{
    // The bar is 200 x 20 at (100, 50); its progress area is the whole bar.
    struct Direction
    {
        const char* vertical;
        const char* reversed;
        float x, y;
    };
    const std::vector<Direction> cases = {
        {"False", "False", 150.0f, 60.0f},
        {"False", "True", 250.0f, 60.0f},
        {"True", "False", 200.0f, 65.0f},
        {"True", "True", 200.0f, 55.0f},
    };
    for (const Direction& row : cases)
    {
        bar->setProperty("VerticalProgress", row.vertical);
        bar->setProperty("ReversedProgress", row.reversed);
        const Vector2& at = bar->GetProgressPosition(0.25f);
        EXPECT_FLOAT_EQ(at.d_x, row.x) << row.vertical << row.reversed;
        EXPECT_FLOAT_EQ(at.d_y, row.y) << row.vertical << row.reversed;
    }

    // One shared result: a second call overwrites what the first returned.
    SProgressBar* other = MakeBar("other");
    other->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 10));
    const Vector2& first = bar->GetProgressPosition();
    other->GetProgressPosition(1.0f);
    EXPECT_FLOAT_EQ(first.d_x, 100.0f);
    EXPECT_EQ(&first, &other->GetProgressPosition());

    SProgressBar* bare = static_cast<SProgressBar*>(Make(
        SProgressBar::WidgetTypeName, "bare", 0, 0, 100, 10, FalagardProgressBar::TypeName, ""));
    const Vector2& none = bare->GetProgressPosition(0.5f);
    EXPECT_FLOAT_EQ(none.d_x, 0.0f);
    EXPECT_FLOAT_EQ(none.d_y, 0.0f);
    EXPECT_EQ(log.Count("SProgressBar::GetProgressPosition: wlf is null. "), 1u);
}

TEST_F(SProgressBarTest, ATouchIsCapturedUntilLiftedAndTaken)
{
    int downs = 0;
    int ups = 0;
    Count(bar, EventTouchDown, downs);
    Count(bar, EventTouchUp, ups);
    System& system = System::getSingleton();
    EXPECT_TRUE(system.injectTouchDown(1, 150.0f, 60.0f));
    EXPECT_EQ(Window::getCaptureWindow(), bar);
    // Lifted far off the bar: the capture still brings the touch to it.
    EXPECT_TRUE(system.injectTouchUp(1, 700.0f, 500.0f));
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(SProgressBarTest, UsedBytesCountTheQueuedSegments)
{
    const size_t idle = bar->GetUsedBytes();
    bar->StartAutoProgress(0.5f, 3.5f, 1.0f); // four segments, one of them running
    EXPECT_EQ(bar->GetUsedBytes(), idle + 3 * sizeof(float));
}
} // namespace
