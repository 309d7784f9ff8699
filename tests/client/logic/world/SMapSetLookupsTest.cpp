/*
 * Checks the entry conditions of SMapSet and its look-ups in the template, instance choice, revive
 * point and trap tables. The fixture writes small tables, loads them and sets up a player who may
 * enter, so a test has to spoil just the one condition it is about. Look-ups are mostly run as
 * lists of named lambdas against expected numbers. Most cells hold numbers of their own, so that
 * reading a neighbouring column gives a wrong result, and the journal shows which player data a
 * check asked for.
 */
#include "client/logic/world/SMapSet.h"

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/world/SInstanceChoice.h"
#include "tests/client/logic/world/TLMapFixture.h"

namespace
{
using TCells = std::map<std::string, std::string>;

std::string LookupNum(int32_t value)
{
    return std::to_string(value);
}

// Template 1: an instance with every look-up column set, each to its own value.
TCells InstanceTemplate()
{
    TCells t{{"map_id", "1"},
             {"map_name", "Vale"},
             {"map_desc", "green"},
             {"map_type", "3"},
             {"map_parent_id", "0"},
             {"map_normal_instance_rwd_id", "11"},
             {"map_hero_instance_rwd_id", "12"},
             {"map_arena_instance_rwd_id", "13"},
             {"map_instance_random_userfunc", "61"},
             {"map_instance_hero_random_userfunc", "62"}};
    // Levels are 0 to 2 and each cell is a base plus the level, so the time limit of level 1 is 21
    // + 1 = 22.
    for (int32_t lv = 0; lv < 3; ++lv)
    {
        t["map_instance_fatigue_" + LookupNum(lv)] = LookupNum(5 + lv);
        t["map_instance_win_fatigue_" + LookupNum(lv)] = LookupNum(1 + lv);
        t["map_instance_timeslimit_lv_" + LookupNum(lv)] = LookupNum(21 + lv);
        t["map_instance_timeslimittype_lv_" + LookupNum(lv)] = LookupNum(31 + lv);
        // These two columns are filled although GetReqPlayerCount and GetRecommendLv are expected
        // to give 0; a 99 or 98 would show that a cell was read.
        t["map_instance_playerlimit_lv_" + LookupNum(lv)] = "99";
        t["map_instance_playerexpect_lv_" + LookupNum(lv)] = "98";
    }
    // Level 0 has no prerequisite and level 1 needs task 5. Level 2 names task 4097, whose flag
    // 4096 lies past the flags.
    t["map_instance_precond_task_id_0"] = "0";
    t["map_instance_precond_task_id_1"] = "5";
    t["map_instance_precond_task_id_2"] = "4097";
    // Five fights for each level, one level after the other: level 2, fight 3 is element 5 * 2 + 3
    // = 13, which is 6. The zeros inside a level are gaps that matter to the fight count.
    const std::vector<int32_t> fights{5, 0, 7, 0, 0, 1, 2, 3, 4, 5, 9, 8, 0, 6, 0};
    // The column names of level 0 carry no level word, so its prefix is empty.
    const char* levels[] = {"", "hero_", "nightmare_"};
    for (int32_t lv = 0; lv < 3; ++lv)
    {
        const std::string s = levels[lv];
        for (int32_t n = 0; n < 5; ++n)
            t["map_instance_" + s + "fight_" + LookupNum(n)] =
                LookupNum(fights[size_t(5 * lv + n)]);
        // Gifts run 71-76, 81-86 and 91-96, so no two levels share a value: level 1, gift 5 is 71
        // + 10 + 5 = 86.
        for (int32_t n = 0; n < 6; ++n)
            t["map_instance_" + s + "drop_gift" + LookupNum(n)] = LookupNum(71 + 10 * lv + n);
        // The hundreds give the level and the rest the column: fight chat 4 of level 2 is 300 + 6
        // + 4 = 310.
        const int32_t base = 100 * (lv + 1);
        t["map_instance_" + s + "userfunc_enter"] = LookupNum(base + 1);
        t["map_instance_" + s + "userfunc_fight"] = LookupNum(base + 2);
        t["map_instance_" + s + "userfunc_result_before"] = LookupNum(base + 3);
        t["map_instance_" + s + "userfunc_result_later"] = LookupNum(base + 4);
        t["map_instance_" + s + "chat_enter"] = LookupNum(base + 5);
        for (int32_t n = 0; n < 5; ++n)
            t["map_instance_" + s + "chat_fight" + LookupNum(n)] = LookupNum(base + 6 + n);
        t["map_instance_" + s + "chat_resbefore"] = LookupNum(base + 11);
        t["map_instance_" + s + "chat_reslater"] = LookupNum(base + 12);
    }
    // The random columns come in two sets, normal (41-49) and hero (51-59). There is none for
    // level 2. Here `r` counts the three columns of a kind, not levels.
    for (int32_t r = 0; r < 3; ++r)
    {
        t["map_instance_random_giftid" + LookupNum(r)] = LookupNum(41 + r);
        t["map_instance_random_roundnum" + LookupNum(r)] = LookupNum(44 + r);
        t["map_instance_random_dropnum" + LookupNum(r)] = LookupNum(47 + r);
        t["map_instance_hero_random_giftid" + LookupNum(r)] = LookupNum(51 + r);
        t["map_instance_hero_random_roundnum" + LookupNum(r)] = LookupNum(54 + r);
        t["map_instance_hero_random_dropnum" + LookupNum(r)] = LookupNum(57 + r);
    }
    return t;
}

// Player ids appear in the journal, so the 2 in "TaskFlag 2 4" is this player and the 4 is the
// flag.
constexpr int32_t PLAYER = 2;

class SMapSetLookupsTest : public TLMapFixture
{
protected:
    // Templates 1 (InstanceTemplate), 2 (parent 1, an empty prerequisite cell) and 3 (a
    // prerequisite below 0); the instance choice table with groups 1 and 2; the point and
    // trap tables of map 1.
    void SetUp() override
    {
        // The base fixture is set up first, because the writing and loading below use what it
        // provides.
        TLMapFixture::SetUp();
        WriteNamedTable("settings/map/maptemplate.txt",
                        {InstanceTemplate(),
                         {{"map_id", "2"}, {"map_parent_id", "1"}},
                         {{"map_id", "3"}, {"map_instance_precond_task_id_0", "-3"}}});
        TCells group{{"instance_choice_group_id", "1"},
                     {"instance_choice_group_order", "1"},
                     {"instance_choice_group_name", "Caves"},
                     {"instance_choice_group_desc", "deep"},
                     {"instance_choice_group_image", "cave.png"},
                     {"instance_choice_group_effect", "fx"},
                     {"instance_choice_group_hero_effect", "hfx"},
                     {"instance_choice_group_lvlimit", "10"},
                     {"instance_choice_group_hero_lvlimit", "20"},
                     {"instance_choice_group_funcid", "30"},
                     {"instance_choice_group_mapid", "40"}};
        for (int32_t j = 0; j < SInstanceChoice::ENTRY_COUNT; ++j)
        {
            // Entries 0 to 3 hold maps 74 to 77 and the others 0, which leaves map 78 in no group.
            group["instance_choice_map_id" + LookupNum(j) + "_lv0"] = LookupNum(j < 4 ? 74 + j : 0);
            group["instance_choice_map_subimage" + LookupNum(j)] = "img" + LookupNum(j);
            // Entry 3 has mask 5 where the others have 3. This is what makes ChkIsHeroInst give 1
            // for entry 3 and 0 for entry 2.
            group["instance_choice_map_lvmask" + LookupNum(j)] = LookupNum(j == 3 ? 5 : 3);
            group["instance_choice_map_rwd_id" + LookupNum(j)] = LookupNum(200 + j);
            group["instance_choice_map_hero_rwd_id" + LookupNum(j)] = LookupNum(300 + j);
            group["instance_choice_map_desc" + LookupNum(j)] = "d" + LookupNum(j);
            group["instance_choice_map_hero_desc" + LookupNum(j)] = "h" + LookupNum(j);
            group["instance_choice_map_cond_lvlimit" + LookupNum(j)] = LookupNum(400 + j);
            group["instance_choice_map_type" + LookupNum(j)] = LookupNum(500 + j);
            group["instance_choice_map_hero_type" + LookupNum(j)] = LookupNum(600 + j);
        }
        // Group 2 has nothing but its id, so a look-up there finds the row but empty cells.
        WriteNamedTable("settings/map/instancechoice.txt",
                        {group, {{"instance_choice_group_id", "2"}}});
        WritePoints(1, {{10, 20, 30}, {40, 50, 60}});
        WriteNamedTable("settings/map/trap/1.txt", {{{"map_trap_id", "1"},
                                                     {"map_trap_x", "7"},
                                                     {"map_trap_y", "8"},
                                                     {"map_trap_z", "9"},
                                                     {"map_trap_inschoice_id", "4"},
                                                     {"map_trap_style", "6"}}});
        // The table is registered before LoadTables runs, and its reader is taken after. A failed
        // ASSERT in SetUp keeps the test body from running, so no test works on a table that was
        // not set up.
        ASSERT_EQ(m_registry->Register("InstanceChoice", SInstanceChoiceCreator::GetInstance(), 0),
                  1);
        LoadTables();
        ASSERT_EQ(STakeClientCfgReader("InstanceChoice", &SGetClientCfgReaders()->instanceChoice),
                  1);

        // These values let the player enter map 1 at level 0: a valid id, an NPC, and more fatigue
        // than the 6 needed.
        m_players.validPlayers = {PLAYER};
        m_players.clientPlayer = PLAYER;
        m_players.npc = 4;
        m_players.fatigue = 100;
    }

    int32_t Enter(int32_t mapId, int32_t level, int32_t flags = 0x40, int32_t player = PLAYER)
    {
        // The journal is emptied first, so afterwards it holds the reads of this one call.
        m_journal.clear();
        return m_mapSet.ChkEnterCond(mapId, player, level, flags);
    }

    SMapSet m_mapSet;
};

TEST_F(SMapSetLookupsTest, EnterIsUnknownForABadPlayerMapOrLevel)
{
    // The same call with good arguments succeeds, so each failure below is due to the one thing
    // its case changes.
    EXPECT_EQ(Enter(1, 0), SMapSet::ENTER_OK);
    const std::pair<std::string, std::function<int32_t()>> cases[] = {
        {"level 3", [&] { return Enter(1, 3); }},
        {"level -1", [&] { return Enter(1, -1); }},
        {"no row", [&] { return Enter(9, 0); }},
        {"map 0", [&] { return Enter(0, 0); }},
        {"player not valid", [&] { return Enter(1, 0, 0x40, 5); }},
        {"no NPC", [&]
         {
             // This stays in force for the rest of the test, so the case has to come last: one
             // added after it would give ENTER_UNKNOWN for want of the NPC, whatever its own
             // arguments were.
             m_players.npc = -1;
             return Enter(1, 0);
         }}};
    for (const auto& [name, run] : cases)
        EXPECT_EQ(run(), SMapSet::ENTER_UNKNOWN) << name;
}

TEST_F(SMapSetLookupsTest, EnterNeedsThePrerequisiteTask)
{
    // Task 5 is flag 4.
    EXPECT_EQ(Enter(1, 1), SMapSet::ENTER_NO_TASK);
    // Fatigue was asked for by the default flags, but the journal has no fatigue read: a missing
    // task ends the check first.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"TaskFlag 2 4"}));
    m_players.completedFlags = {4};
    EXPECT_EQ(Enter(1, 1), SMapSet::ENTER_OK);
    // Past the flags no flag is read.
    EXPECT_EQ(Enter(1, 2), SMapSet::ENTER_NO_TASK);
    EXPECT_TRUE(m_journal.empty());
    // The prerequisite is checked before the NPC.
    m_players.npc = -1;
    m_players.completedFlags.clear();
    // Without the NPC alone the result would be ENTER_UNKNOWN, so ENTER_NO_TASK shows which check
    // ran first.
    EXPECT_EQ(Enter(1, 1), SMapSet::ENTER_NO_TASK);
}

TEST_F(SMapSetLookupsTest, EmptyOrNegativePrerequisiteMeansNone)
{
    // An empty cell reads -1: no flag before the first one is read.
    for (int32_t mapId : {2, 3})
    {
        // With flags 0 fatigue is not read either, so the journal stays empty unless a task flag
        // is looked up.
        EXPECT_EQ(Enter(mapId, 0, 0), SMapSet::ENTER_OK) << mapId;
        EXPECT_TRUE(m_journal.empty()) << mapId;
    }
}

TEST_F(SMapSetLookupsTest, FatigueIsCheckedOnlyWhenAskedFor)
{
    // Level 0 costs 5 + 1.
    m_players.fatigue = 0;
    // 0xBF is 255 without the bit 0x40 that asks for the fatigue check, so a player with no
    // fatigue left still gets in.
    EXPECT_EQ(Enter(1, 0, 0xBF), SMapSet::ENTER_OK);
    EXPECT_TRUE(m_journal.empty());
    m_players.fatigue = 5;
    EXPECT_EQ(Enter(1, 0), SMapSet::ENTER_NO_FATIGUE);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"GetTotalFatigue 2"}));
    // Exactly the cost is enough: 5 falls short of 5 + 1, and 6 passes. The 255 in the call sets
    // the other bits too, and they do not change the result.
    m_players.fatigue = 6;
    EXPECT_EQ(Enter(1, 0, 255), SMapSet::ENTER_OK);

    // The basic check takes the player's record.
    EXPECT_EQ(m_mapSet.BasicChkCanEnter(1, nullptr, 0, 0x40), SMapSet::ENTER_UNKNOWN);
    const SPlayer* player = m_players.GetPlayer(PLAYER);
    EXPECT_EQ(m_mapSet.BasicChkCanEnter(1, player, 0, 0x40), SMapSet::ENTER_OK);
    // The record fetched above is used again; the changed fatigue counts at the next call.
    m_players.fatigue = 5;
    EXPECT_EQ(m_mapSet.BasicChkCanEnter(1, player, 0, 0x40), SMapSet::ENTER_NO_FATIGUE);
}

TEST_F(SMapSetLookupsTest, TemplateLookupsReadTheirColumns)
{
    const SMapSet& m = m_mapSet;
    // Each lambda takes the map id, so the same case can run on template 1 and on the missing
    // template 9.
    const std::pair<std::string, std::function<int32_t(int32_t)>> cases[] = {
        {"type", [&](int32_t id) { return m.GetMapType(id); }},
        {"int 8", [&](int32_t id) { return m.GetTemplateInt(id, 8); }},
        {"min lv", [&](int32_t id) { return m.GetInstanceMinLv(id); }},
        {"fatigue 2", [&](int32_t id) { return m.GetFatigueCost(id, 2); }},
        {"win fatigue 1", [&](int32_t id) { return m.GetWinFatigueCost(id, 1); }},
        {"players", [&](int32_t id) { return m.GetReqPlayerCount(id, 0); }},
        {"recommend", [&](int32_t id) { return m.GetRecommendLv(id, 0); }},
        {"times 1", [&](int32_t id) { return m.GetEnterTimesLimit(id, 1); }},
        {"refresh 2", [&](int32_t id) { return m.GetMapCondRefreshType(id, 2); }},
        {"rwd arena", [&](int32_t id) { return m.GetMapInstRwdId(id, 2); }},
        {"fight 2 3", [&](int32_t id) { return m.GetMapCombatId(id, 2, 3); }},
        {"count 0", [&](int32_t id) { return m.GetMapCombatCnt(id, 0); }},
        {"count 1", [&](int32_t id) { return m.GetMapCombatCnt(id, 1); }},
        {"count 2", [&](int32_t id) { return m.GetMapCombatCnt(id, 2); }},
        {"rand gift 0 1", [&](int32_t id) { return m.GetMapInstRandGiftId(id, 0, 1); }},
        {"rand times 1 2", [&](int32_t id) { return m.GetMapInstRandTimes(id, 1, 2); }},
        {"rand drops 0 0", [&](int32_t id) { return m.GetMapInstRandDropTimes(id, 0, 0); }},
        {"userfunc 0", [&](int32_t id) { return m.GetRandUserFunc(id, 0); }},
        {"userfunc 1", [&](int32_t id) { return m.GetRandUserFunc(id, 1); }},
        {"userfunc 2", [&](int32_t id) { return m.GetRandUserFunc(id, 2); }},
        {"drop 1 5", [&](int32_t id) { return m.GetInstRewardGiftId(id, 1, 5); }},
        {"enter 0", [&](int32_t id) { return m.GetCombatEnterFuncId(id, 0); }},
        {"fight 1", [&](int32_t id) { return m.GetCombatFightFuncId(id, 1); }},
        {"before 2", [&](int32_t id) { return m.GetCombatResBeforeFuncId(id, 2); }},
        {"later 0", [&](int32_t id) { return m.GetCombatResLaterFuncId(id, 0); }},
        {"chat enter 1", [&](int32_t id) { return m.GetCombatEnterChatId(id, 1); }},
        {"chat before 2", [&](int32_t id) { return m.GetCombatResBeforeChatId(id, 2); }},
        {"chat later 0", [&](int32_t id) { return m.GetCombatResLaterChatId(id, 0); }},
        {"chat fight 2 4", [&](int32_t id) { return m.GetCombatFightChatId(id, 2, 4); }}};
    // Matched to the cases by position, so a new case needs its number in the same place; the
    // check below compares only the lengths. The fight counts 1, 5 and 2 show that counting stops
    // at the first 0: level 2 holds 9, 8, 0, 6, 0 and counts 2, although "fight 2 3" still reads
    // the 6 behind the gap. The random function of level 2 is that of level 0, 61.
    const int32_t expected[] = {3,  3,  0,  7,  2,  0,  0,   22,  33,  13,  6,   1,   5,   2,  42,
                                56, 47, 61, 62, 61, 86, 101, 202, 303, 104, 205, 311, 112, 310};
    ASSERT_EQ(std::size(cases), std::size(expected));
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        EXPECT_EQ(cases[k].second(1), expected[k]) << cases[k].first;
        // A missing row gives 0.
        EXPECT_EQ(cases[k].second(9), 0) << cases[k].first;
    }
    EXPECT_STREQ(m.GetMapName(1), "Vale");
    EXPECT_STREQ(m.GetMapDesc(1), "green");
    EXPECT_STREQ(m.GetTemplateStr(1, SMapTemplateCol::MAP_NAME), "Vale");
    EXPECT_STREQ(m.GetMapName(9), "");
    // COUNT is one past the last column; a text look-up there gives an empty string, not a null
    // pointer.
    EXPECT_STREQ(m.GetTemplateStr(1, SMapTemplateCol::COUNT), "");
}

TEST_F(SMapSetLookupsTest, TemplateLookupsGiveZeroOutsideTheirRanges)
{
    const SMapSet& m = m_mapSet;
    // Map 1 has a row, so the zeros come from the index and not from a missing map. Most cases use
    // the first index past the end. The random columns already end at level 1, so level 2 is
    // outside for them.
    const std::pair<std::string, std::function<int32_t()>> cases[] = {
        {"int col -1", [&] { return m.GetTemplateInt(1, -1); }},
        {"int col 160", [&] { return m.GetTemplateInt(1, SMapTemplateCol::COUNT); }},
        {"fatigue 3", [&] { return m.GetFatigueCost(1, 3); }},
        {"times -1", [&] { return m.GetEnterTimesLimit(1, -1); }},
        {"rwd 3", [&] { return m.GetMapInstRwdId(1, 3); }},
        {"fight 5", [&] { return m.GetMapCombatId(1, 0, 5); }},
        {"fight lv 3", [&] { return m.GetMapCombatId(1, 3, 0); }},
        {"count lv 3", [&] { return m.GetMapCombatCnt(1, 3); }},
        {"rand lv 2", [&] { return m.GetMapInstRandGiftId(1, 2, 0); }},
        {"rand r 3", [&] { return m.GetMapInstRandTimes(1, 0, 3); }},
        {"drop 6", [&] { return m.GetInstRewardGiftId(1, 0, 6); }},
        {"enter lv 3", [&] { return m.GetCombatEnterFuncId(1, 3); }},
        {"chat fight 5", [&] { return m.GetCombatFightChatId(1, 0, 5); }}};
    for (const auto& [name, run] : cases)
        EXPECT_EQ(run(), 0) << name;
}

TEST_F(SMapSetLookupsTest, ParentTemplateIsTheMapItselfOrMinusOneWithoutARow)
{
    // Template 1 has parent 0 and so is its own parent, while template 2 names 1. Ids without a
    // row give -1 rather than 0.
    const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {2, 1}, {4, -1}, {0, -1}, {-2, -1}};
    for (const auto& [id, parent] : cases)
        EXPECT_EQ(m_mapSet.GetInstParentTemplateId(id), parent) << id;
}

TEST_F(SMapSetLookupsTest, InstanceChoiceLookupsReadGroupAndEntryColumns)
{
    const SMapSet& m = m_mapSet;
    EXPECT_STREQ(m.GetInstanceGroupName(1), "Caves");
    EXPECT_STREQ(m.GetInstanceGroupDesc(1), "deep");
    EXPECT_STREQ(m.GetInstanceGroupImage(1), "cave.png");
    EXPECT_STREQ(m.GetInstanceGroupEffect(1, 0), "fx");
    EXPECT_STREQ(m.GetInstanceGroupEffect(1, 1), "hfx");
    // For a missing group the effect is a null pointer, while the name is an empty string, so a
    // caller of GetInstanceGroupEffect has to test for null.
    EXPECT_EQ(m.GetInstanceGroupEffect(3, 0), nullptr);
    EXPECT_STREQ(m.GetInstanceGroupName(3), "");
    EXPECT_STREQ(m.GetInstanceGroupMapSubDesc(1, 2, 0), "d2");
    EXPECT_STREQ(m.GetInstanceGroupMapSubDesc(1, 19, 1), "h19");
    // Entries run from 0 to 19, so 20 is the first one outside.
    EXPECT_STREQ(m.GetInstanceGroupMapSubDesc(1, 20, 0), "");
    EXPECT_STREQ(m.GetMapSubImage(1, 4), "img4");
    EXPECT_STREQ(m.GetMapSubImage(1, -1), "");

    const std::pair<std::string, std::function<int32_t(int32_t)>> cases[] = {
        {"lvlimit 0", [&](int32_t g) { return m.GetInstanceGroupLvLimit(g, 0); }},
        {"lvlimit 1", [&](int32_t g) { return m.GetInstanceGroupLvLimit(g, 1); }},
        {"funcid", [&](int32_t g) { return m.GetInstanceGroupFuncId(g); }},
        {"mapid", [&](int32_t g) { return m.GetInstacneGroupMapID(g); }},
        {"sub id 3", [&](int32_t g) { return m.GetInstanceGroupMapSubId(g, 3); }},
        {"hero 3", [&](int32_t g) { return m.ChkIsHeroInst(g, 3); }},
        {"hero 2", [&](int32_t g) { return m.ChkIsHeroInst(g, 2); }},
        {"cond 5", [&](int32_t g) { return m.GetMapLvLimit(g, 5); }},
        {"rwd 6 0", [&](int32_t g) { return m.GetInstanceGroupRwdId(g, 6, 0); }},
        {"rwd 6 1", [&](int32_t g) { return m.GetInstanceGroupRwdId(g, 6, 1); }},
        {"type 7 0", [&](int32_t g) { return m.GetMapInstType(g, 7, 0); }},
        {"type 19 1", [&](int32_t g) { return m.GetMapInstType(g, 19, 1); }},
        {"type 20 0", [&](int32_t g) { return m.GetMapInstType(g, 20, 0); }},
        {"type 7 2", [&](int32_t g) { return m.GetMapInstType(g, 7, 2); }}};
    // In the order of the cases. Most entry columns are a base plus the entry number: "sub id 3"
    // is 74 + 3 = 77 and "type 19 1" is 600 + 19 = 619. The last two are 0 because entry 20 and
    // level 2 have no column.
    const int32_t expected[] = {10, 20, 30, 40, 77, 1, 0, 405, 206, 306, 507, 619, 0, 0};
    ASSERT_EQ(std::size(cases), std::size(expected));
    for (size_t k = 0; k < std::size(cases); ++k)
    {
        EXPECT_EQ(cases[k].second(1), expected[k]) << cases[k].first;
        EXPECT_EQ(cases[k].second(3), 0) << cases[k].first;
    }

    // What counts here is the group row and the level: entry 99 is past the table and group 2 has
    // empty cells, yet both give 1, while level -1 or a missing group gives 0.
    EXPECT_EQ(m.IsInstanceGroupMapSubLvEnabled(1, 99, 0), 1);
    EXPECT_EQ(m.IsInstanceGroupMapSubLvEnabled(2, 0, 2), 1);
    EXPECT_EQ(m.IsInstanceGroupMapSubLvEnabled(1, 0, -1), 0);
    EXPECT_EQ(m.IsInstanceGroupMapSubLvEnabled(3, 0, 0), 0);
    EXPECT_EQ(m.GetInstGroupId(77), 1);
    // Entries count from 0, so map 77 is selection 3. A map in no group gives 0 as well, which is
    // also the number of the first entry, so the group id is what tells the two apart.
    EXPECT_EQ(m.GetInstSelId(77), 3);
    EXPECT_EQ(m.GetInstGroupId(78), 0);
    EXPECT_EQ(m.GetInstSelId(78), 0);
    EXPECT_EQ(m.GetGroupMapMaxNum(), 20);
}

TEST_F(SMapSetLookupsTest, PerMapLookupsReadPointsAndTraps)
{
    const SMapSet& m = m_mapSet;
    // Points are numbered from 1, so point 2 is the second one written, {40, 50, 60}.
    EXPECT_EQ(m.GetRevPosX(1, 2), 40);
    EXPECT_EQ(m.GetRevPosY(1, 2), 50);
    EXPECT_EQ(m.GetRevPosZ(1, 1), 30);
    EXPECT_EQ(m.FindRevivePos(1, "p2"), 2);
    EXPECT_EQ(m.GetTrapPosX(1, 1), 7);
    EXPECT_EQ(m.GetTrapPosY(1, 1), 8);
    EXPECT_EQ(m.GetTrapPosZ(1, 1), 9);
    EXPECT_EQ(m.GetTrapInstanceGroupId(1, 1), 4);
    EXPECT_EQ(m.GetTrapStyle(1, 1), 6);
    // A missing table or row gives 0.
    for (int32_t mapId : {1, 2})
    {
        // Map 1 has both tables but not these rows, and map 2 has neither table. Both give 0, so a
        // caller cannot tell a missing point from a coordinate that is 0.
        EXPECT_EQ(m.GetRevPosX(mapId, 3), 0) << mapId;
        EXPECT_EQ(m.GetTrapPosX(mapId, 2), 0) << mapId;
        EXPECT_EQ(m.GetTrapStyle(mapId, 0), 0) << mapId;
        EXPECT_EQ(m.FindRevivePos(mapId, "p9"), 0) << mapId;
    }
}
} // namespace
