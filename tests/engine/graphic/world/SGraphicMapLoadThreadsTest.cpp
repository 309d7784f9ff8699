// The logic thread opens, switches to and closes a real map read from its file while the render
// thread ticks: the load's end reaches the logic as event 1, the map's nodes (an effect among them,
// which needs the program's embedded-effect serializers) stand in the slot's scene, and closing
// empties the slot.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/facade/SGraphicRecord.h"
#include "engine/graphic/facade/SSceneCreators.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"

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
    std::atomic<int32_t> current{0};
    std::atomic<uint32_t> frames{0};
};
TSlotState g_slot;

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
    if (map != nullptr)
        for (SSceneNode* node : map->GetSceneNodes())
        {
            if (node != nullptr && node->GetSceneManager() == slot->sceneManager)
                ++placed;
            // Placed by the map and holding the template its file names.
            const SEffect* effect = dynamic_cast<const SEffect*>(node);
            if (effect != nullptr && effect->IsMapEffect != 0 && effect->GetTemplate() != nullptr &&
                std::string(effect->GetTemplate()->GetName()) == "torch")
                ++mapEffects;
        }
    g_slot.nodesPlaced.store(placed);
    g_slot.mapEffects.store(mapEffects);
    g_slot.fluids.store(map != nullptr ? static_cast<int32_t>(map->GetFluids().size()) : 0);
    g_slot.current.store(graphic->IsCurrentMapLoaded());
    g_slot.frames.store(graphic->GetFrameCounter());
    g_slot.report.store(report.args.number);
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
// from "Effect/torch.SEffect", and that effect resource (no emitters).
void WriteHarbourMap()
{
    SEffect* torch = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    torch->SetName("torch");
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

    graphic->CloseMap("harbour");
    ASSERT_TRUE(report());
    EXPECT_EQ(0, g_slot.present.load());
    EXPECT_EQ(1, g_mapEvents.load());
    stop.store(1);
    render.join();
    for (const std::string& line : m_log.Take())
        EXPECT_EQ(std::string::npos, line.find("Load Failed")) << line;
}
} // namespace
