#include <gtest/gtest.h>

#include "engine/scene/node/SSceneNode.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"

// The facade's node operations on the scene module's real node base: an unthreaded facade runs
// each operation at once on a node filed in its node map.
namespace
{
class SGraphicSceneNodeTest : public TPostTest
{
protected:
    static constexpr int32_t NODE_ID = 4242;

    // A real scene node filed under NODE_ID (the facade holds its reference), borrowed.
    SSceneNode* FileNode()
    {
        SSceneNode* node = dynamic_cast<SSceneNode*>(SCRuntime::CreateObjectByName("SSceneNode"));
        EXPECT_NE(nullptr, node);
        if (node == nullptr)
            return nullptr;
        node->SetNodeId(NODE_ID);
        m_graphic->GetNodeMap()[NODE_ID] = node;
        return node;
    }
};

TEST_F(SGraphicSceneNodeTest, TheFacadesNodeOperationsRunOnTheRealNode)
{
    Init();
    SSceneNode* node = FileNode();
    ASSERT_NE(nullptr, node);
    IGraphic* graphic = m_graphic;

    graphic->SetSceneNodeScale(NODE_ID, 2.0f);
    EXPECT_EQ(2.0f, node->GetScaleFactors().y);
    graphic->SetSceneNodePickFlags(NODE_ID, 0x1000);
    EXPECT_EQ(0x1000u, node->GetPickFlags());
    graphic->SetSceneNodeKinematicsTimeK(NODE_ID, 0.5f);
    EXPECT_EQ(0.5f, node->GetKinematicTimeScale());
    graphic->SetSceneNodeForceReleaseResource(NODE_ID, 1);
    EXPECT_NE(0, node->GetRawEventFlags() & SSceneNode::EVENT_FORCE_RELEASE_RESOURCE);

    graphic->PauseSceneNode(NODE_ID, 2000);
    EXPECT_EQ(1u, node->IsPaused());
    graphic->GoOnSceneNode(NODE_ID, 1);
    EXPECT_EQ(0u, node->IsPaused());
    EXPECT_EQ(1u, node->GetIgnoreSceneTime());

    // A fade-in: the node is shown and its alpha rises from 0.
    graphic->SetSceneNodeVisible(NODE_ID, 1, 1, 500);
    EXPECT_NE(0, node->GetStatusFlags() & ISceneNode::STATUS_VISIBLE);
    EXPECT_EQ(SNodeFade::FADING | SNodeFade::FADING_IN, node->GetFade()->flags);
    node->Update(0.25f);
    EXPECT_GT(node->GetFade()->value, 0.0f);

    SShakeNodeProperty shake;
    shake.uDuration = 1000;
    shake.Power = 10;
    shake.FreqPower = 5;
    graphic->ShakeNode(NODE_ID, shake);
    EXPECT_EQ(1u, node->IsShaking());

    graphic->DestroySceneNode(NODE_ID);
    EXPECT_EQ(0u, m_graphic->GetNodeMap().count(NODE_ID));
}
} // namespace
