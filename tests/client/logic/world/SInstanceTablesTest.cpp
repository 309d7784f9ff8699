/*
 * Checks the tables behind instances: the declared columns and keys, the groups of the instance
 * choice, the numbered reward files, the fight spawns and the combat settings. Most tests write a
 * small file with just the columns they need, load it through the registry and read it back
 * through the global getters. The instance choice builds its group list and map index while
 * loading, so those checks compare answers with the rows written. Iteration over the groups keeps
 * its position in the map module instead of the table, and therefore needs the module container.
 */
#include "client/logic/world/SInstanceChoice.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SInstRwdCfg.h"
#include "client/logic/world/SInstRwdSingleCfg.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
// Declarations ----------------------------------------------------------

TEST(SInstanceTablesDeclTest, ColumnsAreDeclaredInFileOrder)
{
    const STabConfigDec* choice = SInstanceChoiceCreator::GetInstance()->GetDeclaration();
    // Ends the test on a mismatch, because the loops below index the columns directly.
    ASSERT_EQ(choice->cols.size(), size_t(SInstanceChoice::COL_COUNT));
    // 12 group columns and 20 map entries of 11 columns each: 12 + 20 * 11 = 232.
    EXPECT_EQ(choice->cols.size(), 232u);
    // Samples from both sides of the places where one block of columns ends and the next begins. A
    // column missing or added in between shifts every later name and shows up here. Entry 1 starts
    // at 12 + 11 = 23 and entry 19 at 12 + 19 * 11 = 221.
    const std::pair<int32_t, const char*> choiceNames[] = {
        {0, "instance_choice_group_id"},         {11, "instance_choice_group_mapcount"},
        {12, "instance_choice_map_id0_lv0"},     {13, "instance_choice_map_subimage0"},
        {17, "instance_choice_map_desc0"},       {22, "instance_choice_map_hero_type0"},
        {23, "instance_choice_map_id1_lv0"},     {221, "instance_choice_map_id19_lv0"},
        {231, "instance_choice_map_hero_type19"}};
    for (const auto& [col, name] : choiceNames)
        EXPECT_EQ(choice->cols[size_t(col)].name, name) << col;
    // The last column of the last entry: 12 + 19 * 11 + 10 = 231.
    EXPECT_EQ(SInstanceChoice::EntryCol(19, SInstanceChoice::ENTRY_HERO_TYPE), 231);

    const STabConfigDec* fight = SInstFightSetCreator::GetInstance()->GetDeclaration();
    ASSERT_EQ(fight->cols.size(), 95u);
    // The ten spawns take four columns each, 16 to 55, and the three cameras eight each, 66 to 89.
    // The first and last column of these blocks are among the samples.
    const std::pair<int32_t, const char*> fightNames[] = {
        {15, "inst_fight_enemy_template"},       {16, "inst_fight_0_exchge_spawn_name"},
        {17, "inst_fight_0_exchge_npc"},         {55, "inst_fight_9_exchge_num"},
        {56, "inst_runtime_arrange_id"},         {65, "inst_self_preaction_userfunc"},
        {66, "inst_fight_camera_0_mapname"},     {73, "inst_fight_camera_0_rltive_dist"},
        {89, "inst_fight_camera_2_rltive_dist"}, {90, "inst_fight_camera_scale"},
        {94, "inst_fight_leave_prompt"}};
    for (const auto& [col, name] : fightNames)
        EXPECT_EQ(fight->cols[size_t(col)].name, name) << col;

    const std::vector<SIniConfigSectionDec>* sections =
        SCombatCfgCfgCreator::GetInstance()->GetSections();
    ASSERT_EQ(sections->size(), 1u);
    EXPECT_EQ((*sections)[0].name, "CombatCommonVar");
    // The key's position in this list is the index that GetComVar takes, so the order is part of
    // what callers depend on.
    ASSERT_EQ((*sections)[0].keys.size(), size_t(SCombatCfgCfg::KEY_COUNT));
    EXPECT_EQ((*sections)[0].keys[0].name, "selfside_center_distance");
    EXPECT_EQ((*sections)[0].keys[14].name, "compare_costlife_param");
    EXPECT_EQ((*sections)[0].keys[27].name, "dangeref_lifepercent");
}

// Instance choice -------------------------------------------------------

// A group row: order, own map, sub-map ids (the rest 0).
struct Group
{
    // Place of the group in the list. Groups are listed by rising order, and 0 keeps a group out
    // of the list and out of the map index, though its row can still be read.
    int32_t order;
    int32_t mapId;
    // Reading these stops at the first 0, so an id placed behind a 0 is not indexed.
    std::vector<int32_t> subMaps;
};

class SInstanceChoiceTest : public TWorldCfgFixture
{
protected:
    // Writes the groups as a table and loads it. A group's id is its position counted from 1, so
    // the first element becomes group 1. The header leaves out most of the declared columns, which
    // works because columns are found by name.
    const SInstanceChoice* Load(const std::vector<Group>& groups)
    {
        std::vector<std::string> header{"instance_choice_group_id", "instance_choice_group_order",
                                        "instance_choice_group_name",
                                        "instance_choice_group_mapid"};
        for (int32_t j = 0; j < SInstanceChoice::ENTRY_COUNT; ++j)
            header.push_back("instance_choice_map_id" + Num(j) + "_lv0");
        std::vector<std::vector<std::string>> rows;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            std::vector<std::string> row{Num(int32_t(g) + 1), Num(groups[g].order),
                                         "group" + Num(int32_t(g) + 1), Num(groups[g].mapId)};
            // Fills the entries a group does not use with 0, so that every row has as many cells
            // as the header.
            for (size_t j = 0; j < size_t(SInstanceChoice::ENTRY_COUNT); ++j)
                row.push_back(Num(j < groups[g].subMaps.size() ? groups[g].subMaps[j] : 0));
            rows.push_back(row);
        }
        WriteTable("settings/map/instancechoice.txt", header, rows);
        // Loads the table into the slot of the shared readers, from which SGetInstanceChoice takes
        // it.
        EXPECT_EQ(Install("InstanceChoice", SInstanceChoiceCreator::GetInstance(),
                          &SGetClientCfgReaders()->instanceChoice),
                  1);
        return SGetInstanceChoice();
    }
};

TEST_F(SInstanceChoiceTest, IndexesListOrderedGroupsAndTheirMaps)
{
    const SInstanceChoice* choice =
        Load({{3, 50, {5, 0, 7}}, {1, 0, {1024, 8}}, {2, 2000, {9}}, {0, 60, {11}}, {4, 70, {5}}});
    ASSERT_NE(choice, nullptr);
    // Orders 3, 1, 2, (0), 4 list rows 2, 3, 1, 5.
    ASSERT_EQ(choice->GetGroupNum(), 4);
    const int32_t listed[] = {2, 3, 1, 5};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(choice->GetGroupIdByIdx(i), listed[i]) << i;
    // An index outside the list gives 0, which is no group's id as ids start at 1.
    EXPECT_EQ(choice->GetGroupIdByIdx(-1), 0);
    EXPECT_EQ(choice->GetGroupIdByIdx(4), 0);

    // A map id with the group and sub-map index expected for it. A map without an entry gives 0
    // for both, so a sub-map index of 0 alone does not tell whether the map is known.
    struct MapCase
    {
        int32_t map, group, sub;
    };
    // The walk stops at 0; 1024 is an instance map without an index entry; later rows win;
    // the unlisted row indexes nothing; the own map id takes the group (sub-map index 0).
    const MapCase maps[] = {{5, 5, 0},    {7, 0, 0},  {8, 2, 1},   {1024, 0, 0}, {9, 3, 0},
                            {11, 0, 0},   {50, 1, 0}, {0, 2, 0},   {60, 0, 0},   {70, 5, 0},
                            {2000, 0, 0}, {-1, 0, 0}, {1023, 0, 0}};
    // Map 5 is in rows 1 and 5 and ends up with group 5. Map 0 gives group 2 because that row's
    // own map id is 0. The own id 2000 of row 3 lies beyond the index and gives nothing, and 1023
    // is inside it but unused.
    for (const MapCase& m : maps)
    {
        EXPECT_EQ(choice->GetGroupId(m.map), m.group) << m.map;
        EXPECT_EQ(choice->GetGroupSubIdx(m.map), m.sub) << m.map;
    }
    // Holds the sub-maps of the listed rows and not the groups' own maps, so 50 and 70 are absent.
    // 1024 is included although it has no index entry. 7 stands behind a 0 and 11 belongs to the
    // unlisted row, so both are missing.
    EXPECT_EQ(choice->GetMapIdSet(), (std::set<uint32_t>{5, 8, 9, 1024}));

    int32_t group = -5;
    int32_t sub = -5;
    EXPECT_EQ(choice->GetGroupOfMap(8, &group, &sub), 1);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(sub, 1);
    // Map 7 lies within the index but has no group: the call returns 0 and still overwrites the
    // outputs.
    EXPECT_EQ(choice->GetGroupOfMap(7, &group, &sub), 0);
    EXPECT_EQ(group, 0);
    group = sub = -5;
    // These ids are turned down before anything is written, so the outputs keep their -5. Map 0 is
    // among them, although GetGroupId(0) answers with group 2.
    for (int32_t map : {0, 1024, -3})
    {
        EXPECT_EQ(choice->GetGroupOfMap(map, &group, &sub), 0) << map;
        EXPECT_EQ(group, -5) << map;
        EXPECT_EQ(sub, -5) << map;
    }
}

TEST_F(SInstanceChoiceTest, NeighbourGroupsStopAtTheEndsOfTheList)
{
    const SInstanceChoice* choice = Load({{3, 0, {}}, {1, 0, {}}, {2, 0, {}}, {0, 0, {4}}});
    ASSERT_NE(choice, nullptr);
    // List: 2, 3, 1.
    const int32_t pre[][2] = {{2, 2}, {3, 2}, {1, 3}, {4, 0}, {0, 0}, {9, 0}, {-1, 0}};
    for (const auto& c : pre)
        EXPECT_EQ(choice->FindPreGroupID(c[0]), c[1]) << c[0];
    // The same at the other end: 1 is last in the list and is its own successor.
    const int32_t next[][2] = {{2, 3}, {3, 1}, {1, 1}, {4, 0}, {0, 0}, {9, 0}};
    for (const auto& c : next)
        EXPECT_EQ(choice->FindNextGroupID(c[0]), c[1]) << c[0];

    // The unlisted group's cells stay readable.
    EXPECT_EQ(choice->GetSubMapId(4, 0), 4);
    EXPECT_EQ(choice->GetSubMapId(4, 1), 0);
    // Groups 0 and 5 lie on either side of the four rows, and entries -1 and ENTRY_COUNT on either
    // side of the valid entries. All of them read as 0.
    EXPECT_EQ(choice->GetSubMapId(0, 0), 0);
    EXPECT_EQ(choice->GetSubMapId(5, 0), 0);
    EXPECT_EQ(choice->GetSubMapId(4, -1), 0);
    EXPECT_EQ(choice->GetSubMapId(4, SInstanceChoice::ENTRY_COUNT), 0);
    STabConfigRow row;
    ASSERT_EQ(choice->GetGroupRow(&row, 4), 1);
    EXPECT_STREQ(row.GetStr(SInstanceChoice::COL_NAME), "group4");
    EXPECT_EQ(row.GetInt(SInstanceChoice::COL_ORDER), 0);
    // The row object still points at group 4 from the call above. The failed call makes it
    // invalid, so a caller cannot go on reading the old group by mistake.
    EXPECT_EQ(choice->GetGroupRow(&row, 5), 0);
    EXPECT_EQ(row.IsValid(), 0);
    EXPECT_EQ(choice->GetGroupRow(&row, 0), 0);
}

TEST_F(SInstanceChoiceTest, IterationUsesTheCursorOfTheMapModule)
{
    const SInstanceChoice* choice = Load({{3, 0, {}}, {1, 0, {}}, {2, 0, {}}});
    ASSERT_NE(choice, nullptr);
    // Without a module container there is no cursor.
    choice->BeginIter();
    EXPECT_EQ(choice->NextIter(), 0);

    SClientModules modules;
    SSetClientModules(&modules);
    // A container whose cursor has not been started gives 0 too: BeginIter has to come first and
    // puts the cursor at 0.
    EXPECT_EQ(choice->NextIter(), 0);
    choice->BeginIter();
    EXPECT_EQ(modules.GetMapSet().GetGroupCursor(), 0);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 5; ++i)
        seen.push_back(choice->NextIter());
    // Once the three groups are through, NextIter keeps returning 0 until BeginIter starts over.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 1, 0, 0}));
    choice->BeginIter();
    EXPECT_EQ(choice->NextIter(), 2);
    // The container is a local object, so the global pointer is cleared before it is destroyed.
    SSetClientModules(nullptr);
}

TEST_F(SInstanceChoiceTest, FailedTableLoadFailsTheIndexes)
{
    // Made directly through its creator, without the registry, and no table file is written in
    // this test. The failed load has to be reported and must leave an empty group list that can
    // still be queried. Release gives back what Create returned.
    ILogicCfg* table = SInstanceChoiceCreator::GetInstance()->Create();
    table->ReadFile();
    EXPECT_EQ(table->Load(nullptr), 0);
    EXPECT_EQ(static_cast<SInstanceChoice*>(table)->GetGroupNum(), 0);
    table->Release();
}

// Reward tables ---------------------------------------------------------

class SInstRwdCfgTest : public TWorldCfgFixture
{
protected:
    // Writes one reward file with a row per range. The item is named after the range, so "item30"
    // identifies the row with range 30 in a check.
    void WriteRewards(const std::string& name, const std::vector<int32_t>& ranges)
    {
        std::vector<std::vector<std::string>> rows;
        for (int32_t range : ranges)
            rows.push_back({Num(range), "item" + Num(range), "1", "2"});
        WriteTable("settings/map/instrwd/" + name + ".txt",
                   {"inst_rwd_attr_range", "inst_rwd_attr_item", "inst_rwd_attr_item_color",
                    "inst_rwd_attr_item_cnt"},
                   rows);
    }
    void WriteSingle(int32_t n)
    {
        WriteTable("settings/map/instrwd/rsingle" + Num(n) + ".txt",
                   {"inst_rwd_prob_attr_prob", "inst_rwd_prob_attr_item",
                    "inst_rwd_prob_attr_item_color", "inst_rwd_prob_attr_item_cnt"},
                   {{"500", "gem", "3", "4"}});
    }
};

TEST_F(SInstRwdCfgTest, ConsecutiveFilesRegisterAndLoadWithTheirWeightSum)
{
    // Number 3 is left out on purpose. Registration counts up from 1 and ends at the first number
    // without a file, so r4 is never reached; for the single rewards the gap is at 2.
    WriteRewards("r1", {10, 20, 30});
    WriteRewards("r2", {7});
    WriteRewards("r4", {1});
    WriteSingle(1);
    WriteSingle(3);
    ASSERT_EQ(SGlobalRegInstRwdCfg(), 1);
    ASSERT_EQ(SGlobalRegInstRwdSingleCfg(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(),
              (std::vector<std::string>{"instrwd1", "instrwd2", "instrwdsingle1"}));
    ASSERT_EQ(m_registry->LoadAll(), 1);

    SClientCfgReaders* readers = SGetClientCfgReaders();
    // Moves the loaded tables into the shared readers, where the getters find them by number, and
    // notes their registered names in the taken set. It has to follow LoadAll.
    SFetchInstRwdCfgs(readers->instRwd, &readers->taken);
    SFetchInstRwdSingleCfgs(readers->instRwdSingle, &readers->taken);
    ASSERT_NE(SGetInstRwdCfg(1), nullptr);
    // The sum of the range column: 10 + 20 + 30.
    EXPECT_EQ(SGetInstRwdCfg(1)->GetWeightSum(), 60);
    EXPECT_EQ(SGetInstRwdCfg(1)->GetRowNum(), 3);
    // Ids count from 1, but rows within a table count from 0, so row 2 is the third one.
    EXPECT_STREQ(SGetInstRwdCfg(1)->GetStr(2, SInstRwdCfg::COL_ITEM), "item30");
    ASSERT_NE(SGetInstRwdCfg(2), nullptr);
    EXPECT_EQ(SGetInstRwdCfg(2)->GetWeightSum(), 7);
    // 3 has no file, 4 has one that lies behind the gap, and 0, 64 and 65 were not registered
    // either. All of them give null.
    for (int32_t id : {0, 3, 4, 64, 65})
        EXPECT_EQ(SGetInstRwdCfg(id), nullptr) << id;
    ASSERT_NE(SGetInstRwdSingleCfg(1), nullptr);
    EXPECT_EQ(SGetInstRwdSingleCfg(1)->GetInt(0, SInstRwdSingleCfg::COL_PROB), 500);
    EXPECT_EQ(SGetInstRwdSingleCfg(3), nullptr);
    EXPECT_EQ(readers->taken.count("instrwd2"), 1u);

    SClearInstRwdCfgs(readers->instRwd);
    SClearInstRwdSingleCfgs(readers->instRwdSingle);
    EXPECT_EQ(SGetInstRwdCfg(1), nullptr);
    EXPECT_EQ(SGetInstRwdSingleCfg(1), nullptr);
}

TEST_F(SInstRwdCfgTest, WeightSumWrapsIn32Bits)
{
    WriteRewards("r1", {2147483647, 2});
    ASSERT_EQ(SGlobalRegInstRwdCfg(), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    SClientCfgReaders* readers = SGetClientCfgReaders();
    SFetchInstRwdCfgs(readers->instRwd, &readers->taken);
    ASSERT_NE(SGetInstRwdCfg(1), nullptr);
    // 2147483647 + 2 = 2147483649 does not fit in 32 signed bits and becomes 2147483649 -
    // 4294967296 = -2147483647.
    EXPECT_EQ(SGetInstRwdCfg(1)->GetWeightSum(), -2147483647);
}

TEST_F(SInstRwdCfgTest, NothingRegistersWithoutARegistry)
{
    // A reward file is present, so the 0 returned below comes from the missing registry and not
    // from a lack of files.
    WriteRewards("r1", {1});
    SSetLogicCfgMgr(nullptr);
    EXPECT_EQ(SGlobalRegInstRwdCfg(), 0);
    EXPECT_EQ(SGlobalRegInstRwdSingleCfg(), 0);
    // Put back for the last two checks. The empty load order also shows that the failed calls
    // above left nothing behind.
    SSetLogicCfgMgr(m_registry);
    // Without files the walk ends at once and succeeds.
    EXPECT_EQ(SGlobalRegInstRwdSingleCfg(), 1);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
}

// Instance fights and combat settings ------------------------------------

TEST_F(SInstRwdCfgTest, FightSpawnsAreReadByFightIdAndSpawnIndex)
{
    WriteTable(
        "settings/map/instfight.txt",
        {"inst_fight_id", "inst_fight_desc", "inst_fight_0_exchge_npc", "inst_fight_0_exchge_lv",
         "inst_fight_0_exchge_num", "inst_fight_9_exchge_npc", "inst_fight_special_flag"},
        {{"1", "first", "301", "12", "3", "309", "77"}, {"2", "second", "401", "", "", "", ""}});
    ASSERT_EQ(Install("InstFight", SInstFightSetCreator::GetInstance(),
                      &SGetClientCfgReaders()->instFight),
              1);
    const SInstFightSet* fights = SGetInstFightSet();
    ASSERT_NE(fights, nullptr);
    EXPECT_EQ(fights->GetTemplateNum(), 2);
    // Fight ids count from 1, so two rows make 1 and 2 valid.
    EXPECT_EQ(fights->IsValidTemplateID(0), 0);
    EXPECT_EQ(fights->IsValidTemplateID(2), 1);
    EXPECT_EQ(fights->IsValidTemplateID(3), 0);
    EXPECT_EQ(fights->GetSpawnNpcId(1, 0), 301);
    EXPECT_EQ(fights->GetSpawnNpcLv(1, 0), 12);
    EXPECT_EQ(fights->GetSpawnNpcCnt(1, 0), 3);
    // Spawn 9 is the last of the ten, and its column is found although the spawns between are
    // missing from the file.
    EXPECT_EQ(fights->GetSpawnNpcId(1, 9), 309);
    EXPECT_EQ(fights->GetSpawnNpcId(2, 0), 401);
    EXPECT_EQ(fights->GetSpawnNpcLv(2, 0), -1);
    // Outside the spawns and the rows.
    EXPECT_EQ(fights->GetSpawnNpcId(1, 10), -1);
    // A spawn index or fight id out of range reads as -1 and does not run into a neighbouring
    // column or row.
    EXPECT_EQ(fights->GetSpawnNpcId(1, -1), -1);
    EXPECT_EQ(fights->GetSpawnNpcId(3, 0), -1);
    // These getters take a row counted from 0, unlike the spawn getters, which take the fight id.
    // Row 0 is fight 1, where column 57 is the special flag, and row 1 is fight 2.
    EXPECT_EQ(fights->GetInt(0, 57), 77);
    EXPECT_STREQ(fights->GetStr(1, 1), "second");
}

TEST_F(SInstRwdCfgTest, CombatSettingsReadTheirKeysByIndex)
{
    // Three keys from the start, the end and near the end of the declared list. They are matched
    // by name, so their place in the file does not matter: the second line here is key 24.
    WriteGameFile("settings/map/combatcfg.ini",
                  Rows({"[CombatCommonVar]", "selfside_center_distance=100", "combatcfg_version=7",
                        "dangeref_lifepercent=30"}));
    ASSERT_EQ(Install("CombatCfg", SCombatCfgCfgCreator::GetInstance(),
                      &SGetClientCfgReaders()->combatCfg),
              1);
    const SCombatCfgCfg* combat = SGetCombatCfgCfg();
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->GetComVar(0), 100);
    EXPECT_EQ(combat->GetComVar(24), 7);
    EXPECT_EQ(combat->GetComVar(27), 30);
    // A key missing from the file and indexes outside the keys.
    EXPECT_EQ(combat->GetComVar(1), -1);
    // The last key is 27, so 28 is the first index past the end. It gives -1, the same value as a
    // key that the file lacks.
    EXPECT_EQ(combat->GetComVar(28), -1);
    EXPECT_EQ(combat->GetComVar(-1), -1);
    EXPECT_STREQ(combat->GetComStr(28), "");
}
} // namespace
