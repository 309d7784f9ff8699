#include "engine/base/system/SRandom.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace
{
TEST(SRandomTest, TestSourceReplacesTheGeneratorUntilCleared)
{
    SRandSetTestSource([]() -> int32_t { return 77; });
    EXPECT_EQ(SRand(), 77);
    EXPECT_EQ(SRand(), 77);
    SRandSetTestSource(nullptr);
    // The process's generator again: the same sequence as rand() from the same seed.
    std::srand(5);
    const int first = std::rand();
    std::srand(5);
    EXPECT_EQ(SRand(), first);
}
} // namespace
