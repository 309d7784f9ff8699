/*
 * Checks the task, series, task value, activity, first gift, non-regular activity and reward item
 * tables at two levels. The declaration tests take paths, column names and kinds straight from the
 * creators and load nothing. The loaded-table tests write tab-separated files, register creators
 * under fixed names, load the registry, take the readers into the core's record and query the
 * result. That order matters: the files must exist before the load, and the accessors for the task
 * and activity tables answer null until the readers are taken.
 */
#include "client/logic/task/STaskCfgSet.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/task/SActivityCfg.h"
#include "client/logic/task/STaskRwdItemCfgs.h"
#include "client/logic/task/STaskRwdItemSet.h"
#include "client/logic/task/STaskSeriesCfg.h"
#include "client/logic/task/STaskVal.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
// Declarations ----------------------------------------------------------

void ExpectColumns(const STabConfigCreator* creator, size_t count,
                   const std::vector<std::pair<int32_t, const char*>>& names)
{
    // The size is asserted before the loop because the loop indexes the columns without a bounds
    // check. A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    const STabConfigDec* dec = creator->GetDeclaration();
    ASSERT_EQ(dec->cols.size(), count) << creator->GetFilePath();
    // The pairs are samples, not the full list. Together with the count they show a shifted
    // column, since every listed column after the shift would carry a neighbour's name.
    for (const auto& [col, name] : names)
        EXPECT_EQ(dec->cols[size_t(col)].name, name) << col;
}

// The STaskCol values serve as plain indexes into the declared columns, so the enum and the
// declaration have to change together. With 41 columns the last index is 40, task_rwd_money.
TEST(STaskTablesDeclTest, FilesAndColumnsAreDeclaredInTheirFixedOrder)
{
    const STaskCfgSetCreator* task = STaskCfgSetCreator::GetInstance();
    EXPECT_STREQ(task->GetFilePath(), "./settings/task/task.txt");
    ExpectColumns(task, 41,
                  {{0, "id"},
                   {1, "name"},
                   {4, "actjoinBuff"},
                   {18, "group"},
                   {22, "datetype"},
                   {25, "singupimage"},
                   {28, "recommandlv"},
                   {33, "clickscripts"},
                   {36, "task_simp_desc"},
                   {40, "task_rwd_money"}});
    const STabConfigDec* dec = task->GetDeclaration();
    // The kind decides more than parsing here: WriteTasks fills a text column with an empty cell
    // and any other with "0", so a wrong kind would also change the files of the loaded tests.
    for (int32_t col : {STaskCol::NAME, STaskCol::DATEPARAM, STaskCol::TIMEPARAM,
                        STaskCol::SINGUPIMAGE, STaskCol::CLICKSCRIPTS, STaskCol::TASK_SIMP_DESC})
        EXPECT_EQ(dec->cols[size_t(col)].kind, STabConfigCol::KIND_STR) << col;
    EXPECT_EQ(dec->cols[STaskCol::CATEGORY].kind, STabConfigCol::KIND_INT);
    EXPECT_EQ(STaskCol::COUNT, 41);

    EXPECT_STREQ(STaskSeriesCfgCreator::GetInstance()->GetFilePath(),
                 "./settings/task/taskseries.txt");
    ExpectColumns(STaskSeriesCfgCreator::GetInstance(), 4,
                  {{0, "task_series_id"}, {2, "task_series_image"}, {3, "task_series_abandall"}});
    EXPECT_STREQ(STaskValCreator::GetInstance()->GetFilePath(), "./settings/dummy/taskvaldesc.txt");
    ExpectColumns(
        STaskValCreator::GetInstance(), 3,
        {{0, "taskval_syncable"}, {1, "taskval_clientchgable"}, {2, "taskval_dscasmoney"}});
}

TEST(STaskTablesDeclTest, ActivityTablesAreDeclaredInTheirFixedOrder)
{
    EXPECT_STREQ(SActivityCfgCreator::GetInstance()->GetFilePath(),
                 "./settings/player/activity.txt");
    ExpectColumns(SActivityCfgCreator::GetInstance(), SActivityCol::COUNT,
                  {{0, "activity_id"},
                   {4, "activity_name"},
                   {8, "activity_instruction"},
                   {13, "activity_datetime_user_func_id"},
                   {14, "activity_date_type"},
                   {15, "activity_begin_date"},
                   {16, "activity_begin_time"},
                   {18, "activity_user_func_id"}});
    // The size check above compares the declaration with this same COUNT. The literal catches a
    // column that was added to both the enum and the declaration.
    EXPECT_EQ(SActivityCol::COUNT, 19);
    // Column 16, the begin time, must be text: the load test below stores "10|30" in it, which is
    // not a single number.
    EXPECT_EQ(SActivityCfgCreator::GetInstance()->GetDeclaration()->cols[16].kind,
              STabConfigCol::KIND_STR);
    EXPECT_STREQ(SFirstGiftCfgCreator::GetInstance()->GetFilePath(),
                 "./settings/player/firstgift.txt");
    // From column 2 on, names and numbers alternate: goods k has its name in column 2 + 2k and its
    // number in 3 + 2k, so goods 4 ends the table with columns 10 and 11.
    ExpectColumns(SFirstGiftCfgCreator::GetInstance(), 12,
                  {{0, "firstgift_rs_0"},
                   {1, "firstgift_rs_1"},
                   {2, "firstgift_goodsname0"},
                   {3, "firstgift_goodsnum0"},
                   {10, "firstgift_goodsname4"},
                   {11, "firstgift_goodsnum4"}});
    // This path is declared without the leading "./" that the other two tables of this test have,
    // and the comparison is exact.
    EXPECT_STREQ(SNonregularActCfgCreator::GetInstance()->GetFilePath(),
                 "settings/player/nonregularact.txt");
    ExpectColumns(
        SNonregularActCfgCreator::GetInstance(), 5,
        {{0, "nonregularact_id"}, {3, "nonregularact_desc"}, {4, "nonregularact_groupid"}});
}

TEST(STaskTablesDeclTest, TheTenRewardItemCreatorsCarryNoPath)
{
    for (int32_t i = 0; i < STaskRwdItemSetCreator::INSTANCE_COUNT; ++i)
    {
        // The null check has to end the test on failure, because the next statements dereference
        // the creator.
        ASSERT_NE(STaskRwdItemSetCreator::GetInstance(i), nullptr) << i;
        EXPECT_STREQ(STaskRwdItemSetCreator::GetInstance(i)->GetFilePath(), "") << i;
        ExpectColumns(STaskRwdItemSetCreator::GetInstance(i), 7,
                      {{0, "taskwrditem_id"},
                       {2, "taskwrditem_win_itemweight"},
                       {5, "taskwrditem_lose_itemweight"},
                       {6, "taskwrditem_lose_item_isbanner"}});
    }
    // The first and the last instance must be separate objects. -1 and 10 are the indexes just
    // outside the range and give null instead of the nearest creator.
    EXPECT_NE(STaskRwdItemSetCreator::GetInstance(0), STaskRwdItemSetCreator::GetInstance(9));
    EXPECT_EQ(STaskRwdItemSetCreator::GetInstance(-1), nullptr);
    EXPECT_EQ(STaskRwdItemSetCreator::GetInstance(10), nullptr);
}

// Loaded tables ----------------------------------------------------------

class STaskTablesTest : public TCoreCfgFixture
{
protected:
    // A table file: the header, an empty update-flag row, then the rows.
    static void WriteTable(const std::string& path, const std::vector<std::string>& header,
                           const std::vector<std::vector<std::string>>& rows)
    {
        // Two lines always precede the data, so three rows make a file of five lines. Without the
        // second one the first data row would sit in the place of the update flags.
        std::vector<std::string> lines{Join(header), ""};
        for (const auto& row : rows)
            lines.push_back(Join(row));
        WriteGameFile(path, Rows(lines));
    }

    // The task table: one row per (name, flags, category); the other cells 0 or empty.
    static void WriteTasks(const std::vector<std::tuple<std::string, int32_t, int32_t>>& tasks)
    {
        // The header comes from the declaration, so the written file follows a change of columns
        // by itself and only the cells set by STaskCol below have a meaning for the tests.
        const STabConfigDec* dec = STaskCfgSetCreator::GetInstance()->GetDeclaration();
        std::vector<std::string> header;
        for (const auto& col : dec->cols)
            header.push_back(col.name);
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < tasks.size(); ++i)
        {
            std::vector<std::string> row;
            for (size_t c = 0; c < dec->cols.size(); ++c)
                row.push_back(dec->cols[c].kind == STabConfigCol::KIND_STR ? "" : "0");
            // Ids start at 1 and follow the position in the list: the task at index 0 gets id 1.
            // The tests query by this id, not by the index.
            row[STaskCol::ID] = std::to_string(i + 1);
            row[STaskCol::NAME] = std::get<0>(tasks[i]);
            row[STaskCol::FLAGS] = std::to_string(std::get<1>(tasks[i]));
            row[STaskCol::CATEGORY] = std::to_string(std::get<2>(tasks[i]));
            // The money differs from row to row (100, 200, 300), so an answer taken from a
            // neighbouring row would be noticed.
            row[STaskCol::TASK_RWD_MONEY] = std::to_string(100 * (i + 1));
            rows.push_back(row);
        }
        WriteTable("settings/task/task.txt", header, rows);
    }

    // Registers each table, loads them all and takes their readers into the core's record.
    int32_t InstallAll(const std::vector<std::pair<const char*, ILogicCfgCreator*>>& tables)
    {
        // The first refused registration ends the call with 0, and the names registered before it
        // stay in the registry. Callers therefore assert the result before they use a table.
        for (const auto& [name, creator] : tables)
            if (!m_registry->Register(name, creator, 0))
                return 0;
        if (!m_registry->LoadAll())
            return 0;
        // The names must equal those passed in `tables`, as the name is the only link between a
        // creator and its reader. All four are asked for on each call although a test registers
        // just one or two, so a name without a table has to be tolerated.
        SClientCfgReaders* readers = SGetClientCfgReaders();
        STakeClientCfgReader("task", &readers->task);
        STakeClientCfgReader("TaskSeries", &readers->taskSeries);
        STakeClientCfgReader("taskvaldesc", &readers->taskValDesc);
        STakeClientCfgReader("activitycfg", &readers->activity);
        return 1;
    }

private:
    static std::string Join(const std::vector<std::string>& cells)
    {
        std::string row;
        // The tab goes in front of each cell but the first, so empty cells keep their column:
        // {"1", "", "x"} becomes 1, tab, tab, x.
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? "\t" : "") + cells[i];
        return row;
    }
};

TEST_F(STaskTablesTest, TasksAnswerByIdAndEmptyOutsideTheRows)
{
    EXPECT_EQ(SGetTaskCfgSet(), nullptr);
    EXPECT_EQ(SGetTaskCategory(1), 0); // no table held
    // Task 1 carries the bits 1 and 16, task 2 only 8 and task 3 none, which gives the flag checks
    // below a set, an unset and an empty case.
    WriteTasks({{"Main one", 1 | 16, 1}, {"Branch", 8, 2}, {"Act", 0, 3}});
    ASSERT_EQ(InstallAll({{"task", STaskCfgSetCreator::GetInstance()}}), 1);
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    ASSERT_NE(tasks, nullptr);

    EXPECT_EQ(SGetTaskCategory(1), 1);
    EXPECT_EQ(SGetTaskCategory(2), 2);
    EXPECT_EQ(SGetTaskCategory(3), 3);
    // 0 lies before the first id and 4 just after the three rows. The two large ids would turn
    // negative as signed 32-bit numbers (0xFFFFFFFF becomes -1), so they catch a range check made
    // after such a conversion.
    for (uint32_t outside : {0u, 4u, 0x80000000u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(SGetTaskCategory(outside), 0) << outside;
        EXPECT_EQ(tasks->HasTask(outside), 0) << outside;
        EXPECT_STREQ(tasks->GetTaskName(outside), "") << outside;
        // A mask of -1 has all bits set and would match a task with any flag; an absent task must
        // still answer 0.
        EXPECT_EQ(tasks->ChkFlag(outside, -1), 0) << outside;
        // The neutral answers differ: an integer column of an absent task reads -1, while its
        // category and flags read 0.
        EXPECT_EQ(tasks->GetTaskInt(outside, STaskCol::TASK_RWD_MONEY), -1) << outside;
    }

    EXPECT_STREQ(tasks->GetTaskName(1), "Main one");
    EXPECT_STREQ(tasks->GetTaskStr(2, STaskCol::NAME), "Branch");
    EXPECT_EQ(tasks->GetTaskInt(3, STaskCol::TASK_RWD_MONEY), 300);
    EXPECT_EQ(tasks->ChkFlag(1, STaskFlag::DIRECT_RWD), 1);
    EXPECT_EQ(tasks->ChkFlag(1, STaskFlag::NO_AUTO_RWD_GUIDE | STaskFlag::NO_AUTO_RECV_GUIDE), 1);
    EXPECT_EQ(tasks->ChkFlag(1, STaskFlag::NOT_GUARDABLE), 0);
    // The only bit of task 2 is 8 and yet the answer is 1, so ChkFlag tells whether the mask
    // matches and does not hand back the masked bits.
    EXPECT_EQ(tasks->ChkFlag(2, STaskFlag::NOT_GUARDABLE), 1);
    EXPECT_EQ(tasks->ChkFlag(3, -1), 0);
}

TEST_F(STaskTablesTest, ActivityTableLoadsAndAnswersThroughItsAccessor)
{
    EXPECT_EQ(SGetActivityCfg(), nullptr);
    const STabConfigDec* dec = SActivityCfgCreator::GetInstance()->GetDeclaration();
    // One row is filled with defaults by column kind, as in WriteTasks, and then only the cells
    // that the expectations read, plus the id, are overwritten.
    std::vector<std::string> header, row;
    for (const auto& col : dec->cols)
    {
        header.push_back(col.name);
        row.push_back(col.kind == STabConfigCol::KIND_STR ? "" : "0");
    }
    row[SActivityCol::ID] = "1";
    row[SActivityCol::DATE_TYPE] = "2";
    row[SActivityCol::BEGIN_DATE] = "20";
    row[SActivityCol::BEGIN_TIME] = "10|30";
    WriteTable("settings/player/activity.txt", header, {row});
    // The name has to be the one InstallAll asks for. Under another name the table would load, but
    // its reader would not be taken into the record.
    ASSERT_EQ(InstallAll({{"activitycfg", SActivityCfgCreator::GetInstance()}}), 1);
    const SActivityCfg* activities = SGetActivityCfg();
    ASSERT_NE(activities, nullptr);
    EXPECT_EQ(activities->GetRowNum(), 1);
    // The activity table is read by row index from 0, unlike the task queries, which take ids from
    // 1. The cell text "2" comes back as the number of MONTHLY.
    EXPECT_EQ(activities->GetInt(0, SActivityCol::DATE_TYPE), SActivityDateType::MONTHLY);
    EXPECT_STREQ(activities->GetStr(0, SActivityCol::BEGIN_DATE), "20");
    EXPECT_STREQ(activities->GetStr(0, SActivityCol::BEGIN_TIME), "10|30");
}

TEST_F(STaskTablesTest, SeriesAndValueDescriptionsAnswerByNumber)
{
    // The ids equal the row positions, 1 and 2, so the numbers 0 and 3 used below are the nearest
    // ones without a row.
    WriteTable("settings/task/taskseries.txt",
               {"task_series_id", "task_series_name", "task_series_image", "task_series_abandall"},
               {{"1", "Story", "img_story", "0"}, {"2", "Guild", "img_guild", "1"}});
    // This table has no id column: a value's number is the position of its row, counted from 1.
    // Value 2 is therefore the second row, with "Gold" as its money text.
    WriteTable("settings/dummy/taskvaldesc.txt",
               {"taskval_syncable", "taskval_clientchgable", "taskval_dscasmoney"},
               {{"1", "0", ""}, {"0", "1", "Gold"}, {"0", "-1", ""}});
    ASSERT_EQ(InstallAll({{"TaskSeries", STaskSeriesCfgCreator::GetInstance()},
                          {"taskvaldesc", STaskValCreator::GetInstance()}}),
              1);
    const STaskSeriesCfg* series = SGetTaskSeriesCfg();
    const STaskVal* vals = SGetTaskValDesc();
    ASSERT_NE(series, nullptr);
    ASSERT_NE(vals, nullptr);

    EXPECT_STREQ(series->GetSeriesName(2), "Guild");
    EXPECT_STREQ(series->GetSeriesImage(1), "img_story");
    EXPECT_STREQ(series->GetSeriesName(0), "");
    EXPECT_STREQ(series->GetSeriesImage(3), "");

    EXPECT_EQ(vals->GetClientChgable(1), 0);
    EXPECT_EQ(vals->GetClientChgable(2), 1);
    // A negative cell is passed on unchanged, so -1 from a row remains distinct from the 0 that a
    // missing row gives.
    EXPECT_EQ(vals->GetClientChgable(3), -1);
    EXPECT_STREQ(vals->GetMoneyDesc(2), "Gold");
    EXPECT_STREQ(vals->GetMoneyDesc(1), "");
    // Values without a row are never changeable by the client and have no money text,
    // where the framework's out-of-range cell (-1) would have read as allowed.
    for (uint32_t n : {0u, 4u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(vals->HasVal(n), 0) << n;
        EXPECT_EQ(vals->GetClientChgable(n), 0) << n;
        EXPECT_STREQ(vals->GetMoneyDesc(n), "") << n;
    }
}

TEST_F(STaskTablesTest, RewardItemFetchFindsNothingUnderTheDefaultRegistrations)
{
    STaskRwdItemCfgs holder;
    // A weight is planted so that the clear at the end has something to remove; a holder that was
    // zero from the start would prove nothing.
    holder.winWeight[3] = 7;
    SFetchTaskRwdItemCfgs(&holder, &SGetClientCfgReaders()->taken);
    for (int32_t i = 0; i < STaskRwdItemCfgs::SLOT_COUNT; ++i)
        EXPECT_EQ(holder.readers[i], nullptr) << i;
    // A table that is not found must not leave an entry with a null reader behind under its name.
    EXPECT_TRUE(SGetClientCfgReaders()->taken.empty());
    SClearTaskRwdItemCfgs(&holder);
    EXPECT_EQ(holder.winWeight[3], 0);
}

TEST_F(STaskTablesTest, RewardItemFetchTotalsTheWeightsOfRegisteredTables)
{
    const std::vector<std::string> header{"taskwrditem_id",
                                          "taskwrditem_win_itemid",
                                          "taskwrditem_win_itemweight",
                                          "taskwrditem_win_item_isbanner",
                                          "taskwrditem_lose_itemid",
                                          "taskwrditem_lose_itemweight",
                                          "taskwrditem_lose_item_isbanner"};
    // The win weights are the third cells, 10 + 2000000000 + 2000000000 = 4000000010, which is
    // beyond a 32-bit integer. The lose weights are the sixth cells, 3 + 4 + 5 = 12.
    WriteTable("settings/task/rwd2.txt", header,
               {{"1", "a", "10", "0", "b", "3", "0"},
                {"2", "c", "2000000000", "1", "d", "4", "1"},
                {"3", "e", "2000000000", "0", "f", "5", "0"}});
    // A table whose file has its header and no rows.
    WriteTable("settings/task/rwd5.txt", header, {});
    // These creators are built with a path of their own, since the test needs files that it wrote
    // itself.
    STaskRwdItemSetCreator second("./settings/task/rwd2.txt");
    STaskRwdItemSetCreator fifth("./settings/task/rwd5.txt");
    // The numbers in the names start at 1 and the slots at 0: "taskrewarditem2" fills slot 1 and
    // "taskrewarditem5" slot 4.
    ASSERT_EQ(m_registry->Register("taskrewarditem2", &second, 0), 1);
    ASSERT_EQ(m_registry->Register("taskrewarditem5", &fifth, 0), 1);
    m_registry->LoadAll();

    STaskRwdItemCfgs holder;
    // No table fills slot 0, so this stale weight can only disappear through the clear. The loop
    // at the end checks that it has.
    holder.loseWeight[0] = 9;
    SClearTaskRwdItemCfgs(&holder);
    std::map<std::string, ILogicCfgReader*>& taken = SGetClientCfgReaders()->taken;
    // The fetch does two things: it puts each reader with its totals into the holder's slot and
    // records the same reader in `taken` under the registered name.
    SFetchTaskRwdItemCfgs(&holder, &taken);

    ASSERT_NE(holder.readers[1], nullptr);
    EXPECT_EQ(taken.at("taskrewarditem2"), holder.readers[1]);
    // Two large weights do not wrap.
    EXPECT_EQ(holder.winWeight[1], 4000000010LL);
    EXPECT_EQ(holder.loseWeight[1], 12);
    // The table without rows is held and totals 0.
    ASSERT_NE(holder.readers[4], nullptr);
    ASSERT_NE(holder.readers[4]->GetCfg(), nullptr);
    // The cast is unchecked and holds because this reader was loaded through an
    // STaskRwdItemSetCreator. The null checks before it are needed for the call.
    EXPECT_EQ(static_cast<STaskRwdItemSet*>(holder.readers[4]->GetCfg())->GetRowNum(), 0);
    EXPECT_EQ(holder.winWeight[4], 0);
    EXPECT_EQ(holder.loseWeight[4], 0);
    // These are all slots except 1 and 4, the two that were registered.
    for (int32_t i : {0, 2, 3, 5, 6, 7, 8, 9})
    {
        EXPECT_EQ(holder.readers[i], nullptr) << i;
        EXPECT_EQ(holder.winWeight[i] + holder.loseWeight[i], 0) << i;
    }
    // The table without rows counts as well: what matters for `taken` is that it was loaded, not
    // that it has content.
    EXPECT_EQ(taken.size(), 2u);
}
} // namespace
