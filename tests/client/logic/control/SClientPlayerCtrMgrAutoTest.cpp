/*
 * Drives the automatic running and acting of the player control manager on small flat maps with
 * faked navigation, scene and model units. A typical test sets the path the navigation answers
 * with, starts a goto or an act, puts the body somewhere with MoveToPos, and calls Tick to let the
 * manager notice. Results are read from the manager's getters, from the journal of script and unit
 * calls, and from the requests sent. Events and Requests take what they return, so each call shows
 * just what happened since the previous one, and some tests call them only to discard earlier
 * output.
 */
#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/actor/bench/TBenchTables.h"
#include "tests/client/logic/support/TNoRepresentScenceServices.h"

namespace
{
using Lines = std::vector<std::string>;

// The representation scene shows the scene of map 1.
class TAutoScene : public TNoRepresentScenceServices
{
public:
    // The scene installs itself in the logic environment for as long as it lives; the destructor
    // clears the pointer, so nothing is left pointing at a dead fixture member.
    TAutoScene() { SLogicEnv::Get().representScenceServices = this; }
    ~TAutoScene() override { SLogicEnv::Get().representScenceServices = nullptr; }
    // The pointer leads into name, so it holds only until name is assigned again. Tests change
    // name to make the shown scene differ from the body's map.
    const char* GetCurSceneName() override { return name.c_str(); }

    std::string name = "scene1";
};

// The text doubles as the key format of TAutoNavigation::routes, so a key has to match it exactly:
// "x,y,z" without spaces.
std::string Pos(const SLogicVectorBase& v)
{
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

// The navigation of the flat maps: the path the test set for every query, else the route set
// for the query's ends, else the straight line.
class TAutoNavigation : public TNavigationRecorder
{
public:
    // Every query succeeds with 1, even when the points stop short of the target. A test that
    // wants no route sets floorFound to 0 or supplies a path that does not reach the end.
    int32_t FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                     SLogicVectorBase* points, int32_t maxPoints, int32_t* count, int32_t,
                     SNavQuery*, int32_t, int32_t, int32_t, int32_t) override
    {
        std::vector<SLogicVectorBase> found = path;
        if (found.empty())
        {
            // Both ends must match a key in all three coordinates, as in
            // "1000,2000,0>9500,9000,0". A query with another height misses the entry and gets the
            // straight line.
            auto route = routes.find(Pos(from) + ">" + Pos(to));
            found = route != routes.end() ? route->second : std::vector<SLogicVectorBase>{from, to};
        }
        // The caller's buffer holds maxPoints points, so a longer path is cut there and count
        // tells how many were really written.
        const int32_t n = std::min(static_cast<int32_t>(found.size()), maxPoints);
        std::copy(found.begin(), found.begin() + n, points);
        *count = n;
        return 1;
    }

    // Consulted only while path is empty, because a path set by the test answers every query.
    std::map<std::string, std::vector<SLogicVectorBase>> routes;
};

// The model units stand where the representation last put them, as the scene's units do once a
// move has run its course: the auto-run reads the model's place to tell an arrival.
class TAutoUnits : public TNpcRepresentUnits
{
public:
    using TNpcRepresentUnits::TNpcRepresentUnits;
    int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) override
    {
        positions[unit] = SLogicVectorBase{x, y, z};
        return TNpcRepresentUnits::SetPosition(unit, x, y, z);
    }
    // The time of the move is passed on but not waited for: the recorded place is the end of the
    // move at once.
    int32_t ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t time) override
    {
        positions[unit] = SLogicVectorBase{x, y, z};
        return TNpcRepresentUnits::ChgPosition(unit, x, y, z, time);
    }
    void ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z, const char* action,
                       int32_t value) override
    {
        positions[unit] = SLogicVectorBase{x, y, z};
        TNpcRepresentUnits::ForcePosition(unit, x, y, z, action, value);
    }
};

// A bench of the auto-run: maps 1 (the own map) and 2 ordinary maps, map 3 of type 2 reached
// through a trap of map 1 at (9000, 2000); map 1's revive points 1 (1000, 2000), 2 (6000, 6000,
// a camera point) and 3 (10000, 10000), all at height 5; traps 1 (9000, 2000) to map 3 and 2
// (3000, 8000); map 4 of type 2 entered from map 2; arrival within 100 units, 300 for the NPC
// gotos. NPC templates: 2 a dialogue smith of radius 300, 3 a wolf, 4 a ferryman (transfer), 5 a
// postman who is no dialogue NPC. The navigation answers with the path the test
// sets. The body stands at (1000, 2000) with its model there and wears the auto-run's body
// effect 6 (attached "autorun" at position 1), which the scripts put on as a run begins.
class SClientPlayerCtrMgrAutoTest : public TPlayerFixture
{
protected:
    // The order matters here: units come before the fixture, tables before the player set starts,
    // and the map before the player and the body that stands on it. The control manager is
    // initialised last but for the body's place and effect.
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TPlayerFixture::SetUp();
        // Five filler rows come first, so that the row with "autorun" is the sixth and answers to
        // effect 6.
        std::vector<std::vector<std::string>> bodyEFs(5, {"1", "0", "", "0", "0", "0", "", ""});
        bodyEFs.push_back({"1", "0", "autorun", "0", "0", "0", "", ""});
        TWriteBodyEFTables(bodyEFs);
        // The distances are squares: 10000 is 100 units and 90000 is 300 units. A body 250 units
        // away has 62500, which is arrival for an NPC goto but not for a plain one.
        WriteIni(
            "./settings/player/playercfg.ini", "PlayerCommonVar",
            {{"player_autorun_offsetdist", "10000"}, {"player_autorun_dlg_offsetdist", "90000"}});
        // Template numbers follow the order of the rows, starting with the hero as 1, so a row put
        // in between would shift the numbers the tests pass to MakeNpc.
        WriteNpcTemplates(
            {{{"npcta_name", "hero"}, {"npcta_type", "0"}},
             {{"npcta_name", "smith"},
              {"npcta_type", "2"},
              {"npcta_radius", "300"},
              {"npcta_function", "2"},
              {"npcta_npc_autopath", "1,1,1,1"}},
             {{"npcta_name", "wolf"}, {"npcta_type", "1"}},
             {{"npcta_name", "ferryman"}, {"npcta_type", "2"}, {"npcta_function", "8"}},
             {{"npcta_name", "postman"}, {"npcta_type", "1"}, {"npcta_function", "1"}}});
        TMapRow field;
        field.width = 4 * SLMap::CELL_SIZE;
        field.height = 4 * SLMap::CELL_SIZE;
        TMapRow other = field;
        other.type = 2;
        // The position in the list is the map's number: 1 and 2 are ordinary, 3 and 4 have type 2.
        WriteTemplates({field, field, other, other});
        const std::vector<std::string> trapColumns{"map_trap_id", "map_trap_x", "map_trap_y",
                                                   "map_trap_z", "map_trap_map_id"};
        // Trap 2 names map 0 as its destination, so it leads to no other map. It serves as the far
        // end of the scripted link that GoThroughLink adds.
        WriteTable("settings/map/trap/1.txt", trapColumns,
                   {{"1", "9000", "2000", "0", "3"}, {"2", "3000", "8000", "0", "0"}});
        // Map 4 is entered from map 2 only.
        WriteTable("settings/map/trap/2.txt", trapColumns, {{"1", "500", "500", "0", "4"}});
        WriteRevivePoints();
        // Figure 1 runs 30 units a frame.
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_run_distance",
                        "npc_figure_walk_distance"},
                       {{"1", "body", "30", "20"}});
        WriteGameFile("scripts/player/tvk_preload_c.lua", "");
        StartSet();
        ASSERT_EQ(PlayerSet().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&PlayerSet());
        Script().Record("G_PlayerSet");
        Script().DeclareTypes({"SClientPlayerCtrMgr", "SLogicVector"});
        Net().KnowRequests({"ReqRecPos", "ReqTrans", "Dialg"});
        Maps().Graphic().Navigation = &m_navigation;
        // Tests reach the navigation through m_nav; it is the same object the maps were just
        // given, so changes to path, routes or floorFound count from the next query on.
        m_nav = &m_navigation;
        SMapSet* maps = SGetMapSet();
        ASSERT_NE(maps, nullptr);
        maps->BuildAllMapLinks();
        maps->ExportReloadClient(1, 0, 0, 0);
        m_map = maps->GetClientMap();
        ASSERT_NE(m_map, nullptr);
        m_player = MakePlayer();
        ASSERT_NE(m_player, nullptr);
        m_body = MakeBody(m_player, m_map);
        ASSERT_NE(m_body, nullptr);
        m_body->SetSyncState(3, 1);
        m_body->SetActAccPercent(100);
        m_body->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 100);
        // rawset stores the global directly, without going through a metamethod of _G.
        Script().Run("rawset(_G, 'G_PlayerCtrl', false)");
        ASSERT_EQ(Ctr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Ctr());
        m_body->MoveToPos(SLogicVectorBase{1000, 2000, 0}, 1, 1);
        // The handle is kept because the journal names the effect by it when the effect is
        // stopped.
        m_runEffect = m_body->GetRepresent().AddBodyEF(6, 1, 1);
        ASSERT_GT(m_runEffect, 0);
        // Requests and journal lines caused by the setup itself are dropped, so a test's first
        // Events or Requests starts from nothing.
        Net().TakeSent();
        Journal().Clear();
    }

    // Undoes SetUp in reverse: the control manager ends while the fixture still stands, and the
    // units go last because the NPC representations that asked for them belong to the fixture.
    void TearDown() override
    {
        Ctr().UnInit();
        TPlayerFixture::TearDown();
        m_units.reset();
    }

    static void WriteRevivePoints()
    {
        // Position reports name one of these points by number, and AutoGotoByPosId takes its
        // target from them, height included: point 3 gives 10000,10000,5.
        TWriteTabTable("./settings/map/revive/1.txt",
                       {"revive_id", "revive_pos_info_x", "revive_pos_info_y", "revive_pos_info_z",
                        "revive_pos_info_rol", "revive_pos_info_pitch", "revive_pos_info_yaw",
                        "revive_name", "revive_type"},
                       {{"1", "1000", "2000", "5", "0", "0", "0", "a", "0"},
                        {"2", "6000", "6000", "5", "0", "0", "0", "b", "1"},
                        {"3", "10000", "10000", "5", "0", "0", "0", "c", "0"}});
    }

    // The script events and the control's seam calls of the journal, taken.
    Lines Events()
    {
        // Take empties the whole journal, so lines filtered out below are lost as well. A test
        // that wants one of them has to read the journal before calling this.
        Lines events;
        for (const std::string& line : Journal().Take())
        {
            // The body's turns are the NPC's own events.
            if (line.rfind("OnPlayerEvent.Turn(", 0) == 0)
                continue;
            // rfind with start 0 can match only at the beginning of the line, which makes it a
            // prefix test.
            if (line.rfind("OnPlayerEvent.", 0) == 0 || line.rfind("G_PlayerSet:", 0) == 0 ||
                line.rfind("Unit.StopAttachedEF", 0) == 0)
                events.push_back(line);
        }
        return events;
    }

    // The requests sent, taken; a position report without its facing.
    Lines Requests()
    {
        Lines texts;
        for (const TBenchRequest& sent : Net().TakeSent())
        {
            std::string text = sent.Text();
            // Cuts at the first comma, so "ReqRecPos(3, 16384)" becomes "ReqRecPos(3". That is why
            // the expected texts lack a closing bracket.
            if (text.rfind("ReqRecPos(", 0) == 0)
                text = text.substr(0, text.find(','));
            texts.push_back(text);
        }
        return texts;
    }

    void Tick(int32_t n = 1)
    {
        for (int32_t i = 0; i < n; ++i)
            Ctr().Trigger24FPS();
    }

    // A goto to (9500, 9000) whose straight path stops short, so that the route takes the
    // scripted link from trap 1 to trap 2.
    void GoThroughLink(const std::string& line)
    {
        // The direct route holds only its starting point and so never reaches the target. The
        // other legs have no entry and come out as straight lines, provided the test leaves path
        // empty. The key has height 0 although the goto asks for 10.
        m_nav->routes["1000,2000,0>9500,9000,0"] = {{1000, 2000, 0}};
        SGetMapSet()->AddExtraTrapData(1, 1, 2, line.c_str());
        ASSERT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 1);
        // Four points fit two straight legs of two points each: the start to trap 1 at (9000,
        // 2000), then trap 2 at (3000, 8000) to the target.
        EXPECT_EQ(Ctr().GetPathFollower().GetCount(), 4);
    }

    // The journal line of the run's effect taken off the body's model.
    std::string RunEffectStopped() const
    {
        // Unit and effect handles are given out at run time, so the expected line is built from
        // the current ones rather than written out.
        return "Unit.StopAttachedEF(" + std::to_string(m_body->GetRepresent().GetActiveUnit()) +
               ", 1, " + std::to_string(m_runEffect) + ")";
    }

    // 1 while the body's model wears the run's effect.
    int32_t WearsRunEffect() const
    {
        // Looks at the body's own slots at position 1, which proves the effect is gone from the
        // representation and not merely that a stop call was journalled.
        for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
            if (m_body->GetRepresent().GetBodyEF(1, slot) == 6)
                return 1;
        return 0;
    }

    SClientPlayerCtrMgr& Ctr() { return Net().Modules().GetPlayerCtrMgr(); }

    // Optional because it needs the journal and must be built in SetUp before the fixture's part,
    // then released after the fixture's TearDown.
    std::optional<TAutoUnits> m_units;
    TAutoScene m_scene;
    TFakeRepresentCameraServices m_camera;
    TAutoNavigation m_navigation;
    TAutoNavigation* m_nav = nullptr;
    SLMap* m_map = nullptr;
    SPlayer* m_player = nullptr;
    SNpc* m_body = nullptr;
    int32_t m_runEffect = 0;
};

// Follows one goto from start to arrival, including the calls that are refused or change nothing.
TEST_F(SClientPlayerCtrMgrAutoTest, AGotoInTheMapRunsItsLegAndEndsOnArrival)
{
    // Height 0 is refused outright, and so is a goto while the shown scene is not that of the map.
    // Neither leaves a goto behind.
    EXPECT_EQ(Ctr().AutoGoto(1, 9500, 9000, 0), 0);
    m_scene.name = "elsewhere";
    EXPECT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 0);
    m_scene.name = "scene1";
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);

    m_nav->path = {{1000, 2000, 0}, {5000, 5000, 0}, {9500, 9000, 0}};
    ASSERT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 1);
    EXPECT_EQ(Ctr().IsAutoPathing(), 1);
    // The order is part of the check: the target is announced first, then the player set learns of
    // the run, and the begin event comes last.
    EXPECT_EQ(Events(), (Lines{"OnPlayerEvent.RefreshAutoRun(9500, 9000, 10)",
                               "G_PlayerSet:OnAutoRun(SLogicVector#?, SLogicVector#?)",
                               "OnPlayerEvent.BeginAutoRun(9500, 9000)"}));
    // The first point is where the body stands: it runs for the second.
    EXPECT_EQ(Pos(Ctr().GetCurWayPoint()), "5000,5000,0");
    // The target keeps the height the caller gave, 10, while the way points carry the heights of
    // the path, 0.
    EXPECT_EQ(Pos(Ctr().GetTargetPos()), "9500,9000,10");
    EXPECT_EQ(m_body->IsRunning(), 1);

    // A target within 100 units of the running one changes nothing.
    EXPECT_EQ(Ctr().AutoGoto(1, 9550, 9050, 10), 1);
    // The second target is 50 units off on each axis, about 71 in all. The call still answers 1,
    // but the first target stays.
    EXPECT_EQ(Pos(Ctr().GetTargetPos()), "9500,9000,10");
    EXPECT_TRUE(Events().empty());

    // Past the second point the body runs for the last one.
    m_body->MoveToPos(SLogicVectorBase{4990, 5000, 0}, 1, 1);
    // The body is ten units short of the second point, near enough for the tick to move on to the
    // next one without any script event.
    Tick();
    EXPECT_EQ(Pos(Ctr().GetCurWayPoint()), "9500,9000,0");
    EXPECT_TRUE(Events().empty());

    // 50 units short of the last point gives 2500, below the limit of 10000.
    m_body->MoveToPos(SLogicVectorBase{9450, 9000, 0}, 1, 1);
    Tick();
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    // AutorunDone marks an arrival. Gotos that are cancelled, as in the tests below, end with the
    // first two lines only.
    EXPECT_EQ(Events(), (Lines{RunEffectStopped(), "OnPlayerEvent.EndAutoRun()",
                               "G_PlayerSet:AutorunDone()"}));
    EXPECT_EQ(WearsRunEffect(), 0);
    // Arrival reports the position, and so does the end of the goto.
    EXPECT_EQ(Requests(), (Lines{"ReqRecPos(3", "ReqRecPos(3"}));
    EXPECT_EQ(m_body->IsRunning(), 0);
    // The end is announced once; further ticks have nothing left to report.
    Tick();
    EXPECT_TRUE(Events().empty());
}

// A goto without a route returns 0 and yet stays on, unlike one refused for its height. The target
// is kept and each tick may plan again.
TEST_F(SClientPlayerCtrMgrAutoTest, NoRouteWaitsAndTheScriptsMayEndTheGoto)
{
    // No floor at the target: no route.
    m_nav->floorFound = 0;
    EXPECT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 0);
    m_nav->floorFound = 1;
    EXPECT_EQ(Ctr().IsAutoPathing(), 1);
    EXPECT_EQ(Events(), (Lines{"OnPlayerEvent.RefreshAutoRun(9500, 9000, 10)"}));
    m_nav->path = {{1000, 2000, 0}, {9500, 9000, 0}};
    Tick();
    // The refresh event already went out with the failed attempt, so the tick that finds a route
    // adds only the other two.
    EXPECT_EQ(Events(), (Lines{"G_PlayerSet:OnAutoRun(SLogicVector#?, SLogicVector#?)",
                               "OnPlayerEvent.BeginAutoRun(9500, 9000)"}));
    // Called while a goto runs, StartAutorun ends it. Since nothing was reached, no AutorunDone
    // follows.
    Ctr().StartAutorun();
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    EXPECT_EQ(Events(), (Lines{RunEffectStopped(), "OnPlayerEvent.EndAutoRun()"}));
    EXPECT_EQ(WearsRunEffect(), 0);
    // The body still stands at (1000, 2000), which is revive point 1.
    EXPECT_EQ(Requests(), (Lines{"ReqRecPos(1"}));
    EXPECT_EQ(m_body->IsRunning(), 0);
}

TEST_F(SClientPlayerCtrMgrAutoTest, EnteringAMapEndsTheGoto)
{
    m_nav->path = {{1000, 2000, 0}, {9500, 9000, 0}};
    EXPECT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 1);
    Tick();
    ASSERT_EQ(Ctr().IsAutoPathing(), 1);
    // Discards the events of the start, so that the check below sees only what entering the map
    // causes.
    Events();
    Ctr().OnEnterMap(0, 0);
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    EXPECT_EQ(Events(), (Lines{RunEffectStopped(), "OnPlayerEvent.EndAutoRun()"}));
    EXPECT_EQ(WearsRunEffect(), 0);
    EXPECT_EQ(m_body->IsRunning(), 0);
}

// From (9900, 9900) the nearest revive point is 3 at (10000, 10000), about 141 units away.
TEST_F(SClientPlayerCtrMgrAutoTest, ThePositionReportNamesTheNearestPointAndTheFacing)
{
    m_body->MoveToPos(SLogicVectorBase{9900, 9900, 0}, 1, 1);
    m_nav->path = {{9900, 9900, 0}, {5000, 5000, 0}};
    ASSERT_EQ(Ctr().AutoGoto(1, 5000, 5000, 10), 1);
    m_body->ForceStand();
    m_body->Turn(16384, SNpc::ROT_CHG_NORMAL, 1, 1, 0);
    // Drops whatever the start of the goto sent; stopping must then produce exactly one report.
    Net().TakeSent();
    Ctr().StopAutoPath();
    const std::vector<TBenchRequest> sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Text(), "ReqRecPos(3, 16384)");
    EXPECT_FALSE(sent[0].queued);
    // The length is given because the bytes include zeros: built from the bare literal, the string
    // would end at the first one and be empty.
    EXPECT_EQ(sent[0].bytes, std::string("\x00\x6C\x78\x6B\x16\x52\x03\x68\x00\x40", 10));
}

// Map 2 is of the ordinary type, so no run begins: the goto returns 0 and a queued transfer
// request goes out instead.
TEST_F(SClientPlayerCtrMgrAutoTest, AnOrdinaryTargetMapIsAskedOfTheServer)
{
    EXPECT_EQ(Ctr().AutoGoto(2, 500, 500, 500), 0);
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    const Lines sent = Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "queued 1: ReqTrans(2, 0)");
}

TEST_F(SClientPlayerCtrMgrAutoTest, AnotherMapIsLeftThroughItsTrap)
{
    m_nav->path = {{1000, 2000, 0}, {9000, 2000, 0}};
    ASSERT_EQ(Ctr().AutoGoto(3, 500, 500, 500), 1);
    // The events name the trap at (9000, 2000) with height 0, the end of the run in this map, and
    // not the 500,500,500 asked for in map 3.
    EXPECT_EQ(Events(), (Lines{"OnPlayerEvent.RefreshAutoRun(9000, 2000, 0)",
                               "G_PlayerSet:OnAutoRun(SLogicVector#?, SLogicVector#?)",
                               "OnPlayerEvent.BeginAutoRun(9000, 2000)"}));
    EXPECT_EQ(Pos(Ctr().GetCurWayPoint()), "9000,2000,0");

    // At the exit the body stops and waits for the map to change; the goto goes on.
    m_body->MoveToPos(SLogicVectorBase{8950, 2000, 0}, 1, 1);
    EXPECT_EQ(m_body->IsRunning(), 1);
    Tick();
    EXPECT_EQ(m_body->IsRunning(), 0);
    EXPECT_EQ(Ctr().IsAutoPathing(), 1);
    // Reaching the exit is not the arrival: there is no end event and no position report, because
    // the rest of the goto lies in the next map.
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(SClientPlayerCtrMgrAutoTest, ArrivingAtTheTaskNpcRunsTheTaskLineInsteadOfTalking)
{
    SNpc* smith = MakeNpc(2, m_map, {9500, 9000, 0});
    ASSERT_NE(smith, nullptr);
    // A goto needs a height above 0.
    smith->StorePosition({9500, 9000, 10});
    // This Me only writes down the task number it is called with, so the test can tell that the
    // line ran and with which argument.
    Script().Run("rawset(_G, 'Received', false) rawset(_G, 'Me', { GetTask = function() "
                 "return { AutoRecvTask = function(self, id) Received = id end } end })");
    m_nav->path = {{1000, 2000, 0}, {9500, 9000, 0}};
    ASSERT_EQ(Ctr().AutoRecvTask(2, 7), 1);
    EXPECT_EQ(Ctr().GetGotoKind(), SClientPlayerCtrMgr::GOTO_NPC);
    // The script text starts at byte 4 of the arrival record.
    EXPECT_STREQ(reinterpret_cast<const char*>(Ctr().GetArrivalRecord() + 4),
                 "Me:GetTask():AutoRecvTask(7)");
    // The NPC gotos arrive within 300 units.
    m_body->MoveToPos(SLogicVectorBase{9250, 9000, 0}, 1, 1);
    // 250 units remain, too far for a plain goto's 100, so the arrival here depends on the wider
    // distance.
    Tick();
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    EXPECT_EQ(Script().Text("Received"), "7") << Script().Printed();
    // The task line takes the place of the talk, so no act is begun as it is in the next test.
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_NONE);
}

TEST_F(SClientPlayerCtrMgrAutoTest, FindingADialogueNpcEndsAtItsCameraPointThenWalksUpAndTalks)
{
    SNpc* smith = MakeNpc(2, m_map, {6000, 6400, 0});
    ASSERT_NE(smith, nullptr);
    smith->StorePosition({6000, 6400, 10});
    m_nav->path = {{1000, 2000, 0}, {6000, 6000, 0}};
    ASSERT_EQ(Ctr().AutoFindNpc(2), 1);
    // The target is revive point 2, 400 units from the smith, with the point's height 5 and not
    // the smith's 10.
    EXPECT_EQ(Pos(Ctr().GetTargetPos()), "6000,6000,5");

    m_body->MoveToPos(SLogicVectorBase{6000, 6000, 0}, 1, 1);
    Tick();
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_TALK);
    EXPECT_EQ(Ctr().GetActTarget(), static_cast<int32_t>(smith->GetSerial()));
    // Throws away the requests of the arrival, so that the talk request is the only one found
    // later.
    Requests();
    // 400 units away: in the same tick the body runs up to 276 units short of the NPC, and
    // the act waits three ticks.
    EXPECT_EQ(m_body->IsRunning(), 1);
    // 6400 less 276 is 6124, inside the smith's radius of 300.
    EXPECT_EQ(Pos(m_body->GetAction().GetMoveTarget()), "6000,6124,0");
    EXPECT_EQ(Ctr().GetActCountdown(), 3);

    m_body->MoveToPos(SLogicVectorBase{6000, 6124, 0}, 1, 1);
    // Three ticks use up the countdown and the fourth finds the smith in reach and talks.
    Tick(4);
    EXPECT_EQ(Requests(), (Lines{"Dialg(" + std::to_string(smith->GetSerial()) + ")"}));
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_NONE);
    EXPECT_EQ(m_body->IsRunning(), 0);
}

TEST_F(SClientPlayerCtrMgrAutoTest, FollowingAnNpcCloseByOnlyTurnsAndEndsWhenItGoes)
{
    SNpc* wolf = MakeNpc(3, m_map, {1000, 2150, 0});
    ASSERT_NE(wolf, nullptr);
    // Sets the body running first; otherwise standing still 150 units from the wolf would prove
    // nothing.
    ASSERT_EQ(Ctr().Goto(SLogicVectorBase{5000, 2000, 0}), 1);
    EXPECT_EQ(m_body->IsRunning(), 1);
    Ctr().FollowNpc(wolf->GetSerial());
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_FOLLOW_NPC);
    Tick();
    EXPECT_EQ(m_body->IsRunning(), 0);

    // Farther away the body steps towards it.
    wolf->MoveToPos(SLogicVectorBase{1000, 3000, 0}, 1, 1);
    Tick();
    EXPECT_EQ(m_body->IsRunning(), 1);
    // 3000 less 276 is 2724, the same gap as the one kept before the smith.
    EXPECT_EQ(Pos(m_body->GetAction().GetMoveTarget()), "1000,2724,0");

    Set().Destroy(wolf->GetPoolIndex());
    // Four ticks outlast the countdown of three that a step sets, so the act looks for its target
    // again and ends on finding it gone.
    Tick(4);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_NONE);
}

TEST_F(SClientPlayerCtrMgrAutoTest, PickingUpKeepsTheActWhileTheObjectIsMissing)
{
    // Object 0 starts no act, while any missing but nonzero one, such as 77, does and is waited
    // for.
    Ctr().PickupObject(0);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_NONE);
    Ctr().PickupObject(77);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_PICKUP);
    EXPECT_EQ(Ctr().GetActTarget(), 77);
    Tick(2);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_PICKUP);
    EXPECT_EQ(Ctr().IsFreeControl(), 0);
    // An attack with a skill the body does not hold changes no act.
    SNpc* wolf = MakeNpc(3, m_map, {1000, 2150, 0});
    ASSERT_NE(wolf, nullptr);
    Ctr().FollowAttack(wolf->GetSerial(), 5);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_PICKUP);
    // Clears the target together with the kind, so no old number stays behind for a later act.
    Ctr().StopAutoAct();
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_NONE);
    EXPECT_EQ(Ctr().GetActTarget(), 0);
}

// StopAutoAct forgets the current leg and way point but not the goto itself, which is planned
// afresh on the next tick.
TEST_F(SClientPlayerCtrMgrAutoTest, StopAutoActReplansARunningGoto)
{
    m_nav->path = {{1000, 2000, 0}, {9500, 9000, 0}};
    ASSERT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 1);
    Ctr().StopAutoAct();
    EXPECT_EQ(Ctr().IsAutoPathing(), 1);
    EXPECT_EQ(Ctr().GetCurAutoPathDestX(), 0);
    EXPECT_EQ(Pos(Ctr().GetCurWayPoint()), "0,0,0");
    Journal().Clear();
    Tick();
    EXPECT_EQ(Ctr().GetCurAutoPathDestX(), 9500);
    // BeginAutoRun is absent: the run never ended, so only the new plan is announced.
    EXPECT_EQ(Events(), (Lines{"OnPlayerEvent.RefreshAutoRun(9500, 9000, 10)",
                               "G_PlayerSet:OnAutoRun(SLogicVector#?, SLogicVector#?)"}));
}

TEST_F(SClientPlayerCtrMgrAutoTest, LosingControlPutsTheBodyAtTheLegsEndAndEndsTheGoto)
{
    m_nav->path = {{1000, 2000, 0}, {5000, 5000, 0}, {9500, 9000, 0}};
    ASSERT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 1);
    Journal().Clear();
    Ctr().OnUnctrl();
    // The body lands on the last point of the path and not on the next way point at (5000, 5000).
    EXPECT_EQ(Pos(m_body->GetPosition()), "9500,9000,0");
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    EXPECT_EQ(m_body->IsRunning(), 0);
    const Lines events = Events();
    // The size is asserted before indexing. The first event is left unchecked, and of the third
    // only the name counts.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], "OnPlayerEvent.EndAutoRun()");
    EXPECT_EQ(events[2].rfind("OnPlayerEvent.SetVisible(", 0), 0u);
}

TEST_F(SClientPlayerCtrMgrAutoTest, TheArrivalScriptRunsOnceThroughTheTrigger)
{
    // With no goto, or with one that crosses no scripted trap, there is no line to run and the
    // trigger answers 0.
    EXPECT_EQ(Ctr().TriggerAutoActScript(), 0);
    m_nav->path = {{1000, 2000, 0}, {9500, 9000, 0}};
    ASSERT_EQ(Ctr().AutoGoto(1, 9500, 9000, 10), 1);
    EXPECT_EQ(Ctr().TriggerAutoActScript(), 0);
    EXPECT_GT(Ctr().CalcCurAutoPathTime(100), 0);
}
TEST_F(SClientPlayerCtrMgrAutoTest, ARouteThroughAScriptedTrapRunsItsLineOnce)
{
    Script().Run("rawset(_G, 'Linked', false)");
    GoThroughLink("Linked = 1");
    EXPECT_STREQ(Ctr().GetArrivalScript(), "Linked = 1");
    EXPECT_EQ(Ctr().TriggerAutoActScript(), 1);
    EXPECT_EQ(Script().Text("Linked"), "1");
    // Running the line uses it up, so a second trigger does nothing.
    EXPECT_EQ(Ctr().TriggerAutoActScript(), 0);
}

// The line is 13 + 250 = 263 bytes long. Only the script is dropped, with a log entry;
// GoThroughLink still finds the route with its four points.
TEST_F(SClientPlayerCtrMgrAutoTest, ATrapLineLongerThan255BytesIsNotKept)
{
    // Cut, it would run something else than it says.
    GoThroughLink("Linked = 2 --" + std::string(250, 'x'));
    EXPECT_STREQ(Ctr().GetArrivalScript(), "");
    EXPECT_EQ(Ctr().TriggerAutoActScript(), 0);
    EXPECT_NE(m_log.GetString().find("longer than 255 bytes"), std::string::npos);
}

// Map 4 is entered only from map 2, and no trap of map 1 leads there, so the body runs to the
// ferryman, who can bring it to map 2.
TEST_F(SClientPlayerCtrMgrAutoTest, WithoutARouteOfMapsTheFerrymanTakesTheBodyToTheEntryMap)
{
    Script().Run("rawset(_G, 'Trans', false) rawset(_G, 'Me', { ReqTrans = function(self, id) "
                 "Trans = id end })");
    ASSERT_NE(MakeNpc(4, m_map, {4000, 4500, 0}), nullptr);
    ASSERT_EQ(Ctr().AutoGoto(4, 500, 500, 500), 1);
    // The final target stays that of map 4, while the current leg ends at the ferryman.
    EXPECT_EQ(Pos(Ctr().GetTargetPos()), "500,500,500");
    EXPECT_EQ(Ctr().GetCurAutoPathDestX(), 4000);
    EXPECT_EQ(Ctr().GetCurAutoPathDestY(), 4500);
    EXPECT_STREQ(Ctr().GetTransferScript(), "Me:ReqTrans(2)\n");
    m_body->MoveToPos(SLogicVectorBase{4000, 4450, 0}, 1, 1);
    Tick();
    EXPECT_EQ(Script().Text("Trans"), "2") << Script().Printed();
    // The transfer line is cleared once run, so later ticks do not ask again, but the goto stays
    // on for the way that remains.
    EXPECT_STREQ(Ctr().GetTransferScript(), "");
    EXPECT_EQ(Ctr().IsAutoPathing(), 1);
}

TEST_F(SClientPlayerCtrMgrAutoTest, TheGotoFamilyFindsItsTargets)
{
    // Map 1 has no point 9. A target that cannot be found gives 0, as with the unknown NPC and
    // players at the end.
    EXPECT_EQ(Ctr().AutoGotoByPosId(1, 9), 0);
    ASSERT_EQ(Ctr().AutoGotoByPosId(1, 3), 1);
    EXPECT_EQ(Pos(Ctr().GetTargetPos()), "10000,10000,5");
    EXPECT_EQ(Ctr().GetGotoKind(), SClientPlayerCtrMgr::GOTO_PLAIN);
    Ctr().StopAutoPath();

    // The postman is no dialogue NPC: the goto only takes the body there.
    EXPECT_EQ(Ctr().AutoFindMail(), 0);
    SNpc* postman = MakeNpc(5, m_map, {8000, 8000, 0});
    postman->StorePosition({8000, 8000, 10});
    ASSERT_EQ(Ctr().AutoFindMail(), 1);
    EXPECT_EQ(Ctr().GetGotoKind(), SClientPlayerCtrMgr::GOTO_MAIL);
    EXPECT_EQ(Pos(Ctr().GetTargetPos()), "8000,8000,10");
    Ctr().StopAutoPath();

    EXPECT_EQ(Ctr().AutoFindNpc(77), 0);
    EXPECT_EQ(Ctr().AutoFindPlayer(424242), 0);
    EXPECT_EQ(Ctr().AutoFollowTeamMemb(424242), 0);
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
}

TEST_F(SClientPlayerCtrMgrAutoTest, AGotoWithATargetToKeepRemembersItForOneTick)
{
    ASSERT_EQ(Ctr().Goto(SLogicVectorBase{5000, 2000, 0}, 1, 1), 1);
    EXPECT_EQ(Pos(Ctr().GetPendingRunTarget()), "5000,2000,0");
    EXPECT_EQ(m_body->IsRunning(), 1);
    Tick();
    // -1 on every axis means that no target is kept.
    EXPECT_EQ(Pos(Ctr().GetPendingRunTarget()), "-1,-1,-1");
    // Without a target to keep, only a body that runs remembers it.
    ASSERT_EQ(Ctr().CoordGoto(3000, 2000, 0, 1, 0), 1);
    EXPECT_EQ(Pos(Ctr().GetPendingRunTarget()), "3000,2000,0");
    // Losing control drops the remembered target at once, without waiting for a tick.
    Ctr().OnUnctrl();
    EXPECT_EQ(m_body->IsRunning(), 0);
    EXPECT_EQ(Pos(Ctr().GetPendingRunTarget()), "-1,-1,-1");
}
TEST_F(SClientPlayerCtrMgrAutoTest, ArrivingAtATeamMemberFollowsThatPlayer)
{
    constexpr uint32_t FRIEND = 9001;
    SNpc* other = MakeNpc(1, m_map, {9500, 9600, 0});
    ASSERT_NE(other, nullptr);
    // Ties the player's id to the NPC's place in the pool, so that following by id finds this
    // body.
    Set().InsertPlayerId(FRIEND, other->GetPoolIndex());
    m_nav->path = {{1000, 2000, 0}, {9500, 9000, 0}};
    ASSERT_EQ(
        Ctr().AutoGotoDoScript(1, 9500, 9000, 10, SClientPlayerCtrMgr::GOTO_TEAM_MEMBER, FRIEND),
        1);
    m_body->MoveToPos(SLogicVectorBase{9450, 9000, 0}, 1, 1);
    Tick();
    EXPECT_EQ(Ctr().IsAutoPathing(), 0);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_FOLLOW_PLAYER);
    // The act holds the player's id, not the serial of the NPC that stands for the player.
    EXPECT_EQ(Ctr().GetActTarget(), static_cast<int32_t>(FRIEND));
    // 600 units away the body steps after the player.
    EXPECT_EQ(m_body->IsRunning(), 1);
    EXPECT_EQ(Ctr().GetActCountdown(), 3);

    // Close by, it stands.
    m_body->MoveToPos(SLogicVectorBase{9500, 9450, 0}, 1, 1);
    // 150 units remain. Four ticks let the countdown of three run out, so the distance is measured
    // again and the body stops.
    Tick(4);
    EXPECT_EQ(m_body->IsRunning(), 0);
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_FOLLOW_PLAYER);
    // Coming close does not end a follow, so leaving the game has to clear it.
    Ctr().OnExit();
    EXPECT_EQ(Ctr().GetActKind(), SClientPlayerCtrMgr::ACT_NONE);
}
} // namespace
