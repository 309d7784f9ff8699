/*
 * Checks the run loop's timers, posted tasks, nested runs and quitting on a test clock, so that
 * each expected time is exact and no test really waits. The fixture sets the clock before a loop
 * is built and gives it back afterwards. A test queues its work first and then calls Run, which
 * returns once one of the queued tasks calls Quit. Tasks write their name and time into a shared
 * log, and the test compares that log with the order it expects.
 */
#include "platform/driver/SPlatformRunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/system/STime.h"

namespace
{
// The loop on the test clock: it moves the clock instead of sleeping.
class SPlatformRunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { STimeSetTestMilliSecondes(5000); }
    void TearDown() override { STimeClearTestClock(); }

    void Note(const std::string& what)
    {
        // Times are logged relative to the 5000 that SetUp sets, so a task run 10 ms into the test
        // reads "a@10".
        m_log.push_back(what + "@" + std::to_string(SGetMilliSecondes() - 5000));
    }

    std::vector<std::string> m_log;
};
} // namespace

TEST_F(SPlatformRunLoopTest, TimersAndPostsRunInTimeOrder)
{
    SPlatformRunLoop loop;
    loop.AddTimer(30, 0, [this] { Note("c"); });
    loop.AddTimer(10, 0, [this] { Note("a"); });
    loop.AddTimer(10, 0, [this] { Note("b"); }); // same time: the order of adding
    loop.Post([this] { Note("post"); });
    loop.AddTimer(40, 0, [&loop] { loop.Quit(); });
    loop.Run();
    const std::vector<std::string> expected = {"post@0", "a@10", "b@10", "c@30"};
    EXPECT_EQ(expected, m_log);
    EXPECT_EQ(1u, loop.IsQuitting());
}

TEST_F(SPlatformRunLoopTest, RepeatingTimerRunsUntilCancelledInItsOwnTask)
{
    SPlatformRunLoop loop;
    uint32_t id = 0;
    int runs = 0;
    // The task captures id by reference because AddTimer returns it only after the task is built.
    // It is filled in before Run starts, so the third tick cancels the right timer.
    id = loop.AddTimer(5, 20,
                       [&]
                       {
                           Note("tick");
                           if (++runs == 3)
                               loop.CancelTimer(id);
                       });
    loop.AddTimer(200, 0, [&loop] { loop.Quit(); });
    loop.Run();
    // The first run comes after 5 ms and the next ones 20 ms apart: 5, 25, 45. The quit at 200
    // leaves room for a tick at 65, which would show up here if the cancel had failed.
    const std::vector<std::string> expected = {"tick@5", "tick@25", "tick@45"};
    EXPECT_EQ(expected, m_log);
    loop.CancelTimer(12345); // unknown: nothing
}

TEST_F(SPlatformRunLoopTest, CancelledTimerNeverRuns)
{
    SPlatformRunLoop loop;
    const uint32_t id = loop.AddTimer(10, 0, [this] { Note("never"); });
    EXPECT_NE(0u, id);
    loop.AddTimer(5, 0, [&loop, id] { loop.CancelTimer(id); });
    loop.AddTimer(50, 0, [&loop] { loop.Quit(); });
    loop.Run();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(SPlatformRunLoopTest, NestedRunEndsOnItsFlagWhileTimersFire)
{
    SPlatformRunLoop loop;
    std::atomic<uint32_t> answered{0};
    // Neither result of RunUntil is 99, so a nested run that never happened can't pass for one
    // that did.
    uint32_t nestedResult = 99;
    loop.AddTimer(10, 0,
                  [&]
                  {
                      Note("modal");
                      // The modal wait: other timers go on, the one answering sets the flag.
                      loop.AddTimer(10, 10, [this] { Note("tick"); });
                      loop.AddTimer(35, 0, [&answered] { answered.store(1); });
                      nestedResult = loop.RunUntil(answered);
                      Note("back");
                      loop.Quit();
                  });
    loop.Run();
    EXPECT_EQ(1u, nestedResult);
    // The inner timers count from the modal task's start at 10: ticks at 20, 30 and 40, the flag
    // at 10 + 35 = 45. Quit follows at once, so no tick at 50 is logged.
    const std::vector<std::string> expected = {"modal@10", "tick@20", "tick@30", "tick@40",
                                               "back@45"};
    EXPECT_EQ(expected, m_log);
}

TEST_F(SPlatformRunLoopTest, QuitEndsANestedRunWithZero)
{
    SPlatformRunLoop loop;
    std::atomic<uint32_t> never{0};
    uint32_t nestedResult = 99;
    loop.AddTimer(1, 0, [&] { nestedResult = loop.RunUntil(never); });
    loop.AddTimer(10, 0, [&loop] { loop.Quit(); });
    loop.Run();
    EXPECT_EQ(0u, nestedResult);
}

TEST_F(SPlatformRunLoopTest, AClockThatWrapsKeepsTheOrder)
{
    STimeSetTestMilliSecondes(0xFFFFFFF0u);
    SPlatformRunLoop loop;
    std::vector<uint64_t> seen;
    loop.AddTimer(10, 0, [&] { seen.push_back(loop.Now()); });
    loop.AddTimer(30, 0, [&] { seen.push_back(loop.Now()); });
    loop.AddTimer(40, 0, [&loop] { loop.Quit(); });
    loop.Run();
    const std::vector<uint64_t> expected = {10, 30};
    EXPECT_EQ(expected, seen);
    // The clock starts 16 ms before the wrap, so 40 ms later it reads 40 - 16 = 24, which is 0x18.
    // The loop's own time went on as 10 and 30.
    EXPECT_EQ(0x18u, SGetMilliSecondes()); // wrapped past 2^32
}
