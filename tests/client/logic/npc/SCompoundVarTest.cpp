/*
 * Pins the arithmetic of a four-member value whose current member is derived from base, append and
 * percent as (base + append) * (1000 + percent) / 1000. Writing one of the three inputs recomputes
 * the current member, but only when the stored value really changes. Results saturate at plus and
 * minus 2147483647, and indexes outside 0 to 3 are ignored on writing and read as 0.
 */
#include "client/logic/npc/SCompoundVar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

constexpr int32_t kMax = 2147483647;
// The lower bound mirrors kMax, so it is one above the smallest 32-bit value; results stop here
// and not at kInt32Min.
constexpr int32_t kMin = -2147483647;
constexpr int32_t kInt32Min = -2147483647 - 1;

struct ComputeCase
{
    int32_t base;
    int32_t append;
    int32_t percent;
    int32_t expected;
};

TEST(SCompoundVarTest, CurrentFollowsBaseAppendAndPercent)
{
    // Percent is in thousandths added to a full 1000. For the second row, 120 * 1500 / 1000 gives
    // 180; at -1000 the scale is 0, and below that the sign flips.
    const ComputeCase cases[] = {
        {100, 0, 0, 100},
        {100, 20, 500, 180},
        {100, 0, -1000, 0},
        {7, 0, 1, 7},       // 7 * 1001 / 1000 = 7.007, truncated
        {-7, 0, 1, -7},     // truncated toward zero, not down
        {-1, 0, -1, 0},     // -999 / 1000 -> 0
        {10, 0, -1500, -5}, // negative scale
        // The product 2,147,483,648,000 is the first one that saturates.
        {2147483647, 1, 0, kMax},
        {2147483647, 0, 0, kMax},
        {-2147483647, -1, 0, kMin},
        {-2147483647, 0, 0, kMin},
        {1073741824, 0, 1000, kMax},
        {-1073741824, 0, 1000, kMin},
        // Factors that would overflow a plain 64-bit product still saturate.
        {kMax, kMax, kMax, kMax},
        {kInt32Min, kInt32Min, kMax, kMin},
        {kMax, kMax, kInt32Min, kMin},
    };
    for (const ComputeCase& c : cases)
    {
        SCompoundVar var;
        var.Set(SCompoundVar::compound_base_idx, c.base);
        var.Set(SCompoundVar::compound_append_idx, c.append);
        var.Set(SCompoundVar::compound_percent_idx, c.percent);
        EXPECT_EQ(var.Get(SCompoundVar::compound_current_idx), c.expected)
            << c.base << " + " << c.append << " at " << c.percent;
        EXPECT_EQ(SCompoundVar::Compute(c.base, c.append, c.percent), c.expected);
    }
}

TEST(SCompoundVarTest, SetAndGetIgnoreIndexesOutsideTheMembers)
{
    SCompoundVar var;
    var.Set(0, 10);
    var.Set(4, 99);
    var.Set(-1, 99);
    EXPECT_EQ(var.Get(0), 10);
    EXPECT_EQ(var.Get(3), 10);
    EXPECT_EQ(var.Get(4), 0);
    EXPECT_EQ(var.Get(-1), 0);
}

TEST(SCompoundVarTest, CurrentWrittenDirectlyStaysUntilAnotherMemberChanges)
{
    SCompoundVar var;
    var.Set(0, 100);
    // The current member can be overwritten, but the value lasts only until an input changes: the
    // later Set(1, 1) gives 100 + 1 = 101 and drops the 7.
    var.Set(3, 5);
    EXPECT_EQ(var.Get(3), 5);
    // Storing the value a member already holds recomputes nothing.
    var.Set(0, 100);
    EXPECT_EQ(var.Get(3), 5);
    var.Modify(3, 2);
    EXPECT_EQ(var.Get(3), 7);
    var.Set(1, 1);
    EXPECT_EQ(var.Get(3), 101);
}

TEST(SCompoundVarTest, ModifySaturatesAtTheSymmetricBounds)
{
    struct ModifyCase
    {
        int32_t start;
        int32_t delta;
        int32_t expected;
    };
    const ModifyCase cases[] = {
        {10, 5, 15},
        {10, -15, -5},
        {kMax - 5, 5, kMax},
        {kMax - 5, 4, kMax - 1},
        {kMax, 1, kMax},
        {kMin + 5, -5, kMin},
        {kMin + 5, -4, kMin + 1},
        {kMin, -1, kMin},
        {0, kInt32Min, kMin},
        {kInt32Min, -1, kMin},
        {-1, kMax, kMax - 1},
    };
    for (const ModifyCase& c : cases)
    {
        SCompoundVar var;
        var.Set(SCompoundVar::compound_append_idx, c.start);
        var.Modify(SCompoundVar::compound_append_idx, c.delta);
        EXPECT_EQ(var.Get(SCompoundVar::compound_append_idx), c.expected)
            << c.start << " + " << c.delta;
        // Base and percent are still 0 here, so the current member is the append value times 1000
        // / 1000 and must equal it.
        EXPECT_EQ(var.Get(SCompoundVar::compound_current_idx), c.expected);
    }
}

TEST(SCompoundVarTest, ModifyIgnoresZeroDeltaAndBadIndexes)
{
    SCompoundVar var;
    var.Set(0, 50);
    var.Set(3, 1);
    var.Modify(0, 0);
    var.Modify(-1, 5);
    var.Modify(4, 5);
    EXPECT_EQ(var.Get(0), 50);
    EXPECT_EQ(var.Get(3), 1);
    // A saturated member that does not move recomputes nothing either.
    var.Set(2, kMax);
    var.Set(3, 1);
    // Percent already sits at kMax, so adding 1 changes nothing and the 1 written into the current
    // member survives.
    var.Modify(2, 1);
    EXPECT_EQ(var.Get(3), 1);
    // Base becomes 1000, and 1000 * (1000 + 2147483647) / 1000 is 2147484647, just above the
    // bound, so the result saturates.
    var.Modify(0, 950);
    EXPECT_EQ(var.Get(3), kMax);
    var.Clear();
    for (int32_t i = 0; i < SCompoundVar::compound_memnum; ++i)
        EXPECT_EQ(var.Get(i), 0);
}

} // namespace
