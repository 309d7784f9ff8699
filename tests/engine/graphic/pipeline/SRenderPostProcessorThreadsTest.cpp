// The logic thread switches the screen blur and the post effect while the
// render thread composes its frames through the post chain.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"

namespace
{
// Render side, read by the logic thread: the number of the last report, and the frame count
// and the post state when it ran.
std::atomic<uint32_t> g_postReport{0};
std::atomic<uint32_t> g_postFrames{0};
std::atomic<int32_t> g_postHeld{-1};
std::atomic<int32_t> g_postEffect{-1};
std::atomic<uint32_t> g_postComposed{0};

struct SReportArgs
{
    uint32_t number;
};

void ReportPostState(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SReportArgs> report;
    if (SReadRecord(record, size, &report) == 0)
        return;
    SRenderPostProcessor* post = graphic->GetPostProcessor();
    g_postHeld.store(graphic->GetFuzzy());
    g_postEffect.store(graphic->GetPostEffect());
    g_postComposed.store(post != nullptr ? post->IsSceneBound() : 0);
    g_postFrames.store(graphic->GetFrameCounter());
    g_postReport.store(report.args.number);
}

TEST_F(TPostTest, TheLogicThreadSwitchesTheBlurWhileTheRenderThreadComposes)
{
    // The fixture's facade is unthreaded: this test makes its own on the render thread.
    Release();
    g_postFrames.store(0);
    g_postReport.store(0);
    std::atomic<SGraphic*> made{nullptr};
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Waits until the render thread has run everything posted so far, reported its state after
    // it and drawn `frames` more frames; the commands run in the order they were posted.
    uint32_t reports = 0;
    auto waitFrames = [&](uint32_t frames)
    {
        const uint32_t target = g_postFrames.load() + frames;
        const uint32_t number = ++reports;
        graphic->PostCommand(&ReportPostState, SReportArgs{number}, 0, "ReportPostState");
        while (g_postReport.load() < number && std::chrono::steady_clock::now() < deadline)
        {
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        while (g_postFrames.load() < target && std::chrono::steady_clock::now() < deadline)
        {
            const uint32_t next = ++reports;
            graphic->PostCommand(&ReportPostState, SReportArgs{next}, 0, "ReportPostState");
            while (g_postReport.load() < next && std::chrono::steady_clock::now() < deadline)
            {
                graphic->ProcessCallbacks();
                std::this_thread::yield();
            }
        }
        return g_postReport.load() >= number && g_postFrames.load() >= target;
    };

    ASSERT_TRUE(waitFrames(2));
    for (int32_t round = 0; round < 10; ++round)
    {
        graphic->StartFuzzy();
        graphic->SetPostEffect(round % 3);
        ASSERT_TRUE(waitFrames(1));
        EXPECT_EQ(1, g_postHeld.load());
        graphic->StopFuzzy();
        ASSERT_TRUE(waitFrames(1));
        EXPECT_EQ(0, g_postHeld.load());
    }
    // The facade has no map: only an effect such as the post effect keeps the chain on, from
    // the first frame that starts after the switch. The first report may follow a frame begun
    // before it; the frame after that report began after the switch.
    graphic->SetPostEffect(7);
    ASSERT_TRUE(waitFrames(1));
    ASSERT_TRUE(waitFrames(1));
    EXPECT_EQ(7, g_postEffect.load());
    EXPECT_EQ(1u, g_postComposed.load());
    stop.store(1);
    render.join();
}
} // namespace
