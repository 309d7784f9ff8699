/*
 * Checks how SOctreeSceneManager keeps its two records of a node in step: the cell that files it
 * by position, and the id map that holds a reference to it. A placed node normally has two
 * references, the test's pointer and the map's, so the reference counts show whether adding,
 * moving, removing and clearing balance. The update tests look at which nodes are run and what
 * happens to dead ones. The last tests use SScenePusherGrid, first as Update fills it and then
 * alone.
 */
#include "engine/scene/octree/SOctreeSceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/octree/SOctreeCell.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// The scene of a map: placing and removing nodes with the id map's references, the world's
// bounds, the frame's update with dead nodes, and the grid of grass pushers.
namespace
{
class SOctreeSceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_host.Camera = &m_camera; }

    // The returned pointer holds the node's one reference until the scene adds its own. Nodes made
    // here share m_updates, where an updated node leaves its name.
    TOctreeNodePtr Node(const char* name, const SVector3& position, float half = 10.0f)
    {
        TOctreeNodePtr node(new TOctreeNode(name, 3, position, half));
        node->Updates = &m_updates;
        return node;
    }

    // Taking the lines also empties the log, so a later call gives just what was logged since.
    std::vector<std::string> Lines() { return m_host.Resources.TakeLines(); }

    TSceneHost m_host;
    TOctreeCamera m_camera;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<std::string> m_updates;
};

// The world ends at 262144 on each axis. A box whose minimum lies exactly there is still placed,
// and one starting half a unit further out is refused. The refused boxes lie outside on a single
// axis, which is enough. Floats of this size are 1/32 apart, so the half units are exact.
TEST_F(SOctreeSceneManagerTest, ABoxMustReachIntoTheWorldOnEveryAxis)
{
    const struct
    {
        SVector3 minimum;
        SVector3 maximum;
        int32_t placed;
    } cases[] = {
        {{262144.0f, 0.0f, 0.0f}, {262200.0f, 10.0f, 10.0f}, 1},
        {{262144.5f, 0.0f, 0.0f}, {262200.0f, 10.0f, 10.0f}, 0},
        {{-262300.0f, 0.0f, 0.0f}, {-262144.5f, 10.0f, 10.0f}, 0},
        {{0.0f, -262300.0f, 0.0f}, {10.0f, -262144.5f, 10.0f}, 0},
        {{0.0f, 0.0f, 262145.0f}, {10.0f, 10.0f, 262200.0f}, 0},
    };
    for (const auto& c : cases)
    {
        TOctreeNodePtr node = Node("far", SVector3::ZERO);
        node->SetBox(c.minimum, c.maximum);
        EXPECT_EQ(c.placed, m_scene->AddSceneNode(node.get())) << c.minimum.x;
        // Read in each round, so that a warning from one case cannot be taken for one from the
        // next.
        const std::vector<std::string> lines = Lines();
        if (c.placed != 0)
        {
            EXPECT_TRUE(lines.empty());
            EXPECT_NE(nullptr, node->GetOctreeCell());
            // Removal gives back the map's reference, so the count below is 1 on both branches: a
            // refused node never gained one.
            m_scene->RemoveSceneNode(node.get());
        }
        else
        {
            EXPECT_EQ((std::vector<std::string>{
                          "Tolvek Graphic Warning: SceneNode far Is Outside the world!!"}),
                      lines);
            EXPECT_EQ(nullptr, node->GetOctreeCell());
            EXPECT_EQ(nullptr, m_scene->FindSceneNode(node->GetObjectId()));
        }
        EXPECT_EQ(1u, node->GetRefCount());
    }
}

TEST_F(SOctreeSceneManagerTest, ACreatedNodeAddedAgainIsPlacedOnceWithOneIdReference)
{
    SSceneNode* node = m_scene->CreateSceneNode("SSceneNode");
    ASSERT_NE(nullptr, node);
    // CreateSceneNode returns a raw pointer whose single reference belongs to the id map. The node
    // lives as long as its entry does, unless the caller takes a reference too.
    EXPECT_EQ(1u, node->GetRefCount());
    EXPECT_EQ(node, m_scene->FindSceneNode(node->GetObjectId()));

    // The id map's reference is the node's only one while it is filed again.
    EXPECT_EQ(1, m_scene->AddSceneNode(node));
    EXPECT_EQ(1u, node->GetRefCount());
    // The id map and the octree count separately. Both must say 1, or the node was entered twice
    // in one of them.
    EXPECT_EQ(1u, m_scene->GetNodeCount());
    EXPECT_EQ(1u, m_scene->GetRoot()->GetCount());
    EXPECT_EQ(node, m_scene->FindSceneNode(node->GetObjectId()));
    EXPECT_TRUE(Lines().empty());

    // An unknown class and a class that is no scene node both give null and leave no entry behind.
    EXPECT_EQ(nullptr, m_scene->CreateSceneNode("NoSuchClass"));
    EXPECT_EQ(nullptr, m_scene->CreateSceneNode("SMaterial"));
    EXPECT_EQ(1u, m_scene->GetNodeCount());
}

TEST_F(SOctreeSceneManagerTest, AnIdEntryHoldingAnotherNodeKeepsBothAlive)
{
    TOctreeNodePtr held = Node("held", SVector3{50.0f, 0.0f, 0.0f});
    TObjectPtr<TOctreeEffect> other(new TOctreeEffect("other", SVector3::ZERO, 10.0f));
    other->ResName = "fire_ball";
    ASSERT_EQ(1, m_scene->AddSceneNode(held.get()));
    // The second node takes the first one's id: it is placed but the entry stays the first's.
    other->SetNodeId(held->GetObjectId());
    ASSERT_EQ(1, m_scene->AddSceneNode(other.get()));
    // held has its pointer's reference and the map's, while other has just its pointer's, because
    // the entry under the shared id is not its own.
    EXPECT_EQ(2u, held->GetRefCount());
    EXPECT_EQ(1u, other->GetRefCount());

    // Removal looks up the shared id, finds held there, logs the clash and leaves the entry alone.
    // Dropping the entry regardless would take a reference from held that other never added. For
    // an effect, its resource name is logged as well.
    m_scene->RemoveSceneNode(other.get());
    const std::string id = std::to_string(held->GetObjectId());
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning: ID Error " + id,
                                        "Tolvek Graphic Effect Name: fire_ball"}),
              Lines());
    EXPECT_EQ(2u, held->GetRefCount());
    EXPECT_EQ(1u, other->GetRefCount());
    EXPECT_EQ(held.get(), m_scene->FindSceneNode(held->GetObjectId()));
    EXPECT_EQ(nullptr, other->GetOctreeCell());

    // A placed node whose last reference goes removes itself; the entry is not its own.
    ASSERT_EQ(1, m_scene->AddSceneNode(other.get()));
    // Letting go of the last reference takes the node out of its cell, so the octree keeps no
    // pointer to a destroyed node. The root's count of 1 is held alone.
    other.reset();
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning: ID Error " + id}), Lines());
    EXPECT_EQ(2u, held->GetRefCount());
    EXPECT_EQ(1u, m_scene->GetRoot()->GetCount());
}

TEST_F(SOctreeSceneManagerTest, ANodeMissingFromItsCellIsLoggedAndStillRemoved)
{
    TOctreeNodePtr node = Node("lost", SVector3::ZERO);
    ASSERT_EQ(1, m_scene->AddSceneNode(node.get()));
    // The cell drops the node without the manager knowing, so the node still names a cell that no
    // longer lists it.
    ASSERT_EQ(1, node->GetOctreeCell()->RemoveNode(node.get()));

    m_scene->RemoveSceneNode(node.get());
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning: Node Error"}), Lines());
    // The failed cell removal does not stop the rest: the cell and scene pointers are cleared, and
    // the map gives up its entry and reference.
    EXPECT_EQ(nullptr, node->GetOctreeCell());
    EXPECT_EQ(nullptr, node->GetSceneManager());
    EXPECT_EQ(nullptr, m_scene->FindSceneNode(node->GetObjectId()));
    EXPECT_EQ(1u, node->GetRefCount());
}

TEST_F(SOctreeSceneManagerTest, ANodeOfAnotherSceneLeavesItWhenAddedOrRemovedHere)
{
    TOctreeScenePtr other(new SOctreeSceneManager(TCurrentSceneParts()));
    TOctreeNodePtr node = Node("wanderer", SVector3::ZERO);
    ASSERT_EQ(1, other->AddSceneNode(node.get()));
    // Adding to a second scene first takes the node out of the one it is in. The count stays at 2,
    // the pointer and one map, where a forgotten removal would make it 3.
    ASSERT_EQ(1, m_scene->AddSceneNode(node.get()));
    EXPECT_EQ(0u, other->GetNodeCount());
    EXPECT_EQ(0u, other->GetRoot()->GetCount());
    EXPECT_EQ(m_scene.get(), node->GetSceneManager());
    EXPECT_EQ(2u, node->GetRefCount());

    ASSERT_EQ(1, other->AddSceneNode(node.get()));
    // The node belongs to other at this point. Removal goes by the scene that the node is in, so
    // other loses it although m_scene was asked.
    m_scene->RemoveSceneNode(node.get());
    EXPECT_EQ(0u, other->GetNodeCount());
    EXPECT_EQ(0u, m_scene->GetNodeCount());
    EXPECT_EQ(1u, node->GetRefCount());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SOctreeSceneManagerTest, AMovedNodeIsFiledAgainWithoutTouchingTheIdMap)
{
    std::vector<TOctreeNodePtr> nodes;
    for (int i = 0; i < 5; ++i)
    {
        nodes.push_back(Node("n", SVector3{100.0f + static_cast<float>(i), 100.0f, 100.0f}));
        m_scene->AddSceneNode(nodes.back().get());
    }
    TOctreeNode* moved = nodes[0].get();
    SOctreeCell* before = moved->GetOctreeCell();
    // PlaceAt changes the node's box alone; ReplaceNode then moves it to the fitting cell. At
    // -5000 on all three axes with a half size of 10 it lies wholly on the low side, which is the
    // root's child 0.
    moved->PlaceAt(SVector3{-5000.0f, -5000.0f, -5000.0f}, 10.0f);
    m_scene->ReplaceNode(moved);
    EXPECT_NE(before, moved->GetOctreeCell());
    EXPECT_EQ(m_scene->GetRoot()->GetChild(0), moved->GetOctreeCell());
    // The root's count takes in the nodes of its child cells, so a move between cells leaves it at
    // 5.
    EXPECT_EQ(5u, m_scene->GetRoot()->GetCount());
    EXPECT_EQ(2u, moved->GetRefCount());
    EXPECT_EQ(5u, m_scene->GetNodeCount());
}

TEST_F(SOctreeSceneManagerTest, TheUpdateRunsNearFlaggedAndSeenNodes)
{
    m_camera.Position = SVector3{1000.0f, 0.0f, 0.0f};
    // The camera is at x 1000, z 0, so this node is 9999 away and the next 10001, on either side
    // of the update distance. far's box reaches in to 9991 without helping it, so the distance is
    // taken to the centre.
    TOctreeNodePtr near = Node("near", SVector3{1000.0f, 0.0f, 9999.0f});
    TOctreeNodePtr far = Node("far", SVector3{1000.0f, 0.0f, 10001.0f});
    TOctreeNodePtr forced = Node("forced", SVector3{1000.0f, 0.0f, 20000.0f});
    TOctreeNodePtr seen = Node("seen", SVector3{1000.0f, 0.0f, -20000.0f});
    // A new node counts as seen; these three were not.
    near->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
    far->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
    forced->SetRenderFlags(SSceneNode::RENDER_FORCE_UPDATE);
    seen->SetRenderFlags(SSceneNode::RENDER_SEEN_LAST_FRAME);
    for (TOctreeNodePtr* node : {&near, &far, &forced, &seen})
        m_scene->AddSceneNode(node->get());

    m_scene->Update(0.25f);
    // Sorted because the test is about which nodes are updated, not in which order.
    std::sort(m_updates.begin(), m_updates.end());
    EXPECT_EQ((std::vector<std::string>{"forced", "near", "seen"}), m_updates);
    EXPECT_EQ(0.25f, near->LastStep);
    // The update uses up the seen mark. A distant node needs another walk to see it before it is
    // updated again.
    EXPECT_EQ(0, seen->GetRenderFlags() & SSceneNode::RENDER_SEEN_LAST_FRAME);
    // -1 is the value LastStep has before a first update, so far was not touched.
    EXPECT_EQ(-1.0f, far->LastStep);
}

TEST_F(SOctreeSceneManagerTest, TheFocusNodeAndOwnedNodesAreLeftToTheirUpdaters)
{
    TObjectPtr<TOctreeSkeletal> focus(
        new TOctreeSkeletal("focus", SVector3{100.0f, 0.0f, 0.0f}, 50.0f));
    TObjectPtr<TOctreeSkeletal> owner(
        new TOctreeSkeletal("owner", SVector3{-100.0f, 0.0f, 0.0f}, 50.0f));
    TOctreeNodePtr owned = Node("owned", SVector3{0.0f, 0.0f, 0.0f});
    focus->Updates = &m_updates;
    owner->Updates = &m_updates;
    owner->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    // An owned node is left out of the scene's own update, even this close to the camera.
    owned->SetOwner(owner.get());
    for (TOctreeNode* node :
         std::initializer_list<TOctreeNode*>{focus.get(), owner.get(), owned.get()})
        m_scene->AddSceneNode(node);
    m_host.FocusNode = focus.get();

    m_scene->Update(0.1f);
    EXPECT_EQ((std::vector<std::string>{"owner"}), m_updates);
    // Both skeletal nodes push the grass: the focus without an update, the dynamic owner after.
    uint32_t count = 0;
    // A pusher sits at the base of its box, so the query goes to y 0 - 50 = -50. Find returns the
    // list of a whole cell and does not filter by distance: the owner is in it although its centre
    // is 200 from the point.
    const SSphere* spheres =
        m_scene->GetScenePusherGrid().Find(SVector3{100.0f, -50.0f, 0.0f}, &count);
    ASSERT_NE(nullptr, spheres);
    EXPECT_EQ(2u, count);
    // The link is cut while both nodes are still alive.
    owned->SetOwner(nullptr);
}

TEST_F(SOctreeSceneManagerTest, DeadNodesAreDestroyedByTheFacadeOrRemoved)
{
    TOctreeNodePtr dynamic = Node("dynamic", SVector3::ZERO);
    TOctreeNodePtr fixed = Node("fixed", SVector3{30.0f, 0.0f, 0.0f});
    dynamic->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    m_scene->AddSceneNode(dynamic.get());
    m_scene->AddSceneNode(fixed.get());
    // The flag is set after placing, because AddSceneNode refuses a dead node.
    dynamic->SetNodeFlags(SSceneNode::NODE_DEAD);
    fixed->SetNodeFlags(SSceneNode::NODE_DEAD);

    m_scene->Update(0.1f);
    // A dead dynamic node is reported to the host by its id and stays in its cell; taking it out
    // is the host's part, and this test host just records the request. A dead node without that
    // flag is removed by the scene itself.
    EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(dynamic->GetObjectId())}),
              m_host.Destroyed);
    EXPECT_NE(nullptr, dynamic->GetOctreeCell());
    EXPECT_EQ(nullptr, fixed->GetOctreeCell());
    EXPECT_EQ(nullptr, m_scene->FindSceneNode(fixed->GetObjectId()));
    EXPECT_EQ(1u, fixed->GetRefCount());
    // A dead node is never placed again.
    EXPECT_EQ(0, m_scene->AddSceneNode(fixed.get()));
}

TEST_F(SOctreeSceneManagerTest, ClearReleasesEveryNode)
{
    TOctreeNodePtr kept = Node("kept", SVector3::ZERO);
    m_scene->AddSceneNode(kept.get());
    // This node has no reference but the map's, so Clear destroys it and the pointer must not be
    // used afterwards. kept survives through the test's pointer.
    SSceneNode* created = m_scene->CreateSceneNode("SSceneNode");
    ASSERT_NE(nullptr, created);
    m_scene->SetWeathEffect("rain");
    m_scene->Clear();
    EXPECT_EQ(0u, m_scene->GetNodeCount());
    // The root goes too, so the next AddSceneNode has to build one before it can file anything.
    EXPECT_EQ(nullptr, m_scene->GetRoot());
    EXPECT_EQ(1u, kept->GetRefCount());
    EXPECT_EQ(nullptr, kept->GetOctreeCell());
    EXPECT_EQ("", m_scene->GetWeatherEffectName());
    // The scene works again after a clear.
    EXPECT_EQ(1, m_scene->AddSceneNode(kept.get()));
}

// The pusher grid.

TEST(SScenePusherGridTest, ACharacterEntersWithItsHeightAndRadiusLimited)
{
    TSceneHost host;
    TOctreeCamera camera;
    host.Camera = &camera;
    SOctreeSceneManager* scene = new SOctreeSceneManager(TCurrentSceneParts());
    TObjectPtr<TOctreeSkeletal> tall(new TOctreeSkeletal("tall", SVector3::ZERO, 1.0f));
    TObjectPtr<TOctreeSkeletal> wide(new TOctreeSkeletal("wide", SVector3::ZERO, 1.0f));
    // SetBox replaces the small box from the constructor. The half sizes are 20, 200 and 30, so
    // the radius is 1.2 * 203.2, about 243.9, which is below the limit of 320.
    tall->SetBox(SVector3{1000.0f, 0.0f, 1000.0f}, SVector3{1040.0f, 400.0f, 1060.0f});
    // The half sizes are 300, 50 and 300, which would give 1.2 * 427.2, about 513, so the radius
    // is cut to 320.
    wide->SetBox(SVector3{-1000.0f, 0.0f, -1000.0f}, SVector3{-400.0f, 100.0f, -400.0f});
    tall->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    wide->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    scene->AddSceneNode(tall.get());
    scene->AddSceneNode(wide.get());
    // The step is 0 and the grid is filled all the same, since entering the pushers does not
    // depend on time passing.
    scene->Update(0.0f);

    uint32_t count = 0;
    const SSphere* spheres =
        scene->GetScenePusherGrid().Find(SVector3{1020.0f, 0.0f, 1030.0f}, &count);
    ASSERT_EQ(1u, count);
    EXPECT_FLOAT_EQ(1.2f * std::sqrt(20.0f * 20.0f + 200.0f * 200.0f + 30.0f * 30.0f),
                    spheres[0].radius);
    EXPECT_EQ(1020.0f, spheres[0].centre.x);
    EXPECT_EQ(0.0f, spheres[0].centre.y);
    EXPECT_EQ(1030.0f, spheres[0].centre.z);
    spheres = scene->GetScenePusherGrid().Find(SVector3{-700.0f, 0.0f, -700.0f}, &count);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(320.0f, spheres[0].radius);
    // The scene is held by a raw pointer here, so it has to be ended by hand.
    scene->Destroy();
}

TEST(SScenePusherGridTest, ACellKeeps32PushersAndFindAnswersInsideTheGridOnly)
{
    SScenePusherGrid grid;
    // Starts at 7 so that the 0 below proves Find writes the count even when it returns null, as
    // it does before the first Reset.
    uint32_t count = 7;
    EXPECT_EQ(nullptr, grid.Find(SVector3::ZERO, &count));
    EXPECT_EQ(0u, count);
    grid.Reset(SVector3::ZERO);
    // The z values run from 100 to 132, all in one cell. The first 32 are kept in order of entry,
    // so the last one kept is at 131 and the one at 132 is dropped.
    for (int i = 0; i < 33; ++i)
        grid.Insert(SVector3{100.0f, 100.0f, static_cast<float>(100 + i)}, 10.0f);
    const SSphere* spheres = grid.Find(SVector3{100.0f, 100.0f, 100.0f}, &count);
    ASSERT_NE(nullptr, spheres);
    EXPECT_EQ(32u, count);
    EXPECT_EQ(131.0f, spheres[31].centre.z);

    // Outside the grid's box nothing is entered or found.
    grid.Insert(SVector3{3300.0f, 0.0f, 0.0f}, 10.0f);
    EXPECT_EQ(nullptr, grid.Find(SVector3{3300.0f, 0.0f, 0.0f}, &count));
    EXPECT_EQ(nullptr, grid.Find(SVector3{-3300.0f, 0.0f, 0.0f}, &count));
    EXPECT_EQ(0u, count);
    // Empties the cells without a new Reset; an empty cell is answered with null, like a point
    // outside.
    grid.ClearCells();
    EXPECT_EQ(nullptr, grid.Find(SVector3{100.0f, 100.0f, 100.0f}, &count));
}

TEST(SScenePusherGridTest, ARadiusReachingPastTheGridWritesNoCellOutsideIt)
{
    SScenePusherGrid grid;
    grid.Reset(SVector3::ZERO);
    // In cell (0, 7, 0) near the top face; the sphere reaches one cell above the grid (y 8,
    // which as a whole index would land in cells 64 and 65 of the next x row) and one cell
    // further along z.
    grid.Insert(SVector3{-3000.0f, 3100.0f, -2500.0f}, 500.0f);
    std::vector<uint32_t> used;
    for (uint32_t i = 0; i < SScenePusherGrid::CELL_COUNT; ++i)
        if (grid.IsCellUsed(i) != 0)
            used.push_back(i);
    // A cell's index is 64x + 8y + z, so y 7 gives 56 for z 0 and 57 for z 1. The figures fit 8
    // cells of 800 per axis starting at -3200: z covers -3000 to -2000, which is cells 0 and 1.
    // Each axis has to be limited by itself, because a bound on the whole index would let y 8
    // through as x 1.
    EXPECT_EQ((std::vector<uint32_t>{56, 57}), used);

    // A sphere past the far corner writes only the last cell, not cell 511 from other rows.
    SScenePusherGrid corner;
    corner.Reset(SVector3::ZERO);
    corner.Insert(SVector3{3199.0f, -3199.0f, 3199.0f}, 900.0f);
    used.clear();
    for (uint32_t i = 0; i < SScenePusherGrid::CELL_COUNT; ++i)
        if (corner.IsCellUsed(i) != 0)
            used.push_back(i);
    // The sphere covers cells 6 and 7 in x and z, and 0 and 1 in y, so eight cells are expected:
    // the 6 * 64 or 7 * 64 row, plus 0 or 8, plus 6 or 7.
    EXPECT_EQ((std::vector<uint32_t>{6 * 64 + 6, 6 * 64 + 7, 6 * 64 + 8 + 6, 6 * 64 + 8 + 7,
                                     7 * 64 + 6, 7 * 64 + 7, 7 * 64 + 8 + 6, 7 * 64 + 8 + 7}),
              used);
}

TEST(SScenePusherGridTest, ACopyStartsEmptyAndTheAccessorHandsItBack)
{
    SScenePusherGrid grid;
    grid.Reset(SVector3::ZERO);
    grid.Insert(SVector3::ZERO, 10.0f);
    // Runs on a grid already in use, so the box and the inserted pusher must both be wiped.
    SInitRoseBatchRecord(&grid);
    // The corners are left at -0.5 and 0.5, so it is the state that says the box is empty, not its
    // size.
    EXPECT_EQ(SBox::EMPTY, grid.GetBox().state);
    EXPECT_EQ(-0.5f, grid.GetBox().minimum.x);
    EXPECT_EQ(0.5f, grid.GetBox().maximum.z);
    for (uint32_t i = 0; i < SScenePusherGrid::CELL_COUNT; ++i)
        ASSERT_EQ(0, grid.IsCellUsed(i));
    EXPECT_EQ(&grid, SRoseBatchSelf(&grid));
}
} // namespace
