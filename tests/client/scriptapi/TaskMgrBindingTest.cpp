/*
 * Checks from Lua how scripts see the task module: the names in its class tables, the access to
 * record fields, the conversion of numbers, and whether calls reach the C++ module. Set-up writes
 * the tables, opens the bindings and starts the module before a test runs any script. Tests
 * evaluate Lua expressions as text through the probe, and some compare them with a C++ pointer to
 * the same record. That works because the kill, timer and path descriptions each refill one
 * record, so separate calls from Lua and C++ show the same memory.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/task/STaskDescs.h"
#include "client/logic/task/STaskMgr.h"
#include "tests/client/logic/task/TTaskBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The task module's bindings on the task bench with client_all opened on its
// script state and the real task module started (the global TaskMgr): tasks
// 1..12, task 5 with schedule value 4 and reward columns left at the table's
// defaults.
namespace
{
class TaskMgrBindingTest : public TTaskBench
{
protected:
    // Run needs the probe's environment, which is null until Open. The journal is emptied last, so
    // a test finds only the entries of its own calls.
    void SetUp() override
    {
        TTaskBench::SetUp();
        std::vector<TTaskRow> rows(12);
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i].id = i + 1;
        // Rows count from 0 and task ids from 1, so this is task 5 and the next line names task 7.
        rows[4].scheduleVal = 4;
        rows[6].name = "Wolf";
        WriteTasks(rows);
        WriteTexts(std::vector<std::string>(170, "t"));
        LoadTables();
        m_probe.Open(&Script());
        ASSERT_EQ(TaskMgr().Init(), 1) << Script().Printed();
        // pairs gives no fixed order, so the keys are sorted to make a comparable text; a missing
        // table gives an empty one.
        Run("function TKeys(t) local r = {} for k in pairs(t or {}) do r[#r + 1] = k end "
            "table.sort(r) return table.concat(r, ',') end");
        Journal().Clear();
    }

    void Run(const std::string& code) { m_probe.Run(code); }
    std::string Eval(const std::string& expression) { return m_probe.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_probe.ErrorOf(code); }

    // The sorted names of a record class's getters and setters, "get|set".
    std::string Fields(const std::string& type)
    {
        // rawget keeps to the class's own tables. A class without setters ends in a bare bar, as
        // in `Desc,TimeLimit,TimerType|`.
        return Eval("TKeys(rawget(" + type + ", '.get')) .. '|' .. TKeys(rawget(" + type +
                    ", '.set'))");
    }

    TBindingProbe m_probe;
};

TEST_F(TaskMgrBindingTest, TheClassTablesHoldTheirNames)
{
    // GetTaskRwdDesc stands twice in the list because it is registered twice.
    TExpectClassSurface(m_probe.L, "STaskMgr",
                        {"ObjDescToKillCount",
                         "ObjDescToTimer",
                         "ObjDescToComplex",
                         "SObjDescToDlgNpc",
                         "PathDescToDetail",
                         "NeedRcvAutorun",
                         "NeedRwdAutorun",
                         "NeedProcessAutorun",
                         "IsSuitItemProfLmt",
                         "GetTaskSeriesImage",
                         "GetTaskSeriesName",
                         "GetScheduleVal",
                         "GetTaskSignupImage",
                         "GetTaskRecommandLv",
                         "GetCurSignupTaskId",
                         "RestartIterRecommand",
                         "NextRecommand",
                         "AddRecommand",
                         "RmvRecommand",
                         "GetTaskRwdDesc",
                         "Signup",
                         "GetTaskRwdNpcId",
                         "GetRcvGuideAutoRun",
                         "GetRwdGuideAutoRun",
                         "GetTaskDateType",
                         "GetTaskDate",
                         "GetTaskTime",
                         "IsTaskEnable",
                         "HasTimeLimit",
                         "HasTimeDetailLimit",
                         "GetTaskDayTime",
                         "GetTaskDayState",
                         "GetTaskWeakState",
                         "ReqTaskTeamSearch",
                         "RcvGuardable",
                         "IsEnabled",
                         "GetTaskDoneLimit",
                         "IsDayTaskCanGaned",
                         "GetTaskClickScripts",
                         "AddApp",
                         "RmvApp",
                         "GetTaskRwdDesc",
                         "GetCurWeakDay",
                         "GetCurDayHour",
                         "GetCurMinitue",
                         "GetCurYear",
                         "GetCurMonth",
                         "GetCurDay",
                         "GetTaskColor",
                         "GetTaskSimpDesc",
                         "GetTaskDialogType",
                         "ChkTaskDialogFlag",
                         "GetCurLeftTimeTo",
                         "ResCurGuardNpcId",
                         "GetCurGuardNpcId",
                         "GetTaskRwdExp",
                         "GetTaskRwdMoney",
                         "GetActivityStartTime"});
    TExpectClassSurface(m_probe.L, "STaskTimeObj",
                        {"GetDeltaDate", "GetTimeStampByDateTime", "GetYearByTimeStamp",
                         "GetMonthByTimeStamp", "GetDayByTimeStamp", "GetWeekDayByTimeStamp",
                         "GetHourByTimeStamp", "GetMinuteByTimeStamp", "GetSecondByTimeStamp"});
    // The surface check leaves out `new` and `delete`, so their absence is tested here: scripts
    // cannot create or delete these objects through the class tables.
    for (const char* type :
         {"STaskMgr", "STaskTimeObj", "STaskGainItemDesc", "STaskKillNpcDesc", "STaskTimeDesc",
          "STaskDlgNpcDesc", "SComplexCondDesc", "SAutoPathDesc"})
    {
        EXPECT_EQ(Eval(std::string(type) + ".new"), "nil") << type;
        EXPECT_EQ(Eval(std::string(type) + ".delete"), "nil") << type;
        EXPECT_EQ(Eval("rawget(" + std::string(type) + ", '.collector')"), "nil") << type;
    }
    // rawequal bypasses the __eq metamethod, so both must be the same Lua value and not merely
    // compare as equal.
    EXPECT_EQ(Eval("rawequal(SGetTaskMgr(), TaskMgr)"), "true");
    EXPECT_EQ(Eval("type(SGetTaskCategory)"), "function");
}

TEST_F(TaskMgrBindingTest, RecordsExposeTheirFieldsWithTheirAccess)
{
    struct Case
    {
        const char* type;
        const char* fields;
    };
    // Left of the bar stand the readable fields, right of it the writable ones. Desc does not
    // appear on the right in these records, so scripts cannot change their texts.
    const Case cases[] = {
        {"STaskGainItemDesc", "Count,Desc,IsCounting,Item|IsCounting"},
        {"STaskKillNpcDesc", "Count,Desc,IsCounting,ulTemplateId|Count,IsCounting,ulTemplateId"},
        {"STaskTimeDesc", "Desc,TimeLimit,TimerType|"},
        {"STaskDlgNpcDesc", "Desc,TmplateId|TmplateId"},
        {"SComplexCondDesc", "Desc,Param0,Param1,ShowStyle|ShowStyle"},
        {"SAutoPathDesc", "MapId,NpcId,PosId,PosX,PosY,PosZ|MapId,NpcId,PosId,PosX,PosY,PosZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fields(c.type), c.fields) << c.type;
}

TEST_F(TaskMgrBindingTest, AKillDescriptionIsTheModulesOneRecordRefilledEachCall)
{
    // The form is id, count, text and counting flag, split at slashes; the single quotes around
    // the text are dropped.
    Run("a = TaskMgr:ObjDescToKillCount(\"12/3/'Kill wolves'/1\")");
    EXPECT_EQ(Eval("a.ulTemplateId .. ',' .. a.Count .. ',' .. a.Desc .. ',' .. a.IsCounting"),
              "12,3,Kill wolves,1");
    // The id 4294967295 needs the full unsigned 32-bit range, while the count -2 is signed. This
    // call overwrites what `a` shows, so a script must copy the values it needs before asking for
    // another kill description.
    Run("b = TaskMgr:ObjDescToKillCount('4294967295/-2/bears/0')");
    EXPECT_EQ(Eval("rawequal(a, b)"), "true");
    EXPECT_EQ(Eval("a.ulTemplateId .. ',' .. a.Count .. ',' .. a.Desc .. ',' .. a.IsCounting"),
              "4294967295,-2,bears,0");

    // The other kinds, each from its own form.
    Run("t = TaskMgr:ObjDescToTimer('4294967295,2,Hold, then run')");
    // The text is the last field and takes the rest, so its own comma survives. The complex form
    // below likewise keeps `p1/rest` whole as its second parameter.
    EXPECT_EQ(Eval("t.TimeLimit .. ',' .. t.TimerType .. ',' .. t.Desc"),
              "4294967295,2,Hold, then run");
    Run("c = TaskMgr:ObjDescToComplex('Gather/1/p0/p1/rest')");
    EXPECT_EQ(Eval("c.Desc .. ',' .. c.ShowStyle .. ',' .. c.Param0 .. ',' .. c.Param1"),
              "Gather,1,p0,p1/rest");
    Run("d = TaskMgr:SObjDescToDlgNpc('1203/Talk')");
    EXPECT_EQ(Eval("d.TmplateId .. ',' .. d.Desc"), "1203,Talk");
    Run("p = TaskMgr:PathDescToDetail(1, 1, '3,100,-7,50')");
    EXPECT_EQ(Eval("p.MapId .. ',' .. p.PosX .. ',' .. p.PosY .. ',' .. p.PosZ .. ',' .. p.NpcId "
                   ".. ',' .. p.PosId"),
              "3,100,-7,50,0,0");
    // The text is well formed, but kind 9 gives nil instead of a record, so callers must test the
    // result before reading fields.
    EXPECT_EQ(Eval("TaskMgr:PathDescToDetail(1, 9, '3,100,0,50')"), "nil");

    // A missing text reaches the module as none: an empty record, or 0.
    EXPECT_EQ(Eval("TaskMgr:ObjDescToKillCount(nil).ulTemplateId"), "0");
    EXPECT_EQ(Eval("TaskMgr:ObjDescToTimer(nil).Desc"), "");
    EXPECT_EQ(Eval("TaskMgr:IsSuitItemProfLmt(nil)"), "0");
    EXPECT_EQ(Eval("TaskMgr:GetTaskRwdNpcId(nil)"), "0");
    EXPECT_EQ(Eval("TaskMgr:PathDescToDetail(1, 1, nil).MapId"), "0");
    // For the same missing text, kind 1 above gives an empty record but kind 3 gives none.
    EXPECT_EQ(Eval("TaskMgr:PathDescToDetail(1, 3, nil)"), "nil");
    EXPECT_EQ(Eval("TaskMgr:NeedProcessAutorun(1, 1, nil)"), "0");
    EXPECT_EQ(Eval("TaskMgr:GetTaskRwdNpcId('<N=42>go')"), "42");
}

TEST_F(TaskMgrBindingTest, TextFieldsAreBoundedAndReadOnly)
{
    // Of the 600 characters 255 are kept, and the flag behind the long text is still read, so the
    // cut does not shift the later fields.
    Run("a = TaskMgr:ObjDescToKillCount('1/2/' .. string.rep('x', 600) .. '/1')");
    EXPECT_EQ(Eval("#a.Desc"), "255");
    EXPECT_EQ(Eval("a.IsCounting"), "1");

    // This call refills the record that `a` already refers to, so the script's writes can be
    // checked through the pointer.
    STaskKillNpcDesc* record = TaskMgr().ObjDescToKillCount("1/2/kept/1");
    EXPECT_NE(ErrorOf("a.Desc = 'changed'").find("attempt to set read-only variable 'Desc'"),
              std::string::npos);
    EXPECT_STREQ(record->Desc, "kept");
    Run("a.Count = 9");
    EXPECT_EQ(record->Count, 9);
    EXPECT_NE(ErrorOf("a.Count = 'x'").find("invalid type in variable assignment."),
              std::string::npos);
    EXPECT_EQ(record->Count, 9);

    // Both calls use the same text, so the limit is 5 whichever filled the record last, and
    // another value could only come from the assignment.
    STaskTimeDesc* timer = TaskMgr().ObjDescToTimer("5,1,t");
    Run("t = TaskMgr:ObjDescToTimer('5,1,t')");
    EXPECT_NE(ErrorOf("t.TimeLimit = 9").find("attempt to set read-only variable 'TimeLimit'"),
              std::string::npos);
    EXPECT_EQ(timer->TimeLimit, 5u);
    EXPECT_EQ(Eval("t.TimeLimit"), "5");
}

TEST_F(TaskMgrBindingTest, NumberFieldsConvertByTheirType)
{
    SAutoPathDesc* path = TaskMgr().PathDescToDetail(1, task_autofind_pos, "3,1,2,3");
    ASSERT_NE(path, nullptr);
    Run("p = TaskMgr:PathDescToDetail(1, 1, '3,1,2,3')");
    // A negative number becomes 0 in an unsigned field rather than wrapping to 4294967291. The
    // signed PosX below keeps its -5, and 7.9 loses its fraction.
    Run("p.MapId = -5");
    EXPECT_EQ(path->MapId, 0u);
    Run("p.MapId = 4294967295");
    EXPECT_EQ(path->MapId, 4294967295u);
    EXPECT_EQ(Eval("p.MapId"), "4294967295");
    Run("p.PosX = -5 p.NpcId = 7.9");
    EXPECT_EQ(path->PosX, -5);
    EXPECT_EQ(path->NpcId, 7u);

    Run("c = TaskMgr:ObjDescToComplex('x/2/a/b')");
    EXPECT_NE(ErrorOf("c.ShowStyle = 'x'").find("invalid type in variable assignment."),
              std::string::npos);
    EXPECT_EQ(Eval("c.ShowStyle"), "2");
}

TEST_F(TaskMgrBindingTest, DateHelpersAreCalledOnTheClassTableInLocalTime)
{
    // The helpers answer in local time, so the zone is fixed first; west of UTC, second 0 still
    // falls on 31 December 1969.
    TTimeZone utc("UTC");
    struct Case
    {
        const char* call;
        const char* result;
    };
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds, and 86401 is one day and one second.
    // 4294967295 lies in February 2106; read as a signed -1 it would fall in December 1969 and
    // give month 12. Weekday 4 is a Thursday.
    const Case cases[] = {
        {"STaskTimeObj:GetYearByTimeStamp(0)", "1970"},
        {"STaskTimeObj:GetMonthByTimeStamp(0)", "1"},
        {"STaskTimeObj:GetDayByTimeStamp(0)", "1"},
        {"STaskTimeObj:GetWeekDayByTimeStamp(0)", "4"},
        {"STaskTimeObj:GetHourByTimeStamp(3723)", "1"},
        {"STaskTimeObj:GetMinuteByTimeStamp(3723)", "2"},
        {"STaskTimeObj:GetSecondByTimeStamp(3723)", "3"},
        {"STaskTimeObj:GetMonthByTimeStamp(4294967295)", "2"},
        {"STaskTimeObj:GetTimeStampByDateTime(1970, 1, 2, 0, 0, 1)", "86401"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.result) << c.call;
    SetNow(2030, 6, 15, 12, 0, 0);
    // The distance has no sign: three days ahead and three days back both give 3.
    EXPECT_EQ(Eval("STaskTimeObj:GetDeltaDate(2030, 6, 18)"), "3");
    EXPECT_EQ(Eval("STaskTimeObj:GetDeltaDate(2030, 6, 12)"), "3");

    // The module's own clock readers (2030-06-15 is a Saturday).
    const Case clock[] = {
        {"TaskMgr:GetCurYear()", "2030"},
        {"TaskMgr:GetCurMonth()", "6"},
        {"TaskMgr:GetCurDay()", "15"},
        {"TaskMgr:GetCurDayHour()", "12"},
        {"TaskMgr:GetCurMinitue()", "0"},
        {"TaskMgr:GetCurWeakDay()", "6"},
        {"TaskMgr:GetCurLeftTimeTo(13, 0)", "3600"},
        {"TaskMgr:GetCurLeftTimeTo(11, 0)", "-3600"},
        {"TaskMgr:IsDayTaskCanGaned(0, 1, 1)", "0"},
        {"TaskMgr:GetActivityStartTime(1)", "1907712000"},
    };
    // The time left turns negative once the hour has passed. The start time 1907712000 is 22080
    // days of 86400 seconds, which is midnight of 15 June 2030 and not the noon set above.
    for (const Case& c : clock)
        EXPECT_EQ(Eval(c.call), c.result) << c.call;

    // With a dot instead of a colon the 0 lands where the class table is expected, so the call
    // must fail and name the function.
    const std::string error = ErrorOf("STaskTimeObj.GetYearByTimeStamp(0)");
    EXPECT_NE(error.find("GetYearByTimeStamp"), std::string::npos) << error;
}

TEST_F(TaskMgrBindingTest, TableReadersAnswerForTasksWithAndWithoutRows)
{
    struct Case
    {
        const char* call;
        const char* result;
    };
    // Only tasks 1 to 12 have rows, so id 0 stands for a missing one: texts come back empty, the
    // schedule value and rewards as -1, the category and guard flag as 0. A -1 alone does not
    // prove a missing row, since task 5 has it as its done limit.
    const Case cases[] = {
        {"TaskMgr:GetTaskRwdDesc(0)", ""},     {"TaskMgr:GetTaskRwdDesc(5)", ""},
        {"TaskMgr:GetScheduleVal(0)", "-1"},   {"TaskMgr:GetScheduleVal(5)", "4"},
        {"TaskMgr:GetTaskRwdExp(0)", "-1"},    {"TaskMgr:GetTaskRwdMoney(0)", "-1"},
        {"TaskMgr:GetTaskSignupImage(0)", ""}, {"SGetTaskCategory(0)", "0"},
        {"SGetTaskCategory(5)", "2"},          {"TaskMgr:IsEnabled(5)", "1"},
        {"TaskMgr:RcvGuardable(0)", "0"},      {"TaskMgr:GetTaskDoneLimit(5)", "-1"},
        {"TaskMgr:GetTaskSeriesName(0)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.call), c.result) << c.call;

    // A left-out argument is an error, unlike an unknown task id, which gets a default answer.
    const std::string error = ErrorOf("TaskMgr:GetTaskRwdDesc()");
    EXPECT_NE(error.find("error in function 'GetTaskRwdDesc'."), std::string::npos) << error;
}

TEST_F(TaskMgrBindingTest, ModuleStateChangesReachTheModule)
{
    // The second argument left out here reaches the event as -1. Comparing the whole list below
    // also fixes the order of the events and rules out extra ones.
    Run("TaskMgr:AddApp(7)");
    Run("TaskMgr:AddApp(9, 4)");
    Run("TaskMgr:RmvApp(7)");
    EXPECT_EQ(Journal().Matching("OnAppEvent"),
              (std::vector<std::string>{"OnAppEvent.Add(7, -1)", "OnAppEvent.Add(9, 4)",
                                        "OnAppEvent.Rmv(7)"}));

    Run("TaskMgr:Signup(7, 0)");
    EXPECT_EQ(TaskMgr().GetCurSignupTaskId(), 7u);
    EXPECT_EQ(Eval("TaskMgr:GetCurSignupTaskId()"), "7");
    // The largest unsigned 32-bit id must reach the module and come back unchanged; a Lua number
    // that is a double holds it exactly.
    Run("TaskMgr:ResCurGuardNpcId(4294967295)");
    EXPECT_EQ(TaskMgr().GetCurGuardNpcId(), 4294967295u);
    EXPECT_EQ(Eval("TaskMgr:GetCurGuardNpcId()"), "4294967295");

    // Added as 6 then 2, the tasks come out as 2 then 6, and 0 marks the end. Each call moves the
    // module's iterator on, so it has to be restarted before another pass.
    Run("TaskMgr:AddRecommand(6) TaskMgr:AddRecommand(2) TaskMgr:RestartIterRecommand()");
    EXPECT_EQ(Eval("TaskMgr:NextRecommand() .. ',' .. TaskMgr:NextRecommand() .. ',' .. "
                   "TaskMgr:NextRecommand()"),
              "2,6,0");
    Run("TaskMgr:RmvRecommand(2) TaskMgr:RestartIterRecommand()");
    EXPECT_EQ(Eval("TaskMgr:NextRecommand()"), "6");
}

TEST_F(TaskMgrBindingTest, AGainItemRecordHandsOutItsItemAndKeepsItsReadOnlyFields)
{
    // Lua gets the address of this local record, so what a script writes can be read back from
    // `desc`.
    STaskGainItemDesc desc;
    desc.Count = 3;
    std::strcpy(desc.Desc, "Gather herbs");
    m_probe.Push("g", &desc, "STaskGainItemDesc");
    EXPECT_EQ(Eval("tolua.type(g.Item)"), "SItem");
    Run("item = g.Item");
    lua_getglobal(m_probe.L, "item");
    // The equal address shows that the item is handed out in place; a copy would have passed the
    // type check above as well.
    EXPECT_EQ(tolua_tousertype(m_probe.L, -1, nullptr), static_cast<void*>(&desc.Item));
    lua_pop(m_probe.L, 1);

    EXPECT_EQ(Eval("g.Count .. ',' .. g.Desc .. ',' .. g.IsCounting"), "3,Gather herbs,0");
    for (const char* assignment : {"g.Count = 8", "g.Desc = 'other'"})
        EXPECT_NE(ErrorOf(assignment).find("attempt to set read-only variable"), std::string::npos)
            << assignment;
    EXPECT_EQ(desc.Count, 3);
    EXPECT_STREQ(desc.Desc, "Gather herbs");
    EXPECT_EQ(Eval("g.Count .. ',' .. g.Desc"), "3,Gather herbs");
    // In this unsigned flag -1 gives 0, where wrapping would give 4294967295 and read as set.
    Run("g.IsCounting = -1");
    EXPECT_EQ(desc.IsCounting, 0u);
    Run("g.IsCounting = 1");
    EXPECT_EQ(desc.IsCounting, 1u);
}
} // namespace
