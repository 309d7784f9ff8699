/*
 * Checks how the facade comes up and goes down. Each test fills an SGraphicInitInfo, sets the
 * switches of the fakes before it calls Init, and then reads the result back through the facade's
 * getters. The fakes write their calls to TGraphicEvents and the facade's messages go to m_log;
 * Take returns what has gathered and empties it, so a later Take shows just what happened in
 * between. Most expected lists are compared whole and in order, so an added, lost or moved step
 * fails a test. The host's hooks are plain functions and keep what they receive in file-level
 * vectors, which a test clears before Init.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// Init, its failures and the tear-down, on the recording fakes. Init starts
// the resource loader's thread.
namespace
{
using SGraphicInitTest = TGraphicTest;

std::vector<std::string> g_progress;
std::vector<std::string> g_hookCounts;

// Compares the user data by address, so a wrong pointer changes the kept text and fails the
// comparison of the progress list.
void KeepProgress(const char* text, void* userData)
{
    g_progress.push_back(std::string(text) + (userData == &g_progress ? "" : " (other data)"));
}

// Takes a pointer to two numbers, the done count first and the total second: 3 and 7 are kept as
// "3/7".
void KeepHook(const uint32_t* doneAndTotal)
{
    g_hookCounts.push_back(std::to_string(doneAndTotal[0]) + "/" + std::to_string(doneAndTotal[1]));
}

// The test compares just the address that the facade hands back; the body leaves the image
// untouched.
int32_t FakeDecoder(const char*, SDecodedImage*)
{
    return 1;
}

void FakeRelease(SDecodedImage*)
{
}

TEST_F(SGraphicInitTest, InitBringsTheFacadeUpInItsOrder)
{
    g_progress.clear();
    SGraphicInitInfo info = Info(1136, 640, 0);
    info.displayMode = 1;
    // 5 differs from the 1 in the switches around it, so a mix-up with one of them would show in
    // the mode record read below.
    info.deviceValue = 5;
    info.multisample = 1;
    info.lowDensityScreen = 1;
    info.progress = &KeepProgress;
    info.progressData = &g_progress;
    ASSERT_EQ(1, m_graphic->Init(&info));

    // The texts carry no "(other data)" suffix, so this also proves that progressData reached the
    // callback.
    EXPECT_EQ((std::vector<std::string>{"Adapter Init", "Display Init", "Engine Init"}),
              g_progress);
    // The perspective camera's distance fits its angle: half of the height 640 over tan(0.785398 /
    // 2) is 320 / 0.414214 = 772.548, the distance at which 640 units fill the view from top to
    // bottom. The orthographic camera takes the height 640 directly.
    EXPECT_EQ((std::vector<std::string>{
                  "create device",
                  "device Init",
                  "device SetDisplayMode 1136x640",
                  "create camera", // the main view's
                  "create glyph table",
                  "create static-mesh tree",
                  "create image units",
                  "create SShadowProject",
                  "create camera", // the UI effects' perspective view
                  "create camera", // and their orthographic one
                  "camera SetProjection 0 0.785398 0",
                  "camera SetRotation 0 0 0 1",
                  "camera SetPosition 0 0 -772.548",
                  "camera UpdateMatrices",
                  "camera SetProjection 1 0 640",
                  "camera SetRotation 0 0 0 1",
                  "camera SetPosition 0 0 -1000",
                  "camera UpdateMatrices",
                  "create camera", // the off-screen view's
                  "create SViewController",
                  "controller SetCamera",
                  "BeginRender 1136x640",
                  "SetViewport 0 0 1136 640",
                  "Clear 1 0 1 1 0 1",
                  "EndRender",
                  "Present 1136x640",
                  "shadow map 2048",
                  "BeginRender 1136x640", // the warm-up frame, not presented
                  "Clear 1 0 1 1 0 1",
                  "camera SetPosition 0 0 0",
                  "camera SetRotation 0 0 0 1",
                  "camera UpdateMatrices",
                  "EndRender",
              }),
              TGraphicEvents::Take());
    // A normal unthreaded start logs nothing; the threaded one reports its ring sizes.
    EXPECT_TRUE(m_log.Take().empty());

    EXPECT_EQ(1, m_graphic->IsInitialised());
    EXPECT_EQ(0, m_graphic->IsThreaded());
    // The device's display-mode record, in its order.
    const SAdapterDisplayMode& mode = static_cast<TFakeAdapter*>(m_graphic->GetDevice())->m_mode;
    EXPECT_EQ(1u, mode.Kind);
    EXPECT_EQ(1u, mode.DisplayMode);
    EXPECT_EQ(1u, mode.Multisample);
    EXPECT_EQ(5u, mode.DeviceValue);
    EXPECT_EQ(0u, mode.Reserved0);
    EXPECT_EQ(0u, mode.Threaded);
    EXPECT_EQ(0u, mode.Reserved1);
    EXPECT_EQ(2u, mode.Reserved2);
    EXPECT_EQ(1136u, mode.Width);
    EXPECT_EQ(640u, mode.Height);
    // One reference means that the facade is the sole holder, so releasing the facade destroys the
    // device.
    EXPECT_EQ(1u, m_graphic->GetDevice()->GetRefCount());
    EXPECT_EQ(1u, m_graphic->GetDisplayMode());
    EXPECT_EQ(1u, m_graphic->GetMultisample());
    EXPECT_EQ(1u, m_graphic->GetLowDensityScreen());

    const SGraphicViewport& viewport = m_graphic->GetViewport();
    EXPECT_EQ(0u, viewport.X);
    EXPECT_EQ(1136u, viewport.Width);
    EXPECT_EQ(640u, viewport.Height);
    EXPECT_EQ(1.0f, viewport.MaxZ);
    SViewport* main = m_graphic->GetMainView();
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(0x111117Fu, main->Flags);
    // The aspect is width over height, here 1.775.
    EXPECT_FLOAT_EQ(1136.0f / 640.0f, static_cast<TFakeCamera*>(main->GetCamera())->m_aspect);
    // Several cameras are made during Init; the controller must get the main view's, not a UI or
    // off-screen one.
    EXPECT_EQ(main->GetCamera(), TStandInViewController::s_lastCamera);
    SViewport* offscreen = m_graphic->GetOffscreenView();
    ASSERT_NE(nullptr, offscreen);
    EXPECT_EQ(1136u, offscreen->Width);
    EXPECT_EQ(640u, offscreen->Height);
    EXPECT_EQ(0x111117Fu, offscreen->Flags);
    EXPECT_NE(main->GetCamera(), offscreen->GetCamera());
    EXPECT_NE(nullptr, m_graphic->GetResourceRegistry());
    EXPECT_NE(nullptr, m_graphic->GetResourceLoader());
    // The next test sets downloadOnDemand and gets a list from this getter.
    EXPECT_EQ(nullptr, m_graphic->GetCasualDrawList());
    // Unthreaded there are no rings.
    EXPECT_EQ(0u, m_graphic->GetCommandRing().GetBufferSize());

    // A second Init does nothing.
    EXPECT_EQ(1, m_graphic->Init(&info));
    // The earlier Take emptied the record, so an empty list here means that the second call
    // returned 1 without touching the device or making an object.
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicInitTest, InitKeepsTheHostsSwitchesAndHooks)
{
    g_hookCounts.clear();
    TFakeAdapter::s_reportCounts = 1;
    SGraphicInitInfo info = Info(64, 48, 0);
    info.textureQuality = 2;
    info.downloadOnDemand = 1;
    info.displayHook = &KeepHook;
    info.loaderQueryHook = &FakeDecoder;
    info.loaderNotifyHook = &FakeRelease;
    ASSERT_EQ(1, m_graphic->Init(&info));
    // Take empties the record, so the list is kept in a local to be looked at several times.
    const std::vector<std::string> events = TGraphicEvents::Take();
    // An ASSERT stops the test here, before events[2] and events[3] could be read past the end of
    // a short list.
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ("device SetDisplayMode 64x48", events[2]);
    // The texture quality 2 is the first number. The call comes right after the display mode is
    // set and before the scene objects are made.
    EXPECT_EQ("SetLowMemState 2 0", events[3]);
    // Only the presence is checked, not the place in the order. The exact list of the first test,
    // which does not ask for downloads, has no such entry.
    EXPECT_NE(std::find(events.begin(), events.end(), "create placeholder list"), events.end());
    // A single entry shows that the hook ran once.
    EXPECT_EQ(std::vector<std::string>{"3/7"}, g_hookCounts);
    EXPECT_EQ(1, m_graphic->IsDownloadEnabled());
    EXPECT_EQ(1, m_graphic->IsLowMemState());
    EXPECT_EQ(2u, m_graphic->GetTextureQuality());
    EXPECT_EQ(&FakeDecoder, m_graphic->GetImageDecoder());
    EXPECT_EQ(&FakeRelease, m_graphic->GetImageRelease());
    EXPECT_NE(nullptr, m_graphic->GetCasualDrawList());
}

TEST_F(SGraphicInitTest, TheUiScaleFollowsTheScreensShape)
{
    struct Case
    {
        uint32_t width;
        uint32_t height;
        float scale;
    };
    // The scale is measured against 800x480, whose shape 1.6667 is the dividing line. 1136x640 has
    // the shape 1.775 and gives 640 / 480 = 1.3333; 1024x768 has 1.3333 and gives 1024 / 800 =
    // 1.28; 960x640 has 1.5 and gives 960 / 800 = 1.2. At 800x480 both ways give 1.
    const Case cases[] = {
        {1136, 640, 1.3333333f}, // wide: by height
        {1024, 768, 1.28f},      // narrow: by width
        {800, 480, 1.0f},        // exactly 1.6666666: by height
        {960, 640, 1.2f},
    };
    for (const Case& c : cases)
    {
        // Init does nothing on a facade that is already up, so each case needs a new one. The
        // first pass drops the facade that came with the fixture.
        ReleaseGraphic();
        m_graphic = CreateGraphic(&m_log);
        const SGraphicInitInfo info = Info(c.width, c.height, 0);
        ASSERT_EQ(1, m_graphic->Init(&info));
        // All cases share this line, so the size is added to the message to tell which one failed.
        EXPECT_FLOAT_EQ(c.scale, m_graphic->GetUiScale()) << c.width << "x" << c.height;
    }
}

TEST_F(SGraphicInitTest, AShadowMapOfNoSideTurnsTheMainViewsShadowsOff)
{
    // Has to be set before Init, because Init creates the shadow map.
    TStandInShadowProject::s_mapSize = 0;
    InitQuietly(0);
    // Clearing the bit 0x100000 turns 0x111117F into 0x101117F and leaves the other flags alone.
    // The off-screen view keeps the bit.
    EXPECT_EQ(0x111117Fu & ~0x100000u, m_graphic->GetMainView()->Flags);
    EXPECT_EQ(0x111117Fu, m_graphic->GetOffscreenView()->Flags);
}

TEST_F(SGraphicInitTest, NoDeviceFailsInit)
{
    // The creator is set on the class and not on m_graphic, so it is in force for whichever facade
    // calls Init next.
    SGraphic::SetAdapterCreator([]() -> IAdapter* { return nullptr; });
    const SGraphicInitInfo info = Info(64, 48, 0);
    EXPECT_EQ(0, m_graphic->Init(&info));
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic SCreateAdapter Failed"}, m_log.Take());
    EXPECT_EQ(0, m_graphic->IsInitialised());
    EXPECT_EQ(0, m_graphic->Init(nullptr));
}

TEST_F(SGraphicInitTest, ADeviceThatFailsItsInitFailsInit)
{
    TFakeAdapter::s_initResult = 0;
    const SGraphicInitInfo info = Info(64, 48, 0);
    EXPECT_EQ(0, m_graphic->Init(&info));
    // The space at the end belongs to the logged text; the comparison is exact.
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Adapter init Failed "}, m_log.Take());
    // The device made before the failure stays until the facade goes.
    EXPECT_EQ(1, TFakeAdapter::s_alive);
    ReleaseGraphic();
    EXPECT_EQ(0, TFakeAdapter::s_alive);
}

TEST_F(SGraphicInitTest, ARetryAfterAFailedDisplaySetUpHoldsOneDevice)
{
    TFakeAdapter::s_displayResult = 0;
    const SGraphicInitInfo info = Info(64, 48, 0);
    EXPECT_EQ(0, m_graphic->Init(&info));
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic SetDisplayMode Failed! "}, m_log.Take());
    // Init stops at the failed step: no camera, view or other object follows the display mode.
    EXPECT_EQ(
        (std::vector<std::string>{"create device", "device Init", "device SetDisplayMode 64x48"}),
        TGraphicEvents::Take());

    TFakeAdapter::s_displayResult = 1;
    EXPECT_EQ(1, m_graphic->Init(&info));
    const std::vector<std::string> events = TGraphicEvents::Take();
    ASSERT_GE(events.size(), 2u);
    // The device of the failed try goes before the new one comes.
    EXPECT_EQ("destroy device", events[0]);
    EXPECT_EQ("create device", events[1]);
    // A device left over from the failed try would make this 2.
    EXPECT_EQ(1, TFakeAdapter::s_alive);
    EXPECT_EQ(1u, m_graphic->GetDevice()->GetRefCount());
}

TEST_F(SGraphicInitTest, ThreadedInitMakesTheRingsAndPostsTheDisplaySize)
{
    const SGraphicInitInfo info = Info(1136, 640, 1);
    ASSERT_EQ(1, m_graphic->Init(&info));
    EXPECT_EQ(1, m_graphic->IsThreaded());
    EXPECT_EQ(1u, static_cast<TFakeAdapter*>(m_graphic->GetDevice())->m_mode.Threaded);
    // The two literals join into one line. 4194304 bytes are 4 MiB for commands and 262144 bytes
    // are 256 KiB for callbacks.
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Thread Data Init : Command 4194304 "
                                       "Callback 262144"},
              m_log.Take());
    EXPECT_EQ(4194304u, m_graphic->GetCommandRing().GetBufferSize());
    EXPECT_EQ(262144u, m_graphic->GetCallbackRing().GetBufferSize());

    std::vector<uint8_t> record;
    // Nothing has drained the callback ring yet, so the record that Init posted still waits.
    // ReadCopy takes it out and returns 1.
    ASSERT_EQ(1, m_graphic->GetCallbackRing().ReadCopy(record));
    // A 16-byte header and two 4-byte numbers.
    EXPECT_EQ(24u, record.size());
    SRecordHeader header;
    ASSERT_EQ(1, SReadRecord(record.data(), static_cast<uint32_t>(record.size()), &header));
    EXPECT_EQ(&SGraphic::ExecDisplaySize, header.handler);
    EXPECT_EQ(0u, header.adjustment);
    uint32_t widthAndHeight[2];
    // The arguments start behind the 16-byte header. They are copied out because a byte buffer
    // should not be read through a pointer to another type.
    std::memcpy(widthAndHeight, record.data() + 16, sizeof(widthAndHeight));
    EXPECT_EQ(1136u, widthAndHeight[0]);
    EXPECT_EQ(640u, widthAndHeight[1]);
    // The ring is empty now, so Init posted exactly one record.
    EXPECT_EQ(0, m_graphic->GetCallbackRing().ReadCopy(record));
}

TEST_F(SGraphicInitTest, WithoutTheSceneModuleItsObjectsAreAbsent)
{
    // Must come before Init, which is where the creators are used.
    SSetSceneCreators(nullptr);
    InitQuietly(0);
    EXPECT_EQ(nullptr, m_graphic->GetMainView()->GetCamera());
    EXPECT_EQ(nullptr, m_graphic->GetFontGlyphTable());
    EXPECT_EQ(nullptr, m_graphic->GetStaticMeshTree());
    EXPECT_EQ(nullptr, m_graphic->GetImageUnit());
    // The view controller does not come from the scene creators, so it is still made, but it ends
    // up without a camera.
    EXPECT_NE(nullptr, m_graphic->GetViewController());
    EXPECT_EQ(nullptr, TStandInViewController::s_lastCamera);
}

TEST_F(SGraphicInitTest, InitMakesTwoOfEachRenderBatch)
{
    // Before Init the getters answer null, so callers may ask early but must check.
    EXPECT_EQ(nullptr, m_graphic->GetTerrainRoseBatch(0));
    EXPECT_EQ(nullptr, m_graphic->GetEmitterBatch(1));
    InitQuietly(0);
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(nullptr, m_graphic->GetTerrainRoseBatch(i));
        EXPECT_NE(nullptr, m_graphic->GetStaticMeshRoseBatch(i));
        EXPECT_NE(nullptr, m_graphic->GetEmitterBatch(i));
    }
    // The two slots must hold separate objects, not one object stored twice.
    EXPECT_NE(m_graphic->GetTerrainRoseBatch(0), m_graphic->GetTerrainRoseBatch(1));
    EXPECT_NE(m_graphic->GetStaticMeshRoseBatch(0), m_graphic->GetStaticMeshRoseBatch(1));
    EXPECT_NE(m_graphic->GetEmitterBatch(0), m_graphic->GetEmitterBatch(1));
    // Without a map the vegetation has nothing to draw on.
    EXPECT_EQ(0, m_graphic->IsCurrentMapLoaded());
    EXPECT_EQ(nullptr, m_graphic->GetCurrentSceneManager());
}

// A resource that records its destruction under its name.
class TNamedObject : public SGraphicObject
{
public:
    // The name also goes into the key by which the last test looks the object up.
    explicit TNamedObject(const char* name) { SetName(name); }

protected:
    // Protected, so a test can neither put such an object on the stack nor delete it directly; it
    // goes when its last holder releases it. GetName still works here because the base part is
    // destroyed after this body.
    ~TNamedObject() override { TGraphicEvents::Add(std::string("destroy ") + GetName()); }
};

TEST_F(SGraphicInitTest, TheLastReleaseTearsDownInOrder)
{
    SGraphicInitInfo info = Info(64, 48, 0);
    // Makes Init create the placeholder list too, so that its destruction can be checked below.
    info.downloadOnDemand = 1;
    ASSERT_EQ(1, m_graphic->Init(&info));
    // Drops the events of Init; the list below is to hold the tear-down alone.
    TGraphicEvents::Clear();

    // The objects are handed over as raw pointers and never released here. Their "destroy" events
    // prove that the facade owns what is put in its lists, slots and maps.
    m_graphic->GetKeptList().push_back(new TNamedObject("kept"));
    SGraphicMapSlot& slot = m_graphic->GetMapSlot(2);
    slot.map = new TNamedObject("map");
    slot.sceneManager = new TFakeScene();
    slot.id = 7;
    m_graphic->GetNodeMap()[5] = new TNamedObject("node");
    m_graphic->GetDyingNodeMap()[6] = new TNamedObject("dying node");

    ReleaseGraphic();
    // Contents go first: the kept objects, then the map slot with its scene cleared and destroyed
    // before its map, then the nodes. The objects made by Init follow, and the device goes last,
    // after everything that was created after it.
    EXPECT_EQ((std::vector<std::string>{
                  "destroy kept",
                  "scene Clear",
                  "scene Destroy",
                  "destroy map",
                  "destroy node",
                  "destroy dying node",
                  "destroy glyph table",
                  "destroy static-mesh tree",
                  "destroy image units",
                  "destroy SShadowProject",
                  "destroy placeholder list",
                  "destroy SViewController",
                  "destroy device",
              }),
              TGraphicEvents::Take());
}

TEST_F(SGraphicInitTest, TheFacadeIsTheResourceLayersHost)
{
    InitQuietly(0);
    // Init registers the facade itself as the host of the resource layer.
    EXPECT_EQ(m_graphic, SGetResourceHost());
    TNamedObject* map = new TNamedObject("castle");
    m_graphic->GetMapSlot(3).map = map;
    // The key is built from the type name and the object's name, so it can be computed without the
    // object. The lookup must find the map in slot 3 by this key alone.
    const uint32_t key = SResourceKey(nullptr, "SGraphicObject", "castle");
    EXPECT_EQ(map, m_graphic->FindOpenMap(key));
    // A key that matches no slot gives null, not a failure.
    EXPECT_EQ(nullptr, m_graphic->FindOpenMap(key + 1));
    // A free function without a facade argument: the text reaches m_log through the registered
    // host, which puts "Tolvek Graphic " in front.
    SGraphicOutputLine("from the loader");
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic from the loader"}, m_log.Take());
}
} // namespace
