#pragma once

#include <cstdint>
#include <set>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/world/SItem.h"

/// Application icons raised for recommended tasks and the activity sign-up.
namespace STaskApp
{
constexpr int32_t RECOMMAND_TYPE1 = 7; ///< recommended tasks of `apptype` 1
constexpr int32_t RECOMMAND_TYPE2 = 9; ///< recommended tasks of `apptype` 2
constexpr int32_t SIGNUP = 10;         ///< the activity sign-up
} // namespace STaskApp

/// The logic module of tasks: the task-wide state and services that belong to
/// no one player: the process-task change counter, the current activity
/// sign-up, the current guard NPC, the recommendation list with its
/// application icons, and the opening-time questions on the task tables. The
/// player's own task state is its SPlayerTask. A member of the core's module
/// container (SGetTaskMgr); message 94 is routed to it. Logic thread only.
class STaskMgr : public IClientLogicModule
{
public:
    STaskMgr();
    ~STaskMgr() override;
    STaskMgr(const STaskMgr&) = delete;
    STaskMgr& operator=(const STaskMgr&) = delete;

    /// Resets the module's state (see Reset); 1.
    int32_t Init() override;
    /// Does nothing.
    void UnInit() override;
    /// Writes "STaskMgr:" and the module's size in bytes; returns that size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Resets the module's state as Init does.
    void OnExit() override;

    /// Moves the process-task change counter on, from 0xFFFFFFFE to 0 (0xFFFFFFFF is skipped).
    void IncProcTaskVer();
    /// The process-task change counter.
    uint32_t GetProcTaskVer() const { return m_procTaskVer; }
    /// The counter value after `ver`: one more, but 0 after 0xFFFFFFFE.
    static uint32_t NextProcTaskVer(uint32_t ver);

    /// The task table's `scheduleval` and `taskdonelimit` of task `t` (-1 outside the table).
    int32_t GetScheduleVal(uint32_t t) const;
    int32_t GetTaskDoneLimit(uint32_t t) const;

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
    // The state Init and OnExit start from; the recommendation list stays.
    void Reset();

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
};

/// The task module of the core's container, or null while no container is set.
STaskMgr* SGetTaskMgr();
