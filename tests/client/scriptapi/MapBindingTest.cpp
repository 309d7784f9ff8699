/*
 * Runs Lua snippets against the map module and compares what scripts get back with the tables the
 * fixture wrote and with the C++ objects behind them. The fixture writes the table files, starts
 * the NPC, player and map modules over them, loads map 1 as the client map and publishes the
 * module and the player as Lua globals. The tests then go through Run, Eval and ErrorOf, and read
 * the C++ side where a script's answer alone would not show the effect. Calls out of the module
 * are checked through the shared journal, which is cleared before the part under test.
 */
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/world/SAssistInfo.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The map bindings on the player bench with client_all opened on its script
// state and the real map module started over these tables: map 1 a plain map
// whose spawn table places a smith (NPC template 2) in group "grp" and whose
// traps are a style-0 sphere around (1000, 2000, 0) and a style -1 sphere
// around (5000, 5000, 0); map 2 an instance costing 3 + 2 fatigue at level 0
// whose level 1 asks for task 5000; map 3 plain. The instance choice lists
// group 2 (order 1) before group 1 (order 2); group 3 is not listed. Drop 1
// gives 10 experience, 4 creature experience, 7 money and always item 501 x 2.
// NPC template 51 is the combat managers' focus NPC. Map 1 is the client map (`CurMap`), with the
// own player's body in it; `maps` is the module and `player` the own player.
namespace
{
using Row = std::map<std::string, std::string>;

// The control module's calls of TPlayerFixture's recorder, and its audio.
class TMapCtrRecorder : public TPlayerCtrRecorder
{
public:
    // The journal pointer goes to the base and is also kept here, because the two audio overrides
    // write their own entries. The journal belongs to the fixture and has to outlive this object.
    explicit TMapCtrRecorder(TBenchJournal* journal)
        : TPlayerCtrRecorder(journal), m_journal(journal)
    {
    }
    // Writes one journal line per call. The data pointer is reduced to 0 or 1, since an address
    // would differ between runs: a call with null data ends in ", 0)", as in "Ctr.PlayAudio(4, 1,
    // 0, 0, 0, 0)".
    void PlayAudio(int32_t id, int32_t channel, int32_t a, int32_t b, int32_t c,
                   void* data) override
    {
        m_journal->Call("Ctr.PlayAudio", id, channel, a, b, c, data == nullptr ? 0 : 1);
    }
    // The id is written even when it is 0, so a script call that leaves it out shows up as
    // "Ctr.StopAudio(0)".
    void StopAudio(int32_t id) override { m_journal->Call("Ctr.StopAudio", id); }

private:
    TBenchJournal* m_journal;
};

// Holds the bench the map tests share. A test that needs one more Lua global has to add it to the
// list SetUp declares, since later assignments to unknown globals are refused.
class MapBindingTest : public TPlayerFixture
{
protected:
    // The order matters: the table files have to exist before the modules read them, the client
    // map has to be loaded before the player's body can be put in it, and the Lua globals have to
    // be declared before the player exists.
    void SetUp() override
    {
        TPlayerFixture::SetUp();
        // The base fixture's recorder is destroyed before its replacement is built. The other way
        // round, its destructor would run while the new recorder is already in use.
        m_control.reset();
        m_audioControl.emplace(&Journal());
        // The probe works on the script state the bench already has, so its globals and the
        // modules' scripts share one environment.
        m_lua.Open(&Script());
        // Once the own player is published the environment refuses new globals.
        m_lua.Run(
            "TBenchResult = '' maps = false map = false rw = false seed = false "
            "info = false trap = false spawn = false choice = false player = false rw2 = false");
        // Only files are written here; nothing reads them until StartModules runs.
        WriteTables();
        StartModules();
        Run("maps = SGetMapSet()");
        // Map 1 is loaded through the binding rather than from C++, so each test already depends
        // on ExportReloadClient accepting a template id alone.
        Run("maps:ExportReloadClient(1)");
        // Read back from C++ so that the tests can compare the script's view with the object
        // itself. A failed assertion here ends SetUp, and the test body is then not run.
        m_clientMap = MapSet().GetClientMap();
        ASSERT_NE(m_clientMap, nullptr);
        m_player = MakePlayer();
        ASSERT_NE(m_player, nullptr);
        ASSERT_NE(MakeBody(m_player, m_clientMap), nullptr);
        // Scripts see the C++ player under its class name, which lets the argument checks of the
        // bindings accept it as an SPlayer.
        m_lua.Push("player", m_player, "SPlayer");
        // Loading the map and making the player may leave entries behind; clearing them lets a
        // test match the journal against its own calls only.
        Journal().Clear();
    }

    // Takes things down in reverse: the map module first, while the control recorder it calls is
    // still there, then the recorder, while the journal it points to is still there, and the base
    // bench last.
    void TearDown() override
    {
        MapSet().UnInit();
        m_audioControl.reset();
        TPlayerFixture::TearDown();
    }

    // The C++ side of the Lua global `maps`: tests change state through one and check it through
    // the other.
    SMapSet& MapSet() { return Net().Modules().GetMapSet(); }

    // Writes each table the map module is tested against. The expected numbers in the tests come
    // from these rows, so a changed value here has to be followed into them.
    void WriteTables()
    {
        // The row the three maps start from: one cell wide and high, no instance, no fatigue cost
        // and no required task. A map then only states what sets it apart.
        const Row plain{{"map_id", "0"},
                        {"map_name", "map"},
                        {"map_res_name", "scene"},
                        {"map_width", std::to_string(SLMap::CELL_SIZE)},
                        {"map_hight", std::to_string(SLMap::CELL_SIZE)},
                        {"map_type", "0"},
                        {"map_isinstance", "0"},
                        {"map_flags", "0"},
                        {"map_parent_id", "0"},
                        {"map_swap_music", "music"},
                        {"map_instance_fatigue_0", "0"},
                        {"map_instance_win_fatigue_0", "0"},
                        {"map_instance_fatigue_1", "0"},
                        {"map_instance_win_fatigue_1", "0"},
                        {"map_instance_precond_task_id_0", "0"},
                        {"map_instance_precond_task_id_1", "0"}};
        std::vector<Row> maps(3, plain);
        // Ids count from 1 while the vector counts from 0: i = 1 gives map 2, named "map2" with
        // the scene "scene2".
        for (size_t i = 0; i < maps.size(); ++i)
        {
            maps[i]["map_id"] = std::to_string(i + 1);
            maps[i]["map_name"] = "map" + std::to_string(i + 1);
            maps[i]["map_res_name"] = "scene" + std::to_string(i + 1);
        }
        // Index 1 is map 2. Its costs of 3 and 2 at level 0 add up to the 5 fatigue that the entry
        // check compares with the player's total.
        maps[1]["map_isinstance"] = "1";
        maps[1]["map_type"] = "1";
        maps[1]["map_instance_fatigue_0"] = "3";
        maps[1]["map_instance_win_fatigue_0"] = "2";
        // The suffix _1 is the instance level, so only level 1 asks for the task. The fatigue
        // columns of level 1 stay 0, which lets a test see the task check alone.
        maps[1]["map_instance_precond_task_id_1"] = "5000";
        WriteNamedTable("settings/map/maptemplate.txt", maps);

        // The object id is the NPC template id, and the name is what scripts pass to IterNpc and
        // FindGroupSpawnId.
        TSpawnRow smith;
        smith.objId = 2;
        smith.name = "grp";
        WriteSpawns(1, {smith});
        // The two spheres differ only in id, centre and style. With a range of 500 they lie too
        // far apart to overlap, so a point near one centre tests that trap's style and nothing
        // else.
        TWriteTabTable("./settings/map/trap/1.txt",
                       {"map_trap_id", "map_trap_shape", "map_trap_x", "map_trap_y", "map_trap_z",
                        "map_trap_traprange", "map_trap_map_id", "map_trap_inschoice_id",
                        "map_trap_style"},
                       {{"1", "0", "1000", "2000", "0", "500", "0", "0", "0"},
                        {"2", "0", "5000", "5000", "0", "500", "0", "0", "-1"}});
        // The second column is the order. Ids and orders run against each other on purpose in
        // groups 1 and 2, so that a result sorted by id would differ from one sorted by order;
        // order 0 keeps group 3 out of the list.
        TWriteTabTable("./settings/map/instancechoice.txt",
                       {"instance_choice_group_id", "instance_choice_group_order",
                        "instance_choice_group_name", "instance_choice_group_effect",
                        "instance_choice_group_mapid", "instance_choice_map_id0_lv0"},
                       {{"1", "2", "g1", "ef1", "2", "2"},
                        {"2", "1", "g2", "ef2", "3", "0"},
                        {"3", "0", "g3", "ef3", "0", "0"}});
        // Only the first gift slot is filled; the second has id, count and rate 0. One draw
        // therefore adds one item entry, which the reward test counts on.
        TWriteTabTable("./settings/npc/npcdrop.txt",
                       {"npc_drop_id", "npc_drop_methord", "npc_drop_exp", "npc_drop_creature_exp",
                        "npc_drop_money", "npc_drop_gift_id0", "npc_drop_gift_count0",
                        "npc_drop_gift_rate0", "npc_drop_gift_id1", "npc_drop_gift_count1",
                        "npc_drop_gift_rate1"},
                       {{"1", "0", "10", "4", "7", "501", "2", "20000", "0", "0", "0"}});
        WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar",
                 {{"player_max_lv", "80"}, {"player_dlyswitch_time", "108"}});
    }

    // The NPC and player modules as TPlayerFixture::Start starts them, then the map module.
    void StartModules()
    {
        // Template 51 is the combat managers' focus NPC.
        std::vector<Cells> npcs(51, Cells{{"npcta_name", "idle"}, {"npcta_type", "1"}});
        // A template id is the row index plus 1, so indices 0, 1 and 50 are templates 1, 2 and 51.
        // The rows between them are fillers that keep 51 at its place.
        npcs[0] = {{"npcta_name", "hero"}, {"npcta_type", "0"}};
        npcs[1] = {{"npcta_name", "smith"}, {"npcta_type", "2"}};
        npcs[50] = {{"npcta_name", "focus"}, {"npcta_type", "4"}};
        WriteNpcTemplates(npcs);
        // The two module scripts are cut down to one assignment each, so the tests depend on the
        // bindings and not on game scripts.
        WriteGameFile("scripts/player/tvk_preload_c.lua", "PlayerPreloaded = 1\n");
        WriteGameFile("scripts/map/tvk_mapset.lua", "MapScriptLoaded = 1\n");
        StartSet();
        // When Init fails, the message carries what the scripts printed, which is where a Lua
        // error would show.
        ASSERT_EQ(PlayerSet().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&PlayerSet());
        Script().Record("G_PlayerSet");
        // The map module comes last, after the player module is initialised and its services are
        // installed.
        ASSERT_EQ(MapSet().Init(), 1) << Script().Printed();
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    // Gives the value back as text, so numbers are compared as strings: 64 is "64". Tests join
    // several values with `..` to check them in one expression; a value that may be nil goes
    // through tostring first, since Lua cannot concatenate nil.
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    // Gives the text of the error the code raises. The tests search it for a fragment rather than
    // compare it whole, as Lua puts the place of the error in front.
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }

    // The variable names of class `type` in its metatable's table `kind` (".get" or ".set").
    std::set<std::string> Variables(const char* type, const char* kind)
    {
        std::set<std::string> names;
        // Fetches the metatable registered under the class name. The type has to be a registered
        // class, because the raw read below needs a table to read from.
        luaL_getmetatable(m_lua.L, type); // mt
        lua_pushstring(m_lua.L, kind);    // mt, kind
        // A raw read takes the key as it is stored and skips metamethods, so a table inherited
        // from a base class would not be mistaken for this class's own.
        lua_rawget(m_lua.L, -2);          // mt, table
        // A class without such a table gives an empty set rather than an error.
        if (lua_istable(m_lua.L, -1))
        {
            lua_pushnil(m_lua.L); // mt, table, key
            // lua_next takes the key from the stack and pushes the next key with its value. The
            // key type is tested before lua_tostring because that call turns a number key into a
            // string in place, which would confuse the next step of the traversal.
            while (lua_next(m_lua.L, -2) != 0)
            {
                // mt, table, key, value
                if (lua_type(m_lua.L, -2) == LUA_TSTRING)
                    names.insert(lua_tostring(m_lua.L, -2));
                // Only the value is removed; the key has to stay on top for the next lua_next.
                lua_pop(m_lua.L, 1); // mt, table, key
            }
        }
        // Removes the table, or the nil found in its place, and the metatable, which leaves the
        // stack as it was on entry.
        lua_pop(m_lua.L, 2); //
        return names;
    }

    // The object of class T that the Lua global `name` holds, null for another value.
    template <class T> T* Global(const char* name)
    {
        lua_getglobal(m_lua.L, name); // value
        // The userdata holds a pointer to the object, and the cast takes the caller's word for its
        // class, so T has to match what the script stored.
        T* object = lua_isuserdata(m_lua.L, -1) ? static_cast<T*>(tolua_tousertype(m_lua.L, -1, 0))
                                                : nullptr;
        // The pointer outlives the pop only because the object belongs to C++; for an object that
        // Lua owned, it would be good only as long as Lua still held the value.
        lua_pop(m_lua.L, 1); //
        return object;
    }

    // Optional so that it can be built late in SetUp, once the base recorder is gone, and
    // destroyed early in TearDown, before the base takes down the journal.
    std::optional<TMapCtrRecorder> m_audioControl;
    TBindingProbe m_lua;
    // Set once in SetUp. A test that loads another client map has to ask MapSet() again instead of
    // using this pointer.
    SLMap* m_clientMap = nullptr;
    SPlayer* m_player = nullptr;
};
} // namespace

// Pins the script-facing surface: method names, variables, root functions and the errors for wrong
// calls. A binding added, dropped or renamed has to be changed here as well.
TEST_F(MapBindingTest, TheClassesHoldTheirRowsAndTheRootsExist)
{
    const std::vector<std::string> map{"Init",
                                       "OnMapOpen",
                                       "GetTemplateInt",
                                       "GetTemplateStr",
                                       "GetTemplateID",
                                       "GetCurResName",
                                       "GetName",
                                       "GetIndex",
                                       "PlaySceneMovie",
                                       "StopSceneMovie",
                                       "GetType",
                                       "IsInstance",
                                       "IsGamingInstance",
                                       "GetInstanceLv",
                                       "GetInstanceId",
                                       "GetInstanceMode",
                                       "IsGameEnd",
                                       "IsBattle",
                                       "CanReplay",
                                       "IsBossDead",
                                       "GetCombatCnt",
                                       "GetMapActivityId",
                                       "CanUseCreature",
                                       "FindNpcByTemplateId",
                                       "FindNpcById",
                                       "PlayAudio",
                                       "StopAudio",
                                       "SetOwnerName",
                                       "GetOwnerName",
                                       "SetSpecialFlags",
                                       "HaveSpecialFlagBit",
                                       "IsCate",
                                       "GetParentTemplateId",
                                       "EnableSpawn",
                                       "GetUserData",
                                       "ModUserData",
                                       "SetUserData",
                                       "GetCharData",
                                       "SetCharData",
                                       "ToClose",
                                       "RestartIterNpc",
                                       "IterNpc",
                                       "ShowHideCombatUnrlNpc",
                                       "GetCurGameStep",
                                       "SetCurGameStep",
                                       "GetGameGiftSeed",
                                       "GetCombatMgr",
                                       "UnloadCombat"};
    // Guards the list itself: a name lost while editing stops the test here, before the comparison
    // with the class.
    ASSERT_EQ(map.size(), 48u);
    TExpectClassSurface(m_lua.L, "SLMap", map);

    // Names are compared as scripts spell them, including "GetInstacneGroupMapID".
    // BasicChkCanEnter is listed twice because it has two forms, one for a player and one for a
    // player index, and the count of 91 includes both.
    const std::vector<std::string> mapSet{"GetMapName",
                                          "GetMapDesc",
                                          "GetMapType",
                                          "ReloadScripts",
                                          "GetInstanceMinLv",
                                          "GetFatigueCost",
                                          "GetWinFatigueCost",
                                          "GetReqPlayerCount",
                                          "GetRecommendLv",
                                          "GetGroupMapMaxNum",
                                          "ChkIsHeroInst",
                                          "GetInstanceGroupName",
                                          "GetInstanceGroupDesc",
                                          "GetInstanceGroupImage",
                                          "GetInstacneGroupMapID",
                                          "GetInstanceGroupLvLimit",
                                          "GetInstanceGroupEffect",
                                          "GetInstanceGroupFuncId",
                                          "GetInstanceGroupMapSubId",
                                          "GetInstanceGroupMapSubDesc",
                                          "GetRevPosX",
                                          "GetRevPosY",
                                          "GetRevPosZ",
                                          "AddExtraTrapData",
                                          "GetTrapInstanceGroupId",
                                          "GetMapEnterDesc",
                                          "GetMapEnterMapId",
                                          "GetTrapStyle",
                                          "GetMapCondRefreshType",
                                          "GetInstGroupId",
                                          "GetInstSelId",
                                          "GetInstanceGroupRwdId",
                                          "GetMapInstType",
                                          "GetMapLvLimit",
                                          "GetMapSubImage",
                                          "GetMapCombatCnt",
                                          "GetMapCombatId",
                                          "GetMapInstRwdId",
                                          "GetInstRewardGiftId",
                                          "BasicChkCanEnter",
                                          "BasicChkCanEnter",
                                          "FindMap",
                                          "FindMapIdx",
                                          "GetInstParentTemplateId",
                                          "FindRevivePos",
                                          "IsInstanceGroupMapSubLvEnabled",
                                          "GetClientMap",
                                          "GetClientMapIndex",
                                          "GetMovieMap",
                                          "GetMovieMapIndex",
                                          "GetTrapPosX",
                                          "GetTrapPosY",
                                          "GetTrapPosZ",
                                          "ExportReloadClient",
                                          "UnloadClient",
                                          "ReloadMovie",
                                          "UnloadMovie",
                                          "RefreshMapAudio",
                                          "FindLocalNpcPath",
                                          "GetInstRwder",
                                          "GetNpcRwder",
                                          "GetResultRwder",
                                          "CombineNpcRwd",
                                          "CombineResultRwd",
                                          "GenItemJurgeRwd",
                                          "GenItemMultiRwd",
                                          "GetNpcCommonRwd",
                                          "GetRandSeed",
                                          "GetRandPSeed",
                                          "SetRandSeed",
                                          "LocalEfSwitch",
                                          "GetEnterTimesLimit",
                                          "GetMapInstRandGiftId",
                                          "GetMapInstRandTimes",
                                          "GetMapInstRandDropTimes",
                                          "ChkRandomResult",
                                          "GetRandomRes",
                                          "GetTemplateInt",
                                          "GetTemplateStr",
                                          "GetRandUserFunc",
                                          "GetCombatEnterFuncId",
                                          "GetCombatFightFuncId",
                                          "GetCombatResBeforeFuncId",
                                          "GetCombatResLaterFuncId",
                                          "GetCombatEnterChatId",
                                          "GetCombatResBeforeChatId",
                                          "GetCombatResLaterChatId",
                                          "GetCombatFightChatId",
                                          "GetCombatMap",
                                          "LoadCombatMap",
                                          "UnloadCombatMap"};
    ASSERT_EQ(mapSet.size(), 91u);
    TExpectClassSurface(m_lua.L, "SMapSet", mapSet);

    TExpectClassSurface(m_lua.L, "SInstanceChoice",
                        {"BeginIter", "NextIter", "GetGroupId", "GetGroupSubIdx", "FindPreGroupID",
                         "FindNextGroupID", "GetGroupNum", "GetGroupIdByIdx", "GetSubMapId"});
    TExpectClassSurface(m_lua.L, "SMapTrapCfg", {"FindTrap"});
    TExpectClassSurface(m_lua.L, "SMapSpawnCfg", {"FindGroupSpawnId", "GetIntAttr", "GetStrAttr"});
    // The two record classes have no methods; their content is in the variable tables, which are
    // compared next.
    TExpectClassSurface(m_lua.L, "SDefPlayerRwder", {});
    TExpectClassSurface(m_lua.L, "SAssistInfo", {});

    const std::set<std::string> rewards{"Money",    "Exp",    "CreatureExp",
                                        "VipPoint", "BindIB", "LgContribution"};
    // The same six names are expected in both tables: scripts may read and write each reward
    // field.
    EXPECT_EQ(Variables("SDefPlayerRwder", ".get"), rewards);
    EXPECT_EQ(Variables("SDefPlayerRwder", ".set"), rewards);
    // Not const, because the writable set is made from the readable one by taking out PlayerName,
    // the one field scripts may only read.
    std::set<std::string> assist{"Prof",        "SkillID",    "CombatVal", "AssistTimes",
                                 "FriendPoint", "IsStranger", "PlayerName"};
    EXPECT_EQ(Variables("SAssistInfo", ".get"), assist);
    assist.erase("PlayerName");
    EXPECT_EQ(Variables("SAssistInfo", ".set"), assist);

    for (const char* root :
         {"SGetMapSet", "SGetInstanceChoice", "SGetMapTrapCfg", "SGetMapSpawnCfg", "GetMapResName"})
        EXPECT_EQ(Eval(std::string("type(") + root + ")"), "function") << root;
    // The seed is a type without a class table.
    EXPECT_EQ(Eval("rawget(_G, 'SlPSeed')"), "nil");
    // Scripts neither make nor free maps, the module or the tables.
    for (const char* type : {"SLMap", "SMapSet", "SDefPlayerRwder", "SAssistInfo",
                             "SInstanceChoice", "SMapTrapCfg", "SMapSpawnCfg"})
    {
        // Read raw, so that an entry inherited from a base class does not count as the class's
        // own.
        EXPECT_EQ(Eval(std::string("rawget(") + type + ", 'new')"), "nil") << type;
        EXPECT_EQ(Eval(std::string("rawget(") + type + ", '.collector')"), "nil") << type;
    }
    // The module published itself and the client map.
    EXPECT_EQ(Eval("rawequal(MapSet, maps)"), "true");
    // rawequal ignores any equality metamethod: the global and the getter have to yield the very
    // same Lua value, not merely two handles to one map.
    EXPECT_EQ(Eval("rawequal(CurMap, maps:GetClientMap())"), "true");
    EXPECT_EQ(Eval("tolua.type(CurMap:GetCombatMgr())"), "SCombatMgr");
    // Two calls give one Lua value, so a script can compare managers or use one as a table key.
    EXPECT_EQ(Eval("rawequal(CurMap:GetCombatMgr(), CurMap:GetCombatMgr())"), "true");
    // A surplus argument is an error and is not silently dropped. The nil self below is reported
    // with a message of its own.
    EXPECT_NE(ErrorOf("CurMap:GetIndex(1)").find("error in function 'GetIndex'."),
              std::string::npos);
    EXPECT_NE(ErrorOf("SLMap.GetIndex(nil)").find("invalid 'self' in function 'GetIndex'"),
              std::string::npos);
}

// The result is a code: 0 lets the player in, 64 stands for too little fatigue, 16384 for the
// missing task of level 1, and 1 for a player, map or level that does not fit. The tests go
// through both forms of the call.
TEST_F(MapBindingTest, BasicChkCanEnterTakesAPlayerOrAPlayerIndex)
{
    // The index is pasted into the script text as a number, which is what selects the second form
    // of the binding.
    const std::string index = std::to_string(m_player->GetIndex());
    Script().Returns("G_FatigueMgr.GetTotalFatigue", "4"); // short of 3 + 2
    struct Case
    {
        std::string call;
        std::string result;
    };
    // The index form may leave out the level, which then counts as 0, and takes a mask as its
    // fourth argument. Mask 0 turns the fatigue result 64 into 0, but the task result 16384 stays.
    // Map 2 has no level 3, 7 is no player's index and 9 is no map, so those cases give 1.
    const std::vector<Case> cases{{"maps:BasicChkCanEnter(2, player, 0)", "64"},
                                  {"maps:BasicChkCanEnter(2, " + index + ")", "64"},
                                  {"maps:BasicChkCanEnter(2, " + index + ", 0)", "64"},
                                  // Without the fatigue bit the check passes.
                                  {"maps:BasicChkCanEnter(2, " + index + ", 0, 0)", "0"},
                                  {"maps:BasicChkCanEnter(2, " + index + ", 0, 64)", "64"},
                                  {"maps:BasicChkCanEnter(2, player, 1)", "16384"},
                                  {"maps:BasicChkCanEnter(2, " + index + ", 1, 0)", "16384"},
                                  {"maps:BasicChkCanEnter(2, nil, 0)", "1"},
                                  {"maps:BasicChkCanEnter(2, " + index + ", 3)", "1"},
                                  {"maps:BasicChkCanEnter(2, 7)", "1"},
                                  {"maps:BasicChkCanEnter(9, player, 0)", "1"},
                                  {"maps:BasicChkCanEnter(1, player, 0)", "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.result) << c.call;
    // The boundary: a total of exactly 5 pays for 3 + 2 and passes, where 4 did not.
    Script().Returns("G_FatigueMgr.GetTotalFatigue", "5");
    EXPECT_EQ(Eval("maps:BasicChkCanEnter(2, player, 0)"), "0");
    EXPECT_EQ(Eval("maps:BasicChkCanEnter(2, " + index + ")"), "0");

    // A player without its level fits neither form.
    for (const std::string& call : {std::string("maps:BasicChkCanEnter(2, player)"),
                                    std::string("maps:BasicChkCanEnter(2, player, 0, 0)"),
                                    std::string("maps:BasicChkCanEnter(2)")})
        EXPECT_NE(ErrorOf(call).find("error in function 'BasicChkCanEnter'."), std::string::npos)
            << call;
}

// Checks the methods of a single map in turn: identity, flags, owner name, step and data slots,
// audio and NPC lookup. The flags are put back to 0 after use so that the later parts start from a
// plain map.
TEST_F(MapBindingTest, MapFieldsAndComputedRows)
{
    Run("map = CurMap");
    // A map loaded by template id alone has level, mode and instance id 0. The index is given out
    // at run time, so it is taken from the C++ object.
    EXPECT_EQ(Eval("map:GetTemplateID() .. ' ' .. map:GetIndex() .. ' ' .. map:GetName() .. ' ' .. "
                   "map:GetCurResName() .. ' ' .. map:GetInstanceLv() .. ' ' .. "
                   "map:GetInstanceMode() .. ' ' .. map:GetInstanceId()"),
              "1 " + std::to_string(m_clientMap->GetIndex()) + " map1 scene1 0 0 0");

    // One shared bit is enough for HaveSpecialFlagBit: 1536 is 1024 + 512 and shares 1024, so it
    // gives 1, while 512 and 0 share nothing and give 0. The same bit 1024 makes CanUseCreature
    // answer 0.
    Run("map:SetSpecialFlags(1024)");
    EXPECT_EQ(m_clientMap->GetSpecialFlags(), 1024);
    EXPECT_EQ(Eval("map:CanUseCreature() .. ' ' .. map:HaveSpecialFlagBit(1024) .. ' ' .. "
                   "map:HaveSpecialFlagBit(1536) .. ' ' .. map:HaveSpecialFlagBit(512) .. ' ' .. "
                   "map:HaveSpecialFlagBit(0)"),
              "0 1 1 0 0");
    // -1 sets all 32 bits. Testing the sign bit then has to give 1, not the negative number that
    // masking alone would yield.
    Run("map:SetSpecialFlags(-1)");
    EXPECT_EQ(Eval("map:CanUseCreature() .. ' ' .. map:HaveSpecialFlagBit(-2147483648)"), "0 1");
    Run("map:SetSpecialFlags(0)");
    EXPECT_EQ(Eval("map:CanUseCreature()"), "1");

    // The owner name keeps its first 255 bytes.
    Run("map:SetOwnerName(string.rep('a', 299) .. 'b')");
    // The string has 300 bytes, 299 times 'a' and a final 'b'. The first 255 are kept, so the 'b'
    // must not show up.
    EXPECT_EQ(Eval("#map:GetOwnerName()"), "255");
    EXPECT_EQ(std::string(m_clientMap->GetOwnerName()), std::string(255, 'a'));

    // Slot 3 starts at 9 and is changed by -2, which leaves 7. The write to slot 15 has no effect
    // and reads back as 0, and text slot 4, which was not written, reads as an empty string.
    Run("map:SetCurGameStep(-7) map:SetUserData(3, 9) map:ModUserData(3, -2) "
        "map:SetUserData(15, 4) map:SetCharData(1, 'note')");
    EXPECT_EQ(Eval("map:GetCurGameStep() .. ' ' .. map:GetUserData(3) .. ' ' .. "
                   "map:GetUserData(15) .. ' ' .. map:GetCharData(1) .. '|' .. "
                   "map:GetCharData(4) .. '|' .. map:GetGameGiftSeed()"),
              "-7 7 0 note||" + std::to_string(m_clientMap->GetGameGiftSeed()));

    // The audio rows' defaults: value 1 to play, id 0 to stop.
    Journal().Clear();
    Run("map:PlayAudio(4) map:PlayAudio(5, 0) map:StopAudio() map:StopAudio(6)");
    const std::vector<std::string> audio{"Ctr.PlayAudio(4, 1, 0, 0, 0, 0)",
                                         "Ctr.PlayAudio(5, 0, 0, 0, 0, 0)", "Ctr.StopAudio(0)",
                                         "Ctr.StopAudio(6)"};
    EXPECT_EQ(Journal().Matching("Ctr."), audio);

    // The smith of the spawn table, with or without the unused text.
    EXPECT_EQ(Eval("tolua.type(map:FindNpcByTemplateId(2))"), "SNpc");
    // The second argument may be a string or nil and changes nothing: the same NPC comes back as
    // the same Lua value.
    EXPECT_EQ(Eval("rawequal(map:FindNpcByTemplateId(2, 'x'), map:FindNpcByTemplateId(2))"),
              "true");
    EXPECT_EQ(Eval("rawequal(map:FindNpcByTemplateId(2, nil), map:FindNpcByTemplateId(2))"),
              "true");
    EXPECT_EQ(Eval("map:FindNpcByTemplateId(3)"), "nil");
    // The iterator keeps its position in the map between calls, so it is rewound first. The group
    // has one member: the first call finds the smith, the second finds the end and gives nil.
    Run("map:RestartIterNpc()");
    EXPECT_EQ(Eval("map:IterNpc('grp'):GetTemplateId() .. ' ' .. tostring(map:IterNpc('grp'))"),
              "2 nil");
}

// Covers lookups by template id or group id, which need no loaded map: fixed answers, values from
// the tables, results for unknown groups and arguments that are accepted but not used.
TEST_F(MapBindingTest, ModuleLookupsKeepTheirFixedAnswers)
{
    EXPECT_EQ(Eval("maps:GetGroupMapMaxNum()"), "20");
    // Level and player count requirements answer 0 whatever is asked, be it a known map, the
    // unknown map 9 or a negative level.
    for (const char* call :
         {"maps:GetInstanceMinLv(2, 1)", "maps:GetInstanceMinLv(0, -5)",
          "maps:GetRecommendLv(2, 0)", "maps:GetRecommendLv(9, 2)", "maps:GetReqPlayerCount(2, 1)"})
        EXPECT_EQ(Eval(call), "0") << call;
    EXPECT_EQ(Eval("maps:GetMapName(2) .. ' ' .. maps:GetFatigueCost(2, 0) .. ' ' .. "
                   "maps:GetWinFatigueCost(2, 0) .. ' ' .. maps:GetMapType(2)"),
              "map2 3 2 1");

    // An unknown group: nil for its effect, "" for its other texts.
    EXPECT_EQ(Eval("maps:GetInstanceGroupEffect(9)"), "nil");
    // The second number is accepted and does not change the nil result.
    EXPECT_EQ(Eval("maps:GetInstanceGroupEffect(9, 1)"), "nil");
    EXPECT_EQ(Eval("maps:GetInstanceGroupName(9) .. '|' .. maps:GetInstanceGroupDesc(9) .. '|' .. "
                   "maps:GetInstanceGroupImage(9)"),
              "||");
    EXPECT_EQ(Eval("maps:GetInstanceGroupEffect(1) .. ' ' .. maps:GetInstanceGroupName(2)"),
              "ef1 g2");
    // The map id each row names is passed, the number beside it is not.
    EXPECT_EQ(Eval("maps:GetInstGroupId(2) .. ' ' .. maps:GetMapEnterMapId(2, 7) .. ' ' .. "
                   "maps:GetMapEnterDesc(2, 7)"),
              std::string("1 ") + std::to_string(MapSet().GetMapEnterMapId(2)) + " " +
                  MapSet().GetMapEnterDesc(2));
    // Asking with 7 and with 0 gives the same id, which shows that the second number has no
    // influence.
    EXPECT_EQ(Eval("maps:GetMapEnterMapId(2, 7) == maps:GetMapEnterMapId(2, 0)"), "true");

    // The scene names: the module's, through the scripts when they answer.
    EXPECT_EQ(Eval("GetMapResName(2) .. ' ' .. GetMapResName(2, 0, 0)"), "scene2 scene2");
    // The answer is given as Lua source, hence the inner quotes: without them, custom would be
    // read as a variable.
    Script().Returns("G_MapSet.GetMapRes", "'custom'");
    Journal().Clear();
    EXPECT_EQ(Eval("GetMapResName(3, 4, 5)"), "custom");
    // The three numbers have to reach the script function in the order in which they were given.
    EXPECT_EQ(Journal().Matching("G_MapSet:GetMapRes"),
              std::vector<std::string>{"G_MapSet:GetMapRes(3, 4, 5)"});
}

// The module can hold a client map, a movie map and a combat map at once. Lookup by template id
// covers the client map only; the other two have getters of their own.
TEST_F(MapBindingTest, FindMapSeesOnlyTheClientMap)
{
    // The second argument does not narrow the search: with 5 or without it, the client map is
    // found.
    EXPECT_EQ(Eval("rawequal(maps:FindMap(1, 5), maps:FindMap(1))"), "true");
    EXPECT_EQ(Eval("rawequal(maps:FindMap(1), CurMap)"), "true");
    EXPECT_EQ(Eval("maps:FindMapIdx(1, 5) == maps:FindMapIdx(1)"), "true");
    EXPECT_EQ(Eval("maps:FindMapIdx(1)"), std::to_string(m_clientMap->GetIndex()));
    Run("maps:ReloadMovie(3, 'film') maps:LoadCombatMap(2, 1)");
    // The movie map reports "film", the scene name passed to ReloadMovie, and not "scene3" from
    // its table row.
    EXPECT_EQ(
        Eval("maps:GetMovieMap():GetCurResName() .. ' ' .. maps:GetCombatMap():GetTemplateID()"
             " .. ' ' .. maps:GetCombatMap():GetInstanceLv()"),
        "film 2 1");
    for (const char* call : {"maps:FindMap(3)", "maps:FindMap(2)", "maps:FindMap(2, 1)"})
        EXPECT_EQ(Eval(call), "nil") << call;
    // For the index version, -1 means not found. It covers the loaded movie map 3, the loaded
    // combat map 2 and the unknown map 99 alike.
    EXPECT_EQ(
        Eval("maps:FindMapIdx(3) .. ' ' .. maps:FindMapIdx(2, 9) .. ' ' .. maps:FindMapIdx(99)"),
        "-1 -1 -1");
    Run("maps:UnloadCombatMap() maps:UnloadMovie()");
    EXPECT_EQ(Eval("tostring(maps:GetCombatMap()) .. ' ' .. maps:GetMovieMapIndex()"), "nil -1");
}

// Two seeds are in play: the module's own, which scripts pass on as a seed object, and the shared
// one of the logic. Each draw has to step the one it was given and leave the other alone.
TEST_F(MapBindingTest, RewardDrawsAdvanceTheModuleSeedThroughItsSeedObject)
{
    Run("maps:SetRandSeed(1) rw = maps:GetInstRwder() seed = maps:GetRandPSeed()");
    EXPECT_EQ(Eval("tolua.type(seed)"), "SlPSeed");
    // A known value in the shared seed makes any stray draw from it visible.
    SSetCurSeed(99);
    Run("maps:GenItemJurgeRwd(1, rw, seed)");
    // One step of the logic's generator from 1; the shared seed is left alone.
    EXPECT_EQ(Eval("maps:GetRandSeed()"), "2745024");
    EXPECT_EQ(SGetCurSeed(), 99u);
    // The same record seen from C++, because the item list is not among the variables scripts can
    // read.
    const SDefPlayerRwder* inst = Global<SDefPlayerRwder>("rw");
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(inst->ItemCount, 1);
    // An item entry is a pair of id and count; the drop row gives 501 and 2.
    EXPECT_EQ(inst->Items[0][0], 501);
    EXPECT_EQ(inst->Items[0][1], 2);

    // The record is the module's: a second GetInstRwder clears what the first one's holder wrote.
    Run("rw.Money = -5 rw.LgContribution = 2147483647");
    EXPECT_EQ(Eval("rw.Money .. ' ' .. rw.LgContribution"), "-5 2147483647");
    Run("rw2 = maps:GetInstRwder()");
    // When the two records differ, the expression becomes false and the comparison fails; when
    // they are one, it yields the joined numbers.
    EXPECT_EQ(Eval("rawequal(rw, rw2) and rw.Money .. ' ' .. rw.LgContribution"), "0 0");
    // The pointer still refers to the same record, so an item count of 0 shows that the clearing
    // also covers the items that the earlier draw added.
    EXPECT_EQ(inst->ItemCount, 0);

    // Without a seed the draws step the shared seed and leave the module's.
    Run("maps:SetRandSeed(5) maps:GenItemMultiRwd(1, rw) maps:GenItemJurgeRwd(1, rw, nil)");
    // Leaving out the seed and passing nil have the same effect, so the 5 set just before has to
    // remain.
    EXPECT_EQ(Eval("maps:GetRandSeed()"), "5");
    EXPECT_NE(SGetCurSeed(), 99u);
    // Draws add to the record: it was empty, and the two calls brought one item each.
    EXPECT_EQ(inst->ItemCount, 2);

    // The common reward sets the experiences, adds the money and draws through the given seed.
    Run("rw = maps:GetNpcRwder() rw.Money = 3 maps:SetRandSeed(1) "
        "maps:GetNpcCommonRwd(1, maps:GetRandPSeed(), rw)");
    // Money is added, 3 + 7 = 10, while Exp 10 and CreatureExp 4 come straight from the drop row.
    // The seed ends at the same value as after the single draw above, so the common reward also
    // takes one step from 1.
    EXPECT_EQ(Eval("rw.Money .. ' ' .. rw.Exp .. ' ' .. rw.CreatureExp .. ' ' .. "
                   "maps:GetRandSeed()"),
              "10 10 4 2745024");
    // The largest 32-bit value has to come back unsigned, not as -1.
    Run("maps:SetRandSeed(4294967295)");
    EXPECT_EQ(Eval("maps:GetRandSeed()"), "4294967295");
}

// Covers both forms of the call: the level counts as 0 when left out, and the mode is 0 in either
// case.
TEST_F(MapBindingTest, ExportReloadClientSwitchesAtTheGivenLevelInModeZero)
{
    Run("maps:ExportReloadClient(3)");
    // Asked for again, because m_clientMap was taken before the switch.
    SLMap* map = MapSet().GetClientMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTemplateID(), 3);
    EXPECT_EQ(map->GetInstanceLv(), 0);
    EXPECT_EQ(map->GetInstanceMode(), 0);
    // The global CurMap has to follow each switch, as scripts reach the current map through it.
    EXPECT_EQ(Eval("rawequal(CurMap, maps:GetClientMap()) and CurMap:GetTemplateID()"), "3");
    Run("maps:ExportReloadClient(2, 2)");
    EXPECT_EQ(Eval("CurMap:GetTemplateID() .. ' ' .. CurMap:GetInstanceLv() .. ' ' .. "
                   "CurMap:GetInstanceMode() .. ' ' .. CurMap:IsInstance()"),
              "2 2 0 1");
    // Without a client map the global becomes nil and the index -1.
    Run("maps:UnloadClient()");
    EXPECT_EQ(Eval("tostring(CurMap) .. ' ' .. maps:GetClientMapIndex()"), "nil -1");
}

TEST_F(MapBindingTest, ALocalNpcPathKeptPastItsMapDiesWithIt)
{
    // The smith's place on map 1 is a record of the module's table for the client map, which
    // the next map's table replaces.
    Run("info = maps:FindLocalNpcPath(2)");
    // The coordinates are saved as text before the switch, since the record cannot be read
    // afterwards.
    const std::string place = Eval("info.X .. ' ' .. info.Y");
    ASSERT_NE(place, "nil");
    Run("maps:ExportReloadClient(3)");
    // Map 3 has no spawn table, so there is no smith to find.
    EXPECT_EQ(Eval("maps:FindLocalNpcPath(2)"), "nil");
    // The script still holds the old value. Using it has to raise a Lua error instead of reaching
    // memory the record no longer owns; the same goes for the write below.
    EXPECT_NE(ErrorOf("return info.X").find("attempt to use the destroyed SLogicVector"),
              std::string::npos);
    EXPECT_NE(ErrorOf("info.Y = 5").find("attempt to use the destroyed SLogicVector"),
              std::string::npos);
    // Back on map 1 the smith's place is a record of its own.
    Run("maps:ExportReloadClient(1) rw2 = maps:FindLocalNpcPath(2)");
    // The coordinates are equal again but the Lua value is a new one: the dead handle does not
    // come back to life when the same map is loaded once more.
    EXPECT_EQ(Eval("rw2.X .. ' ' .. rw2.Y .. ' ' .. tostring(rawequal(rw2, info))"),
              place + " false");
}

// UnloadCombat empties the map's combat manager but leaves both the manager object and the map in
// place, so the test can go on reading the manager afterwards.
TEST_F(MapBindingTest, UnloadCombatReleasesTheMapsCombatManager)
{
    SCombatMgr* combat = SCombatMgr::Of(m_clientMap);
    ASSERT_NE(combat, nullptr);
    SCombatMgr& mgr = *combat;
    // The index is saved first because the manager forgets it on unload, and the test needs it to
    // look for the NPC itself.
    const int32_t focus = mgr.GetFocusNpcIndex();
    ASSERT_GE(focus, 0);
    Journal().Clear();
    Run("CurMap:UnloadCombat()");
    // Exactly one matching script call is expected; a second would mean the unload was announced
    // twice.
    EXPECT_EQ(Journal().Matching("G_CombatMgr:Unit").size(), 1u);
    EXPECT_EQ(mgr.GetFocusNpcIndex(), -1);
    // Forgetting the index is not enough: the focus NPC has to be gone from the NPC module too.
    EXPECT_EQ(Npc(focus), nullptr);
    // The map itself stays the client map.
    EXPECT_EQ(Eval("rawequal(CurMap, maps:GetClientMap()) and CurMap:GetTemplateID()"), "1");
}

TEST_F(MapBindingTest, AssistInfoConvertsAssignedNumbers)
{
    // The record lives on the stack and Lua gets only a pointer to it, so scripts may use `info`
    // no longer than this function runs.
    SAssistInfo record;
    std::strcpy(record.PlayerName, "Borin");
    m_lua.Push("info", &record, "SAssistInfo");
    struct Case
    {
        const char* field;
        const char* value;
        const char* read;
    };
    // Negative numbers become 0 and numbers above 4294967295 stop there; the field then keeps the
    // low bits it has room for. In a byte field 300 becomes 300 - 256 = 44. In a signed 32-bit
    // field 3000000000 becomes 3000000000 - 4294967296 = -1294967296, while SkillID is unsigned
    // and keeps 4294967295.
    const std::vector<Case> cases{{"Prof", "300", "44"},
                                  {"Prof", "-1", "0"},
                                  {"Prof", "255", "255"},
                                  {"IsStranger", "300", "44"},
                                  {"IsStranger", "-1", "0"},
                                  {"CombatVal", "-5", "0"},
                                  {"CombatVal", "2147483648", "-2147483648"},
                                  {"CombatVal", "4294967295", "-1"},
                                  {"CombatVal", "4294967296", "-1"},
                                  {"AssistTimes", "-5", "0"},
                                  {"AssistTimes", "3000000000", "-1294967296"},
                                  {"FriendPoint", "-5", "0"},
                                  {"FriendPoint", "2147483647", "2147483647"},
                                  {"SkillID", "-1", "0"},
                                  {"SkillID", "4294967295", "4294967295"}};
    for (const Case& c : cases)
    {
        Run(std::string("info.") + c.field + " = " + c.value);
        EXPECT_EQ(Eval(std::string("info.") + c.field), c.read) << c.field << " = " << c.value;
    }
    // These read what the last case of each field left behind, so reordering the cases changes the
    // values expected here.
    EXPECT_EQ(record.Prof, 255);
    EXPECT_EQ(record.CombatVal, -1);
    EXPECT_EQ(record.FriendPoint, 2147483647);

    EXPECT_EQ(Eval("info.PlayerName"), "Borin");
    // A full field reads at most 35 bytes.
    std::memset(record.PlayerName, 'n', sizeof(record.PlayerName));
    // The array is filled to its end and has no terminator, so the reader has to stop by itself.
    EXPECT_EQ(Eval("info.PlayerName"), std::string(35, 'n'));
    // The name is read only: assigning it is an error and leaves the record as it was.
    const SAssistInfo before = record;
    EXPECT_NE(ErrorOf("info.PlayerName = 'Mallory'")
                  .find("attempt to set read-only variable 'PlayerName'"),
              std::string::npos);
    // The whole record is compared, which also shows that the refused assignment touched no other
    // field.
    EXPECT_EQ(std::memcmp(&before, &record, sizeof(record)), 0);
    EXPECT_NE(ErrorOf("info.CombatVal = 'x'").find("invalid type in variable assignment."),
              std::string::npos);
    // The refused text leaves the earlier number in place.
    EXPECT_EQ(record.CombatVal, -1);
}

TEST_F(MapBindingTest, TrapSpawnAndInstanceChoiceTables)
{
    // The argument is the id of the map whose tables are wanted; the instance choice is one table
    // for the whole game and takes none.
    Run("trap = SGetMapTrapCfg(1) spawn = SGetMapSpawnCfg(1) choice = SGetInstanceChoice()");
    // Only traps of style -1 are found: the style-0 sphere around the point is not.
    EXPECT_EQ(Eval("trap:FindTrap(1000, 2000, 0)"), "0");
    // The point is 100 away from the centre of trap 2 and thus inside its range of 500; the result
    // is the trap's id, and 0 stands for no trap.
    EXPECT_EQ(Eval("trap:FindTrap(5000, 5100, 0)"), "2");
    EXPECT_EQ(Eval("trap:FindTrap(9000, 9000, 0)"), "0");
    // The table readers of the base class answer on both tables.
    EXPECT_EQ(Eval("trap:GetRowNum() .. ' ' .. trap:GetInt(1, 20) .. ' ' .. spawn:GetRowNum()"),
              "2 -1 1");
    // Map 2 exists, but no trap or spawn file was written for it, so both getters give nil just as
    // they do for ids that name no map.
    for (const char* id : {"0", "2", "1025", "-1"})
    {
        EXPECT_EQ(Eval(std::string("SGetMapTrapCfg(") + id + ")"), "nil") << id;
        EXPECT_EQ(Eval(std::string("SGetMapSpawnCfg(") + id + ")"), "nil") << id;
    }
    // Spawn ids are row numbers from 1, which leaves 0 for not found, and an empty name finds
    // nothing. Column 2 of row 1 holds the smith's template and column 15 the group name. Rows
    // that do not exist give an empty string or 0 instead of an error.
    EXPECT_EQ(Eval("spawn:FindGroupSpawnId('grp') .. ' ' .. spawn:FindGroupSpawnId('none') .. ' ' "
                   ".. spawn:FindGroupSpawnId('') .. ' ' .. spawn:GetIntAttr(1, 2) .. ' ' .. "
                   "spawn:GetStrAttr(1, 15) .. '|' .. spawn:GetStrAttr(2, 15) .. '|' .. "
                   "spawn:GetIntAttr(0, 2)"),
              "1 0 0 2 grp||0");

    // Three rows were written, but only the two with an order above 0 are counted.
    EXPECT_EQ(Eval("choice:GetGroupNum()"), "2");
    // Positions count from 0 in the sorted list, so group 2 comes first. A position past either
    // end gives 0.
    EXPECT_EQ(Eval("choice:GetGroupIdByIdx(0) .. ' ' .. choice:GetGroupIdByIdx(1) .. ' ' .. "
                   "choice:GetGroupIdByIdx(2) .. ' ' .. choice:GetGroupIdByIdx(-1)"),
              "2 1 0 0");
    // NextIter continues from a position kept in the table, so BeginIter has to come before each
    // pass.
    Run("choice:BeginIter()");
    EXPECT_EQ(Eval("choice:NextIter() .. ' ' .. choice:NextIter() .. ' ' .. choice:NextIter()"),
              "2 1 0");
    // In the sorted list 2, 1 the group before 1 is 2 and there is none after it; the search does
    // not wrap round. Group 3 is not listed and has no neighbour. GetGroupId goes from map 2 to
    // group 1, and GetSubMapId goes back from group 1 to map 2.
    EXPECT_EQ(Eval("choice:FindPreGroupID(1) .. ' ' .. choice:FindNextGroupID(1) .. ' ' .. "
                   "choice:FindNextGroupID(3) .. ' ' .. choice:GetGroupId(2) .. ' ' .. "
                   "choice:GetSubMapId(1, 0)"),
              "2 1 0 1 2");
}
