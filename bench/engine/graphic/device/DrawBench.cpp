// Draws through the render interface on the headless device (llvmpipe) into
// its small frame buffer: a thousand draws of one state, and a thousand that
// alternate two programs and two textures. Each reports the GL calls a draw
// costs, counted in a separate pass outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

// A namespace of its own: the benchmarks of the graphics device are compiled in one batch in
// unity builds, and their frame sizes share names.
namespace DrawBench
{
constexpr uint32_t FRAME_WIDTH = 64;
constexpr uint32_t FRAME_HEIGHT = 48;
constexpr int32_t DRAWS = 1000;

// The device up on a small view, a textured quad bound and two one-texel textures.
class DrawBenchDevice
{
public:
    DrawBenchDevice()
    {
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = static_cast<float>(FRAME_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(FRAME_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_adapter = SOpenGLES2Adapter::Create();
        m_adapter->Init(nullptr);
        SAdapterDisplayMode mode;
        mode.Width = FRAME_WIDTH;
        mode.Height = FRAME_HEIGHT;
        mode.View = m_view;
        m_up = m_adapter->SetDisplayMode(&mode, nullptr) != 0;
        m_viewport.Width = FRAME_WIDTH;
        m_viewport.Height = FRAME_HEIGHT;
    }
    ~DrawBenchDevice()
    {
        m_textures.clear();
        m_adapter->Release();
        m_view->Release();
        SPlatformScreen::ResetMain();
    }
    DrawBenchDevice(const DrawBenchDevice&) = delete;
    DrawBenchDevice& operator=(const DrawBenchDevice&) = delete;

    bool IsUp() const { return m_up; }
    SOpenGLES2Adapter* Adapter() const { return m_adapter; }

    // Starts a frame with the quad bound and a state sampling `texture`; the state.
    SOpenGLES2MaterialState* BeginFrame(SOpenGLES2Texture* texture)
    {
        SOpenGLES2RenderInterface& ri = m_adapter->GetRenderInterface();
        m_adapter->BeginRender(&m_viewport);
        ri.SetViewport(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
        BindQuad(ri);
        ri.SetMaterial(nullptr);
        SOpenGLES2MaterialState* state = ri.GetCurrentSnapshot()->MaterialStates[0];
        SPreShaderConfig& key = state->ShaderConfig;
        key.PixelClass = SPC_STAGE_COMBINER;
        key.StageCount = 1;
        key.Stages[0].HasTexture = 1;
        key.Stages[0].ColorOp = 2;
        key.Stages[0].ColorArg2 = 0x4;
        key.Stages[0].AlphaOp = 2;
        key.Stages[0].AlphaArg2 = 4;
        state->Samplers[0].Texture = texture;
        state->SamplerCount = 1;
        return state;
    }
    void EndFrame()
    {
        m_adapter->EndRender(&m_adapter->GetRenderInterface());
        m_adapter->Finish();
    }

    // The GPU texture of one texel under `key`.
    SOpenGLES2Texture* Texel(uint64_t key, uint8_t r, uint8_t g, uint8_t b)
    {
        TStandInPtr<TStandInTexture> texture = TMakeStandIn<TStandInTexture>("texel");
        texture->TextureHandle = key;
        texture->MakeLevels(SOpenGLES2PixelFormat::RGBA8, 1, 1, 1,
                            [](uint32_t, uint32_t w, uint32_t h) { return uint64_t(w) * h * 4; });
        texture->Mips[0].Bytes = {r, g, b, 255};
        SOpenGLES2Texture* gpu = m_adapter->GetRenderInterface().GetMaterialTexture(texture.get());
        m_textures.push_back(std::move(texture));
        return gpu;
    }

private:
    void BindQuad(SOpenGLES2RenderInterface& ri)
    {
        // Position and texture coordinate; two clockwise triangles over the viewport.
        const float vertices[] = {-1, -1, 0, 0, 0, -1, 1, 0, 0, 1, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1};
        m_vertices.Key = 0x1000F;
        m_vertices.Stride = 20;
        m_vertices.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0),
                               TElement(SVertexElement::TYPE_FLOAT2, 5)};
        m_vertices.Data.resize(sizeof(vertices));
        std::memcpy(m_vertices.Data.data(), vertices, sizeof(vertices));
        SVertexStream* streams[1] = {&m_vertices};
        ri.SetVertexFormat(4, streams);
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        m_indices.Key = 0x10010;
        m_indices.Data.resize(sizeof(indices));
        std::memcpy(m_indices.Data.data(), indices, sizeof(indices));
        ri.SetIndexStream(&m_indices);
    }

    SPlatformView* m_view = nullptr;
    SOpenGLES2Adapter* m_adapter = nullptr;
    bool m_up = false;
    SGraphicViewport m_viewport;
    TVertexStream m_vertices;
    TIndexStream m_indices;
    std::vector<TStandInPtr<TStandInTexture>> m_textures;
};

// Draw `i` of a run: one state throughout, or every other draw with the second program and
// texture.
void Vary(SOpenGLES2MaterialState* state, int32_t i, bool alternate, SOpenGLES2Texture* first,
          SOpenGLES2Texture* second)
{
    if (!alternate)
        return;
    const bool odd = (i & 1) != 0;
    state->Samplers[0].Texture = odd ? second : first;
    state->ShaderConfig.PixelFlags = odd ? SPF_TFACTOR : 0;
}

void RunDraws(benchmark::State& state, bool alternate)
{
    DrawBenchDevice device;
    if (!device.IsUp())
    {
        state.SkipWithError("the device did not come up");
        return;
    }
    SOpenGLES2Texture* first = device.Texel(0x2000, 255, 0, 0);
    SOpenGLES2Texture* second = device.Texel(0x2001, 0, 0, 255);
    SOpenGLES2RenderInterface& ri = device.Adapter()->GetRenderInterface();

    // The GL calls of a thousand draws, counted once; the programs are built here too.
    double callsPerDraw = 0.0;
    {
        SOpenGLES2MaterialState* material = device.BeginFrame(first);
        for (int32_t i = 0; i < 2; ++i)
        {
            Vary(material, i, alternate, first, second);
            ri.DrawPrimitive(3, 0, 2, 0, 4, 0);
        }
        TGLRecorder recorder;
        for (int32_t i = 0; i < DRAWS; ++i)
        {
            Vary(material, i, alternate, first, second);
            if (ri.DrawPrimitive(3, 0, 2, 0, 4, 0) == 0)
                state.SkipWithError("a draw failed");
        }
        callsPerDraw = static_cast<double>(recorder.Calls().size()) / DRAWS;
        device.EndFrame();
    }

    for (auto _ : state)
    {
        SOpenGLES2MaterialState* material = device.BeginFrame(first);
        for (int32_t i = 0; i < DRAWS; ++i)
        {
            Vary(material, i, alternate, first, second);
            ri.DrawPrimitive(3, 0, 2, 0, 4, 0);
        }
        device.EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * DRAWS);
    state.counters["gl_calls_per_draw"] = callsPerDraw;
}

void BM_DrawOneState(benchmark::State& state)
{
    RunDraws(state, false);
}
BENCHMARK(BM_DrawOneState)->Unit(benchmark::kMillisecond);

void BM_DrawAlternatingProgramsAndTextures(benchmark::State& state)
{
    RunDraws(state, true);
}
BENCHMARK(BM_DrawAlternatingProgramsAndTextures)->Unit(benchmark::kMillisecond);
} // namespace DrawBench
