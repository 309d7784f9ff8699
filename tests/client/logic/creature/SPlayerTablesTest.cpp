/*
 * Writes player settings, face and level tables as files, loads them and checks what the readers
 * answer. The order matters: files are written, tables registered, loaded by the registry, then
 * their readers taken, and until that last step the free accessors give null, 0 or an invalid row.
 * Level tables are picked by profession and series, one file per profession. Other tests drive a
 * level table's creator directly or bind an empty set, to show which experience values are refused
 * and how absent tables look to callers.
 */
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/creature/SPlayerCfg.h"
#include "client/logic/creature/SPlayerFaceSet.h"
#include "client/logic/creature/SPlayerLvCfg.h"
#include "client/logic/creature/SPlayerLvSet.h"
#include "tests/client/logic/actor/bench/TActorBench.h"

namespace
{
using LvRows = std::vector<std::vector<std::string>>;

// Only part of a level table's columns: COL_STATUS has no counterpart here, which is what lets a
// test see a missing column read as -1.
const std::vector<std::string> LV_COLUMNS{"lv_lv",     "lv_exp_low",   "lv_exp_high",
                                          "lv_attack", "lv_break_rst", "lv_tip"};

class SPlayerTablesTest : public TActorBench
{
protected:
    static std::string LvPath(int32_t prof)
    {
        // Profession 2 gives levelup_2_0.txt; the closing 0 matches series 0, the one series for
        // which lookups find a table.
        return "./settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt";
    }

    // Level tables of `count` rows for every profession: level lv needs lv * 100 + prof
    // experience and has the attack lv * 10.
    static void WriteLvTables(int32_t count)
    {
        for (int32_t prof = 0; prof < SPlayerLvCfg::PROF_COUNT; ++prof)
        {
            LvRows rows;
            // Levels start at 1 without gaps, because lookups take level lv from row lv - 1. For
            // profession 2, level 2 gets experience 202 and attack 20.
            for (int32_t lv = 1; lv <= count; ++lv)
                rows.push_back({std::to_string(lv), std::to_string(lv * 100 + prof), "0",
                                std::to_string(lv * 10), "7", "tip" + std::to_string(lv)});
            TWriteTabTable(LvPath(prof), LV_COLUMNS, rows);
        }
    }

    static void WritePlayerTables()
    {
        // The values differ from key to key, so a key read at a neighbour's index shows up as a
        // wrong number. player_enterinst_lvlimit is left out on purpose, to be read as -1.
        WriteIni("./settings/player/playercfg.ini", "PlayerCommonVar",
                 {{"player_lvup_effect", "11"},
                  {"player_max_lv", "80"},
                  {"player_newrole_map_revive_3", "18"},
                  {"player_fight_score_0", "57"},
                  {"player_taskval_num", "104"},
                  {"player_autorun_dlg_offsetdist", "105"},
                  {"player_autorun_offsetdist", "106"},
                  {"player_trans_waittime", "107"},
                  {"player_dlyswitch_time", "108"}});
        TWriteTabTable("./settings/player/face.txt", {"face_id", "face_image"},
                       {{"1", "face_a"}, {"2", "face_b"}});
        WriteLvTables(3);
    }
};

TEST_F(SPlayerTablesTest, TablesRegisterInTheClientOrderAndAnswerThroughTheAccessors)
{
    WritePlayerTables();
    // The files exist by now, but nothing is loaded, so the accessors must cope with having no
    // reader at all.
    EXPECT_EQ(SPlayerComVar(), nullptr);
    EXPECT_EQ(SGetPlayerMaxLv(0, 0), 0);
    EXPECT_EQ(SGetPlayerLvRow(0, 0, 1).IsValid(), 0);

    std::vector<std::string> names;
    ASSERT_EQ(TRegisterWrittenTables(&names), 1);
    // The four level tables appear as the single entry PlayerLv in this list.
    EXPECT_EQ(names, (std::vector<std::string>{"PlayerCfg", "PlayerFace", "PlayerLv"}));
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    ASSERT_EQ(TTakeTableReaders(), 1);

    // Every key at its declared index; a key the file lacks reads -1.
    ASSERT_NE(SPlayerComVar(), nullptr);
    const struct
    {
        int32_t key;
        int32_t value;
    } keys[] = {{player_lvup_effect, 11},          {player_max_lv, 80},
                {player_newrole_map_revive_3, 18}, {player_fight_score_0, 57},
                {player_taskval_num, 104},         {player_autorun_dlg_offsetdist, 105},
                {player_autorun_offsetdist, 106},  {player_trans_waittime, 107},
                {player_dlyswitch_time, 108},      {player_enterinst_lvlimit, -1}};
    for (const auto& k : keys)
        EXPECT_EQ(SPlayerComVar()->GetInt(0, k.key), k.value) << k.key;
    // Pins the end of the key list: 109 keys put the last one at index 108. A key added or removed
    // shifts this and must be matched here.
    EXPECT_EQ(playervar_num, 109);
    EXPECT_EQ(player_dlyswitch_time, playervar_num - 1);

    ASSERT_NE(SGetPlayerFaceSet(), nullptr);
    EXPECT_EQ(SGetPlayerFaceSet()->GetRowNum(), 2);
    EXPECT_STREQ(SGetPlayerFaceSet()->GetStr(1, SPlayerFaceSet::COL_FACE_IMAGE), "face_b");

    // Each profession's table in its slot: level lv is row lv - 1.
    for (int32_t prof = 0; prof < SPlayerLvCfg::PROF_COUNT; ++prof)
    {
        // The maximum level is the table's row count, 3, and not the player_max_lv of 80 from the
        // ini file.
        EXPECT_EQ(SGetPlayerMaxLv(prof, 0), 3) << prof;
        const STabConfigRow row = SGetPlayerLvRow(prof, 0, 2);
        ASSERT_EQ(row.IsValid(), 1) << prof;
        // The experience carries the profession in its last digit (200 to 203), so a table bound
        // to the wrong slot is noticed.
        EXPECT_EQ(SPlayerLvCfg::GetLvExp(row), 200 + prof);
        EXPECT_EQ(row.GetInt(SPlayerLvCfg::COL_ATTACK), 20);
        EXPECT_EQ(row.GetInt(SPlayerLvCfg::COL_BREAK_RST), 7);
        EXPECT_STREQ(row.GetStr(SPlayerLvCfg::COL_TIP), "tip2");
        // Columns the file lacks read -1.
        EXPECT_EQ(row.GetInt(SPlayerLvCfg::COL_STATUS), -1);
    }
    // No table: a profession above 3 or negative, a series other than 0; no row: levels
    // outside 1 .. row count.
    const struct
    {
        int32_t prof;
        int32_t series;
        int32_t level;
    } missing[] = {{4, 0, 1}, {-1, 0, 1}, {0, 1, 1},  {0, -1, 1},
                   {0, 0, 0}, {0, 0, 4},  {0, 0, -1}, {0, 0, INT_MIN}};
    // INT_MIN is among the levels because computing level - 1 would overflow there, so the range
    // has to be checked before the subtraction.
    for (const auto& m : missing)
    {
        const STabConfigRow row = SGetPlayerLvRow(m.prof, m.series, m.level);
        EXPECT_EQ(row.IsValid(), 0) << m.prof << " " << m.series << " " << m.level;
        // GetLvExp accepts an invalid row and answers 0, so a failed lookup can be passed straight
        // on to it.
        EXPECT_EQ(SPlayerLvCfg::GetLvExp(row), 0);
    }
    EXPECT_EQ(SGetPlayerMaxLv(4, 0), 0);
    EXPECT_EQ(SGetPlayerMaxLv(0, 1), 0);
    EXPECT_EQ(SGetClientCfgReaders()->playerLv.GetTable(-1, 0), nullptr);
}

TEST_F(SPlayerTablesTest, LevelExperienceMustBeANonNegative64BitValue)
{
    // The experience is high * 2^32 plus the low part as unsigned: low -1 with high 1 is
    // 4294967296 + 4294967295 = 8589934591. With high 0, a low part of -1 fails the load instead
    // of counting as 4294967295. exp is compared only where loads is 1.
    const struct
    {
        const char* low;
        const char* high;
        int32_t loads;
        int64_t exp;
    } cases[] = {
        {"-1", "0", 0, 0},
        {"-1", "1", 1, 8589934591LL}, // 2^33 - 1: the low part taken unsigned
        {"2147483647", "0", 1, 2147483647LL},
        {"0", "0", 1, 0},
        {"5", "-1", 0, 0},
        {"0", "2147483647", 1, 2147483647LL << 32},
    };
    // The creator is used without RegisterAll, so its path is set by hand before a table is
    // created.
    SPlayerLvCfgCreator* creator = SPlayerLvCfgCreator::GetInstance(0);
    creator->SetFilePath(LvPath(0).c_str());
    for (const auto& c : cases)
    {
        // The bad row is the second, so the check runs past the first.
        TWriteTabTable(LvPath(0), LV_COLUMNS, {{"1", "10", "0"}, {"2", c.low, c.high}});
        ILogicCfg* table = creator->Create();
        // Reading and checking are separate steps: the verdict on the values comes from Load,
        // which needs the rows read first.
        table->ReadFile();
        EXPECT_EQ(table->Load(nullptr), c.loads) << c.low << " " << c.high;
        if (c.loads)
        {
            STabConfigRow row;
            ASSERT_EQ(static_cast<SPlayerLvCfg*>(table)->GetRow(&row, 1), 1);
            EXPECT_EQ(SPlayerLvCfg::GetLvExp(row), c.exp);
        }
        // Each round gives back the table it created, also after a refused load.
        table->Release();
    }
}

TEST_F(SPlayerTablesTest, RegisterAllRegistersTheFourTablesWithFlagOneAndStopsAtARefusal)
{
    // Registering gives each creator its path; a missing file is reported only later, by LoadAll.
    EXPECT_EQ(SPlayerLvCfg::RegisterAll(), 1);
    for (int32_t prof = 0; prof < SPlayerLvCfg::PROF_COUNT; ++prof)
        EXPECT_EQ(SPlayerLvCfgCreator::GetInstance(prof)->GetFilePath(), LvPath(prof));
    EXPECT_EQ(SPlayerLvCfgCreator::GetInstance(4), nullptr);
    EXPECT_EQ(SPlayerLvCfgCreator::GetInstance(-1), nullptr);
    // The names are taken: a second registration is refused.
    EXPECT_EQ(SPlayerLvCfg::RegisterAll(), 0);

    // A missing level file fails the start-up load by the table's name.
    WriteLvTables(1);
    // Only profession 2 loses its file, so the name in the log must be PlayerLv20: profession 2,
    // then 0, as in levelup_2_0.
    std::remove(LvPath(2).c_str());
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_NE(m_log.GetString().find("PlayerLv20 Cfg Load Failed"), std::string::npos)
        << m_log.GetString();
}

TEST_F(SPlayerTablesTest, BindLeavesSlotsOfUnregisteredTablesEmpty)
{
    SPlayerLvSet set;
    std::map<std::string, ILogicCfgReader*> taken;
    // With nothing to take, Bind must leave the map as it is; looking names up with operator[]
    // would add null entries, which the next check would catch.
    set.Bind(&taken);
    EXPECT_TRUE(taken.empty());
    for (int32_t prof = 0; prof < SPlayerLvSet::SLOT_COUNT; ++prof)
        EXPECT_EQ(set.GetTable(prof, 0), nullptr);
}
} // namespace
