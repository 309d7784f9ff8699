// The logic thread opens, switches to and closes a real map read from its file while the render
// thread ticks: the load's end reaches the logic as event 1, the map's nodes (an effect among them,
// which needs the program's embedded-effect serializers) stand in the slot's scene, a frame of the
// switched-in scene draws them through a recording render interface, and closing empties the slot
// and purges the map's resources from the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/material/SFluidMaterial.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"

namespace
{
std::atomic<int32_t> g_mapEvents{0};
void CountMapEvent(int32_t event, int32_t value1, int32_t value2)
{
    if (event == 1 && value1 == 0 && value2 == 0)
        g_mapEvents.fetch_add(1);
}

std::atomic<int32_t> g_mapFrames{0};
void CountMapFrame()
{
    g_mapFrames.fetch_add(1);
}

// What the render side saw of the map's slot at the last report.
struct TSlotState
{
    std::atomic<uint32_t> report{0};
    std::atomic<int32_t> present{0};
    std::atomic<int32_t> loaded{0};
    std::atomic<int32_t> nodesPlaced{0};
    std::atomic<int32_t> fluids{0};
    std::atomic<int32_t> mapEffects{0};
    // Whether the placed effect became a copy of its template.
    std::atomic<int32_t> mapEffectCopied{0};
    std::atomic<int32_t> current{0};
    std::atomic<uint32_t> frames{0};
    // Whether the registry holds the template of the effect the map placed.
    std::atomic<int32_t> torchRegistered{0};
};
TSlotState g_slot;

// What a frame of the current slot's scene drew through the recording render interface.
struct TSceneDraw
{
    std::atomic<uint32_t> report{0};
    std::atomic<int32_t> fluidMaterials{0};
    std::atomic<int32_t> quadDraws{0};
    std::atomic<int32_t> fluidPlaced{0};
};
TSceneDraw g_draw;

// A camera 1,500 units before the map's origin, 300 up, looking along +z at the water quad.
constexpr float DRAW_CAMERA_HEIGHT = 300.0f;
constexpr float DRAW_CAMERA_DISTANCE = 1500.0f;
// The water quad: one draw of two triangles over its four vertices.
constexpr const char* FLUID_QUAD_DRAW = "DrawPrimitive 3 0 2 0 4 0";

struct TReportArgs
{
    uint32_t number;
};

void ReportSlot(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TReportArgs> report;
    if (SReadRecord(record, size, &report) == 0)
        return;
    SGraphicMapSlot* slot = graphic->FindMapByName("harbour");
    SMap* map = slot != nullptr ? dynamic_cast<SMap*>(slot->map) : nullptr;
    g_slot.present.store(map != nullptr ? 1 : 0);
    g_slot.loaded.store(map != nullptr ? map->IsLoaded() : 0);
    int32_t placed = 0;
    int32_t mapEffects = 0;
    int32_t copied = 0;
    if (map != nullptr)
        for (SSceneNode* node : map->GetSceneNodes())
        {
            if (node != nullptr && node->GetSceneManager() == slot->sceneManager)
                ++placed;
            // Placed by the map and holding the template its file names.
            const SEffect* effect = dynamic_cast<const SEffect*>(node);
            if (effect != nullptr && effect->IsMapEffect != 0 && effect->GetTemplate() != nullptr &&
                std::string(effect->GetTemplate()->GetName()) == "torch")
            {
                ++mapEffects;
                copied = effect->IsLoaded();
            }
        }
    g_slot.nodesPlaced.store(placed);
    g_slot.mapEffects.store(mapEffects);
    g_slot.mapEffectCopied.store(copied);
    g_slot.fluids.store(map != nullptr ? static_cast<int32_t>(map->GetFluids().size()) : 0);
    g_slot.current.store(graphic->IsCurrentMapLoaded());
    g_slot.frames.store(graphic->GetFrameCounter());
    SResourceRegistry* registry = graphic->GetResourceRegistry();
    g_slot.torchRegistered.store(
        SResourceFind(registry, SResourceKey(registry, "SEffect", "torch")) != nullptr ? 1 : 0);
    g_slot.report.store(report.args.number);
}

// Draws the current slot's scene once, between two ticks of the render thread, through a
// recording render interface seen from a camera of its own.
void DrawCurrentScene(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TReportArgs> report;
    if (SReadRecord(record, size, &report) == 0)
        return;
    SGraphicMapSlot& slot = graphic->GetMapSlot(graphic->GetCurrentSlot());
    SMap* map = dynamic_cast<SMap*>(slot.map);
    SViewport view(nullptr, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT, SViewport::SCENE_FLAGS, 1.0f);
    ICamera* camera = view.GetCamera();
    TRecordingRenderInterface recorder;
    if (camera != nullptr && slot.sceneManager != nullptr && map != nullptr)
    {
        camera->SetPosition(SVector3{0.0f, DRAW_CAMERA_HEIGHT, -DRAW_CAMERA_DISTANCE});
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->UpdateMatrices();
        slot.sceneManager->Render(&recorder, &view);
    }
    int32_t fluidMaterials = 0;
    for (IMaterialSource* material : recorder.Materials)
        if (dynamic_cast<SFluidMaterial*>(material) != nullptr)
            ++fluidMaterials;
    int32_t placed = 0;
    if (map != nullptr)
        for (SFluid* fluid : map->GetFluids())
            placed += fluid != nullptr && fluid->GetSceneManager() == slot.sceneManager ? 1 : 0;
    g_draw.fluidMaterials.store(fluidMaterials);
    g_draw.quadDraws.store(static_cast<int32_t>(
        std::count(recorder.Calls.begin(), recorder.Calls.end(), std::string(FLUID_QUAD_DRAW))));
    g_draw.fluidPlaced.store(placed);
    g_draw.report.store(report.args.number);
}

// Writes `object`'s resource file at `path`: the header, then its body.
void WriteResourceFile(SGraphicObject* object, const char* path)
{
    TWriteArchive archive;
    archive.WriteUInt32(SGraphicObject::FILE_MAGIC);
    archive.WriteUInt32(SGraphicObject::FILE_VERSION);
    archive.WriteCString(object->GetName());
    object->Serialize(archive);
    // A body that could not be written whole would leave a file that fails to load.
    ASSERT_EQ(0, archive.HasFailed()) << path;
    TWriteFileBytesIn(path, archive.m_bytes);
}

// Writes "Map/harbour.SMap" with a static mesh, a light, a fluid, a volume and an effect placed
// from "Effect/torch.SEffect", and that effect resource (looping, one looping emitter).
void WriteHarbourMap()
{
    SEffect* torch = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    torch->SetName("torch");
    // A map's torch burns for as long as the map is open. An effect ends at its first update as
    // a copy of its template when it has no emitter, and one that ended by its lifetime leaves
    // the scene whenever its template arrived after that lifetime: either would take it out of
    // the scene before a slow logic thread looks.
    torch->Loop = 1;
    SParticleEmitter* flame =
        dynamic_cast<SParticleEmitter*>(SCRuntime::CreateObjectByName("SParticleEmitter"));
    ASSERT_NE(nullptr, flame);
    flame->SetName("flame");
    flame->EmitterLoop = 1;
    torch->AddEmitter(flame);
    flame->Release();
    WriteResourceFile(torch, "Effect/torch.SEffect");
    SMap* map = static_cast<SMap*>(SCRuntime::CreateObjectByName("SMap"));
    map->SetName("harbour");
    const char* const classes[] = {"SStaticMeshInstance", "SLight", "SFluid", "SVolume", "SEffect"};
    for (const char* className : classes)
    {
        SSceneNode* node = static_cast<SSceneNode*>(SCRuntime::CreateObjectByName(className));
        ASSERT_NE(nullptr, node) << className;
        node->SetName(className);
        map->AddSceneNode(node);
    }
    // The placed effect holds the template's reference, which the map releases with it.
    SEffect* placed = dynamic_cast<SEffect*>(map->GetSceneNodes().back());
    ASSERT_NE(nullptr, placed);
    placed->Template = torch;
    WriteResourceFile(map, "Map/harbour.SMap");
    map->Release();
}

class SGraphicMapLoadThreadsTest : public TPostTest
{
protected:
    void SetUp() override
    {
        TPostTest::SetUp();
        SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
        SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
        SSceneCreators creators = SGetSceneCreators();
        m_creators = creators;
        // The views' cameras as the program makes them, so that frames see the map's nodes.
        creators.CreateCamera = &SCamera::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        creators.LoadNavigation = &SNavigation::LoadNavigation;
        SSetSceneCreators(&creators);
    }
    void TearDown() override
    {
        SSetSceneCreators(&m_creators);
        SSetSceneNodeSerializeFunc(nullptr);
        SSetEffectResSerializeFunc(nullptr);
        TPostTest::TearDown();
    }

    SSceneCreators m_creators;
};

TEST_F(SGraphicMapLoadThreadsTest, AMapFileOpensSwitchesAndClosesThroughTheRings)
{
    WriteHarbourMap();
    // The fixture's facade is unthreaded: this test makes its own on the render thread.
    Release();
    g_mapEvents.store(0);
    g_mapFrames.store(0);
    g_slot.report.store(0);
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
    // A failed assertion returns early: the render thread still ends first.
    struct TStopRender
    {
        std::atomic<int32_t>& stop;
        std::thread& thread;
        ~TStopRender()
        {
            stop.store(1);
            if (thread.joinable())
                thread.join();
        }
    } stopRender{stop, render};
    while (initResult.load() < 0)
        std::this_thread::yield();
    SGraphic* graphic = made.load();
    ASSERT_EQ(1, initResult.load());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto waitFor = [&](const std::function<bool()>& done)
    {
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return done();
    };
    // Runs everything posted so far, then reports the slot as the render side sees it.
    uint32_t reports = 0;
    auto report = [&]
    {
        const uint32_t number = ++reports;
        graphic->PostCommand(&ReportSlot, TReportArgs{number}, 0, "ReportSlot");
        return waitFor([&] { return g_slot.report.load() >= number; });
    };

    graphic->SetGraphicCallBackFun(&CountMapEvent);
    graphic->SetFrameCallBackFun(&CountMapFrame);
    EXPECT_EQ(1, graphic->OpenMap("harbour"));
    ASSERT_TRUE(waitFor([] { return g_mapEvents.load() >= 1; }));
    ASSERT_TRUE(report());
    EXPECT_EQ(1, g_slot.loaded.load());
    EXPECT_EQ(5, g_slot.nodesPlaced.load());
    EXPECT_EQ(1, g_slot.fluids.load());
    EXPECT_EQ(1, g_slot.mapEffects.load());

    graphic->SwitchMap("harbour");
    ASSERT_TRUE(waitFor([] { return g_mapFrames.load() >= 1; }));
    ASSERT_TRUE(report());
    EXPECT_EQ(1, g_slot.current.load());
    const uint32_t frames = g_slot.frames.load();
    ASSERT_TRUE(waitFor(
        [&]
        {
            report();
            return g_slot.frames.load() >= frames + 2;
        }));
    EXPECT_EQ(1, g_slot.torchRegistered.load());
    // The torch, once a copy of its template, stays in the scene the frames after that.
    ASSERT_TRUE(waitFor(
        [&]
        {
            report();
            return g_slot.mapEffectCopied.load() != 0;
        }));
    const uint32_t copiedAt = g_slot.frames.load();
    ASSERT_TRUE(waitFor(
        [&]
        {
            report();
            return g_slot.frames.load() >= copiedAt + 2;
        }));
    EXPECT_EQ(5, g_slot.nodesPlaced.load());

    // A frame of the switched-in scene draws the map's water quad with the water material.
    g_draw.report.store(0);
    graphic->PostCommand(&DrawCurrentScene, TReportArgs{1}, 0, "DrawCurrentScene");
    ASSERT_TRUE(waitFor([] { return g_draw.report.load() >= 1; }));
    EXPECT_EQ(1, g_draw.fluidPlaced.load());
    EXPECT_EQ(1, g_draw.fluidMaterials.load());
    EXPECT_EQ(1, g_draw.quadDraws.load());

    graphic->CloseMap("harbour");
    ASSERT_TRUE(report());
    EXPECT_EQ(0, g_slot.present.load());
    // Nothing holds the placed effect's template any more: the purge freed it.
    EXPECT_EQ(0, g_slot.torchRegistered.load());
    EXPECT_EQ(1, g_mapEvents.load());
    stop.store(1);
    render.join();
    for (const std::string& line : m_log.Take())
        EXPECT_EQ(std::string::npos, line.find("Load Failed")) << line;
}
} // namespace
