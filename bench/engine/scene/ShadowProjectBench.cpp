// The shadow projector's per-frame fit over a view that looks across the light (so the
// trapezoidal warp is computed), and the warp alone over the eight points of a view slice.
#include <benchmark/benchmark.h>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/light/SShadowProject.h"
#include "engine/sceneapi/IMap.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

namespace
{
// A loaded map: the fits run only over one.
class BenchShadowMap final : public SGraphicObject, public TMapDefaults
{
public:
    BenchShadowMap() { SGraphicObject::FileOverlapAsynComplete(nullptr, 1); }
    int32_t IsResourcesReady() override { return 1; }
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float) override {}
    void LoadMapCurve(const char*) override {}
    void UnLoadMapCurve(const char*) override {}
    ILightMap* GetLightMap(int32_t) override { return nullptr; }
    void GetPostRenderValues(SMapPostRenderValues*) override {}
};

// The facade's side of a frame: a loaded map, projectors on, a main view looking level
// (54 degrees off the light) and the shadow projector.
class BenchShadowFrame
{
public:
    BenchShadowFrame() : m_map(new BenchShadowMap())
    {
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_host.CurrentRow().ProjectorEnable = 1;
        m_host.Map = m_map;
        m_projector = new SShadowProject();
        m_view = new SViewport(nullptr, 1024, 768, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        ICamera* camera = m_view->GetCamera();
        camera->SetClipPlanes(1.0f, 10000.0f);
        camera->SetPosition(SVector3{0.0f, 200.0f, 0.0f});
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->UpdateMatrices();
    }
    ~BenchShadowFrame()
    {
        delete m_view;
        m_projector->Release();
        m_map->Release();
        SSetSceneCreators(nullptr);
    }
    BenchShadowFrame(const BenchShadowFrame&) = delete;
    BenchShadowFrame& operator=(const BenchShadowFrame&) = delete;

    SShadowProject* Projector() { return m_projector; }
    SViewport* View() { return m_view; }

private:
    TSceneHost m_host;
    BenchShadowMap* m_map;
    SShadowProject* m_projector;
    SViewport* m_view;
};

void FitToViewWithTheTrapezoid(benchmark::State& state)
{
    BenchShadowFrame frame;
    SShadowProject* projector = frame.Projector();
    projector->BuildProjection(frame.View());
    for (auto _ : state)
    {
        projector->FitToView(frame.View(), &projector->GetShadowView());
        benchmark::DoNotOptimize(projector->TextureMatrix);
    }
}
BENCHMARK(FitToViewWithTheTrapezoid);

void TrapezoidWarp(benchmark::State& state)
{
    const SVector3 points[8] = {{-0.05f, -0.5f, 0.0f}, {0.05f, -0.5f, 0.0f}, {0.05f, -0.6f, 0.0f},
                                {-0.05f, -0.6f, 0.0f}, {-1.0f, 0.9f, 0.0f},  {1.0f, 0.9f, 0.0f},
                                {1.0f, 0.8f, 0.0f},    {-1.0f, 0.8f, 0.0f}};
    SMatrix4 warp;
    for (auto _ : state)
    {
        SShadowProject::ComputeTrapezoidWarp(&warp, SMatrix4::IDENTITY, points);
        benchmark::DoNotOptimize(warp);
    }
}
BENCHMARK(TrapezoidWarp);
} // namespace
