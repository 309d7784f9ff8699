/*
 * Checks what Lua scripts get back from the bindings of the map tables, the player level caps and
 * the short move records. Each test gets a fresh fixture that points the process-wide pak manager
 * and table registry at a temporary folder. Tests that need data call InstallTables, which writes
 * the tables, registers and loads them, hands the readers to the core and leaves the script
 * globals f, r, p and ps. Checks are pairs of script text and expected text, run in order, so a
 * case can rely on what earlier ones changed. TearDown takes the shared state down again.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SMapPathSet.h"
#include "client/logic/world/SMapPosPathCfg.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
using Rows = std::vector<std::vector<std::string>>;

// The Client environment over a fixture data tree in a fresh working folder:
// two instance fights, revive and path tables for maps 1 and 2, a path set of
// three paths and the level tables of professions 0 to 3 (prof + 2 levels
// each). The scripts register the per-map tables themselves; the test then
// loads everything and takes the core's readers.
class MapConfigBindingTest : public ClientScriptTest
{
protected:
    // The working folder must change before the first file is written, because the fixture uses
    // relative paths throughout. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        // No pak is listed under [Paks], so the tables can only come from the loose files that the
        // tests write below the working folder.
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                 "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        // The manager and the registry are reached through global pointers, so both must be set
        // before a script or InstallTables registers or loads a table.
        SPakfileMgr::SetInstance(&m_manager);
        m_registry = new SLogicCfgMgr();
        SSetLogicCfgMgr(m_registry);
        // Series values reach scripts only as objects.
        SToluaPushUserType(L, &m_series0, "SRoleSkillSeries");
        // lua_setglobal pops the object just pushed, which leaves the Lua stack as it was.
        lua_setglobal(L, "series0");
        SToluaPushUserType(L, &m_series1, "SRoleSkillSeries");
        lua_setglobal(L, "series1");
    }

    // The order matters: the readers go while the registry that supplied them still exists, and
    // the registry is detached from its global pointer before it is released. The old working
    // folder comes back last, so that the process has left the temporary folder by the time m_dir
    // is destroyed.
    void TearDown() override
    {
        SReleaseClientCfgReaders();
        SSetLogicCfgMgr(nullptr);
        m_registry->Release();
        SPakfileMgr::SetInstance(nullptr);
        m_manager.Shutdown();
        std::filesystem::current_path(m_oldCwd);
    }

    // Replaces a file of the same name and creates the folders above it. The stream closes on
    // return, so the content is complete on disk before a loader opens it.
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::filesystem::path file(path);
        if (file.has_parent_path())
            std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps each \r\n as written; text mode on Windows would turn it into \r\r\n.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    // A table file: the header, an empty update-flag row, then the rows.
    static void WriteTable(const std::string& path, const std::vector<std::string>& header,
                           const Rows& rows)
    {
        std::string text;
        // Joins the cells with tabs, with none after the last cell, so an empty cell still holds
        // its place. Cells are not escaped: a tab inside one would shift every later column of the
        // row.
        auto line = [&text](const std::vector<std::string>& cells)
        {
            for (size_t i = 0; i < cells.size(); ++i)
                text += (i ? "\t" : "") + cells[i];
            text += "\r\n";
        };
        line(header);
        // The second line of a table is not data. Without this blank line the first real row would
        // stand in its place, and every row number in the tests would be off by one.
        text += "\r\n";
        for (const auto& row : rows)
            line(row);
        WriteFile(path, text);
    }

    // The order must match ReviveRow cell by cell. The tests also rely on the positions:
    // GetIntAttr(3, 8) reads revive_type, the ninth column, and column 7 is the name, which has no
    // integer value and gives -1.
    static std::vector<std::string> ReviveHeader()
    {
        return {"revive_id",           "revive_pos_info_x",   "revive_pos_info_y",
                "revive_pos_info_z",   "revive_pos_info_rol", "revive_pos_info_pitch",
                "revive_pos_info_yaw", "revive_name",         "revive_type"};
    }

    // Each row carries the revive_id 0, yet the tests address points as 1, 2 and 3, so a point's
    // id is its row position counted from 1. The coordinates are 64-bit here only to be turned
    // into text.
    static std::vector<std::string> ReviveRow(int64_t x, int64_t y, int64_t z, int32_t yaw,
                                              const std::string& name, int32_t type)
    {
        return {"0",
                std::to_string(x),
                std::to_string(y),
                std::to_string(z),
                "0",
                "0",
                std::to_string(yaw),
                name,
                std::to_string(type)};
    }

    // Fight f (1 or 2) is "fight <f>"; its exchange group g has the NPC 100 f + g, the level
    // 200 f + g and the count 300 f + g.
    static void WriteFights()
    {
        std::vector<std::string> header{"inst_fight_id", "inst_fight_desc"};
        for (int g = 0; g < 10; ++g)
        {
            const std::string n = std::to_string(g);
            // The four fields must stay in the same order as the bases 0, 100, 200 and 300 used
            // for the rows below, since only the position ties a cell to its name.
            for (const char* field : {"spawn_name", "npc", "lv", "num"})
                header.push_back("inst_fight_" + n + "_exchge_" + field);
        }
        Rows rows;
        for (int f = 1; f <= 2; ++f)
        {
            std::vector<std::string> row{std::to_string(f), "fight " + std::to_string(f)};
            // Base 0 stands for the text column spawn_name and gives "s<g>"; the others give base
            // * f + g. For fight 2, group 9, the count is 300 * 2 + 9 = 609, a value
            // InstanceFightsByRowAndById expects.
            for (int g = 0; g < 10; ++g)
                for (int base : {0, 100, 200, 300})
                    row.push_back(base ? std::to_string(base * f + g) : "s" + std::to_string(g));
            rows.push_back(row);
        }
        WriteTable("settings/map/instfight.txt", header, rows);
    }

    // Map 1's path from point r to point k is "r<r>to<k>"; r 1 to k 3 is empty and r 2 to k 3
    // a text of 256 bytes. Map 2 has one row.
    static void WritePaths()
    {
        std::vector<std::string> header{"from_revive_id"};
        for (int k = 1; k <= 15; ++k)
            header.push_back("to_revive_id_" + std::to_string(k));
        Rows rows;
        for (int r = 1; r <= 3; ++r)
        {
            std::vector<std::string> row{std::to_string(r)};
            // All 15 target columns are filled although the table has three rows. That lets a test
            // tell a target refused for lack of a row from one whose cell is merely empty.
            for (int k = 1; k <= 15; ++k)
                row.push_back("r" + std::to_string(r) + "to" + std::to_string(k));
            rows.push_back(row);
        }
        // Cell 0 is from_revive_id, so index 3 is the path to point 3. The 256-byte text in the
        // next row is one byte too long for the 256-byte record, which also needs a closing zero.
        rows[0][3] = "";
        rows[1][3] = std::string(256, 'M');
        WriteTable("settings/map/path/1.txt", header, rows);
        // Map 2's only row is the one made for r = 3. It is still read as point 1 and gives
        // "r3to1", which shows that the row position counts and not the from_revive_id cell.
        WriteTable("settings/map/path/2.txt", header, {rows[2]});
    }

    // Writes only files ending in _0, so series0 has level tables and series1 has none. Profession
    // p has the levels 1 to p + 2, hence caps of 2 for profession 0 and 5 for profession 3.
    static void WriteLevels()
    {
        for (int prof = 0; prof < SPlayerLvCfg::PROF_COUNT; ++prof)
        {
            Rows rows;
            for (int lv = 1; lv <= prof + 2; ++lv)
                rows.push_back({std::to_string(lv), std::to_string(lv * 100), "0"});
            WriteTable("settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt",
                       {"lv_lv", "lv_exp_low", "lv_exp_high"}, rows);
        }
    }

    // The steps depend on each other: the files exist before the per-map registration runs, since
    // that finds nothing to register without them; all tables are registered before LoadAll; and
    // the readers are taken only after loading. gtest's ASSERT macros return from the function
    // they stand in, so this one must return void.
    void InstallTables()
    {
        WriteFights();
        // Map 1: row 2 and row 3 lie equally near the origin; only row 3 is of kind 1.
        WriteTable("settings/map/revive/1.txt", ReviveHeader(),
                   {ReviveRow(5000, 5000, 30, 4096, "ab", 0), ReviveRow(300, 0, 0, 7, "b", 0),
                    ReviveRow(-300, 0, 0, 9, "b", 1)});
        // Map 2: coordinates whose differences leave 32 bits.
        WriteTable("settings/map/revive/2.txt", ReviveHeader(),
                   {ReviveRow(2000000000, -2000000000, 0, 0, "far", 1),
                    ReviveRow(-2000000000, 2000000000, 0, 0, "other", 1)});
        WritePaths();
        WriteTable("settings/map/pathset.txt", {"path_id"}, {{"1"}, {"2"}, {"3"}});
        WriteLevels();

        ASSERT_EQ(m_registry->Register("InstFight", SInstFightSetCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->Register("PathSet", SMapPathSetCreator::GetInstance(), 0), 1);
        ASSERT_EQ(SPlayerLvCfg::RegisterAll(), 1);
        EXPECT_EQ(Eval("SGlobalRegMapReviveCfg() .. ' ' .. SGlobalRegMapPosPathCfg()"), "1 1");
        ASSERT_EQ(m_registry->LoadAll(), 1);
        // These readers are what the script getters are served from. Tests that skip this step get
        // nil from the getters, as TablesMissingOrNotLoaded expects.
        SClientCfgReaders* readers = SGetClientCfgReaders();
        ASSERT_EQ(STakeClientCfgReader("InstFight", &readers->instFight), 1);
        ASSERT_EQ(STakeClientCfgReader("PathSet", &readers->pathSet), 1);
        SFetchMapReviveCfgs(readers->mapRevive, &readers->taken);
        SFetchMapPosPathCfgs(readers->mapPosPath, &readers->taken);
        readers->playerLv.Bind(&readers->taken);
        // Script globals outlive a single Run, so later Eval calls can use f, r, p and ps
        // directly.
        Run("f = SGetInstFightSet() r = SGetMapReviveCfg(1) p = SGetMapPosPathCfg(1) "
            "ps = SGetMapPathSet()");
    }

    // Results are compared as text, so a missing object is "nil" and a number is its printed form.
    // A mismatch does not stop the loop, and the script is printed to tell which case failed.
    void ExpectAll(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [code, value] : cases)
            EXPECT_EQ(Eval(code), value) << code;
    }

    // Looks for the expected text anywhere in the message, because Lua may put a source position
    // in front of it.
    void ExpectErrors(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [code, error] : cases)
        {
            std::string message = ErrorOf(code);
            EXPECT_NE(message.find(error), std::string::npos) << code << "\n" << message;
        }
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the pak
    // manager that works on it.
    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    SLogicCfgMgr* m_registry = nullptr;
    // Scripts get the addresses of these two, so they are members and not locals of SetUp.
    int32_t m_series0 = 0;
    int32_t m_series1 = 1;
};

// Raw column numbers are those of the loaded row, not of the file. Group g has its NPC in column
// 17 + 4g, its level in 18 + 4g and its count in 19 + 4g: the count of group 2 is column 19 + 8 =
// 27, while the file holds it in column 13.
TEST_F(MapConfigBindingTest, InstanceFightsByRowAndById)
{
    InstallTables();
    // The extreme group numbers guard the column arithmetic. Kept to 32 bits, 17 + 4 * -2147483648
    // would come back to 17 and give NPC 100; the expected -1 rules that out.
    ExpectAll({
        {"rawequal(f, SGetInstFightSet())", "true"},
        {"f:GetTemplateNum()", "2"},
        {"f:IsValidTemplateID(0)", "0"},
        {"f:IsValidTemplateID(2)", "1"},
        {"f:IsValidTemplateID(3)", "0"},
        {"f:IsValidTemplateID(-1)", "0"},
        {"f:IsValidTemplateID(4294967296)", "0"},
        // Raw rows count from 0, ids from 1.
        {"f:GetStr(0, 1)", "fight 1"},
        {"f:GetStr(1, 1)", "fight 2"},
        {"f:GetInt(0, 1)", "-1"},
        {"f:GetStr(0, 0)", ""},
        {"f:GetStr(2, 1)", ""},
        {"f:GetInt(-1, 0)", "-1"},
        {"f:GetSpawnNpcId(1, 0) .. ' ' .. f:GetInt(0, 17)", "100 100"},
        {"f:GetSpawnNpcLv(1, 0) .. ' ' .. f:GetInt(0, 18)", "200 200"},
        {"f:GetSpawnNpcCnt(1, 2) .. ' ' .. f:GetInt(0, 27)", "302 302"},
        {"f:GetSpawnNpcId(2, 9)", "209"},
        {"f:GetSpawnNpcCnt(2, 9)", "609"},
        {"f:GetSpawnNpcId(0, 0)", "-1"},
        {"f:GetSpawnNpcId(3, 0)", "-1"},
        // Groups beyond 0 to 9 read the columns the formula gives.
        {"f:GetSpawnNpcId(1, -1) == f:GetInt(0, 13)", "true"},
        {"f:GetSpawnNpcLv(1, -4)", "-1"},
        {"f:GetSpawnNpcCnt(1, 2147483647)", "-1"},
        {"f:GetSpawnNpcId(1, -2147483648)", "-1"},
    });
}

// Point ids run from 1 to the row count, and other ids give 0 or nil instead of an error. Looking
// up a name needs the whole name, so 'a' does not find "ab", and of the two points named "b" the
// upper one, 2, is returned.
TEST_F(MapConfigBindingTest, RevivePoints)
{
    InstallTables();
    ExpectAll({
        {"SGetMapReviveCfg(0)", "nil"},
        {"SGetMapReviveCfg(1025)", "nil"},
        {"SGetMapReviveCfg(3)", "nil"},
        {"SGetMapReviveCfg(4294967295)", "nil"},
        {"rawequal(r, SGetMapReviveCfg(1))", "true"},
        {"r:IsRevivePosValid(0) .. r:IsRevivePosValid(3) .. r:IsRevivePosValid(4)", "010"},
        {"r:IsRevivePosValid(4294967295)", "0"},
        {"r:GetDir(1) .. ' ' .. r:GetDir(3) .. ' ' .. r:GetDir(0)", "4096 9 0"},
        {"r:GetIntAttr(3, 8) .. ' ' .. r:GetIntAttr(3, 7) .. ' ' .. r:GetIntAttr(4, 1)", "1 -1 0"},
        {"r:FindRevivePos('b')", "2"},
        {"r:FindRevivePos('a')", "0"},
        {"r:FindRevivePos('ab')", "1"},
        {"r:FindRevivePos(nil)", "0"},
        {"r:GetCombatTrapCnt() .. r:GetCombatPosIdByIdx(5)", "00"},
    });
    // The vector starts with values found in no row, so the cases below can tell that a refused
    // GetPos leaves it untouched and that a successful one fills it in place.
    Run("v = SLogicVector(7, 8, 9)");
    ExpectAll({
        {"r:GetPos(0, v)", "0"},
        {"v.X .. ' ' .. v.Y .. ' ' .. v.Z", "7 8 9"},
        {"r:GetPos(4, v)", "0"},
        {"r:GetPos(1, v)", "1"},
        {"v.X .. ' ' .. v.Y .. ' ' .. v.Z", "5000 5000 30"},
        {"r:GetPos(2, nil)", "0"},
    });
}

// For map 1, points 2 and 3 both lie 300 from the origin, so the square 90000 ties and a later
// point must be strictly nearer to win. From (5000, 4000, 0) point 1 is nearest with 1000 * 1000 +
// 30 * 30 = 1000900, but flag 3 has bit 0 set and leaves only point 3.
TEST_F(MapConfigBindingTest, NearestRevivePoint)
{
    InstallTables();
    // On map 2 a difference of 4,000,000,000 becomes -294,967,296 in 32 bits, and the point at
    // distance 0 still wins. From the origin each point gives 2 * 4e18 = 8e18, which fits a signed
    // 64-bit number, so the 0 comes from the starting limit and not from overflow.
    ExpectAll({
        // Two points equally near: the upper row wins.
        {"r:FindNearestPosId(SLogicVector(0, 0, 0))", "2"},
        {"r:FindNearestPosId(SLogicVector(0, 0, 0), 0)", "2"},
        // Flag bit 0: only points of kind 1.
        {"r:FindNearestPosId(SLogicVector(0, 0, 0), 1)", "3"},
        {"r:FindNearestPosId(SLogicVector(5000, 4000, 0), 3)", "3"},
        {"r:FindNearestPosId(SLogicVector(5000, 4000, 0), 2)", "1"},
        {"r:FindNearestPosId(nil)", "0"},
        // Differences of 4,000,000,000 are kept to 32 bits; differences of 2,000,000,000 square
        // beyond the starting best distance.
        {"SGetMapReviveCfg(2):FindNearestPosId(SLogicVector(-2000000000, 2000000000, 0))", "2"},
        {"SGetMapReviveCfg(2):FindNearestPosId(SLogicVector(2000000000, -2000000000, 0))", "1"},
        {"SGetMapReviveCfg(2):FindNearestPosId(SLogicVector(0, 0, 0))", "0"},
    });
}

// GetPathDetailExport fills one record and returns that same object each time, so a script must
// read the text before the next call on the table.
TEST_F(MapConfigBindingTest, PathDetailsAreTheTablesOwnRecord)
{
    InstallTables();
    // The text of the first call is saved at once; after the second call d and d2 are the same
    // record and both show "r3to1".
    Run("d = p:GetPathDetailExport(1, 2) first = d:GetCameraActName() "
        "d2 = p:GetPathDetailExport(3, 1)");
    // The order of these cases matters, because d shows whatever the last call on p left. After
    // the refused calls its first byte is 0, so they clear the record; after the call for 2 and 3
    // byte 254 is 77, the letter M, and byte 255 is the closing zero.
    ExpectAll({
        {"first", "r1to2"},
        {"rawequal(d, d2)", "true"},
        {"tolua.type(d)", "SMapPathPosDetail"},
        {"d:GetCameraActName()", "r3to1"},
        {"p:IsRevivePosValid(0) .. p:IsRevivePosValid(3) .. p:IsRevivePosValid(4)", "010"},
        // Column 4 holds a text, but three rows name three points only.
        {"p:GetPathDetailExport(1, 4):GetCameraActName()", ""},
        {"p:GetPathDetailExport(1, 3):GetCameraActName()", ""},
        {"p:GetPathDetailExport(0, 1):GetCameraActName()", ""},
        {"p:GetPathDetailExport(4, 1):GetCameraActName()", ""},
        {"p:GetPathDetailExport(4294967295, 1):GetCameraActName()", ""},
        {"d.szCameraAct[0]", "0"},
        // A text of 256 bytes: its first 255 and the zero byte.
        {"p:GetPathDetailExport(2, 3):GetCameraActName() == string.rep('M', 255)", "true"},
        {"d.szCameraAct[254] .. ' ' .. d.szCameraAct[255]", "77 0"},
        {"rawequal(SGetMapPosPathCfg(1), p)", "true"},
        {"SGetMapPosPathCfg(2):GetPathDetailExport(1, 1):GetCameraActName()", "r3to1"},
        {"SGetMapPosPathCfg(3)", "nil"},
        {"SGetMapPosPathCfg(0)", "nil"},
    });
}

// Works on a record that the script creates itself, so no tables are needed.
TEST_F(MapConfigBindingTest, DetailRecordsOfScripts)
{
    Run("n = SMapPathPosDetail() "
        "zeros = 0 for i = 0, 255 do if n.szCameraAct[i] == 0 then zeros = zeros + 1 end end");
    ExpectAll({
        {"zeros", "256"},
        {"n:GetCameraActName()", ""},
    });
    // Bytes are read back as signed 8-bit numbers: 200 becomes 200 - 256 = -56, and 300.9 loses
    // its fraction and wraps to 300 - 256 = 44.
    Run("n.szCameraAct[0] = 200 n.szCameraAct[1] = 65 n.szCameraAct[2] = 300.9");
    ExpectAll({
        {"n.szCameraAct[0] .. ' ' .. n.szCameraAct[1] .. ' ' .. n.szCameraAct[2]", "-56 65 44"},
    });
    // Every byte written: the text is the whole array and ends there.
    Run("for i = 0, 255 do n.szCameraAct[i] = 66 end");
    EXPECT_EQ(Eval("n:GetCameraActName() == string.rep('B', 256)"), "true");
    // The valid indexes are 0 to 255 for reading and writing alike, not Lua's usual 1 to 256.
    ExpectErrors({
        {"return n.szCameraAct[256]", "array indexing out of range."},
        {"return n.szCameraAct[-1]", "array indexing out of range."},
        {"n.szCameraAct[256] = 1", "array indexing out of range."},
        {"return n.szCameraAct['x']", "invalid type in array indexing."},
        {"SMapPathPosDetail.GetCameraActName(nil)",
         "invalid 'self' in function 'GetCameraActName'"},
    });
    Run("local kept = SMapPathPosDetail:new() kept:delete()");
}

// A profession outside 0 to 3, a series without tables and a nil series all give the cap 0.
TEST_F(MapConfigBindingTest, PathSetAndLevelCap)
{
    InstallTables();
    ExpectAll({
        {"ps:GetPathNum()", "3"},
        {"rawequal(ps, SGetMapPathSet())", "true"},
        {"ps:IsValidPathID(0) .. ps:IsValidPathID(3) .. ps:IsValidPathID(4)", "010"},
        {"SGetPlayerMaxLv(0, series0)", "2"},
        {"SGetPlayerMaxLv(3, series0)", "5"},
        {"SGetPlayerMaxLv(4, series0)", "0"},
        {"SGetPlayerMaxLv(-1, series0)", "0"},
        {"SGetPlayerMaxLv(0, series1)", "0"},
        {"SGetPlayerMaxLv(0, nil)", "0"},
    });
    // The second argument must be a series object or nil. A plain number is refused, and leaving
    // the argument out is an error although an explicit nil is not.
    ExpectErrors({
        {"SGetPlayerMaxLv(0, 0)", "error in function 'SGetPlayerMaxLv'."},
        {"SGetPlayerMaxLv(0)", "error in function 'SGetPlayerMaxLv'."},
    });
}

// Leaves out InstallTables on purpose: the registry exists but holds no tables, and the getters
// must answer nil or 0 without raising an error.
TEST_F(MapConfigBindingTest, TablesMissingOrNotLoaded)
{
    ExpectAll({
        {"SGetInstFightSet()", "nil"},
        {"SGetMapPathSet()", "nil"},
        {"SGetMapReviveCfg(1)", "nil"},
        {"SGetMapPosPathCfg(1)", "nil"},
        {"SGetPlayerMaxLv(0, series0)", "0"},
        // No map files at all: nothing to register, and that is no failure.
        {"SGlobalRegMapReviveCfg() .. SGlobalRegMapPosPathCfg()", "11"},
    });
}

// Uses only records made by the script, so the fixture's tables play no part.
TEST_F(MapConfigBindingTest, ShortMoveRecords)
{
    Run("m = SShortDistanceMoveDesc() "
        "function Coords(v) return v.nX .. ',' .. v.nY .. ',' .. v.nZ end "
        "function Angles(v) return v.nPitch .. ',' .. v.nYaw .. ',' .. v.nRoll end");
    ExpectAll({
        {"m.MinLimitedTime .. ' ' .. m.Speed", "1000 0"},
        {"Coords(m.SrcRelativeDistance) .. ' ' .. Coords(m.DstRelativeDistance) .. ' ' .. "
         "Coords(m.SrcViewFocusPosition) .. ' ' .. Coords(m.DstViewFocusPosition) .. ' ' .. "
         "Coords(m.DstPointPosition) .. ' ' .. Coords(m.SrcPointPosition)",
         "0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0"},
        {"Angles(m.SrcRelativeRotation) .. ' ' .. Angles(m.DstRelativeRotation)", "0,0,0 0,0,0"},
    });
    // Members are reached inside the record; assigning copies.
    Run("m.SrcRelativeDistance.nX = 5 m.DstRelativeRotation.nYaw = -3 "
        "local q = SPosParameter() q.nY = 7 m.DstPointPosition = q q.nY = 8 "
        "local a = SRotParameter() a.nRoll = 4 m.SrcRelativeRotation = a a.nRoll = 6 "
        "m.Speed = -1 m.MinLimitedTime = 4294967296");
    // Both numbers are limited to the unsigned 32-bit range instead of wrapping: -1 is stored as 0
    // and 4294967296 as 4294967295. The later changes to q and a do not show in m.
    ExpectAll({
        {"Coords(m.SrcRelativeDistance)", "5,0,0"},
        {"Angles(m.DstRelativeRotation)", "0,-3,0"},
        {"Coords(m.DstPointPosition)", "0,7,0"},
        {"Angles(m.SrcRelativeRotation)", "0,0,4"},
        {"m.Speed .. ' ' .. m.MinLimitedTime", "0 4294967295"},
    });
    ExpectErrors({
        {"m.SrcPointPosition = nil", "invalid type in variable assignment."},
        {"m.SrcPointPosition = SRotParameter()", "invalid type in variable assignment."},
        {"m.SrcRelativeRotation = 5", "invalid type in variable assignment."},
        {"m.Speed = 'x'", "invalid type in variable assignment."},
    });
    // The refused assignments above must not have changed the member.
    EXPECT_EQ(Eval("Coords(m.SrcPointPosition)"), "0,0,0");
    // In tolua++ an object from new belongs to the script, which deletes it, while one from
    // new_local is left to the collector. The value is copied to the global result before pos is
    // deleted, and 3.9 is stored as 3.
    Run("local kept = SShortDistanceMoveDesc:new() kept:delete() "
        "local pos = SPosParameter:new() pos.nZ = 3.9 result = pos.nZ pos:delete() "
        "local rot = SRotParameter:new_local() rot.nPitch = -2.5");
    EXPECT_EQ(Eval("result"), "3");
}

// Pins down the exact set of functions each class offers, so a binding that is added, renamed or
// dropped must be changed here too. The classes read from tables list no new or delete, while the
// plain records do.
TEST_F(MapConfigBindingTest, ClassTablesAndArgumentErrors)
{
    InstallTables();
    // Sorting is needed because pairs has no fixed order. By byte value the dot comes before
    // capitals and capitals before small letters, hence ".call" first and "delete" after
    // "GetCameraActName".
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
        "  table.sort(list) return table.concat(list, ' ') end");
    ExpectAll({
        {"Names(SInstFightSet)", "GetInt GetSpawnNpcCnt GetSpawnNpcId GetSpawnNpcLv GetStr "
                                 "GetTemplateNum IsValidTemplateID"},
        {"Names(SMapReviveCfg)", "FindNearestPosId FindRevivePos GetCombatPosIdByIdx "
                                 "GetCombatTrapCnt GetDir GetIntAttr GetPos IsRevivePosValid"},
        {"Names(SMapPathPosDetail)", ".call .collector GetCameraActName delete new new_local"},
        {"Names(SMapPosPathCfg)", "GetPathDetailExport IsRevivePosValid"},
        {"Names(SMapPathSet)", "GetPathNum IsValidPathID"},
        {"Names(SShortDistanceMoveDesc)", ".call .collector delete new new_local"},
        {"Names(SPosParameter)", ".call .collector delete new new_local"},
        {"Names(SRotParameter)", ".call .collector delete new new_local"},
    });
    // Two kinds of failure are told apart: a wrong type or count of arguments names the function
    // in a general error, while a nil self gets past the type check and is reported as an invalid
    // 'self'.
    ExpectErrors({
        {"SGetInstFightSet(1)", "error in function 'SGetInstFightSet'."},
        {"f:IsValidTemplateID('x')", "error in function 'IsValidTemplateID'."},
        {"f:GetTemplateNum(1)", "error in function 'GetTemplateNum'."},
        {"SInstFightSet.IsValidTemplateID(nil, 1)",
         "invalid 'self' in function 'IsValidTemplateID'"},
        {"SMapReviveCfg.GetPos(nil, 1, SLogicVector())", "invalid 'self' in function 'GetPos'"},
        {"r:GetPos(1, 2)", "error in function 'GetPos'."},
        {"r:FindNearestPosId(SLogicVector(), 0, 1)", "error in function 'FindNearestPosId'."},
        {"SMapPosPathCfg.GetPathDetailExport(nil, 1, 1)",
         "invalid 'self' in function 'GetPathDetailExport'"},
        {"SGetMapReviveCfg()", "error in function 'SGetMapReviveCfg'."},
        {"SShortDistanceMoveDesc.new(1)", "error in function 'new'."},
    });
}
} // namespace
