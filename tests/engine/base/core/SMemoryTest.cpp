/*
 * Checks the reallocation helpers, which take over the block passed in: after a call the tests use
 * and free just the returned block.
 */
#include "engine/base/core/SMemory.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{
TEST(SMemoryTest, ReallocKeepCopiesTheKeptBytes)
{
    char* old = static_cast<char*>(SCMalloc(8));
    ASSERT_NE(old, nullptr);
    std::memcpy(old, "abcdefgh", 8);
    char* kept = static_cast<char*>(SCReallocKeep(old, 8, 4));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept, "abcd", 4), 0);
    // Asking to keep more than the new size copies only what fits.
    char* smaller = static_cast<char*>(SCReallocKeep(kept, 2, 8));
    ASSERT_NE(smaller, nullptr);
    EXPECT_EQ(std::memcmp(smaller, "ab", 2), 0);
    SCFree(smaller);
}

TEST(SMemoryTest, ZeroSizesFreeAndReturnNull)
{
    // The inner block has no other owner, so the call with size 0 must free it, or it would leak.
    EXPECT_EQ(SCReallocKeep(SCMalloc(16), 0, 16), nullptr);
    EXPECT_EQ(SCRealloc(SCMalloc(16), 0), nullptr);
    void* fresh = SCRealloc(nullptr, 32);
    EXPECT_NE(fresh, nullptr);
    SCFree(fresh);
    SCFree(nullptr);
}
} // namespace
