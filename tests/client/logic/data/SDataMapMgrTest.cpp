/*
 * Exercises an integer map that keeps its keys in order, together with its built-in iteration
 * position and a separate sorted copy. Lookups, iteration and sorted results all answer -1 when
 * there is nothing to return, so a stored -1 looks the same as a missing entry. The position
 * belongs to the map and is affected by erasing and clearing, while the sorted copy changes only
 * when Sort runs.
 */
#include "client/logic/data/SDataMapMgr.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// Takes the map by non-const reference because walking it moves the position stored inside the
// map.
std::vector<std::pair<int32_t, int32_t>> Iterate(SDataMapMgr& map)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (!map.BeginIter())
        return pairs;
    // BeginIter already stands on the first entry, so each entry is read before NextIter moves on;
    // a plain while loop on NextIter would skip the first.
    do
        pairs.emplace_back(map.GetNextIterKey(), map.GetNextIterVal());
    while (map.NextIter());
    return pairs;
}

TEST(SDataMapMgrTest, LookupsAndMissingEntries)
{
    SDataMapMgr map;
    EXPECT_EQ(map.GetMinKey(), -1);
    EXPECT_EQ(map.GetMaxKey(), -1);
    EXPECT_EQ(map.GetMinKey2Val(), -1);
    EXPECT_EQ(map.GetMaxKey2Val(), -1);
    EXPECT_EQ(map.BeginIter(), 0);
    EXPECT_EQ(map.GetNextIterKey(), -1);
    EXPECT_EQ(map.NextIter(), 0);

    map.SetKeyVal(5, 50);
    map.SetKeyVal(2, 20);
    map.SetKeyVal(9, 1);
    map.SetKeyVal(9, 90); // overwrites
    EXPECT_EQ(map.GetValueNum(), 3);
    EXPECT_EQ(map.GetVal(9), 90);
    EXPECT_EQ(map.GetVal(7), -1);
    EXPECT_EQ(map.GetMinKey(), 2);
    EXPECT_EQ(map.GetMaxKey(), 9);
    EXPECT_EQ(map.GetMinKey2Val(), 20);
    EXPECT_EQ(map.GetMaxKey2Val(), 90);
    map.EraseKeyVal(9);
    map.EraseKeyVal(7); // absent
    EXPECT_EQ(map.GetValueNum(), 2);
    EXPECT_EQ(map.GetMaxKey2Val(), 50);
}

TEST(SDataMapMgrTest, IterationInKeyOrderEndsAtMinusOne)
{
    SDataMapMgr map;
    map.SetKeyVal(5, 50);
    map.SetKeyVal(2, 20);
    ASSERT_EQ(map.BeginIter(), 1);
    EXPECT_EQ(map.GetNextIterKey(), 2);
    EXPECT_EQ(map.GetNextIterVal(), 20);
    EXPECT_EQ(map.NextIter(), 1);
    EXPECT_EQ(map.GetNextIterKey(), 5);
    EXPECT_EQ(map.GetNextIterVal(), 50);
    EXPECT_EQ(map.NextIter(), 0);
    EXPECT_EQ(map.GetNextIterKey(), -1);
    EXPECT_EQ(map.GetNextIterVal(), -1);
    EXPECT_EQ(map.NextIter(), 0); // stays past the end
    EXPECT_EQ(Iterate(map), (std::vector<std::pair<int32_t, int32_t>>{{2, 20}, {5, 50}}));
}

TEST(SDataMapMgrTest, RemovingTheEntryAtThePositionEndsTheIteration)
{
    SDataMapMgr map;
    map.SetKeyVal(1, 10);
    map.SetKeyVal(2, 20);
    map.BeginIter();
    // The position does not slide on to key 2, although that entry is still there; a loop that
    // erases its current key must start again with BeginIter.
    map.EraseKeyVal(1);
    EXPECT_EQ(map.GetNextIterKey(), -1);
    EXPECT_EQ(map.NextIter(), 0);
    map.BeginIter();
    map.EraseKeyVal(3); // another key keeps the position
    EXPECT_EQ(map.GetNextIterKey(), 2);
    map.Clear();
    EXPECT_EQ(map.GetValueNum(), 0);
    EXPECT_EQ(map.GetNextIterVal(), -1);
    EXPECT_EQ(map.NextIter(), 0);
}

TEST(SDataMapMgrTest, SortedCopyByDirection)
{
    SDataMapMgr map;
    for (int32_t key : {5, -3, 2, 9})
        map.SetKeyVal(key, key * 10);
    struct Case
    {
        int32_t type;
        std::vector<int32_t> keys;
    };
    // Only type 2 sorts descending; 0 and the unknown 7 fall back to ascending. The negative key
    // shows that the comparison is signed.
    const Case cases[] = {
        {1, {-3, 2, 5, 9}}, {2, {9, 5, 2, -3}}, {0, {-3, 2, 5, 9}}, {7, {-3, 2, 5, 9}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        map.Sort(c.type);
        ASSERT_EQ(map.GetSortResultNum(), 4);
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(map.GetSortResultKey(i), c.keys[size_t(i)]);
            EXPECT_EQ(map.GetSortResultVal(i), c.keys[size_t(i)] * 10);
        }
        EXPECT_EQ(map.GetSortResultKey(4), -1);
        EXPECT_EQ(map.GetSortResultVal(-1), -1);
    }
    map.Sort(); // ascending by default
    EXPECT_EQ(map.GetSortResultKey(0), -3);
    // A snapshot: later changes show at the next Sort only.
    map.Clear();
    EXPECT_EQ(map.GetSortResultNum(), 4);
    // Sorting the now empty map replaces the old copy of four entries with an empty one.
    map.Sort(2);
    EXPECT_EQ(map.GetSortResultNum(), 0);
}
} // namespace
