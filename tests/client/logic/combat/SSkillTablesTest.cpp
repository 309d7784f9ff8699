/*
 * Exercises the skill configuration tables: declared column order, checks and conversions on
 * loading, lookups derived from the rows, and reloads. The tests write small table files, then
 * load one table alone with LoadAlone or a whole set through m_registry. A table loaded alone is
 * released by the test that loaded it, while registry tables are reached through accessors that
 * answer once the readers have been taken after LoadAll. In a reload, flagged columns take the new
 * file's values, and unflagged ones keep the earlier values for rows that already existed.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/combat/SMainSeriesRelationSet.h"
#include "client/logic/combat/SProfSkillMainSeriesRelationSet.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillLvRtCfg.h"
#include "client/logic/combat/SSkillNumeric.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/combat/SStatusTemplateSet.h"
#include "client/logic/config/ILogicCfgWriter.h"
#include "client/logic/config/STabConfigRow.h"
#include "tests/client/logic/combat/TSkillCfgFixture.h"
#include "tests/client/logic/support/TBytes.h"

namespace
{
// Declarations ----------------------------------------------------------

void ExpectColumns(const STabConfigCreator* creator, size_t count,
                   const std::vector<std::pair<int32_t, const char*>>& names)
{
    // The size check must come before the loop, because the loop indexes cols directly and a
    // shorter declaration would be read out of bounds. A fatal assertion leaves only this helper,
    // so the calling test goes on to its next table.
    const STabConfigDec* dec = creator->GetDeclaration();
    ASSERT_EQ(dec->cols.size(), count) << creator->GetFilePath();
    // The column index is printed on a failure, so a shifted block of columns shows where the
    // shift starts.
    for (const auto& [col, name] : names)
        EXPECT_EQ(dec->cols[size_t(col)].name, name) << col;
}

// Readers address cells by column index, so a column inserted or moved would silently redirect
// every later index. The samples sit mostly at the ends of repeated groups, where such a shift
// shows up, and the total count catches columns added after the last sample.
TEST(SSkillTablesDeclTest, ColumnsAreDeclaredInTheirFixedOrder)
{
    ExpectColumns(SSkillTemplateSetCreator::GetInstance(), SSkillTemplateCol::COUNT,
                  {{0, "skill_attr_id"},
                   {4, "skill_attr_tips_desc_ex"},
                   {12, "skill_attr_style"},
                   {33, "skill_attr_hurtpercent"},
                   {36, "skill_attr_category_2"},
                   {43, "skill_attr_damage_val_0"},
                   {47, "skill_attr_damage_lvp_1"},
                   {51, "skill_attr_damage_lvp2_2"},
                   {64, "skill_attr_incostatus_prb0"},
                   {65, "skill_attr_incostatus_tgt0"},
                   {71, "skill_attr_filter_param1"},
                   {74, "skill_unable_image"},
                   {91, "skill_attr_ministuntime"},
                   {101, "skill_attr_act_script"},
                   {111, "skill_user_data_valdisplaytype_0"},
                   {119, "skill_user_data_valdisplaytype_2"},
                   {126, "skill_attr_movie_5"},
                   {132, "skill_attr_movie_enmey_5"},
                   {141, "skill_attr_cast_ctrl_id"},
                   {146, "skill_attr_cast_ctrl_hit_atkef4"},
                   {147, "skill_attr_cast_ctrl_hit_defef0"},
                   {156, "skill_attr_cast_ctrl_hit_callbackef4"}});
    // The kind matters as well as the position, because a text column read as an integer gives -1
    // and an integer column read as text gives an empty string.
    EXPECT_EQ(SSkillTemplateSetCreator::GetInstance()->GetDeclaration()->cols[101].kind,
              STabConfigCol::KIND_STR);
    EXPECT_STREQ(SSkillTemplateSetCreator::GetInstance()->GetFilePath(),
                 "./settings/skill/skilltemplate.txt");

    ExpectColumns(SMainSeriesRelationSetCreator::GetInstance(), SMainSeriesRelationSet::COL_COUNT,
                  {{0, "mainseries_id"},
                   {2, "mainseries_icon"},
                   {4, "mainseries_subskill_0"},
                   {39, "mainseries_subskill_35"}});
    // Twelve columns are the profession, the player series and ten series cells, so the last cell,
    // number 9, sits at index 11.
    ExpectColumns(
        SProfMainSeriesRelationSetCreator::GetInstance(), 12,
        {{0, "prof_main_prof"}, {2, "prof_main_mainseries_0"}, {11, "prof_main_mainseries_9"}});
    ExpectColumns(SSkillLvRtCfgCreator::GetInstance(), 4,
                  {{1, "skill_lv_costenergyp"}, {3, "skill_lv_boundary_limit"}});
    // Ten columns are five integer parameters at 0 to 4 followed by five text parameters from 5
    // on. Instance 0 stands for the whole family here.
    ExpectColumns(SSkillNumericCreator::GetInstance(0), 10,
                  {{4, "skill_numeric_param_4"}, {5, "skill_numeric_param_str_0"}});
    ExpectColumns(SStatusTemplateSetCreator::GetInstance(), SStatusTemplateSet::COL_COUNT,
                  {{0, "status_id"},
                   {9, "status_category_0"},
                   {11, "status_category_2"},
                   {18, "status_save"},
                   {21, "status_extra_param_2"},
                   {25, "status_desc"},
                   {28, "status_body_efid_0"},
                   {32, "status_body_efid_4"},
                   {36, "status_attr_type"}});
    EXPECT_STREQ(SStatusTemplateSetCreator::GetInstance()->GetFilePath(),
                 "./settings/skill/status.txt");
}

// Skill templates -------------------------------------------------------

class SSkillTemplateSetTest : public TSkillCfgFixture
{
protected:
    // Loads the template file as it is on disk at that moment. With a previous table the load is a
    // reload that merges by column flags, and without one it is a first load. A null result means
    // the load failed; otherwise the caller must release the table, and the previous one stays the
    // caller's to release too.
    SSkillTemplateSet* Load(ILogicCfg* previous = nullptr)
    {
        return LoadAlone<SSkillTemplateSet>(SSkillTemplateSetCreator::GetInstance(), previous);
    }
};

TEST_F(SSkillTemplateSetTest, EveryCheckFailsTheLoad)
{
    // Each pair puts one value just outside a column's accepted range, so a case can fail for that
    // column alone. Style is tried on both sides, since 0 to 3 is bounded at each end.
    const std::pair<const char*, const char*> cases[] = {
        {"skill_attr_style", "4"},
        {"skill_attr_style", "-1"},
        {"skill_attr_basictype", "2"},
        {"skill_attr_lv", "0"},
        {"skill_attr_max_lv", "0"},
        {"skill_attr_target", "-1"},
        {"skill_attr_damage_type", "2"},
        {"skill_attr_hurtpercent", "-1"},
        // A checked column the file lacks reads -1.
        {"skill_attr_lv", ""},
    };
    for (const auto& [column, value] : cases)
    {
        // The log keeps growing across cases, and some columns appear more than once. Searching
        // only from the old length keeps the message of an earlier case from satisfying a later
        // one.
        const size_t logged = m_log.GetString().size();
        // The first row is left at the fixture's defaults and the bad cell goes into the second,
        // so the expected message also proves that the reported number is the row's position
        // counted from 1.
        WriteTemplates({{}, {{column, value}}});
        EXPECT_EQ(Load(), nullptr) << column << " " << value;
        EXPECT_NE(m_log.GetString().find(std::string("Skill template 2: ") + column, logged),
                  std::string::npos)
            << m_log.GetString();
    }
    // The edges of the ranges pass.
    WriteTemplates({{{"skill_attr_style", "3"},
                     {"skill_attr_basictype", "1"},
                     {"skill_attr_damage_type", "1"},
                     {"skill_attr_target", "0"}}});
    // Loading these limits together guards against a check that is off by one: style 3, basic type
    // 1, damage type 1 and target 0 must all be accepted.
    SSkillTemplateSet* table = Load();
    ASSERT_NE(table, nullptr);
    table->Release();
}

TEST_F(SSkillTemplateSetTest, FailedCheckIsReportedByTheRegistry)
{
    // The same bad style as above, but loaded through the registry, which must turn the table's
    // failed load into a 0 from LoadAll and log the name the table was registered under.
    WriteTemplates({{{"skill_attr_style", "4"}}});
    ASSERT_EQ(m_registry->Register("SkillTemplate", SSkillTemplateSetCreator::GetInstance(), 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_NE(m_log.GetString().find("SkillTemplate Cfg Load Failed"), std::string::npos);
}

TEST_F(SSkillTemplateSetTest, TimesBecomeTicksAndAnglesSixteenBitUnits)
{
    // Times are divided by 50 and truncated, so 120 and 149 both become 2, 49 becomes 0 and 50
    // becomes 1. The parameter counts as an angle only when the filter type is 2, which is why 90
    // appears once with type 2 and once with type 1.
    WriteTemplates({{{"skill_attr_ministuntime", "120"},
                     {"skill_attr_combat_extime", "149"},
                     {"skill_attr_actno_interruptime", "49"},
                     {"skill_attr_filter_type", "2"},
                     {"skill_attr_filter_param1", "90"}},
                    {{"skill_attr_ministuntime", "0"},
                     {"skill_attr_combat_extime", "-5"},
                     {"skill_attr_actno_interruptime", "50"},
                     {"skill_attr_filter_type", "1"},
                     {"skill_attr_filter_param1", "90"}},
                    {{"skill_attr_ministuntime", "-5"},
                     {"skill_attr_filter_type", "2"},
                     {"skill_attr_filter_param1", "360"}}});
    SSkillTemplateSet* table = Load();
    ASSERT_NE(table, nullptr);
    struct Expected
    {
        int32_t ministun, extime, interrupt, param;
    };
    // An angle is scaled by 65535 / 360 and truncated: 90 gives 16383.75, stored as 16383, and 360
    // gives 65535. A time of -5 must stay -5, since dividing it would give 0 and lose the negative
    // value. The third row sets neither the extra time nor the interrupt time, and both read 0.
    const Expected expected[] = {{2, 2, 0, 16383}, {0, -5, 1, 90}, {-5, 0, 0, 65535}};
    for (int32_t row = 0; row < 3; ++row)
    {
        EXPECT_EQ(table->GetInt(row, SSkillTemplateCol::MINISTUNTIME), expected[row].ministun);
        EXPECT_EQ(table->GetInt(row, SSkillTemplateCol::COMBAT_EXTIME), expected[row].extime);
        EXPECT_EQ(table->GetInt(row, SSkillTemplateCol::ACTNO_INTERRUPTIME),
                  expected[row].interrupt);
        EXPECT_EQ(table->GetInt(row, SSkillTemplateCol::FILTER_PARAM1), expected[row].param);
    }
    table->Release();
}

TEST_F(SSkillTemplateSetTest, AReloadConvertsFromTheFileValuesOnce)
{
    // The values are chosen so that a second conversion would show: 1000 becomes 20, and
    // converting 20 again would give 0.
    WriteTemplates({{{"skill_attr_ministuntime", "1000"},
                     {"skill_attr_combat_extime", "500"},
                     {"skill_attr_filter_type", "2"},
                     {"skill_attr_filter_param1", "180"}}});
    SSkillTemplateSet* first = Load();
    ASSERT_NE(first, nullptr);
    // Confirms that the first generation already holds converted values, which is the state that
    // could be converted twice by the reload below.
    EXPECT_EQ(first->GetInt(0, SSkillTemplateCol::MINISTUNTIME), 20);

    // Unflagged columns keep the first load's values; they are not converted again. The
    // flagged column takes the new file's value, converted.
    WriteTemplates({{{"skill_attr_ministuntime", "7"},
                     {"skill_attr_combat_extime", "1000"},
                     {"skill_attr_filter_type", "2"},
                     {"skill_attr_filter_param1", "7"}}},
                   {"skill_attr_combat_extime"});
    // Only the combat time is flagged, so the 7 written for the stun time and for the angle must
    // both be ignored.
    SSkillTemplateSet* second = Load(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetInt(0, SSkillTemplateCol::MINISTUNTIME), 20);
    // The first load turned 500 into 10; the flagged column now brings 1000, which becomes 20.
    EXPECT_EQ(second->GetInt(0, SSkillTemplateCol::COMBAT_EXTIME), 20);
    // The kept angle is still 180, and 180 * 65535 / 360 is 32767.5, truncated to 32767. The new
    // file's 7 would give 1274.
    EXPECT_EQ(second->GetInt(0, SSkillTemplateCol::FILTER_PARAM1), 32767);

    // A third generation still starts from the file values.
    SSkillTemplateSet* third = Load(second);
    // This load reads the same file with the second table as its base, so it would expose a reload
    // that passes on converted numbers instead of the raw ones.
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetInt(0, SSkillTemplateCol::MINISTUNTIME), 20);
    EXPECT_EQ(third->GetInt(0, SSkillTemplateCol::FILTER_PARAM1), 32767);

    // A flagged filter type changes how the kept angle reads.
    WriteTemplates({{{"skill_attr_filter_type", "1"}}}, {"skill_attr_filter_type"});
    // With the type now 1 the parameter is no longer an angle, so the raw 180 must come back. That
    // works only if the file value has survived all the earlier generations; it could not be
    // recovered exactly from 32767.
    SSkillTemplateSet* fourth = Load(third);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->GetInt(0, SSkillTemplateCol::FILTER_PARAM1), 180);
    // A reload does not take over the table it starts from, so each generation is released once,
    // including those already used as a base.
    for (SSkillTemplateSet* table : {first, second, third, fourth})
        table->Release();
}

TEST_F(SSkillTemplateSetTest, FetchRowAddressesSkillsByPosition)
{
    // The first skill carries the id 9 to show that the id cell plays no part in the lookup;
    // position 1 finds it. The second sets the last declared column, so that the end of the row is
    // read as well.
    WriteTemplates({{{"skill_attr_id", "9"}}, {{"skill_attr_cast_ctrl_hit_callbackef4", "boom"}}});
    SSkillTemplateSet* table = Load();
    ASSERT_NE(table, nullptr);
    STabConfigRow row;
    ASSERT_EQ(table->FetchRow(&row, 1), 1);
    EXPECT_EQ(row.GetInt(SSkillTemplateCol::ID), 9);
    EXPECT_STREQ(row.GetStr(SSkillTemplateCol::NAME), "skill1");
    ASSERT_EQ(table->FetchRow(&row, 2), 1);
    // COUNT - 1 is index 156, the highest valid column.
    EXPECT_STREQ(row.GetStr(SSkillTemplateCol::COUNT - 1), "boom");
    // A text column read as an integer, a column past the table, a column the file lacks.
    EXPECT_EQ(row.GetInt(SSkillTemplateCol::NAME), -1);
    EXPECT_EQ(row.GetInt(SSkillTemplateCol::COUNT), -1);
    EXPECT_EQ(row.GetInt(SSkillTemplateCol::QUALITY), -1);
    EXPECT_STREQ(row.GetStr(SSkillTemplateCol::ICON), "");
    for (int32_t id : {0, -1, 3})
    {
        // The same row object still points at skill 2 when this loop starts. A failed fetch must
        // therefore reset it, or a caller that ignored the result would read the previous skill's
        // cells.
        EXPECT_EQ(table->FetchRow(&row, id), 0) << id;
        EXPECT_EQ(row.IsValid(), 0) << id;
        EXPECT_EQ(row.GetInt(SSkillTemplateCol::STYLE), -1) << id;
        EXPECT_STREQ(row.GetStr(SSkillTemplateCol::NAME), "") << id;
    }
    // A null target is refused with 0 even though position 1 exists.
    EXPECT_EQ(table->FetchRow(nullptr, 1), 0);
    table->Release();
}

// Main series and professions -------------------------------------------

class SSkillSeriesTest : public TSkillCfgFixture
{
protected:
    // One row per series with the given sub-skill cells.
    static void WriteSeries(const std::vector<std::vector<int32_t>>& series)
    {
        // The header leaves out the declared column at index 3, so the sub-skill cells land at
        // index 4 and up only because file columns are matched by name and not by their place in
        // the file.
        Cells header{"mainseries_id", "mainseries_name", "mainseries_icon"};
        for (int32_t k = 0; k < SMainSeriesRelationSet::SUBSKILL_COUNT; ++k)
            header.push_back("mainseries_subskill_" + std::to_string(k));
        std::vector<Cells> rows;
        for (size_t s = 0; s < series.size(); ++s)
        {
            // Series are numbered from 1 by position. A row may end before the header does; the
            // cells it lacks count as no sub-skill, so tests list only what they need.
            Cells row{std::to_string(s + 1), "series" + std::to_string(s + 1), "icon"};
            for (int32_t skill : series[s])
                row.push_back(std::to_string(skill));
            rows.push_back(row);
        }
        WriteTable("settings/skill/mainskill.txt", header, rows);
    }

    // One row per profession row: profession, player series, series cells.
    static void WriteProfessions(const std::vector<std::vector<int32_t>>& professions)
    {
        // A profession row starts with two fixed cells, so in the lists passed in here the series
        // cells begin at the third value.
        Cells header{"prof_main_prof", "prof_main_series"};
        for (int32_t k = 0; k < SProfSkillMainSeriesRelationSet::SERIES_COUNT; ++k)
            header.push_back("prof_main_mainseries_" + std::to_string(k));
        std::vector<Cells> rows;
        for (const auto& cells : professions)
        {
            Cells row;
            for (int32_t value : cells)
                row.push_back(std::to_string(value));
            rows.push_back(row);
        }
        WriteTable("settings/skill/profseriesskill.txt", header, rows);
    }
};

TEST_F(SSkillSeriesTest, SkillsBelongToTheLastSeriesListingThem)
{
    // Skill 7 is listed in series 2 and again in series 4, and 4000 and 4001 lie on either side of
    // the highest skill number that is indexed. Zero and negative cells stand between valid ones
    // to show that they are skipped and do not end the list.
    WriteSeries({{5, 0, 4001, 9}, {7, -3}, {4000, 1}, {7}});
    SMainSeriesRelationSet* table =
        LoadAlone<SMainSeriesRelationSet>(SMainSeriesRelationSetCreator::GetInstance());
    ASSERT_NE(table, nullptr);
    // Series 0 is the answer for no series. It covers 4001, which is above the index, 0 and -3,
    // which are never indexed, and 2, which no row lists.
    const std::pair<int32_t, int32_t> seriesOf[] = {{5, 1},    {9, 1}, {7, 4},  {4000, 3}, {1, 3},
                                                    {4001, 0}, {0, 0}, {-3, 0}, {2, 0}};
    for (const auto& [skill, series] : seriesOf)
        EXPECT_EQ(table->GetSeriesOfSkill(skill), series) << skill;
    // Only indexed cells are counted: series 1 has four cells but counts 2, because 0 and 4001
    // drop out. Numbers 0 and 5 lie outside the four series and count 0.
    const int32_t counts[] = {0, 2, 1, 2, 1, 0};
    for (int32_t s = 0; s <= 5; ++s)
        EXPECT_EQ(table->GetSubSkillCnt(s), counts[s]) << s;
    // The flat list runs in series order, then cell order. It keeps skill 7 twice although the
    // lookup names only series 4, so its length matches the sum of the counts, 2 + 1 + 2 + 1.
    EXPECT_EQ(table->GetSubSkillList(), (std::vector<int32_t>{5, 9, 7, 4000, 1, 7}));
    // Cells by position: negatives and what lies outside read 0.
    EXPECT_EQ(table->GetSubSkill(1, 2), 4001);
    // The cell holds -3, which is read back as 0.
    EXPECT_EQ(table->GetSubSkill(2, 1), 0);
    EXPECT_EQ(table->GetSubSkill(1, -1), 0);
    EXPECT_EQ(table->GetSubSkill(1, SMainSeriesRelationSet::SUBSKILL_COUNT), 0);
    EXPECT_EQ(table->GetSubSkill(0, 0), 0);
    EXPECT_EQ(table->GetSubSkill(5, 0), 0);
    EXPECT_STREQ(table->GetSeriesName(2), "series2");
    EXPECT_STREQ(table->GetSeriesName(5), "");
    table->Release();
}

TEST_F(SSkillSeriesTest, AReloadRebuildsTheIndex)
{
    WriteSeries({{1, 2}});
    SMainSeriesRelationSet* first =
        LoadAlone<SMainSeriesRelationSet>(SMainSeriesRelationSetCreator::GetInstance());
    ASSERT_NE(first, nullptr);
    // No column is flagged, so the 3 written for series 1 is dropped and that row keeps skills 1
    // and 2. Skill 1 is then listed in both rows and moves to series 2, the last one, which shows
    // that the index is built from the merged rows.
    WriteSeries({{3}, {1}});
    SMainSeriesRelationSet* second =
        LoadAlone<SMainSeriesRelationSet>(SMainSeriesRelationSetCreator::GetInstance(), first);
    ASSERT_NE(second, nullptr);
    // The unflagged sub-skill columns keep row 1; row 2 is new.
    EXPECT_EQ(second->GetSeriesOfSkill(1), 2);
    EXPECT_EQ(second->GetSeriesOfSkill(2), 1);
    // Skill 3 stood only in the ignored cell, so indexing the file instead of the merged table
    // would wrongly give it series 1.
    EXPECT_EQ(second->GetSeriesOfSkill(3), 0);
    EXPECT_EQ(second->GetSubSkillCnt(2), 1);
    first->Release();
    second->Release();

    // A table without rows loads with an empty index.
    WriteSeries({});
    SMainSeriesRelationSet* empty =
        LoadAlone<SMainSeriesRelationSet>(SMainSeriesRelationSetCreator::GetInstance());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSeriesOfSkill(1), 0);
    EXPECT_EQ(empty->GetSubSkillCnt(1), 0);
    empty->Release();
}

TEST_F(SSkillSeriesTest, SeriesBeyondTwoHundredFiftyFiveKeepTheirNumber)
{
    // 256 is the first number that does not fit in eight bits. Stored in a byte it would wrap to 0
    // and look like a skill without a series. The 255 rows before it list no skills.
    std::vector<std::vector<int32_t>> series(256);
    series[255] = {42};
    WriteSeries(series);
    SMainSeriesRelationSet* table =
        LoadAlone<SMainSeriesRelationSet>(SMainSeriesRelationSetCreator::GetInstance());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetSeriesOfSkill(42), 256);
    table->Release();
}

TEST_F(SSkillSeriesTest, ProfessionsTakeTheirLastRowAndSumTheirSeries)
{
    // Profession 1 has two rows with another profession between them, which separates lookups that
    // use the last row from those that use all rows.
    WriteProfessions({{1, 0, 3, 0, 5, -1}, {0, 0, 2}, {1, 0, 8, 9, -4}});
    SProfSkillMainSeriesRelationSet* table = LoadAlone<SProfSkillMainSeriesRelationSet>(
        SProfMainSeriesRelationSetCreator::GetInstance());
    ASSERT_NE(table, nullptr);
    // Row numbers count from 0 here, and -1 means that the profession has no row.
    EXPECT_EQ(table->GetProfRow(1), 2);
    EXPECT_EQ(table->GetProfRow(0), 1);
    EXPECT_EQ(table->GetProfRow(2), -1);
    // The count covers both rows of profession 1: 3 and 5 from the first, 8 and 9 from the third,
    // with 0 and -1 left out, as is -4. GetProfSeries reads the last row alone, so this count does
    // not tell how many filled cells that row has.
    EXPECT_EQ(table->GetProfSeriesCnt(1, 0), 4);
    EXPECT_EQ(table->GetProfSeriesCnt(0, 0), 1);
    EXPECT_EQ(table->GetProfSeriesCnt(3, 0), 0);
    // Player series 1 finds nothing, since rows are accepted only for player series 0.
    EXPECT_EQ(table->GetProfSeriesCnt(1, 1), 0);
    EXPECT_EQ(table->GetProfSeriesCnt(4, 0), 0);
    EXPECT_EQ(table->GetProfSeriesCnt(-1, 0), 0);
    EXPECT_EQ(table->GetProfSeries(1, 0, 0), 8);
    EXPECT_EQ(table->GetProfSeries(1, 0, 1), 9);
    EXPECT_EQ(table->GetProfSeries(1, 0, 2), 0); // -4
    EXPECT_EQ(table->GetProfSeries(1, 0, 3), 0); // a cell the row lacks
    // There are ten series cells, so index 10 is the first one past the end.
    EXPECT_EQ(table->GetProfSeries(1, 0, 10), 0);
    EXPECT_EQ(table->GetProfSeries(1, 0, -1), 0);
    EXPECT_EQ(table->GetProfSeries(1, 1, 0), 0);
    EXPECT_EQ(table->GetProfSeries(2, 0, 0), 0);
    EXPECT_EQ(table->GetProfSeries(4, 0, 0), 0);
    table->Release();
}

TEST_F(SSkillSeriesTest, UnknownProfessionsAndPlayerSeriesFailTheLoad)
{
    // Each bad row breaks one rule only: the first two have a profession on either side of the
    // accepted range, the last two a player series other than 0.
    for (const std::vector<int32_t>& bad :
         {std::vector<int32_t>{4, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}})
    {
        const size_t logged = m_log.GetString().size();
        // A valid row comes first, so the message must name row 2. This number counts from 1,
        // unlike the result of GetProfRow.
        WriteProfessions({{0, 0, 1}, bad});
        EXPECT_EQ(LoadAlone<SProfSkillMainSeriesRelationSet>(
                      SProfMainSeriesRelationSetCreator::GetInstance()),
                  nullptr)
            << bad[0] << " " << bad[1];
        EXPECT_NE(m_log.GetString().find("Profession series row 2", logged), std::string::npos);
    }
}

// Skill levels and numeric tables ---------------------------------------

class SSkillLvRtCfgTest : public TSkillCfgFixture
{
};

TEST_F(SSkillLvRtCfgTest, LevelTotalsSumTheCostsOfTheLevelsBelow)
{
    WriteTable(
        "settings/skill/skllrtcfg.txt",
        {"skill_lv_rt", "skill_lv_costenergyp", "skill_lv_costcrystal", "skill_lv_boundary_limit"},
        {{"1", "5", "0", "0"}, {"2", "10", "0", "0"}, {"3", "20", "0", "0"}});
    SSkillLvRtCfg* table = LoadAlone<SSkillLvRtCfg>(SSkillLvRtCfgCreator::GetInstance());
    ASSERT_NE(table, nullptr);
    // The total for a level adds the costs of rows 2 up to that level, so level 3 gives 10 + 20 =
    // 30 and the 5 in row 1 is never counted. Levels past the last row, up to 120, keep the final
    // sum. Levels outside 1 to 120 give the largest 32-bit integer instead of 0, so they cannot be
    // taken for free.
    const std::pair<int32_t, int32_t> totals[] = {
        {1, 0},    {2, 10},         {3, 30},           {4, 30},
        {120, 30}, {0, 2147483647}, {121, 2147483647}, {-1, 2147483647}};
    for (const auto& [level, total] : totals)
        EXPECT_EQ(table->GetTotalCostPByLv(level), total) << level;
    table->Release();
}

TEST_F(SSkillLvRtCfgTest, LevelTotalsStopAtTheHundredTwentiethLevel)
{
    // Ten rows more than the totals cover. Level 120 adds rows 2 to 120, which is 119 costs of 1,
    // and the rows after that must neither add to it nor make level 121 valid.
    std::vector<Cells> rows;
    for (int32_t i = 0; i < 130; ++i)
        rows.push_back({std::to_string(i + 1), "1"});
    WriteTable("settings/skill/skllrtcfg.txt", {"skill_lv_rt", "skill_lv_costenergyp"}, rows);
    SSkillLvRtCfg* table = LoadAlone<SSkillLvRtCfg>(SSkillLvRtCfgCreator::GetInstance());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTotalCostPByLv(120), 119);
    EXPECT_EQ(table->GetTotalCostPByLv(121), 2147483647);
    table->Release();
}

class SSkillNumericTest : public TSkillCfgFixture
{
protected:
    // Writes one numeric file with only the first and last integer parameter and the last text
    // parameter. The file number goes into the text, so a test can tell which file a table was
    // read from.
    static void WriteNumeric(int32_t n, int32_t value)
    {
        WriteTable("settings/skill/numeric_" + std::to_string(n) + ".txt",
                   {"skill_numeric_param_0", "skill_numeric_param_4", "skill_numeric_param_str_4"},
                   {{std::to_string(value), "4", "text" + std::to_string(n)}});
    }
};

TEST_F(SSkillNumericTest, ExistingFilesRegisterAndOnlyTheFirstFiveBind)
{
    // The gaps at 1 and 3 to 6 show that registration goes by which files exist, and 7 lies beyond
    // the five numbers that can be bound.
    for (int32_t n : {0, 2, 7})
        WriteNumeric(n, 100 + n);
    ASSERT_EQ(SSkillNumeric::RegisterAll(), 1);
    EXPECT_EQ(m_registry->GetLoadOrder(),
              (std::vector<std::string>{"SkillNumeric_0", "SkillNumeric_2", "SkillNumeric_7"}));
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();

    // Nothing is bound yet.
    EXPECT_EQ(SGetSkillNumeric(0), nullptr);
    // Loading alone does not make the tables visible to SGetSkillNumeric. Bind has to run after
    // LoadAll, and it records the names it took in the readers' shared taken set.
    SClientCfgReaders* readers = SGetClientCfgReaders();
    readers->skillNumeric.Bind(&readers->taken);
    ASSERT_NE(SGetSkillNumeric(2), nullptr);
    // The accessor returns the very table the registry has installed, not a copy.
    EXPECT_EQ(SGetSkillNumeric(2), m_registry->GetInstalledCfg("SkillNumeric_2"));
    EXPECT_EQ(SGetSkillNumeric(2)->GetInt(0, SSkillNumeric::COL_PARAM_0), 102);
    EXPECT_EQ(SGetSkillNumeric(2)->GetInt(0, SSkillNumeric::COL_PARAM_0 + 4), 4);
    EXPECT_STREQ(SGetSkillNumeric(2)->GetStr(0, SSkillNumeric::COL_PARAM_STR_0 + 4), "text2");
    EXPECT_EQ(SGetSkillNumeric(0)->GetInt(0, SSkillNumeric::COL_PARAM_0), 100);
    // Null has several causes here: 1 and 5 have no file, 7 is loaded but outside the bound range,
    // and -1 and 9 are outside it as well.
    for (int32_t n : {1, 5, 7, -1, 9})
        EXPECT_EQ(SGetSkillNumeric(n), nullptr) << n;
    EXPECT_EQ(readers->taken.count("SkillNumeric_0"), 1u);
    EXPECT_EQ(readers->taken.count("SkillNumeric_7"), 0u);
    // The registered creators carry their own paths.
    EXPECT_STREQ(SSkillNumericCreator::GetInstance(7)->GetFilePath(),
                 "./settings/skill/numeric_7.txt");
    // Each number needs a creator of its own, because the path belongs to the creator; a shared
    // one would make every registration load the same file.
    EXPECT_NE(SSkillNumericCreator::GetInstance(2), SSkillNumericCreator::GetInstance(7));
    EXPECT_EQ(SSkillNumericCreator::GetInstance(10), nullptr);
    EXPECT_EQ(SSkillNumericCreator::GetInstance(-1), nullptr);

    // After Clear the accessor must return null, although the registry still has the table loaded.
    readers->skillNumeric.Clear();
    EXPECT_EQ(SGetSkillNumeric(2), nullptr);
}

TEST_F(SSkillNumericTest, RegistrationNeedsARegistryAndFailsOnADuplicate)
{
    WriteNumeric(3, 1);
    // The registration goes through the global registry pointer, so taking it away must give 0
    // even though a file exists. The pointer is put back at once because the calls below depend on
    // it.
    SSetLogicCfgMgr(nullptr);
    EXPECT_EQ(SSkillNumeric::RegisterAll(), 0);
    SSetLogicCfgMgr(m_registry);
    ASSERT_EQ(SSkillNumeric::RegisterAll(), 1);
    // The second call finds SkillNumeric_3 already registered and reports the clash instead of
    // passing over it.
    EXPECT_EQ(SSkillNumeric::RegisterAll(), 0);
}

TEST_F(SSkillNumericTest, NoFileRegistersNothingAndSucceeds)
{
    // Numeric files are optional, so finding none counts as success. A 0 here would break callers
    // that chain registrations and stop at the first failure.
    EXPECT_EQ(SSkillNumeric::RegisterAll(), 1);
    EXPECT_TRUE(m_registry->GetLoadOrder().empty());
}

// Status templates ------------------------------------------------------

class SStatusTemplateSetTest : public TSkillCfgFixture
{
};

TEST_F(SStatusTemplateSetTest, TemplatesAnswerByPosition)
{
    // The ids run against the row order, so a lookup by id and one by position would give
    // different rows. The freeze row leaves its last effect cell empty and uses -1 as a real
    // value.
    WriteTable("settings/skill/status.txt",
               {"status_id", "status_name", "status_persist", "status_desc", "status_attr_type",
                "status_body_efid_4"},
               {{"2", "burn", "3000", "hot", "7", "11"}, {"1", "freeze", "-1", "cold", "8", ""}});
    SStatusTemplateSet* table =
        LoadAlone<SStatusTemplateSet>(SStatusTemplateSetCreator::GetInstance());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTemplateNum(), 2);
    // Template 1 is the first data row whatever its status_id says.
    EXPECT_EQ(table->GetTemplateInt(1, SStatusTemplateSet::COL_ID), 2);
    EXPECT_STREQ(table->GetTemplateStr(1, SStatusTemplateSet::COL_NAME), "burn");
    EXPECT_EQ(table->GetTemplateInt(1, SStatusTemplateSet::COL_BODY_EFID_0 + 4), 11);
    // This -1 comes from the cell itself, yet an absent template gives the same number.
    // HasTemplate is what tells the two apart.
    EXPECT_EQ(table->GetTemplateInt(2, SStatusTemplateSet::COL_PERSIST), -1);
    EXPECT_STREQ(table->GetTemplateStr(2, SStatusTemplateSet::COL_DESC), "cold");
    EXPECT_EQ(table->GetTemplateInt(2, SStatusTemplateSet::COL_ATTR_TYPE), 8);
    // Missing rows, columns the file lacks, string columns read as integers and back.
    for (int32_t id : {0, -1, 3})
    {
        EXPECT_EQ(table->HasTemplate(id), 0) << id;
        EXPECT_EQ(table->GetTemplateInt(id, SStatusTemplateSet::COL_PERSIST), -1) << id;
        EXPECT_STREQ(table->GetTemplateStr(id, SStatusTemplateSet::COL_NAME), "") << id;
    }
    EXPECT_EQ(table->GetTemplateInt(1, SStatusTemplateSet::COL_GROUP), -1);
    EXPECT_EQ(table->GetTemplateInt(1, SStatusTemplateSet::COL_NAME), -1);
    EXPECT_EQ(table->GetTemplateInt(1, SStatusTemplateSet::COL_COUNT), -1);
    EXPECT_STREQ(table->GetTemplateStr(1, SStatusTemplateSet::COL_PERSIST), "");
    EXPECT_STREQ(table->GetTemplateStr(1, SStatusTemplateSet::COL_ICON), "");
    table->Release();
}

// The registered set ----------------------------------------------------

class SSkillRegistryTest : public TSkillCfgFixture
{
protected:
    // Writes a small file for each table that RegisterAll registers, with values that refer to one
    // another: the first skill names control 3, whose data file is written last, series 1 lists
    // skill 2, and profession 2 uses series 1.
    void WriteAll()
    {
        WriteTemplates({{{"skill_attr_cast_ctrl_id", "3"}}, {{"skill_attr_ministuntime", "100"}}});
        WriteTable("settings/skill/mainskill.txt", {"mainseries_id", "mainseries_subskill_0"},
                   {{"1", "2"}});
        WriteTable("settings/skill/profseriesskill.txt",
                   {"prof_main_prof", "prof_main_series", "prof_main_mainseries_0"},
                   {{"2", "0", "1"}});
        WriteTable("settings/skill/status.txt", {"status_id", "status_name"}, {{"1", "stun"}});
        WriteTable("settings/skill/skllrtcfg.txt", {"skill_lv_costenergyp"}, {{"0"}, {"6"}});
        WriteTable("settings/skill/numeric_1.txt", {"skill_numeric_param_0"}, {{"11"}});
        // Twelve bytes of header, no key frames, no groups.
        WriteGameFile("settings/skill/data/3.sdd",
                      Bytes("00 00 01 00 1E 00 28 00 C8 00 00 00 00 00"));
    }

    // Registers the tables in the client's order; 1 when every registration worked.
    int32_t RegisterAll()
    {
        // The chain stops at the first registration that fails, so later tables are then not
        // registered at all. The order matters because the registry's load order follows it, with
        // the numeric tables placed just before the control set.
        return m_registry->Register("SkillTemplate", SSkillTemplateSetCreator::GetInstance(), 0) &&
               m_registry->Register("MainSkill", SMainSeriesRelationSetCreator::GetInstance(), 0) &&
               m_registry->Register("ProfSeriesSkill",
                                    SProfMainSeriesRelationSetCreator::GetInstance(), 0) &&
               m_registry->Register("NpcStatus", SStatusTemplateSetCreator::GetInstance(), 0) &&
               m_registry->Register("SkillRtCfg", SSkillLvRtCfgCreator::GetInstance(), 0) &&
               SSkillNumeric::RegisterAll() &&
               m_registry->Register("SkillCtrlCfg", SSkillCtrlSetCreator::GetInstance(), 1);
    }

    // Takes the core's readers of the tables; 1 when every one was there.
    static int32_t TakeReaders()
    {
        // Must run after a successful LoadAll. Each slot is passed by address, so the readers land
        // in the global structure that the accessors use.
        SClientCfgReaders* readers = SGetClientCfgReaders();
        const std::pair<const char*, ILogicCfgReader**> slots[] = {
            {"SkillTemplate", &readers->skillTemplate},
            {"MainSkill", &readers->mainSkill},
            {"ProfSeriesSkill", &readers->profSeriesSkill},
            {"NpcStatus", &readers->npcStatus},
            {"SkillRtCfg", &readers->skillRtCfg},
            {"SkillCtrlCfg", &readers->skillCtrlCfg}};
        int32_t all = 1;
        // Using &= instead of a short-circuit keeps taking the remaining readers after one is
        // absent, while the result still drops to 0.
        for (const auto& [name, slot] : slots)
            all &= STakeClientCfgReader(name, slot);
        // Numeric tables are bound apart from the others and do not affect the result, since any
        // of them may be absent.
        readers->skillNumeric.Bind(&readers->taken);
        return all;
    }
};

TEST_F(SSkillRegistryTest, TablesRegisterInOrderLoadAndAnswerThroughTheAccessors)
{
    WriteAll();
    // Before any reader is taken the accessors return null, so callers must be able to run without
    // the tables.
    EXPECT_EQ(SGetSkillTemplateSet(), nullptr);
    EXPECT_EQ(SGetSkillCtrlSet(), nullptr);
    ASSERT_EQ(RegisterAll(), 1);
    EXPECT_EQ(
        m_registry->GetLoadOrder(),
        (std::vector<std::string>{"SkillTemplate", "MainSkill", "ProfSeriesSkill", "NpcStatus",
                                  "SkillRtCfg", "SkillNumeric_1", "SkillCtrlCfg"}));
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    ASSERT_EQ(TakeReaders(), 1);

    ASSERT_NE(SGetSkillTemplateSet(), nullptr);
    // Row 1 is the second skill, whose 100 became 2, so the conversion also holds for tables
    // loaded through the registry.
    EXPECT_EQ(SGetSkillTemplateSet()->GetInt(1, SSkillTemplateCol::MINISTUNTIME), 2);
    ASSERT_NE(SGetMainSkillSet(), nullptr);
    EXPECT_EQ(SGetMainSkillSet()->GetSeriesOfSkill(2), 1);
    ASSERT_NE(SGetProfSeriesSkillSet(), nullptr);
    EXPECT_EQ(SGetProfSeriesSkillSet()->GetProfSeries(2, 0, 0), 1);
    ASSERT_NE(SGetStatusTemplateSet(), nullptr);
    EXPECT_STREQ(SGetStatusTemplateSet()->GetTemplateStr(1, SStatusTemplateSet::COL_NAME), "stun");
    ASSERT_NE(SGetSkillRtCfgSet(), nullptr);
    // The level file has costs 0 and 6 and no level column; rows count by position, and level 2
    // gives 6.
    EXPECT_EQ(SGetSkillRtCfgSet()->GetTotalCostPByLv(2), 6);
    ASSERT_NE(SGetSkillNumeric(1), nullptr);
    EXPECT_EQ(SGetSkillNumeric(1)->GetInt(0, SSkillNumeric::COL_PARAM_0), 11);
    ASSERT_NE(SGetSkillCtrlSet(), nullptr);
    ASSERT_NE(SGetSkillCtrlSet()->GetSkillDDData(3), nullptr);
    EXPECT_EQ(SGetSkillCtrlSet()->GetSkillDDData(3)->Radius, 200u);
    EXPECT_EQ(SGetSkillCtrlSet()->GetMemSize(), 0u);
}

TEST_F(SSkillRegistryTest, ReloadedTablesRebuildTheirDerivedData)
{
    WriteAll();
    ASSERT_EQ(RegisterAll(), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
    ASSERT_EQ(TakeReaders(), 1);
    // Kept only to compare addresses after the reload. The test holds no reference of its own, so
    // it must not read through this pointer later.
    SSkillCtrlSet* oldCtrl = SGetSkillCtrlSet();

    // The last argument holds the flags, one per column. Flagging the cost column lets the file's
    // values replace the old ones, and the added third row must extend the totals.
    WriteTable("settings/skill/skllrtcfg.txt", {"skill_lv_costenergyp"}, {{"0"}, {"6"}, {"9"}},
               {"1"});
    // Only the sub-skill column is flagged. Without that flag, row 1 would keep skill 2 and skill
    // 5 would belong to no series.
    WriteTable("settings/skill/mainskill.txt", {"mainseries_id", "mainseries_subskill_0"},
               {{"1", "5"}, {"2", "2"}}, {"", "1"});
    WriteGameFile("settings/skill/data/3.sdd", Bytes("00 00 01 00 1E 00 28 00 2C 01 00 00 00 00"));
    SClientCfgReaders* readers = SGetClientCfgReaders();
    for (const char* name : {"SkillRtCfg", "MainSkill", "SkillCtrlCfg"})
    {
        // A writer is prepared, committed and then released, in that order. The commit is checked
        // with a non-fatal expectation so that a failure still reaches Release.
        ILogicCfgWriter* writer = m_registry->GetWriter(name);
        ASSERT_NE(writer, nullptr);
        writer->Prepare();
        EXPECT_EQ(writer->Commit(), 1) << name << m_log.GetString();
        writer->Release();
    }
    // The readers are updated only after all three commits, and before the accessors below are
    // asked for the new values.
    for (ILogicCfgReader* reader : {readers->skillRtCfg, readers->mainSkill, readers->skillCtrlCfg})
        reader->Update();

    // Rows 2 and 3 give 6 + 9 = 15. The old table had no third row and would still answer 6.
    EXPECT_EQ(SGetSkillRtCfgSet()->GetTotalCostPByLv(3), 15);
    EXPECT_EQ(SGetMainSkillSet()->GetSeriesOfSkill(5), 1);
    EXPECT_EQ(SGetMainSkillSet()->GetSeriesOfSkill(2), 2);
    // A reload builds a new control set instead of changing the old one in place, so pointers
    // obtained from the accessor must be fetched again afterwards.
    ASSERT_NE(SGetSkillCtrlSet(), oldCtrl);
    EXPECT_EQ(SGetSkillCtrlSet()->GetSkillDDData(3)->Radius, 300u);
}

TEST_F(SSkillRegistryTest, AMalformedControlFileFailsTheLoadAll)
{
    WriteAll();
    // Overwrites the valid control file with one of eleven bytes, one short of the header. All the
    // other tables stay valid, so the failure can come only from this file.
    WriteGameFile("settings/skill/data/3.sdd", Bytes("00 00 01 00 1E 00 28 00 C8 00 00"));
    // Registration still succeeds, because the damaged content comes to light only when the tables
    // are loaded.
    ASSERT_EQ(RegisterAll(), 1);
    EXPECT_EQ(m_registry->LoadAll(), 0);
    EXPECT_NE(m_log.GetString().find("SkillCtrlCfg Cfg Load Failed"), std::string::npos)
        << m_log.GetString();
}
} // namespace
