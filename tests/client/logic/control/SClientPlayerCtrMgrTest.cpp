/*
 * Tests the player control module against fakes that write each engine call into one shared
 * journal. The fixture writes small settings tables, starts the environment with these fakes
 * installed, brings the module up, and then makes a map, a player and its body. A test calls the
 * module through Ctr() and compares the journal lines under a prefix such as "G.", "Cam.",
 * "Scene." or "OnPlayerEvent" with the expected ones, in order. Entries pile up until the journal
 * is cleared, so tests clear it between steps. Replies that the module needs, such as picks,
 * running or casting, are set on the fakes before the call.
 */
#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SCameraCombatCfg.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SCombatPosCameraCfg.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/support/TNoRepresentCameraServices.h"
#include "tests/client/logic/support/TNoRepresentScenceServices.h"
#include "tests/client/logic/support/TToluaTypes.h"

namespace
{
using Lines = std::vector<std::string>;

// Formats a float as stream text, so 400.0f becomes 400 and 1.5f becomes 1.5. Being a string, the
// value shows up inside quotes in the journal, which is why expected lines read "400" and not 400.
std::string Fl(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The graphics facade's camera and scene calls, journalled.
class TCtrGraphic : public TLogicGraphicRecorder
{
public:
    explicit TCtrGraphic(TBenchJournal* journal) : m_journal(journal) {}
    // Keeps the callback and its object so that a test can raise graphics events itself, by
    // calling the pair just as an engine would.
    void SetGraphicCallBackFun(SGraphicCallBack callback, void* object) override
    {
        this->callback = callback;
        this->object = object;
        // Only whether a callback was given is written, since its address is no stable value to
        // compare against.
        m_journal->Call("G.SetGraphicCallBackFun", callback ? 1 : 0);
    }
    void SetCurrentViewDistance(int32_t index, float distance) override
    {
        m_journal->Call("G.SetCurrentViewDistance", index, Fl(distance));
    }
    void SetViewFocus(int32_t unit) override { m_journal->Call("G.SetViewFocus", unit); }
    void SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d, int32_t e) override
    {
        m_journal->Call("G.SetCameraControlModel", model, ms, c, d, e);
    }
    void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        m_journal->Call("G.SetCameraCurveModelMaxOffsetAngle", a, b, c, d);
    }
    void ChangeViewDistance(int32_t distance, int32_t ms) override
    {
        m_journal->Call("G.ChangeViewDistance", distance, ms);
    }
    void ClearFreeControlOffsetAngle(float angle) override
    {
        m_journal->Call("G.ClearFreeControlOffsetAngle", Fl(angle));
    }
    void ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms) override
    {
        m_journal->Call("G.ChangeRelativePos", x, y, z, ms);
    }
    void ChangeRelativeRot(int32_t pitch, int32_t yaw, int32_t rol, int32_t ms) override
    {
        m_journal->Call("G.ChangeRelativeRot", pitch, yaw, rol, ms);
    }
    void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress) override
    {
        m_journal->Call("G.ChangeEffectProgress", effectId, ms, Fl(progress));
    }

    // The pair registered last. It is null before the module registers and again after it passes
    // null in UnInit.
    SGraphicCallBack callback = nullptr;
    void* object = nullptr;

private:
    TBenchJournal* m_journal;
};

// The representation camera, journalled.
class TCtrCamera : public TNoRepresentCameraServices
{
public:
    // Construction puts the fake into the global environment, so it is in place before SetUp runs.
    explicit TCtrCamera(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representCameraServices = this;
    }
    // Clears the global pointer without checking whose it is, so two of these must not overlap in
    // lifetime.
    ~TCtrCamera() override { SLogicEnv::Get().representCameraServices = nullptr; }
    void SetDefCtrlModel(int32_t model) override { m_journal->Call("Cam.SetDefCtrlModel", model); }
    void Follow(int32_t unit, int32_t a, int32_t b, int32_t c, const char* name1,
                const char* name2) override
    {
        // Building strings from the names needs both pointers to be non-null. The copies also keep
        // the journal independent of the caller's buffers.
        m_journal->Call("Cam.Follow", unit, a, b, c, std::string(name1), std::string(name2));
    }
    void PlayCurve(const SCameraCurvePlay& p) override
    {
        // Only part of the play request is written: of rotation and focusRot just y, of focusPos
        // just x. A change in the other components would not make a test fail.
        m_journal->Call("Cam.PlayCurve", std::string(p.resName), std::string(p.circleName),
                        p.offset.x, p.offset.y, p.offset.z, p.rotation.y, p.focusPos.x,
                        p.focusRot.y, p.smooth, p.ms, std::string(p.routineName),
                        std::string(p.endRoutineName));
    }
    void Target(int32_t unit, int32_t ms) override { m_journal->Call("Cam.Target", unit, ms); }
    void LoadCurve(const char* scene, const char* name) override
    {
        m_journal->Call("Cam.LoadCurve", std::string(scene), std::string(name));
    }
    void ChgFreeCtrlScale(const char* name, int32_t ms, float rate) override
    {
        m_journal->Call("Cam.ChgFreeCtrlScale", std::string(name), ms, Fl(rate));
    }
    void SetCameraParam(int32_t value) override { m_journal->Call("Cam.SetCameraParam", value); }
    void YawCamera(int32_t degrees, float rate) override
    {
        m_journal->Call("Cam.YawCamera", degrees, Fl(rate));
    }
    void ClockWise(int32_t amount) override { m_journal->Call("Cam.ClockWise", amount); }
    void CounterClockWise(int32_t amount) override
    {
        m_journal->Call("Cam.CounterClockWise", amount);
    }
    void Up(int32_t amount) override { m_journal->Call("Cam.Up", amount); }
    void Down(int32_t amount) override { m_journal->Call("Cam.Down", amount); }

private:
    TBenchJournal* m_journal;
};

// The representation scene: music journalled, picks answered from `pick` and `owners`.
class TCtrScene : public TNoRepresentScenceServices
{
public:
    explicit TCtrScene(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().representScenceServices = this;
    }
    ~TCtrScene() override { SLogicEnv::Get().representScenceServices = nullptr; }
    void SwitchMapMusic(const char* name, int32_t a, int32_t b) override
    {
        m_journal->Call("Scene.SwitchMapMusic", std::string(name), a, b);
    }
    void PlayMusic(const char* name, int32_t a, int32_t c, int32_t unit, int32_t d) override
    {
        m_journal->Call("Scene.PlayMusic", std::string(name), a, c, unit, d);
    }
    void StopMusic(const char* name) override
    {
        m_journal->Call("Scene.StopMusic", std::string(name));
    }
    // A fixed name, which comes back as the first argument of the Cam.LoadCurve lines.
    const char* GetCurSceneName() override { return "scene1"; }
    void PickUnits(int32_t x, int32_t y, int32_t mask, int32_t mode,
                   const SLogicVectorBase* reference, SScenePickResult* out) override
    {
        // The reference point is written only as given or not given, 1 or 0. Its coordinates are
        // not checked by these tests.
        m_journal->Call("Scene.PickUnits", x, y, mask, mode, reference ? 1 : 0);
        *out = pick;
    }
    int32_t FindUnitOwner(uint32_t unit, int32_t* kind, int32_t* index) override
    {
        // Looks the unit up in the prepared table. When it is missing the method returns 0 and
        // leaves both outputs untouched, so a caller must test the result before reading them.
        auto found = owners.find(unit);
        if (found == owners.end())
            return 0;
        *kind = found->second.first;
        *index = found->second.second;
        return 1;
    }

    // The answer handed out by every PickUnits call until a test replaces it.
    SScenePickResult pick;
    // Maps a unit to its owner's kind and index, in that order. An absent unit has no owner.
    std::map<uint32_t, std::pair<int32_t, int32_t>> owners;

private:
    TBenchJournal* m_journal;
};

// The NPC answers the control tests choose: running, casting and the motion.
class TCtrNpcServices : public TPlayerNpcServices
{
public:
    using TPlayerNpcServices::TPlayerNpcServices;
    // The NPC index is ignored here and in IsCasting, so setting a flag applies to every NPC at
    // once.
    int32_t IsRunning(int32_t) override { return running; }
    int32_t IsCasting(int32_t) override { return casting; }
    // Motion 31 is the one motion reported as present. The free control check in the special input
    // test relies on it.
    int32_t HasMotion(int32_t, int32_t motion) override { return motion == 31 ? 1 : 0; }

    int32_t running = 0;
    int32_t casting = 0;
};

// The order of set-up and tear-down matters here. The camera and scene fakes register themselves
// when the fixture is constructed, while the two optional fakes are built and dropped at chosen
// moments around the base fixture's own SetUp and TearDown.
class SClientPlayerCtrMgrTest : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction,
        // and each model's represent id is its node's (100 + its unit).
        m_units.emplace(&Journal());
        TPlayerFixture::SetUp();
        // The base fixture's NPC services go before the replacement is built, so the two do not
        // exist side by side.
        m_npcs.reset();
        m_ctrNpcs.emplace(&Journal());
        m_control.reset();
        // Must come before the module's Init, which registers its graphics callback through this
        // pointer.
        SLogicEnv::Get().logicGraphic = &m_graphic;
        WriteCameraTable();
        WriteReviveTable();
        WriteCombatPosTable();
        // Audio id 1 is "a.ogg" and id 2 has an empty name. The audio test uses both, and id 9 as
        // one beyond the table.
        TWriteTabTable("./settings/other/audiocfg.txt", {"audio_name"}, {{"a.ogg"}, {""}});
        // Template 51 is the combat focus NPC.
        Start(std::vector<Cells>(49, Cells{{"npcta_name", "focus"}}));
        Script().DeclareTypes({"SClientPlayerCtrMgr"});
        Net().KnowRequests({"Revive", "ReqSpecialInput", "DiaInput", "CloseDlg"});
        // The environment guards its globals once the modules are up: the name exists already,
        // as when the module starts with the others.
        Script().Run("rawset(_G, 'G_PlayerCtrl', false)");
        // The module is up, as in the client, before the own player enters its first map.
        ASSERT_EQ(Ctr().Init(), 1) << Script().Printed();
        // Makes the module the one that SGetPlayerCtrServices() returns.
        SClientServices::InstallModuleServices(&Ctr());
        SMapSet* maps = SGetMapSet();
        // A fatal assertion leaves SetUp at once. Google Test then skips the test body but still
        // calls TearDown, so the later members may still be null there.
        ASSERT_NE(maps, nullptr);
        // Loads map 1, the map whose revive table was written above. The table has to be on disk
        // by this time, and the body below needs the map.
        maps->ExportReloadClient(1, 0, 0, 0);
        m_map = maps->GetClientMap();
        ASSERT_NE(m_map, nullptr);
        m_player = MakePlayer();
        ASSERT_NE(m_player, nullptr);
        m_body = MakeBody(m_player, m_map);
        ASSERT_NE(m_body, nullptr);
        // Drops everything written during set-up, so each test starts from an empty journal and
        // its expected lists hold only its own calls.
        Journal().Clear();
    }

    void TearDown() override
    {
        // The module goes down while m_graphic is still installed, because UnInit takes its
        // callback back through that pointer.
        Ctr().UnInit();
        // Points the environment back at the map bench's own graphic before the base fixture tears
        // down, so nothing later reaches this fixture's fake.
        SLogicEnv::Get().logicGraphic = &Maps().Graphic();
        m_ctrNpcs.reset();
        TPlayerFixture::TearDown();
        // Released last, mirroring SetUp: the units outlive everything the base fixture takes
        // down.
        m_units.reset();
    }

    // Camera sets 1 and 2, each cell telling its set and style.
    static void WriteCameraTable()
    {
        std::vector<std::string> columns{"combat_camera_id"};
        for (int s = 0; s < 3; ++s)
        {
            // Each style has eleven columns, so with the id a row holds 34. Cells are matched to
            // columns by position, so the row builder below must add three texts and eight numbers
            // per style in this same order.
            const std::string p = "camera_combat_" + std::to_string(s) + "_";
            for (const char* c : {"resname", "circlename", "routinename", "pos_x", "pos_y", "pos_z",
                                  "camerapos_x", "camerapos_x", "camerapos_x", "dir", "dist"})
                columns.push_back(p + c);
        }
        auto row = [](int id)
        {
            std::vector<std::string> cells{std::to_string(id)};
            for (int s = 0; s < 3; ++s)
            {
                const std::string t = std::to_string(id) + std::to_string(s);
                for (const char* c : {"res", "circle", "routine"})
                    cells.push_back(c + t);
                // Each number tells where it came from: base * 100 + set * 10 + style. For set 2,
                // style 1, the base 10 under pos_x gives 1000 + 20 + 1 = 1021.
                for (int v : {10, 20, 30, 7, 8, 9, 40, 50})
                    cells.push_back(std::to_string(v * 100 + id * 10 + s));
            }
            return cells;
        };
        TWriteTabTable("./settings/other/combatcameractrl.txt", columns, {row(1), row(2)});
    }

    // Map 1's revive points: point 1 a plain revive point, point 2 the camera point.
    static void WriteReviveTable()
    {
        std::vector<std::string> columns{"revive_id",
                                         "revive_pos_info_x",
                                         "revive_pos_info_y",
                                         "revive_pos_info_z",
                                         "revive_pos_info_rol",
                                         "revive_pos_info_pitch",
                                         "revive_pos_info_yaw",
                                         "revive_name",
                                         "revive_type",
                                         "revive_camera_offset_x",
                                         "revive_camera_offset_y",
                                         "revive_camera_offset_z",
                                         "revive_camera_offset_rol",
                                         "revive_camera_offset_pitch",
                                         "revive_camera_offset_yaw"};
        // The six offsets differ between the points. Point 1 has 1 in all of them, so choosing it
        // by mistake would show at once, while point 2 has 11 to 16, which also reveals any
        // swapped axis.
        TWriteTabTable(
            "./settings/map/revive/1.txt", columns,
            {{"1", "1000", "2000", "0", "0", "0", "0", "a", "0", "1", "1", "1", "1", "1", "1"},
             {"2", "5000", "5000", "0", "0", "0", "0", "b", "1", "11", "12", "13", "14", "15",
              "16"}});
    }

    // Combat position 1.
    static void WriteCombatPosTable()
    {
        // Three leading columns, six group names and eleven camera columns make twenty, matching
        // the twenty cells of the row below.
        std::vector<std::string> columns{"combatpc_id", "combatpc_desc", "combatpc_mapid"};
        for (int n = 0; n < 6; ++n)
            columns.push_back("combatpc_map_posname" + std::to_string(n));
        for (const char* c :
             {"camera_combat_resname", "camera_combat_circlename", "camera_combat_routinename",
              "camera_combat_pos_x", "camera_combat_pos_y", "camera_combat_pos_z",
              "camera_combat_camerapos_x", "camera_combat_camerapos_y", "camera_combat_camerapos_z",
              "camera_combat_dir", "camera_combat_dist"})
            columns.push_back(c);
        TWriteTabTable("./settings/map/combatposcamera.txt", columns,
                       {{"1", "d", "12", "g0", "g1", "g2", "g3", "g4", "g5", "r",
                         "c", "t", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8"}});
    }

    // Fetches the module from the bench on each use. The fixture does not own it.
    SClientPlayerCtrMgr& Ctr() { return Net().Modules().GetPlayerCtrMgr(); }
    // Valid only between SetUp and TearDown, as the optional is empty outside them.
    TCtrNpcServices& Npcs() { return *m_ctrNpcs; }

    std::optional<TCtrNpcServices> m_ctrNpcs;
    TCtrGraphic m_graphic{&Journal()};
    std::optional<TNpcRepresentUnits> m_units;
    TCtrCamera m_camera{&Journal()};
    TCtrScene m_scene{&Journal()};
    // Plain pointers filled by SetUp and not deleted here.
    SLMap* m_map = nullptr;
    SPlayer* m_player = nullptr;
    SNpc* m_body = nullptr;
};

TEST_F(SClientPlayerCtrMgrTest, InitSetsTheRecordTheGlobalAndTheTicks)
{
    EXPECT_EQ(TGlobalObject(Script().Env()->GetLuaState(), "G_PlayerCtrl"), &Ctr());
    EXPECT_EQ(&SGetPlayerCtrServices(), static_cast<IPlayerCtrServices*>(&Ctr()));
    EXPECT_EQ(Ctr().GetSwitchSceneMapIndex(), -1);
    EXPECT_EQ(Ctr().GetCurCameraYawMin(), -5461);
    EXPECT_EQ(Ctr().GetCurCameraYawMax(), 5461);
    EXPECT_EQ(Ctr().GetCurCameraPitchMin(), -3640);
    EXPECT_EQ(Ctr().GetCurCameraPitchMax(), 1820);
    EXPECT_EQ(Ctr().GetCurCameraMode(), 2);
    // The line depends on the random seed, so the test checks its range, 1 to 12, over 199 seeds
    // instead of one exact value. Each round takes the module down before bringing it up again.
    for (uint32_t seed = 1; seed < 200; ++seed)
    {
        Clock().SetSeed(seed * 7919u);
        Ctr().UnInit();
        ASSERT_EQ(Ctr().Init(), 1);
        SClientServices::InstallModuleServices(&Ctr());
        EXPECT_GE(Ctr().GetCurUseLine(), 1);
        EXPECT_LE(Ctr().GetCurUseLine(), 12);
    }
    // Looks for the module among the triggers of both rates. By now Init has run 200 times, and
    // the checks ask for at least one entry, not for exactly one.
    const STimeTaskScheduler& scheduler = Clock().Scheduler();
    int tens = 0;
    int twentyFours = 0;
    // The comparison is evaluated first and adds 1 for each trigger whose object is the module.
    for (uint32_t i = 0; i < scheduler.GetTriggerCount(STTL_10FPS); ++i)
        tens += scheduler.GetTrigger(STTL_10FPS, i)->Object == &Ctr();
    for (uint32_t i = 0; i < scheduler.GetTriggerCount(STTL_24FPS); ++i)
        twentyFours += scheduler.GetTrigger(STTL_24FPS, i)->Object == &Ctr();
    EXPECT_GE(tens, 1);
    EXPECT_GE(twentyFours, 1);
}

TEST_F(SClientPlayerCtrMgrTest, TheMapLoadedEventNotifiesAndEndsTheLoading)
{
    // Set by the module's Init during SetUp. Without it the calls below would go through a null
    // function pointer.
    ASSERT_NE(m_graphic.callback, nullptr);
    Ctr().SetLoading(1);
    m_graphic.callback(m_graphic.object, 3);
    EXPECT_EQ(Ctr().IsLoading(), 1u) << "an event the module does not know changes nothing";
    m_graphic.callback(m_graphic.object, 1);
    EXPECT_EQ(Ctr().IsLoading(), 0u);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{"OnPlayerEvent.ResLoadRateNotify(100)"});
    // A failed load ends the wait too, without the load-rate notice.
    Journal().Clear();
    // Loading is switched on again because event 1 has just ended it. Otherwise the check after
    // event 2 would pass without the event doing anything.
    Ctr().SetLoading(1);
    m_graphic.callback(m_graphic.object, 2);
    EXPECT_EQ(Ctr().IsLoading(), 0u);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{});
    // TearDown calls UnInit once more after this, so UnInit has to bear being called twice in a
    // row.
    Ctr().UnInit();
    EXPECT_EQ(m_graphic.callback, nullptr);
}

TEST_F(SClientPlayerCtrMgrTest, FollowCameraAndScrollSnapBetweenTwoDistances)
{
    // The camera focuses the body's model node.
    const int32_t unit = m_body->GetRepresent().GetRPID();
    // Model represent ids are 100 plus their unit, so a value above 100 shows that the body really
    // has a model node.
    ASSERT_GT(unit, 100);
    Ctr().SwitchCameraCtrl(2, 0, 1000, -1);
    EXPECT_EQ(Ctr().GetCurViewDistance(), 400);
    EXPECT_EQ(Journal().Matching("G."), (Lines{"G.SetCurrentViewDistance(0, \"400\")",
                                               "G.SetViewFocus(" + std::to_string(unit) + ")",
                                               "G.SetCameraControlModel(1, 0, 1, 0, 1)"}));
    Journal().Clear();

    // Two scrolls inwards give one ChangeViewDistance(120, 1000). The second finds the camera
    // already at the near distance and issues nothing.
    Ctr().TouchScroll(1);
    Ctr().TouchScroll(1);
    EXPECT_EQ(Ctr().GetCurViewDistance(), 120);
    Ctr().TouchScroll(-1);
    EXPECT_EQ(Ctr().GetCurViewDistance(), 400);
    EXPECT_EQ(Journal().Matching("G."),
              (Lines{"G.ChangeViewDistance(120, 1000)", "G.ChangeViewDistance(400, 1000)"}));
    Journal().Clear();

    // Running or casting: nothing, not even the switch to the follow mode.
    Ctr().SwitchCameraCtrl(1, 1, 1000, -1);
    // Removes the calls made by the switch to mode 1, so the empty check below speaks for the
    // scrolls alone.
    Journal().Clear();
    Npcs().running = 1;
    Ctr().TouchScroll(1);
    // Reset before casting is set, so that each flag has to block the scroll by itself.
    Npcs().running = 0;
    Npcs().casting = 1;
    Ctr().TouchScroll(1);
    EXPECT_TRUE(Journal().Matching("G.").empty());
    EXPECT_EQ(Ctr().GetCurCameraMode(), 1);
}

TEST_F(SClientPlayerCtrMgrTest, DuringACombatTheCameraModeStays)
{
    ASSERT_EQ(SCombatMgr::Of(m_map)->BeginGen(1), 1);
    // Starting the combat may write lines of its own, so they are cleared before the refused
    // switch is checked.
    Journal().Clear();
    Ctr().SwitchCameraCtrl(1, 0, 1000, -1);
    EXPECT_EQ(Ctr().GetCurCameraMode(), 2);
    EXPECT_TRUE(Journal().Matching("G.").empty());
}

TEST_F(SClientPlayerCtrMgrTest, TouchMoveTurnsBothWaysEvenByZero)
{
    // Zero falls on the CounterClockWise and Down side and is still sent. A negative step is
    // passed on as its size, so -2 becomes Down(2), while 3 becomes ClockWise(3).
    Ctr().TouchMove(5, 5, 0, 0);
    Ctr().TouchMove(5, 5, 3, -2);
    EXPECT_EQ(Journal().Matching("Cam."),
              (Lines{"Cam.CounterClockWise(0)", "Cam.Down(0)", "Cam.ClockWise(3)", "Cam.Down(2)"}));
}

TEST_F(SClientPlayerCtrMgrTest, ScreenPickRaisesTheResultOfEachHitKind)
{
    SNpc* other = MakeNpc(2, m_map);
    ASSERT_NE(other, nullptr);
    // Unit 70 belongs to an NPC given by its pool index. Unit 71 has an owner of another kind and
    // unit 99 has none, and neither of those two raises an event.
    m_scene.owners[70] = {1, other->GetPoolIndex()};
    m_scene.owners[71] = {2, 0};
    struct Case
    {
        int32_t kind;
        uint32_t unit;
        Lines events;
    };
    // The event number is not the hit kind: kind 0 on an NPC gives 1, kind 1 gives 2, kind 2 gives
    // 3 and kind 3 gives 0. Kind 4 raises nothing.
    const std::vector<Case> cases{
        {0,
         70,
         {"OnPlayerEvent.RayPickResult(1, SNpc#" + std::to_string(other->GetPoolIndex()) + ")"}},
        {0, 71, {}},
        {0, 99, {}},
        {1, 0, {"OnPlayerEvent.RayPickResult(2)"}},
        {2, 0, {"OnPlayerEvent.RayPickResult(3)"}},
        {3, 0, {"OnPlayerEvent.RayPickResult(0)"}},
        {4, 0, {}},
    };
    for (const Case& c : cases)
    {
        m_scene.pick.kind = c.kind;
        m_scene.pick.unit = c.unit;
        Ctr().ScreenPick(10, 20);
        EXPECT_EQ(Journal().Matching("OnPlayerEvent"), c.events) << c.kind << " " << c.unit;
        // The scene is asked even when no event follows. ScreenPick passes mask 2, mode 1 and a
        // reference point, whereas CheckPickResult below passes mask 7, mode 0 and none.
        EXPECT_EQ(Journal().Matching("Scene.PickUnits"), Lines{"Scene.PickUnits(10, 20, 2, 1, 1)"});
        Journal().Clear();
    }

    m_scene.pick = SScenePickResult{0, {1, 2, 3}, 70};
    SLogicPickResult* first = Ctr().CheckPickResult(4, 5);
    EXPECT_EQ(first->pNodeNpc, other);
    // Has to be read before the second call, which overwrites the same object.
    EXPECT_EQ(first->Pos.nZ, 3);
    m_scene.pick = SScenePickResult{};
    SLogicPickResult* second = Ctr().CheckPickResult(4, 5);
    // Both calls return one reused result, so a caller must take what it needs before picking
    // again.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->Type, 3);
    // The NPC found by the first pick must not linger in the reused result after a pick that hits
    // none.
    EXPECT_EQ(second->pNodeNpc, nullptr);
    EXPECT_EQ(second->pObj, nullptr);
    EXPECT_EQ(Journal().Matching("Scene.PickUnits").back(), "Scene.PickUnits(4, 5, 7, 0, 0)");
}

TEST_F(SClientPlayerCtrMgrTest, TheCombatCameraPlaysOnceUntilTheLineChanges)
{
    SNpc* focus = SCombatMgr::Of(m_map)->GetCombatFocuse();
    ASSERT_NE(focus, nullptr);
    focus->StorePosition({500, 600, 0});
    Ctr().RereshCameraLine(2);
    Ctr().RefreshCameraStyle(1);
    // Called twice with the same values, yet the journal below holds one play: the second call
    // finds nothing changed.
    Ctr().DoUseCamera(2, 1, 2000);
    Ctr().DoUseCamera(2, 1, 2000);
    // The camera aims at the focus's model node.
    const int32_t unit = focus->GetRepresent().GetRPID();
    ASSERT_GT(unit, 100);
    EXPECT_EQ(Journal().Matching("Cam."),
              (Lines{"Cam.PlayCurve(\"res21\", \"circle21\", 1021, 2021, 3021, 4021, 500, 0, 1, "
                     "2000, \"routine21\", \"routine21\")",
                     "Cam.Target(" + std::to_string(unit) + ", 1000)"}));
    EXPECT_EQ(Journal().Matching("G."), Lines{"G.ClearFreeControlOffsetAngle(\"18\")"});
    Journal().Clear();
    // Changing the line allows another play. The style stays 1, so the cells now end in 11.
    Ctr().RereshCameraLine(1);
    Ctr().DoUseCamera(1, 0, 2000);
    // Without smoothing, SetDefCtrlModel(2) comes first, both times are 0 despite the 2000 passed
    // in, and the end routine is empty.
    EXPECT_EQ(Journal().Matching("Cam."),
              (Lines{"Cam.SetDefCtrlModel(2)",
                     "Cam.PlayCurve(\"res11\", \"circle11\", 1011, 2011, 3011, 4011, 500, 0, 0, 0, "
                     "\"routine11\", \"\")",
                     "Cam.Target(" + std::to_string(unit) + ", 0)"}));
    Journal().Clear();

    // A focus without a valid position yet.
    focus->StorePosition({-1, 600, 0});
    // Marks the camera as due again, so that the empty journal below is caused by the focus's
    // negative x and not by the play-once rule.
    Ctr().SetCameraDirty();
    Ctr().DoUseCamera(1, 1, 2000);
    EXPECT_TRUE(Journal().Matching("Cam.").empty());

    // Loads the curves of all three styles of the current set, 1, while ApplyCurCameraSet uses
    // only the circle of the current style.
    Ctr().LoadCameraCurves();
    Ctr().ApplyCurCameraSet(2000, 1.5f);
    EXPECT_EQ(Journal().Matching("Cam."),
              (Lines{"Cam.LoadCurve(\"scene1\", \"res10\")", "Cam.LoadCurve(\"scene1\", \"res11\")",
                     "Cam.LoadCurve(\"scene1\", \"res12\")",
                     "Cam.ChgFreeCtrlScale(\"circle11\", 2000, \"1.5\")"}));
}

TEST_F(SClientPlayerCtrMgrTest, ChkCameraMovesToTheNearestCameraPoint)
{
    // Argument 1 moves over 5000 ms and 0 moves at once. The table stores rol, pitch, yaw as 14,
    // 15, 16, but ChangeRelativeRot takes pitch, yaw, rol, hence 15, 16, 14.
    Ctr().ChkCamera(1);
    Ctr().ChkCamera(0);
    EXPECT_EQ(
        Journal().Matching("G.Change"),
        (Lines{"G.ChangeRelativePos(11, 12, 13, 5000)", "G.ChangeRelativeRot(15, 16, 14, 5000)",
               "G.ChangeRelativePos(11, 12, 13, 0)", "G.ChangeRelativeRot(15, 16, 14, 0)"}));
    EXPECT_EQ(Ctr().GetCurCameraMode(), 0);

    const int32_t far = 400;
    // The 999 given here does not show after the switch to mode 2, which sets the distance to 400
    // again.
    Ctr().ChgCameraVDist(2, 999);
    Ctr().SwitchCameraCtrl(2, 1, 1000, -1);
    EXPECT_EQ(Ctr().GetCurViewDistance(), far);
}

TEST_F(SClientPlayerCtrMgrTest, RequestsGoOutAsTheServerExpectsThem)
{
    // A shift count of 33 acts as 33 - 32 = 1, giving 2. A plain C++ shift of a 32-bit value by 33
    // would be undefined.
    EXPECT_EQ(SClientPlayerCtrMgr::BitShiftLeft(1, 33), 2);
    // The right shift keeps the sign: -8 becomes -4 and not a large positive number.
    EXPECT_EQ(SClientPlayerCtrMgr::BitShiftRight(-8, 1), -4);
    EXPECT_EQ(SClientPlayerCtrMgr::BitNot(0), -1);

    // A living body sends no revive request, so the same call is repeated once the body is dead.
    Ctr().Revive();
    EXPECT_TRUE(Net().TakeSent().empty());
    m_body->SetCombatUnitDead(1, 0);
    Ctr().Revive();
    Ctr().UserInput(5);
    std::vector<TBenchRequest> sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    // The length is given because the first byte is zero. Built from the literal alone, the string
    // would end there and be empty.
    EXPECT_EQ(sent[0].bytes, std::string("\x00\x2A\xB4\xB9\xEC", 5));
    EXPECT_FALSE(sent[0].queued);
    EXPECT_EQ(sent[1].bytes, std::string("\x00\x75\x63\xAF\x3B\x72\x05", 7));

    Ctr().ResponseDialogInput("yes");
    Ctr().ReqCloseCurDlg();
    // TakeSent hands over the requests and empties the list, so only the two newest are counted
    // here.
    sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "DiaInput");
    EXPECT_TRUE(sent[0].queued);
    EXPECT_EQ(sent[0].args, Lines{"\"yes\""});
    EXPECT_EQ(sent[1].name, "CloseDlg");
}

TEST_F(SClientPlayerCtrMgrTest, AnUnknownPlayerClearsTheTarget)
{
    SNpc* other = MakeNpc(2, m_map);
    // Gives the body a target first, so that the -1 below proves it was cleared and not merely
    // absent.
    m_body->SetTargetNpc(other);
    EXPECT_EQ(Ctr().SetPlayerTarget(424242), 0);
    EXPECT_EQ(m_body->GetTargetIndex(), -1);
}

TEST_F(SClientPlayerCtrMgrTest, AudioIdsPlayTheirNamesAndCutScenesSilenceThem)
{
    TFakeMovieSceneServices& movie = *Fakes().movie;
    const std::string unit = std::to_string(m_body->GetRepresent().GetRPID());
    Ctr().PlayAudio(1, 3, 0, 4, 5, nullptr);
    Ctr().PlayAudio(2, 3, 0, 4, 5, nullptr); // an empty name
    Ctr().PlayAudio(9, 3, 0, 4, 5, nullptr); // outside the table
    // From here a cut-scene is playing. Only a call whose third argument is 1 still reaches the
    // scene, and that argument itself is not passed on.
    movie.playing = 1;
    Ctr().PlayAudio(1, 3, 0, 4, 5, nullptr); // a cut-scene that is not local
    Ctr().PlayAudio(1, 3, 1, 4, 5, nullptr); // ... unless asked to
    Ctr().StopAudio(1);
    Ctr().StopAudio(2);
    // Five PlayAudio calls leave two plays: the first, and the one allowed during the cut-scene.
    // Stopping id 2 adds nothing, because its name is empty.
    EXPECT_EQ(
        Journal().Matching("Scene."),
        (Lines{"Scene.PlayMusic(\"a.ogg\", 3, 4, " + unit + ", 5)",
               "Scene.PlayMusic(\"a.ogg\", 3, 4, " + unit + ", 5)", "Scene.StopMusic(\"a.ogg\")"}));
    EXPECT_EQ(Ctr().NeedHideLocalEf(), 1);
    Journal().Clear();

    Ctr().SwitchMapAudio(1);
    EXPECT_EQ(Ctr().GetMusicFlag(), 1);
    // Unlike PlayAudio, an empty name is passed on to the scene here, and it sets the music flag
    // back to 0. The cut-scene is still playing and holds neither switch back.
    Ctr().SwitchMapAudio(2);
    EXPECT_EQ(Ctr().GetMusicFlag(), 0);
    EXPECT_EQ(Journal().Matching("Scene."),
              (Lines{"Scene.SwitchMapMusic(\"a.ogg\", 1, 1)", "Scene.SwitchMapMusic(\"\", 1, 1)"}));
}

TEST_F(SClientPlayerCtrMgrTest, SpecialInputAndTheUIEdgeRaiseTheirEvents)
{
    // Only the first argument, 3, appears in the event.
    Ctr().BeginCatchUserInput(3, 9);
    Ctr().EndCatchUserInput();
    // Nothing starts the UI-edge timer: showing the edge leaves it stopped.
    Ctr().OnUIEdgeVisible(1);
    EXPECT_EQ(Ctr().GetUIEdgeTime(), 0u);
    Ctr().OnFightChged();
    Ctr().OnNoInterruptEnter();
    Ctr().OnNoInterruptLeave();
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"),
              (Lines{"OnPlayerEvent.BeginSpecailInput(3)", "OnPlayerEvent.EndSpecailInput()",
                     "OnPlayerEvent.OnFightChged()", "OnPlayerEvent.OnNoInterruptEnter()",
                     "OnPlayerEvent.OnNoInterruptLeave()"}));
    // With motion 31 and no automatic act, free control follows whether the body may turn.
    const int32_t canTurn = m_body->GetAction().CanTurn(0) != 0 ? 1 : 0;
    // The expected value is read from the body's action rather than fixed, and the same answer is
    // asked for through the services interface below.
    EXPECT_EQ(Ctr().IsFreeControl(), canTurn);
    EXPECT_EQ(SGetPlayerCtrServices().IsFreeControl(), canTurn);
}

// The host's wait callback of the Wait tests: moves the test clock on.
int32_t g_waitRounds = 0;
// The round at which the callback asks to stop. Rounds count from 1, so -1 matches none and the
// wait ends by the clock.
int32_t g_waitStopAt = -1;
int32_t AdvanceClock(void*)
{
    ++g_waitRounds;
    STimeAdvanceTestMilliSecondes(100);
    // Returning 0 tells the wait to stop, and 1 lets it go on.
    return g_waitRounds == g_waitStopAt ? 0 : 1;
}

TEST_F(SClientPlayerCtrMgrTest, WaitEndsOnTheClockAndWhenTheHostStops)
{
    SSetHostWaitCallback(&AdvanceClock, nullptr);
    // The counters are globals that outlive a test, so each test sets them before waiting.
    g_waitRounds = 0;
    g_waitStopAt = -1;
    Ctr().Wait(3000);
    // 3000 ms at 100 ms a round makes 30 rounds.
    EXPECT_EQ(g_waitRounds, 30);
    g_waitRounds = 0;
    g_waitStopAt = 1;
    Ctr().Wait(3000);
    EXPECT_EQ(g_waitRounds, 1);
    g_waitRounds = 0;
    // A negative time does not wait, so the callback is not called even once.
    Ctr().Wait(-1);
    EXPECT_EQ(g_waitRounds, 0);
    // The callback is global too. Leaving it set would let it run in later tests.
    SSetHostWaitCallback(nullptr, nullptr);
}

// A wait callback during which the client begins to shut down at its third round.
int32_t EndGameAtThirdRound(void*)
{
    ++g_waitRounds;
    STimeAdvanceTestMilliSecondes(100);
    if (g_waitRounds == 3)
        SSetGameEnding(1);
    // Never more than a few rounds, so a wait that misses the stop fails at once.
    return g_waitRounds < 10 ? 1 : 0;
}

TEST_F(SClientPlayerCtrMgrTest, WaitEndsWhenTheClientStops)
{
    SSetHostWaitCallback(&EndGameAtThirdRound, nullptr);
    g_waitRounds = 0;
    // On the clock alone this wait would take 60000 / 100 = 600 rounds. It ends after the third,
    // when the callback sets the ending flag.
    Ctr().Wait(60000);
    EXPECT_EQ(g_waitRounds, 3);
    // Already stopping: no round at all.
    g_waitRounds = 0;
    Ctr().Wait(60000);
    EXPECT_EQ(g_waitRounds, 0);
    // The flag is global, and left set it would end the waits of later tests before their first
    // round. The checks above are EXPECTs, so a failure still reaches this reset.
    SSetGameEnding(0);
    SSetHostWaitCallback(nullptr, nullptr);
}

TEST_F(SClientPlayerCtrMgrTest, TheTicksRunTheDelayedMusicAndThePlayerSet)
{
    // The name is deliberately too long: 300 characters go in and 255 come out in the call below.
    // The music is due 150 ms from now, so the first tick plays nothing.
    Ctr().DlySwitchMapAudio(std::string(300, 'm').c_str(), 2, 150);
    Ctr().Trigger10FPS();
    EXPECT_TRUE(Journal().Matching("Scene.").empty());
    EXPECT_EQ(Journal().Matching("G_PlayerSet"), Lines{"G_PlayerSet:Active()"});
    // Moves the clock exactly to the due time, which already counts as due at the next tick.
    STimeAdvanceTestMilliSecondes(150);
    Ctr().Trigger10FPS();
    EXPECT_EQ(Journal().Matching("Scene."),
              Lines{"Scene.SwitchMapMusic(\"" + std::string(255, 'm') + "\", 2, 1)"});
    EXPECT_EQ(Ctr().GetMusicFlag(), 1);
    Journal().Clear();
    // With the body dead the tick no longer calls G_PlayerSet:Active().
    m_body->SetCombatUnitDead(1, 0);
    Ctr().Trigger10FPS();
    EXPECT_TRUE(Journal().Matching("G_PlayerSet").empty());
}

TEST_F(SClientPlayerCtrMgrTest, OnExitReturnsTheControlToIdle)
{
    // Leaves the idle mode first, so that the mode 2 found after OnExit is a real change.
    Ctr().SwitchCameraCtrl(1, 1, 1000, -1);
    Net().Modules().GetLoginMgr().SetLoginState(4);
    Journal().Clear();
    Ctr().OnExit();
    EXPECT_EQ(Ctr().GetCurCameraMode(), 2);
    // The last argument of SetVisible follows the login state: 0 in state 4 here, and 1 in state 5
    // below.
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"),
              (Lines{"OnPlayerEvent.EndSpecailInput()", "OnPlayerEvent.SetVisible(0, 1, 0)"}));
    // In the game world the flag is 1.
    Net().Modules().GetLoginMgr().SetLoginState(5);
    Ctr().OnSetVisible();
    EXPECT_EQ(Journal().Matching("OnPlayerEvent").back(), "OnPlayerEvent.SetVisible(0, 1, 1)");
    // The journal was not cleared between OnExit and OnSetVisible, so this line and the next cover
    // both calls together.
    EXPECT_EQ(Journal().Matching("Cam."), Lines{"Cam.SetCameraParam(0)"});
    EXPECT_EQ(Journal().Matching("G."), Lines{"G.ClearFreeControlOffsetAngle(\"1000\")"});
}

TEST_F(SClientPlayerCtrMgrTest, BuildCameraCfgWritesTheCameraPointRows)
{
    // The fake cut-scene: roles "p2" and "2" hold frame-0 key frames, "p3" has no camera role.
    class TRoles : public TFakeMovieSceneServices
    {
    public:
        using TFakeMovieSceneServices::TFakeMovieSceneServices;
        int32_t GetRoleFrame0(const char* name, SMovieRoleFrame* out) override
        {
            const std::string role(name);
            // "p3" gets the same frame as "p2", but no role "3" answers, which covers a point
            // without a camera. Other names return 0 and leave the output untouched.
            if (role == "p2" || role == "p3")
                *out = SMovieRoleFrame{{100, 200, 300}, {1, 2, 3}};
            else if (role == "2")
                *out = SMovieRoleFrame{{150, 260, 390}, {7, 8, 9}};
            else
                return 0;
            return 1;
        }
    };
    // The standard fake goes away before its replacement is built. The replacement is a local and
    // ends with the test body, before TearDown.
    Fakes().movie.reset();
    TRoles roles(Journal().Sink());
    std::vector<std::vector<std::string>> rows(10, std::vector<std::string>(15, "x"));
    TWriteTabTable("./settings/map/revive/11.txt", std::vector<std::string>(15, "h"), rows);
    // Outside the editor it writes nothing.
    EXPECT_EQ(Ctr().BuildCameraCfg(), 0);
    EXPECT_FALSE(std::filesystem::exists("./settings/map/revive/11.txt.output"));
    // Only the address is used, as a non-null host that makes the module believe it runs in the
    // editor.
    int32_t editor = 0;
    SSetEditorHost(&editor);
    EXPECT_EQ(Ctr().BuildCameraCfg(), 1);
    SSetEditorHost(nullptr);
    // Two BuildCameraCfg calls but one load: outside the editor the cut-scene is not even opened.
    EXPECT_EQ(Journal().Matching("MovieLoad"), Lines{"MovieLoad 16 0 0 0 0"});
    // Binary mode keeps the carriage returns, which the expected lines below include, since
    // getline removes only the line feed.
    std::ifstream file("./settings/map/revive/11.txt.output", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 12u);
    // Position 100, 200, 300 comes from "p2". The offset is camera "2" minus that: 150 - 100 = 50,
    // 260 - 200 = 60, 390 - 300 = 90. Of the player's rotation only 3 is kept, and of the camera's
    // 8 and 9, with zeros in the other places.
    EXPECT_EQ(lines[10], "9\t100\t200\t300\tCamera2\t0\t0\t3\t1\t50\t60\t90\t0\t8\t9\r");
    EXPECT_EQ(lines[9], "x\tx\tx\tx\tx\tx\tx\tx\tx\tx\tx\tx\tx\tx\tx\r");
}

TEST_F(SClientPlayerCtrMgrTest, TheCombatPositionTableAnswersScripts)
{
    const SCombatPosCameraCfg* cfg = SGetCombatPosCameraCfg();
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->GetSpawnMapId(1), 12);
    EXPECT_STREQ(cfg->GetSpawnGrpName(1, 0), "g0");
    EXPECT_STREQ(cfg->GetSpawnGrpName(1, 5), "g5");
    // An unknown id gives an empty string and not null, so scripts can use the result directly. An
    // unknown map id gives -1.
    EXPECT_STREQ(cfg->GetSpawnGrpName(2, 0), "");
    EXPECT_EQ(cfg->GetSpawnMapId(0), -1);
    // The camera table loads with its repeated column names.
    const SCameraCombatCfg* camera = SGetCameraCombatCfg();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetRowNum(), 2);
    // 712 is 7 * 100 + 12, the value under the first of the three camerapos_x columns of set 1,
    // style 2.
    EXPECT_EQ(camera->GetInt(0, SCameraCombatCfg::StyleCol(2, 7)), 712);
    // Row index 1 is set 2, so the distance is 50 * 100 + 20 = 5020.
    EXPECT_EQ(camera->GetInt(1, SCameraCombatCfg::StyleCol(0, SCameraCombatCfg::COL_DIST)), 5020);
}
} // namespace
