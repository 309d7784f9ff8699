#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/player/SRewardInfo.h"
#include "client/logic/world/SDefPlayerRwder.h"

namespace
{
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

SDefPlayerRwder Record(const Pairs& pairs)
{
    SDefPlayerRwder record;
    for (const auto& [id, count] : pairs)
    {
        record.Items[record.ItemCount][0] = id;
        record.Items[record.ItemCount][1] = count;
        ++record.ItemCount;
    }
    return record;
}

Pairs PairsOf(const SDefPlayerRwder& record)
{
    Pairs pairs;
    for (int32_t i = 0; i < record.ItemCount; ++i)
        pairs.emplace_back(record.Items[i][0], record.Items[i][1]);
    return pairs;
}

Pairs Numbered(int32_t firstId, int32_t n)
{
    Pairs pairs;
    for (int32_t i = 0; i < n; ++i)
        pairs.emplace_back(firstId + i, 1);
    return pairs;
}

TEST(SRewardInfoTest, MergeAddsTotalsAndMergesPairsById)
{
    SDefPlayerRwder into = Record({{7, 1}, {9, 2}});
    into.Money = 10;
    into.Exp = 2147483647;
    into.LgContribution = 1;
    SDefPlayerRwder other = Record({{9, 5}, {3, 4}});
    other.Money = 5;
    other.Exp = 1;
    other.CreatureExp = 2;
    other.VipPoint = 3;
    other.BindIB = 4;
    other.LgContribution = -1;
    SRewardInfo::Merge(&into, other);
    EXPECT_EQ(into.Money, 15);
    EXPECT_EQ(into.Exp, INT32_MIN); // 32-bit sums wrap
    EXPECT_EQ(into.CreatureExp, 2);
    EXPECT_EQ(into.VipPoint, 3);
    EXPECT_EQ(into.BindIB, 4);
    EXPECT_EQ(into.LgContribution, 0);
    EXPECT_EQ(PairsOf(into), (Pairs{{7, 1}, {9, 7}, {3, 4}}));
}

TEST(SRewardInfoTest, AFullRecordKeepsItsPairsAndStillAddsToKnownIds)
{
    // Twelve distinct ids on each side: the first record's twelve stay.
    SDefPlayerRwder into = Record(Numbered(1, 12));
    SRewardInfo::Merge(&into, Record(Numbered(100, 12)));
    EXPECT_EQ(PairsOf(into), Numbered(1, 12));

    // A known id still adds once the record is full; unknown ones are dropped.
    SRewardInfo::Merge(&into, Record({{200, 9}, {12, 4}}));
    EXPECT_EQ(into.ItemCount, 12);
    EXPECT_EQ(into.Items[11][1], 5);

    // Filling up part-way: pairs are appended until twelve, the rest dropped.
    SDefPlayerRwder partial = Record(Numbered(1, 10));
    SRewardInfo::Merge(&partial, Record(Numbered(50, 5)));
    Pairs expected = Numbered(1, 10);
    expected.emplace_back(50, 1);
    expected.emplace_back(51, 1);
    EXPECT_EQ(PairsOf(partial), expected);
}

TEST(SRewardInfoTest, CountsOutsideTheRecordAreBoundedNotTrusted)
{
    // The other side's count beyond twelve reads only its twelve pairs; a negative one none.
    SDefPlayerRwder other = Record(Numbered(1, 12));
    other.ItemCount = 1000;
    SDefPlayerRwder into;
    SRewardInfo::Merge(&into, other);
    EXPECT_EQ(PairsOf(into), Numbered(1, 12));

    other.ItemCount = -5;
    SDefPlayerRwder empty;
    SRewardInfo::Merge(&empty, other);
    EXPECT_EQ(empty.ItemCount, 0);

    // This side's broken count is read as its bound.
    SDefPlayerRwder broken = Record(Numbered(1, 3));
    broken.ItemCount = -1;
    SRewardInfo::Merge(&broken, Record({{8, 2}}));
    EXPECT_EQ(PairsOf(broken), (Pairs{{8, 2}}));

    SRewardInfo::Merge(nullptr, other); // nothing to merge into
}
} // namespace
