#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"
#include "tests/engine/graphic/ui/TUiOverlayStandIns.h"

// The logic thread makes, fills and drops head infos and attack billboards over a node while a
// render thread ticks and draws them: every draw of the sprite stream stays inside its vertices,
// and what the logic dropped is gone once the render thread has run its commands.
namespace
{
constexpr int32_t ROUNDS = 300;

// Counts the sprite draws on the render thread and checks each against its stream.
class TSpriteChecker : public TFakeRenderInterface
{
public:
    int32_t SetVertexFormat(uint32_t, SVertexStream* const* streams) override
    {
        m_vertexCount = streams[0]->GetVertexCount();
        return 1;
    }
    int32_t SetMaterial(IMaterialSource* material) override { return material != nullptr; }
    int32_t DrawPrimitive(uint32_t type, uint32_t first, uint32_t count, uint32_t, uint32_t,
                          uint32_t) override
    {
        const uint32_t per = type == 1 ? 2 : 3;
        if (first + count * per > static_cast<uint32_t>(m_vertexCount))
            Outside.fetch_add(1);
        Draws.fetch_add(1);
        return 1;
    }

    std::atomic<uint32_t> Draws{0};
    std::atomic<uint32_t> Outside{0};

private:
    int32_t m_vertexCount = 0;
};

// What the render thread reports back, as a render-side command reads it.
std::atomic<uint32_t> g_frames{0};
std::atomic<int32_t> g_reported{0};
std::atomic<int32_t> g_nodeId{-1};
std::atomic<size_t> g_textures{1000};
std::atomic<size_t> g_headInfos{1000};
TFakeScene* g_scene = nullptr;

// Render thread: the node gets a loaded mesh, a box, the visible bit and a scene.
void PrepareNode(SGraphic* graphic, const uint8_t*, uint32_t)
{
    TRecordingSkeletal* node = dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_nodeId));
    if (node == nullptr)
        return;
    SGraphicObject* mesh =
        dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
    mesh->FileOverlapAsynComplete(nullptr, 1);
    node->SetAnimationRes(mesh);
    mesh->Release();
    node->m_box =
        SBox{SVector3{-10.0f, 0.0f, -10.0f}, SVector3{10.0f, 100.0f, 10.0f}, SBox::FINITE};
    node->m_status |= ISceneNode::STATUS_VISIBLE;
    node->SetSceneLink(g_scene);
}

void Report(SGraphic* graphic, const uint8_t*, uint32_t)
{
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr)
        return;
    g_textures.store(renderer->GetTextureCount());
    g_headInfos.store(renderer->GetHeadInfos().size() + renderer->GetFadingHeadInfos().size());
    g_frames.store(graphic->GetFrameCounter());
    g_reported.fetch_add(1);
}

void Unlink(SGraphic* graphic, const uint8_t*, uint32_t)
{
    if (TRecordingSkeletal* node = dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_nodeId)))
        node->SetSceneLink(nullptr);
}

class SUiRendererOverlaysThreadsTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        SGraphic::SetRingCapacities(196608, 65600, 16384, 1200);
        TGraphicTest::SetUp();
    }

    void TearDown() override
    {
        TGraphicTest::TearDown();
        SGraphic::SetRingCapacities(0, 0, 0, 0);
    }

    void Post(SGraphicExecutor executor, const char* name)
    {
        const SRecordHeader record{executor, 0};
        m_graphic->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 1, name);
    }

    // Posts a report and waits (draining the callbacks) until the render thread has run it;
    // false at the time limit.
    bool Sync(std::chrono::steady_clock::time_point deadline)
    {
        const int32_t before = g_reported.load();
        Post(&Report, "Report");
        while (g_reported.load() == before && std::chrono::steady_clock::now() < deadline)
        {
            m_graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return g_reported.load() != before;
    }
};

TEST_F(SUiRendererOverlaysThreadsTest, OverlaysComeAndGoWhileTheRenderThreadDrawsThem)
{
    TSpriteChecker checker;
    TFakeAdapter::s_renderInterface = &checker;
    TFakeScene scene;
    g_scene = &scene;
    InitQuietly(1);
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    IUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    g_nodeId.store(m_graphic->CreateAnimation(0));
    Post(&PrepareNode, "PrepareNode");

    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
                m_graphic->Tick();
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const int32_t node = g_nodeId.load();
    for (int32_t round = 0; round < ROUNDS; ++round)
    {
        const int32_t head = 100 + round % 4;
        const int32_t billboard = 200 + round % 4;
        if (round % 25 == 0)
            ui->BegineCreateInteractiveTexture();
        ui->CreateSceneNodeHeadTexture(head, 32, 8, node, round % 2, round % 9, 0, 0);
        ui->CreateScenNodeInteractiveTexture(billboard, 40, 20, node, 1 + round % 7);
        for (int32_t target : {head, billboard})
        {
            SUiGeometryBlock block;
            block.key = static_cast<uint32_t>(1000 + round);
            block.count = 6;
            for (_SUiVertex& vertex : block.vertices)
                vertex =
                    _SUiVertex{static_cast<float>(round % 30), 4.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
            ui->BeginAddRenderTargetQueue(target, 0, 0);
            ui->AddBatchRenderData(&block);
            ui->AddRenderTargetQueue(target, block.key);
            ui->EndAddRenderTargetQueue(target);
        }
        if (round % 25 == 24)
            ui->EndCreateInteractiveTexture();
        if (round % 7 == 3)
            ui->DestorySceneNodeHeadTexture(node, round % 14 == 3 ? -1 : head);
        if (round % 5 == 2)
            ui->DestroyTexture(billboard);
        if (round % 10 == 0)
        {
            ASSERT_TRUE(Sync(deadline));
        }
        m_graphic->ProcessCallbacks();
    }
    // The render thread draws a few more frames with what is left, then everything goes.
    ASSERT_TRUE(Sync(deadline));
    const uint32_t framesBefore = g_frames.load();
    while (g_frames.load() < framesBefore + 5 && std::chrono::steady_clock::now() < deadline)
        ASSERT_TRUE(Sync(deadline));
    ui->DestorySceneNodeHeadTexture(node, -1);
    for (int32_t i = 0; i < 4; ++i)
        ui->DestroyTexture(200 + i);
    m_graphic->ClearAttackBillboard();
    // Parked head infos play out their half second of world time.
    while ((g_headInfos.load() != 0 || g_textures.load() != 0) &&
           std::chrono::steady_clock::now() < deadline)
        ASSERT_TRUE(Sync(deadline));
    Post(&Unlink, "Unlink");
    ASSERT_TRUE(Sync(deadline));
    stop.store(1);
    render.join();
    ui->Release();
    TFakeAdapter::s_renderInterface = nullptr;
    g_scene = nullptr;

    EXPECT_EQ(0u, g_textures.load());
    EXPECT_EQ(0u, g_headInfos.load());
    EXPECT_GT(checker.Draws.load(), 0u);
    EXPECT_EQ(0u, checker.Outside.load());
    TGraphicEvents::Clear();
}
} // namespace
