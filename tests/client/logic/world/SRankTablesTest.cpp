/*
 * Checks how the rank list, column description and score type tables are declared, loaded and read
 * back. The declaration test asks the creators directly, while the others write small table files
 * and load them with the fixture. Loaded lists are read through the shared rank list set by list
 * id, and a label names by number the column table row that gives it its columns. Unknown lists
 * answer with neutral values.
 */
#include "client/logic/world/SRankListSet.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SRankColDesCfg.h"
#include "client/logic/world/SScoreTypeSet.h"
#include "tests/client/logic/world/TRankCfgFixture.h"

namespace
{
// Needs no fixture, since the creators give out their declarations and file paths without a table
// being loaded.
TEST(SRankTablesDeclTest, ColumnsAreDeclaredInFileOrder)
{
    const STabConfigDec* list = SRankListSetCreator::GetInstance()->GetDeclaration();
    ASSERT_EQ(list->cols.size(), 49u);
    // After 13 columns for the list itself come six label groups of six columns each. Group 0
    // takes columns 13 to 18 and group 5 takes 43 to 48, so 13 + 6 * 6 gives the 49 checked above.
    const std::pair<int32_t, const char*> listNames[] = {{0, "ranklist_id"},
                                                         {2, "ranklist_desc"},
                                                         {12, "ranklist_show_type"},
                                                         {13, "ranklist_label_name_0"},
                                                         {14, "ranklist_label_score_type_id0"},
                                                         {17, "ranklist_label_is_shou_banner0"},
                                                         {18, "ranklist_label_col_des_0"},
                                                         {48, "ranklist_label_col_des_5"}};
    for (const auto& [col, name] : listNames)
        EXPECT_EQ(list->cols[size_t(col)].name, name) << col;
    EXPECT_EQ(std::string(SRankListSetCreator::GetInstance()->GetFilePath()),
              "./settings/task/ranklist.txt");

    // One leading column is followed by six slots of five columns, 1 + 6 * 5 = 31, so slot 5 ends
    // at column 30 with its width scale.
    const STabConfigDec* colDes = SRankColDesCreator::GetInstance()->GetDeclaration();
    ASSERT_EQ(colDes->cols.size(), 31u);
    EXPECT_EQ(colDes->cols[1].name, "rank_col_ui_type_0");
    EXPECT_EQ(colDes->cols[4].name, "rank_col_name_0");
    EXPECT_EQ(colDes->cols[30].name, "rank_col_width_scale_5");

    const STabConfigDec* score = SScoreTypeSetCreator::GetInstance()->GetDeclaration();
    ASSERT_EQ(score->cols.size(), 9u);
    EXPECT_EQ(score->cols[0].name, "rank_type");
    EXPECT_EQ(score->cols[8].name, "rank_need_unique");
    EXPECT_EQ(std::string(SScoreTypeSetCreator::GetInstance()->GetFilePath()),
              "./settings/pointrank.txt");
}

// Puts the shared rank table fixture under this suite's name and adds nothing to it.
class SRankTablesTest : public TRankCfgFixture
{
};

TEST_F(SRankTablesTest, LabelsArePackedAndColumnsCountFromSlotZero)
{
    TRankList list;
    list.name = "a name longer than sixteen";
    // A label is a name, a score type and the number of a column table row. The two without a name
    // are dropped by the load, so Level moves from place 1 to 0 and Fight from 3 to 1.
    list.labels = {{"", 1, 0}, {"Level", 4, 1}, {"", 2, 0}, {"Fight", -3, 2}};
    // A column is a UI type, a string type, a string id, a name and a width. The first row belongs
    // to Level, the second to Fight.
    WriteRankTables({list}, {{{1, 0, 11, "Rank", 2}, {1, 0, 12, "Gap", 0}, {2, 2, 13, "Who", 3}},
                             {{3, 1, 21, "Only", 5}}});
    ASSERT_EQ(LoadRankTables(), 1);
    const SRankListSet* set = SGetRankListSet();
    ASSERT_NE(set, nullptr);

    // The 26 characters written come back cut to the first 16.
    EXPECT_STREQ(set->GetName(1), "a name longer th");
    EXPECT_EQ(set->GetLabelCnt(1), 2);
    EXPECT_STREQ(set->GetLabelName(1, 0), "Level");
    EXPECT_STREQ(set->GetLabelName(1, 1), "Fight");
    EXPECT_STREQ(set->GetLabelName(1, 2), "");
    EXPECT_EQ(set->GetLabelScoreType(1, 0), 4);
    EXPECT_EQ(set->GetLabelScoreType(1, 1), 0); // a negative score type is kept as 0
    EXPECT_EQ(set->FindLabelByScoreType(1, 4), 0);
    // Score type 0 finds Fight, because its -3 was stored as 0.
    EXPECT_EQ(set->FindLabelByScoreType(1, 0), 1);
    EXPECT_EQ(set->FindLabelByScoreType(1, 7), -1);

    // Widths 2, 0, 3: two columns with slot 1 empty, so column 2 is out of reach by count.
    EXPECT_EQ(set->GetColCnt(1, 0), -1);
    // The column calls number the labels from 1, unlike the label calls above, so 1 is Level and 2
    // is Fight. Number 3 is a free label place and gives 0, while 7 is past the six places and
    // gives -1.
    EXPECT_EQ(set->GetColCnt(1, 1), 2);
    EXPECT_EQ(set->GetColCnt(1, 2), 1);
    EXPECT_EQ(set->GetColCnt(1, 3), 0);
    EXPECT_EQ(set->GetColCnt(1, 7), -1);
    EXPECT_EQ(set->GetColWidth(1, 1, 0), 2);
    EXPECT_EQ(set->GetColWidth(1, 1, 1), 0);
    EXPECT_EQ(set->GetColWidth(1, 1, 2), -1);
    EXPECT_STREQ(set->GetColName(1, 1, 0), "Rank");
    // A slot of width 0 keeps nothing of its row: the name Gap and the UI type 1 written for it
    // read back as empty and 0.
    EXPECT_STREQ(set->GetColName(1, 1, 1), "");
    EXPECT_STREQ(set->GetColName(1, 1, 2), "");
    // The slot accessors are not held to the count.
    EXPECT_EQ(set->GetColUiType(1, 1, 2), 2);
    EXPECT_EQ(set->GetColStrType(1, 1, 2), 2);
    EXPECT_EQ(set->GetColStrId(1, 1, 2), 13);
    EXPECT_EQ(set->GetColUiType(1, 1, 1), 0);
    EXPECT_EQ(set->GetColUiType(1, 1, 6), 0);
    EXPECT_EQ(set->GetColUiType(1, 1, 7), -1);
    EXPECT_EQ(set->GetColStrType(1, 1, -1), 0);
    EXPECT_EQ(set->GetColStrId(1, 2, 0), 21);
}

TEST_F(SRankTablesTest, ListFieldsAndNeutralValues)
{
    TRankList first;
    first.enable = 1;
    first.type = 3;
    first.group = 8;
    first.order = 20;
    first.often = 1;
    first.showType = 1;
    first.desc = "best fighters";
    first.labels = {{"All", 5, 9}}; // description row 9 does not exist
    TRankList second;
    second.enable = 0;
    second.order = 10;
    WriteRankTables({first, second}, {{{1, 0, 11, "Rank", 2}}});
    ASSERT_EQ(LoadRankTables(), 1);
    const SRankListSet* set = SGetRankListSet();
    ASSERT_NE(set, nullptr);

    // GetIdAt takes a place counted from 0, where the other getters take a list id. The rows keep
    // their file order: the second list has the smaller order value but still comes second.
    EXPECT_EQ(set->GetIdAt(0), 1);
    EXPECT_EQ(set->GetIdAt(1), 2);
    EXPECT_EQ(set->IsEnabled(1), 1);
    EXPECT_EQ(set->IsEnabled(2), 0);
    EXPECT_EQ(set->GetType(1), 3);
    EXPECT_EQ(set->GetGroupId(1), 8);
    EXPECT_EQ(set->GetOrderId(2), 10);
    EXPECT_EQ(set->IsOftenLookover(1), 1);
    EXPECT_EQ(set->GetShowType(1), 1);
    EXPECT_STREQ(set->GetDesc(1), "best fighters");
    EXPECT_EQ(set->GetLabelCnt(1), 1);
    // The label stays although its column row is missing; it just has no columns.
    EXPECT_EQ(set->GetColCnt(1, 1), 0);
    // A known list without labels gives 0, so it can be told from an unknown list, which gives -1.
    EXPECT_EQ(set->GetLabelCnt(2), 0);
    EXPECT_EQ(set->FindInstRankList(1), 0);

    // The loaded ids are 1 and 2, so these lie just below, just above and in the negative range.
    // Texts fall back to an empty string and not to null, flags and score types to 0, and the
    // other numbers mostly to -1.
    for (int32_t list : {0, 3, -1})
    {
        EXPECT_EQ(set->IsEnabled(list), 0) << list;
        EXPECT_EQ(set->GetOrderId(list), -1) << list;
        EXPECT_EQ(set->IsOftenLookover(list), 0) << list;
        EXPECT_EQ(set->GetType(list), -1) << list;
        EXPECT_EQ(set->GetGroupId(list), -1) << list;
        EXPECT_STREQ(set->GetName(list), "") << list;
        EXPECT_STREQ(set->GetDesc(list), "") << list;
        EXPECT_EQ(set->GetShowType(list), 0) << list;
        EXPECT_EQ(set->GetLabelCnt(list), -1) << list;
        EXPECT_STREQ(set->GetLabelName(list, 0), "") << list;
        EXPECT_EQ(set->GetLabelScoreType(list, 0), 0) << list;
        EXPECT_EQ(set->FindLabelByScoreType(list, 0), -1) << list;
        EXPECT_EQ(set->GetColCnt(list, 1), -1) << list;
        EXPECT_EQ(set->GetColWidth(list, 1, 0), -1) << list;
        EXPECT_EQ(set->GetColUiType(list, 1, 0), -1) << list;
    }
    EXPECT_EQ(set->GetIdAt(2), 0);
    EXPECT_EQ(set->GetIdAt(-1), 0);
}

// Only the rank list is registered here. With a header and no rows there is no label to resolve,
// so the load does not need the other tables.
TEST_F(SRankTablesTest, ZeroRowsLoadWithoutTheOtherTables)
{
    WriteTable("settings/task/ranklist.txt", {"ranklist_id", "ranklist_name"}, {});
    ASSERT_EQ(m_registry->Register("RankList", SRankListSetCreator::GetInstance(), 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 1);
}

// A single default row already makes the other tables necessary. The instance and map tables are
// written and registered, which leaves the column table as the reason for the failure.
TEST_F(SRankTablesTest, RowsWithoutTheColumnTableFailTheLoad)
{
    WriteRankTables({TRankList{}}, {});
    WriteInstanceAndMapTables();
    ASSERT_EQ(m_registry->Register("InstanceChoice", SInstanceChoiceCreator::GetInstance(), 0), 1);
    ASSERT_EQ(m_registry->Register("MapTemplate", SMapTemplateSetCreator::GetInstance(), 0), 1);
    ASSERT_EQ(m_registry->Register("RankList", SRankListSetCreator::GetInstance(), 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 0);
}

TEST_F(SRankTablesTest, ScoreTypeTableLoads)
{
    // The file holds two of the nine declared columns, and the load accepts that.
    WriteTable("settings/pointrank.txt", {"rank_type", "rank_sort"}, {{"3", "1"}});
    ASSERT_EQ(m_registry->Register("pointrank", SScoreTypeSetCreator::GetInstance(), 0), 1);
    EXPECT_EQ(m_registry->LoadAll(), 1);
}
} // namespace
