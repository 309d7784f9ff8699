// A frame of a whole synthetic map (terrain of two layers, sky dome, fog volume, water, a point
// light, a light-mapped static mesh) through SGraphic::Tick on the headless device (llvmpipe),
// unthreaded and unpaced, seen from the test's camera. Frames per second is the rate; counted
// once outside the timing: the GL draw calls and stream uploads (buffer data) of a Tick, and the
// SetMaterial calls of the map's scene in a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/io/SOutput.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/facade/TWholeMapFiles.h"

namespace
{
// One size serves the platform screen's facts, the facade's Init and the viewport of
// CountSceneMaterials, so the counted scene is drawn at the same size as the timed frames.
constexpr uint32_t VIEW_WIDTH = 256;
constexpr uint32_t VIEW_HEIGHT = 192;
// Frames given to the map's load and its textures' before the timing.
constexpr int32_t SETTLE_FRAMES = 400;

// The facade's log goes nowhere.
class WholeMapNullOutput : public SOutput
{
public:
    WholeMapNullOutput() : SOutput(0) {}
    // Returning the full count tells the caller that every byte was taken, so a dropped line does
    // not look like a short write.
    uint32_t Write(const void*, uint32_t count) override { return count; }
};

// Passes every call on to the device's render interface and counts the materials set.
class WholeMapCountingInterface final : public IRenderInterface
{
public:
    // The real interface is borrowed: it has to stay valid for as long as calls come through here,
    // which CountSceneMaterials ensures by ending the render only after the scene has drawn.
    explicit WholeMapCountingInterface(IRenderInterface* real) : m_real(real) {}
    // Starts at zero with each object and is not reset, so one object gives the count of one scene
    // render.
    uint32_t SetMaterials = 0;

    // Each override hands on its arguments and result unchanged, so the scene draws as it would
    // without the wrapper. A virtual that has a body of its own, if added to IRenderInterface,
    // would compile without an override here and its calls would not reach the real interface.
    void PushState() override { m_real->PushState(); }
    void PopState() override { m_real->PopState(); }
    void SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        m_real->SetViewport(x, y, w, h);
    }
    void Clear(uint32_t c, const uint32_t* color, uint32_t d, uint32_t s, uint32_t v,
               float depth) override
    {
        m_real->Clear(c, color, d, s, v, depth);
    }
    int32_t SetRenderTarget(IMaterialSource* target) override
    {
        return m_real->SetRenderTarget(target);
    }
    void SetCullMode(uint32_t mode) override { m_real->SetCullMode(mode); }
    void SetAmbientColor(const uint32_t* color) override { m_real->SetAmbientColor(color); }
    void SetLighting(uint32_t enable, uint32_t doubleModulate, uint32_t vertexColor,
                     uint32_t doubleIntensity, IMaterialSource* lightMap,
                     uint32_t lightMapTexCoord) override
    {
        m_real->SetLighting(enable, doubleModulate, vertexColor, doubleIntensity, lightMap,
                            lightMapTexCoord);
    }
    void SetLight(uint32_t index, const SRenderLight* light) override
    {
        m_real->SetLight(index, light);
    }
    void SetFog(uint32_t enable, const uint32_t* color, float start, float end) override
    {
        m_real->SetFog(enable, color, start, end);
    }
    void Reserved1() override { m_real->Reserved1(); }
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override
    {
        m_real->SetTransform(kind, matrix);
    }
    void SetDepthBias(uint32_t flag, float factor, float units) override
    {
        m_real->SetDepthBias(flag, factor, units);
    }
    void Reserved2() override { m_real->Reserved2(); }
    void Reserved3() override { m_real->Reserved3(); }
    void SetGrayOutput(uint32_t flag) override { m_real->SetGrayOutput(flag); }
    int32_t SetVertexFormat(uint32_t type, SVertexStream* const* streams) override
    {
        return m_real->SetVertexFormat(type, streams);
    }
    int32_t SetVertexStream(uint32_t type, SVertexStream* stream, uint32_t slot) override
    {
        return m_real->SetVertexStream(type, stream, slot);
    }
    int32_t SetVertexStreams(uint32_t type, SVertexStream* const* streams, uint32_t count) override
    {
        return m_real->SetVertexStreams(type, streams, count);
    }
    int32_t SetIndexStream(SIndexStream* stream) override { return m_real->SetIndexStream(stream); }
    int32_t SetDynamicIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        return m_real->SetDynamicIndexStream(stream, slot);
    }
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // Counted before the call is passed on and whatever it returns, so setting the same
        // material twice in a row counts as two.
        ++SetMaterials;
        return m_real->SetMaterial(material);
    }
    int32_t DrawPrimitive(uint32_t type, uint32_t firstVertex, uint32_t count, uint32_t firstIndex,
                          uint32_t vertexCount, uint32_t lowest) override
    {
        return m_real->DrawPrimitive(type, firstVertex, count, firstIndex, vertexCount, lowest);
    }
    void SetBoneMatrices(int32_t count, const SMatrix4* matrices) override
    {
        m_real->SetBoneMatrices(count, matrices);
    }
    void SetDepthFuncOverride(uint32_t flag, int32_t compareIndex) override
    {
        m_real->SetDepthFuncOverride(flag, compareIndex);
    }
    int32_t SetScissor(uint32_t flag, int32_t top, int32_t bottom, int32_t left,
                       int32_t right) override
    {
        return m_real->SetScissor(flag, top, bottom, left, right);
    }
    int32_t Reserved4() override { return m_real->Reserved4(); }
    int32_t Reserved5() override { return m_real->Reserved5(); }
    void SetDepthOfField(uint32_t flag, float nearDistance, float focusDistance,
                         float farDistance) override
    {
        m_real->SetDepthOfField(flag, nearDistance, focusDistance, farDistance);
    }
    void SetVertexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        m_real->SetVertexStreamUsage(mode, slot);
    }
    void UpdateVertexStream(SVertexStream* stream, uint32_t slot) override
    {
        m_real->UpdateVertexStream(stream, slot);
    }
    void SetIndexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        m_real->SetIndexStreamUsage(mode, slot);
    }
    void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        m_real->UpdateIndexStream(stream, slot);
    }
    void SetMirror(uint32_t flag) override { m_real->SetMirror(flag); }
    void SetViewportMask(IMaterialSource* mask) override { m_real->SetViewportMask(mask); }

private:
    IRenderInterface* m_real;
};

// The map's files in a folder of their own (the current folder while the bench runs), an
// unthreaded facade on a small view with the scene module's camera, scene and navigation, the
// map opened and switched to, and the camera aimed.
class WholeMapFrame
{
public:
    // Any step that fails returns early with m_up still false. The object is complete even then,
    // so the destructor runs and undoes what was done, which is why it checks the facade and the
    // view for null.
    WholeMapFrame()
    {
        m_previous = std::filesystem::current_path();
        // The process id in the name keeps two benches running at the same time out of each
        // other's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("tolvek-wholemap-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        SSceneCreators creators = SGetSceneCreators();
        // The set as it was before the three changes below, kept for the destructor to put back.
        // The changed copy starts from the same set, so the creators not named here stay as they
        // were.
        m_creators = creators;
        creators.CreateCamera = &SCamera::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        creators.LoadNavigation = &SNavigation::LoadNavigation;
        SSetSceneCreators(&creators);
        if (TWriteWholeMap() == 0)
            return;
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        // The screen's frame is given upright, 192 wide and 256 high, while the facade's Init
        // below gets the view as 256 x 192.
        screen.AppFrameWidth = static_cast<float>(VIEW_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(VIEW_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_graphic = CreateGraphic(&m_log);
        if (m_graphic == nullptr)
            return;
        // These settings are written to row 1 before Init; the frame limit below goes, after Init,
        // to whichever row GetRenderQuality names by then.
        SEngineCapability& row = m_graphic->GetQualityTable().MutableRow(1);
        row.ShadowMapSize = 128;
        row.LightMapEnable = 1;
        SGraphicInitInfo info;
        info.view = m_view;
        info.width = VIEW_WIDTH;
        info.height = VIEW_HEIGHT;
        info.threaded = 0;
        if (m_graphic->Init(&info) != 1)
            return;
        // This has to come before OpenMap, whose settling loops already call Tick up to 800 times
        // and would otherwise run at the row's own limit.
        m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 0;
        m_up = OpenMap();
    }
    ~WholeMapFrame()
    {
        // The facade goes first, while the view, the screen facts, the creators and the log it was
        // given still exist. The log is a member, so it outlives this whole body.
        if (m_graphic != nullptr)
            m_graphic->Release();
        if (m_view != nullptr)
            m_view->Release();
        SPlatformScreen::ResetMain();
        SSetSceneCreators(&m_creators);
        // The process leaves the folder before it is deleted. The error code overload is used
        // because a failed removal must not throw out of a destructor, which would end the
        // program.
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would release the same facade and view and delete the same folder a second time.
    WholeMapFrame(const WholeMapFrame&) = delete;
    WholeMapFrame& operator=(const WholeMapFrame&) = delete;

    bool IsUp() const { return m_up; }

    // One frame: Tick runs it at once (unpaced), and presents it.
    void Frame()
    {
        Aim();
        m_graphic->Tick();
    }

    // The GL draw calls and buffer uploads of one Tick.
    void CountTick(double* draws, double* uploads)
    {
        Aim();
        // Made after Aim and right before Tick, so the record covers that one Tick. The sums below
        // are numbers of calls, not of triangles or bytes: one large glBufferData weighs as much
        // as one small glBufferSubData.
        TGLRecorder recorder;
        m_graphic->Tick();
        *draws = static_cast<double>(recorder.CallsOf("glDrawElements").size() +
                                     recorder.CallsOf("glDrawArrays").size());
        *uploads = static_cast<double>(recorder.CallsOf("glBufferData").size() +
                                       recorder.CallsOf("glBufferSubData").size());
    }

    // The SetMaterial calls of the map's scene drawn once into the main view.
    double CountSceneMaterials()
    {
        // The scene is rendered directly instead of through Tick, so what the facade draws besides
        // it is not counted. The camera is not aimed here: it stands as the last Tick left it.
        IOctreeSceneManager* scene =
            m_graphic->GetMapSlot(m_graphic->GetCurrentSlot()).sceneManager;
        SOpenGLES2Adapter* adapter = SOpenGLES2Adapter::GetSingleton();
        if (scene == nullptr || adapter == nullptr)
            return 0.0;
        SGraphicViewport viewport;
        viewport.Width = VIEW_WIDTH;
        viewport.Height = VIEW_HEIGHT;
        // On null there is no interface to draw with or to hand back, so the function leaves with
        // 0.0 and does not call EndRender.
        IRenderInterface* real = adapter->BeginRender(&viewport);
        if (real == nullptr)
            return 0.0;
        WholeMapCountingInterface counting(real);
        scene->Render(&counting, m_graphic->GetMainView());
        // The adapter gets back the interface it handed out, not the wrapper around it.
        adapter->EndRender(real);
        return static_cast<double>(counting.SetMaterials);
    }

private:
    bool OpenMap()
    {
        // This only starts the opening; the Ticks that follow carry the load on until IsOpen
        // reports it done.
        if (m_graphic->OpenMap(WHOLE_MAP_NAME) != 1)
            return false;
        // Stops at the first Tick after which the map is loaded, and gives up after 400. The loop
        // can end either way, hence the second check below.
        for (int32_t i = 0; i < SETTLE_FRAMES && !IsOpen(); ++i)
            m_graphic->Tick();
        if (!IsOpen())
            return false;
        m_graphic->SwitchMap(WHOLE_MAP_NAME);
        // Unlike the loop above, this one runs all 400 frames, since nothing here tells when the
        // textures are in. They are aimed frames, so what they load and upload belongs to the view
        // that is timed.
        for (int32_t i = 0; i < SETTLE_FRAMES; ++i)
            Frame();
        return m_graphic->IsCurrentMapLoaded() != 0;
    }
    bool IsOpen()
    {
        SGraphicMapSlot* slot = m_graphic->FindMapByName(WHOLE_MAP_NAME);
        // False at each stage before the end: no slot of that name, a slot without a map yet, a
        // map still loading. That makes it fit for polling after every Tick.
        return slot != nullptr && slot->map != nullptr && slot->map->IsLoaded() != 0;
    }
    // The facade's camera controller may move the camera: it is put back every frame.
    void Aim()
    {
        ICamera* camera = m_graphic->MainCamera();
        if (camera == nullptr)
            return;
        camera->SetPosition(WHOLE_EYE);
        // A turn about the x axis as a quaternion, built from half the angle: a pitch of 0 gives
        // (0, 0, 0, 1), no turn, and a pitch of 1 radian about (0.479, 0, 0, 0.878).
        camera->SetRotation(
            SQuaternion{std::sin(WHOLE_PITCH * 0.5f), 0.0f, 0.0f, std::cos(WHOLE_PITCH * 0.5f)});
        // Comes after both setters, so that the matrices are made from the new position and
        // rotation together.
        camera->UpdateMatrices();
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
    SSceneCreators m_creators;
    WholeMapNullOutput m_log;
    SPlatformView* m_view = nullptr;
    SGraphic* m_graphic = nullptr;
    bool m_up = false;
};

void BM_WholeMapFrame(benchmark::State& state)
{
    // The library may call this function several times while it looks for an iteration count, and
    // each call writes, opens and settles the map anew. Only the loop over state is timed, so that
    // costs run time but does not enter the result.
    WholeMapFrame frame;
    if (!frame.IsUp())
    {
        state.SkipWithError("the headless device or the map did not come up");
        return;
    }
    for (auto _ : state)
        frame.Frame();
    double draws = 0.0;
    double uploads = 0.0;
    // The counting frames run after the loop, which keeps the recorder and the counting wrapper
    // out of the timing.
    frame.CountTick(&draws, &uploads);
    state.counters["draws"] = draws;
    state.counters["uploads"] = uploads;
    state.counters["set_material"] = frame.CountSceneMaterials();
    // A rate counter is divided by the measured time when reported: 300 iterations in 1.5 seconds
    // show as 200.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeMapFrame)->Unit(benchmark::kMillisecond);
} // namespace
