/*
 * Two tests drive a real render thread from the test thread and check the pixels copied from the
 * view's layer. The test thread posts bare function records through Post; the free functions run
 * on the render thread and reach the test's objects through the g_ globals. Progress comes back
 * through g_frame, which WaitFrames polls before ExpectPixels reads the copy. A test starts the
 * facade, stores the node id, posts its command and then starts the UI. At the end the UI goes
 * first, then the node is unlinked by a command, a frame is waited for, and the UI renderer and
 * the thread follow.
 */
#include "ui/gameui/widgets/scene/SAnimWindow.h"
#include "ui/gameui/widgets/scene/SBillBoard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/graphic/TNodeFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/ui/TWhiteModelQuad.h"
#include "tests/ui/third/cegui/window/TSolidQuadWindow.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The model window and a billboard head texture over a scene node on the headless device
// (Mesa's llvmpipe): a threaded facade on a 256 x 192 view draws the model's target inside the
// window's rectangle and the head texture where the node's box projects. The view has no camera,
// so world points are their own clip-space places; the scene is paused, so nothing animates
// while a frame is read back.
namespace
{
using namespace CEGUI;

constexpr uint32_t SCREEN_WIDTH = 256;
constexpr uint32_t SCREEN_HEIGHT = 192;
const TRGBA WHITE{255, 255, 255, 255};
const TRGBA BLACK{0, 0, 0, 255};

// Zero stands for "no report yet": WaitFrames stores it before asking for a new count.
std::atomic<uint32_t> g_frame{0};
// Stored by the test thread before it posts a command that looks the node up.
std::atomic<int32_t> g_node{-1};
// Points at the fixture's m_scene; set in SetUp before the render thread exists and cleared in
// TearDown.
TFakeScene* g_scene = nullptr;
// This and g_modelMap are plain pointers because PrepareModel and EndModel, both run as posted
// commands, are what create and free them.
TWhiteModelQuad* g_modelQuad = nullptr;
SGraphicObject* g_modelMap = nullptr;

void ReportFrame(SGraphic* graphic, const uint8_t*, uint32_t)
{
    g_frame.store(graphic->GetFrameCounter());
}

// Render thread: the node gets a loaded mesh, a box of half a unit about the origin, the
// visible bit and the scene (or leaves the scene, with `unlink`).
void PlaceNode(SGraphic* graphic, bool unlink)
{
    auto* node = dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_node.load()));
    // No node under that id, or one of another type: the command does nothing, and the test
    // notices only through its pixels.
    if (node == nullptr)
        return;
    if (unlink)
    {
        // The scene belongs to the fixture, so the node must let go of it before the fixture is
        // destroyed.
        node->SetSceneLink(nullptr);
        return;
    }
    auto* mesh = dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
    // Completes the load with no file data, so the mesh counts as loaded without anything on disk.
    mesh->FileOverlapAsynComplete(nullptr, 1);
    node->SetAnimationRes(mesh);
    // Gives up the reference from creation; the mesh is not touched here after this.
    mesh->Release();
    // The box's centre is the origin, which without a camera lands on the middle of the screen,
    // (128, 96), where the head texture is probed.
    node->m_box = SBox{SVector3{-0.5f, -0.5f, -0.5f}, SVector3{0.5f, 0.5f, 0.5f}, SBox::FINITE};
    // Or-ed in, so the node's other status bits stay as they were.
    node->m_status |= ISceneNode::STATUS_VISIBLE;
    node->SetSceneLink(g_scene);
}

void LinkNode(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceNode(graphic, false);
}

void UnlinkNode(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceNode(graphic, true);
}

// Render thread: the node drawn into the UI as a white quad over its view.
void PrepareModel(SGraphic* graphic, const uint8_t*, uint32_t)
{
    PlaceNode(graphic, false);
    auto* node = dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_node.load()));
    // Must exist before the callback below can run: the lambda captures nothing and reads
    // g_modelQuad when the node is drawn.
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
    // Undoes PrepareModel: the node leaves the scene and loses its callback before the quad that
    // callback draws is deleted, and the slot is emptied before the texture's reference is
    // dropped. Another order would leave a pointer to a freed object in between.
    PlaceNode(graphic, true);
    if (auto* node = dynamic_cast<TRecordingSkeletal*>(graphic->FindNode(g_node.load())))
        node->m_onRenderToUI = nullptr;
    delete g_modelQuad;
    g_modelQuad = nullptr;
    graphic->GetMapSlot(graphic->GetCurrentSlot()).map = nullptr;
    g_modelMap->Release();
    g_modelMap = nullptr;
}

class SSceneWidgetsHeadlessTest : public ::testing::Test
{
protected:
    // With 0 llvmpipe rasterises without worker threads. The last argument keeps a value that the
    // environment already sets.
    static void SetUpTestSuite() { setenv("LP_NUM_THREADS", "0", 0); }

    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        // Width and height are crossed on purpose of the call: the screen facts describe a 192 x
        // 256 frame, while the facade is started with 256 x 192.
        screen.AppFrameWidth = static_cast<float>(SCREEN_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(SCREEN_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        // ExpectPixels reads GetFrameCopy, so the layer has to be told to keep copies before any
        // frame is drawn.
        m_view->GetLayer()->SetCopyFrames(1);
        SGraphic::SetAdapterCreator(nullptr);
        g_scene = &m_scene;
    }

    void TearDown() override
    {
        g_scene = nullptr;
        // The tests have joined the render thread by now, so nothing draws to the view any more;
        // the leak check comes last so that it sees the view released.
        m_view->Release();
        TExpectNothingLeftBehind();
    }

    // The record is a header with nothing behind it, which is why the executors ignore their data
    // arguments and use the globals.
    static void Post(SGraphic* graphic, SGraphicExecutor executor, const char* name)
    {
        const SRecordHeader record{executor, 0};
        graphic->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 1, name);
    }

    // Waits (draining the callbacks) until the render thread has drawn `frames` more frames.
    static bool WaitFrames(SGraphic* graphic, uint32_t frames)
    {
        // One deadline covers both loops, so a stalled render thread costs at most about a minute
        // and then gives false.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        g_frame.store(0);
        Post(graphic, &ReportFrame, "ReportFrame");
        while (g_frame.load() == 0 && std::chrono::steady_clock::now() < deadline)
        {
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        // With a first report of 40 and `frames` 2 the target is 42. If no report came at all, the
        // target is `frames` itself and the count still 0, so the result is false.
        const uint32_t target = g_frame.load() + frames;
        while (g_frame.load() < target && std::chrono::steady_clock::now() < deadline)
        {
            // A record reports once, so a fresh one is posted on each turn until the count reaches
            // the target.
            Post(graphic, &ReportFrame, "ReportFrame");
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return g_frame.load() >= target;
    }

    // A threaded facade on the view on its own render thread; null when Init failed.
    SGraphic* StartGraphic()
    {
        // The facade is created, initialised, ticked and released on this one thread; the test
        // thread only gets the pointer.
        m_render = std::thread(
            [this]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                SGraphicInitInfo info;
                info.view = m_view;
                info.width = SCREEN_WIDTH;
                info.height = SCREEN_HEIGHT;
                info.threaded = 1;
                const int32_t result = graphic->Init(&info);
                graphic->SetScenePaused(1, 0);
                // Stored before the result, because the waiting thread reads m_made as soon as
                // m_initResult is no longer -1.
                m_made.store(graphic);
                m_initResult.store(result);
                // Any result but 1 skips the loop and releases the facade at once. The thread must
                // still be joined, so the tests call StopGraphic on that path too.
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
        // The flag has to be set before the join, or the tick loop would not end. A thread that
        // was never started is not joinable and is skipped.
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
    }

    // The UI system over the facade's UI renderer (one reference, dropped by StopUi).
    void StartUi(SGraphic* graphic)
    {
        m_ui = graphic->GetUiRenderer();
        m_renderer = std::make_unique<SCEGUIRenderer>(m_ui);
        m_renderer->setDisplaySize(Size(SCREEN_WIDTH, SCREEN_HEIGHT));
        System::create(m_renderer.get(), nullptr, nullptr, nullptr, nullptr, "", "", nullptr,
                       nullptr, nullptr, nullptr);
    }

    void StopUi()
    {
        // The system was created on m_renderer, so it goes first.
        System::destroy();
        m_renderer.reset();
    }
    // Drops the reference StartUi took. It is apart from StopUi because the tests post a last
    // command and wait for a frame between the two.
    void ReleaseUiRenderer()
    {
        if (m_ui != nullptr)
            m_ui->Release();
        m_ui = nullptr;
    }

    // One UI frame with `window`'s buffer alone in the screen queue.
    void DrawWindow(Window& window)
    {
        window.render(true);
        m_renderer->beginRendering();
        window.getGeometryBuffer()->draw();
        m_renderer->endRendering();
    }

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
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&frame, &width, &height));
        ASSERT_EQ(SCREEN_WIDTH, width);
        for (const SProbe& probe : probes)
        {
            TRGBA pixel = TGLCopyPixel(frame, width, probe.x, probe.y);
            // Alpha is overwritten, so only the three colour channels are compared.
            pixel.a = 255;
            EXPECT_EQ(probe.colour, pixel) << probe.what;
        }
    }

    TFakeScene m_scene;
    std::thread m_render;
    std::atomic<SGraphic*> m_made{nullptr};
    // -1 means that Init has not returned yet; StartGraphic spins on it.
    std::atomic<int32_t> m_initResult{-1};
    std::atomic<int32_t> m_stop{0};
    TTempDir m_dir;
    // Declared after m_dir and so destroyed before it: the current directory is given up while the
    // temporary one still exists.
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    SPlatformView* m_view = nullptr;
    TLineOutput m_log;
    std::unique_ptr<SCEGUIRenderer> m_renderer;
    IUiRenderer* m_ui = nullptr;
};

TEST_F(SSceneWidgetsHeadlessTest, AModelWindowShowsItsModelInsideItsRectangleAndFollowsAMove)
{
    // The model's own view takes its camera from the scene creators.
    const SSceneCreators creators = TFakeSceneCreators();
    // The address of a local is handed over, so both ways out of the test set it back to null.
    SSetSceneCreators(&creators);
    SGraphic* graphic = StartGraphic();
    if (graphic == nullptr)
    {
        StopGraphic();
        SSetSceneCreators(nullptr);
        FAIL() << "Init failed";
    }
    g_node.store(graphic->CreateAnimation(0));
    Post(graphic, &PrepareModel, "PrepareModel");
    StartUi(graphic);
    WindowFactoryManager::getSingleton().addFactory(&SAnimWindowFactory::Instance);
    auto* anim = static_cast<SAnimWindow*>(
        WindowManager::getSingleton().createWindow(SAnimWindow::WidgetTypeName, "model"));
    // The window covers x 64 to 128 and y 48 to 112, so (96, 80) is its centre, (65, 49) and (126,
    // 110) lie just inside, and x 60 and 132 just outside.
    anim->setArea(UDim(0, 64), UDim(0, 48), UDim(0, 64), UDim(0, 64));
    anim->SetAnimType("stand");
    anim->SetAnimID(static_cast<uint32_t>(g_node.load()));

    DrawWindow(*anim);
    EXPECT_TRUE(WaitFrames(graphic, 2));
    ExpectPixels({{"model's centre", 96, 80, WHITE},
                  {"model's top left", 65, 49, WHITE},
                  {"model's bottom right", 126, 110, WHITE},
                  {"left of the model", 60, 80, BLACK},
                  {"right of the model", 132, 80, BLACK}});

    // The window now covers x 160 to 224 with its centre at 192; x 96 lies outside it and has to
    // be black again.
    anim->setPosition(UVector2(UDim(0, 160), UDim(0, 48)));
    DrawWindow(*anim);
    EXPECT_TRUE(WaitFrames(graphic, 2));
    ExpectPixels(
        {{"moved model's centre", 192, 80, WHITE}, {"where the model was", 96, 80, BLACK}});

    // Destroyed while the window manager still exists; StopUi takes the system down.
    WindowManager::getSingleton().destroyWindow(anim);
    StopUi();
    Post(graphic, &EndModel, "EndModel");
    EXPECT_TRUE(WaitFrames(graphic, 1));
    ReleaseUiRenderer();
    StopGraphic();
    SSetSceneCreators(nullptr);
}

TEST_F(SSceneWidgetsHeadlessTest, AHeadTextureDrawnFromAWindowAppearsOverTheNode)
{
    SGraphic* graphic = StartGraphic();
    if (graphic == nullptr)
    {
        StopGraphic();
        FAIL() << "Init failed";
    }
    g_node.store(graphic->CreateAnimation(0));
    Post(graphic, &LinkNode, "LinkNode");
    StartUi(graphic);
    {
        // The inner scope destroys the plate, a window on the stack, before StopUi destroys the
        // system. The board and its texture pool are let go in here as well.
        TSolidQuadWindow plate(String("plate"), 0xFFFFFFFFu);
        plate.setArea(UDim(0, 0), UDim(0, 0), UDim(0, 32), UDim(0, 8));
        SBillBoard* board = SBillBoard::Instance();
        // The head texture sits on the box's centre, the screen's centre.
        board->UpdateSceneNode(static_cast<uint32_t>(g_node.load()), &plate, 5, 0, 32, 8);
        EXPECT_TRUE(WaitFrames(graphic, 2));
        // A 32 x 8 texture centred on (128, 96) covers x 112 to 144 and y 92 to 100: (113, 94) is
        // just inside its left edge and x 108 is outside.
        ExpectPixels({{"head texture", 128, 96, WHITE},
                      {"head texture's left edge", 113, 94, WHITE},
                      {"left of the head texture", 108, 96, BLACK},
                      {"elsewhere", 20, 20, BLACK}});
        board->Release();
        board->EmptyTexturePool();
    }
    StopUi();
    Post(graphic, &UnlinkNode, "UnlinkNode");
    EXPECT_TRUE(WaitFrames(graphic, 1));
    ReleaseUiRenderer();
    StopGraphic();
}
} // namespace
