#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SViewport.h"
#include "platform/SPlatformFaults.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLRecorder.h"

// The facade on the real headless device (Mesa's surfaceless EGL): Init
// unthreaded and on a render thread, the failure of the display set-up, and
// nothing of the device left behind by the last Release.
namespace
{
class SGraphicHeadlessTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // llvmpipe draws on worker threads of its own, which synchronise in
        // code the thread sanitizer does not see, so it reports Mesa's own
        // hand-overs as races. Drawing on the calling thread keeps the
        // reports to ours. It must be set before the first display is opened
        // in this process; an explicit setting wins.
        setenv("LP_NUM_THREADS", "0", 0);
    }

    void SetUp() override
    {
        // The device leaves its start-up marker in the working folder.
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = TGL_SCREEN_WIDTH;
        screen.AppFrameHeight = TGL_SCREEN_HEIGHT;
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        SGraphic::SetAdapterCreator(nullptr);
        m_progress.clear();
    }

    void TearDown() override
    {
        m_view->Release();
        TExpectNothingLeftBehind();
        EXPECT_EQ(nullptr, g_Graphic.load());
    }

    SGraphicInitInfo Info(uint32_t threaded)
    {
        SGraphicInitInfo info;
        info.view = m_view;
        info.width = TGL_FRAME_WIDTH;
        info.height = TGL_FRAME_HEIGHT;
        info.threaded = threaded;
        info.progress = &KeepProgress;
        info.progressData = &m_progress;
        return info;
    }

    static void KeepProgress(const char* text, void* userData)
    {
        static_cast<std::vector<std::string>*>(userData)->push_back(text);
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    SPlatformView* m_view = nullptr;
    TLineOutput m_log;
    std::vector<std::string> m_progress;
};

TEST_F(SGraphicHeadlessTest, UnthreadedInitBringsTheDeviceUpAndTheLastReleaseTakesItDown)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        m_progress.clear();
        SGraphic* graphic = CreateGraphic(&m_log);
        ASSERT_NE(nullptr, graphic);
        const SGraphicInitInfo info = Info(0);
        ASSERT_EQ(1, graphic->Init(&info));
        EXPECT_EQ((std::vector<std::string>{
                      "Adapter Init", "Display Init", "Context Init", "Context Capability Check",
                      "Shaders Init", "Load Shader Program", "Compiling Program", "Engine Init"}),
                  m_progress);
        SOpenGLES2Adapter* adapter = SOpenGLES2Adapter::GetSingleton();
        ASSERT_NE(nullptr, adapter);
        EXPECT_EQ(adapter, graphic->GetDevice());
        EXPECT_EQ(1u, adapter->GetRefCount());
        EXPECT_EQ(static_cast<uint32_t>(TGL_FRAME_WIDTH), adapter->GetDisplayWidth());
        EXPECT_EQ(static_cast<uint32_t>(TGL_FRAME_WIDTH), graphic->GetMainView()->Width);
        EXPECT_EQ(0u, graphic->Release());
        TExpectNothingLeftBehind();
    }
}

TEST_F(SGraphicHeadlessTest, RefusedStorageFailsInitAndARetryHoldsOneDevice)
{
    SGraphic* graphic = CreateGraphic(&m_log);
    ASSERT_NE(nullptr, graphic);
    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 1);
    const SGraphicInitInfo info = Info(0);
    EXPECT_EQ(0, graphic->Init(&info));
    const std::vector<std::string> lines = m_log.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Tolvek Graphic SetDisplayMode Failed! ", lines.back());
    EXPECT_EQ(0, graphic->IsInitialised());

    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 0);
    ASSERT_EQ(1, graphic->Init(&info));
    ASSERT_NE(nullptr, SOpenGLES2Adapter::GetSingleton());
    EXPECT_EQ(1u, SOpenGLES2Adapter::GetSingleton()->GetRefCount());
    EXPECT_EQ(0u, graphic->Release());
}

TEST_F(SGraphicHeadlessTest, AFailedInitFollowedByTheLastReleaseLeavesNoDevice)
{
    SGraphic* graphic = CreateGraphic(&m_log);
    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 1);
    const SGraphicInitInfo info = Info(0);
    EXPECT_EQ(0, graphic->Init(&info));
    EXPECT_NE(nullptr, SOpenGLES2Adapter::GetSingleton());
    EXPECT_EQ(0u, graphic->Release());
}

// What the render thread ran of the logic's command.
std::atomic<int32_t> g_commandRan{0};

void RunCommand(SGraphic*, const uint8_t*, uint32_t)
{
    g_commandRan.store(1);
}

TEST_F(SGraphicHeadlessTest, ThreadedInitOnARenderThread)
{
    g_commandRan.store(0);
    std::atomic<SGraphic*> made{nullptr};
    std::atomic<int32_t> initResult{-1};
    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            SGraphic* graphic = CreateGraphic(&m_log);
            const SGraphicInitInfo info = Info(1);
            const int32_t result = graphic->Init(&info);
            // The facade first: the result releases the logic thread, which then uses it.
            made.store(graphic);
            initResult.store(result);
            while (!stop.load())
            {
                graphic->ExecuteCommands();
                std::this_thread::yield();
            }
            graphic->Release();
        });
    // Init on the render thread ends either way; its result ends the wait.
    while (initResult.load() < 0)
        std::this_thread::yield();
    EXPECT_EQ(1, initResult.load());
    SGraphic* graphic = made.load();
    if (initResult.load() == 1)
    {
        // The logic thread receives the display size.
        std::vector<uint8_t> record;
        ASSERT_EQ(1, graphic->GetCallbackRing().ReadCopy(record));
        EXPECT_EQ(24u, record.size());
        graphic->ProcessCallbacks();
        struct SNoArgs
        {
            uint32_t unused;
        };
        EXPECT_EQ(1, graphic->PostCommand(&RunCommand, SNoArgs{0}, 0, "Command"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (g_commandRan.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(1, g_commandRan.load());
    }
    stop.store(1);
    render.join();
    std::vector<std::string> lines = m_log.Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Tolvek Graphic Thread Data Init : Command 4194304 Callback 262144"),
              lines.end());
}
// The frame counter as the render thread last reported it.
std::atomic<uint32_t> g_reportedFrames{0};

void ReportFrames(SGraphic* graphic, const uint8_t*, uint32_t)
{
    g_reportedFrames.store(graphic->GetFrameCounter());
}

TEST_F(SGraphicHeadlessTest, ARenderThreadTicksWhileTheLogicPostsSuspendsAndResumes)
{
    g_reportedFrames.store(0);
    std::atomic<SGraphic*> made{nullptr};
    std::atomic<int32_t> initResult{-1};
    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            SGraphic* graphic = CreateGraphic(&m_log);
            const SGraphicInitInfo info = Info(1);
            const int32_t result = graphic->Init(&info);
            {
                // Every GL call from here on must come from this thread.
                TGLRecorder recorder;
                // The frames need no scene: each is only cleared.
                graphic->SetSceneRenderEnable(0);
                made.store(graphic);
                initResult.store(result);
                while (result == 1 && !stop.load())
                    graphic->Tick();
            }
            graphic->Release();
        });
    while (initResult.load() < 0)
        std::this_thread::yield();
    SGraphic* graphic = made.load();
    ASSERT_EQ(1, initResult.load());
    SPlatformLayer* layer = m_view->GetLayer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    struct SNoArgs
    {
        uint32_t unused;
    };
    // Waits for `frames` more frames, draining the callbacks as the logic frame does.
    auto waitFrames = [&](uint32_t frames)
    {
        const uint32_t target = g_reportedFrames.load() + frames;
        while (g_reportedFrames.load() < target && std::chrono::steady_clock::now() < deadline)
        {
            graphic->PostCommand(&ReportFrames, SNoArgs{0}, 0, "ReportFrames");
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return g_reportedFrames.load() >= target;
    };

    ASSERT_TRUE(waitFrames(3));
    const uint32_t presentedBefore = layer->GetPresentCount();
    EXPECT_GT(presentedBefore, 0u);
    graphic->UpdateClientViewport(TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT / 2);
    graphic->SetRenderQuality(2);
    graphic->EnableRender(0);
    EXPECT_EQ(0, graphic->IsRenderEnabled());
    const uint32_t presentedSuspended = layer->GetPresentCount();
    ASSERT_TRUE(waitFrames(3)) << "the world runs while suspended";
    EXPECT_EQ(presentedSuspended, layer->GetPresentCount()) << "nothing is presented";
    graphic->EnableRender(1);
    // The device gets its frame buffers back 1.5 s of frames after the resume; presents follow.
    while (layer->GetPresentCount() == presentedSuspended &&
           std::chrono::steady_clock::now() < deadline)
        waitFrames(1);
    EXPECT_GT(layer->GetPresentCount(), presentedSuspended);
    EXPECT_EQ(1, graphic->IsRenderEnabled());
    stop.store(1);
    render.join();
    std::vector<std::string> lines = m_log.Take();
    EXPECT_EQ(std::find(lines.begin(), lines.end(),
                        "Tolvek Graphic Warning FrameBuffer Created Failed! "),
              lines.end());
}
} // namespace
