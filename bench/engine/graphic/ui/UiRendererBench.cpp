// Frames through SGraphic::Tick on the headless device (llvmpipe), unthreaded, with 200 UI
// elements: once with the render queue unchanged between frames (the batches stay), once with
// the queue recorded again every frame (the batches are rebuilt). Frames per second is the
// benchmark's rate; the draw calls of a frame (one per batch element) are a counter.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/base/io/SOutput.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"

namespace
{
constexpr uint32_t VIEW_WIDTH = 256;
constexpr uint32_t VIEW_HEIGHT = 192;
constexpr uint32_t ELEMENTS = 200;

// The facade's log goes nowhere.
class UiBenchNullOutput : public SOutput
{
public:
    UiBenchNullOutput() : SOutput(0) {}
    uint32_t Write(const void*, uint32_t count) override { return count; }
};

// An unthreaded facade on a small view, the scene off, frames unpaced, and 200 quads that
// alternate between two font textures so that none merge.
class UiBenchFrame
{
public:
    UiBenchFrame()
    {
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = static_cast<float>(VIEW_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(VIEW_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_graphic = CreateGraphic(&m_log);
        SGraphicInitInfo info;
        info.view = m_view;
        info.width = VIEW_WIDTH;
        info.height = VIEW_HEIGHT;
        m_up = m_graphic != nullptr && m_graphic->Init(&info) == 1;
        if (!m_up)
            return;
        m_graphic->SetSceneRenderEnable(0);
        m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 0;
        m_ui = m_graphic->GetUiRenderer();
        m_ui->CreateFontTexture(1);
        m_ui->CreateFontTexture(2);
        for (uint32_t i = 0; i < ELEMENTS; ++i)
        {
            SUiGeometryBlock block;
            block.key = i;
            block.textureId = 1 + static_cast<int32_t>(i % 2);
            const float x = static_cast<float>(i % 20) * 12.0f;
            const float y = static_cast<float>(i / 20) * 18.0f;
            const _SUiVertex a{x, y, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
            const _SUiVertex b{x + 10, y, 0.0f, 0xFFFFFFFFu, 0.01f, 0.0f};
            const _SUiVertex c{x + 10, y + 16, 0.0f, 0xFFFFFFFFu, 0.01f, 0.01f};
            const _SUiVertex d{x, y + 16, 0.0f, 0xFFFFFFFFu, 0.0f, 0.01f};
            const _SUiVertex quad[6] = {a, b, c, a, c, d};
            for (int32_t v = 0; v < 6; ++v)
                block.vertices[v] = quad[v];
            block.count = 6;
            m_ui->AddBatchRenderData(&block);
        }
        RecordQueue();
    }
    ~UiBenchFrame()
    {
        if (m_ui != nullptr)
            m_ui->Release();
        if (m_graphic != nullptr)
            m_graphic->Release();
        m_view->Release();
        SPlatformScreen::ResetMain();
    }
    UiBenchFrame(const UiBenchFrame&) = delete;
    UiBenchFrame& operator=(const UiBenchFrame&) = delete;

    bool IsUp() const { return m_up; }

    // The toolkit's frame: every element queued again, then the end of the recording.
    void RecordQueue()
    {
        m_ui->ClearRenderQueue();
        for (uint32_t i = 0; i < ELEMENTS; ++i)
            m_ui->AddRenderQueue(i);
        m_ui->DoRender();
    }

    // One frame: Tick runs it at once (unpaced), and presents it.
    void Frame() { m_graphic->Tick(); }

    double DrawCalls() { return static_cast<double>(m_ui->GetGeometry().GetBatches().size()); }

private:
    UiBenchNullOutput m_log;
    SPlatformView* m_view = nullptr;
    SGraphic* m_graphic = nullptr;
    SUiRenderer* m_ui = nullptr;
    bool m_up = false;
};

void BM_UiFrameQueueUnchanged(benchmark::State& state)
{
    UiBenchFrame frame;
    if (!frame.IsUp())
    {
        state.SkipWithError("the headless device did not come up");
        return;
    }
    frame.Frame(); // uploads the textures and the stream once
    for (auto _ : state)
        frame.Frame();
    state.counters["draws"] = frame.DrawCalls();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UiFrameQueueUnchanged)->Unit(benchmark::kMillisecond);

void BM_UiFrameQueueRebuilt(benchmark::State& state)
{
    UiBenchFrame frame;
    if (!frame.IsUp())
    {
        state.SkipWithError("the headless device did not come up");
        return;
    }
    frame.Frame();
    for (auto _ : state)
    {
        frame.RecordQueue();
        frame.Frame();
    }
    state.counters["draws"] = frame.DrawCalls();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UiFrameQueueRebuilt)->Unit(benchmark::kMillisecond);
} // namespace
