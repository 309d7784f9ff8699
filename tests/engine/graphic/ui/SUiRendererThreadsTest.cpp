#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The logic thread records UI frames through a small command ring (the batch flushes block)
// while a render thread ticks: every frame drawn is the whole of one DoRender's frame, never a
// mix of two.
namespace
{
constexpr uint32_t FRAMES = 1000;

// The buffers of UI frame k: (k % 3) + 1 quads, every vertex at x = k.
uint32_t BuffersOf(uint32_t frame)
{
    return frame % 3 + 1;
}

// Checks every pass on the render thread: the vertices it draws all carry one frame's number
// and are all of that frame's.
class TFrameChecker : public TFakeRenderInterface
{
public:
    int32_t SetVertexFormat(uint32_t, SVertexStream* const* streams) override
    {
        EndPass();
        // Streams other than the UI's (the start-up warm-up's) are no part of a UI frame.
        m_foreign = streams[0]->GetStride() != sizeof(_SUiVertex) ? 1 : 0;
        if (m_foreign != 0)
        {
            m_vertices.clear();
            return 1;
        }
        m_vertices.resize(static_cast<size_t>(streams[0]->GetVertexCount()));
        if (!m_vertices.empty())
            streams[0]->GetData(m_vertices.data());
        m_frame = -1.0f;
        m_drawn = 0;
        return 1;
    }
    // The fallbacks draw the untextured quads.
    int32_t SetMaterial(IMaterialSource* material) override { return material != nullptr; }
    int32_t DrawPrimitive(uint32_t, uint32_t first, uint32_t count, uint32_t, uint32_t,
                          uint32_t) override
    {
        if (m_foreign != 0)
            return 1;
        for (uint32_t i = first; i < first + count * 3; ++i)
        {
            if (i >= m_vertices.size())
            {
                Mixed.fetch_add(1);
                return 0;
            }
            if (m_frame < 0.0f)
                m_frame = m_vertices[i].x;
            else if (m_vertices[i].x != m_frame)
                Mixed.fetch_add(1);
        }
        m_drawn += count * 3;
        return 1;
    }
    // The pass before ends: it must have drawn its frame's every vertex.
    void EndPass()
    {
        if (m_frame < 0.0f)
            return;
        const uint32_t frame = static_cast<uint32_t>(m_frame);
        if (m_drawn != 6 * BuffersOf(frame))
            Mixed.fetch_add(1);
        Passes.fetch_add(1);
        LastFrame.store(frame);
    }

    std::atomic<uint32_t> Mixed{0};
    std::atomic<uint32_t> Passes{0};
    std::atomic<uint32_t> LastFrame{0};

private:
    std::vector<_SUiVertex> m_vertices;
    int32_t m_foreign = 0;
    float m_frame = -1.0f;
    uint32_t m_drawn = 0;
};

class SUiRendererThreadsTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        // Room for a few dozen UI frames: the logic soon waits for the render thread.
        SGraphic::SetRingCapacities(196608, 65600, 16384, 1200);
        TGraphicTest::SetUp();
    }

    void TearDown() override
    {
        TGraphicTest::TearDown();
        SGraphic::SetRingCapacities(0, 0, 0, 0);
    }
};

TEST_F(SUiRendererThreadsTest, EveryDrawnFrameIsOneDoRendersFrame)
{
    TFrameChecker checker;
    TFakeAdapter::s_renderInterface = &checker;
    InitQuietly(1);
    // Frames as fast as the render thread goes; set before it starts.
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    SUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);

    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
                m_graphic->Tick();
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (uint32_t frame = 1; frame <= FRAMES; ++frame)
    {
        // The logic stays a few frames ahead of what is drawn, as a paced logic frame does.
        while (frame > checker.LastFrame.load() + 8 && std::chrono::steady_clock::now() < deadline)
        {
            m_graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        ui->ClearRenderQueue();
        for (uint32_t key = 0; key < BuffersOf(frame); ++key)
        {
            SUiGeometryBlock block;
            block.key = key;
            block.count = 6;
            for (_SUiVertex& vertex : block.vertices)
                vertex = _SUiVertex{static_cast<float>(frame),
                                    static_cast<float>(key),
                                    0.0f,
                                    0xFFFFFFFFu,
                                    0.0f,
                                    0.0f};
            ui->ClearBatchRenderData(key);
            ui->AddBatchRenderData(&block);
            ui->AddRenderQueue(key);
        }
        ui->DoRender();
        m_graphic->ProcessCallbacks();
    }
    while (checker.LastFrame.load() != FRAMES && std::chrono::steady_clock::now() < deadline)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    stop.store(1);
    render.join();
    ui->Release();
    TFakeAdapter::s_renderInterface = nullptr;

    EXPECT_EQ(FRAMES, checker.LastFrame.load());
    EXPECT_GE(checker.Passes.load(), FRAMES / 8);
    EXPECT_EQ(0u, checker.Mixed.load());
    TGraphicEvents::Clear();
}
} // namespace
