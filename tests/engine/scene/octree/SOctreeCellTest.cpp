/*
 * Exercises the octree from both ends: nodes are filed into cells, then segments are picked
 * against them. Most tests build a scene on a host, add nodes and read back the cell each node
 * landed in or the list of hits; two call the cell's static functions directly. Picks return hits
 * linked through next, which the tests delete themselves. Order of adding matters, since it
 * decides both when a leaf splits and which of several hits is found first.
 */
#include "engine/scene/octree/SOctreeCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// The loose octree: where a node is filed, when a leaf splits, and the segment pick's slab test
// and hit order.
namespace
{
// Every caller makes its TSceneHost before this, and as locals are destroyed in reverse, the host
// outlives the scene.
TOctreeScenePtr MakeScene()
{
    return TOctreeScenePtr(new SOctreeSceneManager(TCurrentSceneParts()));
}

// The node's box reaches half to each side of position: at z = 500 with half 50, a segment coming
// from the origin enters it at z = 450.
TOctreeNodePtr MakeNode(const char* name, const SVector3& position, float half)
{
    return TOctreeNodePtr(new TOctreeNode(name, 3, position, half));
}

TEST(SOctreeCellTest, ABoxStraddlingTheRootCentreOnAnyAxisStaysInTheRoot)
{
    TSceneHost host;
    TOctreeScenePtr scene = MakeScene();
    // The root centre is (0, -1000, 0); each box crosses it on one axis only.
    const struct
    {
        SVector3 minimum;
        SVector3 maximum;
    } cases[] = {
        {{-10.0f, 10.0f, 10.0f}, {10.0f, 20.0f, 20.0f}},
        {{10.0f, -1010.0f, 10.0f}, {20.0f, -990.0f, 20.0f}},
        {{10.0f, 10.0f, -10.0f}, {20.0f, 20.0f, 10.0f}},
    };
    std::vector<TOctreeNodePtr> nodes;
    for (const auto& c : cases)
    {
        nodes.push_back(MakeNode("straddle", SVector3::ZERO, 1.0f));
        // The box replaces the one made from position and half, and has to be set before the node
        // is added, because adding is what chooses the cell.
        nodes.back()->SetBox(c.minimum, c.maximum);
        ASSERT_EQ(1, scene->AddSceneNode(nodes.back().get()));
        EXPECT_EQ(scene->GetRoot(), nodes.back()->GetOctreeCell());
    }
    EXPECT_EQ(3u, scene->GetRoot()->GetCount());
    EXPECT_EQ(0, scene->GetRoot()->HasChildren());
}

TEST(SOctreeCellTest, TheFifthNodeSplitsTheRootAndAllFiveAreFiledAgain)
{
    TSceneHost host;
    TOctreeScenePtr scene = MakeScene();
    // One node per octant: child index 4 * (+x) + 2 * (+y) + (+z).
    const SVector3 positions[5] = {{100.0f, 100.0f, 100.0f},
                                   {-100.0f, 100.0f, 100.0f},
                                   {100.0f, -2000.0f, 100.0f},
                                   {100.0f, 100.0f, -100.0f},
                                   {-100.0f, -2000.0f, -100.0f}};
    // The sign of y is taken against the root centre at -1000, not against zero. So (100, 100,
    // -100) gives 4 + 2 + 0 = 6, and (100, -2000, 100) gives 4 + 0 + 1 = 5.
    const uint32_t expected[5] = {7, 3, 5, 6, 0};
    std::vector<TOctreeNodePtr> nodes;
    for (int i = 0; i < 4; ++i)
    {
        nodes.push_back(MakeNode("n", positions[i], 10.0f));
        scene->AddSceneNode(nodes.back().get());
    }
    // Four nodes still fit in a leaf; the split comes with the next one.
    ASSERT_EQ(0, scene->GetRoot()->HasChildren());
    EXPECT_EQ(4u, scene->GetRoot()->GetNodes().size());

    nodes.push_back(MakeNode("n", positions[4], 10.0f));
    ASSERT_EQ(1, scene->AddSceneNode(nodes.back().get()));
    SOctreeCell* root = scene->GetRoot();
    ASSERT_EQ(1, root->HasChildren());
    // The root's own list is emptied by the split, but its count still covers the nodes in its
    // children, hence 5.
    EXPECT_TRUE(root->GetNodes().empty());
    EXPECT_EQ(5u, root->GetCount());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(root->GetChild(expected[i]), nodes[i]->GetOctreeCell()) << i;
        EXPECT_EQ(1u, root->GetChild(expected[i])->GetCount()) << i;
        // Filing a node again under a child must not cost it its link to the scene.
        EXPECT_EQ(scene.get(), nodes[i]->GetSceneManager()) << i;
    }
}

// The cell is given a half size of 200, so a child would have 100, which is the limit. Ten nodes,
// twice the number that splits the root, therefore stay in one leaf.
TEST(SOctreeCellTest, ACellWhoseHalfOfTheHalfSizeIsAtMost100NeverSplits)
{
    TSceneHost host;
    SOctreeCell cell;
    std::vector<TOctreeNodePtr> nodes;
    for (int i = 0; i < 10; ++i)
    {
        // x runs from -90 to 90 in steps of 20, and with half 1 no box touches the centre. Each
        // would fit a child, so only the size limit keeps them here.
        nodes.push_back(
            MakeNode("small", SVector3{static_cast<float>(i * 20 - 90), 5.0f, 5.0f}, 1.0f));
        SOctreeCell::AddNode(&cell, nodes.back().get(), SVector3::ZERO, 200.0f, nullptr);
    }
    EXPECT_EQ(0, cell.HasChildren());
    EXPECT_EQ(10u, cell.GetNodes().size());
    EXPECT_EQ(10u, cell.GetCount());
    // These nodes were filed by hand into a cell on the stack, so their placement is cleared by
    // hand before the nodes and the cell are destroyed.
    for (TOctreeNodePtr& node : nodes)
        node->SetPlacement(nullptr, nullptr);
}

// An axis on which start and end agree has no delta to divide by, so it rests on whether the start
// lies within the box's range, faces included: x = 10 meets the box, x = 10.5 does not.
TEST(SOctreeCellTest, TheSlabTestKeepsAZeroDeltaSegmentOnAFace)
{
    const SVector3 minimum{0.0f, 0.0f, 0.0f};
    const SVector3 maximum{10.0f, 10.0f, 10.0f};
    const struct
    {
        SVector3 start;
        SVector3 end;
        int32_t meets;
    } cases[] = {
        {{10.0f, -5.0f, 5.0f}, {10.0f, 15.0f, 5.0f}, 1},   // along the +x face, zero delta x
        {{0.0f, 5.0f, -5.0f}, {0.0f, 5.0f, 20.0f}, 1},     // along the -x face
        {{10.5f, -5.0f, 5.0f}, {10.5f, 15.0f, 5.0f}, 0},   // just off the face
        {{-5.0f, 5.0f, 5.0f}, {-1.0f, 5.0f, 5.0f}, 0},     // ends short of the box
        {{-5.0f, 5.0f, 5.0f}, {0.0f, 5.0f, 5.0f}, 1},      // ends on the face
        {{5.0f, 5.0f, 5.0f}, {5.0f, 5.0f, 5.0f}, 1},       // a point inside
        {{-5.0f, -5.0f, -5.0f}, {20.0f, 20.0f, 20.0f}, 1}, // through the diagonal
    };
    for (const auto& c : cases)
    {
        SOctreePickQuery query;
        query.SetSegment(c.start, c.end);
        EXPECT_EQ(c.meets, SOctreeCell::SegmentMeetsBox(query, minimum, maximum))
            << c.start.x << " " << c.start.y << " " << c.start.z;
    }
}

TEST(SOctreeCellTest, HitsAtTheSameDistanceKeepTheFirstFoundAsTheNearest)
{
    TSceneHost host;
    TOctreeScenePtr scene = MakeScene();
    TOctreeNodePtr first = MakeNode("first", SVector3{0.0f, 0.0f, 500.0f}, 50.0f);
    TOctreeNodePtr second = MakeNode("second", SVector3{0.0f, 0.0f, 500.0f}, 50.0f);
    TOctreeNodePtr farther = MakeNode("farther", SVector3{0.0f, 0.0f, 800.0f}, 50.0f);
    // All three boxes cross x = 0, so they stay in the root and are tested in the order added
    // here. The hit order checked below depends on it.
    scene->AddSceneNode(first.get());
    scene->AddSceneNode(second.get());
    scene->AddSceneNode(farther.get());

    SCheckResult* nearest = scene->Pick(SVector3{0.0f, 0.0f, 0.0f}, SVector3{0.0f, 0.0f, 2000.0f},
                                        SOctreeSceneManager::PICK_NEAREST_ONLY, nullptr);
    ASSERT_NE(nullptr, nearest);
    // Both boxes at z = 500 are entered at 450. A later hit replaces the nearest only when it is
    // strictly closer, so the first one stays.
    EXPECT_EQ(first.get(), nearest->node);
    EXPECT_EQ(nullptr, nearest->next);
    EXPECT_FLOAT_EQ(450.0f, nearest->distance);
    EXPECT_FLOAT_EQ(450.0f, nearest->point.z);
    delete nearest;

    // Without the flag every hit comes back, most recent first.
    SCheckResult* all =
        scene->Pick(SVector3{0.0f, 0.0f, 0.0f}, SVector3{0.0f, 0.0f, 2000.0f}, 0x1, nullptr);
    std::vector<SGraphicObject*> order;
    for (SCheckResult* hit = all; hit != nullptr; hit = hit->next)
        order.push_back(hit->node);
    // Each new hit goes to the head of the list, so this is the reverse of the order found and not
    // an order by distance.
    EXPECT_EQ((std::vector<SGraphicObject*>{farther.get(), second.get(), first.get()}), order);
    delete all;
}

TEST(SOctreeCellTest, APickTestsEachNodeOnceAndLeavesOutTheExcludedAndRefusingNodes)
{
    TSceneHost host;
    TOctreeScenePtr scene = MakeScene();
    // The two nodes to be left out lie nearer than the taken one, so the segment crosses their
    // boxes first and only the filters keep them from the result.
    TOctreeNodePtr excluded = MakeNode("excluded", SVector3{0.0f, 0.0f, 300.0f}, 50.0f);
    TOctreeNodePtr refusing = MakeNode("refusing", SVector3{0.0f, 0.0f, 600.0f}, 50.0f);
    TOctreeNodePtr taken = MakeNode("taken", SVector3{0.0f, 0.0f, 900.0f}, 50.0f);
    // Shares no bit with the 0x3 the pick asks for, so the node refuses it.
    refusing->Accepts = 0x1000;
    for (TOctreeNodePtr* node : {&excluded, &refusing, &taken})
        scene->AddSceneNode(node->get());

    SCheckResult* hits =
        scene->Pick(SVector3::ZERO, SVector3{0.0f, 0.0f, 2000.0f}, 0x3, excluded.get());
    ASSERT_NE(nullptr, hits);
    EXPECT_EQ(taken.get(), hits->node);
    EXPECT_EQ(nullptr, hits->next);
    delete hits;
    // Both are dropped before their line check runs, not after a hit has been found.
    EXPECT_EQ(0, excluded->LineChecks);
    EXPECT_EQ(0, refusing->LineChecks);
    EXPECT_EQ(1, taken->LineChecks);
    EXPECT_EQ(1u, scene->GetPickCounter());
}

TEST(SOctreeCellTest, AFirstHitPickEndsWithItsFirstHit)
{
    TSceneHost host;
    TOctreeScenePtr scene = MakeScene();
    // The node added first is the farther one, so the first hit found and the nearest hit differ.
    TOctreeNodePtr a = MakeNode("a", SVector3{0.0f, 0.0f, 900.0f}, 50.0f);
    TOctreeNodePtr b = MakeNode("b", SVector3{0.0f, 0.0f, 300.0f}, 50.0f);
    scene->AddSceneNode(a.get());
    scene->AddSceneNode(b.get());
    // Flag 0x1 alone returned every hit in the test of equal distances; with 0x100 added the pick
    // stops at a, and b is never line-checked although it is closer.
    SCheckResult* hits = scene->Pick(SVector3::ZERO, SVector3{0.0f, 0.0f, 2000.0f}, 0x101, nullptr);
    ASSERT_NE(nullptr, hits);
    EXPECT_EQ(a.get(), hits->node);
    EXPECT_EQ(nullptr, hits->next);
    EXPECT_EQ(0, b->LineChecks);
    delete hits;
}
} // namespace
