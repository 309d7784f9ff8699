#include "client/logic/world/SObjSet.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Threads taking client serials together across 0: each value is handed out
// once, 0 never, and none is lost.
TEST(SObjSetThreadsTest, SerialsAreUniqueAndNeverZeroAcrossThreads)
{
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 20000;
    constexpr int32_t FIRST = -(THREADS * PER_THREAD / 2);
    SObjSet::SetSerialCounter(FIRST);
    std::vector<std::vector<int32_t>> taken(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back(
            [&taken, t]()
            {
                taken[size_t(t)].reserve(PER_THREAD);
                for (int i = 0; i < PER_THREAD; ++i)
                    taken[size_t(t)].push_back(SObjSet::NextSerial());
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int32_t> all;
    for (const std::vector<int32_t>& values : taken)
        all.insert(all.end(), values.begin(), values.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(THREADS * PER_THREAD));
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_FALSE(std::binary_search(all.begin(), all.end(), 0));
    // One value more than taken was used up: the skipped 0.
    EXPECT_EQ(all.front(), FIRST);
    EXPECT_EQ(all.back(), FIRST + THREADS * PER_THREAD);
    SObjSet::SetSerialCounter(SObjSet::FIRST_SERIAL);
}
} // namespace
