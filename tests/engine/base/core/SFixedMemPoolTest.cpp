#include "engine/base/core/SFixedMemPool.h"

#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct LayoutCase
{
    int32_t blockSize;
    int32_t blocksPerPage;
    int32_t pageSize;
};

TEST(SFixedMemPoolTest, LayoutFollowsTheBlockSize)
{
    const LayoutCase cases[] = {
        {100, 40, 4096},                  // 4,088 / 100
        {4, 511, 4096},                   // blocks of at least 8 bytes
        {8, 511, 4096},  {4088, 1, 4096}, // 4,088 + 8 still fits a page
        {4089, 1, 4097},                  // one block per page of size + 8
        {5000, 1, 5008},
    };
    for (const LayoutCase& c : cases)
    {
        SFixedMemPool pool;
        ASSERT_EQ(pool.Init(c.blockSize, -1), 1) << c.blockSize;
        EXPECT_EQ(pool.GetBlocksPerPage(), c.blocksPerPage) << c.blockSize;
        EXPECT_EQ(pool.GetPageSize(), c.pageSize) << c.blockSize;
        EXPECT_EQ(pool.GetPageLimit(), -1);
    }
}

TEST(SFixedMemPoolTest, BlockLimitBoundsThePages)
{
    SFixedMemPool pool;
    ASSERT_EQ(pool.Init(100, 50), 1);
    EXPECT_EQ(pool.GetPageLimit(), 2);
    std::set<void*> blocks;
    for (int i = 0; i < 80; ++i)
    {
        void* block = pool.Alloc();
        ASSERT_NE(block, nullptr) << i;
        EXPECT_TRUE(blocks.insert(block).second);
    }
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetMemUsed(), 8192);

    // A freed block is the next one handed out.
    void* some = *blocks.begin();
    pool.Free(some);
    EXPECT_EQ(pool.Alloc(), some);

    SFixedMemPool onePerPage;
    ASSERT_EQ(onePerPage.Init(5000, 3), 1);
    EXPECT_EQ(onePerPage.GetPageLimit(), 3);
}

TEST(SFixedMemPoolTest, BlocksOfAPageComeOutLastFirst)
{
    SFixedMemPool pool;
    ASSERT_EQ(pool.Init(16, -1), 1);
    char* first = static_cast<char*>(pool.Alloc());
    char* second = static_cast<char*>(pool.Alloc());
    // The page's last block heads the free list, so blocks come out backwards.
    EXPECT_EQ(first - second, 16);
    std::vector<void*> all{first, second};
    for (int i = 2; i < 255; ++i)
        all.push_back(pool.Alloc());
    EXPECT_EQ(pool.GetPagesInUse(), 1);
    EXPECT_EQ(static_cast<char*>(all.back()) + 255 * 16, first + 16);
    EXPECT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetPagesInUse(), 2);
}

TEST(SFixedMemPoolTest, RefusesABlockWhosePageDoesNotFit)
{
    // A page is the block and its 8-byte link: above INT32_MAX - 8 its size
    // does not fit in 32 bits.
    for (int32_t blockSize : {INT32_MAX, INT32_MAX - 4, INT32_MAX - 7})
    {
        SCOPED_TRACE(blockSize);
        SFixedMemPool pool;
        EXPECT_EQ(pool.Init(blockSize, 1), 0);
        EXPECT_EQ(pool.Alloc(), nullptr);
        // Refused, the pool is still free to take a layout.
        EXPECT_EQ(pool.Init(32, -1), 1);
    }
    SFixedMemPool largest;
    ASSERT_EQ(largest.Init(INT32_MAX - 8, 1), 1);
    EXPECT_EQ(largest.GetBlocksPerPage(), 1);
    EXPECT_EQ(largest.GetPageSize(), INT32_MAX);
    EXPECT_EQ(largest.GetPageLimit(), 1);
}

TEST(SFixedMemPoolTest, RefusesBadInitAndUninitialisedUse)
{
    SFixedMemPool pool;
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetMemUsed(), 0);
    EXPECT_EQ(pool.Init(0, -1), 0);
    EXPECT_EQ(pool.Init(-3, -1), 0);
    ASSERT_EQ(pool.Init(32, -1), 1);
    EXPECT_EQ(pool.Init(32, -1), 0);
    ASSERT_NE(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetMemUsed(), 4096);

    pool.ReleaseAll();
    EXPECT_EQ(pool.GetPagesInUse(), 0);
    EXPECT_EQ(pool.GetMemUsed(), 0);
    EXPECT_NE(pool.Alloc(), nullptr);

    pool.ClearFlag();
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetMemUsed(), 0);
    // After ClearFlag the pool takes a new layout; the old pages are gone.
    ASSERT_EQ(pool.Init(64, -1), 1);
    EXPECT_EQ(pool.GetPagesInUse(), 0);
    EXPECT_NE(pool.Alloc(), nullptr);
}
} // namespace
