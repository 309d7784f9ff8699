/*
 * Checks, on one thread, a stack of free indexes that run from 0 to capacity - 1. The second
 * argument of Init decides whether it starts full or empty, and Pop gives -1 once nothing is left.
 */
#include "engine/base/core/SLockFreeIndexStack.h"

#include <gtest/gtest.h>

namespace
{
TEST(SLockFreeIndexStackTest, FilledStackPopsHighestFirst)
{
    SLockFreeIndexStack stack;
    ASSERT_EQ(stack.Init(5, 1), 1);
    EXPECT_EQ(stack.GetFreeCount(), 5);
    for (int expected : {4, 3, 2, 1, 0, -1})
        EXPECT_EQ(stack.Pop(), expected);
    EXPECT_EQ(stack.GetFreeCount(), 0);
    // With a capacity of 5 the last valid index is 4.
    EXPECT_EQ(stack.Push(5), 0);
    EXPECT_EQ(stack.Push(-1), 0);
    EXPECT_EQ(stack.Push(2), 1);
    EXPECT_EQ(stack.Push(0), 1);
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), -1);
}

TEST(SLockFreeIndexStackTest, CapacityAndStorage)
{
    SLockFreeIndexStack stack;
    EXPECT_EQ(stack.Init(-1, 1), 0);
    ASSERT_EQ(stack.Init(20, 0), 1);
    EXPECT_EQ(stack.UsesHeapStorage(), 0);
    EXPECT_EQ(stack.Pop(), -1);
    // 21 is the first capacity that needs the heap.
    ASSERT_EQ(stack.Init(21, 1), 1);
    EXPECT_EQ(stack.UsesHeapStorage(), 1);
    EXPECT_EQ(stack.Pop(), 20);
    stack.Destroy();
    EXPECT_EQ(stack.UsesHeapStorage(), 0);
    EXPECT_EQ(stack.GetCapacity(), 0);
    EXPECT_EQ(stack.GetFreeCount(), 0);
    EXPECT_EQ(stack.Pop(), -1);
}
} // namespace
