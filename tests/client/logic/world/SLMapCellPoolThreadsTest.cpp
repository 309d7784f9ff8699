#include "client/logic/world/SLMapCellPool.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Threads taking more cells together than the pool holds: no record is handed
// out twice at a time, the count never passes the pool's, and every record
// comes back.
TEST(SLMapCellPoolThreadsTest, ThreadsNeverHoldMoreThanThePool)
{
    SLMapCellPool pool;
    ASSERT_EQ(pool.Init(), 1);
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 300;
    constexpr int WANTED = 200; // 4 x 200 > 512
    std::atomic<int> held{0};
    std::atomic<int> most{0};
    std::atomic<int> reused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back(
            [&, t]()
            {
                std::vector<SLMapCell*> cells;
                for (int round = 0; round < ROUNDS; ++round)
                {
                    for (int i = 0; i < WANTED; ++i)
                    {
                        SLMapCell* cell = pool.Alloc();
                        if (!cell)
                            break;
                        // A record handed out twice would show another thread's mark.
                        if (cell->GetMapIndex() != -1)
                            ++reused;
                        cell->Init(t, 0, 0, i);
                        cells.push_back(cell);
                        const int now = ++held;
                        int seen = most.load();
                        while (now > seen && !most.compare_exchange_weak(seen, now))
                        {
                        }
                    }
                    for (SLMapCell* cell : cells)
                    {
                        if (cell->GetMapIndex() != t)
                            ++reused;
                        --held;
                        pool.Release(cell);
                    }
                    cells.clear();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(reused.load(), 0);
    EXPECT_LE(most.load(), SLMapCellPool::CELL_COUNT);
    EXPECT_EQ(pool.GetFreeCount(), SLMapCellPool::CELL_COUNT);
    pool.Free();
}
} // namespace
