#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiVertexStream.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/ui/TUiOverlayStandIns.h"
#include "tests/engine/graphic/ui/TWhiteModelQuad.h"

// A head info and an attack billboard over a scene node on the real headless device (Mesa's
// llvmpipe): a threaded facade on a 256 x 192 view draws them after its scene, at the places the
// node's box projects to. The view has no camera, so world points are their own clip-space
// places; the scene is paused, so neither overlay animates while the frame is read back.
namespace
{
constexpr uint32_t OVERLAY_WIDTH = 256;
constexpr uint32_t OVERLAY_HEIGHT = 192;
constexpr int32_t HEAD_INFO = 30;
constexpr int32_t BILLBOARD = 31;

std::atomic<uint32_t> g_overlayFrame{0};
std::atomic<int32_t> g_overlayNode{-1};
TFakeScene* g_overlayScene = nullptr;

void ReportOverlayFrame(SGraphic* graphic, const uint8_t*, uint32_t)
{
    g_overlayFrame.store(graphic->GetFrameCounter());
}

// Render thread: the node gets a loaded mesh, a box of half a unit about the origin, the
// visible bit and a scene (or leaves the scene, with `unlink`).
void PlaceOverlayNode(SGraphic* graphic, int32_t unlink)
{
    TRecordingSkeletal* node =
        dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_overlayNode.load()));
    if (node == nullptr)
        return;
    if (unlink != 0)
    {
        node->SetSceneLink(nullptr);
        return;
    }
    SGraphicObject* mesh =
        dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
    mesh->FileOverlapAsynComplete(nullptr, 1);
    node->SetAnimationRes(mesh);
    mesh->Release();
    node->m_box = SBox{SVector3{-0.5f, -0.5f, -0.5f}, SVector3{0.5f, 0.5f, 0.5f}, SBox::FINITE};
    node->m_status |= ISceneNode::STATUS_VISIBLE;
    node->SetSceneLink(g_overlayScene);
}

void LinkOverlayNode(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceOverlayNode(graphic, 0);
}

TWhiteModelQuad* g_modelQuad = nullptr;
SGraphicObject* g_modelMap = nullptr;

// Render thread: a loaded map in the current slot, the node drawn as the quad.
void PrepareModel(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceOverlayNode(graphic, 0);
    TRecordingSkeletal* node =
        dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_overlayNode.load()));
    g_modelQuad = new TWhiteModelQuad();
    if (node != nullptr)
        node->m_onRenderToUI = [](IRenderInterface* renderInterface, SViewport*)
        { g_modelQuad->Draw(renderInterface); };
    g_modelMap = dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("STexture"));
    g_modelMap->FileOverlapAsynComplete(nullptr, 1);
    graphic->GetMapSlot(graphic->GetCurrentSlot()).map = g_modelMap;
}

void EndModel(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceOverlayNode(graphic, 1);
    if (TRecordingSkeletal* node =
            dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_overlayNode.load())))
        node->m_onRenderToUI = nullptr;
    delete g_modelQuad;
    g_modelQuad = nullptr;
    graphic->GetMapSlot(graphic->GetCurrentSlot()).map = nullptr;
    g_modelMap->Release();
    g_modelMap = nullptr;
}

void UnlinkOverlayNode(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceOverlayNode(graphic, 1);
}

class SUiRendererOverlaysHeadlessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { setenv("LP_NUM_THREADS", "0", 0); }

    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = static_cast<float>(OVERLAY_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(OVERLAY_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_view->GetLayer()->SetCopyFrames(1);
        SGraphic::SetAdapterCreator(nullptr);
    }

    void TearDown() override
    {
        m_view->Release();
        TExpectNothingLeftBehind();
        EXPECT_EQ(nullptr, g_Graphic.load());
        EXPECT_EQ(nullptr, g_UiRenderer.load());
    }

    static void Post(SGraphic* graphic, SGraphicExecutor executor, const char* name)
    {
        const SRecordHeader record{executor, 0};
        graphic->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 1, name);
    }

    // Waits (draining the callbacks) until the render thread has drawn `frames` more frames;
    // false at the time limit.
    static bool WaitFrames(SGraphic* graphic, uint32_t frames)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        g_overlayFrame.store(0);
        Post(graphic, &ReportOverlayFrame, "ReportOverlayFrame");
        while (g_overlayFrame.load() == 0 && std::chrono::steady_clock::now() < deadline)
        {
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        const uint32_t target = g_overlayFrame.load() + frames;
        while (g_overlayFrame.load() < target && std::chrono::steady_clock::now() < deadline)
        {
            Post(graphic, &ReportOverlayFrame, "ReportOverlayFrame");
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return g_overlayFrame.load() >= target;
    }

    // A white quad of UI geometry under `key` as the whole content of the overlay `id`.
    static void Fill(IUiRenderer* ui, int32_t id, uint32_t key, float width, float height)
    {
        SUiGeometryBlock block;
        block.key = key;
        const _SUiVertex a{0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex b{width, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex c{width, height, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex d{0.0f, height, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex corners[6] = {a, b, c, a, c, d};
        for (int32_t i = 0; i < 6; ++i)
            block.vertices[i] = corners[i];
        block.count = 6;
        ui->BeginAddRenderTargetQueue(id, 0, 0);
        ui->AddBatchRenderData(&block);
        ui->AddRenderTargetQueue(id, key);
        ui->EndAddRenderTargetQueue(id);
    }

    // Starts a threaded facade on the view on its own render thread; null when Init failed.
    SGraphic* StartGraphic()
    {
        m_render = std::thread(
            [this]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                SGraphicInitInfo info;
                info.view = m_view;
                info.width = OVERLAY_WIDTH;
                info.height = OVERLAY_HEIGHT;
                info.threaded = 1;
                const int32_t result = graphic->Init(&info);
                graphic->SetScenePaused(1, 0);
                m_made.store(graphic);
                m_initResult.store(result);
                while (result == 1 && !m_stop.load())
                    graphic->Tick();
                graphic->Release();
            });
        while (m_initResult.load() < 0)
            std::this_thread::yield();
        return m_initResult.load() == 1 ? m_made.load() : nullptr;
    }

    void StopGraphic()
    {
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
    }

    // Probes pixels of the last presented frame (y downwards).
    struct SProbe
    {
        const char* what;
        uint32_t x;
        uint32_t y;
        TRGBA colour;
    };
    void ExpectPixels(const std::vector<SProbe>& probes)
    {
        std::vector<uint8_t> frame;
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&frame, &width, &height));
        ASSERT_EQ(OVERLAY_WIDTH, width);
        ASSERT_EQ(OVERLAY_HEIGHT, height);
        for (const SProbe& probe : probes)
        {
            TRGBA pixel = TGLCopyPixel(frame, width, probe.x, probe.y);
            pixel.a = 255;
            EXPECT_EQ(probe.colour, pixel) << probe.what;
        }
    }

    std::thread m_render;
    std::atomic<SGraphic*> m_made{nullptr};
    std::atomic<int32_t> m_initResult{-1};
    std::atomic<int32_t> m_stop{0};
    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    SPlatformView* m_view = nullptr;
    TLineOutput m_log;
};

TEST_F(SUiRendererOverlaysHeadlessTest, AHeadInfoAndABillboardAppearWhereTheNodeProjects)
{
    TFakeScene scene;
    g_overlayScene = &scene;
    SGraphic* graphic = StartGraphic();
    if (graphic == nullptr)
    {
        StopGraphic();
        FAIL() << "Init failed";
    }
    g_overlayNode.store(graphic->CreateAnimation(0));
    Post(graphic, &LinkOverlayNode, "LinkOverlayNode");
    IUiRenderer* ui = graphic->GetUiRenderer();
    // The head info sits on the box's centre (the screen's centre), the billboard of a rising
    // kind on the top of the box, half way up from the centre of the screen.
    ui->CreateSceneNodeHeadTexture(HEAD_INFO, 32, 8, g_overlayNode.load(), 0, 5, 0, 0);
    Fill(ui, HEAD_INFO, 1, 32.0f, 8.0f);
    ui->CreateScenNodeInteractiveTexture(BILLBOARD, 40, 20, g_overlayNode.load(), 7);
    Fill(ui, BILLBOARD, 2, 40.0f, 20.0f);
    EXPECT_TRUE(WaitFrames(graphic, 2));
    // Head info: 112..144 x 92..100; billboard: 108..148 x 38..58.
    const TRGBA white{255, 255, 255, 255};
    const TRGBA black{0, 0, 0, 255};
    ExpectPixels({{"head info", 128, 96, white},
                  {"head info's left edge", 113, 94, white},
                  {"left of the head info", 108, 96, black},
                  {"billboard", 128, 48, white},
                  {"billboard's corner", 146, 56, white},
                  {"between them", 128, 75, black},
                  {"elsewhere", 20, 20, black}});

    ui->DestorySceneNodeHeadTexture(g_overlayNode.load(), -1);
    ui->DestroyTexture(BILLBOARD);
    Post(graphic, &UnlinkOverlayNode, "UnlinkOverlayNode");
    EXPECT_TRUE(WaitFrames(graphic, 1));
    ui->Release();
    StopGraphic();
    g_overlayScene = nullptr;
}

TEST_F(SUiRendererOverlaysHeadlessTest, AModelInTheUiIsDrawnInsideItsRectangle)
{
    // The model's own view takes its camera from the scene creators.
    const SSceneCreators creators = TFakeSceneCreators();
    SSetSceneCreators(&creators);
    TFakeScene scene;
    g_overlayScene = &scene;
    SGraphic* graphic = StartGraphic();
    if (graphic == nullptr)
    {
        StopGraphic();
        SSetSceneCreators(nullptr);
        FAIL() << "Init failed";
    }
    g_overlayNode.store(graphic->CreateAnimation(0));
    Post(graphic, &PrepareModel, "PrepareModel");
    IUiRenderer* ui = graphic->GetUiRenderer();
    SUiAnimRenderData data;
    std::strcpy(data.actionName, "stand");
    EXPECT_EQ(1, ui->CreateAnimRenderTarget(HEAD_INFO, g_overlayNode.load(), &data));
    // The element of the model: 64..128 x 48..112 of the screen.
    SUiGeometryBlock block;
    block.key = 1;
    block.textureId = HEAD_INFO;
    const _SUiVertex a{64.0f, 48.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    const _SUiVertex b{128.0f, 48.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
    const _SUiVertex c{128.0f, 112.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
    const _SUiVertex d{64.0f, 112.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
    const _SUiVertex corners[6] = {a, b, c, a, c, d};
    for (int32_t i = 0; i < 6; ++i)
        block.vertices[i] = corners[i];
    block.count = 6;
    ui->AddBatchRenderData(&block);
    ui->AddRenderQueue(1);
    ui->DoRender();
    EXPECT_TRUE(WaitFrames(graphic, 2));
    const TRGBA white{255, 255, 255, 255};
    const TRGBA black{0, 0, 0, 255};
    ExpectPixels({{"model's centre", 96, 80, white},
                  {"model's top left", 65, 49, white},
                  {"model's bottom right", 126, 110, white},
                  {"left of the model", 60, 80, black},
                  {"below the model", 96, 116, black},
                  {"right of the model", 132, 80, black}});

    ui->DestroyTexture(HEAD_INFO);
    Post(graphic, &EndModel, "EndModel");
    EXPECT_TRUE(WaitFrames(graphic, 1));
    ui->Release();
    StopGraphic();
    g_overlayScene = nullptr;
    SSetSceneCreators(nullptr);
}
} // namespace
