#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "client/logic/task/SPlayerTaskNote.h"

/// The script handle of one process task: the task's entry in its player's
/// process-task map (which gives the task id) and the owner's player pool
/// index. Valid while the process task exists; the player's task state removes
/// it with the task. Logic thread only.
class SProcTaskQueryer
{
public:
    using Entry = std::pair<const uint32_t, SPlayerTaskNote>;

    /// A handle of `entry` (borrowed) owned by player `playerIndex`.
    SProcTaskQueryer(Entry* entry, uint32_t playerIndex);

    /// The task id.
    uint32_t GetID() const;
    /// Parameter `i`; 0 for i > 4.
    int32_t GetParam(uint32_t i) const;
    /// Parameter `i` (0..4, others ignored) becomes `v`; a change moves the process-task
    /// counter on and, for a task with a schedule value, raises OnTaskEvent.ScheduleUpdate(t);
    /// TaskEnv.OnUpdate(t, i) follows always.
    void ChgParam(uint32_t i, int32_t v);
    /// ChgParam(i, param i + d) for i <= 4.
    void ModParam(uint32_t i, int32_t d);
    /// Timer `i` (0..4, others ignored) becomes `value`, stamped now; raises
    /// TaskEnv.OnUpdate(t, i).
    void SetTimer(uint32_t i, int32_t value);
    /// Param i + timer i + the seconds since the timer was stamped; 0 for i > 4.
    int32_t GetPassedTime(uint32_t i) const;
    /// 1 when timer i runs (none of -3, -2, -1); 0 for i > 4.
    int32_t IsTimerStart(uint32_t i) const;
    /// 1 when timer i is -2 (finished), resp. -1 (failed); 0 for i > 4.
    int32_t IsTimeCondFinish(uint32_t i) const;
    int32_t IsTimeCondFailed(uint32_t i) const;
    /// The item condition of template id (a, b, c, d) gets the usable flag (made when absent);
    /// then OnTaskEvent.ItemCondChg(t, item) with the task module's condition item ("SItem",
    /// nil when none).
    void SetItemUsable(int32_t a, int32_t b, int32_t c, int32_t d, uint32_t flag);
    /// When either differs from the stored target: stores both and raises TaskEnv.OnPathChg(t).
    void SetAutoFindInfo(int32_t map, int32_t pos);
    /// 1 with the stored target in `map` and `pos`; 0, both left as given, while the stored map
    /// id is 0.
    int32_t GetAutoFindInfo(int32_t* map, int32_t* pos) const;
    /// Sets, resp. reads, the finished flag.
    void SetTaskFinished();
    uint32_t GetTaskFinished() const;
    /// Constant answers the scripts ask for.
    int32_t IsForceComp() const { return 0; }
    void UserCondProcess(int32_t) {}
    int32_t UserCondChkLimit(int32_t, int32_t) const { return 1; }

    /// The owner's player pool index.
    uint32_t GetPlayerIndex() const { return m_playerIndex; }

private:
    SPlayerTaskNote& Note() const { return m_entry->second; }

    Entry* m_entry; // borrowed from the owner's process-task map
    uint32_t m_playerIndex;
};
