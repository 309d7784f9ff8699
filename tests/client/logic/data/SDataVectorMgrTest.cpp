#include "client/logic/data/SDataVectorMgr.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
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
    vector.SortData(0); // leaves the order
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{30, 10, 40, 20}));
    vector.SortData(2);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{40, 30, 20, 10}));
    vector.SortData(); // ascending by default
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{10, 20, 30, 40}));
    vector.SortData(3);
    EXPECT_EQ(Indexes(vector), (std::vector<int32_t>{10, 20, 30, 40}));
}
} // namespace
