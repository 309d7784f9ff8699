/*
 * Reads and changes the record of one process task through a borrowed pointer to its map entry, so
 * nothing here may run once that entry is erased. Setters that raise a script event write the
 * record first, so a handler that reads back sees the new state. Parameters and timers share the
 * slot index 0..4, and elapsed time is worked out from both when asked for, not counted by a tick.
 */
#include "client/logic/task/SProcTaskQueryer.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/task/STaskMgr.h"

SProcTaskQueryer::SProcTaskQueryer(Entry* entry, uint32_t playerIndex)
    : m_entry(entry), m_playerIndex(playerIndex)
{
}

uint32_t SProcTaskQueryer::GetID() const
{
    return m_entry->first;
}

int32_t SProcTaskQueryer::GetParam(uint32_t i) const
{
    return i < SPlayerTaskNote::SLOT_COUNT ? Note().params[i] : 0;
}

void SProcTaskQueryer::ChgParam(uint32_t i, int32_t v)
{
    if (i >= SPlayerTaskNote::SLOT_COUNT)
        return;
    // Copied before the script calls: a handler may remove the task, and the last call must not
    // read the entry then.
    const uint32_t t = GetID();
    const int32_t old = Note().params[i];
    Note().params[i] = v;
    if (v != old)
    {
        // Without a task module only OnUpdate goes out.
        if (STaskMgr* taskMgr = SGetTaskMgr())
        {
            taskMgr->IncProcTaskVer();
            if (taskMgr->GetScheduleVal(t) >= 1)
                SClientCallScript("OnTaskEvent", "ScheduleUpdate", 0, t);
        }
    }
    SClientCallScript("TaskEnv", "OnUpdate", 0, t, i);
}

void SProcTaskQueryer::ModParam(uint32_t i, int32_t d)
{
    if (i >= SPlayerTaskNote::SLOT_COUNT)
        return;
    // Wraps as the 32-bit value does.
    ChgParam(i, static_cast<int32_t>(static_cast<uint32_t>(Note().params[i]) +
                                     static_cast<uint32_t>(d)));
}

void SProcTaskQueryer::SetTimer(uint32_t i, int32_t value)
{
    if (i >= SPlayerTaskNote::SLOT_COUNT)
        return;
    Note().timers[i] = value;
    Note().stamps[i] = SUnixTimeStamp();
    SClientCallScript("TaskEnv", "OnUpdate", 0, GetID(), i);
}

int32_t SProcTaskQueryer::GetPassedTime(uint32_t i) const
{
    if (i >= SPlayerTaskNote::SLOT_COUNT)
        return 0;
    // 64 bits wide, so a stamp ahead of the clock gives a negative span, not a huge unsigned one.
    // With param 10, timer 30, stamp 1000 and clock 1025 the result is 10 + 30 + 25 = 65.
    const int64_t since = static_cast<int64_t>(SUnixTimeStamp()) - Note().stamps[i];
    return static_cast<int32_t>(static_cast<int64_t>(Note().params[i]) + Note().timers[i] + since);
}

int32_t SProcTaskQueryer::IsTimerStart(uint32_t i) const
{
    if (i >= SPlayerTaskNote::SLOT_COUNT)
        return 0;
    const int32_t timer = Note().timers[i];
    // 0 and values below -3 count as started too, since just the three reserved values are
    // excluded.
    return timer != SPlayerTaskNote::TIMER_NOT_STARTED &&
                   timer != SPlayerTaskNote::TIMER_FINISHED &&
                   timer != SPlayerTaskNote::TIMER_FAILED
               ? 1
               : 0;
}

int32_t SProcTaskQueryer::IsTimeCondFinish(uint32_t i) const
{
    return i < SPlayerTaskNote::SLOT_COUNT && Note().timers[i] == SPlayerTaskNote::TIMER_FINISHED
               ? 1
               : 0;
}

int32_t SProcTaskQueryer::IsTimeCondFailed(uint32_t i) const
{
    return i < SPlayerTaskNote::SLOT_COUNT && Note().timers[i] == SPlayerTaskNote::TIMER_FAILED ? 1
                                                                                                : 0;
}

void SProcTaskQueryer::SetItemUsable(int32_t a, int32_t b, int32_t c, int32_t d, uint32_t flag)
{
    SItemTemplateId id;
    id.words[0] = static_cast<uint32_t>(a);
    id.words[1] = static_cast<uint32_t>(b);
    id.words[2] = static_cast<uint32_t>(c);
    id.words[3] = static_cast<uint32_t>(d);
    // Makes the entry or overwrites its flag; ids differing in one of the four words are separate
    // conditions.
    Note().itemConds[id] = flag;
    const uint32_t t = GetID();
    STaskMgr* taskMgr = SGetTaskMgr();
    SItem* item = taskMgr ? taskMgr->GetCondItem(t) : nullptr;
    // Without an item the argument is nil, whether or not the scripts know the class.
    SClientCallScript("OnTaskEvent", "ItemCondChg", 0, t,
                      SSCRIPTOBJARG(item, item ? "SItem" : nullptr));
}

void SProcTaskQueryer::SetAutoFindInfo(int32_t map, int32_t pos)
{
    // A change of one of the two is enough to go on, and so is a return to (0, 0).
    if (map == Note().autoFindMap && pos == Note().autoFindPos)
        return;
    Note().autoFindMap = map;
    Note().autoFindPos = pos;
    SClientCallScript("TaskEnv", "OnPathChg", 0, GetID());
}

int32_t SProcTaskQueryer::GetAutoFindInfo(int32_t* map, int32_t* pos) const
{
    // The map id alone decides: after SetAutoFindInfo(0, 7) there is no target.
    if (Note().autoFindMap == 0)
        return 0;
    if (map)
        *map = Note().autoFindMap;
    if (pos)
        *pos = Note().autoFindPos;
    return 1;
}

void SProcTaskQueryer::SetTaskFinished()
{
    // Raises no script event, and no method of this class sets it back to 0.
    Note().finished = 1;
}

uint32_t SProcTaskQueryer::GetTaskFinished() const
{
    return Note().finished;
}
