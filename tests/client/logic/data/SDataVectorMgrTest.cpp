/*
 * Exercises a list of index and sort value pairs that hands out pointers to its records for
 * changes in place. Positions outside the list give null on reading and are ignored on erasing.
 * Sorting reorders the records themselves, and a held pointer names a place in the list rather
 * than a particular record.
 */
#include "client/logic/data/SDataVectorMgr.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
// Reads the indexes by position, so the result shows the current order as well as the content.
std::vector<int32_t> Indexes(SDataVectorMgr& vector)
{
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < vector.GetDataNum(); ++i)
        indexes.push_back(vector.GetDataByIdx(i)->Index);
    return indexes;
}

TEST(SDataVectorMgrTest, RecordsByPositionChangeInPlace)
{
    SDataVectorMgr vector;
    vector.PushData(10, 3);
    vector.PushData(20, 1);
    vector.PushData(30, 2);
    ASSERT_EQ(vector.GetDataNum(), 3);
    EXPECT_EQ(vector.GetDataByIdx(3), nullptr);
    EXPECT_EQ(vector.GetDataByIdx(-1), nullptr);
    vector.GetDataByIdx(1)->SortVal = 7;
    EXPECT_EQ(vector.GetDataByIdx(1)->SortVal, 7);

    vector.EraseDataByIdx(5);
    vector.EraseDataByIdx(-1);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{10, 20, 30}));
    vector.EraseDataByIdx(0);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{20, 30}));
    vector.ClearData();
    EXPECT_EQ(vector.GetDataNum(), 0);
    EXPECT_EQ(vector.GetDataByIdx(0), nullptr);
}

TEST(SDataVectorMgrTest, SortDataByDirection)
{
    SDataVectorMgr vector;
    for (int32_t value : {3, 1, 4, 2})
        vector.PushData(value * 10, value);
    // Without sorting, the records stay as pushed; 3, 1, 4, 2 is neither ascending nor descending,
    // so any reordering would show.
    vector.SortData(0); // leaves the order
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{30, 10, 40, 20}));
    vector.SortData(2);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{40, 30, 20, 10}));
    vector.SortData(); // ascending by default
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{10, 20, 30, 40}));
    vector.SortData(3);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{10, 20, 30, 40}));
}
TEST(SDataVectorMgrTest, HeldRecordsStayStorageWhileTheListGrowsAndShrinks)
{
    SDataVectorMgr vector;
    vector.PushData(1, 1);
    // Held across 1000 pushes: growth must not move existing records, as a reallocating
    // std::vector would.
    SMiniData* first = vector.GetDataByIdx(0);
    for (int32_t i = 0; i < 1000; ++i)
        vector.PushData(i + 2, i);
    first->SortVal = 99; // still the first record
    EXPECT_EQ(vector.GetDataByIdx(0)->SortVal, 99);
    EXPECT_EQ(vector.GetDataByIdx(1000)->Index, 1001);
    // An erase moves values, not storage: the held place now stands past the list.
    SMiniData* last = vector.GetDataByIdx(1000);
    // Of 1001 records, each after the first moves down one place: index 2 lands where first
    // points, and index 1001 goes from position 1000 to 999.
    vector.EraseDataByIdx(0);
    EXPECT_EQ(first->Index, 2);
    EXPECT_EQ(vector.GetDataNum(), 1000);
    EXPECT_EQ(vector.GetDataByIdx(999)->Index, 1001);
    last->SortVal = 5; // no record any more, but the container's storage
    vector.ClearData();
    vector.PushData(7, 8);
    EXPECT_EQ(first->Index, 7);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{7}));
}
} // namespace
