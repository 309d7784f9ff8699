/*
 * Eight threads keep popping indexes from one stack and pushing them back, while a flag for each
 * index shows whether two threads hold it at once. After the join one thread drains the stack to
 * see that no index was lost or doubled.
 */
#include "engine/base/core/SLockFreeIndexStack.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
TEST(SLockFreeIndexStackThreadsTest, NoIndexIsHeldTwice)
{
    constexpr int CAPACITY = 64;
    SLockFreeIndexStack stack;
    ASSERT_EQ(stack.Init(CAPACITY, 1), 1);
    std::atomic<int> owned[CAPACITY];
    for (auto& flag : owned)
        flag = 0;
    std::atomic<int> doubleHeld{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [&]
            {
                int held[4];
                for (int round = 0; round < 20000; ++round)
                {
                    int count = 0;
                    for (int k = 0; k < 4; ++k)
                    {
                        int index = stack.Pop();
                        if (index < 0)
                            break;
                        // The exchange gives the old flag: a 1 means another holder has not
                        // returned this index yet.
                        if (owned[index].exchange(1) != 0)
                            ++doubleHeld;
                        held[count++] = index;
                    }
                    for (int k = 0; k < count; ++k)
                    {
                        // The flag must be cleared before the push. Afterwards another thread may
                        // pop the index at once and would count a false double.
                        owned[held[k]] = 0;
                        stack.Push(held[k]);
                    }
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(doubleHeld.load(), 0);
    EXPECT_EQ(stack.GetFreeCount(), CAPACITY);
    std::vector<bool> seen(CAPACITY, false);
    for (int i = 0; i < CAPACITY; ++i)
    {
        int index = stack.Pop();
        ASSERT_GE(index, 0);
        EXPECT_FALSE(seen[index]);
        seen[index] = true;
    }
    EXPECT_EQ(stack.Pop(), -1);
}
} // namespace
