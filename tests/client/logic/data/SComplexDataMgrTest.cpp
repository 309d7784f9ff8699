#include "client/logic/data/SComplexDataMgr.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
constexpr int32_t NO = SComplexDataMgr::NO_BOUND;

std::vector<int32_t> SortIds(const SComplexDataMgr& mgr)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < mgr.GetSortResCnt(); ++i)
        ids.push_back(mgr.GetSortResIndex(i));
    return ids;
}

std::vector<int32_t> FilterIds(const SComplexDataMgr& mgr)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < mgr.GetFilterResCnt(); ++i)
        ids.push_back(mgr.GetFilterResIndex(i));
    return ids;
}

TEST(SComplexDataMgrTest, SortOrdersByTheKeysThatCount)
{
    SComplexDataMgr mgr;
    mgr.PushData(1, 5, 1);
    mgr.PushData(2, 5, 0);
    mgr.PushData(3, 7, 2);
    mgr.PushData(4, 6, 3, 9);
    struct Case
    {
        int32_t orders[3];
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {{2, 1, 0}, {3, 4, 2, 1}}, // Val1 descending, then Val2 ascending
        {{1, 2, 0}, {1, 2, 4, 3}}, // Val1 ascending, then Val2 descending
        {{0, 2, 0}, {4, 3, 1, 2}}, // Val2 descending alone
        {{0, 1, 0}, {2, 1, 3, 4}}, // Val2 ascending alone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.orders[0]) + "," + std::to_string(c.orders[1]));
        mgr.Sort(c.orders[0], c.orders[1], c.orders[2]);
        EXPECT_EQ(SortIds(mgr), c.ids);
    }
    // Ties that no key decides: only the decided places are fixed.
    mgr.Sort(1); // 1 and 2 tie on Val1
    std::vector<int32_t> ids = SortIds(mgr);
    EXPECT_EQ(ids[2], 4);
    EXPECT_EQ(ids[3], 3);
    mgr.Sort(5, -1, 1); // orders other than 1 and 2 skip the key: Val3 alone
    EXPECT_EQ(SortIds(mgr)[3], 4);
    mgr.Sort(0, 0, 2);
    EXPECT_EQ(SortIds(mgr)[0], 4);
}

TEST(SComplexDataMgrTest, ValuesByPositionAndField)
{
    SComplexDataMgr mgr;
    mgr.PushData(9, 1, 2, 3);
    mgr.PushData(8, 4); // Val2 and Val3 default to 0
    EXPECT_EQ(mgr.GetSortResIndex(0), 9);
    EXPECT_EQ(mgr.GetSortResSortVal(0), 1); // field 0 by default
    EXPECT_EQ(mgr.GetSortResSortVal(0, 1), 2);
    EXPECT_EQ(mgr.GetSortResSortVal(0, 2), 3);
    EXPECT_EQ(mgr.GetSortResSortVal(0, 3), 0);
    EXPECT_EQ(mgr.GetSortResSortVal(0, -1), 0);
    EXPECT_EQ(mgr.GetSortResSortVal(1, 1), 0);
    EXPECT_EQ(mgr.GetSortResSortVal(2, 0), 0);
    EXPECT_EQ(mgr.GetSortResIndex(2), 0);
    mgr.RangeFilter(NO, NO);
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{9, 8}));
    EXPECT_EQ(mgr.GetFilterResSortVal(1, 0), 4);
    EXPECT_EQ(mgr.GetFilterResSortVal(0, 2), 3);
    EXPECT_EQ(mgr.GetFilterResSortVal(0, 3), 0);
    EXPECT_EQ(mgr.GetFilterResIndex(2), 0);
}

TEST(SComplexDataMgrTest, RangeFilterAfterSortByVal1)
{
    SComplexDataMgr mgr;
    for (int32_t value : {3, 5, 1, 4, 2})
        mgr.PushData(value * 10, value, 6 - value);
    mgr.Sort(1);
    mgr.RangeFilter(NO, 2);
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{10, 20}));
    mgr.RangeFilter(4, NO);
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{40, 50}));
    mgr.RangeFilter(2, 4, 3, NO); // Val2 = 6 - Val1 >= 3: Val1 <= 3
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{20, 30}));
    mgr.Sort(2);
    mgr.RangeFilter(NO, 2);
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{20, 10}));
    mgr.RangeFilter(2, 4);
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{40, 30, 20}));
    // A record pushed after the sort is still found.
    mgr.PushData(60, 1);
    mgr.RangeFilter(1, 1);
    EXPECT_EQ(FilterIds(mgr), (std::vector<int32_t>{10, 60}));
}

// A push after a sort may break the order: the filter must not narrow by it.
TEST(SComplexDataMgrTest, RangeFilterAfterAPushThatBreaksTheOrder)
{
    const struct
    {
        int32_t order;
        int32_t pushed;
        int32_t min;
        int32_t max;
        std::vector<int32_t> ids;
    } cases[] = {
        {1, 0, NO, 2, {10, 20, 0}}, // ascending, a smaller value at the end
        {1, 0, 0, 1, {10, 0}},
        {2, 9, 4, NO, {50, 40, 90}}, // descending, a larger value at the end
        {2, 9, 9, 9, {90}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.order) + ": " + std::to_string(c.pushed));
        SComplexDataMgr mgr;
        for (int32_t value : {3, 5, 1, 4, 2})
            mgr.PushData(value * 10, value);
        mgr.Sort(c.order);
        mgr.PushData(c.pushed * 10, c.pushed);
        mgr.RangeFilter(c.min, c.max);
        EXPECT_EQ(FilterIds(mgr), c.ids);
    }
}

// Whatever the last sort and the bounds, the result is that of testing every
// record against all six bounds, in record order.
TEST(SComplexDataMgrTest, RangeFilterMatchesATestOfEveryRecord)
{
    std::mt19937 random(11);
    auto pick = [&random]() { return random() % 4 == 0 ? NO : int32_t(random() % 13) - 6; };
    for (int round = 0; round < 300; ++round)
    {
        SComplexDataMgr mgr;
        int count = int(random() % 30);
        for (int i = 0; i < count; ++i)
            mgr.PushData(i, int32_t(random() % 11) - 5, int32_t(random() % 5),
                         int32_t(random() % 3));
        mgr.Sort(int32_t(random() % 4), int32_t(random() % 3), int32_t(random() % 3));
        if (random() % 5 == 0)
            mgr.PushData(count, int32_t(random() % 11) - 5, 1, 1);
        int32_t bounds[6];
        for (int32_t& bound : bounds)
            bound = pick();
        std::vector<int32_t> expected;
        auto in = [](int32_t v, int32_t min, int32_t max)
        { return (min == NO || min <= v) && (max == NO || v <= max); };
        for (int32_t i = 0; i < mgr.GetSortResCnt(); ++i)
            if (in(mgr.GetSortResSortVal(i, 0), bounds[0], bounds[1]) &&
                in(mgr.GetSortResSortVal(i, 1), bounds[2], bounds[3]) &&
                in(mgr.GetSortResSortVal(i, 2), bounds[4], bounds[5]))
                expected.push_back(mgr.GetSortResIndex(i));
        mgr.RangeFilter(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
        ASSERT_EQ(FilterIds(mgr), expected) << "round " << round;
    }
}

TEST(SComplexDataMgrTest, ClearEmptiesBothLists)
{
    SComplexDataMgr mgr;
    mgr.PushData(1, 1);
    mgr.RangeFilter(NO, NO);
    mgr.Clear();
    EXPECT_EQ(mgr.GetSortResCnt(), 0);
    EXPECT_EQ(mgr.GetFilterResCnt(), 0);
}
} // namespace
