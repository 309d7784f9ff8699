/*
 * Checks that SIGINT and SIGTERM end a driver's run in the normal way and that the handlers from
 * before are put back. The test installs a handler of its own first, so it can tell by address
 * whether the watcher has replaced it or restored it. Each round starts the watcher, raises one
 * signal from a task inside the run, and then stops the watcher.
 */
#include "platform/driver/SPlatformStopSignals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include "platform/driver/SPlatformHeadlessDriver.h"

namespace
{
// Does nothing; only its address matters, as a mark to compare with.
void StopSignalsTestHandler(int)
{
}

// The handler a signal has now.
void (*CurrentHandler(int signal))(int)
{
    struct sigaction now = {};
    // With a null second argument sigaction changes nothing and only reports the present setting.
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}
} // namespace

TEST(SPlatformStopSignalsTest, SignalsEndTheRunAndStopPutsTheHandlersBack)
{
    struct sigaction mine = {};
    mine.sa_handler = &StopSignalsTestHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction oldInt = {};
    struct sigaction oldTerm = {};
    sigaction(SIGINT, &mine, &oldInt);
    sigaction(SIGTERM, &mine, &oldTerm);
    for (const int signal : {SIGTERM, SIGINT})
    {
        SPlatformHeadlessDriver driver;
        SPlatformStopSignals stop;
        ASSERT_EQ(1u, stop.Start(&driver));
        // One watches at a time.
        SPlatformStopSignals second;
        EXPECT_EQ(0u, second.Start(&driver));
        // A watcher that is already started refuses a second start as well, not just another
        // object.
        EXPECT_EQ(0u, stop.Start(&driver));
        EXPECT_NE(&StopSignalsTestHandler, CurrentHandler(signal));
        // No frame limit: only the signal ends this run.
        driver.Post([signal] { raise(signal); });
        EXPECT_EQ(0, driver.Run());
        // The run returned 0 as after a plain quit, so the signal's number has to be asked of the
        // watcher.
        EXPECT_EQ(signal, stop.Received());
        stop.Stop();
        // A second stop must do nothing, and above all not disturb the handlers just restored.
        stop.Stop();
        EXPECT_EQ(&StopSignalsTestHandler, CurrentHandler(SIGINT));
        EXPECT_EQ(&StopSignalsTestHandler, CurrentHandler(SIGTERM));
    }
    // Signal handlers belong to the whole process, so the ones found at the start go back for the
    // other tests.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
}
