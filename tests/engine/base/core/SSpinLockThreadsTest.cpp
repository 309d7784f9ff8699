/*
 * Checks that the lock lets one thread in at a time, with and without spinning, and that a second
 * thread waits until the holder unlocks. The lock word counts the holder and the waiters, so it
 * must be back at 0 at the end.
 */
#include "engine/base/core/SSpinLock.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(SSpinLockThreadsTest, MutualExclusionUnderContention)
{
    for (int spin : {0, 100})
    {
        SSpinLock lock;
        ASSERT_EQ(lock.SetSpinCount(spin), 1);
        int counter = 0; // plain int: only the lock protects it
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
        {
            threads.emplace_back(
                [&]
                {
                    for (int i = 0; i < 100000; ++i)
                    {
                        ASSERT_EQ(lock.Lock(), 1);
                        ++counter;
                        lock.Unlock();
                    }
                });
        }
        for (auto& thread : threads)
            thread.join();
        // Without exclusion two threads could read the same old value, and one increment would be
        // lost.
        EXPECT_EQ(counter, 800000) << "spin " << spin;
        EXPECT_EQ(lock.GetLockWord(), 0);
    }
}

TEST(SSpinLockThreadsTest, SecondLockWaitsForTheHolder)
{
    SSpinLock lock;
    EXPECT_EQ(lock.SetSpinCount(-1), 0);
    ASSERT_EQ(lock.Lock(), 1);
    std::atomic<int> acquired{0};
    std::thread second(
        [&]
        {
            acquired = lock.Lock();
            lock.Unlock();
        });
    // The waiter counts itself into the lock word before it sleeps.
    while (lock.GetLockWord() < 2)
        std::this_thread::yield();
    // The waiter is counted but this thread still holds the lock, so its Lock cannot have
    // returned.
    EXPECT_EQ(acquired.load(), 0);
    lock.Unlock();
    second.join();
    EXPECT_EQ(acquired.load(), 1);
    EXPECT_EQ(lock.GetLockWord(), 0);
}
} // namespace
