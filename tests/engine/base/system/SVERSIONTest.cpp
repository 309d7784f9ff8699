/*
 * Compares four-part versions through the named functions and through the operators, using tables
 * of pairs with their expected answers. The first table fixes the functions, and the second fixes
 * the operators and then checks them against the functions, so the two forms cannot drift apart.
 */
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

TEST(SVERSIONTest, OperatorsCompareNumbersNotText)
{
    struct Case
    {
        SVERSION a;
        SVERSION b;
        bool less;
        bool lessOrEqual;
        bool equal;
    };
    // As text "1.10" would sort before "1.2"; as numbers 2 < 10. Read as signed, 4294967295 would
    // be -1 and sort below 1.
    const Case cases[] = {
        {{1, 2, 0, 0}, {1, 10, 0, 0}, true, true, false},
        {{2, 0, 0, 0}, {1, 99, 99, 99}, false, false, false},
        {{1, 99, 99, 99}, {2, 0, 0, 0}, true, true, false},
        {{1, 0, 0, 0}, {4294967295u, 0, 0, 0}, true, true, false},
        {{4294967295u, 0, 0, 0}, {1, 0, 0, 0}, false, false, false},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, false, true, true},
        {{1, 2, 3, 4}, {1, 2, 3, 5}, true, true, false},
        {{0, 0, 0, 1}, {0, 0, 0, 0}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.a.Major) + "." + std::to_string(c.a.Minor) + " vs " +
                     std::to_string(c.b.Major) + "." + std::to_string(c.b.Minor));
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a <= c.b, c.lessOrEqual);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // The operators agree with the engine's comparisons.
        EXPECT_EQ(c.a < c.b, SVersionIsNewer(c.b, c.a) == 1);
        // The arguments are swapped: a is at most b exactly when b is newer than or equal to a.
        EXPECT_EQ(c.a <= c.b, SVersionIsNewerOrEqual(c.b, c.a) == 1);
    }
}
} // namespace
