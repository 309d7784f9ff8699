/*
 * Drives the reference count, the object ids and the atomic helpers from several threads at once.
 * The results are compared after the threads are joined, when the exact outcome is known: a lost
 * update would show as a wrong total or as an id given twice.
 */
#include "engine/base/core/SObject.h"

#include <algorithm>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/core/SAtomic.h"

namespace
{
class TCounted : public SObject
{
public:
    void Serialize(SArchive&) override {}
};

TEST(SObjectThreadsTest, ConcurrentAddRefReleaseKeepsTheCount)
{
    SObject* object = new TCounted();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back(
            [object]
            {
                // The test keeps its own reference meanwhile, so these pairs cannot bring the
                // count to zero and destroy the object.
                for (int i = 0; i < 100000; ++i)
                {
                    object->AddRef();
                    object->Release();
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(object->GetRefCount(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(SObjectThreadsTest, ObjectsMadeOnManyThreadsGetDistinctIds)
{
    constexpr int PER_THREAD = 2000;
    // The outer vector is sized before the threads start and each thread adds to its own list, so
    // no lock is needed.
    std::vector<std::vector<uint32_t>> ids(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&ids, t]
            {
                for (int i = 0; i < PER_THREAD; ++i)
                {
                    SObject* object = new TCounted();
                    // The id must be read before Release, which destroys the object.
                    ids[t].push_back(object->GetObjectId());
                    object->Release();
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    std::vector<uint32_t> all;
    for (auto& list : ids)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    // Sorting has put equal ids side by side, so finding no equal neighbours proves them all
    // distinct.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(SObjectThreadsTest, AtomicHelpersCountExactly)
{
    int32_t word = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&word]
            {
                for (int i = 0; i < 50000; ++i)
                {
                    SAtomicExchangeAdd(&word, 3);
                    SAtomicExchangeSub(&word, 1);
                    SAtomicIncrement(&word);
                    SAtomicDecrement(&word);
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    // Each round adds 3 - 1 + 1 - 1 = 2, which makes 400000 in all.
    EXPECT_EQ(SAtomicLoad(&word), 4 * 50000 * 2);
    // The new value comes before the expected one. The word holds 400000, so expecting 1 fails and
    // stores nothing.
    EXPECT_EQ(SAtomicCompareAndSwap(&word, 7, 1), 0);
    EXPECT_EQ(SAtomicCompareAndSwap(&word, 7, 400000), 1);
    EXPECT_EQ(word, 7);
    int64_t wide = 1LL << 40;
    EXPECT_EQ(SAtomicCompareAndSwap64(&wide, 5, 1), 0);
    EXPECT_EQ(SAtomicCompareAndSwap64(&wide, 5, 1LL << 40), 1);
    // Storing just the low 32 bits would have left the high bit of the old value set.
    EXPECT_EQ(wide, 5);
}
} // namespace
