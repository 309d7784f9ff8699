#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "client/logic/task/SPlayerTaskNote.h"
#include "client/logic/task/SProcTaskQueryer.h"

/// The task state of one player: its process tasks with their parameters and
/// timers, its task values (numbered 1..N, N = `player_taskval_num`), the done
/// count of every task id 1..4096, its activities with their enabled and
/// active states, and a few current ids. Owned by the player (constructed and
/// destroyed with it, Init when it enters the world, Clear when it leaves);
/// fed from server message 94 and changed by the scripts. Requests to the
/// server go out queued with a time-out of 30000 ms. Logic thread only.
class SPlayerTask
{
public:
    /// One activity: enabled as the server reports it, active as last evaluated.
    struct SActivityInfo
    {
        uint32_t enabled = 0;
        uint32_t active = 0;
    };

    static constexpr uint32_t DONE_COUNT_SIZE = 4096;
    /// The most process tasks AddProcTask accepts.
    static constexpr uint32_t MAX_PROC_TASKS = 36;

    SPlayerTask();
    ~SPlayerTask();
    SPlayerTask(const SPlayerTask&) = delete;
    SPlayerTask& operator=(const SPlayerTask&) = delete;

    // Life cycle ----------------------------------------------------------

    /// The player enters the world as pool slot `playerIndex`: the current ids, counts and the
    /// activity timer become 0, the task values N zeroes, the done counts 0; then ReloadTaskCfg.
    /// The process tasks and activities stay.
    void Init(uint32_t playerIndex);
    /// The player leaves the world: activities and process tasks go; raises TaskEnv.Clean().
    void Clear();
    /// Takes the whole task state of a message 94 sub-code 0 (length >= 4104; a shorter one
    /// changes nothing): every process task is removed with TaskEnv.OnRmv(t, 0), the main task
    /// progress and the done counts are replaced, each 44-byte record becomes a process task
    /// (TaskEnv.OnAdd(t, 0) unless `direactive`), trailing bytes are ignored; then
    /// OnTaskEvent.OnRecommanded(activity ids...).
    void SetAll(const uint8_t* message, uint32_t length);

    // Process tasks ------------------------------------------------------

    /// 1 when `t` is a process task.
    int32_t IsTaskProc(uint32_t t) const;
    /// 1 when a process task has the task table `group` `group`.
    int32_t HasSameSeries(int32_t group) const;
    /// Parameter i of process task t; 0 for i > 4 or no such task.
    int32_t GetProcTaskParam(uint32_t t, uint32_t i) const;
    /// The script handle of process task t, null when none (borrowed; valid while the task is).
    SProcTaskQueryer* GetProcTaskQuery(uint32_t t);
    /// The record of process task t, null when none.
    const SPlayerTaskNote* GetProcTaskNote(uint32_t t) const;
    /// The generation process task t was stored in, 0 when t is none. Every removal of a process
    /// task moves the counter on, so a task removed and made again gets a new generation: a
    /// handle that kept (t, generation) can tell that its task is gone.
    uint32_t GetProcTaskGeneration(uint32_t t) const;
    /// Parameter i (0..4) of process task t becomes v (SProcTaskQueryer::ChgParam).
    void ChgProcTaskParam(uint32_t t, uint32_t i, int32_t v);
    /// Makes `t` a new process task (replacing a note it had: timers back to not started);
    /// raises TaskEnv.OnAdd(t, 1) unless the task's `direactive` is set. 1, or 0 with nothing
    /// changed when MAX_PROC_TASKS exist.
    int32_t AddProcTask(uint32_t t);
    /// Removes process task t (nothing when it is none): TaskEnv.ProgressMain(t) may set the main
    /// task progress, TaskEnv.OnRmv(t, reason) unless `direactive`, OnTaskEvent.ScheduleUpdate(t)
    /// for a task with a schedule value.
    void DelProcTask(uint32_t t, int32_t reason);
    /// Iterates the process tasks in ascending id order: IterTask gives the next, 0 at the end.
    void RestartIterTask();
    uint32_t IterTask();
    /// 1 when fewer than MAX_PROC_TASKS process tasks exist.
    int32_t CanGainTask() const;
    /// 1 when a process task has `flags` bit value 4 (may run freely).
    int32_t IsTaskCanFreeruning() const;
    /// 1 when task t's `flags` has bit value 16 (reward may be taken directly).
    int32_t CanDirectGetTaskRwd(uint32_t t) const;

    // Done counts --------------------------------------------------------

    /// The done count of t; 0 outside 1..4096.
    int32_t GetTaskDoneCnt(uint32_t t) const;
    /// For t in 1..4096 and a count (a byte) other than the stored one: stores it and evaluates
    /// t's activity.
    void ChgTaskDoneCnt(uint32_t t, uint32_t count);
    /// For t in 1..4096: the done count becomes `count` (a byte), without evaluating activities.
    void SetTaskDoneCnt(uint32_t t, uint8_t count);
    /// ChgTaskDoneCnt(t, done count + d), the byte wrapping.
    void ModTaskDoneCnt(uint32_t t, int32_t d);
    /// The task's `taskdonelimit` (-1 unlimited or outside the table).
    int32_t GetTaskDoneMaxCnt(uint32_t t) const;
    /// -1 when unlimited, else the limit less the done count.
    int32_t GetLeftTimes(uint32_t t) const;

    // Current ids and counts ---------------------------------------------

    uint32_t GetMainTaskProgress() const { return m_mainTaskProgress; }
    uint32_t GetCurMainTaskId() const { return m_curMainTaskId; }
    uint32_t GetCurRTaskId() const { return m_curRTaskId; }
    void UpdateCurDlgTaskId(uint32_t t);
    /// The current R task becomes t; the other arguments are not used.
    void UpdateSelRTasks(uint32_t t, int32_t a, int32_t b, int32_t c, int32_t d);
    /// The sign-up counts.
    void UpdateActivity(uint32_t cur, uint32_t total);
    uint32_t GetSignupingCurCnt() const { return m_signupCurCnt; }
    uint32_t GetSignupingTotalCnt() const { return m_signupTotalCnt; }
    /// Starts (seconds) or re-shows (seconds -1: what is left of the stored one, at least 0) the
    /// activity timer: with flag 0 OnAppEvent.Add(10, left); else OnAppEvent.Add(10, -1) and
    /// OnPlayerEvent.PrepareActivity(current sign-up task, left).
    void UpdateTimer(int32_t flag, int32_t seconds);
    /// The player's pool index.
    uint32_t GetPlayerIndex() const { return m_playerIndex; }

    // Activities ---------------------------------------------------------

    /// Makes (or resets to enabled 0, active 0) the activity entry of every published, enabled,
    /// guardable activity task of the task table; returns 1.
    int32_t ReloadTaskCfg();
    /// When t has an activity entry and `enabled` differs: stores it and evaluates the entry.
    void EnableTask(uint32_t t, uint32_t enabled);
    /// When t has an activity entry: stores `enabled` without evaluating.
    void RspSyncTsCanRcv(uint32_t t, uint32_t enabled);
    /// Evaluates every activity entry in ascending id order.
    void ReEvalActivities();
    /// The activity entry of t, null when none.
    const SActivityInfo* GetActivity(uint32_t t) const;

    // Task values --------------------------------------------------------

    /// The number of task values N.
    uint32_t GetTaskValCount() const { return static_cast<uint32_t>(m_taskVals.size()); }
    /// Value n as unsigned, resp. signed; 0 for n outside 1..N.
    uint32_t GetTaskUVal(uint32_t n) const;
    int32_t GetTaskVal(uint32_t n) const;
    /// Byte k (modulo 4, 0 the lowest) of value n, 0..255.
    int32_t GetTaskValByte(uint32_t n, uint32_t k) const;
    int32_t GetUTaskValByte(uint32_t n, uint32_t k) const;
    /// Bit b of value n; 0 for b >= 32.
    int32_t GetTaskValBit(uint32_t n, uint32_t b) const;
    /// Value n (1..N) becomes v when it differs: value 1 tells the player, then
    /// OnPlayerEvent.OnTaskValChged(n, v), and for a value shown as money while the game runs
    /// OnCombatEvent.Dot("<desc>\xA3\xBA+<rise>" or "-<fall>", "", 1).
    void ChgTaskVal(uint32_t n, int32_t v);
    void ChgTaskUVal(uint32_t n, uint32_t v);
    /// Byte k (modulo 4) of value n becomes b modulo 256, through ChgTaskVal.
    void ChgTaskValByte(uint32_t n, uint32_t k, uint32_t b);
    /// Byte k (modulo 4) of value n becomes (byte + d) modulo 256, no carry, through ChgTaskVal.
    void ModTaskValByte(uint32_t n, uint32_t k, int32_t d);
    /// For b < 32 bit b of value n is set (on not 0) or cleared, through ChgTaskVal.
    void ChgTaskValBit(uint32_t n, uint32_t b, int32_t on);
    /// Value n (1..N) grows by d without any callback.
    void ModTaskVal(uint32_t n, int32_t d);

    // Automatic receive and reward ---------------------------------------

    /// Plays the receive dialogue TaskEnv.GetRecvTaskDlgID(t) and appends
    /// "TaskEnv:ReqRecvTask(t)" to its end script; without a dialogue id runs it at once.
    void AutoRecvTask(uint32_t t);
    /// Plays the reward dialogue TaskEnv.GetRwdTaskDlgID(t); "OnTaskEvent.OnRwdDlg(t)" goes to
    /// the end script of the current dialogue, or runs at once without one.
    void AutoRwdTask(uint32_t t);

    // Requests -----------------------------------------------------------

    /// "ReqRcvT"(t, 0, 0).
    void ReqRcvTask(uint32_t t);
    /// "ReqRcvTTm"(t, 0, 0), only while the own player is in a team as its captain.
    void ReqRcvTByTeam(uint32_t t);
    /// "RspRcvT"(t, answer).
    void ReqRspTaskRcv(uint32_t t, uint32_t answer = 1);
    /// "CancelRcv"(t).
    void CancelRcv(uint32_t t);
    /// "ReqAbandonT"(t).
    void ReqAbandonTask(uint32_t t);
    /// "ReqShareT"(t, x).
    void ReqShrTask(uint32_t t, uint32_t x);
    /// "RspRwordT"(t, choice, {the reward choices in ascending order}).
    void ReqResTaskRwd(uint32_t t, int32_t choice);
    /// "NtyTskEvt"(a, b).
    void NotifyTaskEvent(uint32_t a, uint32_t b);
    /// "ReqChgTaskVal"(n, v), then ChgTaskVal(n, v); nothing unless value n has a description
    /// row whose `taskval_clientchgable` is not 0.
    void ReqChgTaskVal(uint32_t n, int32_t v);
    /// "ReqChgTaskVal"(n, value n with bit b set or cleared), then that change; same condition,
    /// and b < 32.
    void ReqChgTaskValBit(uint32_t n, uint32_t b, int32_t on);
    /// "ReqChgTaskVal"(n, value n with byte k (modulo 4) replaced by x modulo 256), then that
    /// change; same condition.
    void ReqChgTaskValByte(uint32_t n, uint32_t k, uint32_t x);

    // Constant answers the scripts ask for -------------------------------

    int32_t IsCntAve() const { return 1; }
    int32_t GetLimitMaxCnt() const { return static_cast<int32_t>(MAX_PROC_TASKS); }
    int32_t GetLimitViewCnt() const { return static_cast<int32_t>(m_limitViewCnt); }
    int32_t IsViewLimitTask(uint32_t) const { return 0; }
    int32_t GetBaseScheduleVal() const { return 0; }
    int32_t CalcTotalScheduleVal() const { return 100; }
    int32_t GetLeftFreeRTimes() const { return 0; }
    int32_t GetIBUsedRefresh() const { return 0; }
    int32_t GetTaskProcess(uint32_t) const { return 0; }
    void ReqTaskCanRcv(uint32_t) {}
    void ReqTransToTgt(uint32_t) {}

private:
    using NoteMap = std::map<uint32_t, SPlayerTaskNote>;

    // Stores `note` as process task t (replacing one it had) and makes its queryer.
    void StoreProcTask(uint32_t t, const SPlayerTaskNote& note);
    // Removes the note and the queryer of t.
    void EraseProcTask(uint32_t t);
    // Moves the generation counter on after a removal.
    void BumpGeneration();
    // The activity evaluation of t's entry.
    void EvalActivity(uint32_t t);
    // Sends "ReqChgTaskVal"(n, v) when the client may change value n; 1 when allowed.
    int32_t SendChgTaskVal(uint32_t n, int32_t v);

    uint32_t m_curDlgTaskId = 0;
    uint32_t m_playerIndex = 0;
    uint32_t m_limitViewCnt = 0;
    NoteMap m_procTasks;
    // The generation each process task was stored in, and the counter (starting at 1).
    std::map<uint32_t, uint32_t> m_procGenerations;
    uint32_t m_generation = 1;
    std::map<uint32_t, SProcTaskQueryer> m_queryers;
    // The iteration by id, so that removing tasks meanwhile cannot break it:
    // the next id is the first (from the start) or the first above m_iterAfter.
    uint32_t m_iterAfter = 0;
    bool m_iterFromStart = true;
    uint8_t m_doneCounts[DONE_COUNT_SIZE] = {};
    std::vector<int32_t> m_taskVals;
    std::set<uint32_t> m_rewardChoices;
    uint32_t m_mainTaskProgress = 0;
    std::map<uint32_t, SActivityInfo> m_activities;
    uint32_t m_curRTaskId = 0;
    uint32_t m_curMainTaskId = 0;
    uint32_t m_signupCurCnt = 0;
    uint32_t m_signupTotalCnt = 0;
    uint32_t m_timerStart = 0;
    uint32_t m_timerLength = 0;
};
