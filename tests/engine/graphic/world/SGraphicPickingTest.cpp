#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/graphic/world/TWorldFixture.h"

// The pick and the screen position on recording nodes, the fake navigation (its ground a plane
// of constant y) and the fake camera. The view is 64 x 48; the camera is orthographic with an
// identity view-projection, so the screen centre casts its ray from the world origin.
namespace
{
class SGraphicPickingTest : public TWorldTest
{
protected:
    void SetUp() override
    {
        TWorldTest::SetUp();
        InitQuietly(0);
        OpenLoaded("a");
        Camera()->m_projectionType = 1;
        Camera()->m_direction = {0.0f, 0.0f, 1.0f};
    }

    TFakeNavigation* Navigation()
    {
        return dynamic_cast<TFakeNavigation*>(
            m_graphic->GetMapSlot(m_graphic->GetCurrentSlot()).navigation);
    }
    // A visible, pickable node whose box is a cube of side 10 around `centre`.
    TFakeNode* Node(uint32_t id, const SVector3& centre, uint32_t pickFlags = 1)
    {
        TFakeNode* node = AddNode(id, std::to_string(id).c_str());
        node->SetNodeId(id);
        node->m_box = {{centre.x - 5.0f, centre.y - 5.0f, centre.z - 5.0f},
                       {centre.x + 5.0f, centre.y + 5.0f, centre.z + 5.0f},
                       SBox::FINITE};
        node->m_pickFlags = pickFlags;
        node->m_status = ISceneNode::STATUS_VISIBLE;
        return node;
    }
    SPickResult Pick(const std::vector<const void*>& candidates, uint32_t options = 0,
                     const SPosParameter* reference = nullptr, const char* map = nullptr)
    {
        return m_graphic->PickSceneNodes(map, 32, 24, 1, options, reference, candidates.data(),
                                         static_cast<int32_t>(candidates.size()));
    }
    // Looks down at 0.6 of a unit per unit forward; the ground lies at `groundY`.
    void LookDownOnGround(float groundY)
    {
        Camera()->m_direction = {0.0f, -0.6f, 0.8f};
        Navigation()->m_ground = 1;
        Navigation()->m_groundY = groundY;
    }
    // The point `t` along the downward ray from its start (10 units in front of the origin).
    static SVector3 AlongDown(float t) { return {0.0f, -0.6f * (10.0f + t), 0.8f * (10.0f + t)}; }
};

TEST_F(SGraphicPickingTest, OfTwoBoxesOnTheRayTheNearerIsPicked)
{
    const TFakeNode* near = Node(11, {0.0f, 0.0f, 100.0f});
    const TFakeNode* far = Node(12, {0.0f, 0.0f, 200.0f});
    const SPickResult result = Pick({far, near});
    EXPECT_EQ(SPickResult::KIND_NODE, result.kind);
    EXPECT_EQ(11u, result.nodeId);
    // The near face at z 95 in logic coordinates (x - 10, 30 - z, y - 20).
    EXPECT_EQ(-10, result.point[0]);
    EXPECT_EQ(-65, result.point[1]);
    EXPECT_EQ(-20, result.point[2]);
    EXPECT_EQ((std::vector<std::string>{"CheckVertical 10 -1 0"}), Events("navigation "));
}

TEST_F(SGraphicPickingTest, TheGroundInFrontOfANodeIsPickedAndANodeInFrontOfTheGroundWins)
{
    LookDownOnGround(-60.0f);
    const TFakeNode* behind = Node(21, AlongDown(150.0f));
    SPickResult result = Pick({behind});
    EXPECT_EQ(SPickResult::KIND_GROUND, result.kind);
    // The ground 90 units along the ray: (0, -60, 80).
    EXPECT_EQ(-10, result.point[0]);
    EXPECT_EQ(-50, result.point[1]);
    EXPECT_EQ(-80, result.point[2]);

    const TFakeNode* before = Node(22, AlongDown(40.0f));
    result = Pick({behind, before});
    EXPECT_EQ(SPickResult::KIND_NODE, result.kind);
    EXPECT_EQ(22u, result.nodeId);
}

TEST_F(SGraphicPickingTest, AGroundHitCloserThanTenUnitsIsIgnored)
{
    LookDownOnGround(-0.6f * (10.0f + 5.0f));
    EXPECT_EQ(SPickResult::KIND_NOTHING, Pick({}).kind);
    const TFakeNode* node = Node(31, AlongDown(100.0f));
    const SPickResult result = Pick({node});
    EXPECT_EQ(SPickResult::KIND_NODE, result.kind);
    EXPECT_EQ(31u, result.nodeId);
}

TEST_F(SGraphicPickingTest, OnlyTheFirst256HitsInTheCallersOrderAreSorted)
{
    std::vector<const void*> candidates;
    for (uint32_t i = 0; i < 300; ++i)
        candidates.push_back(Node(1000 + i, {0.0f, 0.0f, 4000.0f - 10.0f * static_cast<float>(i)}));
    const SPickResult result = Pick(candidates);
    EXPECT_EQ(SPickResult::KIND_NODE, result.kind);
    EXPECT_EQ(1255u, result.nodeId);
}

TEST_F(SGraphicPickingTest, MaskedHiddenAndUnknownNodesAreNeverPicked)
{
    const TFakeNode* masked = Node(41, {0.0f, 0.0f, 50.0f}, 2);
    TFakeNode* hidden = Node(42, {0.0f, 0.0f, 60.0f});
    hidden->m_status = 0;
    // A node the facade does not hold (freed or never made) is not touched.
    TFakeNode* stranger = new TFakeNode("stranger");
    stranger->m_box = {{-5.0f, -5.0f, 65.0f}, {5.0f, 5.0f, 75.0f}, SBox::FINITE};
    stranger->m_pickFlags = 1;
    stranger->m_status = ISceneNode::STATUS_VISIBLE;
    const TFakeNode* far = Node(43, {0.0f, 0.0f, 300.0f});
    const SPickResult result = Pick({masked, hidden, stranger, nullptr, far});
    EXPECT_EQ(SPickResult::KIND_NODE, result.kind);
    EXPECT_EQ(43u, result.nodeId);
    stranger->Release();
}

TEST_F(SGraphicPickingTest, AMapThatCannotAnswerGivesNothingAndLeavesTheLockFree)
{
    const TFakeNode* node = Node(51, {0.0f, 0.0f, 100.0f});
    EXPECT_EQ(SPickResult::KIND_NOTHING, Pick({node}, 0, nullptr, "unknown").kind);
    Navigation()->m_loaded = 0;
    EXPECT_EQ(SPickResult::KIND_NOTHING, Pick({node}).kind);
    int32_t locked = 0;
    std::thread other(
        [&]
        {
            locked = m_graphic->GetSceneLock().Lock();
            m_graphic->GetSceneLock().Unlock();
        });
    other.join();
    EXPECT_NE(0, locked);
    Navigation()->m_loaded = 1;
    EXPECT_EQ(SPickResult::KIND_NODE, Pick({node}, 0, nullptr, "a").kind);
}

TEST_F(SGraphicPickingTest, OptionBitZeroIgnoresWhatLiesInFrontOfTheReferencePoint)
{
    const TFakeNode* near = Node(61, {0.0f, 0.0f, 100.0f});
    const TFakeNode* far = Node(62, {0.0f, 0.0f, 300.0f});
    // World (x + 10, z + 20, 30 - y): the logic point (-10, -170, -100) is world (0, -80, 200),
    // raised by 80 to (0, 0, 200).
    const SPosParameter reference{-10, -170, -100};
    EXPECT_EQ(62u, Pick({near, far}, 1, &reference).nodeId);
    // Bit 1 alone converts the point but does not filter.
    EXPECT_EQ(61u, Pick({near, far}, 2, &reference).nodeId);
    EXPECT_EQ(61u, Pick({near, far}, 1, nullptr).nodeId);

    // The ground in front of the reference point gives way to the node beyond it.
    LookDownOnGround(-60.0f);
    const TFakeNode* beyond = Node(63, AlongDown(300.0f));
    const SVector3 r = AlongDown(200.0f);
    const SPosParameter downReference{static_cast<int32_t>(r.x - 10.0f),
                                      static_cast<int32_t>(30.0f - r.z),
                                      static_cast<int32_t>(r.y - 80.0f - 20.0f)};
    const SPickResult result = Pick({beyond}, 1, &downReference);
    EXPECT_EQ(SPickResult::KIND_NODE, result.kind);
    EXPECT_EQ(63u, result.nodeId);
    EXPECT_EQ(SPickResult::KIND_NOTHING, Pick({}, 1, &downReference).kind);
}

class SGraphicScreenPosTest : public SGraphicPickingTest
{
protected:
    // f = 48 / 2 / tan(pi / 8).
    static float Focal() { return 24.0f / std::tan(0.7853982f * 0.5f); }
};

TEST_F(SGraphicScreenPosTest, ANodeStraightAheadLandsOnTheCentreAndSidewaysBytheViewDepth)
{
    TFakeNode* ahead = Node(71, {0.0f, 0.0f, 1000.0f});
    ahead->m_box = {{-1.0f, -500.0f, 999.0f}, {1.0f, 500.0f, 1001.0f}, SBox::FINITE};
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    ASSERT_EQ(1, m_graphic->GetSceneNodeScreenPos(ahead, &x, &y, &size));
    EXPECT_EQ(32, x);
    EXPECT_EQ(24, y);
    EXPECT_EQ(static_cast<int32_t>(Focal() * 1000.0f / 1000.0f), size);

    const TFakeNode* right = Node(72, {100.0f, 0.0f, 1000.0f});
    ASSERT_EQ(1, m_graphic->GetSceneNodeScreenPos(right, &x, &y, &size));
    EXPECT_EQ(32 + static_cast<int32_t>(Focal() * 0.1f), x);
    EXPECT_EQ(24, y);
}

TEST_F(SGraphicScreenPosTest, ASkeletalHeightComesFromItsMeshBox)
{
    const int32_t id = m_graphic->CreateAnimation(0);
    TStandInSkeletalInstance* instance =
        dynamic_cast<TStandInSkeletalInstance*>(m_graphic->FindNode(id));
    ASSERT_NE(nullptr, instance);
    instance->m_world = {0.0f, 0.0f, 1000.0f};
    instance->m_meshLoaded = 1;
    instance->m_meshBox = {{-10.0f, 0.0f, -10.0f}, {10.0f, 100.0f, 10.0f}, SBox::FINITE};
    instance->m_meshMatrix = SMatrix4::IDENTITY;
    instance->m_meshMatrix.m[5] = 2.0f; // the mesh's matrix doubles the height
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    ASSERT_EQ(1, m_graphic->GetSceneNodeScreenPos(instance, &x, &y, &size));
    EXPECT_EQ(32, x);
    EXPECT_EQ(24 - static_cast<int32_t>(Focal() * 100.0f / 1000.0f), y);
    EXPECT_EQ(static_cast<int32_t>(Focal() * 200.0f / 1000.0f), size);

    // Scaled, the render matrix places the box instead.
    instance->m_instanceScale = 2.0f;
    instance->m_renderMatrix = SMatrix4::IDENTITY;
    ASSERT_EQ(1, m_graphic->GetSceneNodeScreenPos(instance, &x, &y, &size));
    EXPECT_EQ(static_cast<int32_t>(Focal() * 100.0f / 1000.0f), size);
}

TEST_F(SGraphicScreenPosTest, NoPositionBehindTheNearPlaneOrForANodeTheFacadeDoesNotHold)
{
    const TFakeNode* behind = Node(81, {0.0f, 0.0f, -50.0f});
    const TFakeNode* onNear = Node(82, {0.0f, 0.0f, 1.0f});
    TFakeNode* stranger = new TFakeNode("stranger");
    int32_t x = 7;
    int32_t y = 7;
    int32_t size = 7;
    EXPECT_EQ(0, m_graphic->GetSceneNodeScreenPos(behind, &x, &y, &size));
    EXPECT_EQ(0, m_graphic->GetSceneNodeScreenPos(onNear, &x, &y, &size));
    EXPECT_EQ(0, m_graphic->GetSceneNodeScreenPos(stranger, &x, &y, &size));
    EXPECT_EQ(0, m_graphic->GetSceneNodeScreenPos(nullptr, &x, &y, &size));
    EXPECT_EQ(7, x);
    stranger->Release();
}
} // namespace
