/*
 * Exercises a weighted action table that lowers the weight of whatever it picks and hands the
 * difference to the other entries. Entries are numbered from 1, and SumTotal has to follow the Set
 * calls, because picking and the draw checks work from the stored total. The cases supply the draw
 * value r themselves, so each pick is repeatable.
 */
#include "client/logic/npc/SNpcAIActSel.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{
struct PickCase
{
    const char* name;
    // (weight, decay) of entries 1, 2, ...
    std::vector<std::pair<int32_t, int32_t>> entries;
    int32_t r;
    int32_t picked;
    std::vector<int32_t> weights;
};

SNpcAIActSel Table(const std::vector<std::pair<int32_t, int32_t>>& entries)
{
    SNpcAIActSel table;
    table.Clear();
    for (size_t i = 0; i < entries.size(); ++i)
        table.Set(static_cast<int32_t>(i + 1), entries[i].first, entries[i].second);
    table.SumTotal();
    return table;
}

TEST(SNpcAIActSelTest, APickDecaysTheChosenEntryAndKeepsTheTotal)
{
    // Pick adds weights until the sum reaches r. The decay is the percentage the chosen entry
    // keeps, and the loss is shared by weight. In the last case entry 1 keeps 10 * 33 / 100 = 3
    // and loses 7; entry 2 gains 7 * 7 / 14 = 3, and entry 3 takes the remaining 4.
    const PickCase cases[] = {
        {"the first entry up to its weight", {{50, 50}, {30, 0}, {20, 0}}, 50, 1, {25, 45, 30}},
        {"the middle entry", {{50, 0}, {30, 50}, {20, 0}}, 51, 2, {60, 15, 25}},
        {"the last entry absorbs no rounding", {{50, 0}, {30, 0}, {20, 50}}, 99, 3, {56, 33, 10}},
        {"r 0 takes entry 1 even without weight", {{0, 50}, {10, 50}}, 0, 1, {0, 10}},
        {"no reached sum falls back to entry 1", {{10, 50}, {10, 50}}, 30, 1, {5, 15}},
        {"a sole weight changes nothing", {{0, 50}, {40, 50}, {0, 50}}, 10, 2, {0, 40, 0}},
        {"rounding goes to the last entry", {{10, 33}, {7, 100}, {7, 100}}, 3, 1, {3, 10, 11}},
    };
    for (const PickCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SNpcAIActSel table = Table(c.entries);
        const int32_t total = table.GetTotal();
        EXPECT_EQ(table.Pick(c.r), c.picked);
        for (size_t i = 0; i < c.weights.size(); ++i)
            EXPECT_EQ(table.GetWeight(static_cast<int32_t>(i + 1)), c.weights[i]) << i + 1;
        // The stored total is not summed again by Pick: in the third case the weights add up to 99
        // while the total stays 100.
        EXPECT_EQ(table.GetTotal(), total);
    }
}

TEST(SNpcAIActSelTest, TheCountGrowsByOneWhateverTheIndex)
{
    SNpcAIActSel table;
    // An index above the count raises the count by one only, so entry 3 is stored while the count
    // is 1 and the sum covers just the empty entry 1.
    table.Set(3, 40, 50);
    table.SumTotal();
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetTotal(), 0);
    EXPECT_EQ(table.TrivialPick(), 0);
    // Entry 1 is counted now, entry 3 is not.
    table.Set(1, 10, 50);
    table.SumTotal();
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetTotal(), 10);
    EXPECT_FALSE(table.NeedsDraw());
    EXPECT_EQ(table.TrivialPick(), 1);
    table.Set(2, 5, 0);
    table.Set(0, 5, 0);
    table.Set(21, 5, 0);
    table.SumTotal();
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetTotal(), 15);
    EXPECT_TRUE(table.NeedsDraw());
    table.Set(3, 40, 50);
    table.SumTotal();
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetTotal(), 55);
    EXPECT_EQ(table.GetWeight(0), 0);
    EXPECT_EQ(table.GetWeight(21), 0);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetWeight(3), 0);
}

TEST(SNpcAIActSelTest, WeightsWrapAs32BitValues)
{
    // 2147483647 + 1 wraps to the smallest 32-bit value.
    SNpcAIActSel table = Table({{0x7FFFFFFF, 200}, {1, 0}});
    EXPECT_EQ(table.GetTotal(), INT32_MIN);
    // A total below 1 needs no draw and picks nothing.
    EXPECT_FALSE(table.NeedsDraw());
    EXPECT_EQ(table.TrivialPick(), 0);
}
} // namespace
