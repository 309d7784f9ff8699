/*
 * Checks STaskMgr against small tables written by the test itself. The fixture writes the tables,
 * loads them and runs Init, and a test then calls the manager and compares either its return value
 * or the calls recorded in the journal. Taking the journal also empties it, so each expected list
 * holds just the calls since the last Take or Clear. Player level, profession, clock and process
 * tasks are shared bench state that a test sets before it asks, and clientPlayer = -1 stands for
 * having no own player.
 */
#include "client/logic/task/STaskMgr.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/base/io/SMemOutput.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/task/TTaskBench.h"

namespace
{
class STaskMgrTest : public TTaskBench
{
protected:
    // The order matters: tables are written before LoadTables reads them, and Init comes after
    // both. Init itself records a TaskEnv.Refresh() call, so the journal is cleared last and a
    // test sees only what it caused.
    void SetUp() override
    {
        TTaskBench::SetUp();
        std::vector<TTaskRow> rows(12);
        // Ids are the index plus one: rows[6] is task 7 and rows[9] is task 10. The table ends at
        // 12, which makes 0 and 13 the nearest ids outside it.
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i].id = i + 1;
        // Tasks 1 and 2 share type 1 so that a test can show one icon held by two tasks. Task 3
        // has the other type with an icon, and type 3 of task 4 has none.
        rows[0].appType = 1;
        rows[1].appType = 1;
        rows[2].appType = 2;
        rows[3].appType = 3;
        rows[4].scheduleVal = 4;
        rows[4].doneLimit = 9;
        rows[6].name = "Wolf";
        rows[6].enabled = 2;
        rows[6].timeParam = "00:00-00:00";
        rows[6].recommandLv = 30;
        // With this mask NeedRcvAutorun and NeedProcessAutorun answer 1 and NeedRwdAutorun answers
        // 0. Task 9 has the value 4 instead, which turns the last one on.
        rows[6].autorunMask = 1 | 2;
        rows[7].name = "Bear";
        rows[7].enabled = 2;
        rows[7].timeParam = "10:00-12:00";
        rows[7].flags = 8 | 1;
        rows[7].dialogFlag = 6;
        rows[8].enabled = 2;
        rows[8].dateType = 3;
        // The same time text as task 7 on purpose: only the date type differs, so it alone
        // explains why HasTimeDetailLimit answers 1 here and 0 there.
        rows[8].timeParam = "00:00-00:00";
        rows[8].flags = 2;
        rows[8].autorunMask = 4;
        rows[9].enabled = 0;
        WriteTasks(rows);
        std::vector<std::string> texts(170, "t");
        // Texts are looked up by an id that starts at 1, hence the minus one. Signing up uses text
        // 163 and leaving uses text 164; the rest are filler.
        texts[163 - 1] = "Join %s %n%%";
        texts[164 - 1] = "Left %s";
        WriteTexts(texts);
        // Map 12 gets two points, numbered from 1: point 1 is at 100, 200, 300 and point 2 at 400,
        // 500, 600. Number 0 is accepted too but has no position, and 3 is the first number that
        // is refused.
        WritePoints(12, {{100, 200, 300, 0}, {400, 500, 600, 0}});
        LoadTables();
        EXPECT_EQ(TaskMgr().Init(), 1) << Script().Printed();
        Journal().Clear();
    }

    static constexpr uint32_t WOLF = 7;
    static constexpr uint32_t BEAR = 8;
};

TEST_F(STaskMgrTest, RecommendationsRaiseOneIconPerTypeAndTheGuideOnce)
{
    // Task 1 raises icon 7 and the guide. Task 2 has the same type and adds nothing visible, and
    // task 3 raises icon 9 without a second guide. Tasks 4 and 99 only enter the list.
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
    // Icon 7 stays because task 2 still needs it; it goes when the last task of its type is
    // removed.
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
    // The list holds 4 and 99 here. After 4 is handed out, 50 is added and 99 removed, so the next
    // answer is 50. The end is reported as 0 and stays 0 until RestartIterRecommand.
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
    // Icon 7 was already taken down with task 2, so its Add would come anyway. It is the repeated
    // Guid(7) that shows OnExit reset the guide.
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
    // The static step function lets the wrap be checked without four billion increments.
    // 0xFFFFFFFE goes straight to 0, so counting up from 0 never produces 0xFFFFFFFF.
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
    // The two table readers answer -1 for an id outside the table, while SGetTaskCategory answers
    // 0 for the same ids.
    EXPECT_EQ(TaskMgr().GetScheduleVal(0), -1);
    EXPECT_EQ(TaskMgr().GetTaskDoneLimit(13), -1);
    EXPECT_EQ(SGetTaskCategory(1), 2);
    EXPECT_EQ(SGetTaskCategory(0), 0);
    EXPECT_EQ(SGetTaskCategory(13), 0);
    // The scripts reach it as a root function of the client package.
    ASSERT_EQ(tolua_client_all_open(Script().Env()->GetLuaState()), 1);
    Script().Run("Categories = SGetTaskCategory(1) .. ',' .. SGetTaskCategory(0) .. ',' .. "
                 "SGetTaskCategory(13)");
    EXPECT_EQ(Script().Text("Categories"), "2,0,0");

    SMemOutput<64> out(0);
    const uint32_t size = TaskMgr().DumpMemory(&out);
    EXPECT_EQ(size, uint32_t(sizeof(STaskMgr)));
    const std::string text(out.GetBuffer(), size_t(out.GetUsed()));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the dump open.
    EXPECT_EQ(text.rfind("STaskMgr:" + std::to_string(size), 0), 0u) << text;
    // The size is returned even when there is no output to write to.
    EXPECT_EQ(TaskMgr().DumpMemory(nullptr), size);
}

TEST_F(STaskMgrTest, ConditionItemNeedsTheOwnPlayersProcessTask)
{
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
    Task().Init(0);
    Task().AddProcTask(1);
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
    // The process task alone is not enough. The two SetItemUsable calls differ only in the last
    // argument: with 0 there is still no item, with 2 there is one.
    Task().GetProcTaskQuery(1)->SetItemUsable(4, 3, 2, 1, 0);
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
    Task().GetProcTaskQuery(1)->SetItemUsable(4, 3, 2, 1, 2);
    EXPECT_NE(TaskMgr().GetCondItem(1), nullptr);
    EXPECT_EQ(TaskMgr().GetCondItem(2), nullptr);
    // The process task and its item are still in place; losing the own player is enough to get
    // null.
    Players().clientPlayer = -1;
    EXPECT_EQ(TaskMgr().GetCondItem(1), nullptr);
}
} // namespace

namespace
{
TEST_F(STaskMgrTest, InitPublishesTheModuleRunsThePreloadScriptAndRefreshes)
{
    lua_State* L = Script().Env()->GetLuaState();
    lua_getglobal(L, "TaskMgr");
    // The global is a full userdata whose block holds a pointer to the manager, so it takes one
    // more dereference to reach the object's address.
    EXPECT_EQ(*static_cast<void**>(lua_touserdata(L, -1)), &TaskMgr());
    lua_pop(L, 1);
    EXPECT_EQ(Script().Text("TaskPreloaded"), "1");
    EXPECT_EQ(Clock().Scheduler().GetTriggerCount(STTL_1FPS), 1u);
    EXPECT_EQ(TaskMgr().Init(), 1);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"TaskEnv.Refresh()"});
    // A preload script that fails or is missing fails Init.
    WriteGameFile(TASK_PRELOAD, "error('broken')\n");
    EXPECT_EQ(TaskMgr().Init(), 0);
    std::filesystem::remove(TASK_PRELOAD);
    EXPECT_EQ(TaskMgr().Init(), 0);
    // Neither failed Init recorded a refresh, so a failing preload script stops Init before that
    // step.
    EXPECT_TRUE(Journal().Take().empty());
    // The tick leaves the flag clear; nothing sets it.
    Clock().Advance(2000);
    EXPECT_EQ(TaskMgr().GetPerSecondFlag(), 0);
}

TEST_F(STaskMgrTest, InitFailsWithoutAScriptEnvironmentOrItsType)
{
    SSetClientScriptEnv(nullptr);
    EXPECT_EQ(TaskMgr().Init(), 0);
    {
        // A state that does not know the type refuses the global; nothing else is done.
        TClientScriptEnv bare;
        // Declared after the bare environment and therefore destroyed before it.
        STaskMgr other;
        EXPECT_EQ(other.Init(), 0);
        // The preload script sets this variable, so nil proves that Init gave up before running
        // it.
        EXPECT_EQ(bare.Text("TaskPreloaded"), "<nil>");
    }
    // The fixture's own environment is put back once the bare one is gone.
    SSetClientScriptEnv(Script().Env());
}

TEST_F(STaskMgrTest, TaskTableReaders)
{
    STaskMgr& m = TaskMgr();
    EXPECT_EQ(m.HasTimeLimit(WOLF), 1);
    EXPECT_EQ(m.HasTimeDetailLimit(WOLF), 0);
    EXPECT_EQ(m.HasTimeDetailLimit(BEAR), 1);
    EXPECT_EQ(m.HasTimeDetailLimit(9), 1); // date type 3
    EXPECT_EQ(m.HasTimeLimit(1), 0);
    EXPECT_EQ(m.HasTimeDetailLimit(1), 0);
    EXPECT_STREQ(m.GetTaskTime(BEAR), "10:00-12:00");
    EXPECT_EQ(m.GetTaskDateType(9), 3);
    EXPECT_EQ(m.IsEnabled(10), 0);
    EXPECT_EQ(m.IsEnabled(1), 1);
    // The stored value 6 is 2 | 4, so asking for 2 succeeds and asking for 1 does not.
    EXPECT_EQ(m.ChkTaskDialogFlag(BEAR, 2), 1);
    EXPECT_EQ(m.ChkTaskDialogFlag(BEAR, 1), 0);
    EXPECT_EQ(m.RcvGuardable(WOLF), 1);
    EXPECT_EQ(m.RcvGuardable(BEAR), 0);
    EXPECT_EQ(m.GetRcvGuideAutoRun(BEAR), 0);
    EXPECT_EQ(m.GetRwdGuideAutoRun(BEAR), 1);
    EXPECT_EQ(m.GetRwdGuideAutoRun(9), 0);
    EXPECT_EQ(m.NeedRcvAutorun(WOLF), 1);
    EXPECT_EQ(m.NeedRwdAutorun(WOLF), 0);
    EXPECT_EQ(m.NeedRwdAutorun(9), 1);
    EXPECT_EQ(m.GetTaskRecommandLv(WOLF), 30);
    Players().level = 12;
    // Task 1 has no recommended level of its own, so the player's level is the answer.
    EXPECT_EQ(m.GetTaskRecommandLv(1), 12);
    EXPECT_STREQ(m.GetTaskRwdDesc(WOLF), "");

    // An id outside the table: the readers with a range check answer 0, the others pass on
    // the table's -1 or "".
    const uint32_t unknown = 99;
    // The table's -1 is not 0 and so reads as enabled. In the next checks -1 has all bits set: -1
    // & 4 is 4 and gives 1, while -1 & 0 is 0.
    EXPECT_EQ(m.IsEnabled(unknown), 1);
    EXPECT_EQ(m.ChkTaskDialogFlag(unknown, 4), 1);
    EXPECT_EQ(m.ChkTaskDialogFlag(unknown, 0), 0);
    EXPECT_EQ(m.GetTaskRecommandLv(unknown), 12);
    for (uint32_t t : {0u, unknown})
    {
        EXPECT_EQ(m.RcvGuardable(t), 0);
        EXPECT_EQ(m.GetRcvGuideAutoRun(t), 0);
        EXPECT_EQ(m.GetRwdGuideAutoRun(t), 0);
        EXPECT_EQ(m.NeedRcvAutorun(t), 0);
        EXPECT_EQ(m.NeedRwdAutorun(t), 0);
        EXPECT_EQ(m.GetTaskColor(t), -1);
        EXPECT_STREQ(m.GetTaskSimpDesc(t), "");
        EXPECT_STREQ(m.GetTaskSeriesName(t), "");
    }
    Players().clientPlayer = -1;
    EXPECT_EQ(m.GetTaskRecommandLv(unknown), -1);
}

TEST_F(STaskMgrTest, SignupShowsItsMessagesAndAlwaysTellsOfTheChange)
{
    // The format comes from the table: %s takes the name, %n stays as written, %% is one %.
    TaskMgr().Signup(WOLF, 0);
    EXPECT_EQ(TaskMgr().GetCurSignupTaskId(), WOLF);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "G_ChatMgr:SysMessage(\"Join Wolf %n%\", 2, 10, 0)",
                                    "OnPlayerEvent.ActivityChg()",
                                }));
    TaskMgr().Signup(WOLF, 1);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnPlayerEvent.ActivityChg()"});
    // A task without a name shows nothing.
    TaskMgr().Signup(1, 0);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnPlayerEvent.ActivityChg()"});
    TaskMgr().Signup(BEAR, 0);
    Journal().Clear();
    // The call that leaves passes task 0, so the name in "Left Bear" comes from the sign-up
    // remembered until now. That is why BEAR is signed up first.
    TaskMgr().Signup(0, 1);
    EXPECT_EQ(TaskMgr().GetCurSignupTaskId(), 0u);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "G_ChatMgr:SysMessage(\"Left Bear\", 3, 10, 0)",
                                    "OnAppEvent.Rmv(10)",
                                    "OnPlayerEvent.ActivityChg()",
                                }));
    // Reason 3 ends the sign-up quietly.
    TaskMgr().Signup(WOLF, 0);
    Journal().Clear();
    TaskMgr().Signup(0, 3);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnAppEvent.Rmv(10)",
                                    "OnPlayerEvent.ActivityChg()",
                                }));
    // OnExit forgets the sign-up.
    TaskMgr().Signup(WOLF, 0);
    TaskMgr().OnExit();
    EXPECT_EQ(TaskMgr().GetCurSignupTaskId(), 0u);
}

TEST_F(STaskMgrTest, DateAnswersFollowTheLocalClock)
{
    TTimeZone zone("UTC");
    SetNow(2026, 3, 7, 9, 41, 20); // a Saturday
    STaskMgr& m = TaskMgr();
    EXPECT_EQ(m.GetCurYear(), 2026);
    EXPECT_EQ(m.GetCurMonth(), 3);
    EXPECT_EQ(m.GetCurDay(), 7);
    EXPECT_EQ(m.GetCurDayHour(), 9);
    EXPECT_EQ(m.GetCurMinitue(), 41);
    EXPECT_EQ(m.GetCurWeakDay(), 6);
    // Seconds do not count: at 09:41:20 the answer is 19 full minutes, 1140, and not 1120. A time
    // already past gives a negative value.
    EXPECT_EQ(m.GetCurLeftTimeTo(10, 0), 19 * 60);
    EXPECT_EQ(m.GetCurLeftTimeTo(9, 0), -41 * 60);
    EXPECT_EQ(m.GetCurLeftTimeTo(9, 41), 0);

    struct Case
    {
        int32_t a, b, c, expected;
    };
    // With a and c above 0 the rows fit r = (b + 7) % a and s = a / c, but at least 1, answering 1
    // when s divides r. For {6, 2, 2}, r = 3 and s = 3 give 1; for {6, 0, 2}, r = 1 gives 0. A
    // zero in a or c answers 0. The last two rows pin the answers where b + 7 no longer fits in 32
    // bits.
    const Case cases[] = {
        {0, 1, 1, 0},
        {3, 1, 0, 0},
        {5, 3, 9, 1}, // c > a: s = 1
        {4, 1, 2, 1}, // r = (1 + 7) % 4 = 0
        {4, 2, 2, 0}, // r = 9 % 4 = 1, s = 2
        {6, 0, 2, 0}, // r = 7 % 6 = 1, s = 3
        {6, 2, 2, 1}, // r = 9 % 6 = 3, s = 3
        {INT32_MIN, INT32_MAX, -1, 0},
        {-1, INT32_MAX, INT32_MIN, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.IsDayTaskCanGaned(c.a, c.b, c.c), c.expected)
            << c.a << " " << c.b << " " << c.c;
}

TEST_F(STaskMgrTest, TeamSearchIsSentAtOnce)
{
    // Drops whatever was sent before, so the count below covers this request alone.
    Net().TakeSent();
    TaskMgr().ReqTaskTeamSearch(42);
    const std::vector<TBenchRequest> sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].queued);
    EXPECT_EQ(sent[0].bytes, Bytes("00 BF 1E 85 69 52 2A"));
}

TEST_F(STaskMgrTest, ProfessionLimits)
{
    Players().prof = 2;
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    // The sixth value is the limit, compared with profession 2. A missing value or -1 means no
    // limit, and so does a text with an unreadable value before it, which is why the x row passes
    // although it ends in 3.
    const Case cases[] = {
        {"1,2,3,4,5", 1}, {"1,2,3,4,5,-1", 1}, {"1,2,3,4,5,2", 1}, {"1,2,3,4,5,3", 0},
        {"", 1},          {"1,2,x,4,5,3", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskMgr().IsSuitItemProfLmt(c.text), c.expected) << c.text;
    EXPECT_EQ(TaskMgr().IsSuitItemProfLmt(nullptr), 0);
    Players().clientPlayer = -1;
    EXPECT_EQ(TaskMgr().IsSuitItemProfLmt("1,2,3,4,5,2"), 0);
    // Without a player a stated limit cannot be met, but a text with no limit still passes.
    EXPECT_EQ(TaskMgr().IsSuitItemProfLmt("1,2,3,4,5"), 1);
}

TEST_F(STaskMgrTest, DescriptorsAreTheModulesRecords)
{
    STaskKillNpcDesc* kill = TaskMgr().ObjDescToKillCount("1203/5/'Kill wolves'/1");
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->ulTemplateId, 1203u);
    EXPECT_STREQ(kill->Desc, "Kill wolves");
    // The next parse of the kind refills the same record.
    EXPECT_EQ(TaskMgr().ObjDescToKillCount("7/1/a/0"), kill);
    EXPECT_EQ(kill->ulTemplateId, 7u);
    EXPECT_EQ(TaskMgr().ObjDescToTimer("600,1,Reach the gate, then wait")->TimeLimit, 600u);
    EXPECT_EQ(TaskMgr().ObjDescToComplex("a/2/b/c")->ShowStyle, 2);
    EXPECT_EQ(TaskMgr().SObjDescToDlgNpc("88/x")->TmplateId, 88u);
    EXPECT_EQ(TaskMgr().GetTaskRwdNpcId("<N=88>x"), 88);
    // The tag counts only at the start of the text.
    EXPECT_EQ(TaskMgr().GetTaskRwdNpcId("x<N=88>"), 0);
}

TEST_F(STaskMgrTest, PositionAndRevivePointTargets)
{
    // Type 1: a position; an automatic run needs the autorun bit and every value.
    SAutoPathDesc* path = TaskMgr().PathDescToDetail(WOLF, task_autofind_pos, "3,100,0,50");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->MapId, 3u);
    EXPECT_EQ(path->PosX, 100);
    EXPECT_EQ(path->PosY, 0);
    EXPECT_EQ(path->PosZ, 50);
    // The position was parsed well, but its Y is 0, and one zero value rules out the automatic
    // run. With Y = 10 the same task gets 1.
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(WOLF, task_autofind_pos, "3,100,0,50"), 0);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(WOLF, task_autofind_pos, "3,100,10,50"), 1);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(BEAR, task_autofind_pos, "3,100,10,50"), 0);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(0, task_autofind_pos, "3,100,10,50"), 0);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(99, task_autofind_pos, "3,100,10,50"), 0);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(WOLF, task_autofind_null, "3,100,10,50"), 0);
    EXPECT_EQ(TaskMgr().PathDescToDetail(WOLF, task_autofind_null, "3"), nullptr);
    EXPECT_EQ(TaskMgr().PathDescToDetail(WOLF, 7, "3"), nullptr);

    // Type 2: a revive point of a map with a point table; point 0 has no position.
    path = TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, "12,0");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->MapId, 12u);
    EXPECT_EQ(path->PosId, 0u);
    EXPECT_EQ(path->PosX, 0);
    EXPECT_EQ(path->PosZ, 0);
    // Unlike type 1, a zero position does not prevent the run here; it is enough that the map has
    // a table and the point is accepted.
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(WOLF, task_autofind_revpos, "12,0"), 1);
    path = TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, "12,2");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->PosX, 400);
    EXPECT_EQ(path->PosY, 500);
    EXPECT_EQ(path->PosZ, 600);
    EXPECT_EQ(path->PosId, 2u);
    // A point the table lacks, or a map without a table.
    EXPECT_EQ(TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, "12,3"), nullptr);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(WOLF, task_autofind_revpos, "12,3"), 0);
    EXPECT_EQ(TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, "13,0"), nullptr);
    EXPECT_EQ(TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, nullptr), nullptr);

    // The stored target of the own player's process task wins over the text.
    Task().Init(0);
    Task().AddProcTask(WOLF);
    Task().GetProcTaskQuery(WOLF)->SetAutoFindInfo(12, 1);
    // Map 13 has no point table, so the text alone would give null. A result can only come from
    // the stored map 12, point 1.
    path = TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, "13,0");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->MapId, 12u);
    EXPECT_EQ(path->PosId, 1u);
    EXPECT_EQ(path->PosX, 100);
    // Not for another task, nor without the own player.
    EXPECT_EQ(TaskMgr().PathDescToDetail(BEAR, task_autofind_revpos, "13,0"), nullptr);
    Players().clientPlayer = -1;
    EXPECT_EQ(TaskMgr().PathDescToDetail(WOLF, task_autofind_revpos, "13,0"), nullptr);
}
} // namespace
