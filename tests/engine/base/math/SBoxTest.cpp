/*
 * Runs SBox::Merge over a table of cases and compares the grown box with the expected one. The
 * state decides the outcome first: an empty box adds nothing, an infinite one wins, and only two
 * finite boxes are joined corner by corner.
 */
#include "engine/base/math/SBox.h"

#include <gtest/gtest.h>

namespace
{
SBox Finite(SVector3 minimum, SVector3 maximum)
{
    return {minimum, maximum, SBox::FINITE};
}

struct TMergeCase
{
    const char* name;
    SBox box;
    SBox other;
    SBox expected;
};

// The corners are zero on purpose. If Merge used them despite the state, the box from (1, 2, 3)
// would be stretched to the origin and its case would fail. Both constants must stand before the
// table, which copies them during initialisation.
const SBox EMPTY_BOX{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::EMPTY};
const SBox INFINITE_BOX{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, SBox::INFINITE};

const TMergeCase MERGE_CASES[] = {
    {"finite grows", Finite({0, 0, 0}, {1, 1, 1}), Finite({-2, 0.5f, 0}, {0.5f, 3, 1}),
     Finite({-2, 0, 0}, {1, 3, 1})},
    {"empty takes the other", EMPTY_BOX, Finite({1, 2, 3}, {4, 5, 6}),
     Finite({1, 2, 3}, {4, 5, 6})},
    {"empty other changes nothing", Finite({1, 2, 3}, {4, 5, 6}), EMPTY_BOX,
     Finite({1, 2, 3}, {4, 5, 6})},
    {"infinite other", Finite({1, 2, 3}, {4, 5, 6}), INFINITE_BOX, INFINITE_BOX},
    {"infinite stays", INFINITE_BOX, Finite({1, 2, 3}, {4, 5, 6}), INFINITE_BOX},
};
} // namespace

TEST(SBoxTest, MergeGrowsToHoldTheOther)
{
    for (const TMergeCase& c : MERGE_CASES)
    {
        SBox box = c.box;
        box.Merge(c.other);
        EXPECT_EQ(c.expected.state, box.state) << c.name;
        // For an infinite result only the state is compared, because its corners are not expected
        // to hold particular values.
        if (c.expected.state != SBox::FINITE)
            continue;
        EXPECT_EQ(c.expected.minimum.x, box.minimum.x) << c.name;
        EXPECT_EQ(c.expected.minimum.y, box.minimum.y) << c.name;
        EXPECT_EQ(c.expected.minimum.z, box.minimum.z) << c.name;
        EXPECT_EQ(c.expected.maximum.x, box.maximum.x) << c.name;
        EXPECT_EQ(c.expected.maximum.y, box.maximum.y) << c.name;
        EXPECT_EQ(c.expected.maximum.z, box.maximum.z) << c.name;
    }
}
