/*
 * Checks the per-map revive, path and spawn tables and the single map template table from text
 * file to typed lookup. A test writes its files, registers a family, then loads the registry and
 * fetches the readers into the record returned by SGetClientCfgReaders, where the getters by map
 * id find them. The files must be written before registration, because a family registers only the
 * maps that have one. The template table goes through the fixture's Install instead and is bound
 * row by row to an STabConfigRow.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/world/SMapPosPathCfg.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

namespace
{
class SMapTablesTest : public TWorldCfgFixture
{
protected:
    // Loads every registered table and takes the per-map readers into the core's record.
    void LoadAndFetch()
    {
        // A failed ASSERT leaves only this helper, not the calling test, so most tests check the
        // reader for null before using it.
        ASSERT_EQ(m_registry->LoadAll(), 1);
        SClientCfgReaders* readers = SGetClientCfgReaders();
        // All three families are fetched even when a test registered just one; a family without
        // tables then yields null from its getter. They share the one taken value in the record.
        SFetchMapReviveCfgs(readers->mapRevive, &readers->taken);
        SFetchMapPosPathCfgs(readers->mapPosPath, &readers->taken);
        SFetchMapSpawnCfgs(readers->mapSpawn, &readers->taken);
    }

    // The name revive_name stands twice, at positions 7 and 15, so the tests can tell which of the
    // two file columns a declaration binds.
    static std::vector<std::string> ReviveHeader()
    {
        return {"revive_id",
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
                "revive_camera_offset_yaw",
                "revive_name"};
    }

    // A revive row: id, position, yaw, name and type; the other cells 0, the second name
    // column "second".
    static std::vector<std::string> ReviveRow(int32_t id, int32_t x, int32_t y, int32_t z,
                                              int32_t yaw, const std::string& name, int32_t type)
    {
        // The cells must keep the order of ReviveHeader, since a cell belongs to the header name
        // at the same position. Yaw, for instance, goes to position 6, after the two zeros for rol
        // and pitch.
        return {std::to_string(id),
                std::to_string(x),
                std::to_string(y),
                std::to_string(z),
                "0",
                "0",
                std::to_string(yaw),
                name,
                std::to_string(type),
                "0",
                "0",
                "0",
                "0",
                "0",
                "0",
                "second"};
    }
};

// Registration skips map ids without a file, and a lookup for such an id gives null rather than an
// empty table.
TEST_F(SMapTablesTest, SpawnFamilyRegistersOnlyTheMapsWithAFile)
{
    WriteTable("settings/map/spawn/3.txt", {"map_spawn_id", "map_spawn_name"}, {{"1", "a"}});
    WriteTable("settings/map/spawn/7.txt", {"map_spawn_id", "map_spawn_name"}, {{"1", "b"}});
    ASSERT_EQ(SGlobalRegMapSpawnCfg(), 1);
    // A table's registered name is the family prefix plus the map id, here in ascending id order.
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"MSpawn_3", "MSpawn_7"}));
    LoadAndFetch();

    EXPECT_STREQ(SGetMapSpawnCfg(3)->GetStrAttr(1, SMapSpawnCfg::COL_NAME), "a");
    EXPECT_STREQ(SGetMapSpawnCfg(7)->GetStrAttr(1, SMapSpawnCfg::COL_NAME), "b");
    const SClientCfgReaders* readers = SGetClientCfgReaders();
    // Ids 1, 4 and 1024 are possible maps without a file; 0, 1025 and -1 lie outside the range and
    // must be refused before they index the readers.
    for (int32_t id : {0, 1, 4, 1024, 1025, -1})
    {
        // The lookup on an explicit reader array and the getter on the shared record must agree
        // for the same id.
        EXPECT_EQ(SLookupMapSpawnCfg(readers->mapSpawn, id), nullptr) << id;
        EXPECT_EQ(SGetMapSpawnCfg(id), nullptr) << id;
    }
    // The other families found no file and hold nothing.
    EXPECT_EQ(SGetMapReviveCfg(3), nullptr);
    // Maps 3 and 7 do have spawn tables, so a reader stored under the wrong family would show up
    // here.
    EXPECT_EQ(SGetMapPosPathCfg(7), nullptr);

    // Clearing the array is enough to make the getter return null for a map that was readable just
    // before.
    SClearMapSpawnCfgs(SGetClientCfgReaders()->mapSpawn);
    EXPECT_EQ(SGetMapSpawnCfg(3), nullptr);
}

TEST_F(SMapTablesTest, FamiliesRegisterUnderTheirNamesAndFiles)
{
    // Map 1024 is the highest id a family accepts, and 1025 below is the first one past it.
    WriteTable("settings/map/revive/1024.txt", ReviveHeader(), {ReviveRow(1, 1, 2, 3, 0, "r", 1)});
    WriteTable("settings/map/path/1.txt", {"from_revive_id", "to_revive_id_1"}, {{"1", "p"}});
    // A file of map 1025 lies outside the families.
    WriteTable("settings/map/revive/1025.txt", ReviveHeader(), {ReviveRow(1, 1, 2, 3, 0, "r", 1)});
    ASSERT_EQ(SGlobalRegMapReviveCfg(), 1);
    ASSERT_EQ(SGlobalRegMapPosPathCfg(), 1);
    // The order follows the registration calls, not the map ids: revive map 1024 comes before path
    // map 1. No entry for map 1025 appears although its file exists.
    EXPECT_EQ(m_registry->GetLoadOrder(), (std::vector<std::string>{"MReve_1024", "MPath_1"}));
    LoadAndFetch();
    // Column 2 is revive_pos_info_y, which ReviveRow filled with 2.
    EXPECT_EQ(SGetMapReviveCfg(1024)->GetIntAttr(1, 2), 2);
    EXPECT_EQ(SGetMapReviveCfg(1025), nullptr);
    // The header line is not counted as a row.
    EXPECT_EQ(SGetMapPosPathCfg(1)->GetRowNum(), 1);

    // Registering again finds the names taken and fails.
    EXPECT_EQ(SGlobalRegMapReviveCfg(), 0);
}

// Columns are addressed by position through the SMapTemplateCol values, so one inserted or dropped
// declaration shifts all the later ones. The test samples positions across the table to catch such
// a shift.
TEST_F(SMapTablesTest, TemplateTableDeclaresItsColumnsInFileOrder)
{
    const STabConfigDec* dec = SMapTemplateSetCreator::GetInstance()->GetDeclaration();
    // A wrong count stops the test here, before the loop below indexes the declared columns.
    ASSERT_EQ(static_cast<int32_t>(dec->cols.size()), SMapTemplateCol::COUNT);
    // Many samples sit at the edges of repeated groups, where a wrong group size shows. The random
    // gifts take three columns per entry: giftid0 is at 86, dropnum0 at 88 and giftid1 at 89. The
    // hero set starts at 96, so its dropnum2 falls on 96 + 2 * 3 + 2 = 104.
    const struct
    {
        int32_t position;
        const char* name;
        bool text;
    } columns[] = {
        {0, "map_id", false},
        {1, "map_name", true},
        {4, "map_desc", true},
        {6, "map_hight", false},
        {15, "map_instance_fatigue_0", false},
        {20, "map_instance_win_fatigue_2", false},
        {29, "map_boos_music", true},
        {32, "map_flags", false},
        {38, "map_skill_limit_cate_4", false},
        {39, "map_swap_music", true},
        {46, "map_leave_rp_func", false},
        {51, "map_instance_timeslimit_lv_0", false},
        {55, "map_instance_precond_task_id_0", false},
        {56, "map_instance_timeslimit_lv_1", false},
        {65, "map_instance_precond_task_id_2", false},
        {70, "map_defenter_map_pos", false},
        {71, "map_instance_fight_0", false},
        {76, "map_instance_hero_fight_0", false},
        {85, "map_instance_nightmare_fight_4", false},
        {86, "map_instance_random_giftid0", false},
        {88, "map_instance_random_dropnum0", false},
        {89, "map_instance_random_giftid1", false},
        {95, "map_instance_random_userfunc", false},
        {96, "map_instance_hero_random_giftid0", false},
        {104, "map_instance_hero_random_dropnum2", false},
        {105, "map_instance_hero_random_userfunc", false},
        {106, "map_instance_drop_gift0", false},
        {112, "map_instance_hero_drop_gift0", false},
        {123, "map_instance_nightmare_drop_gift5", false},
        {124, "map_instance_userfunc_enter", false},
        {128, "map_instance_chat_enter", false},
        {129, "map_instance_chat_fight0", false},
        {135, "map_instance_chat_reslater", false},
        {136, "map_instance_hero_userfunc_enter", false},
        {148, "map_instance_nightmare_userfunc_enter", false},
        {159, "map_instance_nightmare_chat_reslater", false},
    };
    for (const auto& column : columns)
    {
        const STabConfigCol& declared = dec->cols[static_cast<size_t>(column.position)];
        EXPECT_EQ(declared.name, column.name) << column.position;
        // The kind decides whether a cell is read as a number or as text, so it is checked along
        // with the name.
        EXPECT_EQ(declared.kind, column.text ? STabConfigCol::KIND_STR : STabConfigCol::KIND_INT)
            << column.position;
    }
}

TEST_F(SMapTablesTest, TemplateRowsBindByTemplateId)
{
    // Columns in any file order are found by name.
    WriteTable("settings/map/maptemplate.txt",
               {"map_instance_nightmare_chat_reslater", "map_swap_music", "map_flags",
                "map_instance_fight_0", "map_leave_rp_func", "map_name"},
               {{"11", "calm", "77", "9", "5", "first"}, {"12", "", "78", "", "6", "second"}});
    // This table has no map family; it is installed under one name, with the address of the
    // record's mapTemplate as the place for its reader.
    ASSERT_EQ(Install("MapTemplate", SMapTemplateSetCreator::GetInstance(),
                      &SGetClientCfgReaders()->mapTemplate),
              1);

    STabConfigRow row;
    // The file has no map_id column, so template id 1 can only mean the first data row.
    ASSERT_EQ(SGetMapTemplateRow(&row, 1), 1);
    EXPECT_TRUE(row.IsBound());
    EXPECT_EQ(row.GetInt(SMapTemplateCol::MAP_FLAGS), 77);
    EXPECT_STREQ(row.GetStr(SMapTemplateCol::MAP_SWAP_MUSIC), "calm");
    EXPECT_EQ(row.GetInt(SMapTemplateCol::MAP_LEAVE_RP_FUNC), 5);
    EXPECT_EQ(row.GetInt(SMapTemplateCol::MAP_INSTANCE_FIGHT_0), 9);
    // Position 159 is map_instance_nightmare_chat_reslater, the last sampled declaration but the
    // first column of this file.
    EXPECT_EQ(row.GetInt(159), 11);
    EXPECT_STREQ(row.GetStr(SMapTemplateCol::MAP_NAME), "first");
    // Columns missing from the file and empty cells read -1.
    EXPECT_EQ(row.GetInt(SMapTemplateCol::MAP_WIDTH), -1);
    // The same row object is bound again without a reset in between, and must now show the second
    // row's cells.
    ASSERT_EQ(SGetMapTemplateRow(&row, 2), 1);
    EXPECT_EQ(row.GetInt(SMapTemplateCol::MAP_INSTANCE_FIGHT_0), -1);
    EXPECT_STREQ(row.GetStr(SMapTemplateCol::MAP_SWAP_MUSIC), "");

    // INT32_MIN is included because subtracting 1 from it to get a 0-based row would overflow; the
    // id has to be range-checked first.
    for (int32_t id : {0, 3, -1, INT32_MIN})
    {
        // Binding a good row first makes sure that the refused call itself unbinds the row.
        // Otherwise a caller ignoring the result would go on reading template 1.
        ASSERT_EQ(SGetMapTemplateRow(&row, 1), 1);
        EXPECT_EQ(SGetMapTemplateRow(&row, id), 0) << id;
        EXPECT_FALSE(row.IsBound());
        EXPECT_EQ(row.GetInt(SMapTemplateCol::MAP_FLAGS), -1);
        EXPECT_STREQ(row.GetStr(SMapTemplateCol::MAP_NAME), "");
    }
    // A null row is refused even though template 1 exists.
    EXPECT_EQ(SGetMapTemplateRow(nullptr, 1), 0);
}

TEST_F(SMapTablesTest, NoTemplateTableBindsNothing)
{
    // Nothing is installed here, so a valid-looking id must fail through the missing table and
    // leave the fresh row unbound.
    STabConfigRow row;
    EXPECT_EQ(SGetMapTemplateSet(), nullptr);
    EXPECT_EQ(SGetMapTemplateRow(&row, 1), 0);
    EXPECT_FALSE(row.IsBound());
}

TEST_F(SMapTablesTest, RevivePointsAreReadByOneBasedRow)
{
    // Rows 1 and 3 share the name "gate" and row 2 has an empty name, which the name searches
    // below depend on.
    WriteTable("settings/map/revive/5.txt", ReviveHeader(),
               {ReviveRow(10, 100, 200, 30, 4096, "gate", 1), ReviveRow(11, -5, 6, 7, 8, "", 0),
                ReviveRow(12, 1, 1, 1, 1, "gate", 1)});
    ASSERT_EQ(SGlobalRegMapReviveCfg(), 1);
    LoadAndFetch();
    const SMapReviveCfg* revive = SGetMapReviveCfg(5);
    ASSERT_NE(revive, nullptr);

    EXPECT_EQ(revive->GetIntAttr(1, 0), 10);
    EXPECT_EQ(revive->GetIntAttr(3, 0), 12);
    // A bad column reads -1, while a bad row, as the loop below shows, reads 0. Callers cannot
    // treat the two failures alike.
    EXPECT_EQ(revive->GetIntAttr(1, 99), -1);
    // Three rows are loaded, so 4 is the first row past the end and 0 the one just before the
    // first.
    for (int32_t row : {0, 4, -1})
    {
        EXPECT_EQ(revive->GetIntAttr(row, 0), 0) << row;
        EXPECT_EQ(revive->GetDir(row), 0) << row;
    }
    // The direction is the row's yaw cell, returned without conversion.
    EXPECT_EQ(revive->GetDir(1), 4096);

    // The starting values differ from every coordinate of row 2, so a component that GetPos failed
    // to write would be noticed.
    SLogicVectorBase pos{9, 9, 9};
    EXPECT_TRUE(revive->GetPos(2, &pos));
    EXPECT_EQ(pos.x, -5);
    EXPECT_EQ(pos.y, 6);
    EXPECT_EQ(pos.z, 7);
    EXPECT_FALSE(revive->GetPos(4, &pos));
    EXPECT_EQ(pos.x, -5); // unchanged
    EXPECT_FALSE(revive->GetPos(1, nullptr));

    // Rows 1 and 3 both match; the search returns the lower one as a 1-based row, which leaves 0
    // free to mean not found.
    EXPECT_EQ(revive->FindRevivePos("gate"), 1);
    EXPECT_EQ(revive->FindRevivePos("none"), 0);
    // An empty name is a real search key here and matches the unnamed row 2, unlike a null name.
    // The spawn group search treats an empty name differently.
    EXPECT_EQ(revive->FindRevivePos(""), 2);
    EXPECT_EQ(revive->FindRevivePos(nullptr), 0);
    // Both name declarations bind the file's first revive_name column.
    EXPECT_STREQ(revive->GetStr(0, SMapReviveCfg::COL_COUNT - 1), "gate");
    // The text "second" is only in the file's last column, which no declaration binds, so no
    // search can find it.
    EXPECT_EQ(revive->FindRevivePos("second"), 0);
    EXPECT_EQ(revive->GetCombatPosIdByIdx(0), 0);
}

TEST_F(SMapTablesTest, NearestRevivePointByGroundDistance)
{
    // Rows 1 and 2 are equally far from the origin on the ground, with row 2 raised by 5000. Rows
    // 3 and 4 lie far out along y, and no row has type 1.
    WriteTable("settings/map/revive/6.txt", ReviveHeader(),
               {ReviveRow(1, 100, 0, 0, 0, "a", 0), ReviveRow(2, -100, 0, 5000, 0, "b", 0),
                ReviveRow(3, 0, 99999, 0, 0, "c", 2), ReviveRow(4, 0, -99999, 0, 0, "d", 0)});
    // Map 8 puts a type 1 point behind a nearer one of type 0, so the type filter changes the
    // answer.
    WriteTable("settings/map/revive/8.txt", ReviveHeader(),
               {ReviveRow(1, 1000, 0, 0, 0, "a", 0), ReviveRow(2, 3000, 0, 0, 0, "b", 1)});
    ASSERT_EQ(SGlobalRegMapReviveCfg(), 1);
    LoadAndFetch();
    const SMapReviveCfg* revive = SGetMapReviveCfg(6);
    ASSERT_NE(revive, nullptr);

    // Equal distances keep the lower row; height does not count.
    EXPECT_EQ(revive->FindNearestPosId(SLogicVectorBase{0, 0, 0}, 0), 1);
    // From x = -1, row 1 is 101 away and row 2 is 99 away, so row 2 wins despite its height of
    // 5000.
    EXPECT_EQ(revive->FindNearestPosId(SLogicVectorBase{-1, 0, 0}, 0), 2);
    // Coordinates near 100,000 units square beyond 32 bits.
    EXPECT_EQ(revive->FindNearestPosId(SLogicVectorBase{0, 99000, 0}, 0), 3);
    // Row 4 is 999 away, 998001 squared, whereas rows 1 and 2 come to 99000 * 99000 + 100 * 100 =
    // 9801010000, more than 32 bits can hold.
    EXPECT_EQ(revive->FindNearestPosId(SLogicVectorBase{0, -99000, 0}, 0), 4);
    // Only revive_type 1 counts with flag bit 0: none here.
    EXPECT_EQ(revive->FindNearestPosId(SLogicVectorBase{0, 0, 0}, 1), 0);
    // Flag value 3 also has bit 0 set, so it filters just as 1 does.
    EXPECT_EQ(revive->FindNearestPosId(SLogicVectorBase{0, 0, 0}, 3), 0);

    const SMapReviveCfg* typed = SGetMapReviveCfg(8);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->FindNearestPosId(SLogicVectorBase{0, 0, 0}, 0), 1);
    // Row 1 is nearer, at 1000 against 3000, but has type 0 and is passed over once bit 0 is set.
    EXPECT_EQ(typed->FindNearestPosId(SLogicVectorBase{0, 0, 0}, 1), 2);
    // Points farther than the starting best distance never count.
    EXPECT_EQ(typed->FindNearestPosId(SLogicVectorBase{INT32_MAX, INT32_MAX, 0}, 0), 0);
}

TEST_F(SMapTablesTest, PathDetailCopiesANonEmptyCell)
{
    // With from_revive_id at index 0, the column to_revive_id_k sits at index k, so the column
    // argument and the number in the name agree.
    std::vector<std::string> header{"from_revive_id"};
    for (int32_t k = 1; k <= 15; ++k)
        header.push_back("to_revive_id_" + std::to_string(k));
    std::vector<std::vector<std::string>> rows;
    // Forty rows exceed every column number tried below, so the limit that ties columns to the row
    // count cannot be what refuses column 16 or 20.
    for (int32_t r = 1; r <= 40; ++r)
    {
        std::vector<std::string> row{std::to_string(r)};
        for (int32_t k = 1; k <= 15; ++k)
            row.push_back(k == 3 ? "" : "p" + std::to_string(r) + "_" + std::to_string(k));
        rows.push_back(row);
    }
    // Index 1 is row 2 to the reader. A text of 255 bytes just fits beside its end byte; the 256
    // bytes in the next row are one too many.
    rows[1][15] = std::string(255, 'L');
    rows[2][15] = std::string(256, 'M');
    WriteTable("settings/map/path/2.txt", header, rows);
    ASSERT_EQ(SGlobalRegMapPosPathCfg(), 1);
    LoadAndFetch();
    const SMapPosPathCfg* paths = SGetMapPosPathCfg(2);
    ASSERT_NE(paths, nullptr);

    SMapPathPosDetail out;
    // Filling the record with 'x' exposes a copy that leaves out the end byte after a short text.
    std::memset(out.szCameraAct, 'x', sizeof(out.szCameraAct));
    EXPECT_TRUE(paths->GetPathDetailExport(1, 1, &out));
    EXPECT_STREQ(out.GetText(), "p1_1");
    EXPECT_TRUE(paths->GetPathDetailExport(40, 15, &out));
    EXPECT_STREQ(out.GetText(), "p40_15");
    EXPECT_TRUE(paths->GetPathDetailExport(2, 15, &out));
    EXPECT_EQ(std::string(out.GetText()), std::string(255, 'L'));
    // A text of 256 bytes keeps its first 255 and the record's last byte stays the end.
    EXPECT_TRUE(paths->GetPathDetailExport(3, 15, &out));
    EXPECT_EQ(std::string(out.GetText()), std::string(255, 'M'));
    EXPECT_EQ(out.szCameraAct[SMapPathPosDetail::SIZE - 1], 0);

    const struct
    {
        int32_t row;
        int32_t col;
    } refused[] = {
        {1, 3},  // empty cell
        {1, 0},  // the int column has no text
        {1, 16}, // beyond the declared columns
        {1, 20}, // below the row count, still no column
        {1, -1}, //
        {0, 1},  // rows are 1-based
        {41, 1}, //
    };
    for (const auto& cell : refused)
    {
        // The record is filled again for each case, so the zeros found afterwards must come from
        // the refused call.
        std::memset(out.szCameraAct, 'x', sizeof(out.szCameraAct));
        EXPECT_FALSE(paths->GetPathDetailExport(cell.row, cell.col, &out))
            << cell.row << ", " << cell.col;
        // The whole record is checked, because clearing just the first byte would already read as
        // an empty text.
        for (int8_t c : out.szCameraAct)
            ASSERT_EQ(c, 0) << cell.row << ", " << cell.col;
    }
    EXPECT_FALSE(paths->GetPathDetailExport(1, 1, nullptr));
}

TEST_F(SMapTablesTest, PathDetailTargetsOnlyPointsUpToTheRowCount)
{
    // Column k of a path row leads to revive point k, and the table's row count is taken as the
    // number of points. A column beyond that count is therefore refused even when its cell has
    // text.
    std::vector<std::string> header{"from_revive_id"};
    for (int32_t k = 1; k <= 15; ++k)
        header.push_back("to_revive_id_" + std::to_string(k));
    std::vector<std::string> row{"1"};
    for (int32_t k = 1; k <= 15; ++k)
        row.push_back("c" + std::to_string(k));
    // Writing the same row twice gives a row count of 2 while all fifteen target cells stay
    // filled.
    WriteTable("settings/map/path/4.txt", header, {row, row});
    ASSERT_EQ(SGlobalRegMapPosPathCfg(), 1);
    LoadAndFetch();
    const SMapPosPathCfg* paths = SGetMapPosPathCfg(4);
    ASSERT_NE(paths, nullptr);

    SMapPathPosDetail out;
    // Column 2 equals the row count and is still accepted; the limit is inclusive.
    EXPECT_TRUE(paths->GetPathDetailExport(2, 2, &out));
    EXPECT_STREQ(out.GetText(), "c2");
    // Two rows, two revive points: column 3 has a text but names no point.
    EXPECT_FALSE(paths->GetPathDetailExport(2, 3, &out));
    // The "c2" of the previous call is gone: a refused call empties the record instead of leaving
    // old text in it.
    EXPECT_STREQ(out.GetText(), "");
}

TEST_F(SMapTablesTest, SpawnGroupsAndCellsByOneBasedRow)
{
    // Only six of the spawn columns are in the file; they are found by name, not by their place in
    // it.
    WriteTable("settings/map/spawn/9.txt",
               {"map_spawn_id", "map_spawn_objtype", "map_spawn_objid", "map_spawn_x",
                "map_spawn_name", "map_spawn_style"},
               {{"1", "0", "501", "10", "", "4"},
                {"2", "0", "502", "20", "guards", "5"},
                {"3", "1", "503", "30", "guards", "6"}});
    ASSERT_EQ(SGlobalRegMapSpawnCfg(), 1);
    LoadAndFetch();
    const SMapSpawnCfg* spawns = SGetMapSpawnCfg(9);
    ASSERT_NE(spawns, nullptr);

    EXPECT_EQ(spawns->GetIntAttr(2, SMapSpawnCfg::COL_OBJID), 502);
    EXPECT_EQ(spawns->GetIntAttr(3, SMapSpawnCfg::COL_X), 30);
    // Position 21 is map_spawn_style, though it is the sixth column of this file.
    EXPECT_EQ(spawns->GetIntAttr(3, 21), 6);
    // A row past the end gives 0, but a text column read as a number on a valid row gives -1, as
    // the next line shows.
    EXPECT_EQ(spawns->GetIntAttr(4, SMapSpawnCfg::COL_X), 0);
    EXPECT_EQ(spawns->GetIntAttr(1, SMapSpawnCfg::COL_NAME), -1);
    EXPECT_STREQ(spawns->GetStrAttr(2, SMapSpawnCfg::COL_NAME), "guards");
    EXPECT_STREQ(spawns->GetStrAttr(0, SMapSpawnCfg::COL_NAME), "");
    EXPECT_STREQ(spawns->GetStrAttr(4, SMapSpawnCfg::COL_NAME), "");
    // Reading a number column as text gives an empty string, not the digits "10".
    EXPECT_STREQ(spawns->GetStrAttr(1, SMapSpawnCfg::COL_X), "");

    // Rows 2 and 3 both belong to "guards"; the first row of the group is returned, 1-based, with
    // 0 for no match.
    EXPECT_EQ(spawns->FindGroupSpawnId("guards"), 2);
    EXPECT_EQ(spawns->FindGroupSpawnId("none"), 0);
    // An empty name finds nothing, although row 1 has an empty group.
    EXPECT_EQ(spawns->FindGroupSpawnId(""), 0);
    EXPECT_EQ(spawns->FindGroupSpawnId(nullptr), 0);
}
} // namespace
