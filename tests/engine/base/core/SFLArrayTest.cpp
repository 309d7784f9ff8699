/*
 * Checks a fixed-size array that hands out its free indices from the top down with Pop, takes them
 * back with Push and answers -1 when none is left.
 */
#include "engine/base/core/SFLArray.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace
{
TEST(SFLArrayTest, CreateHandsOutEveryIndexHighestFirstThenNone)
{
    SFLArray<int32_t> array;
    ASSERT_EQ(array.Create(3), 1);
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(*array.Get(0), 0);
    EXPECT_EQ(*array.Get(2), 0);
    EXPECT_EQ(array.Get(3), nullptr);
    EXPECT_EQ(array.Get(-1), nullptr);
    EXPECT_EQ(array.Pop(), 2);
    EXPECT_EQ(array.Pop(), 1);
    EXPECT_EQ(array.Pop(), 0);
    EXPECT_EQ(array.Pop(), -1);
    EXPECT_EQ(array.Push(1), 1);
    // Index 3 is past the end, so it is refused and only 1 is free.
    EXPECT_EQ(array.Push(3), 0);
    EXPECT_EQ(array.GetFreeCount(), 1);
    EXPECT_EQ(array.Pop(), 1);
}

TEST(SFLArrayTest, CreateRefusesEmptySizesAndASecondCreateUntilCleared)
{
    SFLArray<int32_t> array;
    EXPECT_EQ(array.Create(0), 0);
    EXPECT_EQ(array.Create(-4), 0);
    ASSERT_EQ(array.Create(25), 1);
    // The refused Create leaves the 25 free indices as they were.
    EXPECT_EQ(array.Create(2), 0);
    EXPECT_EQ(array.GetFreeCount(), 25);
    array.Clear();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.Pop(), -1);
    EXPECT_EQ(array.Create(2), 1);
    EXPECT_EQ(array.Pop(), 1);
}
} // namespace
