/*
 * Tests a two-level store that maps scores to sets of items, each item a type and an id. The
 * lookup picks one score under a limit and searches that score's items for a type, while a
 * separate iteration walks the scores in ascending order. The iteration position belongs to the
 * tree, so the tests also delete and clear in mid-walk to show that the position stays valid.
 */
#include "client/logic/data/SItemRecommendTree.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
// Accepts a null result, so a failed lookup is reported instead of crashing the test.
testing::AssertionResult Item(const SItemRecommendInfo* item, uint8_t type, uint32_t id)
{
    if (item == nullptr)
        return testing::AssertionFailure() << "nil";
    if (item->Type != type || item->Id != id)
        return testing::AssertionFailure()
               << "item (" << int(item->Type) << ", " << item->Id << ")";
    return testing::AssertionSuccess();
}

// Restarts the tree's own iteration, so it must not be called in the middle of another walk. -1
// marks the end, hence a stored score of -1 would cut the list short.
std::vector<int32_t> Scores(SItemRecommendTree& tree)
{
    std::vector<int32_t> scores;
    tree.BeginIter();
    for (int32_t score = tree.NextScore(); score != -1; score = tree.NextScore())
        scores.push_back(score);
    return scores;
}

TEST(SItemRecommendTreeTest, FindFirstLowerLooksAtTheBestScoreNotAboveTheLimit)
{
    SItemRecommendTree tree;
    const uint8_t t = 4;
    EXPECT_EQ(tree.FindFirstLower(100, 50, t), nullptr); // no scores
    tree.Insert(40, 1, t);
    tree.Insert(120, 2, t);
    EXPECT_EQ(tree.FindFirstLower(100, 50, t), nullptr); // 40 is not above 50
    EXPECT_EQ(tree.FindFirstLower(30, 10, t), nullptr);  // no score that small
    tree.Insert(90, 3, t);
    tree.Insert(90, 9, t + 1);
    // The limit is inclusive and the floor exclusive: under 100 the best score is 90, and 90 > 50.
    // With a floor of 90, as below, the same score is refused.
    EXPECT_TRUE(Item(tree.FindFirstLower(100, 50, t), t, 3));
    EXPECT_TRUE(Item(tree.FindFirstLower(90, 89, t + 1), t + 1, 9));
    EXPECT_EQ(tree.FindFirstLower(90, 90, t), nullptr);
    EXPECT_EQ(tree.FindFirstLower(100, 50, t + 2), nullptr); // lower scores are not examined
    EXPECT_TRUE(Item(tree.FindFirstLower(2000, 0, t), t, 2));
}

TEST(SItemRecommendTreeTest, ItemsOrderByTypeThenAscendingId)
{
    SItemRecommendTree tree;
    tree.Insert(200, 256, 1);
    // Ids must compare as numbers. Compared byte by byte in little-endian memory, 0x01000000 would
    // come before 256 and the next line would fail.
    tree.Insert(200, 0x01000000u, 1);
    EXPECT_TRUE(Item(tree.FindFirstLower(200, 0, 1), 1, 256));
    tree.Insert(200, 1, 1);
    EXPECT_TRUE(Item(tree.FindFirstLower(200, 0, 1), 1, 1));
    tree.Insert(200, 0, 1);
    EXPECT_TRUE(Item(tree.FindFirstLower(200, 0, 1), 1, 0));
    tree.Insert(200, 0xFFFFFFFFu, 0);
    EXPECT_TRUE(Item(tree.FindFirstLower(200, 0, 0), 0, 0xFFFFFFFFu));
    // An equal item is added once: one Delete removes it.
    tree.Insert(300, 7, 2);
    tree.Insert(300, 7, 2);
    // The score goes away with its last item, so 300 is missing from the scores.
    tree.Delete(300, 7, 2);
    EXPECT_EQ(Scores(tree), (std::vector<int32_t>{200}));
}

TEST(SItemRecommendTreeTest, FoundItemIsACopyThatLeavesTheStoredItem)
{
    SItemRecommendTree tree;
    tree.Insert(100, 7, 1);
    tree.Insert(100, 9, 1);
    SItemRecommendInfo* found = tree.FindFirstLower(100, 0, 1);
    ASSERT_TRUE(Item(found, 1, 7));
    // The new id equals that of the other stored item; written into the set itself, it would
    // produce two equal entries.
    found->Id = 9;
    found->Type = 3;
    EXPECT_TRUE(Item(tree.FindFirstLower(100, 0, 1), 1, 7));
    EXPECT_EQ(tree.FindFirstLower(100, 0, 3), nullptr);
    // Deleting the item leaves the copy readable (the tree's own record).
    tree.Delete(100, 7, 1);
    // Reads 7 again because the successful lookup after the writes refilled the record.
    EXPECT_TRUE(Item(found, 1, 7));
    EXPECT_TRUE(Item(tree.FindFirstLower(100, 0, 1), 1, 9));
}

TEST(SItemRecommendTreeTest, IterationOverScores)
{
    SItemRecommendTree tree;
    // Without BeginIter there is no position, so the walk is already at its end.
    EXPECT_EQ(tree.NextScore(), -1);
    tree.Insert(100, 7, 1);
    tree.Insert(200, 8, 1);
    tree.Insert(200, 9, 2);
    tree.Insert(-5, 1, 1);
    tree.BeginIter();
    EXPECT_EQ(tree.NextScore(), -5);
    EXPECT_EQ(tree.NextScore(), 100);
    EXPECT_EQ(tree.NextScore(), 200);
    EXPECT_EQ(tree.NextScore(), -1);
    EXPECT_EQ(tree.NextScore(), -1);

    // Deleting the last item of the score at the position goes on with the next.
    tree.BeginIter();
    EXPECT_EQ(tree.NextScore(), -5);
    // After -5 was returned the position rests on 100, the score that vanishes here; the walk has
    // to step to 200 instead of keeping a dead position.
    tree.Delete(100, 7, 1);
    EXPECT_EQ(tree.NextScore(), 200);
    EXPECT_EQ(tree.NextScore(), -1);

    tree.BeginIter();
    tree.Delete(200, 8, 1); // the score keeps an item
    tree.Delete(-5, 1, 1);  // the score at the position goes
    tree.Delete(-5, 1, 1);  // absent
    tree.Delete(999, 1, 1); // absent
    EXPECT_EQ(tree.NextScore(), 200);
    EXPECT_EQ(tree.NextScore(), -1);

    tree.BeginIter();
    // Clearing in mid-walk must end the walk as well.
    tree.Clear();
    EXPECT_EQ(tree.NextScore(), -1);
    EXPECT_EQ(tree.FindFirstLower(1000, -1000, 2), nullptr);
}
} // namespace
