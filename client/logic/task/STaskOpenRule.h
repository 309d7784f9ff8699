#pragma once

#include <cstdint>

#include "engine/base/system/STime.h"

/// The opening-time rule of one task, made afresh from the task table's
/// `datetype`, `dateparam` and `timeparam` for every question, and answered
/// against the device's local clock (SGetDateTime), which is read anew for
/// each question. Type 3 rules are decided by the scripts (TaskEnv). Logic
/// thread only.
class STaskOpenRule
{
public:
    static constexpr int32_t TYPE_DATE = 0;
    static constexpr int32_t TYPE_DAILY = 1;
    static constexpr int32_t TYPE_WEEKLY = 2;
    static constexpr int32_t TYPE_SCRIPT = 3;

    /// Day states (the scripts' task_day_time_null .. task_day_time_post).
    static constexpr int32_t DAY_NULL = 0;
    static constexpr int32_t DAY_PRE = 1;
    static constexpr int32_t DAY_PROCESS = 2;
    static constexpr int32_t DAY_POST = 3;

    /// The rule of task `taskId` from the core's task table; a task outside the table (or no
    /// table) reads as type -1 with empty texts, which is never open.
    static STaskOpenRule FromTask(uint32_t taskId);
    /// The rule of the given cells: `dateParam` read by the type, `timeParam` as "h:m-h:m"
    /// ("00:00-23:59" when empty); a null text reads as empty.
    STaskOpenRule(uint32_t taskId, int32_t type, const char* dateParam, const char* timeParam);

    /// Seconds from now to the start (`start` 1) or the end (0) of today's opening; negative
    /// once passed. Type 3: TaskEnv.CustomLeftTimeToOpen(t, start); another type: 0.
    int64_t SecondsUntil(int32_t start) const;
    /// 1 when the task is open now (type 3: TaskEnv.ChkEnable(t)), else 0.
    int32_t IsEnable() const;
    /// DAY_NULL .. DAY_POST: where today stands against the opening.
    int32_t GetDayState() const;
    /// 1 the rule's weekday is still to come this week, 2 it is today, 3 it has passed (type 3:
    /// TaskEnv.WeakOpenState(t); types but 2: 2).
    int32_t GetWeakState() const;

    int32_t GetType() const { return m_type; }
    /// Seconds from the start to the end of the time range (negative when it ends earlier).
    int64_t GetDuration() const;

private:
    // The integer result of TaskEnv.<function>(t[, arg]); 0 when the call fails.
    int32_t CallTaskEnv(const char* function, int32_t argCount, int32_t arg) const;

    int32_t m_type = -1;
    int32_t m_year = 0;
    int32_t m_month = 0;
    int32_t m_day = 0;
    int32_t m_startHour = 0;
    int32_t m_startMinute = 0;
    int32_t m_endHour = 0;
    int32_t m_endMinute = 0;
    uint32_t m_taskId = 0;
};
