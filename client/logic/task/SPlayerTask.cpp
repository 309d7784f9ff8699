/*
 * Keeps a player's task state on the client: the tasks in process, the done counts, the activities
 * and the task values. SetAll replaces the process tasks and done counts from one message, while
 * AddProcTask and DelProcTask change single tasks; StoreProcTask and EraseProcTask keep the notes,
 * queryers and generations in step. Changes are reported to Lua scripts, which may call back into
 * this state, so loops that call them work on copied ids and look entries up again. Init has to
 * size the task values before they can be changed. The request methods send to the server, and
 * those for task values also apply the change locally.
 */
#include "client/logic/task/SPlayerTask.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/IMovieDialogServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskMgr.h"
#include "client/logic/task/STaskVal.h"
#include "client/logic/world/ITeamServices.h"

namespace
{
// Message 94 sub-code 0: the main task progress at bytes 2-3, the done
// counts from byte 8, the process-task records from byte 4104.
constexpr uint32_t ALL_PROGRESS_OFFSET = 2;
constexpr uint32_t ALL_DONE_OFFSET = 8;
constexpr uint32_t ALL_RECORDS_OFFSET = 4104;
// Four bytes of task id, then 20 bytes of parameters from byte 4 and 20 bytes of timers from byte
// 24.
constexpr uint32_t ALL_RECORD_SIZE = 44;
// Requests are queued, time out after 30000 ms and count as requesting.
constexpr int32_t REQ_QUEUED = 1;
constexpr int32_t REQ_TIMEOUT_MS = 30000;
constexpr int32_t REQ_REQUESTING = 1;
// The own role of a team captain.
constexpr int32_t TEAM_CAPTAIN = 2;
// The full-width colon (GBK) between a money name and its change.
constexpr const char* MONEY_COLON = "\xA3\xBA";
// The script lines of the automatic receive and reward.
constexpr const char* AUTO_RECV_SCRIPT = "TaskEnv:ReqRecvTask(%d)";
constexpr const char* AUTO_RWD_SCRIPT = "OnTaskEvent.OnRwdDlg(%d)";
// The longer line is the reward one: with an 11-character number and its terminator it takes 34
// bytes.
constexpr size_t AUTO_SCRIPT_SIZE = 64;

// The task table's int cell of task t; the framework's -1 without a table.
int32_t TaskInt(uint32_t t, int32_t col)
{
    // The -1 differs from 0, so without a table the callers' tests for DIREACTIVE == 0 fail and
    // their script events and main task updates are left out.
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    return tasks ? tasks->GetTaskInt(t, col) : -1;
}

int32_t TaskFlag(uint32_t t, int32_t bits)
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    return tasks ? tasks->ChkFlag(t, bits) : 0;
}

// Starts one request of the task state with its name.
template <class... Values> int32_t SendRequest(const char* name, Values... values)
{
    // When a value cannot be pushed the method returns before DoCall, so a partly filled request
    // is not sent.
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller(name);
    if (!caller.PushVal(values...))
        return 0;
    return caller.DoCall(REQ_QUEUED, REQ_TIMEOUT_MS, REQ_REQUESTING);
}

int32_t IsGameRunning()
{
    // Without a login manager the game counts as not running, which keeps ChgTaskVal from showing
    // money texts.
    const SClientLoginMgr* login = SGetLoginMgr();
    return login ? login->IsActProcessing() : 0;
}

// Replaces byte k, counted from the lowest, and leaves the other three alone: 0x11223344 with k 1
// and byte 0xAA becomes 0x1122AA44. k is taken modulo 4 and just the low 8 bits of `byte` count.
uint32_t WithByte(uint32_t value, uint32_t k, uint32_t byte)
{
    const uint32_t shift = (k % 4) * 8;
    return (value & ~(0xFFu << shift)) | ((byte & 0xFFu) << shift);
}

// b must be below 32, as a wider shift is undefined; the callers check it first.
uint32_t WithBit(uint32_t value, uint32_t b, int32_t on)
{
    return on ? value | (1u << b) : value & ~(1u << b);
}
} // namespace

SPlayerTask::SPlayerTask() = default;

SPlayerTask::~SPlayerTask() = default;

// Life cycle.

void SPlayerTask::Init(uint32_t playerIndex)
{
    m_playerIndex = playerIndex;
    m_curDlgTaskId = 0;
    m_limitViewCnt = 0;
    m_mainTaskProgress = 0;
    m_curRTaskId = 0;
    m_curMainTaskId = 0;
    m_signupCurCnt = 0;
    m_signupTotalCnt = 0;
    m_timerStart = 0;
    m_timerLength = 0;
    m_taskVals.clear();
    // The count is -1 when the configuration is missing. The vector then stays empty, every task
    // value reads 0 and changes to it are ignored.
    const int32_t count = SGetPlayerServices().GetTaskValNum();
    if (count >= 1)
        m_taskVals.assign(static_cast<size_t>(count), 0);
    ReloadTaskCfg();
    std::memset(m_doneCounts, 0, sizeof(m_doneCounts));
}

void SPlayerTask::Clear()
{
    m_activities.clear();
    m_procTasks.clear();
    m_queryers.clear();
    m_procGenerations.clear();
    // Tasks stored after this get a new number, so one remembered from before the clearing no
    // longer matches.
    BumpGeneration();
    m_limitViewCnt = 0;
    SClientCallScript("TaskEnv", "Clean", 0);
}

// Runs in a fixed order: scripts hear of the removal of each old task while it is still stored,
// then the containers are emptied, and then the new records are stored and announced one by one.
// Scripts called on the way therefore see a partly replaced state.
void SPlayerTask::SetAll(const uint8_t* message, uint32_t length)
{
    // A message that ends before the records begin is dropped whole, before anything is changed.
    if (!message || length < ALL_RECORDS_OFFSET)
        return;
    // Every earlier process task goes. The ids are taken first: the scripts
    // called for each may change the tasks.
    std::vector<uint32_t> old;
    for (const auto& entry : m_procTasks)
        old.push_back(entry.first);
    for (uint32_t t : old)
    {
        // A script called for an earlier id may have removed this task already; it must not be
        // announced twice.
        if (!IsTaskProc(t))
            continue;
        if (TaskInt(t, STaskCol::CATEGORY) == STaskCategory::MAIN && t == m_curMainTaskId)
            m_curMainTaskId = 0;
        SClientCallScript("TaskEnv", "OnRmv", 0, t, 0);
        EraseProcTask(t);
    }
    // The loop covers just the ids copied before it, so tasks that scripts added meanwhile are
    // dropped here.
    m_procTasks.clear();
    m_queryers.clear();
    m_procGenerations.clear();
    BumpGeneration();
    m_limitViewCnt = 0;

    m_mainTaskProgress = SMsgBytes::ReadU16(message + ALL_PROGRESS_OFFSET);
    std::memcpy(m_doneCounts, message + ALL_DONE_OFFSET, DONE_COUNT_SIZE);

    // Taken once, so that all timers of the message share the same stamp.
    const uint32_t now = SUnixTimeStamp();
    // The division drops an incomplete record at the end: 100 bytes after the offset make 2
    // records, and the last 12 bytes are ignored.
    const uint32_t records = (length - ALL_RECORDS_OFFSET) / ALL_RECORD_SIZE;
    for (uint32_t r = 0; r < records; ++r)
    {
        const uint8_t* record = message + ALL_RECORDS_OFFSET + r * ALL_RECORD_SIZE;
        const uint32_t t = SMsgBytes::ReadU32(record);
        SPlayerTaskNote note;
        for (uint32_t i = 0; i < SPlayerTaskNote::SLOT_COUNT; ++i)
        {
            note.params[i] = static_cast<int32_t>(SMsgBytes::ReadU32(record + 4 + i * 4));
            note.timers[i] = static_cast<int32_t>(SMsgBytes::ReadU32(record + 24 + i * 4));
            note.stamps[i] = now;
        }
        // Stored ahead of the script call, so that OnAdd can already query the task.
        StoreProcTask(t, note);
        if (TaskInt(t, STaskCol::DIREACTIVE) == 0)
        {
            if (TaskInt(t, STaskCol::CATEGORY) == STaskCategory::MAIN)
                m_curMainTaskId = t;
            // The last argument is 0 for a task that came with the full state; AddProcTask passes
            // 1.
            SClientCallScript("TaskEnv", "OnAdd", 0, t, 0);
        }
    }

    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        SScriptCallHelper call(env, SScriptPath("OnTaskEvent", "OnRecommanded"), 0);
        bool pushed = call.IsPrepared() != 0;
        // Each activity id becomes one argument. A failed push ends the loop and cancels the call,
        // so the script does not get a shortened list.
        for (auto it = m_activities.begin(); pushed && it != m_activities.end(); ++it)
            pushed = call.PushArg(it->first) != 0;
        if (pushed)
            call.Call();
    }
}

// Process tasks.

void SPlayerTask::StoreProcTask(uint32_t t, const SPlayerTaskNote& note)
{
    // Ordered map entries keep their address while others come and go, so the queryer may hold a
    // pointer to this one. It is valid until the entry is erased.
    auto stored = m_procTasks.insert_or_assign(t, note).first;
    m_queryers.insert_or_assign(t, SProcTaskQueryer(&*stored, m_playerIndex));
    // A replaced note keeps its generation: the entry (and its handle) stays.
    m_procGenerations.emplace(t, m_generation);
}

// Task 7 stored at generation 3 and erased here moves the counter to 4. Stored again it gets at
// least 4, so whoever remembered 3 can tell that the entry is a different one.
void SPlayerTask::EraseProcTask(uint32_t t)
{
    // The queryer points into the entry of m_procTasks, so it goes first.
    m_queryers.erase(t);
    m_procTasks.erase(t);
    m_procGenerations.erase(t);
    BumpGeneration();
}

void SPlayerTask::BumpGeneration()
{
    // 0 stays the answer for "no such task".
    if (++m_generation == 0)
        m_generation = 1;
}

uint32_t SPlayerTask::GetProcTaskGeneration(uint32_t t) const
{
    auto found = m_procGenerations.find(t);
    return found != m_procGenerations.end() ? found->second : 0;
}

int32_t SPlayerTask::IsTaskProc(uint32_t t) const
{
    return m_procTasks.count(t) ? 1 : 0;
}

int32_t SPlayerTask::HasSameSeries(int32_t group) const
{
    for (const auto& entry : m_procTasks)
    {
        if (TaskInt(entry.first, STaskCol::GROUP) == group)
            return 1;
    }
    return 0;
}

// Answers 0 both for a task not in process and for a slot beyond SLOT_COUNT, so a caller that must
// tell them apart asks IsTaskProc.
int32_t SPlayerTask::GetProcTaskParam(uint32_t t, uint32_t i) const
{
    const SPlayerTaskNote* note = GetProcTaskNote(t);
    return note && i < SPlayerTaskNote::SLOT_COUNT ? note->params[i] : 0;
}

// The pointer stays good when the note is replaced, since the queryer is assigned in place, but
// not once the task is erased.
SProcTaskQueryer* SPlayerTask::GetProcTaskQuery(uint32_t t)
{
    auto found = m_queryers.find(t);
    return found != m_queryers.end() ? &found->second : nullptr;
}

const SPlayerTaskNote* SPlayerTask::GetProcTaskNote(uint32_t t) const
{
    auto found = m_procTasks.find(t);
    return found != m_procTasks.end() ? &found->second : nullptr;
}

// The change goes through the queryer bound to the stored note; for a task not in process nothing
// happens.
void SPlayerTask::ChgProcTaskParam(uint32_t t, uint32_t i, int32_t v)
{
    if (SProcTaskQueryer* queryer = GetProcTaskQuery(t))
        queryer->ChgParam(i, v);
}

// Answers 0 and changes nothing once MAX_PROC_TASKS tasks are held. The task starts with a blank
// note, and its version and main task id are updated before OnAdd runs, so the script sees the
// finished state.
int32_t SPlayerTask::AddProcTask(uint32_t t)
{
    if (m_procTasks.size() >= MAX_PROC_TASKS)
        return 0;
    StoreProcTask(t, SPlayerTaskNote());
    if (STaskMgr* taskMgr = SGetTaskMgr())
        taskMgr->IncProcTaskVer();
    if (TaskInt(t, STaskCol::DIREACTIVE) == 0)
    {
        if (TaskInt(t, STaskCol::CATEGORY) == STaskCategory::MAIN)
            m_curMainTaskId = t;
        SClientCallScript("TaskEnv", "OnAdd", 0, t, 1);
    }
    return 1;
}

// The scripts for the progress and the removal run while the task is still stored, so they can
// read its note; the schedule update comes after the erasing and finds it gone.
void SPlayerTask::DelProcTask(uint32_t t, int32_t reason)
{
    if (!IsTaskProc(t))
        return;
    STaskMgr* taskMgr = SGetTaskMgr();
    if (taskMgr)
        taskMgr->IncProcTaskVer();
    // Stays 0 when the script gives no progress, and then the old main progress is kept.
    int32_t progress = 0;
    SClientCallScriptInt(&progress, "TaskEnv", "ProgressMain", 0, t);
    if (progress != 0)
        m_mainTaskProgress = static_cast<uint32_t>(progress);
    if (TaskInt(t, STaskCol::DIREACTIVE) == 0)
    {
        // Only the current main task clears the id; removing another main task leaves it.
        if (TaskInt(t, STaskCol::CATEGORY) == STaskCategory::MAIN && t == m_curMainTaskId)
            m_curMainTaskId = 0;
        SClientCallScript("TaskEnv", "OnRmv", 0, t, reason);
    }
    EraseProcTask(t);
    // Fetched again, because the scripts called since the first lookup may have changed what is
    // installed.
    taskMgr = SGetTaskMgr();
    if (taskMgr && taskMgr->GetScheduleVal(t) >= 1)
        SClientCallScript("OnTaskEvent", "ScheduleUpdate", 0, t);
}

void SPlayerTask::RestartIterTask()
{
    m_iterFromStart = true;
    m_iterAfter = 0;
}

// Walks the tasks in ascending id order and answers 0 at the end. It remembers the last id, not an
// iterator, so tasks may come and go between calls: with 3, 7 and 9, removing 7 after it was
// returned still leads on to 9.
uint32_t SPlayerTask::IterTask()
{
    auto next = m_iterFromStart ? m_procTasks.begin() : m_procTasks.upper_bound(m_iterAfter);
    if (next == m_procTasks.end())
    {
        // Stays at the end until restarted.
        m_iterFromStart = false;
        // No id is greater than this one, so even a task added later does not revive a finished
        // walk.
        m_iterAfter = std::numeric_limits<uint32_t>::max();
        return 0;
    }
    m_iterFromStart = false;
    m_iterAfter = next->first;
    return next->first;
}

// Tests the same limit as AddProcTask, so 1 here means that there is room for one more task.
int32_t SPlayerTask::CanGainTask() const
{
    return m_procTasks.size() < MAX_PROC_TASKS ? 1 : 0;
}

int32_t SPlayerTask::IsTaskCanFreeruning() const
{
    for (const auto& entry : m_procTasks)
    {
        if (TaskFlag(entry.first, STaskFlag::FREE_RUN))
            return 1;
    }
    return 0;
}

int32_t SPlayerTask::CanDirectGetTaskRwd(uint32_t t) const
{
    return TaskFlag(t, STaskFlag::DIRECT_RWD);
}

// Done counts.

int32_t SPlayerTask::GetTaskDoneCnt(uint32_t t) const
{
    // Task ids start at 1, so task t has byte t - 1; an id outside the array reads as 0.
    return t >= 1 && t <= DONE_COUNT_SIZE ? m_doneCounts[t - 1] : 0;
}

void SPlayerTask::ChgTaskDoneCnt(uint32_t t, uint32_t count)
{
    if (t < 1 || t > DONE_COUNT_SIZE)
        return;
    // Counts are kept in one byte, so 256 is stored as 0. The comparison uses the shortened value,
    // and an equal count triggers no new evaluation.
    const auto byte = static_cast<uint8_t>(count);
    if (byte == m_doneCounts[t - 1])
        return;
    m_doneCounts[t - 1] = byte;
    // Whether an activity can be received may depend on its done count, so it is evaluated again
    // at once.
    if (m_activities.count(t))
        EvalActivity(t);
}

// Just stores the count; unlike ChgTaskDoneCnt it does not evaluate the activity.
void SPlayerTask::SetTaskDoneCnt(uint32_t t, uint8_t count)
{
    if (t >= 1 && t <= DONE_COUNT_SIZE)
        m_doneCounts[t - 1] = count;
}

// Adds modulo 256: a count of 250 changed by 10 becomes 4.
void SPlayerTask::ModTaskDoneCnt(uint32_t t, int32_t d)
{
    const auto count = static_cast<uint32_t>(GetTaskDoneCnt(t));
    ChgTaskDoneCnt(t, (count + static_cast<uint32_t>(d)) & 0xFFu);
}

int32_t SPlayerTask::GetTaskDoneMaxCnt(uint32_t t) const
{
    return TaskInt(t, STaskCol::TASKDONELIMIT);
}

int32_t SPlayerTask::GetLeftTimes(uint32_t t) const
{
    // A limit of -1, which is also the answer without a task table, is passed on as it is.
    // Otherwise a limit of 3 with 1 done leaves 2.
    const int32_t limit = GetTaskDoneMaxCnt(t);
    return limit == -1 ? -1 : limit - GetTaskDoneCnt(t);
}

// Current ids and counts.

void SPlayerTask::UpdateCurDlgTaskId(uint32_t t)
{
    m_curDlgTaskId = t;
}

void SPlayerTask::UpdateSelRTasks(uint32_t t, int32_t, int32_t, int32_t, int32_t)
{
    m_curRTaskId = t;
}

void SPlayerTask::UpdateActivity(uint32_t cur, uint32_t total)
{
    m_signupCurCnt = cur;
    m_signupTotalCnt = total;
}

// A `seconds` of -1 asks for the rest of the running timer, while another value starts a new one.
// A timer of 60 seconds started at 1000 has 15 left at 1045 and 0 at 1100.
void SPlayerTask::UpdateTimer(int32_t flag, int32_t seconds)
{
    const uint32_t now = SUnixTimeStamp();
    int32_t remaining = seconds;
    if (seconds == -1)
    {
        // Signed 64-bit: a timer that ran out must give 0, not a wrapped
        // unsigned difference.
        const int64_t left = static_cast<int64_t>(m_timerLength) + m_timerStart - now;
        remaining = static_cast<int32_t>(left < 0 ? 0 : (left > INT32_MAX ? INT32_MAX : left));
    }
    else
    {
        m_timerStart = now;
        m_timerLength = static_cast<uint32_t>(seconds);
    }
    STaskMgr* taskMgr = SGetTaskMgr();
    // With flag 0 the task manager receives the sign-up entry with the remaining time. With
    // another flag the scripts are called instead: the entry gets -1 as its time, and
    // PrepareActivity gets the remaining seconds.
    if (flag == 0)
    {
        if (taskMgr)
            taskMgr->AddApp(STaskApp::SIGNUP, remaining);
        return;
    }
    SClientCallScript("OnAppEvent", "Add", 0, STaskApp::SIGNUP, -1);
    // 0 stands for no sign-up task when there is no manager.
    const uint32_t signup = taskMgr ? taskMgr->GetCurSignupTaskId() : 0;
    SClientCallScript("OnPlayerEvent", "PrepareActivity", 0, signup, remaining);
}

// Activities.

int32_t SPlayerTask::ReloadTaskCfg()
{
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    if (!tasks)
        return 1;
    const int32_t rows = tasks->GetRowNum();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t id = tasks->GetInt(row, STaskCol::ID);
        // Leaves enabled activity rows with an id whose flags lack NOT_GUARDABLE.
        if (id == 0 || tasks->GetInt(row, STaskCol::CATEGORY) != STaskCategory::ACTIVITY ||
            tasks->GetInt(row, STaskCol::ENABLED) == 0 ||
            (tasks->GetInt(row, STaskCol::FLAGS) & STaskFlag::NOT_GUARDABLE) != 0)
            continue;
        // Published is asked of the task the id names, not of this row.
        const auto t = static_cast<uint32_t>(id);
        if (tasks->GetTaskInt(t, STaskCol::PUBLISH) == 0)
            continue;
        // Assigns a fresh record, so an activity already known falls back to its initial enabled
        // and active state.
        m_activities[t] = SActivityInfo();
    }
    return 1;
}

// An activity is on when the script says it can be received and it is enabled. The manager and the
// scripts are told only when this changes, so evaluating it repeatedly causes no repeated events.
void SPlayerTask::EvalActivity(uint32_t t)
{
    auto found = m_activities.find(t);
    if (found == m_activities.end())
        return;
    int32_t canRcv = 0;
    SClientCallScriptInt(&canRcv, "TaskEnv", "CanActivityRcv", 0, t);
    // The scripts may have cleared the activities meanwhile.
    found = m_activities.find(t);
    if (found == m_activities.end())
        return;
    const uint32_t on = canRcv != 0 && found->second.enabled != 0 ? 1 : 0;
    if (on == found->second.active)
        return;
    // Noted before the manager and the scripts are told, so an evaluation started from them finds
    // no change and does not announce it again.
    found->second.active = on;
    STaskMgr* taskMgr = SGetTaskMgr();
    if (on)
    {
        if (taskMgr)
            taskMgr->AddRecommand(t);
        SClientCallScript("OnTaskEvent", "OnActivityOn", 0, t);
    }
    else
    {
        if (taskMgr)
            taskMgr->RmvRecommand(t);
        SClientCallScript("OnTaskEvent", "OnActivityOff", 0, t);
    }
}

// Evaluates at once, but only when the enabled value differs from the stored one.
void SPlayerTask::EnableTask(uint32_t t, uint32_t enabled)
{
    auto found = m_activities.find(t);
    if (found == m_activities.end() || found->second.enabled == enabled)
        return;
    found->second.enabled = enabled;
    EvalActivity(t);
}

// Records the enabled value without evaluating; the active state follows at the next evaluation,
// for instance through ReEvalActivities.
void SPlayerTask::RspSyncTsCanRcv(uint32_t t, uint32_t enabled)
{
    auto found = m_activities.find(t);
    if (found != m_activities.end())
        found->second.enabled = enabled;
}

void SPlayerTask::ReEvalActivities()
{
    // The ids are copied because the scripts run by EvalActivity may change the map; an id removed
    // meanwhile is skipped by its lookup.
    std::vector<uint32_t> ids;
    for (const auto& entry : m_activities)
        ids.push_back(entry.first);
    for (uint32_t t : ids)
        EvalActivity(t);
}

const SPlayerTask::SActivityInfo* SPlayerTask::GetActivity(uint32_t t) const
{
    auto found = m_activities.find(t);
    return found != m_activities.end() ? &found->second : nullptr;
}

// Task values.

uint32_t SPlayerTask::GetTaskUVal(uint32_t n) const
{
    return static_cast<uint32_t>(GetTaskVal(n));
}

int32_t SPlayerTask::GetTaskVal(uint32_t n) const
{
    // Task values are numbered from 1, so value n lies at n - 1; a number outside reads as 0.
    return n >= 1 && n <= m_taskVals.size() ? m_taskVals[n - 1] : 0;
}

int32_t SPlayerTask::GetTaskValByte(uint32_t n, uint32_t k) const
{
    // Works on the unsigned value, so a negative task value brings no sign bits along: byte 2 of
    // 0x11223344 is 0x22.
    return static_cast<int32_t>((GetTaskUVal(n) >> ((k % 4) * 8)) & 0xFFu);
}

int32_t SPlayerTask::GetUTaskValByte(uint32_t n, uint32_t k) const
{
    return GetTaskValByte(n, k);
}

int32_t SPlayerTask::GetTaskValBit(uint32_t n, uint32_t b) const
{
    // A bit number of 32 or more answers 0 instead of reaching an undefined shift.
    return b < 32 ? static_cast<int32_t>((GetTaskUVal(n) >> b) & 1u) : 0;
}

// Stores a value and reports the change: to the player for value 1, then to the scripts, and as a
// floating text for money values. An unknown number or an equal value ends it without any event.
void SPlayerTask::ChgTaskVal(uint32_t n, int32_t v)
{
    if (n < 1 || n > m_taskVals.size() || m_taskVals[n - 1] == v)
        return;
    const int32_t old = m_taskVals[n - 1];
    // Written before anyone is told, so listeners that read the value get the new one; `old` keeps
    // the former for the money text.
    m_taskVals[n - 1] = v;
    if (n == 1)
        SGetPlayerServices().OnNewroleFlagExChged(static_cast<int32_t>(m_playerIndex));
    SClientCallScript("OnPlayerEvent", "OnTaskValChged", 0, n, v);
    if (!IsGameRunning())
        return;
    const STaskVal* descs = SGetTaskValDesc();
    const char* money = descs ? descs->GetMoneyDesc(n) : "";
    // Only values with a money description go on to the text.
    if (!money || !money[0])
        return;
    // In 64 bits, since the difference of two 32-bit values can exceed 32 bits. It cannot be 0
    // here, so the sign below is always right: from 200 to 150 gives -50, shown as "-" and "50".
    const int64_t change = static_cast<int64_t>(v) - old;
    std::string text = money;
    text += MONEY_COLON;
    text += change > 0 ? "+" : "-";
    text += std::to_string(change > 0 ? change : -change);
    SClientCallScript("OnCombatEvent", "Dot", 0, text.c_str(), "", 1);
}

void SPlayerTask::ChgTaskUVal(uint32_t n, uint32_t v)
{
    ChgTaskVal(n, static_cast<int32_t>(v));
}

void SPlayerTask::ChgTaskValByte(uint32_t n, uint32_t k, uint32_t b)
{
    ChgTaskUVal(n, WithByte(GetTaskUVal(n), k, b));
}

// A sum beyond one byte wraps within it and carries nothing into its neighbour: 0xFF plus 1
// becomes 0x00.
void SPlayerTask::ModTaskValByte(uint32_t n, uint32_t k, int32_t d)
{
    const auto byte = static_cast<uint32_t>(GetTaskValByte(n, k));
    ChgTaskValByte(n, k, byte + static_cast<uint32_t>(d));
}

// Goes through ChgTaskUVal, so setting a bit that is set already raises no event.
void SPlayerTask::ChgTaskValBit(uint32_t n, uint32_t b, int32_t on)
{
    if (b >= 32)
        return;
    ChgTaskUVal(n, WithBit(GetTaskUVal(n), b, on));
}

// Adds to the stored value directly, without the events of ChgTaskVal.
void SPlayerTask::ModTaskVal(uint32_t n, int32_t d)
{
    if (n < 1 || n > m_taskVals.size())
        return;
    // Added as unsigned, because a signed overflow would be undefined; the sum wraps instead.
    m_taskVals[n - 1] =
        static_cast<int32_t>(static_cast<uint32_t>(m_taskVals[n - 1]) + static_cast<uint32_t>(d));
}

// Automatic receive and reward.

void SPlayerTask::AutoRecvTask(uint32_t t)
{
    int32_t dialogue = 0;
    SClientCallScriptInt(&dialogue, "TaskEnv", "GetRecvTaskDlgID", 0, t);
    IMovieDialogServices& dialogues = SGetMovieDialogServices();
    dialogues.PlayMovieDialog(dialogue);
    char text[AUTO_SCRIPT_SIZE];
    std::snprintf(text, sizeof(text), AUTO_RECV_SCRIPT, static_cast<int32_t>(t));
    dialogues.AddAppendEndScript(text);
    if (dialogue == 0)
    {
        if (IScriptEnv* env = SGetClientScriptEnv())
            env->DoString(text);
    }
}

// Plays the reward dialogue chosen by the script and then opens the reward: at the end of the
// dialogue when one is playing, otherwise at once.
void SPlayerTask::AutoRwdTask(uint32_t t)
{
    int32_t dialogue = 0;
    SClientCallScriptInt(&dialogue, "TaskEnv", "GetRwdTaskDlgID", 0, t);
    IMovieDialogServices& dialogues = SGetMovieDialogServices();
    dialogues.PlayMovieDialog(dialogue);
    char text[AUTO_SCRIPT_SIZE];
    std::snprintf(text, sizeof(text), AUTO_RWD_SCRIPT, static_cast<int32_t>(t));
    // Asks what is playing now and not for the id requested, since an end script needs a current
    // dialogue to follow.
    if (dialogues.GetCurDialogId() != 0)
    {
        dialogues.AddAppendEndScript(text);
    }
    else if (IScriptEnv* env = SGetClientScriptEnv())
    {
        env->DoString(text);
    }
}

// Requests.

void SPlayerTask::ReqRcvTask(uint32_t t)
{
    SendRequest("ReqRcvT", t, 0u, 0u);
}

void SPlayerTask::ReqRcvTByTeam(uint32_t t)
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t own = players.GetClientPlayer();
    // The index is tested first because the team lookup needs a real player. Only the captain of
    // an existing team may ask; for others nothing is sent.
    if (own < 0 || players.GetTeamId(own) == 0 || SGetTeamServices().GetOwnRole() != TEAM_CAPTAIN)
        return;
    SendRequest("ReqRcvTTm", t, 0u, 0u);
}

void SPlayerTask::ReqRspTaskRcv(uint32_t t, uint32_t answer)
{
    SendRequest("RspRcvT", t, answer);
}

void SPlayerTask::CancelRcv(uint32_t t)
{
    SendRequest("CancelRcv", t);
}

void SPlayerTask::ReqAbandonTask(uint32_t t)
{
    SendRequest("ReqAbandonT", t);
}

void SPlayerTask::ReqShrTask(uint32_t t, uint32_t x)
{
    SendRequest("ReqShareT", t, x);
}

void SPlayerTask::ReqResTaskRwd(uint32_t t, int32_t choice)
{
    // Built by hand instead of through SendRequest, because the message carries a table. A failed
    // push at any point returns without sending.
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("RspRwordT");
    if (!caller.PushUInt(t) || !caller.PushInt(choice) || !caller.PushTableBegin())
        return;
    // Keys count from 1 as in a Lua array, so the choices 12 and 15 go out as 1 = 12 and 2 = 15.
    int32_t key = 0;
    for (uint32_t id : m_rewardChoices)
    {
        if (!caller.PushTableKeyVal(++key, id))
            return;
    }
    if (!caller.PushNil())
        return;
    caller.DoCall(REQ_QUEUED, REQ_TIMEOUT_MS, REQ_REQUESTING);
}

void SPlayerTask::NotifyTaskEvent(uint32_t a, uint32_t b)
{
    SendRequest("NtyTskEvt", a, b);
}

int32_t SPlayerTask::SendChgTaskVal(uint32_t n, int32_t v)
{
    // A value without a description row may not be changed by the client:
    // the description table answers 0 for it, not the framework's -1.
    const STaskVal* descs = SGetTaskValDesc();
    if (!descs || descs->GetClientChgable(n) == 0)
        return 0;
    SendRequest("ReqChgTaskVal", n, v);
    return 1;
}

// The local value changes right after the request, without waiting for an answer; a value the
// client may not change is neither sent nor stored.
void SPlayerTask::ReqChgTaskVal(uint32_t n, int32_t v)
{
    if (SendChgTaskVal(n, v))
        ChgTaskVal(n, v);
}

void SPlayerTask::ReqChgTaskValBit(uint32_t n, uint32_t b, int32_t on)
{
    if (b >= 32)
        return;
    // The server receives the whole value, not the bit: value 4 with bit 0 switched on is sent as
    // 5. It is worked out before the local change, which then leads to the same number.
    const uint32_t value = WithBit(GetTaskUVal(n), b, on);
    if (SendChgTaskVal(n, static_cast<int32_t>(value)))
        ChgTaskValBit(n, b, on);
}

void SPlayerTask::ReqChgTaskValByte(uint32_t n, uint32_t k, uint32_t x)
{
    // The same full value is sent and stored; bits of x above the low 8 are dropped.
    const uint32_t value = WithByte(GetTaskUVal(n), k, x);
    if (SendChgTaskVal(n, static_cast<int32_t>(value)))
        ChgTaskUVal(n, value);
}
