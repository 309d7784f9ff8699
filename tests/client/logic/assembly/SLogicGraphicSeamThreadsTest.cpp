// The logic's graphics interface over the real graphics facade, threaded (a render thread ticks
// it on the headless device) and unthreaded: a map file that loads is reported to the logic's
// callback with its object, one that does not exist is not; a node made through the interface
// is announced to the logic's node callback with its address, placed, and read back at that
// address; an effect resource plays and stops; the camera's move is sought to its end; the
// audio system's reference is held once and given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/logic/assembly/SLogicGraphic.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"

namespace
{

constexpr const char* SEAM_MAP = "seam";
constexpr const char* SEAM_EFFECT = "torch";
// The camera's free model: it stays where it is put.
constexpr int32_t CAMERA_MODEL_FREE = 2;

// Writes `object`'s resource file at `path`: the header, then its body.
void WriteResourceFile(SGraphicObject* object, const char* path)
{
    TWriteArchive archive;
    archive.WriteUInt32(SGraphicObject::FILE_MAGIC);
    archive.WriteUInt32(SGraphicObject::FILE_VERSION);
    archive.WriteCString(object->GetName());
    object->Serialize(archive);
    ASSERT_EQ(0, archive.HasFailed()) << path;
    TWriteFileBytesIn(path, archive.m_bytes);
}

// "Map/seam.SMap" with one light, and the effect resource "Effect/torch.SEffect" (no
// emitters).
void WriteSeamFiles()
{
    SEffect* torch = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    ASSERT_NE(nullptr, torch);
    torch->SetName(SEAM_EFFECT);
    WriteResourceFile(torch, "Effect/torch.SEffect");
    torch->Release();
    SMap* map = static_cast<SMap*>(SCRuntime::CreateObjectByName("SMap"));
    ASSERT_NE(nullptr, map);
    map->SetName(SEAM_MAP);
    SSceneNode* light = static_cast<SSceneNode*>(SCRuntime::CreateObjectByName("SLight"));
    ASSERT_NE(nullptr, light);
    light->SetName("light");
    map->AddSceneNode(light);
    WriteResourceFile(map, "Map/seam.SMap");
    map->Release();
}

// What the logic's callbacks heard (logic thread).
struct TLogicEars
{
    std::vector<std::string> events;
    std::vector<SNodeEventRecord> created;
    std::vector<uint32_t> released;
};
TLogicEars g_ears;

void OnLogicEvent(void* object, int32_t event)
{
    g_ears.events.push_back(std::string(static_cast<const char*>(object)) + " " +
                            std::to_string(event));
}

void OnLogicNode(int32_t event, const SNodeEventRecord& record)
{
    if (event == 0)
        g_ears.created.push_back(record);
    else if (event == 1)
        g_ears.released.push_back(record.node);
}

// What the render side holds of a node, read between two ticks.
struct TProbeArgs
{
    uint32_t number;
    int32_t id;
};
struct TProbe
{
    std::atomic<uint32_t> report{0};
    std::atomic<int32_t> current{0};
    std::atomic<int32_t> isEffect{0};
    std::atomic<int32_t> stopping{0};
    std::string effectName;
};
TProbe g_probe;

void Probe(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TProbeArgs> args;
    if (SReadRecord(record, size, &args) == 0)
        return;
    g_probe.current.store(graphic->IsCurrentMapLoaded());
    SEffect* effect = dynamic_cast<SEffect*>(graphic->FindNode(args.args.id));
    g_probe.isEffect.store(effect != nullptr ? 1 : 0);
    g_probe.stopping.store(effect != nullptr ? static_cast<int32_t>(effect->Stopping) : 0);
    g_probe.effectName = effect != nullptr && effect->GetEffectResName() != nullptr
                             ? effect->GetEffectResName()
                             : "";
    g_probe.report.store(args.args.number);
}

class SLogicGraphicSeamThreadsTest : public TPostTest
{
protected:
    void SetUp() override
    {
        TPostTest::SetUp();
        SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
        SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
        m_creators = SGetSceneCreators();
        SSceneCreators creators = m_creators;
        creators.CreateCamera = &SCamera::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        creators.LoadNavigation = &SNavigation::LoadNavigation;
        SSetSceneCreators(&creators);
        g_ears = TLogicEars{};
        g_probe.report.store(0);
    }
    void TearDown() override
    {
        StopRender();
        SSetSceneCreators(&m_creators);
        SSetSceneNodeSerializeFunc(nullptr);
        SSetEffectResSerializeFunc(nullptr);
        TPostTest::TearDown();
    }

    // Replaces the fixture's facade by a threaded one ticked on a render thread; null when its
    // Init failed.
    SGraphic* StartRender()
    {
        Release();
        std::atomic<SGraphic*> made{nullptr};
        std::atomic<int32_t> initResult{-1};
        m_render = std::thread(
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
                while (result == 1 && m_stop.load() == 0)
                    graphic->Tick();
                graphic->Release();
            });
        while (initResult.load() < 0)
            std::this_thread::yield();
        m_threaded = made.load();
        return initResult.load() == 1 ? m_threaded : nullptr;
    }
    void StopRender()
    {
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
        m_threaded = nullptr;
    }

    // Drains the callback ring (threaded) or ticks (unthreaded) until `done` holds, at most two
    // minutes from the first wait.
    bool WaitFor(IGraphic* graphic, const std::function<bool()>& done)
    {
        if (m_deadline == std::chrono::steady_clock::time_point())
            m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < m_deadline)
        {
            if (graphic != m_threaded)
                graphic->Tick();
            graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return done();
    }
    // Runs what was posted so far on the render thread, then what it holds of node `id`.
    bool ProbeNode(int32_t id)
    {
        const uint32_t number = ++m_probes;
        m_threaded->PostCommand(&Probe, TProbeArgs{number, id}, 0, "Probe");
        return WaitFor(m_threaded, [number] { return g_probe.report.load() >= number; });
    }
    // The node the logic made, announced to its node callback: its address, or null.
    void* MadeNode(IGraphic* graphic, SLogicGraphic& logic, int32_t* id)
    {
        logic.SetNodeEventCallBackFun(&OnLogicNode);
        *id = logic.CreateAnimation(1);
        const uint32_t wanted = static_cast<uint32_t>(*id);
        const auto announced = [wanted]
        {
            for (const SNodeEventRecord& r : g_ears.created)
                if (r.node == wanted)
                    return true;
            return false;
        };
        if (*id < 0 || !WaitFor(graphic, announced))
            return nullptr;
        for (const SNodeEventRecord& r : g_ears.created)
            if (r.node == wanted)
                return r.address;
        return nullptr;
    }
    // Places the node through the logic's interface and reads it back at its address until it
    // is there: what was read last.
    std::string PlaceAndRead(IGraphic* graphic, SLogicGraphic& logic, int32_t id, void* address)
    {
        logic.SetSceneNodePos(static_cast<uint32_t>(id), SPosParameter{120, 340, 56});
        std::string seen;
        WaitFor(graphic,
                [&]
                {
                    int32_t x = 0;
                    int32_t y = 0;
                    int32_t z = 0;
                    logic.GetSceneNodePos(address, &x, &y, &z);
                    seen = std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
                    return seen == "120 340 56";
                });
        return seen;
    }

    SSceneCreators m_creators;
    SGraphic* m_threaded = nullptr;
    std::thread m_render;
    std::atomic<int32_t> m_stop{0};
    uint32_t m_probes = 0;
    std::chrono::steady_clock::time_point m_deadline;
};

TEST_F(SLogicGraphicSeamThreadsTest, ThreadedMapsNodesEffectsAndCameraReachTheLogic)
{
    WriteSeamFiles();
    ASSERT_NE(nullptr, StartRender());
    SLogicGraphic logic(m_threaded);

    int32_t width = 0;
    int32_t height = 0;
    logic.GetViewportSize(&width, &height);
    EXPECT_EQ(TGL_FRAME_WIDTH, width);
    EXPECT_EQ(TGL_FRAME_HEIGHT, height);

    // A node: announced with its address, placed and read back there (before a map is current:
    // the octree scene of a loaded map takes no node without a mesh).
    int32_t id = -1;
    void* address = MadeNode(m_threaded, logic, &id);
    ASSERT_NE(nullptr, address) << id;
    EXPECT_EQ("120 340 56", PlaceAndRead(m_threaded, logic, id, address));
    logic.DestroySceneNode(id);
    ASSERT_TRUE(WaitFor(m_threaded, [] { return !g_ears.released.empty(); }));
    EXPECT_EQ(static_cast<uint32_t>(id), g_ears.released.at(0));
    // Gone: the facade answers its address as no node's.
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    logic.GetSceneNodePos(address, &x, &y, &z);
    EXPECT_EQ(-1, x);

    // A map that does not exist is taken by name and its load is reported failed (event 2); the
    // one that exists is reported loaded (event 1) to the logic's callback with its object, and
    // becomes current. The two loads end in either order.
    char object[] = "core";
    logic.SetGraphicCallBackFun(&OnLogicEvent, object);
    EXPECT_EQ(0, logic.OpenMap(nullptr));
    EXPECT_EQ(1, logic.OpenMap("nowhere"));
    EXPECT_EQ(1, logic.OpenMap(SEAM_MAP));
    ASSERT_TRUE(WaitFor(m_threaded, [] { return g_ears.events.size() >= 2; }));
    logic.SwitchMap(SEAM_MAP);
    ASSERT_TRUE(ProbeNode(-1));
    EXPECT_EQ(1, g_probe.current.load());
    std::vector<std::string> events(g_ears.events.begin(), g_ears.events.begin() + 2);
    std::sort(events.begin(), events.end());
    EXPECT_EQ((std::vector<std::string>{"core 1", "core 2"}), events);

    // The effect resource plays where it is asked and stops.
    SPlayEffectRecord request;
    std::strcpy(request.name, SEAM_EFFECT);
    request.x = 10;
    request.y = 20;
    const uint32_t effect = logic.PlayEffect(request);
    ASSERT_NE(0xFFFFFFFFu, effect);
    ASSERT_TRUE(ProbeNode(static_cast<int32_t>(effect)));
    EXPECT_EQ(1, g_probe.isEffect.load());
    EXPECT_EQ(SEAM_EFFECT, g_probe.effectName);
    EXPECT_EQ(0, g_probe.stopping.load());
    logic.StopPlayEffect(effect);
    ASSERT_TRUE(ProbeNode(static_cast<int32_t>(effect)));
    EXPECT_NE(0, g_probe.stopping.load());

    // The camera's move, sought to its end, leaves the camera at its target.
    logic.SetCameraControlModel(CAMERA_MODEL_FREE, 0, 0, 0, 0);
    logic.MoveCameraTo(SPosParameter{300, 400, 500}, 100000);
    logic.SeekCamera(100000);
    std::string seen;
    EXPECT_TRUE(WaitFor(m_threaded,
                        [&]
                        {
                            logic.GetCameraLogicPos(&x, &y, &z);
                            seen = std::to_string(x) + " " + std::to_string(y) + " " +
                                   std::to_string(z);
                            return seen == "300 400 500";
                        }))
        << seen;
}

// Threaded, OpenMap answers 1 before the render thread opens the map. When the render thread
// then refuses it (the map is open already, or every map slot is in use) no load starts, so
// none can end: the refusal reaches the logic as a failed load (event 2), or its load wait
// would wait for its whole limit.
TEST_F(SLogicGraphicSeamThreadsTest, AMapTheRenderThreadRefusesReachesTheLogicAsAFailedLoad)
{
    WriteSeamFiles();
    ASSERT_NE(nullptr, StartRender());
    SLogicGraphic logic(m_threaded);
    char object[] = "core";
    logic.SetGraphicCallBackFun(&OnLogicEvent, object);
    ASSERT_EQ(1, logic.OpenMap(SEAM_MAP));
    ASSERT_TRUE(WaitFor(m_threaded, [] { return g_ears.events.size() >= 1; }));
    EXPECT_EQ("core 1", g_ears.events.at(0));
    m_log.Take();

    // Opened already.
    EXPECT_EQ(1, logic.OpenMap(SEAM_MAP));
    ASSERT_TRUE(WaitFor(m_threaded, [] { return g_ears.events.size() >= 2; }))
        << "no end of the refused open reached the logic";
    EXPECT_EQ("core 2", g_ears.events.at(1));

    // Every slot in use: the three left take maps whose files are missing (each load fails),
    // the next one finds none free.
    for (const char* name : {"nowhere1", "nowhere2", "nowhere3", "nowhere4"})
        EXPECT_EQ(1, logic.OpenMap(name)) << name;
    ASSERT_TRUE(WaitFor(m_threaded, [] { return g_ears.events.size() >= 6; }))
        << g_ears.events.size() << " events";
    for (size_t i = 2; i < g_ears.events.size(); ++i)
        EXPECT_EQ("core 2", g_ears.events[i]) << i;
    const std::vector<std::string> lines = m_log.Take();
    const auto logged = [&lines](const std::string& text)
    { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_TRUE(logged("Tolvek Graphic Error: The Map Has Load. Name : seam"));
    EXPECT_TRUE(logged("Tolvek Graphic Error: Load Map Out Number Max : nowhere4"));
    // The map that was open stays open and current-able: the refusals took nothing from it.
    logic.SwitchMap(SEAM_MAP);
    ASSERT_TRUE(ProbeNode(-1));
    EXPECT_EQ(1, g_probe.current.load());
    EXPECT_EQ(6u, g_ears.events.size()) << "one end for each open";
}

TEST_F(SLogicGraphicSeamThreadsTest, UnthreadedNodesAndTheAudioSystemsReference)
{
    Init();
    SAudioSystem* audio = m_graphic->GetAudioSystem();
    ASSERT_NE(nullptr, audio);
    const uint32_t before = audio->GetRefCount();
    {
        SLogicGraphic logic(m_graphic);
        IAudioSystem* lent = logic.GetAudioSystem();
        EXPECT_EQ(static_cast<IAudioSystem*>(audio), lent);
        EXPECT_EQ(lent, logic.GetAudioSystem());
        // One reference for the adapter, however often the logic asks.
        EXPECT_EQ(before + 1, audio->GetRefCount());

        int32_t id = -1;
        void* address = MadeNode(m_graphic, logic, &id);
        ASSERT_NE(nullptr, address) << id;
        EXPECT_EQ("120 340 56", PlaceAndRead(m_graphic, logic, id, address));
        logic.DestroySceneNode(id);
        ASSERT_TRUE(WaitFor(m_graphic, [] { return !g_ears.released.empty(); }));
        EXPECT_EQ(static_cast<uint32_t>(id), g_ears.released.at(0));
    }
    EXPECT_EQ(before, audio->GetRefCount());
    audio->Release();
}

} // namespace
