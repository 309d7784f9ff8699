#include "engine/base/system/SVERSION.h"

#include <gtest/gtest.h>

namespace
{
TEST(SVERSIONTest, ComparesFieldByFieldUnsigned)
{
    struct Case
    {
        SVERSION a;
        SVERSION b;
        int32_t newer;
        int32_t newerOrEqual;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 2, 10, 0}, 0, 0},          {{1, 2, 10, 0}, {1, 2, 3, 4}, 1, 1},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, 0, 1},           {{2, 0, 0, 0}, {1, 9, 9, 9}, 1, 1},
        {{0x80000000u, 0, 0, 0}, {1, 0, 0, 0}, 1, 1}, // unsigned, not signed
        {{1, 2, 3, 4}, {1, 2, 3, 5}, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SVersionIsNewer(c.a, c.b), c.newer) << c.a.Major << "." << c.a.Revision;
        EXPECT_EQ(SVersionIsNewerOrEqual(c.a, c.b), c.newerOrEqual);
    }
}
} // namespace
