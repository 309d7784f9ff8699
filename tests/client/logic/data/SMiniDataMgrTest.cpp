/*
 * Tests a small list of index and value records that can be sorted by value and filtered by bounds
 * into a second result list. The filters are meant for sorted records, so the tests call Sort
 * first, then compare the result with a scan of every record. Unsorted input is held to a weaker
 * promise, and the filter result is shown to outlive later pushes until another filter or Clear
 * replaces it.
 */
#include "client/logic/data/SMiniDataMgr.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Copies the filter result in its own order, so that comparisons check order as well as content.
std::vector<int32_t> FilterVals(const SMiniDataMgr& mgr)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < mgr.GetFilterResCnt(); ++i)
        values.push_back(mgr.GetFilterResSortVal(i));
    return values;
}

TEST(SMiniDataMgrTest, SortOrdersBySortValAndKeepsIndexWithIt)
{
    SMiniDataMgr mgr;
    mgr.PushData(1, 5);
    mgr.PushData(2, 3);
    mgr.PushData(3, 9);
    mgr.Sort();
    ASSERT_EQ(mgr.GetSortResCnt(), 3);
    EXPECT_EQ(mgr.GetSortResIndex(0), 2);
    EXPECT_EQ(mgr.GetSortResIndex(1), 1);
    EXPECT_EQ(mgr.GetSortResIndex(2), 3);
    EXPECT_EQ(mgr.GetSortResSortVal(2), 9);
    // Positions outside the records give 0.
    EXPECT_EQ(mgr.GetSortResIndex(3), 0);
    EXPECT_EQ(mgr.GetSortResIndex(-1), 0);
    EXPECT_EQ(mgr.GetSortResSortVal(3), 0);
    EXPECT_EQ(mgr.GetFilterResIndex(0), 0);
    EXPECT_EQ(mgr.GetFilterResSortVal(0), 0);
}

TEST(SMiniDataMgrTest, FiltersOnSortedRecords)
{
    SMiniDataMgr mgr;
    // The values 1 to 7 come shuffled, each with an index of ten times the value, so a record
    // split by sorting would show.
    for (int32_t value : {7, 3, 1, 6, 2, 5, 4})
        mgr.PushData(value * 10, value);
    mgr.Sort();

    // Both bounds are inclusive.
    mgr.RangeFilter(3, 5);
    EXPECT_EQ(FilterVals(mgr), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(mgr.GetFilterResIndex(0), 30);
    mgr.MinRangeFilter(8);
    EXPECT_EQ(mgr.GetFilterResCnt(), 0);
    mgr.MaxRangeFilter(0);
    EXPECT_EQ(mgr.GetFilterResCnt(), 0);
    // Each filter starts again from all records; the empty result just before does not narrow this
    // one.
    mgr.MinRangeFilter(6);
    EXPECT_EQ(FilterVals(mgr), (std::vector<int32_t>{6, 7}));
    mgr.MaxRangeFilter(2);
    EXPECT_EQ(FilterVals(mgr), (std::vector<int32_t>{1, 2}));
    mgr.RangeFilter(5, 3); // empty range
    EXPECT_EQ(mgr.GetFilterResCnt(), 0);
    // The extreme bounds must work without a step such as max + 1, which would overflow.
    mgr.RangeFilter(INT32_MIN, INT32_MAX);
    EXPECT_EQ(mgr.GetFilterResCnt(), 7);
    mgr.MaxRangeFilter(INT32_MAX);
    EXPECT_EQ(mgr.GetFilterResCnt(), 7);
    // Pushing and sorting leave the filter result alone.
    mgr.PushData(8, 8);
    mgr.Sort();
    // The result still has 7 entries although an eighth record now qualifies.
    EXPECT_EQ(mgr.GetFilterResCnt(), 7);
}

// On sorted records with repeated values the filters give exactly the
// records within the bounds.
TEST(SMiniDataMgrTest, FiltersMatchATestOfEveryRecord)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round)
    {
        SMiniDataMgr mgr;
        // 0 to 39 records over 21 values, so empty lists and repeated values both occur.
        int count = int(random() % 40);
        for (int i = 0; i < count; ++i)
            mgr.PushData(i, int32_t(random() % 21) - 10);
        mgr.Sort();
        // Bounds from -12 to 12 reach past the values' -10 to 10, and min may exceed max, which
        // has to give an empty range.
        int32_t min = int32_t(random() % 25) - 12;
        int32_t max = int32_t(random() % 25) - 12;
        std::vector<int32_t> range, above, below;
        for (int32_t i = 0; i < mgr.GetSortResCnt(); ++i)
        {
            int32_t value = mgr.GetSortResSortVal(i);
            if (i > 0)
            {
                ASSERT_LE(mgr.GetSortResSortVal(i - 1), value);
            }
            // Collected in sorted order, the order in which the filters must deliver.
            if (value >= min && value <= max)
                range.push_back(value);
            if (value >= min)
                above.push_back(value);
            if (value <= max)
                below.push_back(value);
        }
        mgr.RangeFilter(min, max);
        ASSERT_EQ(FilterVals(mgr), range) << min << " " << max;
        mgr.MinRangeFilter(min);
        ASSERT_EQ(FilterVals(mgr), above);
        mgr.MaxRangeFilter(max);
        ASSERT_EQ(FilterVals(mgr), below);
    }
}

// Without Sort, records may be missed, but whatever is returned must lie within the bounds; the
// count is left open on purpose.
TEST(SMiniDataMgrTest, FiltersOnUnsortedRecordsGiveOnlyQualifyingOnes)
{
    SMiniDataMgr mgr;
    for (int32_t value : {9, 1, 5, 3, 8, 2, 4})
        mgr.PushData(value, value);
    mgr.RangeFilter(2, 5);
    for (int32_t value : FilterVals(mgr))
    {
        EXPECT_GE(value, 2);
        EXPECT_LE(value, 5);
    }
}

TEST(SMiniDataMgrTest, ClearEmptiesBothLists)
{
    SMiniDataMgr mgr;
    mgr.PushData(1, 1);
    // Fills the filter list first, so the zero after Clear means something. A single record needs
    // no Sort.
    mgr.RangeFilter(0, 2);
    ASSERT_EQ(mgr.GetFilterResCnt(), 1);
    mgr.Clear();
    EXPECT_EQ(mgr.GetSortResCnt(), 0);
    EXPECT_EQ(mgr.GetFilterResCnt(), 0);
}
} // namespace
