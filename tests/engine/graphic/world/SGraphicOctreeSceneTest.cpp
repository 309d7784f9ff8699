#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/core/SMutex.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/world/TWorldFakes.h"

// The facade on the scene module's real octree scene and node base: the map switch files the
// facade's nodes in the scene, destruction takes them out, the frame's update hands dead
// dynamic nodes back to the facade, and the logic thread's picks run beside the render
// thread's frames and moves.
namespace
{
constexpr int32_t THREAD_NODE_COUNT = 40;

// A real node of `id` at `position` with a box of 50 units around it, shown and pickable.
SSceneNode* MakeNode(int32_t id, const SVector3& position)
{
    SSceneNode* node = dynamic_cast<SSceneNode*>(SCRuntime::CreateObjectByName("SSceneNode"));
    if (node == nullptr)
        return nullptr;
    node->SetNodeId(static_cast<uint32_t>(id));
    node->SetPosition(position, 0);
    node->SetLocalBox(
        SBox{SVector3{-50.0f, -50.0f, -50.0f}, SVector3{50.0f, 50.0f, 50.0f}, SBox::FINITE});
    node->SetPickFlags(1);
    return node;
}

// Gives the current map slot of `graphic` a loaded map named "field", a real scene and a
// navigation; the slot owns them.
SOctreeSceneManager* GiveRealScene(SGraphic* graphic)
{
    SGraphicMapSlot& slot = graphic->GetMapSlot(graphic->GetCurrentSlot());
    if (slot.sceneManager != nullptr)
        slot.sceneManager->Destroy();
    SOctreeSceneManager* scene =
        static_cast<SOctreeSceneManager*>(SOctreeSceneManager::Create(graphic->GetSceneParts()));
    slot.sceneManager = scene;
    if (slot.map == nullptr)
        slot.map = dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName(TSTAND_IN_MAP_NAME));
    slot.map->SetName("field");
    if (TStandInMap* map = dynamic_cast<TStandInMap*>(slot.map))
        map->MarkLoaded();
    if (slot.navigation == nullptr)
        slot.navigation = new TFakeNavigation("Map/field.Nav");
    return scene;
}

class SGraphicOctreeSceneTest : public TPostTest
{
};

TEST_F(SGraphicOctreeSceneTest, TheMapSwitchAndNodeOperationsRunOnTheRealScene)
{
    Init();
    SOctreeSceneManager* scene = GiveRealScene(m_graphic);
    m_scene = nullptr;
    SSceneNode* tree = MakeNode(11, SVector3{0.0f, 0.0f, 300.0f});
    SSceneNode* hero = MakeNode(12, SVector3{100.0f, 0.0f, 300.0f});
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(nullptr, hero);
    m_graphic->GetNodeMap()[11] = tree;
    m_graphic->GetNodeMap()[12] = hero;

    m_graphic->_SwitchMap("field");
    m_graphic->ApplyPendingSwitch();
    EXPECT_EQ(2u, scene->GetNodeCount());
    EXPECT_EQ(tree, scene->FindSceneNode(11));
    EXPECT_EQ(scene, tree->GetSceneManager());
    EXPECT_EQ(2u, tree->GetRefCount());

    // Switching to the same map takes the nodes out and files them again.
    m_graphic->_SwitchMap("field");
    EXPECT_EQ(0u, scene->GetNodeCount());
    EXPECT_EQ(1u, hero->GetRefCount());
    m_graphic->ApplyPendingSwitch();
    EXPECT_EQ(2u, scene->GetNodeCount());

    // A moved node is filed anew by its own notice.
    hero->SetPosition(SVector3{-9000.0f, 0.0f, -9000.0f}, 0);
    hero->NotifyMoved();
    EXPECT_EQ(-9050.0f, hero->GetWorldBox().minimum.x);
    EXPECT_EQ(scene, hero->GetSceneManager());
    EXPECT_EQ(2u, scene->GetRoot()->GetCount());

    m_graphic->DestroySceneNode(11);
    EXPECT_EQ(0u, m_graphic->GetNodeMap().count(11));
    EXPECT_EQ(nullptr, scene->FindSceneNode(11));
    EXPECT_EQ(1u, scene->GetNodeCount());

    // A dead dynamic node goes back to the facade from the frame's update.
    hero->SetRenderFlags(static_cast<uint8_t>(hero->GetRenderFlags() | SSceneNode::RENDER_DYNAMIC));
    hero->SetNodeFlags(SSceneNode::NODE_DEAD);
    m_graphic->Frame();
    EXPECT_EQ(0u, m_graphic->GetNodeMap().count(12));
    EXPECT_EQ(0u, scene->GetNodeCount());
}

TEST_F(SGraphicOctreeSceneTest, TheLogicThreadPicksWhileTheRenderThreadUpdatesDrawsAndMoves)
{
    // The fixture's facade is unthreaded: this test makes its own on the render thread.
    Release();
    std::atomic<SGraphic*> made{nullptr};
    std::atomic<int32_t> initResult{-1};
    std::atomic<int32_t> stop{0};
    std::atomic<uint32_t> frames{0};
    std::vector<const void*> candidates;
    std::thread render(
        [&]
        {
            SGraphic* graphic = CreateGraphic(&m_log);
            SGraphicInitInfo info;
            info.view = m_view;
            info.width = TGL_FRAME_WIDTH;
            info.height = TGL_FRAME_HEIGHT;
            info.threaded = 1;
            const int32_t result = graphic->Init(&info);
            std::vector<SSceneNode*> nodes;
            if (result == 1)
            {
                graphic->GetQualityTable().MutableRow(graphic->GetRenderQuality()).FPSLimitTime = 1;
                GiveRealScene(graphic);
                for (int32_t i = 0; i < THREAD_NODE_COUNT; ++i)
                {
                    SSceneNode* node =
                        MakeNode(100 + i, SVector3{static_cast<float>(i % 8) * 60.0f - 240.0f,
                                                   static_cast<float>(i / 8) * 60.0f, 400.0f});
                    graphic->GetNodeMap()[static_cast<uint32_t>(100 + i)] = node;
                    nodes.push_back(node);
                    candidates.push_back(node);
                }
                graphic->_SwitchMap("field");
            }
            made.store(graphic);
            initResult.store(result);
            float shift = 0.0f;
            while (result == 1 && stop.load() == 0)
            {
                graphic->Tick();
                SScopedLock lock(graphic->GetSceneLock());
                shift = shift > 500.0f ? -500.0f : shift + 25.0f;
                for (size_t i = 0; i < nodes.size(); ++i)
                {
                    const SVector3 at = nodes[i]->GetPosition();
                    nodes[i]->SetPosition(SVector3{at.x, at.y, 400.0f + shift}, 0);
                    nodes[i]->NotifyMoved();
                }
                frames.fetch_add(1);
            }
            graphic->Release();
        });
    while (initResult.load() < 0)
        std::this_thread::yield();
    SGraphic* graphic = made.load();
    ASSERT_EQ(1, initResult.load());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int32_t picks = 0;
    while ((picks < 300 || frames.load() < 30) && std::chrono::steady_clock::now() < deadline)
    {
        const SPickResult result = graphic->PickSceneNodes(
            nullptr, TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT / 2, 1, 0, nullptr, candidates.data(),
            static_cast<int32_t>(candidates.size()));
        if (result.kind == SPickResult::KIND_NODE)
        {
            EXPECT_TRUE(result.nodeId >= 100 && result.nodeId < 100 + THREAD_NODE_COUNT);
        }
        int32_t x = 0;
        int32_t y = 0;
        int32_t size = 0;
        graphic->GetSceneNodeScreenPos(candidates[static_cast<size_t>(picks) % candidates.size()],
                                       &x, &y, &size);
        graphic->ProcessCallbacks();
        ++picks;
    }
    stop.store(1);
    render.join();
    EXPECT_GE(frames.load(), 30u);
}
} // namespace
