// Scene nodes moving with a loaded character: a node that follows the character turns with the
// character's root bone, and the character's own moves are stopped by the walls of the map's
// navigation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/map/SNavigation.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/map/TNavFixture.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr float HALF_TURN_SINE = 0.70710678f;

class SSceneNodeCharacterTest : public TNavFixture
{
protected:
    void SetUp() override
    {
        TNavFixture::SetUp();
        m_host.FrameCounter = 1;
        m_host.SlotScenes[0] = m_scene.get();
    }
    void TearDown() override
    {
        m_host.Nodes.clear();
        for (SSceneNode* node : m_placed)
            m_scene->RemoveSceneNode(node);
        m_placed.clear();
        m_host.SlotNavigations[0] = nullptr;
        TNavFixture::TearDown();
    }

    // A loaded character of two bones placed in the scene under `id`, its pose computed once.
    TObjectPtr<SSkeletalInstance> Character(TPoseCharacter& character, int32_t id,
                                            const TPoseKey& root)
    {
        SAnimSequence* pose =
            character.AddSequence("pose", {root, {SQuaternion::IDENTITY, {0.0f, 10.0f, 0.0f}}});
        TObjectPtr<SSkeletalInstance> instance = character.MakeInstance();
        TPoseSetChannel(*instance, 0, pose);
        instance->ComputePose(0);
        Place(instance.get(), id);
        return instance;
    }
    void Place(SSceneNode* node, int32_t id)
    {
        node->SetNodeId(static_cast<uint32_t>(id));
        m_host.Nodes[id] = node;
        m_scene->AddSceneNode(node);
        m_placed.push_back(node);
    }

    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<SSceneNode*> m_placed;
};
} // namespace

TEST_F(SSceneNodeCharacterTest, AFollowerInModeThreeTurnsWithTheCharactersRootBone)
{
    // The root bone turns a quarter about y; the character's node itself is not turned.
    const SQuaternion rootTurn{0.0f, HALF_TURN_SINE, 0.0f, HALF_TURN_SINE};
    TPoseCharacter character(m_host, "follow_root", {-1, 0});
    TObjectPtr<SSkeletalInstance> instance =
        Character(character, 9, TPoseKey{rootTurn, SVector3::ZERO});
    const SQuaternion own{HALF_TURN_SINE, 0.0f, 0.0f, HALF_TURN_SINE};
    TObjectPtr<TOctreeNode> follower(new TOctreeNode("follower", 3, SVector3::ZERO, 1.0f));
    Place(follower.get(), 10);
    follower->SetFollowedId(9);
    follower->SetFollow(3, SVector3::ZERO, own, 0, 0);
    follower->UpdateLogic(0.1f);
    const SQuaternion expected = rootTurn * own;
    const SQuaternion actual = follower->GetOrientation();
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
    EXPECT_NEAR(expected.w, actual.w, 1e-4f);

    // Mode 1 keeps the character node's own rotation (the identity).
    follower->SetFollow(1, SVector3::ZERO, own, 0, 0);
    follower->UpdateLogic(0.1f);
    EXPECT_NEAR(1.0f, std::fabs(follower->GetOrientation().w), 1e-5f);
}

TEST_F(SSceneNodeCharacterTest, TheCharactersOwnMoveStopsAtTheNavigationsWall)
{
    // The fixture's wall stands across x = -50 (world), that is logic x 950.
    SNavigation* navigation = Load(TNavFileLayout());
    ASSERT_EQ(1, m_readResult);
    ASSERT_EQ(1,
              navigation->AddCollision(7, Box(-50.0f, -10.0f, -300.0f, 50.0f, 500.0f, 300.0f), 0));
    m_host.SlotNavigations[0] = navigation;
    TPoseCharacter character(m_host, "walk_wall", {-1, 0});
    TObjectPtr<SSkeletalInstance> walker = Character(character, 5, TPoseKey{});
    walker->SetMoveType(2);
    walker->SetPosition(SVector3{500.0f, 1000.0f, 1000.0f}, 1);
    walker->SetKinematics(SVector3{1000.0f, 0.0f, 0.0f}, SVector3::ZERO);
    walker->UpdateMove(1.0f);
    TExpectNear({950.0f, 1000.0f, 1001.0f}, walker->GetLogicPositionValue(), "stopped");

    // On the ground (move type 1) the stop is dropped onto the ground below the hit.
    walker->SetMoveType(1);
    walker->SetPosition(SVector3{500.0f, 1000.0f, 1000.0f}, 1);
    walker->SetKinematics(SVector3{1000.0f, 0.0f, 0.0f}, SVector3::ZERO);
    walker->UpdateMove(1.0f);
    TExpectNear({950.0f, 1000.0f, 1000.0f}, walker->GetLogicPositionValue(), "on the ground");

    // Beside the wall nothing stops the move.
    walker->SetMoveType(2);
    walker->SetPosition(SVector3{500.0f, 500.0f, 1000.0f}, 1);
    walker->SetKinematics(SVector3{1000.0f, 0.0f, 0.0f}, SVector3::ZERO);
    walker->UpdateMove(1.0f);
    TExpectNear({1500.0f, 500.0f, 1000.0f}, walker->GetLogicPositionValue(), "free");
}
