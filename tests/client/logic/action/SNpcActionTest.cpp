#include "client/logic/action/SNpcAction.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/actor/TNpcPlaceFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// A plain NPC of map 1 at (1000, 1000, 0) whose motion moves it one unit east per action
// frame, so that its x counts the frames a tick runs. Its model is the real representation's.
class SNpcActionTest : public TNpcPlaceFixture
{
protected:
    void SetUp() override { TNpcPlaceFixture::SetUp(); }

    // A new such NPC (the bench starts once per test).
    SNpcAction& Begin(uint32_t speedPercent)
    {
        if (!m_started)
            Start();
        m_started = true;
        m_npc = Enter(1, {1000, 1000, 0});
        m_npc->SetActAccPercent(speedPercent);
        SNpcAction& action = m_npc->GetAction();
        action.GetMotion().Restart();
        action.GetMotion().SetSlot0({1, 0, 0}, {0, 0, 0}, 0);
        Journal().Clear();
        return action;
    }

    // The frames one tick of `ms` runs.
    int32_t TickFrames(SNpcAction& action, int32_t ms)
    {
        const int32_t x = m_npc->GetPosition().x;
        action.Tick(ms);
        return m_npc->GetPosition().x - x;
    }

    SNpcAction::SNpcActionCmd& Cur()
    {
        return const_cast<SNpcAction::SNpcActionCmd&>(m_npc->GetAction().GetCurCmd());
    }

    // The journal line of the unit services' `operation` on the model unit `unit` with `args`.
    static std::string Unit(int32_t unit, const std::string& operation,
                            const std::string& args = "")
    {
        return "Unit." + operation + "(" + std::to_string(unit) + (args.empty() ? "" : ", ") +
               args + ")";
    }
    int32_t Main() const { return m_npc->GetRepresent().GetMainUnit(); }
    int32_t Second() const { return m_npc->GetRepresent().GetSecondUnit(); }

    // The models' units for the test's whole life.
    TNpcRepresentUnits m_units{&Journal()};
    SNpc* m_npc = nullptr;
    bool m_started = false;
};

struct TickCase
{
    uint32_t percent;
    std::vector<int32_t> ms;
    std::vector<int32_t> frames;
    std::vector<uint32_t> remainders;
};

TEST_F(SNpcActionTest, FramesFollowTheScaledTimeAndKeepTheRemainder)
{
    const std::vector<TickCase> cases = {
        {100, {49, 50, 1}, {0, 1, 1}, {49, 49, 0}},
        {0, {50, 50, 1000}, {0, 0, 0}, {0, 0, 0}},
        {255, {50, 50}, {2, 3}, {27, 4}},
        // Above 255 counts as 255; a negative time as none.
        {300, {50, -50}, {2, 0}, {27, 27}},
        {50, {99, 1, 2}, {0, 0, 1}, {49, 49, 0}},
    };
    for (const TickCase& c : cases)
    {
        SCOPED_TRACE(c.percent);
        SNpcAction& action = Begin(c.percent);
        for (size_t i = 0; i < c.ms.size(); ++i)
        {
            EXPECT_EQ(TickFrames(action, c.ms[i]), c.frames[i]) << i;
            EXPECT_EQ(action.GetTickRemainderMs(), c.remainders[i]) << i;
        }
    }
}

TEST_F(SNpcActionTest, TheModelActsAtTheClampedSpeed)
{
    SNpcAction& action = Begin(300);
    action.Tick(50);
    // The model's animations run at the percent as a rate, in hundredths here.
    EXPECT_EQ(Journal().Matching("Unit.SetActionDeltaRate"),
              Lines{Unit(Main(), "SetActionDeltaRate", "255")});
    m_npc->SetActAccPercent(40);
    Journal().Clear();
    action.Tick(0);
    EXPECT_EQ(Journal().Matching("Unit.SetActionDeltaRate"),
              Lines{Unit(Main(), "SetActionDeltaRate", "40")});
}

TEST_F(SNpcActionTest, PauseFramesEndTheirTicksAndLoseTheirTime)
{
    SNpcAction& action = Begin(100);
    action.PauseAction(3);
    // Both model units pause for the three frames' time.
    EXPECT_EQ(Journal().Matching("Unit.Pause("),
              (Lines{Unit(Main(), "Pause", "150"), Unit(Second(), "Pause", "150")}));
    for (int32_t left = 2; left >= 0; --left)
    {
        EXPECT_EQ(TickFrames(action, 60), 0);
        EXPECT_EQ(action.GetPauseFrames(), left);
        EXPECT_EQ(action.GetTickRemainderMs(), 0u);
    }
    EXPECT_EQ(TickFrames(action, 60), 1);
    EXPECT_EQ(action.GetTickRemainderMs(), 10u);
    // A pause met in the middle of a tick drops the tick's other frames.
    action.PauseAction(1);
    EXPECT_EQ(TickFrames(action, 150), 0);
    EXPECT_EQ(action.GetTickRemainderMs(), 10u);
}

TEST_F(SNpcActionTest, StoppingAPauseResumesTheModel)
{
    SNpcAction& action = Begin(100);
    action.PauseAction(0);
    EXPECT_TRUE(Journal().Matching("Unit.Pause(").empty());
    action.PauseAction(5);
    action.StopPauseAction();
    EXPECT_EQ(action.GetPauseFrames(), 0);
    EXPECT_EQ(Journal().Matching("Unit.GoOn"),
              (Lines{Unit(Main(), "GoOn"), Unit(Second(), "GoOn")}));
    EXPECT_EQ(TickFrames(action, 50), 1);
}

TEST_F(SNpcActionTest, AHalfRateStepsEveryOtherFrame)
{
    SNpcAction& action = Begin(100);
    action.SetFrameDivisor(2);
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < 4; ++i)
        frames.push_back(TickFrames(action, 50));
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 0, 1, 0}));
    // Within one long tick the skipped frame ends the tick.
    EXPECT_EQ(TickFrames(action, 200), 1);
    EXPECT_EQ(action.GetPauseFrames(), 0);
}

TEST_F(SNpcActionTest, ThePreviousCommandFollowsAChangeOfKindAtTheFrameEnd)
{
    SNpcAction& action = Begin(100);
    Cur() = SNpcAction::SNpcActionCmd{10, 1, 2, 3, 4, "wave"};
    action.Tick(49);
    EXPECT_EQ(action.GetPrevCmd().kind, 0);
    action.Tick(1);
    EXPECT_EQ(action.GetPrevCmd().kind, 10);
    EXPECT_EQ(action.GetPrevCmd().param4, 4);
    EXPECT_EQ(action.GetPrevCmd().text, "wave");
    // The same kind with other parameters keeps the earlier command.
    Cur().param1 = 7;
    action.Tick(50);
    EXPECT_EQ(action.GetPrevCmd().param1, 1);
}

TEST_F(SNpcActionTest, AnUnboundPartDoesNothing)
{
    SNpcAction& action = Begin(100);
    action.Reset(0);
    EXPECT_EQ(TickFrames(action, 500), 0);
    action.PauseAction(2);
    action.StopPauseAction();
    EXPECT_TRUE(Journal().Lines().empty());
    EXPECT_EQ(action.GetTickRemainderMs(), 0u);
}

TEST_F(SNpcActionTest, TheNpcStepRunsOneActionFrame)
{
    Begin(100);
    m_npc->TimeTrigger20FPS();
    EXPECT_EQ(m_npc->GetPosition().x, 1001);
    EXPECT_EQ(m_npc->GetAction().GetTickRemainderMs(), 0u);
}

TEST(SNpcActionAngleTest, StepAngleTowardTurnsTheShortWayAndWrapsBy0xFFFF)
{
    struct Case
    {
        int32_t target, current, step, expected;
    };
    const std::vector<Case> cases = {
        {0x0100, 0xFF00, 0x0400, 0x0301}, // across 0 upward
        {0xFF00, 0x0100, 0x0400, 0xFCFF}, // across 0 downward
        {0x0100, 0x0100, 0x0400, 0x0100}, {0x1000, 0x0000, 0x0100, 0x0100},
        {0x0000, 0x1000, 0x0100, 0x0F00}, {0x8000, 0x0000, 0x0010, 0x0010}, // a half turn goes up
        {0x1010, 0x1000, 0x0100, 0x1100}, // the step is not cut at the target
    };
    for (const Case& c : cases)
        EXPECT_EQ(SNpcAction::StepAngleToward(c.target, c.current, c.step), c.expected)
            << std::hex << c.target << " " << c.current << " " << c.step;
}
} // namespace
