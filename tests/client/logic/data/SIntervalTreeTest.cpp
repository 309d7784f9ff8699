/*
 * Tests a red-black interval tree that takes its nodes from a shared memory pool. A probe class
 * walks the tree's private nodes and recomputes from the leaves up what they should hold, and the
 * tests mix public calls with probe runs, so a wrong link or a stale maximum shows even when
 * searches still answer correctly. The fixture sets up the pool before the tree, because the tree
 * takes its sentinels from the pool during Init. One test replays random operations against a
 * plain list; the others pin down interval ends, duplicates, negative values, pool exhaustion and
 * the size limit.
 */
#include "client/logic/data/SIntervalTree.h"

#include <algorithm>
#include <climits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/core/SFixedMemPool.h"

// Reads the tree's nodes to check its invariants.
class TIntervalTreeProbe
{
public:
    // Checks the red-black, order, maximum and link invariants; returns the
    // number of interval nodes.
    static int Check(const SIntervalTree& tree)
    {
        // The topmost interval node is root->Left; root itself is a sentinel that is not counted.
        // One shared nil node stands for the absent children, so code can read a child's Color or
        // Max without testing for a null pointer.
        const SIntervalNode* nil = tree.m_nil;
        const SIntervalNode* root = tree.m_root;
        // EXPECT and not ASSERT throughout the probe: ASSERT returns without a value, which does
        // not compile in functions that return one.
        EXPECT_EQ(nil->Color, 0);
        EXPECT_EQ(root->Color, 0);
        // INT32_MIN is the neutral value for a maximum, so an absent child can't raise the Max of
        // its parent.
        EXPECT_EQ(nil->Max, INT32_MIN);
        EXPECT_EQ(root->Right, nil);
        EXPECT_EQ(root->Left->Color, 0);
        int count = 0;
        // The parent link is compared for real nodes only; nil is shared by many parents and has
        // no single right Parent.
        if (root->Left != nil)
        {
            EXPECT_EQ(root->Left->Parent, root);
        }
        CheckNode(tree, root->Left, &count);
        return count;
    }

private:
    // What a subtree reports to its parent, so that order, black height and maximum are verified
    // in one walk.
    struct Subtree
    {
        // Black nodes on a path down to nil, with nil itself counted as 1.
        int blackHeight;
        int32_t minLow;
        int32_t maxLow;
        // Largest High found in the intervals themselves, not read from the stored Max.
        int32_t maxHigh;
    };

    // Works bottom-up: both children are checked first, then their summaries are compared with
    // this node. A lone black node [5, 10] gets {1, ...} from both nil children and returns {2, 5,
    // 5, 10}.
    static Subtree CheckNode(const SIntervalTree& tree, const SIntervalNode* node, int* count)
    {
        const SIntervalNode* nil = tree.m_nil;
        // Minimum and maximum are swapped extremes here, so that std::min and std::max in the
        // parent ignore an absent child.
        if (node == nil)
            return {1, INT32_MAX, INT32_MIN, INT32_MIN};
        ++*count;
        if (node->Left != nil)
        {
            EXPECT_EQ(node->Left->Parent, node);
        }
        if (node->Right != nil)
        {
            EXPECT_EQ(node->Right->Parent, node);
        }
        // Color 1 is red. A red node must not have a red child; nil has Color 0, so absent
        // children pass.
        if (node->Color == 1)
        {
            EXPECT_EQ(node->Left->Color, 0);
            EXPECT_EQ(node->Right->Color, 0);
        }
        Subtree left = CheckNode(tree, node->Left, count);
        Subtree right = CheckNode(tree, node->Right, count);
        EXPECT_EQ(left.blackHeight, right.blackHeight);
        // Equal Lows are allowed on both sides (LE here, GE on the right), because a rotation can
        // move an equal key from one side of a node to the other.
        if (node->Left != nil)
        {
            EXPECT_LE(left.maxLow, node->Interval.Low);
        }
        if (node->Right != nil)
        {
            EXPECT_GE(right.minLow, node->Interval.Low);
        }
        // The stored Max must be exact and not merely an upper bound: a value left too high after
        // a delete would send searches into subtrees that hold no match.
        int32_t maxHigh = std::max({node->Interval.High, left.maxHigh, right.maxHigh});
        EXPECT_EQ(node->Max, maxHigh);
        return {left.blackHeight + (node->Color == 0 ? 1 : 0),
                std::min({node->Interval.Low, left.minLow, right.minLow}),
                std::max({node->Interval.Low, left.maxLow, right.maxLow}), maxHigh};
    }
};

namespace
{
// Gives each test an empty tree over its own pool.
class SIntervalTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One pool block holds exactly one node, hence the block size.
        ASSERT_EQ(m_nodes.Init(int32_t(sizeof(SIntervalNode)), -1), 1);
        ASSERT_EQ(m_tree.Init(&m_nodes), 1);
    }

    // Declared before the tree, so it is destroyed after it; the tree's nodes live in this pool.
    SFixedMemPool m_nodes;
    SIntervalTree m_tree;
};

// Accepts a null result, and reports the interval actually found when the ends differ.
testing::AssertionResult Found(const SInterval* found, int32_t low, int32_t high)
{
    if (found == nullptr)
        return testing::AssertionFailure() << "nothing found";
    if (found->Low != low || found->High != high)
        return testing::AssertionFailure() << "found [" << found->Low << ", " << found->High << "]";
    return testing::AssertionSuccess();
}

// Stored intervals include both ends while a query excludes its high, so a match needs Low < high
// and High >= low.
TEST_F(SIntervalTreeTest, SearchTakesTheQueryHighAsExclusive)
{
    EXPECT_EQ(m_tree.Search(0, 100), nullptr); // empty
    ASSERT_EQ(m_tree.Insert(1, 5), 1);
    ASSERT_EQ(m_tree.Insert(10, 20), 1);
    EXPECT_EQ(m_tree.GetSize(), 2);
    // Falls in the gap: 5 >= 6 fails for [1, 5], and 10 < 9 fails for [10, 20].
    EXPECT_EQ(m_tree.Search(6, 9), nullptr);
    EXPECT_TRUE(Found(m_tree.Search(5, 6), 1, 5));
    // The query ends just before 1, since 1 < 1 is false; with a high of 2 the same interval is
    // found.
    EXPECT_EQ(m_tree.Search(0, 1), nullptr);
    EXPECT_TRUE(Found(m_tree.Search(20, 30), 10, 20));
    EXPECT_EQ(m_tree.Search(21, 30), nullptr);
    EXPECT_TRUE(Found(m_tree.Search(0, 2), 1, 5));

    EXPECT_EQ(m_tree.Delete(1, 5), 1);
    EXPECT_EQ(m_tree.GetSize(), 1);
    EXPECT_EQ(m_tree.Delete(1, 5), 0);
    // Delete needs both ends to match; sharing the Low 10 is not enough.
    EXPECT_EQ(m_tree.Delete(10, 21), 0);
    EXPECT_EQ(m_tree.Search(5, 6), nullptr);
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 1);
}

TEST_F(SIntervalTreeTest, FoundIntervalIsACopyThatLeavesTheStoredKey)
{
    ASSERT_EQ(m_tree.Insert(5, 10), 1);
    ASSERT_EQ(m_tree.Insert(30, 40), 1);
    SInterval* found = m_tree.Search(10, 20);
    ASSERT_TRUE(Found(found, 5, 10));
    // If this pointer led into a node, these writes would change the key without reordering the
    // tree or updating any Max.
    found->Low = 100;
    found->High = 200;
    EXPECT_TRUE(Found(m_tree.Search(10, 20), 5, 10));
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 2);
    // Removing the interval leaves the copy readable (the tree's own record).
    ASSERT_EQ(m_tree.Delete(5, 10), 1);
    // The record shows [5, 10] again, despite the writes above, because the second search refilled
    // it.
    EXPECT_TRUE(Found(found, 5, 10));
    EXPECT_EQ(m_tree.Search(10, 20), nullptr);
}

TEST_F(SIntervalTreeTest, DuplicatesAreStoredAndDeletedOneAtATime)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_tree.Insert(5, 10), 1);
    // Many equal Lows spread over both sides by the rotations.
    for (int32_t high = 11; high < 51; ++high)
        ASSERT_EQ(m_tree.Insert(5, high), 1);
    // 3 copies of [5, 10] plus 40 intervals with Highs 11 to 50; equal intervals are not merged.
    EXPECT_EQ(m_tree.GetSize(), 43);
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 43);
    // With the same Low in all nodes, Low can't tell Delete which side to take, so it has to find
    // the matching High wherever rotations put it.
    for (int32_t high = 50; high > 10; --high)
        ASSERT_EQ(m_tree.Delete(5, high), 1) << high;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_tree.Delete(5, 10), 1);
    EXPECT_EQ(m_tree.Delete(5, 10), 0);
    EXPECT_EQ(m_tree.GetSize(), 0);
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 0);
}

// Guards the neutral maximum: were nil's Max 0, a subtree of negative intervals would claim a High
// of 0.
TEST_F(SIntervalTreeTest, IntervalsBelowZeroAreFound)
{
    ASSERT_EQ(m_tree.Insert(-10, -5), 1);
    ASSERT_EQ(m_tree.Insert(-30, -20), 1);
    ASSERT_EQ(m_tree.Insert(-3, -2), 1);
    EXPECT_TRUE(Found(m_tree.Search(-25, -24), -30, -20));
    EXPECT_TRUE(Found(m_tree.Search(-6, -4), -10, -5));
    // Touches two intervals without matching: -20 >= -19 is false and so is -10 < -10.
    EXPECT_EQ(m_tree.Search(-19, -10), nullptr);
    EXPECT_TRUE(Found(m_tree.Search(INT32_MIN, -29), -30, -20));
    EXPECT_EQ(m_tree.Search(-1, 0), nullptr);
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 3);
}

// Random inserts and deletes against a plain list: Search finds an
// overlapping interval exactly when the list holds one, Delete succeeds
// exactly when the list holds the interval, and the invariants hold.
TEST_F(SIntervalTreeTest, RandomOperationsMatchAPlainList)
{
    // A fixed seed makes a failing step repeatable.
    std::mt19937 random(5);
    std::vector<std::pair<int32_t, int32_t>> list;
    // The narrow range of -30 to 30 makes duplicates and equal Lows frequent.
    auto value = [&random]() { return int32_t(random() % 61) - 30; };
    for (int step = 0; step < 4000; ++step)
    {
        // 0 to 4 inserts, 5 to 7 deletes, 8 and 9 search; inserts outnumber deletes, so the tree
        // tends to grow.
        uint32_t action = random() % 10;
        if (action < 5 || list.empty())
        {
            int32_t low = value();
            // A length of 0 gives a single-point interval.
            int32_t high = low + int32_t(random() % 12);
            ASSERT_EQ(m_tree.Insert(low, high), 1);
            list.emplace_back(low, high);
        }
        else if (action < 8)
        {
            std::pair<int32_t, int32_t> victim;
            // About a quarter of the victims are arbitrary pairs, which are often absent, to
            // exercise the failing delete as well.
            if (random() % 4 == 0)
                victim = {value(), value()};
            else
                victim = list[random() % list.size()];
            auto it = std::find(list.begin(), list.end(), victim);
            ASSERT_EQ(m_tree.Delete(victim.first, victim.second), it != list.end() ? 1 : 0);
            if (it != list.end())
                list.erase(it);
        }
        else
        {
            int32_t low = value();
            int32_t high = low + int32_t(random() % 10);
            bool any = std::any_of(list.begin(), list.end(),
                                   [&](const auto& interval)
                                   { return interval.first < high && interval.second >= low; });
            // Several intervals may overlap the query and the tree may return any of them, so the
            // test checks that the result qualifies and is in the list, not which one it is.
            const SInterval* found = m_tree.Search(low, high);
            ASSERT_EQ(found != nullptr, any) << "query [" << low << ", " << high << ")";
            if (found != nullptr)
            {
                EXPECT_LT(found->Low, high);
                EXPECT_GE(found->High, low);
                EXPECT_NE(
                    std::find(list.begin(), list.end(), std::make_pair(found->Low, found->High)),
                    list.end());
            }
        }
        ASSERT_EQ(m_tree.GetSize(), list.size());
        // The probe visits the whole tree, so it runs on every 50th step only.
        if (step % 50 == 0)
        {
            ASSERT_EQ(TIntervalTreeProbe::Check(m_tree), int(list.size()));
        }
    }
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), int(list.size()));
    m_tree.Clear();
    EXPECT_EQ(m_tree.GetSize(), 0);
    EXPECT_EQ(m_tree.Search(INT32_MIN, INT32_MAX), nullptr);
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 0);
    // Clear leaves the tree initialised and ready for inserts.
    ASSERT_EQ(m_tree.Insert(1, 2), 1);
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 1);
}

// Uses its own small pool instead of the fixture, to count blocks exactly and to call the tree
// before Init.
TEST(SIntervalTreeNodesTest, NodesComeFromAndReturnToTheSharedPool)
{
    SFixedMemPool nodes;
    // One page: the two sentinels and 100 interval nodes.
    ASSERT_EQ(nodes.Init(int32_t(sizeof(SIntervalNode)), 102), 1);
    ASSERT_EQ(nodes.GetBlocksPerPage(), 102);
    SIntervalTree tree;
    EXPECT_EQ(tree.Insert(1, 2), 0); // not initialised
    EXPECT_EQ(tree.Search(0, 10), nullptr);
    EXPECT_EQ(tree.Delete(1, 2), 0);
    EXPECT_EQ(tree.Init(nullptr), 0);
    ASSERT_EQ(tree.Init(&nodes), 1);
    // A second Init is refused while the tree is initialised.
    EXPECT_EQ(tree.Init(&nodes), 0);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(tree.Insert(i, i), 1);
    EXPECT_EQ(tree.Insert(100, 100), 0); // no node left
    EXPECT_EQ(tree.GetSize(), 100);
    ASSERT_EQ(tree.Delete(50, 50), 1);
    // Succeeds because the deleted node's block went back to the pool.
    EXPECT_EQ(tree.Insert(100, 100), 1);
    // Clear gives back the 100 interval nodes but keeps the two sentinels, so exactly 100 inserts
    // fit again.
    tree.Clear();
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(tree.Insert(i, i), 1);
    // Release also gives back the sentinels; the next tree needs all 102 blocks to pass its own
    // Init and 100 inserts.
    tree.Release();
    EXPECT_EQ(tree.GetSize(), 0);
    EXPECT_EQ(tree.Insert(1, 2), 0);

    SIntervalTree other;
    ASSERT_EQ(other.Init(&nodes), 1);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(other.Insert(i, i), 1);
    EXPECT_EQ(other.Insert(0, 0), 0);
    EXPECT_EQ(nodes.GetPagesInUse(), 1);
    // One block free: a third tree cannot have both sentinels and keeps none.
    ASSERT_EQ(other.Delete(0, 0), 1);
    SIntervalTree third;
    EXPECT_EQ(third.Init(&nodes), 0);
    // Proves that the failed Init returned the one block it could get; otherwise no node would be
    // left here.
    EXPECT_EQ(other.Insert(0, 0), 1);
}

TEST_F(SIntervalTreeTest, AFullTreeRefusesTheNextInterval)
{
    for (int32_t i = 0; i < SIntervalTree::MAX_SIZE; ++i)
        ASSERT_EQ(m_tree.Insert(i, i + 1), 1);
    EXPECT_EQ(m_tree.GetSize(), 65535);
    EXPECT_EQ(m_tree.Insert(0, 1), 0);
    EXPECT_EQ(m_tree.GetSize(), 65535);
    // The recursive probe stays shallow: a red-black tree of 65535 nodes is at most 2 *
    // log2(65536) = 32 levels deep.
    EXPECT_EQ(TIntervalTreeProbe::Check(m_tree), 65535);
    EXPECT_EQ(m_tree.Delete(7, 8), 1);
    EXPECT_EQ(m_tree.Insert(0, 1), 1);
    m_tree.Release();
}
} // namespace
