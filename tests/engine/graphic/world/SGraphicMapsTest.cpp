#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/sceneapi/ISceneDevice.h"
#include "engine/sceneapi/SSceneHost.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

namespace
{
using TStrings = std::vector<std::string>;

int32_t g_graphicEvents = 0;
void CountGraphicEvent(int32_t event, int32_t value1, int32_t value2)
{
    // A report with another event number or a non-zero value leaves the count alone, so the tests
    // check the payload as well as the arrival.
    if (event == 1 && value1 == 0 && value2 == 0)
        ++g_graphicEvents;
}

int32_t g_frameCallbacks = 0;
void CountFrame()
{
    ++g_frameCallbacks;
}

class SGraphicMapsTest : public TWorldTest
{
};

TEST_F(SGraphicMapsTest, OpeningMakesTheSlotAndStartsTheLoad)
{
    InitQuietly(0);
    EXPECT_EQ(1, m_graphic->OpenMap("field"));
    // The order matters here: the navigation and the scene exist before the map's own load is
    // started, and the navigation's path is built from the map name, "field" giving
    // "Map/field.Nav".
    EXPECT_EQ((TStrings{"navigation Map/field.Nav", "create scene",
                        "navigation PrepareLoad Map/field.Nav", "map LoadOverlapped field 1"}),
              TGraphicEvents::Take());
    SGraphicMapSlot& slot = m_graphic->GetMapSlot(0);
    ASSERT_NE(nullptr, slot.map);
    EXPECT_STREQ("field", slot.map->GetName());
    EXPECT_NE(nullptr, slot.navigation);
    EXPECT_NE(nullptr, slot.sceneManager);
    EXPECT_EQ(0, m_graphic->OpenMap(nullptr));
}

TEST_F(SGraphicMapsTest, FourMapsOpenAFifthAndATwiceOpenedNameAreRefused)
{
    InitQuietly(0);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_EQ(1, m_graphic->OpenMap(name));
    // Drops the events of the four good opens, so that the empty list further down shows the
    // refused ones created nothing and started no load.
    TGraphicEvents::Clear();
    EXPECT_EQ(0, m_graphic->OpenMap("e"));
    EXPECT_EQ(0, m_graphic->OpenMap("b"));
    // "b" is refused as already loaded although all four slots are taken, so the name is compared
    // before the free slot is looked for. Swapping those checks would change the second message.
    EXPECT_EQ((TStrings{"Tolvek Graphic Error: Load Map Out Number Max : e",
                        "Tolvek Graphic Error: The Map Has Load. Name : b"}),
              m_log.Take());
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    // Slots fill in the order of opening, so the fourth map sits at index 3.
    EXPECT_EQ(m_graphic->GetMapSlot(3).map, m_graphic->FindMapByName("d")->map);
    EXPECT_EQ(nullptr, m_graphic->FindMapByName("e"));
}

TEST_F(SGraphicMapsTest, NamesThatLeaveTheGameFolderAreRefusedBeforePosting)
{
    // Threaded mode makes the refusal visible: had a refused name been posted, RunNextPosted would
    // return a record's size instead of 0.
    InitQuietly(1);
    EXPECT_EQ(0, m_graphic->OpenMap("../secret"));
    EXPECT_EQ(0, m_graphic->OpenMap("/abs"));
    // This path goes down one folder and up two, ending one above its start, so looking only at
    // the beginning of the name would miss it.
    EXPECT_EQ(nullptr, m_graphic->LoadNavigation("a/../../b"));
    EXPECT_EQ(0u, RunNextPosted());
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning: Map Name Refused: ../secret",
                        "Tolvek Graphic Warning: Map Name Refused: /abs",
                        "Tolvek Graphic Warning: Navigation Name Refused: a/../../b"}),
              m_log.Take());
    // A name holding dots that are no segment of their own is a name like any other.
    EXPECT_EQ(1, m_graphic->OpenMap("a..b"));
    EXPECT_EQ(80u, RunNextPosted());
}

TEST_F(SGraphicMapsTest, ThreadedMapRecordsAreEightyBytesAndOpenAnswersOne)
{
    InitQuietly(1);
    EXPECT_EQ(1, m_graphic->OpenMap("field"));
    // The 1 from OpenMap only says that the request was accepted. The slot can be found once the
    // render side has run the record.
    EXPECT_EQ(nullptr, m_graphic->FindMapByName("field"));
    EXPECT_EQ(80u, RunNextPosted());
    ASSERT_NE(nullptr, m_graphic->FindMapByName("field"));
    Map(0)->MarkLoaded();
    m_graphic->SwitchMap("field");
    EXPECT_EQ(80u, RunNextPosted());
    // 0 is a slot index here, while -1 stands for no pending switch. Even for a loaded map the
    // record only notes the switch, and ApplyPendingSwitch carries it out.
    EXPECT_EQ(0, m_graphic->GetPendingSwitchSlot());
    m_graphic->CloseMap("field");
    EXPECT_EQ(80u, RunNextPosted());
    EXPECT_EQ(nullptr, m_graphic->FindMapByName("field"));
    // An empty or null name is dropped before anything is posted, which the empty queue confirms.
    m_graphic->CloseMap("");
    m_graphic->SwitchMap(nullptr);
    EXPECT_EQ(0u, RunNextPosted());
}

TEST_F(SGraphicMapsTest, ASwitchToALoadingMapAppliesInTheFirstFrameAfterItsLoad)
{
    InitQuietly(0);
    m_graphic->SetFrameCallBackFun(&CountFrame);
    g_frameCallbacks = 0;
    TFakeVolume volume;
    // The expected camera angles come from these: -90 degrees wraps to 270, which is 4.71239
    // radians, and 45 degrees is 0.785398.
    volume.m_yaw = -90.0f;
    volume.m_pitch = 45.0f;
    TFakeScene::s_volume = &volume;
    Controller()->m_model = 1;
    AddNode(7, "hero");
    m_graphic->OpenMap("a");
    m_graphic->OpenMap("b");
    TGraphicEvents::Clear();

    m_graphic->SwitchMap("b");
    EXPECT_EQ((TStrings{"Tolvek Graphic Switch b"}), m_log.Take());
    // The current slot moves to "b" at once, before its load has ended; the pending index is what
    // holds back the rest of the switch.
    EXPECT_EQ(1u, m_graphic->GetCurrentSlot());
    EXPECT_EQ(1, m_graphic->GetPendingSwitchSlot());
    // Applying while the map still loads must change nothing: the switch stays pending, no frame
    // callback fires and no node enters the scene, so it can be called again every frame.
    m_graphic->ApplyPendingSwitch();
    EXPECT_EQ(1, m_graphic->GetPendingSwitchSlot());
    EXPECT_EQ(0, g_frameCallbacks);
    EXPECT_TRUE(Events("scene AddSceneNode").empty());

    Map(1)->MarkLoaded();
    TGraphicEvents::Clear();
    m_graphic->ApplyPendingSwitch();
    EXPECT_EQ(-1, m_graphic->GetPendingSwitchSlot());
    EXPECT_EQ(1, g_frameCallbacks);
    // Without a focus node the camera goes 550 above the volume and takes its angles, wrapped.
    EXPECT_EQ(
        (TStrings{"node StopMove hero", "scene AddSceneNode hero", "scene UpdateVolumeAt 0 0 0",
                  "controller ResetControlState", "controller SetPosition 1 552 3",
                  "controller SetYawPitch 4.71239 0.785398"}),
        TGraphicEvents::Take());
}

TEST_F(SGraphicMapsTest, AFocusNodeFindsTheVolumeAtItsWorldPositionAndKeepsABlendingCamera)
{
    InitQuietly(0);
    TFakeVolume volume;
    TFakeScene::s_volume = &volume;
    TFakeNode* hero = AddNode(7, "hero");
    // The volume lookup must use the converted position, 15 27 24, and neither these raw logic
    // values nor the 0 0 0 used without a focus node.
    hero->m_logic[0] = 5.0f;
    hero->m_logic[1] = 6.0f;
    hero->m_logic[2] = 7.0f;
    m_graphic->_SetViewFocus(7);
    m_graphic->OpenMap("a");
    Map(0)->MarkLoaded();
    Controller()->m_positionBlending = 1;
    m_graphic->SwitchMap("a");
    TGraphicEvents::Clear();
    m_graphic->ApplyPendingSwitch();
    EXPECT_EQ((TStrings{"AddSceneNode hero", "UpdateVolumeAt 15 27 24"}), Events("scene "));
}

TEST_F(SGraphicMapsTest, ASwitchToAMapNotOpenTakesTheNodesOutAndKeepsTheSlot)
{
    InitQuietly(0);
    OpenLoaded("a");
    AddNode(3, "tree");
    TGraphicEvents::Clear();
    // The nodes leave the scene although the name matches no open map, so a failed switch is not
    // without effect: only the slot and the pending index stay as they were.
    m_graphic->SwitchMap("nowhere");
    EXPECT_EQ((TStrings{"scene RemoveSceneNode tree", "shadow ResetForMap"}),
              TGraphicEvents::Take());
    EXPECT_EQ(0u, m_graphic->GetCurrentSlot());
    EXPECT_EQ(-1, m_graphic->GetPendingSwitchSlot());
}

TEST_F(SGraphicMapsTest, AMarkedEffectEndsWithTheMapItBelongsTo)
{
    InitQuietly(0);
    OpenLoaded("a");
    SObject* effect = SCRuntime::CreateObjectByName("SEffect");
    effect->SetName("spark");
    effect->SetMarked();
    m_graphic->GetNodeMap()[4] = static_cast<SGraphicObject*>(effect);
    AddNode(5, "tree");
    TGraphicEvents::Clear();
    // Switching to the same open map is enough to drop the marked effect's entry, while the
    // unmarked node keeps its own.
    m_graphic->SwitchMap("a");
    EXPECT_EQ(1u, m_graphic->GetNodeMap().count(5));
    EXPECT_EQ(0u, m_graphic->GetNodeMap().count(4));
}

TEST_F(SGraphicMapsTest, ClosingReleasesTheSlotAndResetsTheController)
{
    InitQuietly(0);
    OpenLoaded("a");
    // A value other than -1, so that the check after closing proves the id was reset.
    m_graphic->GetMapSlot(0).id = 12;
    m_graphic->CloseMap("a");
    // The controller is told first, while the map still exists. The map is unloaded before it is
    // destroyed, the scene goes after the map, and the controller's reset comes last.
    EXPECT_EQ(
        (TStrings{"controller OnMapClose", "map Unload a", "navigation released Map/a.Nav",
                  "map destroyed a pending 0", "scene Destroy", "controller ResetForMapClose"}),
        TGraphicEvents::Take());
    SGraphicMapSlot& slot = m_graphic->GetMapSlot(0);
    EXPECT_EQ(nullptr, slot.map);
    EXPECT_EQ(nullptr, slot.navigation);
    EXPECT_EQ(nullptr, slot.sceneManager);
    EXPECT_EQ(-1, slot.id);
    // The name no longer matches a slot, so a second close does nothing.
    m_graphic->CloseMap("a");
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicMapsTest, ClosingAMapThatIsLoadingWaitsForItsLoad)
{
    InitQuietly(0);
    TStandInMap::s_realLoad = 1;
    m_graphic->OpenMap("ghost");
    // The loader thread fails the missing file; the close runs its completions until then.
    m_graphic->CloseMap("ghost");
    // Events returns the matching entries with the prefix cut off, hence the leading space.
    // "pending 0" shows that no load was outstanding when the map was destroyed.
    const TStrings events = Events("map destroyed");
    EXPECT_EQ((TStrings{" ghost pending 0"}), events);
}

TEST_F(SGraphicMapsTest, ConversionsWithoutANavigation)
{
    InitQuietly(0);
    // Filled with 9 so that the zeros must have been written by the call.
    int32_t logic[3] = {9, 9, 9};
    m_graphic->WorldToLogicPos({100.0f, 200.0f, 300.0f}, logic);
    EXPECT_EQ(0, logic[0]);
    EXPECT_EQ(0, logic[1]);
    EXPECT_EQ(0, logic[2]);
    const float in[3] = {1.5f, 2.5f, 3.5f};
    SVector3 world{0.0f, 0.0f, 0.0f};
    // Without a navigation the float conversion passes its input through, whereas the integer one
    // below leaves its output untouched, so 7 stays 7.
    m_graphic->LogicToWorldPosF(in, &world);
    EXPECT_EQ(1.5f, world.x);
    EXPECT_EQ(2.5f, world.y);
    EXPECT_EQ(3.5f, world.z);
    const int32_t whole[3] = {1, 2, 3};
    world = {7.0f, 8.0f, 9.0f};
    m_graphic->LogicToWorldPos(whole, &world);
    EXPECT_EQ(7.0f, world.x);
    SVector3 point{1.0f, 2.0f, 3.0f};
    m_graphic->SnapToGround(&point);
    EXPECT_EQ(2.0f, point.y);
    EXPECT_EQ(0, m_graphic->QueryPositionFlags(point));
    EXPECT_EQ(0, m_graphic->CameraPositionQuery(point));
}

TEST_F(SGraphicMapsTest, ConversionsThroughTheCurrentNavigation)
{
    InitQuietly(0);
    OpenLoaded("a");
    const int32_t logic[3] = {1, 2, 3};
    SVector3 world{0.0f, 0.0f, 0.0f};
    m_graphic->LogicToWorldPos(logic, &world);
    EXPECT_EQ(11.0f, world.x);
    EXPECT_EQ(23.0f, world.y);
    EXPECT_EQ(28.0f, world.z);
    // Converting the result back must give the starting 1, 2, 3, so the two directions have to
    // stay exact inverses.
    int32_t back[3] = {0, 0, 0};
    m_graphic->WorldToLogicPos(world, back);
    EXPECT_EQ(1, back[0]);
    EXPECT_EQ(2, back[1]);
    EXPECT_EQ(3, back[2]);
    SVector3 point{5.0f, 99.0f, 5.0f};
    m_graphic->SnapToGround(&point);
    EXPECT_EQ(20.0f, point.y);
}

TEST_F(SGraphicMapsTest, OnDemandTheLogicHearsOnceWhenTheMapsResourcesAreReady)
{
    SGraphicInitInfo info = Info(64, 48, 0);
    info.downloadOnDemand = 1;
    ASSERT_EQ(1, m_graphic->Init(&info));
    g_graphicEvents = 0;
    m_graphic->SetGraphicCallBackFun(&CountGraphicEvent);
    m_graphic->OpenMap("far");
    // The map is open but its resources are not ready, so this check reports nothing.
    m_graphic->CheckMapLoaded();
    EXPECT_EQ(0, g_graphicEvents);
    Map(0)->m_resourcesReady = 1;
    // Called twice on purpose: the first call reports, and the second must not repeat the event
    // although the resources are still ready.
    m_graphic->CheckMapLoaded();
    m_graphic->CheckMapLoaded();
    EXPECT_EQ(1, g_graphicEvents);
}

TEST_F(SGraphicMapsTest, OnDemandThreadedTheReadyEventTravelsOnTheCallbackRing)
{
    SGraphicInitInfo info = Info(64, 48, 1);
    info.downloadOnDemand = 1;
    ASSERT_EQ(1, m_graphic->Init(&info));
    g_graphicEvents = 0;
    m_graphic->SetGraphicCallBackFun(&CountGraphicEvent);
    // Setting the callback is itself a posted record, of 24 bytes, and has to be run before the
    // 80-byte open record behind it.
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->OpenMap("far");
    EXPECT_EQ(80u, RunNextPosted());
    Map(0)->m_resourcesReady = 1;
    m_graphic->CheckMapLoaded();
    // The event waits on the ring and reaches the callback only when the logic side calls
    // ProcessCallbacks.
    EXPECT_EQ(0, g_graphicEvents);
    m_graphic->ProcessCallbacks();
    EXPECT_EQ(1, g_graphicEvents);
}
} // namespace

namespace
{
TEST_F(SGraphicMapsTest, UnthreadedAnEndedLoadIsReportedAtOnce)
{
    InitQuietly(0);
    g_graphicEvents = 0;
    m_graphic->SetGraphicCallBackFun(&CountGraphicEvent);
    // Without on-demand downloading the report does not depend on the map, so even null produces
    // the event.
    m_graphic->ReportSceneMapLoaded(nullptr);
    EXPECT_EQ(1, g_graphicEvents);
}

TEST_F(SGraphicMapsTest, ThreadedAnEndedLoadTravelsOnTheCallbackRing)
{
    InitQuietly(1);
    g_graphicEvents = 0;
    m_graphic->SetGraphicCallBackFun(&CountGraphicEvent);
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->ReportSceneMapLoaded(nullptr);
    EXPECT_EQ(0, g_graphicEvents);
    m_graphic->ProcessCallbacks();
    EXPECT_EQ(1, g_graphicEvents);
}

TEST_F(SGraphicMapsTest, OnDemandAnEndedLoadLeavesTheReportToTheResourceCheck)
{
    SGraphicInitInfo info = Info(64, 48, 0);
    info.downloadOnDemand = 1;
    ASSERT_EQ(1, m_graphic->Init(&info));
    g_graphicEvents = 0;
    m_graphic->SetGraphicCallBackFun(&CountGraphicEvent);
    m_graphic->OpenMap("far");
    // The end of the load alone is not enough on demand, as the resources are not ready yet. The
    // same call reports once they are, without a separate CheckMapLoaded.
    m_graphic->ReportSceneMapLoaded(Map(0));
    EXPECT_EQ(0, g_graphicEvents);
    Map(0)->m_resourcesReady = 1;
    m_graphic->ReportSceneMapLoaded(Map(0));
    EXPECT_EQ(1, g_graphicEvents);
}

TEST_F(SGraphicMapsTest, TheGlobalLightOfALoadedMapReachesTheDevice)
{
    InitQuietly(0);
    EXPECT_EQ(1u, m_graphic->GetGlobalLightMode());
    EXPECT_EQ(0xFFFFFFFFu, m_graphic->GetGlobalColor());
    m_graphic->ApplySceneMapGlobalLight(3, 0x80402010u, SVector3{0.5f, 2.0f, -1.0f});
    EXPECT_EQ(3u, m_graphic->GetGlobalLightMode());
    EXPECT_EQ(0x80402010u, m_graphic->GetGlobalColor());
    TFakeAdapter* adapter = dynamic_cast<TFakeAdapter*>(m_graphic->GetDevice());
    ASSERT_NE(nullptr, adapter);
    EXPECT_EQ(0x80402010u, adapter->m_globalColor);
    // The three-component vector reaches the device as four floats, the last one filled with 0.
    const float expected[4] = {0.5f, 2.0f, -1.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], adapter->m_globalParam[i]) << i;
}

// The scene reaches the device through the facade's parts: its capabilities (0 past their end)
// and the global colour, set for a highlight and then restored to the map's.
TEST_F(SGraphicMapsTest, TheSceneReachesTheDeviceThroughTheFacadesParts)
{
    InitQuietly(0);
    TFakeAdapter* adapter = dynamic_cast<TFakeAdapter*>(m_graphic->GetDevice());
    ASSERT_NE(nullptr, adapter);
    ISceneDevice* device = m_graphic->GetSceneParts()->Device;
    ASSERT_NE(nullptr, device);
    adapter->GetDeviceCaps()[SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS] = 8;
    adapter->GetDeviceCaps()[SOpenGLES2Adapter::CAP_COUNT - 1] = 5;
    EXPECT_EQ(8u, device->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS));
    EXPECT_EQ(5u, device->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_COUNT - 1));
    // CAP_COUNT is the first index past the end, while CAP_COUNT - 1 above still reads its stored
    // 5.
    EXPECT_EQ(0u, device->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_COUNT));

    m_graphic->ApplySceneMapGlobalLight(3, 0x80402010u, SVector3{0.5f, 2.0f, -1.0f});
    // With 0 as the last argument the colour goes to the device only and the facade keeps the
    // map's. With 1 the passed colour is ignored and the kept one is sent again.
    device->SetSceneGlobalColor(0xFFFF0000u, 0);
    EXPECT_EQ(0xFFFF0000u, adapter->m_globalColor);
    EXPECT_EQ(0x80402010u, m_graphic->GetGlobalColor());
    device->SetSceneGlobalColor(0xFFFF0000u, 1);
    EXPECT_EQ(0x80402010u, adapter->m_globalColor);
}
} // namespace
