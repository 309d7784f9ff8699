#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/movie/SRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/bench/TBenchPacket.h"
#include "tests/client/logic/support/TNoRepresentScenceServices.h"

namespace
{
// The server's map switch (message 12) into `templateId`'s instance `instance` at 3000, 3000.
std::string ServerSwitch(uint16_t templateId, uint32_t instance)
{
    return TBenchPacket(12)
        .U16(templateId)
        .U32(instance)
        .U8(0)
        .I32(3000)
        .I32(3000)
        .I32(0)
        .I8(0)
        .U8(0)
        .Text("", 256)
        .Bytes();
}

using Lines = std::vector<std::string>;

// The graphics facade of a switch: the loading effect's calls and the camera moves journalled,
// the view 800 by 600, and the module's event callback kept so that a test can post event 1.
class TSwitchGraphic : public TLogicGraphicRecorder
{
public:
    explicit TSwitchGraphic(TBenchJournal* journal) : m_journal(journal) {}
    void SetGraphicCallBackFun(SGraphicCallBack callback, void* object) override
    {
        m_callback = callback;
        m_object = object;
    }
    void ForceLoadResource(const char* name, int32_t flag) override
    {
        m_journal->Call("G.ForceLoadResource", name, flag);
    }
    void GetViewportSize(int32_t* width, int32_t* height) override
    {
        *width = 800;
        *height = 600;
    }
    int32_t PlayUiEffectRecord(const SUiEffectRecord& record) override
    {
        m_journal->Call("G.PlayUiEffectRecord", record.name);
        return record.name[0] != '\0' ? nextHandle++ : -1;
    }
    void SetUiEffectScale(int32_t handle, int32_t percent) override
    {
        m_journal->Call("G.SetUiEffectScale", handle, percent);
    }
    void StopUiEffect(int32_t handle) override { m_journal->Call("G.StopUiEffect", handle); }
    void ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms) override
    {
        m_journal->Call("G.ChangeRelativePos", x, y, z, ms);
    }
    // The map scenes of the representation scene.
    int32_t OpenMap(const char* name) override
    {
        m_journal->Call("G.OpenMap", name);
        return 1;
    }
    void CloseMap(const char* name) override { m_journal->Call("G.CloseMap", name); }
    void SwitchMap(const char* name) override { m_journal->Call("G.SwitchMap", name); }
    void SetAmbientWeather(const char* scene, const char* description) override
    {
        m_journal->Call("G.SetAmbientWeather", scene, description);
    }
    // Delivers a facade event as the drained callback ring does.
    void Post(int32_t event)
    {
        if (m_callback)
            m_callback(m_object, event);
    }

    int32_t nextHandle = 7;

private:
    TBenchJournal* m_journal;
    SGraphicCallBack m_callback = nullptr;
    void* m_object = nullptr;
};

// The representation scene of a switch: the scenes held and the current one, its calls
// journalled.
class TSwitchScene : public TNoRepresentScenceServices
{
public:
    explicit TSwitchScene(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representScenceServices = this;
    }
    ~TSwitchScene() override { SLogicEnv::Get().representScenceServices = nullptr; }
    int32_t HasScene(const char* name) override { return held.count(name) ? 1 : 0; }
    int32_t OpenSceneOnce(const char* name) override
    {
        m_journal->Call("Scene.OpenSceneOnce", name);
        if (unopened.count(name))
            return 0;
        held.insert(name);
        return 1;
    }
    int32_t LoadScene(const char* name) override
    {
        m_journal->Call("Scene.LoadScene", name);
        return refused.count(name) ? 0 : 1;
    }
    void DropScene(const char* name) override
    {
        m_journal->Call("Scene.DropScene", name);
        held.erase(name);
    }
    void ActivateScene(const char* name) override
    {
        m_journal->Call("Scene.ActivateScene", name);
        current = name;
    }
    const char* GetCurSceneName() override { return current.c_str(); }
    void SetMapMusicName(const char* name) override
    {
        m_journal->Call("Scene.SetMapMusicName", name);
    }
    void SetWeather(const char* name) override { m_journal->Call("Scene.SetWeather", name); }
    void Fade(int32_t a, int32_t b) override { m_journal->Call("Scene.Fade", a, b); }

    std::set<std::string> held;
    // Scenes whose LoadScene fails, and those OpenSceneOnce cannot open.
    std::set<std::string> refused;
    std::set<std::string> unopened;
    std::string current = "s1";

private:
    TBenchJournal* m_journal;
};

// The host's wait callback: each round moves the test clock on by `step` ms and, once the clock
// reaches `loadAt` (0: never), posts the facade's event 1; it answers `result`.
struct TSwitchHost
{
    TSwitchGraphic* graphic = nullptr;
    uint32_t step = 10;
    uint32_t loadAt = 0;
    // The event posted at loadAt: 1 the map is loaded, 2 its load failed.
    int32_t loadEvent = 1;
    int32_t result = 1;
    int32_t rounds = 0;

    static int32_t Callback(void* data)
    {
        TSwitchHost& host = *static_cast<TSwitchHost*>(data);
        ++host.rounds;
        STimeAdvanceTestMilliSecondes(host.step);
        if (host.loadAt != 0 && SGetMilliSecondes() >= host.loadAt)
        {
            host.loadAt = 0;
            host.graphic->Post(host.loadEvent);
        }
        return host.result;
    }
};

constexpr uint32_t T0 = 100000;

// The own player's body in map 1 at (1000, 2000, 0); map 1's point 2, at (5000, 5000), is its
// camera point, facing 16384. The player table gives a delayed switch 300 ms and a map entry
// 500 ms of wait; the clock starts at T0.
class SClientPlayerCtrMgrSwitchTest : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TPlayerFixture::SetUp();
        SLogicEnv::Get().logicGraphic = &m_graphic;
        WriteNpcResTables();
        WriteReviveTable();
        WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar", PlayerVars());
        Start();
        SMapSet* maps = SGetMapSet();
        ASSERT_NE(maps, nullptr);
        maps->ExportReloadClient(1, 0, 0, 0);
        m_map = maps->GetClientMap();
        ASSERT_NE(m_map, nullptr);
        m_body = MakeBody(MakePlayer(), m_map);
        ASSERT_NE(m_body, nullptr);
        Script().Run("rawset(_G, 'G_PlayerCtrl', false)");
        ASSERT_EQ(Ctr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Ctr());
        STimeSetTestMilliSecondes(T0);
        m_host.graphic = &m_graphic;
        SSetHostWaitCallback(&TSwitchHost::Callback, &m_host);
        Journal().Clear();
    }

    void TearDown() override
    {
        SSetHostWaitCallback(nullptr, nullptr);
        SSetAppType(TVK_APP_NORMAL);
        SSetGameEnding(0);
        Ctr().UnInit();
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        TPlayerFixture::TearDown();
        m_units.reset();
    }

    virtual std::vector<std::pair<std::string, std::string>> PlayerVars() const
    {
        return {{"player_trans_waittime", "500"}, {"player_dlyswitch_time", "300"}};
    }

    static void WriteNpcResTables()
    {
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"ani0"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                       {{"1", "hero"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonBlurEFName", "blur"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"}, {{"body"}});
        TWriteTabTable("./settings/npc/res/bodyef.txt", {"body_ef_pos"}, {{"0"}});
    }

    // Point 1 a plain revive point, point 2 the camera point.
    static void WriteReviveTable()
    {
        TWriteTabTable(
            "./settings/map/revive/1.txt",
            {"revive_id", "revive_pos_info_x", "revive_pos_info_y", "revive_pos_info_z",
             "revive_pos_info_rol", "revive_pos_info_pitch", "revive_pos_info_yaw", "revive_name",
             "revive_type", "revive_camera_offset_x", "revive_camera_offset_y",
             "revive_camera_offset_z", "revive_camera_offset_rol", "revive_camera_offset_pitch",
             "revive_camera_offset_yaw"},
            {{"1", "1000", "2000", "0", "0", "0", "100", "a", "0", "1", "1", "1", "1", "1", "1"},
             {"2", "5000", "5000", "0", "0", "0", "16384", "b", "1", "11", "12", "13", "14", "15",
              "16"}});
    }

    SClientPlayerCtrMgr& Ctr() { return Net().Modules().GetPlayerCtrMgr(); }
    std::string Body() const { return std::to_string(m_body->GetPoolIndex()); }

    // The journal lines of both units of the body's model shown or hidden over 1250 ms.
    Lines BodyShows(int32_t shown) const
    {
        const SNpcRepresent& model = m_body->GetRepresent();
        Lines lines;
        for (int32_t unit : {model.GetMainUnit(), model.GetSecondUnit()})
            lines.push_back("Unit.ShowHide(" + std::to_string(unit) + ", " + std::to_string(shown) +
                            ", 0, 1250)");
        return lines;
    }

    std::optional<TNpcRepresentUnits> m_units;
    TSwitchGraphic m_graphic{&Journal()};
    TSwitchScene m_scene{&Journal()};
    TFakeRepresentCameraServices m_camera;
    TSwitchHost m_host;
    SLMap* m_map = nullptr;
    SNpc* m_body = nullptr;
};

TEST_F(SClientPlayerCtrMgrSwitchTest, BeginSwitchSceneShowsThePresentationThenOpensTheScene)
{
    Ctr().BeginSwitchScene("s2", nullptr, 1, 0x01);
    EXPECT_EQ(Journal().Lines(),
              (Lines{"G.ForceLoadResource(\"blur.SEffect\", 0)", "G.PlayUiEffectRecord(\"blur\")",
                     "G.SetUiEffectScale(7, 100)", "Scene.OpenSceneOnce(\"s2\")"}));
    EXPECT_EQ(Ctr().IsLoading(), 1u);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x01u);
    EXPECT_EQ(Ctr().GetSceneName(), "s2");
    // A scene that is held already is not switched again.
    Journal().Clear();
    Ctr().SetLoading(0);
    Ctr().BeginSwitchScene("s2", nullptr, 1, 0x08);
    EXPECT_EQ(Journal().Lines(), Lines{});
    EXPECT_EQ(Ctr().IsLoading(), 0u);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x01u);
}

TEST_F(SClientPlayerCtrMgrSwitchTest, WaitLoadDoneOnALoadedMapReturnsAtOnceAndMarks)
{
    Ctr().WaitLoadDone(1, 1);
    EXPECT_EQ(m_host.rounds, 0);
    EXPECT_EQ(Ctr().GetEndEffectTime(), T0);
    // Without the mark the end-effect time stays.
    STimeSetTestMilliSecondes(T0 + 50);
    Ctr().WaitLoadDone(1, 0);
    EXPECT_EQ(Ctr().GetEndEffectTime(), T0);
}

TEST_F(SClientPlayerCtrMgrSwitchTest, ASlowLoadBringsUpTheLoadingScreenAfterOneSecond)
{
    Ctr().BeginSwitchScene("s2", nullptr, 0, 0x01);
    m_host.loadAt = T0 + 1500;
    Journal().Clear();
    Ctr().WaitLoadDone(1, 1);
    EXPECT_EQ(Journal().Lines(), (Lines{"OnPlayerEvent.StartLoad()", "G.StopUiEffect(7)",
                                        "OnPlayerEvent.ResLoadRateNotify(100)"}));
    EXPECT_EQ(m_host.rounds, 150);
    EXPECT_EQ(Ctr().IsLoading(), 0u);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0x180u);
    EXPECT_EQ(Ctr().GetLoadEffectHandle(), -1);
    EXPECT_EQ(Ctr().GetEndEffectTime(), T0 + 1500);
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheLoadingScreenComesOnlyAfterMoreThanOneSecond)
{
    // The round that passes 1,000 ms by 10 ends the load in the first case, not in the second.
    for (const auto& [loadAfter, screens] :
         std::vector<std::pair<uint32_t, size_t>>{{1010, 0}, {1020, 1}})
    {
        SCOPED_TRACE(loadAfter);
        m_scene.held.clear();
        Ctr().SetPreloadingStyle(-1, 0);
        STimeSetTestMilliSecondes(T0);
        Ctr().BeginSwitchScene("s2", nullptr, 0, 0x08);
        m_host.loadAt = T0 + loadAfter;
        Journal().Clear();
        Ctr().WaitLoadDone(1, 0);
        EXPECT_EQ(Journal().Matching("OnPlayerEvent.StartLoad").size(), screens);
        EXPECT_EQ(Ctr().IsLoading(), 0u);
    }
    // Without any of the lighter parts the loading screen is never raised.
    m_scene.held.clear();
    Ctr().SetPreloadingStyle(-1, 0);
    STimeSetTestMilliSecondes(T0);
    Ctr().BeginSwitchScene("s2", nullptr, 0, 0x02);
    m_host.loadAt = T0 + 3000;
    Journal().Clear();
    Ctr().WaitLoadDone(1, 0);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent.StartLoad"), Lines{});
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheLoadWaitEndsAfterSixtySecondsExceptForTheWebHost)
{
    m_host.step = 500;
    Ctr().BeginSwitchScene("s2", nullptr, 0, 0);
    Ctr().WaitLoadDone(1, 0);
    EXPECT_EQ(SGetMilliSecondes() - T0, 60000u);
    EXPECT_EQ(m_host.rounds, 120);
    EXPECT_EQ(Ctr().IsLoading(), 1u);

    // The web host waits on: here until the host stops after 150 rounds.
    SSetAppType(TVK_APP_WEB);
    m_host.rounds = 0;
    m_host.loadAt = SGetMilliSecondes() + 75000;
    Ctr().WaitLoadDone(1, 0);
    EXPECT_EQ(m_host.rounds, 150);
    EXPECT_EQ(Ctr().IsLoading(), 0u);
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheHostTheMissingCallbackAndTheGameEndStopTheWait)
{
    SSetAppType(TVK_APP_WEB);
    Ctr().BeginSwitchScene("s2", nullptr, 0, 0);
    // The host asks to stop: one round.
    m_host.result = 0;
    Ctr().WaitLoadDone(1, 0);
    EXPECT_EQ(m_host.rounds, 1);
    // The game ends: one round.
    m_host.result = 1;
    m_host.rounds = 0;
    SSetGameEnding(1);
    Ctr().WaitLoadDone(1, 0);
    EXPECT_EQ(m_host.rounds, 1);
    // No callback: no round at all.
    SSetGameEnding(0);
    SSetHostWaitCallback(nullptr, nullptr);
    Ctr().WaitLoadDone(1, 1);
    EXPECT_EQ(Ctr().IsLoading(), 1u);
    EXPECT_EQ(Ctr().GetEndEffectTime(), SGetMilliSecondes());
}

// A scene that cannot be opened starts no load: nothing waits for it, even where an earlier load
// was left unfinished, and the switch that completes it hears of the failure as of a map that did
// not load (the scene is not asked to load again).
TEST_F(SClientPlayerCtrMgrSwitchTest, ASceneThatCannotBeOpenedStartsNoLoadAndNoWait)
{
    SStrOutput log;
    SSetClientLog(&log);
    m_scene.unopened.insert("s2");
    Ctr().SetLoading(1);
    EXPECT_EQ(Ctr().BeginSwitchScene("s2", nullptr, 1, 0), 0);
    EXPECT_EQ(Ctr().IsLoading(), 0u);
    EXPECT_EQ(m_scene.held.count("s2"), 0u);
    EXPECT_EQ(Ctr().WaitLoadDone(1, 0), 1);
    EXPECT_EQ(m_host.rounds, 0);
    EXPECT_EQ(SGetMilliSecondes(), T0);
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 0);
    Ctr().PushDlySwitchScript("OnMapEvent.SwitchMap()");
    Journal().Clear();
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Matching("Scene."), Lines{"Scene.DropScene(\"s2\")"});
    EXPECT_EQ(Journal().Matching("OnMapEvent."), Lines{"OnMapEvent.LoadMapFailed(\"s2\")"});
    SSetClientLog(nullptr);
    EXPECT_EQ(log.GetString(), "Switch to map s2 refused: it could not be opened\n"
                               "Switch to map s2 refused: it did not load\n");
    // A scene that opens begins its load as ever.
    EXPECT_EQ(Ctr().BeginSwitchScene("s3", nullptr, 1, 0), 1);
    EXPECT_EQ(Ctr().IsLoading(), 1u);
}

// The client core's stop test ends the load wait at once: the connection's socket closed (the
// frame that takes the loss comes after the wait), or the game ends. The wait says it was given
// up, and why.
TEST_F(SClientPlayerCtrMgrSwitchTest, TheLoadWaitIsGivenUpWhenTheConnectionIsLost)
{
    SStrOutput log;
    SSetClientLog(&log);
    SSetAppType(TVK_APP_WEB); // no time limit: only the stop test ends the wait
    EXPECT_EQ(Ctr().BeginSwitchScene("s2", nullptr, 1, 0), 1);
    Net().Connection().Connected = 0;
    EXPECT_EQ(Ctr().WaitLoadDone(1, 0), 0);
    EXPECT_EQ(m_host.rounds, 1);
    EXPECT_EQ(Ctr().IsLoading(), 1u) << "the load goes on; only the wait ended";
    Net().Connection().Connected = 1;
    SSetGameEnding(1);
    m_host.rounds = 0;
    EXPECT_EQ(Ctr().WaitLoadDone(1, 0), 0);
    EXPECT_EQ(m_host.rounds, 1);
    SSetGameEnding(0);
    // A live connection and the load's end: the wait ended with the load.
    m_host.rounds = 0;
    m_host.loadAt = SGetMilliSecondes() + 100;
    EXPECT_EQ(Ctr().WaitLoadDone(1, 0), 1);
    EXPECT_EQ(m_host.rounds, 10);
    SSetClientLog(nullptr);
    EXPECT_EQ(log.GetString(), "Load of map s2 given up: the connection was lost\n"
                               "Load of map s2 given up: the game is ending\n");
}

// The server's map switch through the player set, the map set and this module: a map the data
// does not know, and a map whose load the client gives up when its connection is lost, enter
// nothing. The player stays in its map, no "MapLReady" goes out, the login state stays.
TEST_F(SClientPlayerCtrMgrSwitchTest, AMapSwitchRefusedOrLeftEntersNothing)
{
    Net().KnowRequests({"MapLReady"});
    Net().Modules().GetLoginMgr().SetLoginState(8);
    const int32_t instance = m_map->GetInstanceId();
    for (const uint16_t templateId : {uint16_t(99), uint16_t(1)})
    {
        SCOPED_TRACE(templateId);
        // Map 1 in another instance: a switch that loads; the socket closes meanwhile.
        Net().Connection().Connected = templateId == 1 ? 0 : 1;
        Journal().Clear();
        const std::string message = ServerSwitch(templateId, uint32_t(instance) + 1);
        ASSERT_EQ(Net().Deliver(message), 1);
        EXPECT_EQ(SGetMapSet()->GetClientMap(), m_map);
        EXPECT_EQ(m_map->GetInstanceId(), instance);
        EXPECT_EQ(m_body->GetPosition().x, 1000);
        EXPECT_EQ(Net().TakeRequests(), Lines{});
        EXPECT_EQ(Net().Modules().GetLoginMgr().GetCurState(), 8);
        EXPECT_EQ(Journal().Matching("OnMapEvent.SwitchMap"), Lines{});
        EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
        const Lines heard =
            templateId == 99 ? Lines{"OnMapEvent.LoadMapFailed(\"\", 99)"} : Lines{};
        EXPECT_EQ(Journal().Matching("OnMapEvent."), heard);
    }
    Net().Connection().Connected = 1;
}

// The server's map switch through the player set, the map set and this module, its map loaded:
// the delayed part of the switch waits for the connection it came on. Lost before the switch is
// due, the client enters nothing and tells the scripts nothing (logged once) until it is
// connected again; the end of the game drops such a switch, so that the next game's connection
// does not bring it back. A switch that is due while the connection stands completes as ever,
// and so does a switch the scripts ask for.
TEST_F(SClientPlayerCtrMgrSwitchTest, TheServersSwitchWaitsForItsConnection)
{
    SStrOutput log;
    SSetClientLog(&log);
    Net().KnowRequests({"MapLReady"});
    uint32_t instance = uint32_t(m_map->GetInstanceId());
    const auto deliverSwitch = [&]
    {
        ++instance;
        m_host.loadAt = SGetMilliSecondes() + 100;
        const std::string message = ServerSwitch(1, instance);
        m_scene.held.clear();
        m_scene.current = "s1";
        Journal().Clear();
        return Net().Deliver(message);
    };
    const auto due = [&]
    {
        STimeAdvanceTestMilliSecondes(300);
        Ctr().RunDlySwitchStep();
    };
    const std::string scene = m_map->GetCurResName();

    // Due while connected: entered at once.
    ASSERT_EQ(deliverSwitch(), 1);
    ASSERT_EQ(Ctr().IsDlySwitchScene(), 1);
    due();
    EXPECT_EQ(Journal().Matching("OnMapEvent.SwitchMap"), Lines{"OnMapEvent.SwitchMap()"});
    EXPECT_EQ(m_scene.current, scene);

    // Lost first: held on every tick, then entered once the client is connected again.
    ASSERT_EQ(deliverSwitch(), 1);
    Net().Connection().Connected = 0;
    due();
    due();
    EXPECT_EQ(Journal().Matching("OnMapEvent.SwitchMap"), Lines{});
    EXPECT_EQ(Journal().Matching("OnMapEvent.LoadMapFailed"), Lines{});
    EXPECT_EQ(m_scene.current, "s1");
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 1);
    Net().Connection().Connected = 1;
    due();
    EXPECT_EQ(Journal().Matching("OnMapEvent.SwitchMap"), Lines{"OnMapEvent.SwitchMap()"});
    EXPECT_EQ(m_scene.current, scene);

    // Lost, then the game ends: dropped, and its presentation ended.
    ASSERT_EQ(deliverSwitch(), 1);
    Net().Connection().Connected = 0;
    due();
    Ctr().OnExit();
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0u);
    Net().Connection().Connected = 1;
    due();
    EXPECT_EQ(Journal().Matching("OnMapEvent.SwitchMap"), Lines{});
    EXPECT_EQ(Journal().Matching("OnMapEvent.LoadMapFailed"), Lines{});
    EXPECT_EQ(m_scene.current, "s1");

    // Only the server's switch waits: a switch the scripts or a cut-scene ask for afterwards
    // completes without a connection.
    Net().Connection().Connected = 0;
    Ctr().ReqDlySwitchScene("s3", 1, 1, 0, "", 0, 0, "", 0);
    Ctr().PushDlySwitchScript("OnMapEvent.SwitchMap()");
    Journal().Clear();
    due();
    EXPECT_EQ(Journal().Matching("OnMapEvent.SwitchMap"), Lines{"OnMapEvent.SwitchMap()"});
    EXPECT_EQ(m_scene.current, "s3");
    Net().Connection().Connected = 1;

    SSetClientLog(nullptr);
    EXPECT_EQ(log.GetString(), "Switch to map " + scene + " held: the connection was lost\n" +
                                   "Switch to map " + scene + " held: the connection was lost\n" +
                                   "Switch to map " + scene + " dropped: the game ended\n");
}

TEST_F(SClientPlayerCtrMgrSwitchTest, ASwitchCompletesWithSceneMusicWeatherNpcsCameraAndScript)
{
    Ctr().BeginSwitchScene("s2", nullptr, 1, 0x0A);
    m_host.loadAt = T0 + 200;
    Ctr().WaitLoadDone(1, 0);
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "m2", 0, 1, "rain", 1);
    Ctr().PushDlySwitchScript("OnMapEvent.SwitchMap()");
    // A cut-scene had hidden the body's model by its vote 1.
    m_body->GetRepresent().SetVisible(1, 0);
    Journal().Clear();
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Matching("Scene."),
              (Lines{"Scene.LoadScene(\"s2\")", "Scene.ActivateScene(\"s2\")",
                     "Scene.SetMapMusicName(\"m2\")", "Scene.SetWeather(\"rain\")",
                     "Scene.Fade(0, 1000)"}));
    const Lines& lines = Journal().Lines();
    ASSERT_FALSE(lines.empty());
    // The body's model is placed where the body stands, at once, before anything else.
    EXPECT_EQ(lines.front(), "Unit.SetPosition(" +
                                 std::to_string(m_body->GetRepresent().GetActiveUnit()) +
                                 ", 1000, 2000, 0)");
    EXPECT_EQ(m_body->GetRepresent().GetStoredPos().x, 1000);
    EXPECT_EQ(m_body->GetRepresent().GetStoredPos().y, 2000);
    // Every NPC is shown again by vote 1.
    EXPECT_EQ(Journal().Matching("Unit.ShowHide"), BodyShows(1));
    EXPECT_EQ(m_body->GetRepresent().GetVote(1), 1);
    // The camera point of the map is chosen, then the presentation ends, then the script runs.
    const Lines tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (Lines{"G.ChangeRelativePos(11, 12, 13, 0)", "OnRepresentEvent.EndLoadMap()",
                           "Scene.Fade(0, 1000)", "OnMapEvent.SwitchMap()"}));
    EXPECT_EQ(Ctr().GetLoadFlags(), 0u);
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
    EXPECT_EQ(Ctr().GetSceneName(), "");
    EXPECT_EQ(Ctr().GetAfterSwitchScript(), "");
    EXPECT_EQ(Ctr().GetShowAllNpcs(), 0u);
    // Completed: a second flush does nothing.
    Journal().Clear();
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Lines(), Lines{});
}

TEST_F(SClientPlayerCtrMgrSwitchTest, AMapThatFailsToLoadIsNotSwitchedToAndTheScriptsHearIt)
{
    // Two ways to fail: the facade reports the load failed (event 2), or the scene cannot be
    // opened when the switch completes. Either way the wait ends, the old scene stays, the
    // failed one is dropped, and the scripts hear of the failure instead of the switch.
    SStrOutput log;
    SSetClientLog(&log);
    for (const bool facadeReports : {true, false})
    {
        SCOPED_TRACE(facadeReports ? "the facade reports the failure" : "the scene is refused");
        m_scene.refused.clear();
        if (!facadeReports)
            m_scene.refused.insert("s2");
        m_scene.held.clear();
        Ctr().BeginSwitchScene("s2", nullptr, 1, 0x02);
        m_host.loadAt = SGetMilliSecondes() + 200;
        m_host.loadEvent = facadeReports ? 2 : 1;
        Ctr().WaitLoadDone(1, 0);
        EXPECT_EQ(Ctr().IsLoading(), 0u);
        Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "m2", 0, 1, "rain", 0);
        Ctr().PushDlySwitchScript("OnMapEvent.SwitchMap()");
        Journal().Clear();
        Ctr().FlushDlySwitchScene();
        const Lines expected =
            facadeReports ? Lines{"Scene.DropScene(\"s2\")", "Scene.SetMapMusicName(\"m2\")",
                                  "Scene.SetWeather(\"rain\")"}
                          : Lines{"Scene.LoadScene(\"s2\")", "Scene.DropScene(\"s2\")",
                                  "Scene.SetMapMusicName(\"m2\")", "Scene.SetWeather(\"rain\")"};
        EXPECT_EQ(Journal().Matching("Scene."), expected);
        EXPECT_EQ(m_scene.current, "s1");
        EXPECT_EQ(Journal().Matching("OnMapEvent."), Lines{"OnMapEvent.LoadMapFailed(\"s2\")"});
        EXPECT_EQ(Ctr().GetSceneName(), "");
        EXPECT_EQ(Ctr().GetAfterSwitchScript(), "");
    }
    SSetClientLog(nullptr);
    const std::string& text = log.GetString();
    EXPECT_NE(text.find("Map s2 failed to load"), std::string::npos) << text;
    EXPECT_NE(text.find("Switch to map s2 refused: it did not load"), std::string::npos) << text;
}

TEST_F(SClientPlayerCtrMgrSwitchTest, ReqSwitchSceneCompletesAtOnceWithItsWeatherAndNoMusic)
{
    Ctr().ReqSwitchScene("s3", 0, 1, 0, "flash");
    EXPECT_EQ(Journal().Matching("Scene."),
              (Lines{"Scene.LoadScene(\"s3\")", "Scene.ActivateScene(\"s3\")",
                     "Scene.SetWeather(\"flash\")"}));
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
    // The scene is current now: it is neither loaded again nor does the weather stay.
    Journal().Clear();
    Ctr().ReqSwitchScene("s3", 0, 1, 0, "");
    EXPECT_EQ(Journal().Matching("Scene."), Lines{});
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheLoadingEffectReturnsWhenTheSceneStillDiffers)
{
    // The scene shown is s1: a switch to s2 shows the effect again before it loads.
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 0);
    Ctr().FlushDlySwitchScene();
    const Lines lines = Journal().Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{"G.ForceLoadResource(\"blur.SEffect\", 0)", "G.PlayUiEffectRecord(\"blur\")",
                     "G.SetUiEffectScale(7, 100)"}));
    // ... and the end of the presentation forgets the effect, which ends by itself.
    EXPECT_EQ(Ctr().GetLoadEffectHandle(), -1);
    EXPECT_EQ(Ctr().GetLoadFlags(), 0u);
    // With the effect suppressed it does not return.
    Journal().Clear();
    Ctr().SetPreloadingStyle(0x100, 1);
    Ctr().ReqSwitchScene("s4", 0, 1, 0, "");
    EXPECT_EQ(Journal().Matching("G.PlayUiEffectRecord"), Lines{});
}

TEST_F(SClientPlayerCtrMgrSwitchTest, PushDlySwitchScriptPrecedesEachTextWithABlank)
{
    Ctr().PushDlySwitchScript("a()");
    Ctr().PushDlySwitchScript("a()");
    EXPECT_EQ(Ctr().GetAfterSwitchScript(), " a() a()");
}

TEST_F(SClientPlayerCtrMgrSwitchTest, ALaterRequestDoesNotTakeBackShowingAllNpcs)
{
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 1);
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 0);
    EXPECT_EQ(Ctr().GetShowAllNpcs(), 1u);
    // A cut-scene that plays, and has hidden the body's model by vote 1, keeps the NPCs as
    // they are.
    Fakes().movie->playing = 1;
    m_body->GetRepresent().SetVisible(1, 0);
    Journal().Clear();
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Matching("Unit.ShowHide"), Lines{});
    EXPECT_EQ(m_body->GetRepresent().GetVote(1), 0);
    Fakes().movie->playing = 0;
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 1);
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 0);
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Matching("Unit.ShowHide"), BodyShows(1));
    EXPECT_EQ(m_body->GetRepresent().GetVote(1), 1);
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheTickCompletesADelayedSwitchWhenItIsDue)
{
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "m2", 0, 0, "", 0);
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 1);
    STimeSetTestMilliSecondes(T0 + 299);
    Ctr().Trigger10FPS();
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 1);
    EXPECT_EQ(Journal().Matching("Scene."), Lines{});
    STimeSetTestMilliSecondes(T0 + 300);
    Ctr().Trigger10FPS();
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
    // Music off: the music name is not applied.
    EXPECT_EQ(Journal().Matching("Scene."),
              (Lines{"Scene.LoadScene(\"s2\")", "Scene.ActivateScene(\"s2\")"}));
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheTickEndsThePresentationMoreThan200MsAfterTheMark)
{
    Ctr().SetPreloadingStyle(0x82, 1);
    Ctr().MarkEndEF();
    STimeSetTestMilliSecondes(T0 + 200);
    Ctr().Trigger10FPS();
    EXPECT_EQ(Journal().Matching("OnPlayerEvent.StopLoad"), Lines{});
    STimeSetTestMilliSecondes(T0 + 201);
    Ctr().Trigger10FPS();
    EXPECT_EQ(Journal().Matching("On"),
              (Lines{"OnRepresentEvent.EndLoadMap()", "OnPlayerEvent.StopLoad()"}));
    EXPECT_EQ(Ctr().GetLoadFlags(), 0u);
    EXPECT_EQ(Ctr().GetEndEffectTime(), 0u);
    // A dead body does not end it.
    Ctr().SetPreloadingStyle(0x80, 1);
    Ctr().MarkEndEF();
    m_body->SetCombatUnitDead(1, 0);
    STimeSetTestMilliSecondes(T0 + 1000);
    Journal().Clear();
    Ctr().Trigger10FPS();
    EXPECT_EQ(Journal().Matching("OnPlayerEvent.StopLoad"), Lines{});
    EXPECT_NE(Ctr().GetEndEffectTime(), 0u);
}

TEST_F(SClientPlayerCtrMgrSwitchTest, OnEnterMapFacesTheCameraPointWaitsAndChoosesTheCamera)
{
    Ctr().OnEnterMap(1, 1);
    EXPECT_EQ(m_body->GetDirection(), 16384);
    EXPECT_EQ(SGetMilliSecondes(), T0 + 500);
    EXPECT_EQ(Ctr().GetEndEffectTime(), T0 + 500);
    EXPECT_EQ(Journal().Matching("G.ChangeRelativePos"),
              Lines{"G.ChangeRelativePos(11, 12, 13, 0)"});
    // Neither wait nor camera: only the turn.
    STimeSetTestMilliSecondes(T0 + 1000);
    m_body->Turn(0);
    Journal().Clear();
    Ctr().OnEnterMap(0, 0);
    EXPECT_EQ(m_body->GetDirection(), 16384);
    EXPECT_EQ(SGetMilliSecondes(), T0 + 1000);
    EXPECT_EQ(Ctr().GetEndEffectTime(), T0 + 500);
    EXPECT_EQ(Journal().Matching("G.ChangeRelativePos"), Lines{});
}

TEST_F(SClientPlayerCtrMgrSwitchTest, TheSeamForwardsTheSwitchToTheModule)
{
    IPlayerCtrServices& control = SGetPlayerCtrServices();
    control.BeginSwitchScene("s2", nullptr, 1, 0);
    m_host.loadAt = T0 + 100;
    control.WaitLoadDone(1, 0);
    control.PushDlySwitchScript("OnMapEvent.SwitchMap();");
    control.ReqDlySwitchScene("s2", 1, 1, 0, "m2", 1, 1, "", 0);
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 1);
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Matching("Scene.SetMapMusicName"), Lines{"Scene.SetMapMusicName(\"m2\")"});
    EXPECT_EQ(Journal().Matching("OnMapEvent"), Lines{"OnMapEvent.SwitchMap()"});
    control.OnEnterMap(0, 1);
    EXPECT_EQ(m_body->GetDirection(), 16384);
}

// The switch with the representation scene itself behind the scene services.
class SClientPlayerCtrMgrRealSceneTest : public SClientPlayerCtrMgrSwitchTest
{
protected:
    void SetUp() override
    {
        SClientPlayerCtrMgrSwitchTest::SetUp();
        SLogicEnv::Get().representScenceServices = &m_services;
    }
    void TearDown() override
    {
        SLogicEnv::Get().representScenceServices = nullptr;
        SClientPlayerCtrMgrSwitchTest::TearDown();
    }

    SRepresentScence m_realScene;
    SRepresentScenceServices m_services{m_realScene};
};

TEST_F(SClientPlayerCtrMgrRealSceneTest, ASwitchOpensTheSceneOnceThenShowsItWithItsWeather)
{
    Ctr().BeginSwitchScene("s2", nullptr, 1, 0x0A);
    EXPECT_EQ(Journal().Matching("G.OpenMap"), Lines{"G.OpenMap(\"s2\")"});
    EXPECT_EQ(m_realScene.IsSceneHeld("s2"), 1);
    m_host.loadAt = T0 + 200;
    Ctr().WaitLoadDone(1, 0);
    // Held already: a second request opens nothing.
    Ctr().SetLoading(0);
    Journal().Clear();
    Ctr().BeginSwitchScene("s2", nullptr, 1, 0x08);
    EXPECT_EQ(Journal().Lines(), Lines{});

    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 1, "rain", 1);
    Ctr().PushDlySwitchScript("OnMapEvent.SwitchMap()");
    Journal().Clear();
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Journal().Matching("G.OpenMap"), Lines{});
    EXPECT_EQ(Journal().Matching("G.SwitchMap"), Lines{"G.SwitchMap(\"s2\")"});
    EXPECT_EQ(Journal().Matching("G.SetAmbientWeather"),
              Lines{"G.SetAmbientWeather(\"s2\", \"rain\")"});
    EXPECT_EQ(Journal().Matching("OnMapEvent"), Lines{"OnMapEvent.SwitchMap()"});
    EXPECT_STREQ(m_realScene.GetCurSceneName(), "s2");
    EXPECT_STREQ(m_realScene.GetOpenedSceneName(), "s2");
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
    EXPECT_EQ(Ctr().GetSceneName(), "");
}

// The player table without the delayed switch's key: the tick never completes the switch.
class SClientPlayerCtrMgrSwitchNoDelayTest : public SClientPlayerCtrMgrSwitchTest
{
protected:
    std::vector<std::pair<std::string, std::string>> PlayerVars() const override
    {
        return {{"player_trans_waittime", "500"}};
    }
};

TEST_F(SClientPlayerCtrMgrSwitchNoDelayTest, OnlyAFlushCompletesTheSwitch)
{
    Ctr().ReqDlySwitchScene("s2", 1, 1, 0, "", 0, 0, "", 0);
    for (uint32_t later : {1000u, 100000u, 0x7FFFFFFFu})
    {
        STimeSetTestMilliSecondes(T0 + later);
        Ctr().Trigger10FPS();
    }
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 1);
    EXPECT_EQ(Journal().Matching("Scene."), Lines{});
    Ctr().FlushDlySwitchScene();
    EXPECT_EQ(Ctr().IsDlySwitchScene(), 0);
    EXPECT_EQ(Journal().Matching("Scene.LoadScene"), Lines{"Scene.LoadScene(\"s2\")"});
}
} // namespace
