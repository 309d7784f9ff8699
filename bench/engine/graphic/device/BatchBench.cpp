// The render batches: the terrain vegetation fill of 10,000 blades with pushers
// around them (CPU only), and 128 emitter records of 64 quads each submitted
// through the dynamic buffers and drawn on the headless device (llvmpipe).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/graphic/pipeline/SRoseVertex.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"
#include "tests/engine/graphic/pipeline/TEmitterFakes.h"
#include "tests/engine/graphic/pipeline/TRoseFakes.h"

namespace
{
constexpr uint32_t BLADES = 10000;
constexpr uint32_t RECORDS = 128;
constexpr uint32_t QUADS = 64;
constexpr uint32_t FRAME_WIDTH = 64;
constexpr uint32_t FRAME_HEIGHT = 48;

// Only GetData is timed. The scene, the blades and the batch are built once before the loop, so
// each pass refills the same vertices from the same input at a later time.
void BM_TerrainFill(benchmark::State& state)
{
    TRoseScene scene;
    // Four pushers around the middle of the field, each reaching a few hundred blades.
    scene.Spheres = {
        SSphere{150.0f, {2500.0f, 0.0f, 2500.0f}}, SSphere{150.0f, {2600.0f, 0.0f, 2500.0f}},
        SSphere{150.0f, {2500.0f, 0.0f, 2600.0f}}, SSphere{150.0f, {2600.0f, 0.0f, 2600.0f}}};
    TRoseHost host;
    host.Scene = &scene;
    SHWTerrainRoseBatch batch(&host);
    std::vector<STerrainBlade> blades(BLADES);
    // Blade fields that the loop below does not set stay zero instead of depending on the
    // constructor. This needs STerrainBlade to remain a plain type that can be overwritten
    // bytewise.
    std::memset(blades.data(), 0, blades.size() * sizeof(STerrainBlade));
    for (uint32_t i = 0; i < BLADES; ++i)
    {
        // A grid of 100 by 100 blades, 50 units apart, row by row along x. Blade 5050 has column
        // 50 and row 50 and so stands at (2500, 0, 2500), the centre of the first pusher.
        blades[i].position = {float(i % 100) * 50.0f, 0.0f, float(i / 100) * 50.0f};
        blades[i].axis = {1.0f, 0.0f, 0.0f};
        blades[i].width = 20.0f;
        blades[i].height = 40.0f;
    }
    // The byte limit of a frame takes 2,299 whole blades a run: the field comes in runs.
    batch.BeginGroup(nullptr, 0);
    // Five runs of 2,000 blades. The size is passed in bytes, at 160 a blade, while the pointer
    // advances by whole STerrainBlade objects, so the two must agree. BLADES must also stay a
    // multiple of 2,000, or the last run would read past the vector.
    for (uint32_t first = 0; first < BLADES; first += 2000)
        batch.AddBlades(blades.data() + first, 2000 * 160, 9);
    // Sized after the last AddBlades, because GetData gets only a pointer and no capacity: blades
    // added later would need a larger buffer.
    std::vector<SRoseVertex> vertices(batch.GetVertexCount());
    for (auto _ : state)
    {
        // Moves the clock by a thirtieth of a second, so that successive fills do not repeat one
        // moment.
        host.Time += 1.0f / 30.0f;
        batch.GetData(vertices.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    // Derived from the batch's own count at 18 vertices a blade, so it shows what the batch took
    // in: 180,000 vertices give 10,000 blades.
    state.counters["blades"] = double(batch.GetVertexCount() / 18);
}
BENCHMARK(BM_TerrainFill)->Unit(benchmark::kMicrosecond);

// An emitter of `QUADS` small quads of vertex type 1 across the frame.
class QuadsEmitter : public TEmitter
{
public:
    // Four vertices and six indices a quad make 256 vertices of 24 bytes (6,144 bytes) and 384
    // indices. The stride covers the six 4-byte slots that FillBatchVertices writes, so both must
    // change together.
    explicit QuadsEmitter(SGraphicObject* material)
    {
        Material = material;
        Vertices = QUADS * 4;
        Indices = QUADS * 6;
        Stride = 24;
    }
    // Copies 15 integers, three records of five, and returns the number of records. The caller's
    // array must have room for 60 bytes.
    int32_t GetBatchVertexDecl(int32_t* records) override
    {
        const int32_t decl[15] = {2, 0, 0, 0, 0, 9, 10, 0, 0, 0, 1, 5, 0, 0, 0};
        std::memcpy(records, decl, sizeof(decl));
        return 3;
    }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override
    {
        float* out = static_cast<float*>(destination);
        // The capacity is in bytes, and the loop writes only vertices that fit whole within it.
        const uint32_t bytes = std::min(capacity, Vertices * Stride);
        for (uint32_t v = 0; v < bytes / Stride; ++v, out += 6)
        {
            // Lays the quads out 8 by 8, each 0.2 wide on a pitch of 0.25, with bit 0 of the
            // vertex number choosing the side in x and bit 1 in y. Vertex 37 belongs to quad 9,
            // column 1, row 1, and lands at (-0.55, -0.75). The far edge of the last quad is at
            // 0.95, so all of them stay inside -1 to 1.
            const float x = float(v / 4 % 8) * 0.25f - 1.0f + (v & 1) * 0.2f;
            const float y = float(v / 32) * 0.25f - 1.0f + ((v >> 1) & 1) * 0.2f;
            out[0] = x;
            out[1] = y;
            out[2] = 0.0f;
            const uint32_t white = 0xFFFFFFFFu;
            // The colour goes in as raw bits. Assigning the integer to the float slot would
            // convert its value and store different bytes.
            std::memcpy(out + 3, &white, sizeof(white));
            out[4] = 0.5f;
            out[5] = 0.5f;
        }
        return bytes;
    }
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override
    {
        uint16_t* out = static_cast<uint16_t*>(destination);
        // A quad takes 12 bytes, six indices of 16 bits, and one that does not fit whole is left
        // out.
        const uint32_t quads = std::min(capacity / 12, QUADS);
        for (uint32_t q = 0; q < quads; ++q, out += 6)
        {
            // Base shifts the indices to where this emitter's vertices start: with Base 256, quad
            // 2 begins at 264 and its triangles are 264, 265, 266 and 266, 265, 267. Even 128
            // records of 256 vertices laid end to end reach only index 32,767, which 16 bits can
            // hold.
            const uint16_t b = static_cast<uint16_t>(Base + q * 4);
            const uint16_t quad[6] = {b,
                                      uint16_t(b + 1),
                                      uint16_t(b + 2),
                                      uint16_t(b + 2),
                                      uint16_t(b + 1),
                                      uint16_t(b + 3)};
            std::memcpy(out, quad, sizeof(quad));
        }
        return quads * 12;
    }
};

void BM_EmitterBatchFrame(benchmark::State& state)
{
    SPlatformScreen::Facts screen;
    screen.Scale = 1.0f;
    // Width and height are crossed on purpose of the values used here: the screen facts describe a
    // frame 48 wide and 64 high, while the display mode and viewport below are 64 by 48.
    screen.AppFrameWidth = static_cast<float>(FRAME_HEIGHT);
    screen.AppFrameHeight = static_cast<float>(FRAME_WIDTH);
    SPlatformScreen::SetMain(screen);
    SPlatformView* view = SPlatformView::Alloc();
    SOpenGLES2Adapter* adapter = SOpenGLES2Adapter::Create();
    adapter->Init(nullptr);
    SAdapterDisplayMode mode;
    mode.Width = FRAME_WIDTH;
    mode.Height = FRAME_HEIGHT;
    mode.View = view;
    if (adapter->SetDisplayMode(&mode, nullptr) == 0)
    {
        state.SkipWithError("the device did not come up");
        adapter->Release();
        view->Release();
        return;
    }
    SGraphicViewport viewport;
    viewport.Width = FRAME_WIDTH;
    viewport.Height = FRAME_HEIGHT;
    {
        // One material a record: each has its own batch key.
        std::vector<TStandInPtr<TStandInTexture>> textures;
        // Declared after the textures and therefore destroyed before them, since each emitter
        // keeps a plain pointer to its texture. The enclosing block ends ahead of the adapter's
        // release, so all of these objects are gone by then.
        std::vector<std::unique_ptr<QuadsEmitter>> emitters;
        for (uint32_t i = 0; i < RECORDS; ++i)
        {
            textures.push_back(TMakeStandIn<TStandInTexture>("texel"));
            TStandInTexture& texture = *textures.back();
            // Handles run from 0x7000 to 0x707F, so no two records share one.
            texture.TextureHandle = 0x7000 + i;
            texture.BatchKey = i;
            // The callback gives a level's size in bytes, four a texel. The single 1 by 1 level
            // thus has 4 bytes, the number assigned to it next.
            texture.MakeLevels(SOpenGLES2PixelFormat::RGBA8, 1, 1, 1,
                               [](uint32_t, uint32_t w, uint32_t h)
                               { return uint64_t(w) * h * 4; });
            texture.Mips[0].Bytes = {255, 255, 255, 255};
            emitters.push_back(std::make_unique<QuadsEmitter>(&texture));
        }
        SEmitterBatch batch;
        SOpenGLES2RenderInterface& ri = adapter->GetRenderInterface();
        for (auto _ : state)
        {
            adapter->BeginRender(&viewport);
            ri.SetViewport(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
            // The batch lives across iterations, so it is emptied before the 128 emitters are
            // added again.
            batch.Clear();
            batch.SetBatching(1);
            for (auto& emitter : emitters)
                batch.AddEmitter(SEmitterBatch::KIND_RIBBON, emitter.get(), nullptr);
            // Both streams change usage together: 1 while Submit runs, 2 while Render draws what
            // was submitted, and 0 once the batch is done. Submit has to come first, within the
            // same BeginRender and EndRender pair.
            ri.SetVertexStreamUsage(1, 0);
            ri.SetIndexStreamUsage(1, 0);
            batch.Submit(&ri, nullptr, 0, 0);
            ri.SetVertexStreamUsage(2, 0);
            ri.SetIndexStreamUsage(2, 0);
            batch.Render(&ri, nullptr, 0, 0);
            ri.SetVertexStreamUsage(0, 0);
            ri.SetIndexStreamUsage(0, 0);
            batch.SetBatching(0);
            adapter->EndRender(&ri);
            // Inside the loop, so its cost counts towards the frame time.
            adapter->Finish();
        }
        state.counters["records"] = RECORDS;
    }
    // The adapter goes before the view that its display mode points to, and the screen facts are
    // reset last.
    adapter->Release();
    view->Release();
    SPlatformScreen::ResetMain();
}
BENCHMARK(BM_EmitterBatchFrame)->Unit(benchmark::kMillisecond);
} // namespace
