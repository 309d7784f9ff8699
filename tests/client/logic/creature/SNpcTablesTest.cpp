/*
 * Checks the seven NPC and creature configuration tables: their registration order, the values
 * read back, the unit conversions done on load, and the declared columns and keys. Tables are
 * loaded in two ways, either through the registry, which makes them reachable by the global
 * accessors, or singly through LoadAlone, where the test owns the result. Table rows count from 0
 * in GetInt, but row objects are fetched by ids that count from 1. The last test loads nothing and
 * compares the declarations by position, because other code addresses columns and keys by index.
 */
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/SCfgToolFuncs.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/creature/SCreatureCfg.h"
#include "client/logic/creature/SCreatureTemplateSet.h"
#include "client/logic/creature/SNpcCfg.h"
#include "client/logic/creature/SNpcDropSet.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcScaleCfg.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "tests/client/logic/actor/bench/TActorBench.h"

namespace
{
using Keys = std::vector<std::pair<std::string, std::string>>;

// WriteAll serves the tests that load through the registry. LoadAlone serves those that need one
// table with special content or a load that fails.
class SNpcTablesTest : public TActorBench
{
protected:
    // The seven tables with a few rows each.
    void WriteAll()
    {
        // Each file holds only some of its declared columns. Values are matched by header name, so
        // the columns left out show what a missing one reads.
        TWriteTabTable("settings/npc/npcscale.txt", {"npc_scale_type", "npc_scale_val"},
                       {{"1", "1000"}, {"2", "1500"}});
        // The three revive times cover the cases of the conversion: a positive multiple of 50, a
        // positive value below 50, and a negative one. Each row also has its own value in the last
        // drop column, so a read from the wrong row shows.
        TWriteTabTable("./settings/npc/npctemplate.txt",
                       {"npcta_id", "npcta_name", "npcta_type", "npcta_reviveframe",
                        "npcta_dot1_damage_low_0", "npcta_drop_23"},
                       {{"1", "wolf", "1", "1000", "7", "41"},
                        {"2", "guard", "2", "49", "8", "42"},
                        {"3", "statue", "4", "-50", "9", "43"}});
        // The first three values are divided on load, by 400, 50 and 50. 120 is no multiple of 50,
        // so it also shows the rounding. The last two keys are stored as written.
        WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar",
                 {{"npc_defg_normal", "800"},
                  {"npc_relax_interval", "3000"},
                  {"npc_hurtaway_landkeep_frame", "120"},
                  {"npc_attr_combat_val_15", "39"},
                  {"calcdmg_result_prob_min", "54"}});
        TWriteTabTable("./settings/npc/npcdrop.txt", {"npc_drop_id", "npc_drop_gift_rate4"},
                       {{"1", "20"}});
        // 59 and -39 are no multiples of 20, so they show which way the division rounds, and -1 is
        // the value that must not be divided. Resource "a" appears twice.
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_popup_speed_limit",
                        "npc_figure_combatbackward_type"},
                       {{"1", "a", "59", "3"}, {"2", "b", "-1", "4"}, {"3", "a", "-39", "5"}});
        TWriteTabTable("./settings/npc/creature.txt",
                       {"creature_attr_id", "creature_attr_name", "creature_attr_quality10_attrid"},
                       {{"1", "cat", "50"}, {"2", "owl", "51"}});
        // These are the first and the last declared key, so reading both back shows that the whole
        // range of positions lines up.
        WriteIni("./settings/npc/creaturecfg.ini", "CreatureCommonVar",
                 {{"show_cdtime", "5"}, {"creature_lvup_limit", "60"}});
    }

    // A table of `creator` loaded from `text` at the creator's path, outside the registry;
    // null when the load fails. The caller releases it.
    template <class Table, class Creator> Table* LoadAlone(Creator* creator, const char* text)
    {
        // Null text writes nothing, so a test that wants a missing file depends on no earlier step
        // having created it.
        if (text)
            WriteGameFile(creator->GetFilePath(), text);
        ILogicCfg* table = creator->Create();
        // ReadFile has to run before Load. Its result is not looked at here: a missing or
        // malformed file has to show as a zero from Load.
        table->ReadFile();
        if (!table->Load(nullptr))
        {
            // The caller gets only null on failure and has nothing to release, so the table is
            // given up here.
            table->Release();
            return nullptr;
        }
        // The cast is unchecked, so Table must be the type that this creator makes.
        return static_cast<Table*>(table);
    }
};

TEST_F(SNpcTablesTest, TablesRegisterInTheClientOrderAndAnswerThroughTheAccessors)
{
    WriteAll();
    // Before loading no accessor has a table, and no row binds.
    EXPECT_EQ(SGetNpcTemplateSet(), nullptr);
    // Fetching works even before the table exists; the row simply stays unbound, so callers test
    // IsValid rather than the table pointer.
    EXPECT_EQ(SNpcTemplateRow().Fetch(1).IsValid(), 0);
    EXPECT_EQ(SNpcFigureRow().Fetch(1).IsValid(), 0);

    std::vector<std::string> names;
    ASSERT_EQ(TRegisterWrittenTables(&names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"NpcScale", "NpcTemplate", "NpcCfg", "NpcDrop",
                                               "NpcFigure", "creature", "CreatureCfg"}));
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    ASSERT_EQ(TTakeTableReaders(), 1);

    ASSERT_NE(SGetNpcScaleCfg(), nullptr);
    // Row 1 is the second row in the file. Reading the same record by id would use 2.
    EXPECT_EQ(SGetNpcScaleCfg()->GetInt(1, SNpcScaleCfg::COL_VAL), 1500);
    ASSERT_NE(SGetNpcTemplateSet(), nullptr);
    EXPECT_EQ(SGetNpcTemplateSet()->GetRowNum(), 3);
    EXPECT_EQ(SGetNpcTemplateSet()->GetInt(0, SNpcTemplateCol::NPCTA_DOT1_DAMAGE_LOW_0), 7);
    // Drop columns come in groups of four: group 2, entry 3 is offset 4 * 2 + 3 = 11, the column
    // npcta_drop_23. Row 2 is the statue, whose value there is 43.
    EXPECT_EQ(SGetNpcTemplateSet()->GetInt(2, SNpcTemplateCol::NPCTA_DROP_00 + 4 * 2 + 3), 43);
    ASSERT_NE(SNpcComVar(), nullptr);
    // The "_end" key is the last of its range, not one past it: it is npc_attr_combat_val_15.
    EXPECT_EQ(SNpcComVar()->GetInt(0, npc_attr_combat_val_end), 39);
    EXPECT_EQ(SNpcComVar()->GetInt(0, calcdmg_result_prob_min), 54);
    // npcvar_num is the number of keys and so the first invalid index; reading it gives -1.
    EXPECT_EQ(SNpcComVar()->GetInt(0, npcvar_num), -1);
    ASSERT_NE(SGetNpcDropSet(), nullptr);
    // Each gift takes three columns: id, count and rate. Gift 4 starts at offset 3 * 4 = 12, and
    // adding 2 gives its rate.
    EXPECT_EQ(SGetNpcDropSet()->GetInt(0, SNpcDropSet::COL_GIFT_ID_0 + 3 * 4 + 2), 20);
    ASSERT_NE(SGetNpcFigureSet(), nullptr);
    EXPECT_EQ(SGetNpcFigureSet()->GetInt(1, SNpcFigureCol::NPC_FIGURE_COMBATBACKWARD_TYPE), 4);
    ASSERT_NE(SGetCreatureTemplateSet(), nullptr);
    EXPECT_EQ(SGetCreatureTemplateSet()->GetInt(1, SCreatureTemplateSet::COL_COUNT - 1), 51);
    // The core keeps no reader of the creature settings; the scripts find them by name.
    SIniConfigHelper* creatureCfg = SGetCfgAsIni("CreatureCfg");
    ASSERT_NE(creatureCfg, nullptr);
    EXPECT_EQ(creatureCfg->GetInt(0, 0), 5);
    EXPECT_EQ(creatureCfg->GetInt(0, SCreatureCfg::KEY_COUNT - 1), 60);
    // Key 1 is declared but not in the file, so it reads -1 like a missing column.
    EXPECT_EQ(creatureCfg->GetInt(0, 1), -1);

    // Rows by id: id n is row n - 1; 0, negative ids and ids past the last row bind nothing.
    SNpcTemplateRow templateRow;
    // Fetch returns the row itself, which is why IsValid can be chained to it.
    EXPECT_EQ(templateRow.Fetch(2).IsValid(), 1);
    EXPECT_EQ(templateRow.GetTemplateId(), 2);
    EXPECT_STREQ(templateRow.GetStr(SNpcTemplateCol::NPCTA_NAME), "guard");
    for (int32_t id : {0, -1, 4})
    {
        EXPECT_EQ(templateRow.Fetch(id).IsValid(), 0) << id;
        // A failed fetch still remembers the id that was asked for. GetTemplateId therefore does
        // not tell whether a row is bound; only IsValid does.
        EXPECT_EQ(templateRow.GetTemplateId(), id);
        EXPECT_EQ(templateRow.GetInt(SNpcTemplateCol::NPCTA_TYPE), -1) << id;
        EXPECT_STREQ(templateRow.GetStr(SNpcTemplateCol::NPCTA_NAME), "") << id;
    }
    // A column the file lacks reads -1 or "".
    templateRow.Fetch(1);
    EXPECT_EQ(templateRow.GetInt(SNpcTemplateCol::NPCTA_RADIUS), -1);
    EXPECT_STREQ(templateRow.GetStr(SNpcTemplateCol::NPCTA_HEADIMAGE), "");

    SNpcFigureRow figureRow;
    EXPECT_EQ(figureRow.Fetch(3).IsValid(), 1);
    EXPECT_EQ(figureRow.GetFigureId(), 3);
    EXPECT_EQ(figureRow.GetInt(SNpcFigureCol::NPC_FIGURE_COMBATBACKWARD_TYPE), 5);
    // The same variable still held id 3, so these fetches also show that a failure drops the
    // earlier binding.
    EXPECT_EQ(figureRow.Fetch(0).IsValid(), 0);
    EXPECT_EQ(figureRow.Fetch(4).IsValid(), 0);
    EXPECT_EQ(figureRow.GetInt(SNpcFigureCol::NPC_FIGURE_FLAG), -1);

    STabConfigRow creatureRow;
    // GetRow fills the row it is given and reports success as 1. It takes a one-based id as well:
    // 2 is "owl".
    EXPECT_EQ(SGetCreatureTemplateSet()->GetRow(&creatureRow, 2), 1);
    EXPECT_STREQ(creatureRow.GetStr(SCreatureTemplateSet::COL_NAME), "owl");
    EXPECT_EQ(SGetCreatureTemplateSet()->GetRow(&creatureRow, 0), 0);
    // The row was bound to "owl" a moment ago. A failed GetRow must unbind it, or a caller
    // ignoring the result would read the previous creature.
    EXPECT_EQ(creatureRow.IsValid(), 0);
    EXPECT_EQ(SGetCreatureTemplateSet()->GetRow(&creatureRow, 3), 0);
    EXPECT_EQ(SGetCreatureTemplateSet()->GetRow(&creatureRow, -5), 0);
}

TEST_F(SNpcTablesTest, LoadHooksConvertTheirColumns)
{
    WriteAll();
    LoadTables();

    // Template revive times: positive milliseconds become frames of 50 ms.
    const SNpcTemplateSet* templates = SGetNpcTemplateSet();
    ASSERT_NE(templates, nullptr);
    // 1000 / 50 is 20 frames, 49 / 50 truncates to 0, and -50 stays as it is because only positive
    // times are converted.
    const int32_t revive[] = {20, 0, -50};
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(templates->GetInt(row, SNpcTemplateCol::NPCTA_REVIVEFRAME), revive[row]) << row;

    // NPC configuration: the three divisions; keys the file lacks read -1 before them.
    const SNpcCfg* cfg = SNpcComVar();
    ASSERT_NE(cfg, nullptr);
    // 800 / 400 is 2, 3000 / 50 is 60, and 120 / 50 is 2.4, cut to 2.
    EXPECT_EQ(cfg->GetInt(0, npc_defg_normal), 2);
    EXPECT_EQ(cfg->GetInt(0, npc_relax_interval), 60);
    EXPECT_EQ(cfg->GetInt(0, npc_hurtaway_landkeep_frame), 2);
    // This key is absent from the file and is not divided, so it keeps the -1 that marks a missing
    // value.
    EXPECT_EQ(cfg->GetInt(0, npc_max_ai_num), -1);

    // Figure popup speed limits: per frame of 20 a second, toward zero; -1 stays.
    const SNpcFigureSet* figures = SGetNpcFigureSet();
    ASSERT_NE(figures, nullptr);
    // 59 / 20 gives 2 and -39 / 20 gives -1, where rounding down would give -2. The -1 in the
    // middle was never divided; dividing it would turn it into 0.
    const int32_t limits[] = {2, -1, -1};
    for (int32_t row = 0; row < 3; ++row)
        EXPECT_EQ(figures->GetInt(row, SNpcFigureCol::NPC_FIGURE_POPUP_SPEED_LIMIT), limits[row])
            << row;
}

TEST_F(SNpcTablesTest, MissingKeysGoThroughTheConversionAsMinusOne)
{
    // The file has the right section but a single key, so the load succeeds while the keys that
    // get divided are all missing.
    SNpcCfg* cfg =
        LoadAlone<SNpcCfg>(SNpcCfgCreator::GetInstance(), "[NpcCommonVar]\r\nnpc_max_ai_num=3\r\n");
    ASSERT_NE(cfg, nullptr);
    // -1 / 400 and -1 / 50 truncate to 0.
    EXPECT_EQ(cfg->GetInt(0, npc_defg_normal), 0);
    EXPECT_EQ(cfg->GetInt(0, npc_relax_interval), 0);
    EXPECT_EQ(cfg->GetInt(0, npc_hurtaway_landkeep_frame), 0);
    // Keys without a conversion behave differently: the one in the file reads 3, and the absent
    // one below stays -1.
    EXPECT_EQ(cfg->GetInt(0, npc_max_ai_num), 3);
    EXPECT_EQ(cfg->GetInt(0, npc_drop_persist_time), -1);
    cfg->Release();
}

TEST_F(SNpcTablesTest, AFailedReadLoadsNothingAndConvertsNothing)
{
    // No files at all.
    EXPECT_EQ((LoadAlone<SNpcTemplateSet>(SNpcTemplateSetCreator::GetInstance(), nullptr)),
              nullptr);
    // WriteAll is not called in this test, so passing null text here means that the creator finds
    // no file at its path.
    EXPECT_EQ((LoadAlone<SNpcFigureSet>(SNpcFigureSetCreator::GetInstance(), nullptr)), nullptr);
    EXPECT_EQ((LoadAlone<SNpcCfg>(SNpcCfgCreator::GetInstance(), nullptr)), nullptr);
    // A tab file without its update-flag row does not load.
    EXPECT_EQ((LoadAlone<SNpcFigureSet>(SNpcFigureSetCreator::GetInstance(), "npc_figure_id\r\n")),
              nullptr);

    // Registered, the missing file fails the start-up load by name.
    ASSERT_EQ(m_registry->Register("NpcTemplate", SNpcTemplateSetCreator::GetInstance(), 0), 1);
    // One table that cannot load makes the whole LoadAll return 0. The log line carries the name
    // given at registration, not the file path.
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_NE(m_log.GetString().find("NpcTemplate Cfg Load Failed"), std::string::npos);
}

TEST_F(SNpcTablesTest, FindRowByResFindsTheFirstExactName)
{
    // The line holding only a tab is the update-flag row that has to follow the header. Data
    // starts after it, so the first "a" is row 1.
    SNpcFigureSet* figures =
        LoadAlone<SNpcFigureSet>(SNpcFigureSetCreator::GetInstance(),
                                 "npc_figure_id\tnpc_figure_res\r\n\t\r\n1\ta\r\n2\tb\r\n3\ta\r\n");
    ASSERT_NE(figures, nullptr);
    const struct
    {
        const char* res;
        int32_t row;
    } cases[] = {{"a", 1}, {"b", 2}, {"", 0}, {nullptr, 0}, {"c", 0}, {"A", 0}, {"a ", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(figures->FindRowByRes(c.res), c.row) << (c.res ? c.res : "(null)");
    figures->Release();
}

// The declared columns and keys by position: later code reads them by these numbers.
TEST_F(SNpcTablesTest, ColumnsAndKeysAreDeclaredInTheirOrder)
{
    struct Column
    {
        int32_t index;
        const char* name;
        int32_t kind;
    };
    const int32_t I = STabConfigCol::KIND_INT;
    const int32_t S = STabConfigCol::KIND_STR;
    // The count is asserted before any column is indexed. A failed ASSERT leaves only this lambda,
    // so the remaining tables are still checked in the same run.
    auto check =
        [](const STabConfigCreator* creator, int32_t count, const std::vector<Column>& columns)
    {
        const STabConfigDec* dec = creator->GetDeclaration();
        ASSERT_EQ(static_cast<int32_t>(dec->cols.size()), count) << creator->GetFilePath();
        // A set keeps one copy of each name, so a size below the count means that two columns
        // share a name.
        std::set<std::string> names;
        for (const STabConfigCol& col : dec->cols)
            names.insert(col.name);
        EXPECT_EQ(static_cast<int32_t>(names.size()), count) << "duplicate names";
        for (const Column& c : columns)
        {
            EXPECT_EQ(dec->cols[size_t(c.index)].name, c.name) << c.index;
            EXPECT_EQ(dec->cols[size_t(c.index)].kind, c.kind) << c.name;
        }
    };
    // Plain numbers pin a column's position, while enumerators pin that each constant points at
    // the intended name. A column inserted in the middle shifts all later ones and breaks the
    // numeric entries. For example, ai_param_0 at 45 and ai_param_19 at 64 leave exactly 20
    // places. Names such as "exploderist" have to match the file header as spelled.
    check(SNpcTemplateSetCreator::GetInstance(), SNpcTemplateCol::COUNT,
          {{0, "npcta_id", I},
           {2, "npcta_name", S},
           {8, "npcta_cate_2", I},
           {10, "npcta_headimage", S},
           {19, "npcta_instance_drop_2", I},
           {23, "npcta_dlg_content0", S},
           {32, "npcta_dlg_sound4", S},
           {SNpcTemplateCol::NPCTA_REVIVEFRAME, "npcta_reviveframe", I},
           {45, "npcta_ai_param_0", I},
           {64, "npcta_ai_param_19", I},
           {SNpcTemplateCol::NPCTA_KILLEXP_0, "npcta_killexp_0", I},
           {SNpcTemplateCol::NPCTA_LIFE_0, "npcta_life_0", I},
           {SNpcTemplateCol::NPCTA_MINISTUN_0, "npcta_ministun_0", I},
           {SNpcTemplateCol::NPCTA_MINISTUNRESIST_0, "npcta_ministunresist_0", I},
           {SNpcTemplateCol::NPCTA_EXPLODE_0, "npcta_explode_0", I},
           {SNpcTemplateCol::NPCTA_EXPLODERIST_0, "npcta_exploderist_0", I},
           {SNpcTemplateCol::NPCTA_BREAK_0, "npcta_break_0", I},
           {SNpcTemplateCol::NPCTA_BREAKRIST_0, "npcta_breakrist_0", I},
           {160, "npcta_breakrist_11", I},
           {SNpcTemplateCol::NPCTA_DOT0_DAMAGE_LOW_0, "npcta_dot0_damage_low_0", I},
           {SNpcTemplateCol::NPCTA_DOT1_DAMAGE_LOW_0, "npcta_dot1_damage_low_0", I},
           {SNpcTemplateCol::NPCTA_DOT0_DEFENSE_0, "npcta_dot0_defense_0", I},
           {SNpcTemplateCol::NPCTA_DOT1_DEFENSE_0, "npcta_dot1_defense_0", I},
           {SNpcTemplateCol::NPCTA_SPEED_0, "npcta_speed_0", I},
           {SNpcTemplateCol::NPCTA_SAVE_UUID, "npcta_save_uuid", S},
           {SNpcTemplateCol::NPCTA_NPC_AUTOPATH, "npcta_npc_autopath", S},
           {SNpcTemplateCol::NPCTA_SKILL_0, "npcta_skill_0", I},
           {233, "npcta_skill_9", I},
           {SNpcTemplateCol::NPCTA_BARRIER_AUTOFLAG, "npcta_barrier_autoflag", I},
           {SNpcTemplateCol::NPCTA_IGNORE_RESIST_0, "npcta_ignore_resist_0", I},
           {SNpcTemplateCol::NPCTA_DEC_DMG_0, "npcta_dec_dmg_0", I},
           {SNpcTemplateCol::NPCTA_FIGURE_FLAG, "npcta_figure_flag", I},
           {SNpcTemplateCol::NPCTA_FORCE_MINISTUN_PARAM, "npcta_force_ministun_param", I},
           {SNpcTemplateCol::NPCTA_HEALTHBAR_SIZE_0, "npcta_healthbar_size_0", I},
           {SNpcTemplateCol::NPCTA_INTRODUCE, "npcta_introduce", S},
           {SNpcTemplateCol::NPCTA_NPC_AUTOPATH_FIX, "npcta_npc_autopath_fix", S},
           {SNpcTemplateCol::NPCTA_RPSCALE, "npcta_rpscale", I},
           {SNpcTemplateCol::NPCTA_DROP_00, "npcta_drop_00", I},
           {280, "npcta_drop_10", I},
           {287, "npcta_drop_23", I},
           {SNpcTemplateCol::NPCTA_MONEYDROP_WEIGHT, "npcta_moneydrop_weight", I}});
    // The kind is checked along with the name: npc_figure_skillwait_res is an integer column
    // although npc_figure_res is a string.
    check(SNpcFigureSetCreator::GetInstance(), SNpcFigureCol::COUNT,
          {{SNpcFigureCol::NPC_FIGURE_RES, "npc_figure_res", S},
           {SNpcFigureCol::NPC_FIGURE_HURT_EF, "npc_figure_hurt_ef", S},
           {SNpcFigureCol::NPC_FIGURE_SKILLWAIT_RES, "npc_figure_skillwait_res", I},
           {SNpcFigureCol::NPC_FIGURE_REVIVE_EF, "npc_figure_revive_ef", S},
           {SNpcFigureCol::NPC_FIGURE_RUN_DISTANCE, "npc_figure_run_distance", I},
           {SNpcFigureCol::NPC_FIGURE_POPUP_SPEED_LIMIT, "npc_figure_popup_speed_limit", I},
           {SNpcFigureCol::NPC_FIGURE_COMBATBACKWARD_TYPE, "npc_figure_combatbackward_type", I}});
    // The numbers confirm the three-column gift layout: count1 at 10 puts gift 0 at 10 - 3 - 1 =
    // 6, and rate4 is then 6 + 3 * 4 + 2 = 20.
    check(SNpcDropSetCreator::GetInstance(), SNpcDropSet::COL_COUNT,
          {{SNpcDropSet::COL_DESC, "npc_drop_desc", S},
           {SNpcDropSet::COL_MONEY, "npc_drop_money", I},
           {SNpcDropSet::COL_GIFT_ID_0, "npc_drop_gift_id0", I},
           {10, "npc_drop_gift_count1", I},
           {20, "npc_drop_gift_rate4", I}});
    check(SNpcScaleCfgCreator::GetInstance(), 3,
          {{SNpcScaleCfg::COL_DESC, "npc_scale_desc", S},
           {SNpcScaleCfg::COL_VAL, "npc_scale_val", I}});
    // Position 50 is the column that the accessor test reads as COL_COUNT - 1, so a column
    // appended to this table affects both tests.
    check(SCreatureTemplateSetCreator::GetInstance(), SCreatureTemplateSet::COL_COUNT,
          {{4, "creature_attr_square_icon", S},
           {SCreatureTemplateSet::COL_NPC_TMP_ID, "creature_attr_npc_tmp_id", I},
           {13, "creature_attr_skillid_4", I},
           {SCreatureTemplateSet::COL_ATTR_BASE_0, "creature_attr_attr_base0", I},
           {SCreatureTemplateSet::COL_ATTR_APPEND_0, "creature_attr_attr_append0", I},
           {SCreatureTemplateSet::COL_USE_TYPE, "creature_attr_use_type", I},
           {SCreatureTemplateSet::COL_QUALITY_0_ATTRID, "creature_attr_quality0_attrid", I},
           {50, "creature_attr_quality10_attrid", I}});

    const std::vector<SIniConfigSectionDec>* npcCfg = SNpcCfgCreator::GetInstance()->GetSections();
    // Asserted and not just expected, because the next lines index section 0. The key count below
    // is asserted for the same reason.
    ASSERT_EQ(npcCfg->size(), 1u);
    EXPECT_EQ((*npcCfg)[0].name, "NpcCommonVar");
    ASSERT_EQ((*npcCfg)[0].keys.size(), size_t(npcvar_num));
    // The begin and end constants are paired with the numbered names they must hit: "_begin" is
    // number 0, and "_end" is the last number itself, 3 for the resist keys and 15 for the combat
    // values.
    const std::pair<int32_t, const char*> keys[] = {
        {npc_drop_persist_time, "npc_drop_persist_time"},
        {npc_defg_normal, "npc_defg_normal"},
        {npc_ministun_resist_prof_begin, "npc_ministun_resist_prof_0"},
        {npc_ministun_resist_prof_end, "npc_ministun_resist_prof_3"},
        {npc_ministun_resist_common, "npc_ministun_resist_common"},
        {npc_nodmg_base, "npc_nodmg_base"},
        {npc_attr_combat_val_begin, "npc_attr_combat_val_0"},
        {npc_attr_combat_val_end, "npc_attr_combat_val_15"},
        {npc_combat_limit_h, "npc_combat_limit_h"},
        {npc_max_ai_num, "npc_max_ai_num"},
        {calcdmg_result_prob_min, "calcdmg_result_prob_min"}};
    for (const auto& [index, name] : keys)
        EXPECT_EQ((*npcCfg)[0].keys[size_t(index)].name, name) << index;

    const std::vector<SIniConfigSectionDec>* creatureCfg =
        SCreatureCfgCreator::GetInstance()->GetSections();
    ASSERT_EQ(creatureCfg->size(), 1u);
    EXPECT_EQ((*creatureCfg)[0].name, "CreatureCommonVar");
    ASSERT_EQ((*creatureCfg)[0].keys.size(), size_t(SCreatureCfg::KEY_COUNT));
    // These positions are written as plain numbers on purpose: a key inserted before one of them
    // must fail here, since its readers would otherwise pick up a neighbouring value.
    EXPECT_EQ((*creatureCfg)[0].keys[3].name, "skillup_limit0");
    EXPECT_EQ((*creatureCfg)[0].keys[8].name, "weight_atk");
    EXPECT_EQ((*creatureCfg)[0].keys[24].name, "creature_lvup_limit");

    // The scale table is the one file named without "./".
    EXPECT_STREQ(SNpcScaleCfgCreator::GetInstance()->GetFilePath(), "settings/npc/npcscale.txt");
    EXPECT_STREQ(SNpcTemplateSetCreator::GetInstance()->GetFilePath(),
                 "./settings/npc/npctemplate.txt");
}
} // namespace
