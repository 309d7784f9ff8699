/*
 * Checks SEvent within one thread and between threads. Init(0, 0) makes an automatic event that
 * starts unsignalled and is reset by the wait it releases, Init(1, 1) a manual one that starts
 * signalled and stays so. A wait returns 1 on a signal, and 0 on a timeout or without Init.
 */
#include "engine/base/core/SEvent.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(SEventThreadsTest, AutomaticEventIsConsumedByOneWait)
{
    SEvent event;
    ASSERT_EQ(event.Init(0, 0), 1);
    EXPECT_EQ(event.Set(), 1);
    EXPECT_EQ(event.Set(), 1); // already signalled: nothing changes
    EXPECT_EQ(event.Wait(SEvent::INFINITE_WAIT), 1);

    // The wait runs on the monotonic clock, as steady_clock does.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(event.Wait(10), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
}

TEST(SEventThreadsTest, ManualEventStaysSignalled)
{
    SEvent event;
    ASSERT_EQ(event.Init(1, 1), 1);
    EXPECT_EQ(event.Wait(0), 1);
    EXPECT_EQ(event.Wait(0), 1);
}

TEST(SEventThreadsTest, UninitialisedEventFailsWithoutBlocking)
{
    SEvent event;
    EXPECT_EQ(event.IsValid(), 0u);
    EXPECT_EQ(event.Wait(SEvent::INFINITE_WAIT), 0);
    EXPECT_EQ(event.Set(), 0);
}

TEST(SEventThreadsTest, SetWakesAWaiter)
{
    SEvent event;
    ASSERT_EQ(event.Init(0, 0), 1);
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = event.Wait(SEvent::INFINITE_WAIT); });
    // The signal is kept until a wait takes it, so it does not matter which of the two threads
    // gets there first.
    EXPECT_EQ(event.Set(), 1);
    waiter.join();
    EXPECT_EQ(result.load(), 1);
}

TEST(SEventThreadsTest, NoMoreWaitsSucceedThanSets)
{
    constexpr int WAITERS = 6;
    constexpr int SETS = 3;
    SEvent event;
    ASSERT_EQ(event.Init(0, 0), 1);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < WAITERS; ++i)
        waiters.emplace_back([&] { woken += event.Wait(200); });
    for (int i = 0; i < SETS; ++i)
    {
        // Sets that come before a waiter has taken the last one merge, so the count may fall below
        // 3. The 200 ms limit lets the surplus waiters return and be joined.
        event.Set();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_LE(woken.load(), SETS);
    EXPECT_GE(woken.load(), 1);
}
} // namespace
