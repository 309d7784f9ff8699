/*
 * Eight threads take slots from one pool and give them back. Two checks would reveal a shared
 * slot: a flag for each slot, and the thread number written into the element itself. After the
 * join the used count must be zero and one thread takes all the slots again, which shows that none
 * was lost.
 */
#include "engine/base/core/SMtFLArray.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Large enough for 3 blocks per chunk, so the threads grow the pool side
// by side and run it dry.
struct Slot
{
    int64_t owner;
    double payload;
    char rest[1008];
};

TEST(SMtFLArrayThreadsTest, ThreadsNeverShareASlot)
{
    constexpr int THREADS = 8;
    constexpr int MAX_COUNT = 100;
    SMtFLArray<Slot> pool;
    ASSERT_EQ(pool.Init(sizeof(Slot), MAX_COUNT), 1);
    // The pool rounds MAX_COUNT up to whole chunks: at 3 blocks each, 100 elements need 34 chunks
    // with 102 slots. The flags must cover them all.
    const int32_t slots = pool.GetSlotCount();
    std::vector<std::atomic<int>> owned(static_cast<size_t>(slots));
    for (auto& flag : owned)
        flag = 0;
    std::atomic<int> shared{0};
    std::atomic<int> badElement{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                int32_t held[16];
                for (int round = 0; round < 3000; ++round)
                {
                    int count = 0;
                    for (int k = 0; k < 16; ++k)
                    {
                        int32_t slot = pool.AllocIndex();
                        // Running dry is expected: the threads together may want 8 * 16 = 128
                        // slots, more than there are.
                        if (slot < 0)
                            break;
                        if (owned[static_cast<size_t>(slot)].exchange(1) != 0)
                            ++shared;
                        Slot* element = pool.GetElement(slot);
                        if (!element)
                        {
                            ++badElement;
                            continue;
                        }
                        element->owner = t;
                        element->payload = round;
                        held[count++] = slot;
                    }
                    for (int k = 0; k < count; ++k)
                    {
                        Slot* element = pool.GetElement(held[k]);
                        // A second thread given the same slot would have written its own number
                        // here.
                        if (element->owner != t)
                            ++shared;
                        // Clear the flag while the slot is still held, since another thread may
                        // take it as soon as it is freed.
                        owned[static_cast<size_t>(held[k])] = 0;
                        // Both ways of giving a slot back are mixed, by index and by element
                        // pointer.
                        if (k % 2 == 0)
                            pool.FreeIndex(held[k]);
                        else
                            pool.Free(element);
                    }
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(badElement.load(), 0);
    EXPECT_EQ(pool.GetUsedCount(), 0);
    // Every slot is back: all of them can be taken once more, and no more.
    for (int32_t i = 0; i < slots; ++i)
        ASSERT_GE(pool.AllocIndex(), 0) << i;
    EXPECT_EQ(pool.AllocIndex(), -1);
}
} // namespace
