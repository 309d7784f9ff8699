#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/core/SMutex.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/world/TWorldFakes.h"

// Scene nodes moved through the facade's move operations on the real node base and octree
// scene, frame by frame, unthreaded and with the render side on its own thread. The fixture
// navigation places logic (x, y, z) at world (x + 10, z + 20, 30 - y).
namespace
{
constexpr int32_t MOVER_ID = 21;

// A dynamic node, updated whatever its distance to the camera.
SSceneNode* MakeMover()
{
    SSceneNode* node = dynamic_cast<SSceneNode*>(SCRuntime::CreateObjectByName("SSceneNode"));
    if (node == nullptr)
        return nullptr;
    node->SetNodeId(static_cast<uint32_t>(MOVER_ID));
    node->SetPosition(SVector3{10.0f, 20.0f, 30.0f}, 0);
    node->SetLocalBox(
        SBox{SVector3{-5.0f, -5.0f, -5.0f}, SVector3{5.0f, 5.0f, 5.0f}, SBox::FINITE});
    node->SetRenderFlags(static_cast<uint8_t>(node->GetRenderFlags() | SSceneNode::RENDER_DYNAMIC |
                                              SSceneNode::RENDER_FORCE_UPDATE));
    return node;
}

// The current slot gets a loaded map "field", a real scene and the fixture navigation, and the
// mover is filed in it.
SSceneNode* GiveMoverScene(SGraphic* graphic)
{
    SGraphicMapSlot& slot = graphic->GetMapSlot(graphic->GetCurrentSlot());
    if (slot.sceneManager != nullptr)
        slot.sceneManager->Destroy();
    slot.sceneManager = SOctreeSceneManager::Create(graphic->GetSceneParts());
    if (slot.map == nullptr)
        slot.map = dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName(TSTAND_IN_MAP_NAME));
    slot.map->SetName("field");
    if (TStandInMap* map = dynamic_cast<TStandInMap*>(slot.map))
        map->MarkLoaded();
    if (slot.navigation == nullptr)
        slot.navigation = new TFakeNavigation("Map/field.Nav");
    SSceneNode* node = MakeMover();
    if (node != nullptr)
        graphic->GetNodeMap()[MOVER_ID] = node;
    graphic->_SwitchMap("field");
    graphic->ApplyPendingSwitch();
    return node;
}

SNodeMoveDesc0 TimedMoveTo(int32_t x, int32_t y, int32_t z, uint32_t milliseconds)
{
    SNodeMoveDesc0 desc{};
    desc.targetId = -1;
    desc.target = {x, y, z};
    desc.timed = 1;
    desc.time = milliseconds;
    return desc;
}

int32_t Near(const SVector3& a, const SVector3& b)
{
    return std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f && std::fabs(a.z - b.z) < 1.0f
               ? 1
               : 0;
}

class SGraphicNodeMovementTest : public TPostTest
{
protected:
    // Runs frames until `done` holds (at most twenty seconds of frames: sanitised builds run
    // slow frames); 1 when it did.
    template <class Done> int32_t FramesUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            m_graphic->Frame();
            if (done())
                return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }
};

TEST_F(SGraphicNodeMovementTest, ForcedPositionsAndDescribedMovesCarryTheNodeFrameByFrame)
{
    Init();
    SSceneNode* node = GiveMoverScene(m_graphic);
    m_scene = nullptr;
    ASSERT_NE(nullptr, node);

    // A forced position is the logic position at once and is shown 0.1 s later.
    SNodeMoveTypeDesc desc{};
    desc.Position = {100, 0, 0};
    m_graphic->ForceNodePosition(MOVER_ID, desc);
    EXPECT_EQ(100.0f, node->GetLogicPositionValue().x);
    EXPECT_NEAR(10.0f, node->GetPosition().x, 1e-3f);
    EXPECT_EQ(1, FramesUntil([&] { return Near(node->GetPosition(), {110.0f, 20.0f, 30.0f}); }));

    // A timed move to a logic position ends on it and stops.
    const SNodeMoveDesc0 move = TimedMoveTo(200, -50, 0, 60);
    m_graphic->MoveSceneNodeByDesc(MOVER_ID, 0, &move);
    EXPECT_EQ(1, FramesUntil([&] { return node->GetAutoMoveBlend()->active == 0; }));
    EXPECT_EQ(1, Near(node->GetPosition(), {210.0f, 20.0f, 80.0f}));
    EXPECT_NEAR(200.0f, node->GetLogicPositionValue().x, 1.0f);
}

TEST_F(SGraphicNodeMovementTest, ANodeMovesWhileTheRenderSideRunsOnItsOwnThread)
{
    Release();
    std::atomic<SGraphic*> made{nullptr};
    std::atomic<SSceneNode*> mover{nullptr};
    std::atomic<int32_t> initResult{-1};
    std::atomic<int32_t> stop{0};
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
            if (result == 1)
            {
                graphic->GetQualityTable().MutableRow(graphic->GetRenderQuality()).FPSLimitTime = 1;
                mover.store(GiveMoverScene(graphic));
            }
            made.store(graphic);
            initResult.store(result);
            while (result == 1 && stop.load() == 0)
                graphic->Tick();
            graphic->Release();
        });
    while (initResult.load() < 0)
        std::this_thread::yield();
    SGraphic* graphic = made.load();
    ASSERT_EQ(1, initResult.load());
    SSceneNode* node = mover.load();
    ASSERT_NE(nullptr, node);

    const SNodeMoveDesc0 move = TimedMoveTo(-300, 0, 40, 80);
    graphic->MoveSceneNodeByDesc(MOVER_ID, 0, &move);
    const int32_t offsets[3] = {0, 0, 25};
    graphic->AddMovement(MOVER_ID, offsets, 10);
    // The logic thread reads only what the frame's update writes under the scene lock.
    const SVector3 target{-290.0f, 60.0f, 30.0f};
    SVector3 seen = SVector3::ZERO;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Near(seen, target) == 0 && std::chrono::steady_clock::now() < deadline)
    {
        graphic->ProcessCallbacks();
        {
            SScopedLock lock(graphic->GetSceneLock());
            seen = node->GetPosition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(1);
    render.join();
    // The added movement of a plain node does not move it; the described move ends on target.
    EXPECT_EQ(1, Near(seen, target));
}
} // namespace
