/*
 * Checks the player's task state against a bench whose network, scripts, clock and other services
 * are under the test's control. The fixture writes and loads small task tables, sets up the task
 * object and the task manager, then empties the journal and the sent requests. A test next calls
 * Task(), or feeds it a server message, and compares three things: the state read back, the
 * ordered journal of script and service calls, and the requests sent. Journal().Take() also
 * empties the journal, so each comparison covers just the calls since the previous one, and an
 * unexpected extra call fails the test.
 */
#include "client/logic/task/SPlayerTask.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/actor/bench/TBenchPacket.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/logic/task/TTaskBench.h"

namespace
{
// Task ids of the fixture table.
constexpr uint32_t MAIN = 1;     // category 1
constexpr uint32_t BRANCH = 2;   // category 2, group 7, schedule value 1
constexpr uint32_t SILENT = 3;   // direactive
constexpr uint32_t FREE = 4;     // flags 4 | 16
constexpr uint32_t LIMITED = 5;  // done limit 3
constexpr uint32_t ACT_A = 10;   // activity, apptype 1
constexpr uint32_t ACT_B = 11;   // activity, apptype 1
constexpr uint32_t NOT_ACT = 12; // activity row, not guardable
constexpr uint32_t UNPUB = 13;   // activity row, not published
constexpr uint32_t OFF = 14;     // activity row, disabled

// Task values of the fixture description table.
constexpr uint32_t NEWROLE = 1;
constexpr uint32_t GOLD = 2;  // shown as money, changeable by the client
constexpr uint32_t FIXED = 3; // not changeable
constexpr uint32_t OPEN = 4;  // changeable

// GoogleTest builds a new fixture for each test, so changes to the tables, the fake services or
// the clock don't carry over from one test to another.
class SPlayerTaskTest : public TTaskBench
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the steps below already use the bench's services.
        TTaskBench::SetUp();
        // The rows get the ids 1 to 60 in order, so task t is at rows[t - 1]; ACT_A, 10, is
        // rows[9]. Ids from 61 on have no row, which some tests use on purpose.
        std::vector<TTaskRow> rows(60);
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i].id = i + 1;
        rows[MAIN - 1].category = 1;
        rows[BRANCH - 1].group = 7;
        rows[BRANCH - 1].scheduleVal = 1;
        rows[SILENT - 1].direactive = 1;
        rows[FREE - 1].flags = 4 | 16;
        rows[LIMITED - 1].doneLimit = 3;
        // All five start out as equal activity rows. The three lines after the loop then spoil one
        // property each in NOT_ACT, UNPUB and OFF, so each condition for an activity entry is
        // tested by itself.
        for (uint32_t t : {ACT_A, ACT_B, NOT_ACT, UNPUB, OFF})
        {
            rows[t - 1].category = 3;
            rows[t - 1].appType = 1;
        }
        rows[NOT_ACT - 1].flags = 8;
        rows[UNPUB - 1].publish = 0;
        rows[OFF - 1].enabled = 0;
        // The order matters: the tables are written before LoadTables, and loaded before Init,
        // which makes the activity entries out of the task rows.
        WriteTasks(rows);
        // Row n describes task value n: the first field says whether the client may change it and
        // the second is the name shown for money. Values 5 to 8 exist without a row, which the
        // change request test relies on.
        WriteTaskVals({{0, ""}, {1, "Gold"}, {0, ""}, {1, ""}});
        LoadTables();
        Task().Init(0);
        TaskMgr().Init();
        // The game starts running now: money changes show from 5000 ms on.
        Net().Modules().GetLoginMgr().EnterMainUI();
        // Drops what the set-up itself caused, since the tests compare whole journals and whole
        // lists of requests.
        Journal().Clear();
        Net().TakeSent();
    }

    // A message 94 sub-code 0 with the progress, the done count of task 1 and the records.
    static std::string AllMessage(uint32_t progress, uint8_t doneOfFirst,
                                  const std::vector<uint32_t>& records)
    {
        // The part before the records is 1 byte of message number, 1 of sub-code, 2 of progress, 4
        // of zero and 4096 done counts, 4104 bytes in all. Each record then adds 44 bytes: the
        // task id, five parameters and five timers of 4 bytes each.
        TBenchPacket packet(94);
        packet.U8(0).U16(progress).U32(0);
        std::string done(SPlayerTask::DONE_COUNT_SIZE, '\0');
        // The done counts are one byte per task, starting with task 1, so task t is at offset t -
        // 1.
        done[0] = static_cast<char>(doneOfFirst);
        packet.Raw(done);
        for (uint32_t t : records)
        {
            packet.U32(t);
            // Each parameter gets a value of its own, so a mixed-up task or index shows: task 17
            // has 170 to 174. The timers run from -1 to -5 in every record.
            for (int32_t i = 0; i < 5; ++i)
                packet.I32(int32_t(t * 10 + uint32_t(i)));
            for (int32_t i = 0; i < 5; ++i)
                packet.I32(-1 - i);
        }
        return packet.Bytes();
    }

    void SetAll(const std::string& message)
    {
        // SetAll takes unsigned bytes, so the text is copied into a vector that lives until the
        // call has returned.
        const std::vector<uint8_t> bytes(message.begin(), message.end());
        Task().SetAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // Every request sent since the last call, in order: the server acknowledges each queued one
    // (message 103), which lets the next one of the queue go out. Pings are left out.
    std::vector<TBenchRequest> Sent()
    {
        std::vector<TBenchRequest> sent;
        // One round isn't enough: an acknowledgement can release the next queued request, which
        // only the next TakeSent returns. The loop ends when a round brings nothing at all.
        for (;;)
        {
            std::vector<TBenchRequest> batch = Net().TakeSent();
            if (batch.empty())
                return sent;
            for (const TBenchRequest& request : batch)
            {
                // A first byte of 1 marks a ping. It is neither checked nor acknowledged, as it
                // doesn't go through the queue.
                if (!request.bytes.empty() && uint8_t(request.bytes[0]) == 1)
                    continue;
                EXPECT_TRUE(request.queued) << request.Text();
                sent.push_back(request);
                // The acknowledgement must carry the sequence number of this very request, or the
                // queue would keep waiting and later requests wouldn't show up.
                Net().Deliver(TBenchPacket(103).U32(request.sequence).Bytes());
            }
        }
    }

    // The bodies of the sent requests, after the queue envelope.
    std::vector<std::string> SentBodies()
    {
        std::vector<std::string> bodies;
        // The envelope takes the first five bytes. A request no longer than that gives an empty
        // body, and the size check also keeps substr from throwing on a shorter one.
        for (const TBenchRequest& request : Sent())
            bodies.push_back(request.bytes.size() > 5 ? request.bytes.substr(5) : "");
        return bodies;
    }

    // The sent requests as text, without the queue envelope.
    std::vector<std::string> SentTexts()
    {
        std::vector<std::string> texts;
        // Taken by value because the flag is changed: with queued at false, Text() reads the
        // request without the envelope.
        for (TBenchRequest request : Sent())
        {
            request.queued = false;
            texts.push_back(request.Text());
        }
        return texts;
    }
};

TEST_F(SPlayerTaskTest, InitMakesTheTaskValuesAndTheActivityEntries)
{
    // Eight values although only four are described: the number comes from the player services,
    // not from the description table.
    EXPECT_EQ(Task().GetTaskValCount(), 8u);
    EXPECT_NE(Task().GetActivity(ACT_A), nullptr);
    EXPECT_NE(Task().GetActivity(ACT_B), nullptr);
    for (uint32_t t : {NOT_ACT, UNPUB, OFF, MAIN})
        EXPECT_EQ(Task().GetActivity(t), nullptr) << t;
    // Without the PlayerCfg key there are no task values at all.
    Players().taskValNum = -1;
    // The count is unsigned, so the -1 has to become 0 and not a huge number. With no values, the
    // change below is dropped without an event and the value reads 0.
    Task().Init(0);
    EXPECT_EQ(Task().GetTaskValCount(), 0u);
    Task().ChgTaskVal(1, 5);
    EXPECT_EQ(Task().GetTaskVal(1), 0);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SPlayerTaskTest, AddAndDeleteRaiseTheTaskCallbacks)
{
    EXPECT_EQ(Task().AddProcTask(MAIN), 1);
    EXPECT_EQ(Task().AddProcTask(SILENT), 1);
    // MAIN is the current main task because its row has category 1; SILENT was added later but
    // doesn't replace it.
    EXPECT_EQ(Task().GetCurMainTaskId(), MAIN);
    // The version rises by one for each add, and later by one for each real removal: 2 after both
    // adds, 4 after both removals. The third removal finds no task and leaves it alone.
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), 2u);
    Script().Returns("TaskEnv.ProgressMain", "42");
    Task().DelProcTask(MAIN, 4);
    Task().DelProcTask(SILENT, 5);
    Task().DelProcTask(MAIN, 6); // no longer a process task: nothing
    EXPECT_EQ(Task().GetCurMainTaskId(), 0u);
    // The 42 is the script's answer to ProgressMain, which is asked on each removal, also for the
    // direactive task that gets no OnAdd or OnRmv.
    EXPECT_EQ(Task().GetMainTaskProgress(), 42u);
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), 4u);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.OnAdd(1, 1)",
                                    "TaskEnv.ProgressMain(1)",
                                    "TaskEnv.OnRmv(1, 4)",
                                    "TaskEnv.ProgressMain(3)",
                                }));
    // A task with a schedule value reports its removal.
    Script().Returns("TaskEnv.ProgressMain", "0");
    Task().AddProcTask(BRANCH);
    Task().DelProcTask(BRANCH, 1);
    // The script now answers 0, and that leaves the stored progress of 42 as it was.
    EXPECT_EQ(Task().GetMainTaskProgress(), 42u);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.OnAdd(2, 1)",
                                    "TaskEnv.ProgressMain(2)",
                                    "TaskEnv.OnRmv(2, 1)",
                                    "OnTaskEvent.ScheduleUpdate(2)",
                                }));
}

TEST_F(SPlayerTaskTest, AtMostThirtySixProcessTasksAndReAddingResetsTheNote)
{
    // The ids 100 to 135 make exactly 36 tasks. None has a table row, so a process task is
    // accepted without one.
    for (uint32_t t = 100; t < 136; ++t)
        ASSERT_EQ(Task().AddProcTask(t), 1) << t;
    EXPECT_EQ(Task().CanGainTask(), 0);
    Journal().Clear();
    const uint32_t ver = TaskMgr().GetProcTaskVer();
    // The 37th task is refused with no trace: the result is 0, the version stays and no script is
    // called.
    EXPECT_EQ(Task().AddProcTask(MAIN), 0);
    EXPECT_EQ(Task().IsTaskProc(MAIN), 0);
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), ver);
    EXPECT_TRUE(Journal().Take().empty());

    // Leaves 35 tasks, so that adding task 100 again below can't run into the limit.
    Task().DelProcTask(135, 0);
    SProcTaskQueryer* query = Task().GetProcTaskQuery(100);
    ASSERT_NE(query, nullptr);
    query->SetTimer(2, 30);
    query->ChgParam(1, 9);
    EXPECT_EQ(query->IsTimerStart(2), 1);
    ASSERT_EQ(Task().AddProcTask(100), 1);
    // The queryer is fetched again after the add, so the test doesn't depend on the earlier
    // pointer still being good.
    query = Task().GetProcTaskQuery(100);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetParam(1), 0);
    // The new note drops both the timer of 30 and the parameter of 9. A timer at -3 counts as not
    // started.
    EXPECT_EQ(Task().GetProcTaskNote(100)->timers[2], -3);
    EXPECT_EQ(query->IsTimerStart(2), 0);

    // Iteration in ascending order, unharmed by a removal meanwhile.
    Task().RestartIterTask();
    EXPECT_EQ(Task().IterTask(), 100u);
    Task().DelProcTask(101, 0);
    // Task 101 was next in line when it was removed. The iteration goes on to 102, neither
    // returning the removed task nor ending early.
    EXPECT_EQ(Task().IterTask(), 102u);
}

TEST_F(SPlayerTaskTest, SetAllReplacesEveryProcessTaskAndKeepsAllRecords)
{
    Task().AddProcTask(MAIN);
    Task().AddProcTask(SILENT);
    Journal().Clear();
    std::vector<uint32_t> records;
    // The ids 16 to 55 make 40 records, more than the 36 that AddProcTask allows. SetAll takes
    // them all, and afterwards CanGainTask answers 0.
    for (uint32_t t = 16; t < 56; ++t)
        records.push_back(t);
    // Trailing bytes that make no whole record are ignored.
    SetAll(AllMessage(0x1234, 9, records) + std::string(10, '\x7F'));
    std::vector<std::string> lines = Journal().Take();
    ASSERT_EQ(lines.size(), 2u + 40u + 1u);
    // Every earlier task goes with reason 0, direactive or not.
    EXPECT_EQ(lines[0], "TaskEnv.OnRmv(1, 0)");
    EXPECT_EQ(lines[1], "TaskEnv.OnRmv(3, 0)");
    EXPECT_EQ(lines[2], "TaskEnv.OnAdd(16, 0)");
    EXPECT_EQ(lines[41], "TaskEnv.OnAdd(55, 0)");
    EXPECT_EQ(lines[42], "OnTaskEvent.OnRecommanded(10, 11)");
    EXPECT_EQ(Task().GetCurMainTaskId(), 0u);
    EXPECT_EQ(Task().GetMainTaskProgress(), 0x1234u);
    EXPECT_EQ(Task().GetTaskDoneCnt(1), 9);
    EXPECT_EQ(Task().IsTaskProc(MAIN), 0);
    EXPECT_EQ(Task().CanGainTask(), 0);
    Task().RestartIterTask();
    uint32_t count = 0;
    // IterTask answers 0 at the end, so 0 can't serve as a task id.
    while (Task().IterTask() != 0)
        ++count;
    EXPECT_EQ(count, 40u);
    const SPlayerTaskNote* note = Task().GetProcTaskNote(17);
    ASSERT_NE(note, nullptr);
    // Parameter 4 of task 17 was written as 17 * 10 + 4.
    EXPECT_EQ(note->params[4], 174);
    EXPECT_EQ(note->timers[0], -1);
    EXPECT_EQ(note->timers[4], -5);
    // The message carries no stamps; they are set to the current time on receipt, so that timers
    // can be counted on from there.
    EXPECT_EQ(note->stamps[3], SUnixTimeStamp());

    // A message without the done counts changes nothing.
    const std::string shortMessage = AllMessage(1, 1, {}).substr(0, 4103);
    // The message is cut to 4103 bytes, one short of the 4104 before the first record. It must be
    // refused as a whole, before any earlier task is removed.
    SetAll(shortMessage);
    EXPECT_EQ(Task().IsTaskProc(17), 1);
    EXPECT_TRUE(Journal().Take().empty());

    Task().Clear();
    EXPECT_EQ(Task().IsTaskProc(17), 0);
    EXPECT_EQ(Task().GetProcTaskQuery(17), nullptr);
    EXPECT_EQ(Task().GetActivity(ACT_A), nullptr);
    // Clear raises a single Clean call and no OnRmv for the 40 tasks.
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"TaskEnv.Clean()"});
}

// Code that kept a generation can tell by it whether a task is still the same run or was removed
// and taken again meanwhile. The value 0 means that the task isn't in process.
TEST_F(SPlayerTaskTest, EveryRemovalGivesTheNextProcessTaskANewGeneration)
{
    EXPECT_EQ(Task().GetProcTaskGeneration(MAIN), 0u);
    ASSERT_EQ(Task().AddProcTask(MAIN), 1);
    ASSERT_EQ(Task().AddProcTask(SILENT), 1);
    const uint32_t first = Task().GetProcTaskGeneration(MAIN);
    EXPECT_NE(first, 0u);
    // Adding again replaces the note in place: the generation stays.
    ASSERT_EQ(Task().AddProcTask(MAIN), 1);
    EXPECT_EQ(Task().GetProcTaskGeneration(MAIN), first);

    const uint32_t silent = Task().GetProcTaskGeneration(SILENT);
    Task().DelProcTask(MAIN, 0);
    EXPECT_EQ(Task().GetProcTaskGeneration(MAIN), 0u);
    // Removing one task doesn't touch the generation of another.
    EXPECT_EQ(Task().GetProcTaskGeneration(SILENT), silent);
    ASSERT_EQ(Task().AddProcTask(MAIN), 1);
    const uint32_t second = Task().GetProcTaskGeneration(MAIN);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);

    // A new process list from the server ends every earlier generation.
    SetAll(AllMessage(0, 0, {MAIN}));
    // MAIN is in both the old and the new list, yet its generation changes, since the old tasks
    // are removed before the new ones are added. SILENT isn't in the message and so reads 0.
    EXPECT_NE(Task().GetProcTaskGeneration(MAIN), 0u);
    EXPECT_NE(Task().GetProcTaskGeneration(MAIN), second);
    EXPECT_EQ(Task().GetProcTaskGeneration(SILENT), 0u);
    Task().Clear();
    EXPECT_EQ(Task().GetProcTaskGeneration(MAIN), 0u);
}

TEST_F(SPlayerTaskTest, QueryerParametersTimersAndTargets)
{
    Task().AddProcTask(BRANCH);
    Journal().Clear();
    const uint32_t ver = TaskMgr().GetProcTaskVer();
    Task().ChgProcTaskParam(BRANCH, 1, 5);
    Task().ChgProcTaskParam(BRANCH, 1, 5); // unchanged: only OnUpdate
    Task().ChgProcTaskParam(BRANCH, 5, 1); // no such parameter
    Task().ChgProcTaskParam(MAIN, 0, 1);   // no such task
    // Of the four calls only the first counts: the second stores the same 5, index 5 is past the
    // last parameter, 4, and MAIN isn't in process.
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), ver + 1);
    EXPECT_EQ(Task().GetProcTaskParam(BRANCH, 1), 5);
    EXPECT_EQ(Task().GetProcTaskParam(BRANCH, 5), 0);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnTaskEvent.ScheduleUpdate(2)",
                                    "TaskEnv.OnUpdate(2, 1)",
                                    "TaskEnv.OnUpdate(2, 1)",
                                }));

    SProcTaskQueryer* query = Task().GetProcTaskQuery(BRANCH);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->GetID(), BRANCH);
    // ModParam adds to the stored value, here 0 + (-4), where ChgParam replaces it.
    query->ModParam(0, -4);
    EXPECT_EQ(query->GetParam(0), -4);
    // A timer received as 30 and asked 5 s later with its param 0: 35.
    query->ChgParam(3, 0);
    query->SetTimer(3, 30);
    Clock().Advance(5000);
    EXPECT_EQ(query->GetPassedTime(3), 35);
    EXPECT_EQ(query->GetPassedTime(5), 0);
    // Negative timers are states, not times: -2 reads as condition met and -1 as condition failed.
    // Neither counts as started, and nor does timer 4, which was never set.
    query->SetTimer(0, -2);
    query->SetTimer(1, -1);
    EXPECT_EQ(query->IsTimeCondFinish(0), 1);
    EXPECT_EQ(query->IsTimeCondFailed(1), 1);
    EXPECT_EQ(query->IsTimerStart(0), 0);
    EXPECT_EQ(query->IsTimerStart(4), 0);
    EXPECT_EQ(query->IsTimeCondFinish(5), 0);
    Journal().Clear();

    // Marker values: as long as no target is set, the call answers 0 and must leave the outputs
    // alone.
    int32_t map = 7;
    int32_t pos = 8;
    EXPECT_EQ(query->GetAutoFindInfo(&map, &pos), 0);
    EXPECT_EQ(map, 7);
    query->SetAutoFindInfo(3, 4);
    // Setting the same target again is no change, so the journal below holds one OnPathChg and not
    // two. SetTaskFinished adds no line either.
    query->SetAutoFindInfo(3, 4);
    EXPECT_EQ(query->GetAutoFindInfo(&map, &pos), 1);
    EXPECT_EQ(map, 3);
    EXPECT_EQ(pos, 4);
    query->SetTaskFinished();
    EXPECT_EQ(query->GetTaskFinished(), 1u);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"TaskEnv.OnPathChg(2)"});
}

TEST_F(SPlayerTaskTest, ItemConditionsDescribeTheFirstUsableItem)
{
    Task().AddProcTask(BRANCH);
    Journal().Clear();
    SProcTaskQueryer* query = Task().GetProcTaskQuery(BRANCH);
    ASSERT_NE(query, nullptr);
    // The last argument says whether the item is usable. Each call is reported, and while no
    // condition is usable, as after this one, the scripts get nil.
    query->SetItemUsable(1, 2, 3, 4, 0);
    query->SetItemUsable(5, 6, 7, 8, 1);
    query->SetItemUsable(1, 2, 3, 4, 1);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnTaskEvent.ItemCondChg(2, nil)",
                                    "OnTaskEvent.ItemCondChg(2, SItem#0)",
                                    "OnTaskEvent.ItemCondChg(2, SItem#0)",
                                }));
    // The item has no template reference: its set-up fails and leaves it as constructed.
    const SItem* item = TaskMgr().GetCondItem(BRANCH);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetUniqueId(), "");
    EXPECT_EQ(item->GetGeneral(), 0);
    // The first usable condition in bytewise key order: 1,2,3,4 before 5,6,7,8; and
    // 0x100 (bytes 00 01 ..) before 2 (bytes 02 00 ..).
    SItemTemplateIdLess less;
    SItemTemplateId low;
    SItemTemplateId high;
    low.words[0] = 0x100;
    high.words[0] = 2;
    // Comparing the words as numbers would give the opposite order, as 256 is greater than 2.
    EXPECT_TRUE(less(low, high));
    EXPECT_FALSE(less(high, low));
}

TEST_F(SPlayerTaskTest, TaskValuesChangeWholeByByteAndByBit)
{
    Task().ChgTaskVal(OPEN, 0x1FF);
    // The low byte goes from 0xFF to 0x00 without a carry into the next one, so 0x1FF becomes
    // 0x100 and not 0x200.
    Task().ModTaskValByte(OPEN, 0, 1);
    EXPECT_EQ(Task().GetTaskVal(OPEN), 0x100);
    // The byte number wraps at 4: 7 means byte 3, and 5 in the read below means byte 1. Of 0x1AB
    // the low byte 0xAB is stored, which gives 0xAB000100.
    Task().ChgTaskValByte(OPEN, 7, 0x1AB); // byte 3, value modulo 256
    EXPECT_EQ(Task().GetTaskUVal(OPEN), 0xAB000100u);
    EXPECT_EQ(Task().GetTaskVal(OPEN), int32_t(0xAB000100u));
    EXPECT_EQ(Task().GetTaskValByte(OPEN, 3), 0xAB);
    EXPECT_EQ(Task().GetUTaskValByte(OPEN, 5), 0x01);
    // Setting bit 0 gives 0xAB000101 and clearing bit 8 gives 0xAB000001. Bit numbers don't wrap
    // as byte numbers do: 32 is ignored on writing and reads 0.
    Task().ChgTaskValBit(OPEN, 0, 1);
    Task().ChgTaskValBit(OPEN, 8, 0);
    Task().ChgTaskValBit(OPEN, 32, 1);
    EXPECT_EQ(Task().GetTaskUVal(OPEN), 0xAB000001u);
    EXPECT_EQ(Task().GetTaskValBit(OPEN, 31), 1);
    EXPECT_EQ(Task().GetTaskValBit(OPEN, 32), 0);
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{
                  "OnPlayerEvent.OnTaskValChged(4, 511)",
                  "OnPlayerEvent.OnTaskValChged(4, 256)",
                  "OnPlayerEvent.OnTaskValChged(4, " + std::to_string(int32_t(0xAB000100u)) + ")",
                  "OnPlayerEvent.OnTaskValChged(4, " + std::to_string(int32_t(0xAB000101u)) + ")",
                  "OnPlayerEvent.OnTaskValChged(4, " + std::to_string(int32_t(0xAB000001u)) + ")",
              }));
    // The stored value raises nothing; ModTaskVal never does; numbers outside 1..8 are ignored.
    Task().ChgTaskVal(OPEN, Task().GetTaskVal(OPEN));
    // Adds 2, so 0xAB000001 becomes 0xAB000003, without OnTaskValChged. Code that depends on the
    // event has to use ChgTaskVal.
    Task().ModTaskVal(OPEN, 2);
    Task().ModTaskVal(9, 2);
    Task().ChgTaskVal(0, 1);
    Task().ChgTaskVal(9, 1);
    EXPECT_EQ(Task().GetTaskUVal(OPEN), 0xAB000003u);
    EXPECT_EQ(Task().GetTaskVal(9), 0);
    EXPECT_TRUE(Journal().Take().empty());
    // Value 1 holds the player's new-role flags.
    Task().ChgTaskUVal(NEWROLE, 4);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "Player.OnNewroleFlagExChged(0)",
                                    "OnPlayerEvent.OnTaskValChged(1, 4)",
                                }));
}

TEST_F(SPlayerTaskTest, MoneyValuesShowTheirChangeOnceTheGameRuns)
{
    // The clock is still before the 5000 ms mark, so the value changes and its event is raised,
    // but no money line is shown.
    Task().ChgTaskVal(GOLD, 5);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"OnPlayerEvent.OnTaskValChged(2, 5)"});
    Clock().Advance(5001);
    // The line shows the difference from the old value, not the new value: 5 to 8 gives +3 and
    // back to 5 gives -3.
    Task().ChgTaskVal(GOLD, 8);
    Task().ChgTaskVal(GOLD, 5);
    Task().ChgTaskVal(OPEN, 5); // no money description
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnPlayerEvent.OnTaskValChged(2, 8)",
                                    "OnCombatEvent.Dot(\"Gold\xA3\xBA+3\", \"\", 1)",
                                    "OnPlayerEvent.OnTaskValChged(2, 5)",
                                    "OnCombatEvent.Dot(\"Gold\xA3\xBA-3\", \"\", 1)",
                                    "OnPlayerEvent.OnTaskValChged(4, 5)",
                                }));
    // The whole 32-bit range without overflow.
    Task().ChgTaskVal(GOLD, INT32_MIN);
    Task().ChgTaskVal(GOLD, INT32_MAX);
    const std::vector<std::string> lines = Journal().Matching("OnCombatEvent");
    ASSERT_EQ(lines.size(), 2u);
    // The value was 5 before, so the first difference is -2147483648 - 5 = -2147483653. The second
    // is 2147483647 + 2147483648 = 4294967295. Neither fits in 32 bits, so the subtraction must be
    // done in a wider type.
    EXPECT_EQ(lines[0], "OnCombatEvent.Dot(\"Gold\xA3\xBA-2147483653\", \"\", 1)");
    EXPECT_EQ(lines[1], "OnCombatEvent.Dot(\"Gold\xA3\xBA+4294967295\", \"\", 1)");
}

TEST_F(SPlayerTaskTest, RequestsGoOutQueuedWithTheirArguments)
{
    Task().ReqRcvTask(5);
    Task().ReqResTaskRwd(7, -1);
    // These two are compared byte by byte after the envelope, so any change to their encoding
    // fails here.
    EXPECT_EQ(SentBodies(), (std::vector<std::string>{
                                Bytes("00 BB 89 5B 8B 52 05 52 00 52 00"),
                                Bytes("00 00 CE 09 27 52 07 72 FF 74 6E"),
                            }));
    // Without a second argument the answer sent is 1, as the first expected line shows.
    Task().ReqRspTaskRcv(5);
    Task().ReqRspTaskRcv(5, 0);
    Task().CancelRcv(6);
    Task().ReqAbandonTask(7);
    Task().ReqShrTask(8, 300);
    Task().NotifyTaskEvent(1, 2);
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{
                               "RspRcvT(5, 1)",
                               "RspRcvT(5, 0)",
                               "CancelRcv(6)",
                               "ReqAbandonT(7)",
                               "ReqShareT(8, 300)",
                               "NtyTskEvt(1, 2)",
                           }));
}

TEST_F(SPlayerTaskTest, TeamReceiveNeedsATeamAndTheCaptainsRole)
{
    // The conditions are met one at a time: first no team, then a team without the captain's role,
    // then role 1. Nothing goes out until the role is 2.
    Task().ReqRcvTByTeam(5);
    Players().teamId = 77;
    Task().ReqRcvTByTeam(5);
    Team().ownRole = 1;
    Task().ReqRcvTByTeam(5);
    EXPECT_TRUE(SentTexts().empty());
    Team().ownRole = 2;
    Task().ReqRcvTByTeam(5);
    EXPECT_EQ(SentTexts(), std::vector<std::string>{"ReqRcvTTm(5, 0, 0)"});
    // Without an own player nothing goes out.
    Players().clientPlayer = -1;
    // Team and role still fit, so the missing own player alone holds the request back.
    Task().ReqRcvTByTeam(5);
    EXPECT_TRUE(SentTexts().empty());
}

TEST_F(SPlayerTaskTest, ValueChangeRequestsOnlyForValuesTheClientMayChange)
{
    // Not changeable, and beyond the description rows (the framework would answer -1 there).
    Task().ReqChgTaskVal(FIXED, 5);
    // Value 5 exists, since there are 8, but has no description row. A missing row has to count as
    // not changeable, and the value itself must stay 0 too.
    Task().ReqChgTaskVal(5, 5);
    Task().ReqChgTaskVal(0, 5);
    Task().ReqChgTaskValBit(FIXED, 1, 1);
    Task().ReqChgTaskValByte(6, 0, 1);
    EXPECT_TRUE(SentTexts().empty());
    EXPECT_EQ(Task().GetTaskVal(FIXED), 0);
    EXPECT_EQ(Task().GetTaskVal(5), 0);
    EXPECT_TRUE(Journal().Take().empty());

    Task().ReqChgTaskVal(OPEN, -5);
    // The last bits of -5 are 1011, and clearing bit 1 makes them 1001, which is -7. The request
    // carries the whole new value, not the bit.
    Task().ReqChgTaskValBit(OPEN, 1, 0);
    Task().ReqChgTaskValBit(OPEN, 32, 1); // no such bit: nothing
    // Byte 4 wraps to byte 0 and 0x102 is cut to 0x02, so 0xFFFFFFF9 becomes 0xFFFFFF02, which is
    // -254.
    Task().ReqChgTaskValByte(OPEN, 4, 0x102);
    EXPECT_EQ(SentTexts(), (std::vector<std::string>{
                               "ReqChgTaskVal(4, -5)",
                               "ReqChgTaskVal(4, -7)",
                               "ReqChgTaskVal(4, -254)",
                           }));
    // The client's own value changes with the request and doesn't wait for the server, so each
    // request builds on the one before.
    EXPECT_EQ(Task().GetTaskVal(OPEN), -254);
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), (std::vector<std::string>{
                                                       "OnPlayerEvent.OnTaskValChged(4, -5)",
                                                       "OnPlayerEvent.OnTaskValChged(4, -7)",
                                                       "OnPlayerEvent.OnTaskValChged(4, -254)",
                                                   }));
}

TEST_F(SPlayerTaskTest, DoneCountsAndLimits)
{
    Task().ChgTaskDoneCnt(LIMITED, 1);
    EXPECT_EQ(Task().GetTaskDoneCnt(LIMITED), 1);
    // The limit of 3 less the 1 done leaves 2. MAIN has no limit, which is answered as -1 and must
    // not be read as a number of tries.
    EXPECT_EQ(Task().GetLeftTimes(LIMITED), 2);
    EXPECT_EQ(Task().GetTaskDoneMaxCnt(LIMITED), 3);
    EXPECT_EQ(Task().GetLeftTimes(MAIN), -1);
    // A count is one byte and wraps: 255 + 1 gives 0, and 0 - 1 gives 255. Task 4096 is the last
    // that has a count; 0 and 4097 are ignored on writing and read 0.
    Task().ChgTaskDoneCnt(4096, 255);
    Task().ModTaskDoneCnt(4096, 1);
    EXPECT_EQ(Task().GetTaskDoneCnt(4096), 0);
    Task().ModTaskDoneCnt(4096, -1);
    EXPECT_EQ(Task().GetTaskDoneCnt(4096), 255);
    Task().ChgTaskDoneCnt(0, 3);
    Task().ChgTaskDoneCnt(4097, 3);
    EXPECT_EQ(Task().GetTaskDoneCnt(0), 0);
    EXPECT_EQ(Task().GetTaskDoneCnt(4097), 0);

    Task().AddProcTask(BRANCH);
    // BRANCH is the task in process whose row has group 7.
    EXPECT_EQ(Task().HasSameSeries(7), 1);
    EXPECT_EQ(Task().HasSameSeries(8), 0);
    EXPECT_EQ(Task().IsTaskCanFreeruning(), 0);
    Task().AddProcTask(FREE);
    // One process task with the flag is enough, even though BRANCH, also in process, lacks it.
    EXPECT_EQ(Task().IsTaskCanFreeruning(), 1);
    EXPECT_EQ(Task().CanDirectGetTaskRwd(FREE), 1);
    EXPECT_EQ(Task().CanDirectGetTaskRwd(MAIN), 0);
    // Task 99 has no table row, which is answered with 0.
    EXPECT_EQ(Task().CanDirectGetTaskRwd(99), 0);
}

// An activity is on only while both the scripts and the server allow it. Both activities have the
// same apptype, so they share one entry in the app list.
TEST_F(SPlayerTaskTest, ActivitiesTurnOnAndOffWithRecommendations)
{
    // The scripts allow it, but the server has not enabled it: stays off.
    Script().Returns("TaskEnv.CanActivityRcv", "1");
    Task().ReEvalActivities();
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.CanActivityRcv(10)",
                                    "TaskEnv.CanActivityRcv(11)",
                                }));
    Task().EnableTask(ACT_A, 0); // unchanged: not evaluated
    Task().EnableTask(MAIN, 1);  // no activity
    EXPECT_TRUE(Journal().Take().empty());

    // The first activity to turn on adds the shared app entry 7 and its guide. The second finds
    // the entry there and raises only its own event.
    Task().EnableTask(ACT_A, 1);
    Task().EnableTask(ACT_B, 1);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.CanActivityRcv(10)",
                                    "OnAppEvent.Add(7, -1)",
                                    "OnAppEvent.Guid(7)",
                                    "OnTaskEvent.OnActivityOn(10)",
                                    "TaskEnv.CanActivityRcv(11)",
                                    "OnTaskEvent.OnActivityOn(11)",
                                }));
    EXPECT_EQ(Task().GetActivity(ACT_A)->active, 1u);

    // The server's value alone changes nothing until an evaluation.
    Task().RspSyncTsCanRcv(ACT_A, 0);
    EXPECT_TRUE(Journal().Take().empty());
    // The new done count is what causes the evaluation, and it now finds the server's 0. App entry
    // 7 stays for now because ACT_B is still on; it is removed just when that goes off too.
    Task().ChgTaskDoneCnt(ACT_A, 1);
    Task().EnableTask(ACT_B, 0);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.CanActivityRcv(10)",
                                    "OnTaskEvent.OnActivityOff(10)",
                                    "TaskEnv.CanActivityRcv(11)",
                                    "OnAppEvent.Rmv(7)",
                                    "OnTaskEvent.OnActivityOff(11)",
                                }));
    // With both activities off, nothing is left to recommend and the iteration ends at once with
    // 0.
    TaskMgr().RestartIterRecommand();
    EXPECT_EQ(TaskMgr().NextRecommand(), 0u);
}

TEST_F(SPlayerTaskTest, ActivityTimerShowsWhatIsLeftAndNeverBelowZero)
{
    Task().UpdateTimer(0, 60);
    Clock().Advance(20000);
    // A time of -1 sets no new end but shows what is left of the running one: 60 - 20 = 40
    // seconds.
    Task().UpdateTimer(0, -1);
    Clock().Advance(100000);
    // Ran out long ago: 0, not a wrapped difference.
    Task().UpdateTimer(0, -1);
    // With 1 as the first argument the 30 seconds go to PrepareActivity, while app entry 10 gets
    // -1 for its time.
    Task().UpdateTimer(1, 30);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnAppEvent.Add(10, 60)",
                                    "OnAppEvent.Add(10, 40)",
                                    "OnAppEvent.Add(10, 0)",
                                    "OnAppEvent.Add(10, -1)",
                                    "OnPlayerEvent.PrepareActivity(0, 30)",
                                }));
}

TEST_F(SPlayerTaskTest, AutomaticReceiveAndRewardGoThroughMovieDialogues)
{
    Script().Returns("TaskEnv.GetRecvTaskDlgID", "5");
    Task().AutoRecvTask(9);
    // With a dialogue the request line is only appended to it, so the task is asked for after the
    // dialogue and not at once.
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.GetRecvTaskDlgID(9)",
                                    "MovieDialog.PlayMovieDialog(5)",
                                    "MovieDialog.AddAppendEndScript(\"TaskEnv:ReqRecvTask(9)\")",
                                }));
    // Without a dialogue the line also runs at once.
    Script().Returns("TaskEnv.GetRecvTaskDlgID", "0");
    Task().AutoRecvTask(9);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.GetRecvTaskDlgID(9)",
                                    "MovieDialog.PlayMovieDialog(0)",
                                    "MovieDialog.AddAppendEndScript(\"TaskEnv:ReqRecvTask(9)\")",
                                    "TaskEnv:ReqRecvTask(9)",
                                }));

    // The reward line joins a current dialogue, else runs at once.
    Dialogs().current = 0;
    // No answer is set for GetRwdTaskDlgID, so both calls play dialogue 0. What differs is the
    // current dialogue: with 0 the reward line runs directly, with 3 it is appended to that
    // dialogue.
    Task().AutoRwdTask(4);
    Dialogs().current = 3;
    Task().AutoRwdTask(4);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.GetRwdTaskDlgID(4)",
                                    "MovieDialog.PlayMovieDialog(0)",
                                    "OnTaskEvent.OnRwdDlg(4)",
                                    "TaskEnv.GetRwdTaskDlgID(4)",
                                    "MovieDialog.PlayMovieDialog(0)",
                                    "MovieDialog.AddAppendEndScript(\"OnTaskEvent.OnRwdDlg(4)\")",
                                }));
    // The script environment has printed nothing during the whole test.
    EXPECT_EQ(Script().Printed(), "");
}
} // namespace
