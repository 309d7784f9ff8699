// SetMaterial on the headless device: a texture behind two coordinate
// filters (one stage with its matrix), and a final material of four stages
// (diffuse, self-illumination mask and self-illumination, specular). Each compile runs afresh into
// a pooled state, as every draw's does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"

namespace MaterialBench
{
constexpr uint32_t FRAME_WIDTH = 64;
constexpr uint32_t FRAME_HEIGHT = 48;
// One benchmark iteration is a batch of this many compiles, so the reported time is per batch
// while the item rate counts single compiles.
constexpr int32_t COMPILES = 1000;

// The device up on a small view with a frame begun, and the stand-in materials it compiles.
class MaterialBenchDevice
{
public:
    MaterialBenchDevice()
    {
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        // The screen's frame takes the two sizes swapped, 48 wide by 64 high, while the display
        // mode below is 64 by 48.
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
        // This result decides whether a frame is begun, and the destructor tests the same flag so
        // that EndRender runs only for a frame that was begun.
        m_up = m_adapter->SetDisplayMode(&mode, nullptr) != 0;
        m_viewport.Width = FRAME_WIDTH;
        m_viewport.Height = FRAME_HEIGHT;
        if (m_up)
            m_adapter->BeginRender(&m_viewport);
    }
    ~MaterialBenchDevice()
    {
        if (m_up)
            m_adapter->EndRender(&m_adapter->GetRenderInterface());
        m_materials.clear();
        m_adapter->Release();
        m_view->Release();
        SPlatformScreen::ResetMain();
    }
    // A copy would release the same adapter and view a second time.
    MaterialBenchDevice(const MaterialBenchDevice&) = delete;
    MaterialBenchDevice& operator=(const MaterialBenchDevice&) = delete;

    bool IsUp() const { return m_up; }
    SOpenGLES2RenderInterface& RI() { return m_adapter->GetRenderInterface(); }

    // Moves ownership into m_materials under the base type and returns a borrowed pointer of the
    // concrete type, so that the caller can still set the fields of T.
    template <class T> T* Make(const char* name)
    {
        TStandInPtr<T> made = TMakeStandIn<T>(name);
        T* material = made.get();
        m_materials.emplace_back(made.release());
        return material;
    }
    // A texture of one texel under a handle of its own.
    TStandInTexture* Texture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        TStandInTexture* texture = Make<TStandInTexture>("texel");
        // Make has already added this texture to the vector, so the size counts it: a texture made
        // after one filter gets 0x2002. The vector only grows until teardown, so no handle
        // repeats.
        texture->TextureHandle = 0x2000 + m_materials.size();
        texture->MakeLevels(SOpenGLES2PixelFormat::RGBA8, 1, 1, 1,
                            &SOpenGLES2PixelFormat::GetLevelUploadSize);
        texture->Mips[0].Bytes = {r, g, b, a};
        return texture;
    }

private:
    SPlatformView* m_view = nullptr;
    SOpenGLES2Adapter* m_adapter = nullptr;
    bool m_up = false;
    SGraphicViewport m_viewport;
    std::vector<TStandInPtr<TStandInMaterial>> m_materials;
};

void RunCompiles(benchmark::State& state, MaterialBenchDevice& device, IMaterialSource* material,
                 int32_t stages)
{
    SOpenGLES2RenderInterface& ri = device.RI();
    // This first compile is untimed. A result of zero short-circuits the test, so the snapshot is
    // read only after a successful compile.
    if (ri.SetMaterial(material) == 0 ||
        ri.GetCurrentSnapshot()->MaterialStates[0]->ShaderConfig.StageCount != stages)
    {
        state.SkipWithError("the material did not compile as expected");
        return;
    }
    for (auto _ : state)
        for (int32_t i = 0; i < COMPILES; ++i)
            benchmark::DoNotOptimize(ri.SetMaterial(material));
    state.SetItemsProcessed(state.iterations() * COMPILES);
}

void BM_SetMaterialTextureBehindTwoFilters(benchmark::State& state)
{
    MaterialBenchDevice device;
    if (!device.IsUp())
    {
        state.SkipWithError("the device did not come up");
        return;
    }
    TStandInRotatorFilter* rotator = device.Make<TStandInRotatorFilter>("rotator");
    rotator->Input = device.Texture(255, 0, 0, 255);
    rotator->TexMatrix.m[0] = 2.0f;
    TStandInPannerFilter* panner = device.Make<TStandInPannerFilter>("panner");
    panner->Input = rotator;
    panner->TexMatrix.m[12] = 0.5f;
    // The chain runs through Input from panner to rotator to texture; the filters add no stages of
    // their own, so one is expected.
    RunCompiles(state, device, panner, 1);
}
BENCHMARK(BM_SetMaterialTextureBehindTwoFilters)->Unit(benchmark::kMillisecond);

void BM_SetMaterialFourStageFinalMaterial(benchmark::State& state)
{
    MaterialBenchDevice device;
    if (!device.IsUp())
    {
        state.SkipWithError("the device did not come up");
        return;
    }
    TStandInFinalMaterial* final = device.Make<TStandInFinalMaterial>("final");
    final->Fields.MultiPass = 1;
    final->Diffuse = device.Texture(200, 100, 50, 255);
    final->SelfIllum = device.Texture(0, 0, 255, 255);
    final->SelfIllumMask = device.Texture(0, 0, 0, 128);
    final->Specular = device.Texture(40, 40, 40, 255);
    // Four textures are set, and four stages are expected of them.
    RunCompiles(state, device, final, 4);
}
BENCHMARK(BM_SetMaterialFourStageFinalMaterial)->Unit(benchmark::kMillisecond);
} // namespace MaterialBench
