/*
 * Pins the column order of the movie and movie dialog tables, then reads a generated movie table
 * back through its accessors. The declaration test asks the creators alone and needs no table
 * file. The fixture writes a tab-separated file, lets the creator make the table object, reads and
 * loads it, and releases it after the test. Number cells are built from their row and column, so a
 * wrong result shows which cell was read instead.
 */
#include "client/logic/movie/SMovieCfg.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/movie/SMovieDialogCfg.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
// The size assertion guards the indexing below it. Being fatal, it leaves this helper at once, but
// the calling test goes on with its next statement.
void ExpectMovieColumns(const STabConfigCreator* creator, size_t count,
                        const std::vector<std::pair<int32_t, const char*>>& names)
{
    const STabConfigDec* dec = creator->GetDeclaration();
    ASSERT_EQ(dec->cols.size(), count) << creator->GetFilePath();
    for (const auto& [col, name] : names)
        EXPECT_EQ(dec->cols[size_t(col)].name, name) << col;
}

TEST(SMovieTablesDeclTest, ColumnsAreDeclaredInTheirFixedOrder)
{
    // The list is a sample, not the whole table: a column inserted or dropped between two listed
    // positions shifts the later names and fails there. Positions 2 and 5, for example, hold the
    // first and last of four profession columns.
    ExpectMovieColumns(SMovieCreator::GetInstance(), SMovieCfg::COL_COUNT,
                       {{0, "movie_cfg_id"},
                        {1, "movie_cfg_name"},
                        {2, "movie_prof_chg_0"},
                        {5, "movie_prof_chg_3"},
                        {6, "movie_cfg_flag"},
                        {7, "movie_cfg_fadtype"},
                        {8, "movie_cfg_desc"},
                        {9, "movie_endmovie_id"},
                        {13, "movie_cfg_endmainrole_z"},
                        {16, "movie_cfg_endmainyaw"},
                        {18, "movie_cfg_webnouse"},
                        {19, "movie_cfg_jump_action"},
                        {22, "movie_cfg_showspecail_rolename"}});
    EXPECT_STREQ(SMovieCreator::GetInstance()->GetFilePath(), "./settings/other/movie.txt");
    EXPECT_EQ(SMovieCreator::GetInstance()->GetDeclaration()->cols[19].kind,
              STabConfigCol::KIND_STR);

    // 125 is 5 leading columns plus 15 stages of 8 columns. Stage n starts at 5 + 8 * n, so stage
    // 14 starts at 117 and its last column is 124.
    ExpectMovieColumns(SMovieDialogCreator::GetInstance(), 125,
                       {{0, "moviedialog_id"},
                        {1, "moviedialog_prof0_trans_id"},
                        {3, "moviedialog_prof2_trans_id"},
                        {4, "moviedialog_endscript"},
                        {5, "moviedialog_stage0_movieid"},
                        {6, "moviedialog_stage0_subtitle"},
                        {12, "moviedialog_stage0_dialog_funcid"},
                        {13, "moviedialog_stage1_movieid"},
                        {117, "moviedialog_stage14_movieid"},
                        {124, "moviedialog_stage14_dialog_funcid"}});
    EXPECT_EQ(SMovieDialogCfg::StageCol(14, SMovieDialogCfg::STAGE_DIALOG_FUNCID), 124);
    EXPECT_STREQ(SMovieDialogCreator::GetInstance()->GetFilePath(),
                 "./settings/other/moviedialog.txt");
}

// The movie table written with three rows whose id column counts down from 9: rows are found
// by their position.
class SMovieCfgTest : public TCoreCfgFixture
{
protected:
    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        std::vector<std::string> rows;
        std::string header;
        for (const STabConfigCol& col : SMovieCreator::GetInstance()->GetDeclaration()->cols)
            header += (header.empty() ? "" : "\t") + col.name;
        rows.push_back(header);
        // The second line stays empty and the data starts on the third; the tests count that first
        // data row as id 1.
        rows.push_back("");
        for (int32_t row = 0; row < 3; ++row)
        {
            std::string line;
            for (int32_t col = 0; col < SMovieCfg::COL_COUNT; ++col)
            {
                // The value is 100 times the one-based row plus the column. Row index 1, column 7
                // gives 207, which GetFadeType(2) has to return.
                std::string cell = std::to_string(100 * (row + 1) + col);
                // The ids are 9, 8 and 7, so none of them equals a valid position from 1 to 3. A
                // lookup by id column could not pass by accident.
                if (col == SMovieCfg::COL_ID)
                    cell = std::to_string(9 - row);
                else if (col == SMovieCfg::COL_NAME || col >= SMovieCfg::COL_JUMP_ACTION ||
                         col == SMovieCfg::COL_DESC)
                    cell = "t" + cell;
                line += (col ? "\t" : "") + cell;
            }
            rows.push_back(line);
        }
        WriteGameFile("settings/other/movie.txt", Rows(rows));
        ILogicCfg* table = SMovieCreator::GetInstance()->Create();
        table->ReadFile();
        ASSERT_EQ(table->Load(nullptr), 1);
        cfg = static_cast<SMovieCfg*>(table);
    }
    void TearDown() override
    {
        // cfg is still null if a fatal assertion ended SetUp before the table was handed over.
        if (cfg)
            cfg->Release();
        TCoreCfgFixture::TearDown();
    }

    SMovieCfg* cfg = nullptr;
};

TEST_F(SMovieCfgTest, AccessorsReadTheRowOfTheIdAndAnswerZeroOutsideTheTable)
{
    EXPECT_EQ(cfg->GetMovieNum(), 3);
    // Valid positions run from 1 to GetMovieNum(). 0, 4 and -1 lie just outside and have to answer
    // 0 rather than a neighbouring row.
    EXPECT_EQ(cfg->GetFlag(0), 0);
    EXPECT_EQ(cfg->GetFlag(4), 0);
    EXPECT_EQ(cfg->GetFlag(-1), 0);
    EXPECT_EQ(cfg->GetFlag(3), 306) << "the last row";
    EXPECT_EQ(cfg->GetFlag(1), 106) << "found by position, not by its id column (9)";
    EXPECT_EQ(cfg->GetIntAttr(1, SMovieCfg::COL_ID), 9);
    EXPECT_EQ(cfg->GetFadeType(2), 207);
    EXPECT_EQ(cfg->GetEndMovieId(2), 209);
    EXPECT_EQ(cfg->GetEndMovieId(5), 0);
    EXPECT_EQ(cfg->GetIntAttr(2, SMovieCfg::COL_WEB_NO_USE), 218);
    EXPECT_EQ(cfg->GetIntAttr(7, SMovieCfg::COL_WEB_NO_USE), 0);
    EXPECT_STREQ(cfg->GetShowSpecailUI(2), "t221");
    EXPECT_STREQ(cfg->GetShowSpecaiRoleName(3), "t322");
    // Outside the table the text accessors answer an empty string and not null, so a caller can
    // use the result as a C string without a check.
    EXPECT_STREQ(cfg->GetShowSpecaiRoleName(0), "");
    EXPECT_STREQ(cfg->GetName(1), "t101");
    EXPECT_STREQ(cfg->GetName(4), "");
}

TEST_F(SMovieCfgTest, ProfessionReplacementsCoverProfessionsZeroToThree)
{
    struct Case
    {
        int32_t id;
        int32_t prof;
        int32_t expected;
    };
    // Profession p reads column 2 + p, so id 2 with profession 3 gives 205. Professions 4 and -1
    // would land on the flag (206) and name columns, which is why they must answer 0.
    for (const Case& c : {Case{2, 0, 202}, Case{2, 3, 205}, Case{2, 4, 0}, Case{2, -1, 0},
                          Case{0, 1, 0}, Case{4, 1, 0}})
        EXPECT_EQ(cfg->GetMovieChgByProf(c.id, c.prof), c.expected)
            << "id " << c.id << ", profession " << c.prof;
}
} // namespace
