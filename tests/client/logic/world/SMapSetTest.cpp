/*
 * Drives the map set through start, map switches, ticks and exit, and compares the calls it makes
 * with an ordered journal. The fixture's fake modules and scripts write their calls into that
 * journal, so an expected list fixes both the calls and their order. A test writes templates,
 * spawns and traps first, then calls LoadWorld and Init, and switches maps after that. Client,
 * combat and movie maps take their slots from one shared pool, so the tests also watch the number
 * of used slots.
 */
#include "client/logic/world/SMapSet.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/world/TMapSetFixture.h"

namespace
{
using Lines = std::vector<std::string>;

// SetUpWorld serves the tests that can share a standard world. Tests with rows of their own write
// them and then call LoadWorld and Init themselves, because the rows must exist before the tables
// are read.
class SMapSetTest : public TMapSetFixture
{
protected:
    // Templates: 1 a reward instance (type 1) whose leave function is UserFunc[7]; 2 a field
    // map with a director and the shortcut bit; 3 a map that cannot load (width 0).
    void SetUpWorld()
    {
        TMapRow left;
        left.type = 1;
        left.leaveFunc = 7;
        TMapRow director;
        director.directorUse = 2;
        director.directorNpc = 50;
        director.flags = SMapSet::SHORTCUT_FLAG;
        TMapRow broken;
        broken.width = 0;
        // Template ids follow the order in this list: left is 1, director 2 and broken 3.
        WriteTemplates({left, director, broken});
        LoadWorld();
        m_players.clientPlayer = 0;
        // Init has to follow LoadWorld, since it builds the map links from the loaded tables.
        ASSERT_EQ(m_mapSet.Init(), 1);
    }

    // Runs a Lua line that logs.
    void Log(const std::string& text) { m_env.Run(("TLog(" + text + ")").c_str()); }
    // Reads the Lua global CurMap by letting a script line log it, then removes that line again,
    // so the check leaves the journal as it was.
    std::string CurMap()
    {
        Log("TObj(CurMap)");
        std::string name = m_journal.back();
        m_journal.pop_back();
        return name;
    }
    // The journal without the NPC module's lines.
    Lines Events() const
    {
        Lines events;
        for (const std::string& line : m_journal)
        {
            // rfind with position 0 can match at the start of the line alone, which makes it a
            // prefix test.
            bool npc = false;
            for (const char* prefix :
                 {"Destroy ", "LeaveMap ", "RefreshOnLeave ", "PlaceAt", "Create ", "SetVisible "})
                npc = npc || line.rfind(prefix, 0) == 0;
            if (!npc)
                events.push_back(line);
        }
        return events;
    }
    // Remembers the most slots in use.
    void Track() { m_mostSlots = std::max(m_mostSlots, m_mapPool.GetUsedCount()); }

    // Changes only when a test calls Track, so a peak between two Track calls is not seen.
    int32_t m_mostSlots = 0;
};

TEST_F(SMapSetTest, InitPublishesTheModuleRegistersTicksAndBuildsTheLinks)
{
    // The trap on map 1 has target 2, which is why map 2 later reports map 1 as the map it is
    // entered from.
    WriteTraps(1, {{10, 20, 30, 2}});
    WriteTemplates({TMapRow(), TMapRow()});
    LoadWorld();
    ASSERT_EQ(m_mapSet.Init(), 1);
    lua_State* L = m_env.Env()->GetLuaState();
    EXPECT_EQ(TGlobalObject(L, "MapSet"), &m_mapSet);
    // An exact match: Init calls the script's own Init and raises no map event, as no map is
    // loaded yet.
    EXPECT_EQ(m_journal, Lines{"G_MapSet:Init true"});
    for (int32_t list : {STTL_20FPS, STTL_100FPS, STTL_1FPS})
    {
        // One trigger per list, with the module as its object. The static invokers get that object
        // back as their argument and so reach the right instance.
        ASSERT_EQ(m_scheduler.GetTriggerCount(list), 1u) << list;
        EXPECT_EQ(m_scheduler.GetTrigger(list, 0)->Object, &m_mapSet);
        EXPECT_EQ(m_scheduler.GetTrigger(list, 0)->PauseClass, 0);
    }
    EXPECT_EQ(m_scheduler.GetTrigger(STTL_20FPS, 0)->Callback, &SMapSet::Trigger20FPSInvoker);
    EXPECT_EQ(m_scheduler.GetTrigger(STTL_100FPS, 0)->Callback, &SMapSet::Trigger100FPSInvoker);
    EXPECT_EQ(m_scheduler.GetTrigger(STTL_1FPS, 0)->Callback, &SMapSet::TimeTrigger1FPSInvoker);
    EXPECT_EQ(m_mapSet.GetMapLinkCount(), 2);
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(2), 1);
    // An index of -1 marks a map that is not loaded, while 0 stands for no previous template.
    EXPECT_EQ(m_mapSet.GetClientMapIndex(), -1);
    EXPECT_EQ(m_mapSet.GetMovieMapIndex(), -1);
    EXPECT_EQ(m_mapSet.GetCombatMapIndex(), -1);
    EXPECT_EQ(m_mapSet.GetPrevMapTemplateId(), 0);
}

TEST_F(SMapSetTest, InitFailsAtTheFirstStepThatFails)
{
    WriteTemplates({TMapRow()});
    LoadWorld();
    {
        // Without the map script: the first tick stays registered, nothing after it happens.
        m_loader.Chunks.clear();
        EXPECT_EQ(m_mapSet.Init(), 0);
        EXPECT_EQ(m_scheduler.GetTriggerCount(STTL_20FPS), 1u);
        EXPECT_EQ(m_scheduler.GetTriggerCount(STTL_100FPS), 0u);
        EXPECT_EQ(m_mapSet.GetMapLinkCount(), 0);
        // The script's Init logs a line when it runs, so an empty journal shows that it was not
        // reached.
        EXPECT_TRUE(m_journal.empty());
    }
    {
        // Without a scheduler.
        SSetTimeTaskScheduler(nullptr);
        // A fresh object keeps this case apart from m_mapSet, which already has a tick registered.
        // The scheduler is put back at the end of the block so that the next case fails for its
        // own reason.
        SMapSet other;
        EXPECT_EQ(other.Init(), 0);
        SSetTimeTaskScheduler(&m_scheduler);
    }
    {
        // Without a script environment.
        SSetClientScriptEnv(nullptr);
        SMapSet other;
        EXPECT_EQ(other.Init(), 0);
        EXPECT_EQ(other.ReloadScripts(), 0);
        SSetClientScriptEnv(m_env.Env());
        // No step here refills m_loader.Chunks, yet the call now answers 1; the script environment
        // made the difference.
        EXPECT_EQ(other.ReloadScripts(), 1);
    }
}

// The journal runs in four stretches: the control module opens the scene and waits, the old map
// leaves, the new map comes up with its director, and the follow-up events go out. CurMap is set
// to nil before it gets the new map, so the two maps do not overlap for the scripts.
TEST_F(SMapSetTest, SwitchRaisesTheControlCallsAndScriptEventsInOrder)
{
    SetUpWorld();
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    ASSERT_NE(m_mapSet.GetClientMap(), nullptr);
    m_journal.clear();

    m_mapSet.ExportReloadClient(2, 99, 0, 0);
    const int32_t index = m_mapSet.GetClientMapIndex();
    ASSERT_GE(index, 0);
    ASSERT_NE(m_mapSet.GetClientMap(), nullptr);
    // The director's index is known once the NPC has been created, so the expected lines are built
    // after the switch.
    const int32_t director = m_mapSet.GetClientMap()->GetDirectorNpc();
    const std::string npc = std::to_string(director);
    // UserFunc7 comes from the leave function of template 1. The last number of OnMapReload is the
    // template the player came from, here 1.
    EXPECT_EQ(m_journal, (Lines{"GetMapRes 2 0 0",
                                "BeginSwitchScene scene2 null 1 0",
                                "WaitLoadDone 1 0",
                                "PushDlySwitchScript OnMapEvent.SwitchMap();",
                                "PreMapLoad",
                                "UserFunc7 map1 player",
                                "RmvTabImage 0",
                                "OnUnitDirector map1",
                                "CurMap nil",
                                "CurMap map2",
                                "Create 50 1 " + std::to_string(index) + " 1 1 1 0 -1 0",
                                "PlaceAtOnEnter " + npc + " 1 1 1",
                                "SetVisible " + npc + " 0 0",
                                "OnInitDirector map2",
                                "ReqDlySwitchScene scene2 1 1 0 music 1 1 '' 0",
                                "MarkMapReload",
                                "OnMapReload scene2 [] [] 1",
                                "StopTimer 0",
                                "CloseVs",
                                "ResetState",
                                "OnSwitchShortcut 1",
                                "CancelRwd",
                                "HideActivityMsg"}));
    EXPECT_EQ(CurMap(), "map2");
    EXPECT_EQ(m_mapSet.GetPrevMapTemplateId(), 1);
    // The old map's slot went back to the pool; otherwise the count would be 2.
    EXPECT_EQ(m_mapPool.GetUsedCount(), 1);
}

// Compares the tail of the journal after each of four switches. CancelRwd depends on the map that
// is left: going from 1 to 2 raises it, while going from 2 to 1 does not, although map 1 is the
// reward instance.
TEST_F(SMapSetTest, FollowUpEventsDependOnThePreviousMap)
{
    SetUpWorld();
    // From no map: no shortcut change into map 1, no reward to cancel.
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    EXPECT_EQ(From(m_journal.size() - 5), (Lines{"OnMapReload scene1 [] [] 0", "StopTimer 0",
                                                 "CloseVs", "ResetState", "HideActivityMsg"}));
    // From map 1 (type 1) to map 2 the reward is cancelled; from map 2 to itself the shortcut
    // bit cannot differ and no reward is pending.
    m_mapSet.ExportReloadClient(2, 0, 0, 0);
    EXPECT_EQ(From(m_journal.size() - 4),
              (Lines{"ResetState", "OnSwitchShortcut 1", "CancelRwd", "HideActivityMsg"}));
    m_mapSet.ExportReloadClient(2, 0, 0, 0);
    EXPECT_EQ(From(m_journal.size() - 5), (Lines{"OnMapReload scene2 [] [] 2", "StopTimer 0",
                                                 "CloseVs", "ResetState", "HideActivityMsg"}));
    // From the shortcut map to one without: the bit goes to 0.
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    EXPECT_EQ(From(m_journal.size() - 3),
              (Lines{"ResetState", "OnSwitchShortcut 0", "HideActivityMsg"}));
    EXPECT_EQ(m_mapSet.GetPrevMapTemplateId(), 2);
}

// The switch into this instance of type 2 completes without ReqDlySwitchScene, which the switch to
// a field map does raise.
TEST_F(SMapSetTest, GamingInstanceAsksNoSceneSwitchAndALoadedCutSceneEnds)
{
    TMapRow instance;
    instance.type = 2;
    instance.isInstance = 1;
    WriteTemplates({instance});
    LoadWorld();
    ASSERT_EQ(m_mapSet.Init(), 1);
    m_movies.loaded = 1;
    // The last two arguments become the instance level and mode. Their different values, 2 and 5,
    // would reveal a swap.
    m_mapSet.ExportReloadClient(1, 0, 2, 5);
    ASSERT_NE(m_mapSet.GetClientMap(), nullptr);
    EXPECT_EQ(m_mapSet.GetClientMap()->GetInstanceLv(), 2);
    EXPECT_EQ(m_mapSet.GetClientMap()->GetInstanceMode(), 5);
    EXPECT_EQ(m_movies.loaded, 0);
    EXPECT_NE(std::find(m_journal.begin(), m_journal.end(), "MovieUnload"), m_journal.end());
    // Compares just the start of the line, so the request is caught whatever its arguments are.
    for (const std::string& line : m_journal)
        EXPECT_EQ(line.rfind("ReqDlySwitchScene", 0), std::string::npos) << line;
}

// The spawn rows come in the order 61, 62, 60, yet the list reads [60,61], because 60 has an
// introduction and goes first. 62 is left out for its template type 3, and 63 because it has no
// template.
TEST_F(SMapSetTest, ReloadListsTheIntroducedNpcsFirstAndTheTrapsThatLead)
{
    TMapRow plain;
    WriteTemplates({plain});
    TSpawnRow noIntro;
    noIntro.objId = 61;
    noIntro.x = 11;
    noIntro.y = 12;
    noIntro.z = 13;
    TSpawnRow otherType = noIntro;
    otherType.objId = 62;
    TSpawnRow intro = noIntro;
    intro.objId = 60;
    intro.x = 1;
    TSpawnRow notNpc = intro;
    // Same id as intro but another object type. Its x of 999 would show in the path of 60 if the
    // row were counted.
    notNpc.objType = 1;
    notNpc.x = 999;
    TSpawnRow noTemplate = noIntro;
    noTemplate.objId = 63;
    // Spawns stay disabled: only the listing matters here.
    for (TSpawnRow* row : {&noIntro, &otherType, &intro, &notNpc, &noTemplate})
        row->initDisable = 1;
    WriteSpawns(1, {noIntro, otherType, intro, notNpc, noTemplate});
    // Traps are numbered from 1. Rows 1 and 5 have a nonzero fourth value, row 2 a nonzero fifth,
    // and row 3 a last value of 0 in place of -1; one of these is enough to be listed. Row 4 has
    // none of them and is missing from [1,2,3,5].
    WriteTraps(1, {{0, 0, 0, 5, 0, -1},
                   {0, 0, 0, 0, 3, -1},
                   {0, 0, 0, 0, 0, 0},
                   {0, 0, 0, 0, 0, -1},
                   {0, 0, 0, 1, 0, -1}});
    m_npcs.templates[60].type = 2;
    m_npcs.templates[60].introduce = "hello";
    m_npcs.templates[61].type = 2;
    m_npcs.templates[62].type = 3;
    m_npcs.templates[62].introduce = "other";
    LoadWorld();
    ASSERT_EQ(m_mapSet.Init(), 1);
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    EXPECT_NE(
        std::find(m_journal.begin(), m_journal.end(), "OnMapReload scene1 [60,61] [1,2,3,5] 0"),
        m_journal.end());
    const SLogicVector* path = m_mapSet.FindLocalNpcPath(60);
    ASSERT_NE(path, nullptr);
    // intro is a copy of noIntro with x changed to 1, so y and z are still 12 and 13.
    EXPECT_EQ(TPosText(*path), "1 12 13");
    ASSERT_NE(m_mapSet.FindLocalNpcPath(61), nullptr);
    EXPECT_EQ(m_mapSet.FindLocalNpcPath(62), nullptr);
    EXPECT_EQ(m_mapSet.FindLocalNpcPath(63), nullptr);
}

TEST_F(SMapSetTest, FullPoolEndsTheSwitchWithCurMapNil)
{
    SetUpWorld();
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    // Together with the client map's own slot these requests use up the pool, so the switch could
    // get just the slot that the old map frees.
    for (int32_t i = 0; i < SLMapPool::MAP_COUNT - 1; ++i)
        ASSERT_GE(m_mapPool.Require(), 0);
    // The slot the old map gives back is taken before the new map can have it.
    m_env.Run("GrabSlot = true");
    m_journal.clear();
    m_mapSet.ExportReloadClient(2, 0, 0, 0);
    EXPECT_GE(m_grabbed, 0);
    // The list ends at CurMap nil: the old map has already left when the new one finds no slot, so
    // neither a director nor the follow-up events appear.
    EXPECT_EQ(m_journal, (Lines{"GetMapRes 2 0 0", "BeginSwitchScene scene2 null 1 0",
                                "WaitLoadDone 1 0", "PushDlySwitchScript OnMapEvent.SwitchMap();",
                                "PreMapLoad", "UserFunc7 map1 player", "RmvTabImage 0",
                                "OnUnitDirector map1", "CurMap nil"}));
    EXPECT_EQ(m_mapSet.GetClientMapIndex(), -1);
    EXPECT_EQ(m_mapSet.GetClientMap(), nullptr);
    EXPECT_EQ(CurMap(), "nil");
    // The previous map stays what it was before the failed switch.
    EXPECT_EQ(m_mapSet.GetPrevMapTemplateId(), 0);
}

// A switch the data cannot make is refused before it starts, with its cause in the log: a map
// template the table does not know (the control is not even asked), a scene the control cannot
// open. The scripts hear LoadMapFailed with the scene name and the template; the map the player
// stands in stays, and so does CurMap. A wait the client gave up (its connection lost) leaves the
// switch there too, without a word to the scripts: the lost connection speaks for itself.
TEST_F(SMapSetTest, ASwitchTheDataCannotMakeIsRefusedAndTheMapStays)
{
    SetUpWorld();
    // The return value tells a completed switch (1) from one that was refused or given up (0).
    ASSERT_EQ(m_mapSet.ExportReloadClient(1, 0, 0, 0), 1);
    const int32_t index = m_mapSet.GetClientMapIndex();
    SStrOutput log;
    // The log is a local object, so the pointer to it is cleared at the end of the test.
    SSetClientLog(&log);
    struct Case
    {
        const char* what;
        int32_t mapId;
        // What the fake control module answers to BeginSwitchScene; 0 means the scene did not
        // open.
        int32_t beginAnswer;
        // What it answers to WaitLoadDone; 0 means the wait was given up.
        int32_t waitAnswer;
        Lines journal;
        const char* logged;
    };
    // Each row gets one step further than the one before: to the template lookup, to opening the
    // scene, to the wait. PreMapLoad is absent from all three journals, and the old map starts to
    // leave only after that event.
    const Case cases[] = {
        {"a template not in the table",
         9,
         1,
         1,
         {"LoadMapFailed '' 9"},
         "Switch to map 9 refused: the map template table does not know it\n"},
        {"a scene that cannot be opened",
         2,
         0,
         1,
         {"GetMapRes 2 0 0", "BeginSwitchScene scene2 null 1 0", "LoadMapFailed 'scene2' 2"},
         "Switch to map 2 refused: its scene could not be opened\n"},
        {"a wait given up",
         2,
         1,
         0,
         {"GetMapRes 2 0 0", "BeginSwitchScene scene2 null 1 0", "WaitLoadDone 1 0"},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_journal.clear();
        // The log keeps growing over the cases, so its length is noted and just the new text is
        // compared.
        const size_t before = log.GetString().size();
        // Both answers are set anew for each case, so a 0 does not carry over to the next one.
        m_control.beginAnswer = c.beginAnswer;
        m_control.waitAnswer = c.waitAnswer;
        EXPECT_EQ(m_mapSet.ExportReloadClient(c.mapId, 0, 0, 0), 0);
        EXPECT_EQ(m_journal, c.journal);
        EXPECT_EQ(log.GetString().substr(before), c.logged);
        EXPECT_EQ(m_mapSet.GetClientMapIndex(), index);
        ASSERT_NE(m_mapSet.GetClientMap(), nullptr);
        EXPECT_EQ(m_mapSet.GetClientMap()->GetTemplateID(), 1);
        EXPECT_EQ(CurMap(), "map1");
        EXPECT_EQ(m_mapPool.GetUsedCount(), 1);
    }
    SSetClientLog(nullptr);
}

// Template 3 is in the table and its scene opens, so the switch passes the early refusals, and the
// old map is gone before the load fails on width 0. The result is no client map at all, unlike a
// refused switch, which keeps the old one.
TEST_F(SMapSetTest, MapThatFailsToLoadGivesItsSlotBack)
{
    SetUpWorld();
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    m_journal.clear();
    m_mapSet.ExportReloadClient(3, 0, 0, 0);
    EXPECT_EQ(m_journal.back(), "CurMap nil");
    EXPECT_EQ(m_mapSet.GetClientMapIndex(), -1);
    EXPECT_EQ(m_mapPool.GetUsedCount(), 0);

    // Combat and movie maps follow the same rule: a failed load leaves index -1 and gives the slot
    // back.
    m_mapSet.LoadCombatMap(3, 0);
    EXPECT_EQ(m_mapSet.GetCombatMapIndex(), -1);
    m_mapSet.ReloadMovie(3, "scene");
    EXPECT_EQ(m_mapSet.GetMovieMapIndex(), -1);
    EXPECT_EQ(m_mapPool.GetUsedCount(), 0);
    // Cells come from a second pool; the full free count shows that the failed loads kept none.
    EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT);

    // The slots are there for the next map.
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    EXPECT_NE(m_mapSet.GetClientMap(), nullptr);
    EXPECT_EQ(m_mapPool.GetUsedCount(), 1);
}

// Takes the three kinds of map through load, replacement and unload while counting slots. A combat
// map gets an instance level and a director; a movie map has level -1, no director and the scene
// name it is given. Loading them leaves CurMap with the client map.
TEST_F(SMapSetTest, ClientCombatAndMovieMapsHoldAtMostThreeSlots)
{
    SetUpWorld();
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    Track();
    m_journal.clear();
    m_mapSet.LoadCombatMap(2, 1);
    Track();
    ASSERT_NE(m_mapSet.GetCombatMap(), nullptr);
    EXPECT_EQ(m_mapSet.GetCombatMap()->GetInstanceLv(), 1);
    EXPECT_NE(m_mapSet.GetCombatMap()->GetDirectorNpc(), -1);
    EXPECT_EQ(m_journal.back(), "OnInitDirector map2");
    m_mapSet.ReloadMovie(1, "movieScene");
    Track();
    ASSERT_NE(m_mapSet.GetMovieMap(), nullptr);
    EXPECT_STREQ(m_mapSet.GetMovieMap()->GetCurResName(), "movieScene");
    EXPECT_EQ(m_mapSet.GetMovieMap()->GetInstanceLv(), -1);
    EXPECT_EQ(m_mapSet.GetMovieMap()->GetDirectorNpc(), -1);
    EXPECT_EQ(CurMap(), "map1");

    // Only the client map is found by its template id.
    EXPECT_EQ(m_mapSet.FindMapIdx(2), -1);
    EXPECT_EQ(m_mapSet.FindMapIdx(1), m_mapSet.GetClientMapIndex());
    EXPECT_EQ(m_mapSet.FindMap(1), m_mapSet.GetClientMap());
    // Template 2 is loaded as the combat map at this point, and the lookup still finds nothing.
    EXPECT_EQ(m_mapSet.FindMap(2), nullptr);
    EXPECT_EQ(m_mapSet.FindMapIdx(7), -1);

    // Replacing each map keeps the count.
    m_mapSet.ExportReloadClient(2, 0, 0, 0);
    Track();
    m_mapSet.LoadCombatMap(1, 0);
    Track();
    m_mapSet.ReloadMovie(2, "");
    Track();
    EXPECT_EQ(m_mapPool.GetUsedCount(), 3);
    EXPECT_STREQ(m_mapSet.GetMovieMap()->GetCurResName(), "scene2");
    // A movie map without a template row leaves none.
    m_mapSet.ReloadMovie(9, "x");
    // The old movie map is given up even though the new one cannot be loaded, so the count drops
    // from 3 to 2.
    EXPECT_EQ(m_mapSet.GetMovieMapIndex(), -1);
    EXPECT_EQ(m_mapPool.GetUsedCount(), 2);
    // Loads a movie map once more so that the exit has one to unload.
    m_mapSet.ReloadMovie(1, "");

    // Logging out unloads the movie and client maps; the combat map stays its own.
    m_journal.clear();
    m_mapSet.OnExit();
    // The movie map goes first and without its leave function, as no UserFunc7 appears for
    // template 1. PreMapLoad and CurMap nil belong to the client map, and the script's OnExit
    // comes last.
    EXPECT_EQ(Events(), (Lines{"OnUnitDirector map1", "PreMapLoad", "RmvTabImage 0",
                               "OnUnitDirector map2", "CurMap nil", "G_MapSet:OnExit true"}));
    EXPECT_EQ(m_mapSet.GetMovieMapIndex(), -1);
    EXPECT_EQ(m_mapSet.GetClientMapIndex(), -1);
    EXPECT_EQ(m_mapSet.GetPrevMapTemplateId(), 0);
    // OnExit leaves this slot in use; it takes UnloadCombatMap to bring the pool back to 0.
    EXPECT_NE(m_mapSet.GetCombatMap(), nullptr);
    m_mapSet.UnloadCombatMap();
    EXPECT_EQ(m_mapSet.GetCombatMapIndex(), -1);
    EXPECT_EQ(m_mapPool.GetUsedCount(), 0);
    EXPECT_EQ(m_mostSlots, 3);
    EXPECT_EQ(m_cellPool.GetFreeCount(), SLMapCellPool::CELL_COUNT);
}

TEST_F(SMapSetTest, UnInitFreesTheLinksAndExtraTrapsThenExits)
{
    WriteTraps(1, {{10, 20, 30, 2}});
    WriteTemplates({TMapRow(), TMapRow()});
    LoadWorld();
    ASSERT_EQ(m_mapSet.Init(), 1);
    // This trap is added by a call and not read from the tables, so UnInit has both table links
    // and added traps to free.
    m_mapSet.AddExtraTrapData(1, 1, 2, "door");
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    m_journal.clear();
    m_mapSet.UnInit();
    EXPECT_EQ(m_mapSet.GetMapLinkCount(), 0);
    EXPECT_EQ(m_mapSet.GetMapLinks(1), nullptr);
    EXPECT_EQ(m_mapSet.GetExtraTraps(1), nullptr);
    // The enter info lives on with the module.
    EXPECT_EQ(m_mapSet.GetMapEnterMapId(2), 1);
    EXPECT_EQ(m_mapSet.GetClientMapIndex(), -1);
    // The exit runs as part of UnInit, and the script's OnExit is its last event.
    EXPECT_EQ(m_journal.back(), "G_MapSet:OnExit true");
}

// The script is asked first and the template's scene is the fallback, also when the script has no
// GetMapRes function. An id without a template row, such as 9, gives an empty name and not a null
// pointer.
TEST_F(SMapSetTest, MapResourceNameComesFromTheScriptOrTheTemplate)
{
    SetUpWorld();
    m_journal.clear();
    m_env.Run("ResNames[1] = 'custom'");
    // The values 2 and -3 reach the script with their signs, in contrast to the map id, where -1
    // becomes 4294967295, that is 2^32 - 1.
    EXPECT_STREQ(m_mapSet.GetMapResName(1, 2, -3), "custom");
    EXPECT_EQ(m_journal, Lines{"GetMapRes 1 2 -3"});
    m_env.Run("ResNames[1] = ''");
    EXPECT_STREQ(m_mapSet.GetMapResName(1, 0, 0), "scene1");
    // The id goes to the script unsigned.
    m_journal.clear();
    EXPECT_STREQ(m_mapSet.GetMapResName(-1, 0, 0), "");
    EXPECT_EQ(m_journal, Lines{"GetMapRes 4294967295 0 0"});
    m_env.Run("G_MapSet.GetMapRes = nil");
    EXPECT_STREQ(m_mapSet.GetMapResName(2, 0, 0), "scene2");
    EXPECT_STREQ(m_mapSet.GetMapResName(9, 0, 0), "");
    // The switch takes the script's scene for the control module and the map.
    m_env.Run("G_MapSet.GetMapRes = function(self, id) return 'alt' .. id end");
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    EXPECT_STREQ(m_mapSet.GetClientMap()->GetCurResName(), "alt1");
}

TEST_F(SMapSetTest, MapMusicGoesOffOnFieldMapsUnlessSomethingElsePlays)
{
    TMapRow field;
    TMapRow instance;
    instance.type = 1;
    WriteTemplates({field, instance});
    LoadWorld();
    ASSERT_EQ(m_mapSet.Init(), 1);
    struct Case
    {
        // 0 stands for no client map.
        int32_t map;
        int32_t cutScene;
        int32_t music;
        bool switches;
    };
    // The music switches with no client map and on the field map 1. The instance map 2, a loaded
    // cut scene and a set music flag each prevent it, and the last row shows the cut scene doing
    // so without a map too.
    const Case cases[] = {{0, 0, 0, true},  {1, 0, 0, true},  {2, 0, 0, false},
                          {1, 1, 0, false}, {1, 0, 1, false}, {0, 1, 0, false}};
    for (const Case& c : cases)
    {
        if (c.map != 0)
            m_mapSet.ExportReloadClient(c.map, 0, 0, 0);
        else
            m_mapSet.UnloadClient();
        // Set after the load, because a map switch ends a loaded cut scene and would put the value
        // back to 0.
        m_movies.loaded = c.cutScene;
        m_control.musicFlag = c.music;
        m_journal.clear();
        m_mapSet.RefreshMapAudio();
        EXPECT_EQ(m_journal, c.switches ? Lines{"SwitchMapMusic '' 1 1"} : Lines{})
            << c.map << " " << c.cutScene << " " << c.music;
    }
}

TEST_F(SMapSetTest, TicksStepTheClientMap)
{
    SetUpWorld();
    // Map 2 is a field map. On map 1, an instance of type 1, the music line expected below would
    // not come.
    m_mapSet.ExportReloadClient(2, 0, 0, 0);
    SLMap* map = m_mapSet.GetClientMap();
    ASSERT_NE(map, nullptr);
    m_journal.clear();
    const STimeTaskScheduler::STimeTrigger* second = m_scheduler.GetTrigger(STTL_1FPS, 0);
    // Calls the trigger by hand with its registered object, so the static invoker is tested along
    // with the method behind it.
    second->Callback(second->Object);
    EXPECT_EQ(map->GetSeconds(), 1);
    EXPECT_EQ(m_journal, (Lines{"SwitchMapMusic '' 1 1", "G_MapSet:TimeTrigger1FPS"}));
    for (int32_t list : {STTL_20FPS, STTL_100FPS})
    {
        const STimeTaskScheduler::STimeTrigger* tick = m_scheduler.GetTrigger(list, 0);
        tick->Callback(tick->Object);
    }
    // These are still the two lines of the one-second tick, so the faster ticks log nothing on
    // this map.
    EXPECT_EQ(m_journal.size(), 2u);
    // Without a client map only the script hears the second.
    m_mapSet.UnloadClient();
    m_journal.clear();
    m_mapSet.Trigger20FPS();
    m_mapSet.Trigger100FPS();
    m_mapSet.TimeTrigger1FPS();
    EXPECT_EQ(m_journal, (Lines{"SwitchMapMusic '' 1 1", "G_MapSet:TimeTrigger1FPS"}));
}

TEST_F(SMapSetTest, MessagesOfAnyLengthChangeNothing)
{
    SetUpWorld();
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    const int32_t index = m_mapSet.GetClientMapIndex();
    m_journal.clear();
    SClientModules modules;
    // The fill byte 0x66 used below is 102, the message number that belongs to the map set.
    EXPECT_EQ(modules.GetMsgModule(102), &modules.GetMapSet());
    for (uint32_t length : {1u, 2u, 7u, 300u})
    {
        // Each length in a block of exactly that size, so that a read past it is caught.
        const std::vector<uint8_t> message(length, 0x66);
        m_mapSet.OnMsg(message.data(), length);
        modules.Dispatch(message.data(), length);
    }
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(m_mapSet.GetClientMapIndex(), index);
    // modules owns a map set of its own, separate from m_mapSet, and no map was loaded into that
    // one.
    EXPECT_EQ(modules.GetMapSet().GetClientMapIndex(), -1);
}

TEST_F(SMapSetTest, DumpMemoryCountsTheSlotsTheCellsAndTheModule)
{
    SetUpWorld();
    m_mapSet.ExportReloadClient(1, 0, 0, 0);
    m_mapSet.LoadCombatMap(2, 0);
    SStrOutput out;
    const uint32_t size = m_mapSet.DumpMemory(&out);
    // Two maps are loaded, hence the factor 2. The cells are counted through their pool and not
    // per map.
    EXPECT_EQ(size, uint32_t(sizeof(SMapSet) + 2 * sizeof(SLMap) + m_cellPool.GetMemUsed()));
    // Backs up the sum above: with no cells in use it would hold even if they were left out.
    EXPECT_GT(m_cellPool.GetMemUsed(), 0);
    EXPECT_EQ(out.GetString(), "SMapSet:" + std::to_string(size) + "\n");
    // Without an output there is no text, but the size is still returned.
    EXPECT_EQ(m_mapSet.DumpMemory(nullptr), size);
}

// Runs without LoadWorld or Init, so neither the weather call nor the script reload needs a loaded
// map.
TEST_F(SMapSetTest, WeatherGoesToTheRepresentationScene)
{
    m_mapSet.LocalEfSwitch("rain");
    EXPECT_EQ(m_journal, Lines{"SetWeather rain"});
    EXPECT_EQ(m_mapSet.ReloadScripts(), 1);
}
} // namespace
