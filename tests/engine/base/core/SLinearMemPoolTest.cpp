/*
 * Checks a pool that cuts blocks off the front of fixed-size pages. Every test builds its own
 * small pool, then reads the page count and the bytes left after a few calls, so the page size
 * given to the constructor decides the expected numbers.
 */
#include "engine/base/core/SLinearMemPool.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{
TEST(SLinearMemPoolTest, AllocatesWholePagesAndRefusesMore)
{
    SLinearMemPool pool(4096);
    char* whole = static_cast<char*>(pool.Alloc(4096));
    ASSERT_NE(whole, nullptr);
    std::memset(whole, 'x', 4096);
    EXPECT_EQ(pool.Alloc(4097), nullptr);
    EXPECT_EQ(pool.Alloc(-1), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 1);
    EXPECT_EQ(pool.GetBytesLeft(), 0);
}

TEST(SLinearMemPoolTest, BumpsWithoutAlignmentAndAbandonsThePageRest)
{
    SLinearMemPool pool(16);
    char* a = static_cast<char*>(pool.Alloc(3));
    char* b = static_cast<char*>(pool.Alloc(5));
    EXPECT_EQ(b, a + 3);
    char* c = static_cast<char*>(pool.Alloc(9)); // 8 left: a new page
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a + 8);
    EXPECT_EQ(pool.GetPageCount(), 2);
    // The new page has 16 - 9 = 7 bytes left. The 8 bytes left over in the first page are given up
    // and not counted.
    EXPECT_EQ(pool.GetBytesLeft(), 7);
}

TEST(SLinearMemPoolTest, FreeAllStartsANewPage)
{
    SLinearMemPool pool(4096);
    ASSERT_NE(pool.Alloc(100), nullptr);
    pool.Free(nullptr);
    pool.FreeAll();
    EXPECT_EQ(pool.GetPageCount(), 0);
    EXPECT_EQ(pool.GetBytesLeft(), 0);
    ASSERT_NE(pool.Alloc(4096), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 1);
}

TEST(SLinearMemPoolTest, CopyTextTerminatesAndRefusesATextLongerThanAPage)
{
    SLinearMemPool pool(8);
    char* copy = pool.CopyText("abcdefgh", 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "abc");
    // Three characters and the closing zero take 4 of the page's 8 bytes.
    EXPECT_EQ(pool.GetBytesLeft(), 4);
    EXPECT_NE(pool.CopyText("abcdefgh", 7), nullptr); // 8 bytes with the zero: a page of its own
    EXPECT_EQ(pool.GetPageCount(), 2);
    // Eight characters and the zero need 9 bytes, one more than a page holds.
    EXPECT_EQ(pool.CopyText("abcdefgh", 8), nullptr);
    EXPECT_STREQ(pool.CopyText("", 0), "");
}

TEST(SLinearMemPoolTest, PageSizeIsSetOnce)
{
    SLinearMemPool pool(-5);
    EXPECT_EQ(pool.GetPageSize(), 0);
    EXPECT_EQ(pool.Alloc(1), nullptr);
    // A refused size does not use up the one chance to set it.
    EXPECT_EQ(pool.SetPageSize(0), 0);
    EXPECT_EQ(pool.SetPageSize(64), 1);
    EXPECT_EQ(pool.SetPageSize(128), 0);
    EXPECT_EQ(pool.GetPageSize(), 64);
    EXPECT_NE(pool.Alloc(64), nullptr);
}
} // namespace
