#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/task/STaskDescs.h"
#include "client/logic/world/SItem.h"

/// Application icons raised for recommended tasks and the activity sign-up.
namespace STaskApp
{
constexpr int32_t RECOMMAND_TYPE1 = 7; ///< recommended tasks of `apptype` 1
constexpr int32_t RECOMMAND_TYPE2 = 9; ///< recommended tasks of `apptype` 2
constexpr int32_t SIGNUP = 10;         ///< the activity sign-up
} // namespace STaskApp

/// The logic module of tasks (Lua global `TaskMgr`, message 94): the
/// task-wide state and services that belong to no one player: the
/// process-task change counter, the current activity sign-up, the current
/// guard NPC, the recommendation list with its application icons, the readers
/// of the task tables, the opening-time questions and the task descriptors.
/// Message 94 feeds the own player's SPlayerTask, the NPCs' task marks and
/// (sub-codes 3 to 6) the dialogues of SClientDialogMgr. A member of the
/// core's module container (SGetTaskMgr). Logic thread only.
class STaskMgr : public IClientLogicModule
{
public:
    /// The sub-codes of message 94 (byte 1): 0 to 13.
    static constexpr uint32_t MSG_SUB_COUNT = 14;
    /// Bytes of a formatted sign-up message with its terminator.
    static constexpr size_t SIGNUP_TEXT_SIZE = 1024;

    STaskMgr();
    ~STaskMgr() override;
    STaskMgr(const STaskMgr&) = delete;
    STaskMgr& operator=(const STaskMgr&) = delete;

    /// Publishes the module as `TaskMgr`, registers its once-a-second tick, resets its state and
    /// loads the task scripts (see LoadScripts); 1, or 0 without a script environment or when a
    /// step fails.
    int32_t Init() override;
    /// Does nothing.
    void UnInit() override;
    /// Writes "STaskMgr:" and the module's size in bytes; returns that size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Message 94: the handler of the sub-code in byte 1. A message shorter than 2 bytes, a
    /// sub-code above 13 or a message shorter than its sub-code's fixed part is ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Resets the module's state as Init does.
    void OnExit() override;
    /// The once-a-second tick: clears the per-second flag.
    static void TimeTrigger1FPSInvoker(void* object);
    /// The per-second flag (nothing sets it; the tick clears it).
    int32_t GetPerSecondFlag() const { return m_perSecondFlag; }

    /// Moves the process-task change counter on, from 0xFFFFFFFE to 0 (0xFFFFFFFF is skipped).
    void IncProcTaskVer();
    /// The process-task change counter.
    uint32_t GetProcTaskVer() const { return m_procTaskVer; }
    /// The counter value after `ver`: one more, but 0 after 0xFFFFFFFE.
    static uint32_t NextProcTaskVer(uint32_t ver);

    // Readers of the task tables. A task id t is row t - 1 of the task table; outside it a
    // number reads -1 and a text "" unless stated otherwise.

    /// The task table's `scheduleval` and `taskdonelimit` of task `t`.
    int32_t GetScheduleVal(uint32_t t) const;
    int32_t GetTaskDoneLimit(uint32_t t) const;
    /// The name and image of task series `s`; "" outside the series table.
    const char* GetTaskSeriesName(uint32_t s) const;
    const char* GetTaskSeriesImage(uint32_t s) const;
    /// `singupimage`.
    const char* GetTaskSignupImage(uint32_t t) const;
    /// `recommandlv`; where that is -1, the own player's level; -1 then without an own player.
    int32_t GetTaskRecommandLv(uint32_t t) const;
    /// `datetype`, `dateparam`, `timeparam`.
    int32_t GetTaskDateType(uint32_t t) const;
    const char* GetTaskDate(uint32_t t) const;
    const char* GetTaskTime(uint32_t t) const;
    /// 1 when `enabled` is not 0 (so 1 for an unknown task).
    int32_t IsEnabled(uint32_t t) const;
    /// 1 when `enabled` is 2.
    int32_t HasTimeLimit(uint32_t t) const;
    /// 1 when `enabled` is 2 and either `timeparam` is not "00:00-00:00" or `datetype` is 3.
    int32_t HasTimeDetailLimit(uint32_t t) const;
    /// `clickscripts`, `task_color`, `task_simp_desc`, `task_dialog_type`.
    const char* GetTaskClickScripts(uint32_t t) const;
    int32_t GetTaskColor(uint32_t t) const;
    const char* GetTaskSimpDesc(uint32_t t) const;
    int32_t GetTaskDialogType(uint32_t t) const;
    /// 1 when `task_dialog_flag` has any bit of `mask`.
    int32_t ChkTaskDialogFlag(uint32_t t, int32_t mask) const;
    /// `task_rwd_exp`, `task_rwd_money`.
    int32_t GetTaskRwdExp(uint32_t t) const;
    int32_t GetTaskRwdMoney(uint32_t t) const;
    /// Always "".
    const char* GetTaskRwdDesc(uint32_t t) const;
    /// 1 when `flags` lacks bit value 8; 0 outside the table.
    int32_t RcvGuardable(uint32_t t) const;
    /// 1 when `flags` lacks bit value 1, resp. 2; 0 outside the table.
    int32_t GetRcvGuideAutoRun(uint32_t t) const;
    int32_t GetRwdGuideAutoRun(uint32_t t) const;
    /// Bit value 1, resp. 4, of `autorunmask` as 0 or 1; 0 outside the table.
    int32_t NeedRcvAutorun(uint32_t t) const;
    int32_t NeedRwdAutorun(uint32_t t) const;

    // Descriptors of the task scripts' texts. Each parse refills the module's record of its kind
    // and returns it (the module's; valid until the next parse of that kind).

    STaskKillNpcDesc* ObjDescToKillCount(const char* text);
    STaskTimeDesc* ObjDescToTimer(const char* text);
    SComplexCondDesc* ObjDescToComplex(const char* text);
    STaskDlgNpcDesc* SObjDescToDlgNpc(const char* text);
    /// Where an automatic path of target type `type` leads: 1 a position "map,x,y,z"; 2 a revive
    /// point (the own player's stored target of process task t, else "map,point" of the text)
    /// with its position; 3 an NPC template located by the NPC module. The module's record, or
    /// null for another type, a map without revive points, a point or template not found.
    SAutoPathDesc* PathDescToDetail(uint32_t t, int32_t type, const char* text);
    /// 1 when task t (with `autorunmask` bit value 2) runs to its target by itself: the target
    /// of PathDescToDetail exists and its map (and for type 1 every coordinate, for type 3 the
    /// template) is not 0.
    int32_t NeedProcessAutorun(uint32_t t, int32_t type, const char* text) const;
    /// The NPC id of a "<N=id>" mark at the start of the text, 0 without one.
    int32_t GetTaskRwdNpcId(const char* text) const;
    /// 1 when the profession limit (sixth number of "a,b,c,d,e,f", -1 when absent) is -1 or the
    /// own player's profession; else 0 (also for any other limit without an own player, and
    /// for a null text).
    int32_t IsSuitItemProfLmt(const char* text) const;

    // The device's local date and time.

    int32_t GetCurYear() const;
    int32_t GetCurMonth() const;
    int32_t GetCurDay() const;
    int32_t GetCurDayHour() const;
    int32_t GetCurMinitue() const;
    /// 0 = Sunday.
    int32_t GetCurWeakDay() const;
    /// Seconds from now to today's h:m (the current second kept); negative once passed.
    int32_t GetCurLeftTimeTo(int32_t h, int32_t m) const;
    /// Whether a day task turns up today: 0 when a or c is 0; else, d the day of the month,
    /// r = (b + d) mod a and s = a / c (1 when that is 0), 1 when r mod s is 0.
    int32_t IsDayTaskCanGaned(int32_t a, int32_t b, int32_t c) const;

    /// Adds task `t` to the recommendation list; the first recommended task of application type
    /// 1 or 2 raises OnAppEvent.Add(7 or 9, -1), the first one after Init or OnExit then also
    /// OnAppEvent.Guid of that application. Calls are counted, not tasks.
    void AddRecommand(uint32_t t);
    /// Counts a recommended task of type 1 or 2 off (the last one raises OnAppEvent.Rmv(7 or 9)),
    /// then removes `t` from the list whether or not it was in it.
    void RmvRecommand(uint32_t t);
    /// Starts the iteration of the recommendation list over.
    void RestartIterRecommand();
    /// The next recommended task in ascending order, 0 at the end.
    uint32_t NextRecommand();
    /// Raises OnAppEvent.Add(app, value).
    void AddApp(int32_t app, int32_t value);
    /// Raises OnAppEvent.Rmv(app).
    void RmvApp(int32_t app);
    /// Raises OnPlayerEvent.ActivityChg().
    void NtyActivityChg();
    /// The task the player is signed up for, 0 when none.
    uint32_t GetCurSignupTaskId() const { return m_curSignupTaskId; }
    /// Signs up for activity t (0: ends the sign-up, `reason` 3 quietly): the sign-up or leaving
    /// message, OnAppEvent.Rmv(10) on leaving, then OnPlayerEvent.ActivityChg() always.
    void Signup(uint32_t t, int32_t reason);
    /// The NPC template that guards the player now (0: none); the head information of the old
    /// and the new one's first active NPC is refreshed.
    void ResCurGuardNpcId(uint32_t templateId);
    uint32_t GetCurGuardNpcId() const { return m_curGuardNpcId; }
    /// Asks the server for teams searching for task t ("ReqSearchTA", unqueued).
    void ReqTaskTeamSearch(uint32_t t);

    /// The scratch item set up (SItem::InitFromTemplate(-1, 0, id, 1)) with the template id of
    /// the first usable item condition (in key order) of the own player's process task `t`,
    /// whatever the set-up answered; null when there is no own player, no such process task or
    /// no usable condition. The item stays the module's.
    SItem* GetCondItem(uint32_t t);

    /// The opening-time questions on task `t`: open now (1/0); seconds until its start
    /// (negative once passed); its day state 0..3; its week state 1..3.
    int32_t IsTaskEnable(uint32_t t) const;
    int32_t GetTaskDayTime(uint32_t t) const;
    int32_t GetTaskDayState(uint32_t t) const;
    int32_t GetTaskWeakState(uint32_t t) const;
    /// The unix time of the latest start of activity `a` as of the server's time; the start of
    /// today when there is no activity table.
    uint32_t GetActivityStartTime(uint32_t a) const;

private:
    using MsgHandler = void (STaskMgr::*)(const uint8_t* message, uint32_t length);
    struct SMsgEntry
    {
        MsgHandler handler;
        uint32_t fixedLength; // the bytes a message of the sub-code needs
    };
    static const SMsgEntry MSG_TABLE[MSG_SUB_COUNT];

    // The state Init and OnExit start from; the recommendation list stays.
    void Reset();
    // Runs the task scripts; 0 when the preload script fails.
    int32_t LoadScripts();
    // The head information of the first active NPC of the template is refreshed.
    static void RefreshGuardNpc(uint32_t templateId);
    // The lookups of PathDescToDetail into `out`; 1 when the target was found.
    static int32_t FindPathTarget(uint32_t t, int32_t type, const char* text, SAutoPathDesc* out);

    // The handlers of message 94, by sub-code.
    void OnTaskState(const uint8_t* message, uint32_t length);
    void OnProcTaskTimer(const uint8_t* message, uint32_t length);
    void OnNpcTaskMark(const uint8_t* message, uint32_t length);
    void OnFixDialog(const uint8_t* message, uint32_t length);
    void OnDialogClose(const uint8_t* message, uint32_t length);
    void OnSayText(const uint8_t* message, uint32_t length);
    void OnSayFormatText(const uint8_t* message, uint32_t length);
    void OnProcTaskAdded(const uint8_t* message, uint32_t length);
    void OnProcTaskParam(const uint8_t* message, uint32_t length);
    void OnProcTaskRemoved(const uint8_t* message, uint32_t length);
    void OnNothing(const uint8_t* message, uint32_t length);
    void OnDoneCount(const uint8_t* message, uint32_t length);
    void OnActivityEnable(const uint8_t* message, uint32_t length);
    void OnTaskValue(const uint8_t* message, uint32_t length);

    uint32_t m_procTaskVer = 0;
    int32_t m_perSecondFlag = 0;
    uint32_t m_curSignupTaskId = 0;
    uint32_t m_curGuardNpcId = 0;
    std::set<uint32_t> m_recommands;
    // The iteration by id, so that removals meanwhile cannot break it.
    uint32_t m_recommandAfter = 0;
    bool m_recommandFromStart = true;
    // Entries 1 and 2 count the recommended tasks of application type 1 and
    // 2; entry 3 is the first-guide flag; entry 0 is not used.
    int32_t m_appCounters[4] = {0, 0, 0, 0};
    // The item an item condition is described with; it gets no template
    // reference here, so its set-up fails and leaves it as constructed.
    SItem m_condItem;
    // The records the descriptor parses fill.
    STaskKillNpcDesc m_killDesc;
    STaskTimeDesc m_timeDesc;
    SComplexCondDesc m_complexDesc;
    SAutoPathDesc m_pathDesc;
    STaskDlgNpcDesc m_dlgNpcDesc;
};

/// The task module of the core's container, or null while no container is set.
STaskMgr* SGetTaskMgr();
