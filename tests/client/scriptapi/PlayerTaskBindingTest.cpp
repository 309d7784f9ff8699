/*
 * Drives a player's task state from Lua and checks that script calls and C++ calls see the same
 * data. The fixture builds small task tables, initialises the state, opens the bindings and
 * publishes the state as a global; each test then runs Lua text through the probe and compares the
 * answers with direct calls on Task(). What leaves the client is read back as text from the
 * bench's network and journal, which setup empties first. The last two tests cover handles to
 * tasks in progress, including what such a handle does once its task is gone.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/task/SPlayerTask.h"
#include "tests/client/logic/actor/bench/TBenchPacket.h"
#include "tests/client/logic/task/TTaskBench.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The task-state bindings on the task bench with client_all opened on its
// script state: tasks 1..60 (task 3 direactive), eight task values, the own
// player's task state (player 0) as the global `tasks`.
namespace
{
// The Lua texts below spell this index out as 2, so changing it here alone would make the test
// write one value and read another.
constexpr uint32_t VAL = 2;

class PlayerTaskBindingTest : public TTaskBench
{
protected:
    // Runs before each test. The tables must be written before LoadTables() reads them, and the
    // task state is initialised only after that.
    void SetUp() override
    {
        TTaskBench::SetUp();
        std::vector<TTaskRow> rows(60);
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i].id = i + 1;
        // Ids are index plus one, so index 2 is task 3.
        rows[2].direactive = 1;
        WriteTasks(rows);
        WriteTaskVals({{0, ""}, {1, ""}});
        LoadTables();
        Task().Init(0);
        m_probe.Open(&Script());
        // Makes the C++ object itself reachable from Lua, so a change made through Task() shows in
        // the next Eval and the other way round.
        m_probe.Push("tasks", &Task(), "SPlayerTask");
        // Whatever setup journaled or sent is dropped here, so that a test sees only its own
        // effects.
        Journal().Clear();
        Net().TakeSent();
    }

    void Run(const std::string& code) { m_probe.Run(code); }
    std::string Eval(const std::string& expression) { return m_probe.Eval(expression); }

    // Every request sent since the last call, acknowledged so that the queue moves on.
    std::vector<std::string> SentTexts()
    {
        // One TakeSent() is not enough: acknowledging a batch can let further requests out, so the
        // loop goes on until a take comes back empty. Texts keep the order of sending.
        std::vector<std::string> texts;
        for (;;)
        {
            std::vector<TBenchRequest> batch = Net().TakeSent();
            if (batch.empty())
                return texts;
            for (TBenchRequest request : batch)
            {
                // Messages whose first byte is 1 are passed over without an acknowledgement and do
                // not appear in the result, so a count of texts is not a count of everything sent.
                if (!request.bytes.empty() && uint8_t(request.bytes[0]) == 1)
                    continue;
                EXPECT_TRUE(request.queued) << request.Text();
                // The acknowledgement repeats the request's own sequence number, which ties it to
                // that request.
                Net().Deliver(TBenchPacket(103).U32(request.sequence).Bytes());
                // The loop variable is a copy, so this alters neither the batch nor anything the
                // bench keeps.
                request.queued = false;
                texts.push_back(request.Text());
            }
        }
    }

    TBindingProbe m_probe;
};

TEST_F(PlayerTaskBindingTest, TheClassTablesHoldTheirNames)
{
    // Listing the names in full makes a renamed or dropped binding fail here even if no other test
    // calls it.
    TExpectClassSurface(m_probe.L, "SProcTaskQueryer",
                        {"GetParam", "ChgParam", "ModParam", "GetID", "GetPassedTime",
                         "IsTimerStart", "IsTimeCondFinish", "IsTimeCondFailed", "SetItemUsable",
                         "SetAutoFindInfo", "SetTaskFinished", "GetTaskFinished", "IsForceComp",
                         "GetAutoFindInfo", "UserCondProcess", "UserCondChkLimit"});
    TExpectClassSurface(m_probe.L, "SPlayerTask",
                        {"ReloadTaskCfg",       "IsTaskProc",         "HasSameSeries",
                         "GetProcTaskParam",    "GetProcTaskQuery",   "ChgTaskDoneCnt",
                         "GetMainTaskProgress", "GetTaskProcess",     "IsTaskCanFreeruning",
                         "ChgProcTaskParam",    "DelProcTask",        "AddProcTask",
                         "RestartIterTask",     "IterTask",           "GetTaskDoneCnt",
                         "ModTaskDoneCnt",      "GetBaseScheduleVal", "GetTaskDoneMaxCnt",
                         "UpdateCurDlgTaskId",  "GetLeftTimes",       "CalcTotalScheduleVal",
                         "CanGainTask",         "GetTaskUVal",        "GetTaskVal",
                         "ChgTaskValByte",      "GetTaskValByte",     "ModTaskValByte",
                         "ModTaskVal",          "EnableTask",         "GetCurRTaskId",
                         "GetUTaskValByte",     "ChgTaskVal",         "ChgTaskUVal",
                         "ChgTaskValBit",       "IsCntAve",           "GetSignupingTotalCnt",
                         "GetSignupingCurCnt",  "ReqTransToTgt",      "GetLeftFreeRTimes",
                         "GetIBUsedRefresh",    "GetTaskValBit",      "GetLimitViewCnt",
                         "GetLimitMaxCnt",      "IsViewLimitTask",    "GetCurMainTaskId",
                         "CanDirectGetTaskRwd", "AutoRecvTask",       "AutoRwdTask",
                         "ReqRspTaskRcv",       "ReqRcvTask",         "ReqRcvTByTeam",
                         "CancelRcv",           "ReqResTaskRwd",      "ReqAbandonTask",
                         "ReqShrTask",          "RspSyncTsCanRcv",    "UpdateSelRTasks",
                         "UpdateActivity",      "UpdateTimer",        "NotifyTaskEvent",
                         "ReqTaskCanRcv",       "ReqChgTaskVal",      "ReqChgTaskValBit",
                         "ReqChgTaskValByte"});
    // Neither class has a constructor in Lua; scripts get these objects only from C++, as the
    // global or through GetProcTaskQuery.
    EXPECT_EQ(Eval("SProcTaskQueryer.new"), "nil");
    EXPECT_EQ(Eval("SPlayerTask.new"), "nil");
}

TEST_F(PlayerTaskBindingTest, ByteOperationsReplaceOneByteWithoutCarry)
{
    struct Case
    {
        uint32_t before;
        const char* call;
        uint32_t after;
    };
    // Byte 0 is the lowest, and the index counts modulo four: 4 means byte 0 and -1 means byte 3.
    // The new value is cut to eight bits, so 511 (0x1FF) stores FF. Adding wraps inside the byte:
    // FF plus 1 gives 00 and leaves byte 1 alone, FF plus 2 gives 01, and 01 minus 2 gives FF.
    const Case cases[] = {
        {0x11223344u, "tasks:ChgTaskValByte(2, 1, 511)", 0x1122FF44u},
        {0x11223344u, "tasks:ChgTaskValByte(2, 4, 0)", 0x11223300u},
        {0x11223344u, "tasks:ChgTaskValByte(2, -1, 0)", 0x00223344u},
        {0x000000FFu, "tasks:ModTaskValByte(2, 0, 1)", 0x00000000u},
        {0x0000FF00u, "tasks:ModTaskValByte(2, 1, 2)", 0x00000100u},
        {0x01000000u, "tasks:ModTaskValByte(2, 3, -2)", 0xFF000000u},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a full 32-bit value, so the comparison also proves that the other
        // three bytes stayed as they were.
        Task().ChgTaskUVal(VAL, c.before);
        Run(c.call);
        EXPECT_EQ(Task().GetTaskUVal(VAL), c.after) << c.call;
    }
    // With all bits set, the same storage reads as -1 through the signed getter and 4294967295
    // through the unsigned one, while both byte getters give 255.
    Task().ChgTaskUVal(VAL, 0xFFFFFFFFu);
    EXPECT_EQ(Eval("tasks:GetTaskVal(2)"), "-1");
    EXPECT_EQ(Eval("tasks:GetTaskUVal(2)"), "4294967295");
    EXPECT_EQ(Eval("tasks:GetTaskValByte(2, 2)"), "255");
    EXPECT_EQ(Eval("tasks:GetUTaskValByte(2, 2)"), "255");
    // Index -2 is byte 2, which holds AB, or 171.
    Task().ChgTaskUVal(VAL, 0x00AB0000u);
    EXPECT_EQ(Eval("tasks:GetTaskValByte(2, -2)"), "171");
}

TEST_F(PlayerTaskBindingTest, CountsAndFixedAnswers)
{
    // Done counts accept ids up to 4096 although the tables stop at task 60. Ids 0 and 4097 lie
    // just outside the range and answer 0.
    Task().SetTaskDoneCnt(4096, 9);
    Task().SetTaskDoneCnt(1, 4);
    EXPECT_EQ(Eval("tasks:GetTaskDoneCnt(0)"), "0");
    EXPECT_EQ(Eval("tasks:GetTaskDoneCnt(4097)"), "0");
    EXPECT_EQ(Eval("tasks:GetTaskDoneCnt(4096)"), "9");
    EXPECT_EQ(Eval("tasks:GetTaskDoneCnt(1)"), "4");
    // The limit is 36 tasks in progress: with 35 there is room for one more, and the 36th turns
    // CanGainTask to 0. The ids must stay within the 60 table rows.
    for (uint32_t t = 1; t <= 35; ++t)
        ASSERT_EQ(Task().AddProcTask(t), 1);
    EXPECT_EQ(Eval("tasks:CanGainTask()"), "1");
    ASSERT_EQ(Task().AddProcTask(36), 1);
    EXPECT_EQ(Eval("tasks:CanGainTask()"), "0");
    EXPECT_EQ(Eval("tasks:IsCntAve(5)"), "1");
    EXPECT_EQ(Eval("tasks:GetLimitMaxCnt()"), "36");
    EXPECT_EQ(Eval("tasks:CalcTotalScheduleVal()"), "100");
    // Of the five ids passed, the first becomes the current one.
    Run("tasks:UpdateSelRTasks(7, 8, 9, 10, 11)");
    EXPECT_EQ(Eval("tasks:GetCurRTaskId()"), "7");
}

TEST_F(PlayerTaskBindingTest, RequestsAndRemovalReachTheTaskStateWithTheirFixedArguments)
{
    Run("tasks:ReqRcvTask(5)");
    // The largest unsigned id must arrive whole, not as -1 or a clamped number.
    Run("tasks:ReqRcvTask(4294967295)");
    Run("tasks:ReqRspTaskRcv(6)");
    // Leaving out the second argument of ReqRspTaskRcv sends 1, so an explicit 0 must be told
    // apart from a missing argument.
    Run("tasks:ReqRspTaskRcv(6, 0)");
    const std::vector<std::string> sent = SentTexts();
    // Fatal on purpose, since the lines below index four elements.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], "ReqRcvT(5, 0, 0)");
    EXPECT_EQ(sent[1], "ReqRcvT(4294967295, 0, 0)");
    EXPECT_EQ(sent[2], "RspRcvT(6, 1)");
    EXPECT_EQ(sent[3], "RspRcvT(6, 0)");

    ASSERT_EQ(Task().AddProcTask(9), 1);
    // Clears what adding the task may have journaled, leaving the removal alone to be matched.
    Journal().Clear();
    Run("tasks:DelProcTask(9)");
    EXPECT_EQ(Task().IsTaskProc(9), 0);
    EXPECT_EQ(Journal().Matching("TaskEnv.OnRmv"), std::vector<std::string>{"TaskEnv.OnRmv(9, 0)"});
}

TEST_F(PlayerTaskBindingTest, AQueryerAnswersWhileItsTaskIsInProgress)
{
    ASSERT_EQ(Task().AddProcTask(9), 1);
    // A task that is not in progress gives nil, not a handle that answers zeros.
    EXPECT_EQ(Eval("tasks:GetProcTaskQuery(10)"), "nil");
    Run("q = tasks:GetProcTaskQuery(9)");
    EXPECT_EQ(Eval("q:GetID()"), "9");
    // The handle writes through to the task state: C++ reads 77 back at once, and ModParam then
    // adds 3 to make 80. An index never written and a negative one both read 0.
    Run("q:ChgParam(4, 77)");
    EXPECT_EQ(Task().GetProcTaskParam(9, 4), 77);
    EXPECT_EQ(Eval("q:GetParam(4)"), "77");
    EXPECT_EQ(Eval("q:GetParam(5)"), "0");
    EXPECT_EQ(Eval("q:GetParam(-1)"), "0");
    Run("q:ModParam(4, 3)");
    EXPECT_EQ(Eval("q:GetParam(4)"), "80");
    EXPECT_EQ(Eval("q:GetTaskFinished()"), "0");
    Run("q:SetTaskFinished()");
    EXPECT_EQ(Eval("q:GetTaskFinished()"), "1");
    EXPECT_EQ(Eval("q:UserCondChkLimit(1, 2)"), "1");

    // Returns a flag and two numbers. Until something is set, the flag is 0 and the caller's own
    // arguments come back; afterwards it is 1 with the stored pair. 4000000000 is above the signed
    // 32-bit maximum, so it must be kept unsigned.
    Run("f, m, p = q:GetAutoFindInfo(7, 8)");
    EXPECT_EQ(Eval("f .. ',' .. m .. ',' .. p"), "0,7,8");
    Run("q:SetAutoFindInfo(4000000000, 12)");
    Run("f, m, p = q:GetAutoFindInfo(7, 8)");
    EXPECT_EQ(Eval("f .. ',' .. m .. ',' .. p"), "1,4000000000,12");
}

TEST_F(PlayerTaskBindingTest, AStaleQueryerAnswersNothingAndTouchesNothing)
{
    ASSERT_EQ(Task().AddProcTask(9), 1);
    ASSERT_EQ(Task().AddProcTask(10), 1);
    // Both handles are Lua globals so that they outlive this chunk and can be used after the
    // removal.
    Run("q = tasks:GetProcTaskQuery(9) other = tasks:GetProcTaskQuery(10)");
    Run("tasks:DelProcTask(9)");
    EXPECT_EQ(Eval("q:GetID()"), "0");
    EXPECT_EQ(Eval("q:GetParam(0)"), "0");
    // Writes through a stale handle raise no error and have no effect: the read below still
    // returns its own arguments with flag 0.
    Run("q:ChgParam(0, 5) q:SetTaskFinished() q:SetAutoFindInfo(1, 1)");
    Run("f, m, p = q:GetAutoFindInfo(7, 8)");
    EXPECT_EQ(Eval("f .. ',' .. m .. ',' .. p"), "0,7,8");
    // The other task's handle is not affected.
    EXPECT_EQ(Eval("other:GetID()"), "10");

    // The task made again is a new one: the old handle stays stale.
    ASSERT_EQ(Task().AddProcTask(9), 1);
    // Task 9 is in progress again, yet only a newly fetched handle reaches it, so matching the id
    // is not enough for a handle to be live.
    EXPECT_EQ(Eval("q:GetID()"), "0");
    EXPECT_EQ(Eval("tasks:GetProcTaskQuery(9):GetID()"), "9");

    // A new process list from the server ends every handle.
    TBenchPacket packet(94);
    packet.U8(0).U16(0).U32(0).Raw(std::string(SPlayerTask::DONE_COUNT_SIZE, '\0'));
    // Task 10 is in the new list too, with ten zero numbers after its id. It is still in progress
    // after SetAll, but its earlier handle is dead because the whole list was replaced.
    packet.U32(10);
    for (int32_t i = 0; i < 10; ++i)
        packet.I32(0);
    const std::string message = packet.Bytes();
    const std::vector<uint8_t> bytes(message.begin(), message.end());
    Task().SetAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(Task().IsTaskProc(10), 1);
    EXPECT_EQ(Eval("other:GetID()"), "0");
    EXPECT_EQ(Eval("other:IsTimerStart(0)"), "0");
    // Drops the last references and collects at once, so the stale handles are finalised while the
    // task state still exists.
    Run("q = nil other = nil collectgarbage()");
}
} // namespace
