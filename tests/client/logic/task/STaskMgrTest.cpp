#include "client/logic/task/STaskMgr.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/task/STaskCfgSet.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/base/io/SMemOutput.h"
#include "tests/client/logic/task/TTaskBench.h"

namespace
{
class STaskMgrTest : public TTaskBench
{
protected:
    void SetUp() override
    {
        TTaskBench::SetUp();
        std::vector<TTaskRow> rows(6);
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i].id = i + 1;
        rows[0].appType = 1;
        rows[1].appType = 1;
        rows[2].appType = 2;
        rows[3].appType = 3;
        rows[4].scheduleVal = 4;
        rows[4].doneLimit = 9;
        WriteTasks(rows);
        LoadTables();
        TaskMgr().Init();
        Journal().Clear();
    }
};

TEST_F(STaskMgrTest, RecommendationsRaiseOneIconPerTypeAndTheGuideOnce)
{
    TaskMgr().AddRecommand(1);
    TaskMgr().AddRecommand(2);
    TaskMgr().AddRecommand(3);
    TaskMgr().AddRecommand(4); // a type without an icon
    TaskMgr().AddRecommand(99);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnAppEvent.Add(7, -1)",
                                    "OnAppEvent.Guid(7)",
                                    "OnAppEvent.Add(9, -1)",
                                }));
    TaskMgr().RmvRecommand(1);
    EXPECT_TRUE(Journal().Take().empty());
    TaskMgr().RmvRecommand(2);
    TaskMgr().RmvRecommand(3);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnAppEvent.Rmv(7)",
                                    "OnAppEvent.Rmv(9)",
                                }));

    // The list in ascending order; a removal meanwhile does not break the iteration.
    TaskMgr().RestartIterRecommand();
    EXPECT_EQ(TaskMgr().NextRecommand(), 4u);
    TaskMgr().AddRecommand(50);
    TaskMgr().RmvRecommand(99);
    EXPECT_EQ(TaskMgr().NextRecommand(), 50u);
    EXPECT_EQ(TaskMgr().NextRecommand(), 0u);
    EXPECT_EQ(TaskMgr().NextRecommand(), 0u);
    TaskMgr().RestartIterRecommand();
    EXPECT_EQ(TaskMgr().NextRecommand(), 4u);
    Journal().Clear();

    // After OnExit the next icon raises the guide again; AddApp never does.
    TaskMgr().AddApp(7, 3);
    TaskMgr().OnExit();
    TaskMgr().AddRecommand(2);
    TaskMgr().RmvApp(10);
    TaskMgr().NtyActivityChg();
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnAppEvent.Add(7, 3)",
                                    "OnAppEvent.Add(7, -1)",
                                    "OnAppEvent.Guid(7)",
                                    "OnAppEvent.Rmv(10)",
                                    "OnPlayerEvent.ActivityChg()",
                                }));
}

TEST_F(STaskMgrTest, ChangeCounterSkipsItsLastValue)
{
    for (uint32_t i = 0; i < 3; ++i)
        TaskMgr().IncProcTaskVer();
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), 3u);
    EXPECT_EQ(STaskMgr::NextProcTaskVer(0xFFFFFFFDu), 0xFFFFFFFEu);
    EXPECT_EQ(STaskMgr::NextProcTaskVer(0xFFFFFFFEu), 0u);
    // Init and OnExit start it over.
    TaskMgr().OnExit();
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), 0u);
}

TEST_F(STaskMgrTest, TableReadersAndTheDump)
{
    EXPECT_EQ(TaskMgr().GetScheduleVal(5), 4);
    EXPECT_EQ(TaskMgr().GetTaskDoneLimit(5), 9);
    EXPECT_EQ(TaskMgr().GetScheduleVal(0), -1);
    EXPECT_EQ(TaskMgr().GetTaskDoneLimit(7), -1);
    EXPECT_EQ(SGetTaskCategory(1), 2);
    EXPECT_EQ(SGetTaskCategory(0), 0);
    EXPECT_EQ(SGetTaskCategory(7), 0);
    // The scripts reach it as a root function of the client package.
    ASSERT_EQ(tolua_client_all_open(Script().Env()->GetLuaState()), 1);
    Script().Run("Categories = SGetTaskCategory(1) .. ',' .. SGetTaskCategory(0) .. ',' .. "
                 "SGetTaskCategory(7)");
    EXPECT_EQ(Script().Text("Categories"), "2,0,0");

    SMemOutput<64> out(0);
    const uint32_t size = TaskMgr().DumpMemory(&out);
    EXPECT_EQ(size, uint32_t(sizeof(STaskMgr)));
    const std::string text(out.GetBuffer(), size_t(out.GetUsed()));
    EXPECT_EQ(text.rfind("STaskMgr:" + std::to_string(size), 0), 0u) << text;
    EXPECT_EQ(TaskMgr().DumpMemory(nullptr), size);
}

TEST_F(STaskMgrTest, ConditionItemNeedsTheOwnPlayersProcessTask)
{
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
    Task().Init(0);
    Task().AddProcTask(1);
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
    Task().GetProcTaskQuery(1)->SetItemUsable(4, 3, 2, 1, 0);
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
    Task().GetProcTaskQuery(1)->SetItemUsable(4, 3, 2, 1, 2);
    EXPECT_NE(TaskMgr().GetCondItem(1), nullptr);
    EXPECT_EQ(TaskMgr().GetCondItem(2), nullptr);
    Players().clientPlayer = -1;
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
}
} // namespace
