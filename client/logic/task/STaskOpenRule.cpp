/*
 * Parses a task's date and time cells into numbers once, then answers from the current clock how
 * far away the opening is, whether it is open and where the day and week stand. SecondsUntil is
 * the core: IsEnable and GetDayState compare its signs for the start and the end. For script rules
 * these questions go through CallTaskEnv to the scripts, while GetDuration still uses the parsed
 * time cell.
 */
#include "client/logic/task/STaskOpenRule.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/task/STaskCfgSet.h"
#include "client/logic/task/STaskTextScan.h"

namespace
{
constexpr int32_t DAYS_PER_WEEK = 7;
} // namespace

STaskOpenRule STaskOpenRule::FromTask(uint32_t taskId)
{
    // A task outside the table reads as the framework answers: type -1, empty texts.
    const STaskCfgSet* tasks = SGetTaskCfgSet();
    // Type -1 makes SecondsUntil return 0 for both ends. IsEnable needs more than 0 seconds to the
    // end, so such a rule is never open.
    if (!tasks)
        return STaskOpenRule(taskId, -1, "", "");
    return STaskOpenRule(taskId, tasks->GetTaskInt(taskId, STaskCol::DATETYPE),
                         tasks->GetTaskStr(taskId, STaskCol::DATEPARAM),
                         tasks->GetTaskStr(taskId, STaskCol::TIMEPARAM));
}

STaskOpenRule::STaskOpenRule(uint32_t taskId, int32_t type, const char* dateParam,
                             const char* timeParam)
    : m_type(type), m_taskId(taskId)
{
    // What an empty time range stands for: the whole day up to its last minute.
    constexpr const char* WHOLE_DAY = "00:00-23:59";
    if (type == TYPE_DATE)
    {
        int32_t date[3] = {0, 0, 0};
        // The scan stops at the first part it cannot read, and the parts from there on stay 0.
        STaskScanInts(dateParam, "--", date, 3);
        m_year = date[0];
        m_month = date[1];
        m_day = date[2];
    }
    else if (type == TYPE_WEEKLY)
    {
        STaskScanInts(dateParam, "", &m_day, 1);
    }
    const char* range = timeParam && timeParam[0] ? timeParam : WHOLE_DAY;
    int32_t times[4] = {0, 0, 0, 0};
    // "9:30-11:00" gives 9, 30, 11 and 0. The hours and minutes are not checked against a valid
    // range.
    STaskScanInts(range, ":-:", times, 4);
    m_startHour = times[0];
    m_startMinute = times[1];
    m_endHour = times[2];
    m_endMinute = times[3];
}

int64_t STaskOpenRule::GetDuration() const
{
    // For 9:30 to 11:00 this is (2 * 60 + 0 - 30) * 60 = 5400. Widening the first operand makes
    // the whole sum run in 64 bits.
    return ((static_cast<int64_t>(m_endHour) - m_startHour) * 60 + m_endMinute - m_startMinute) *
           60;
}

int64_t STaskOpenRule::SecondsUntil(int32_t start) const
{
    const int32_t hour = start ? m_startHour : m_endHour;
    const int32_t minute = start ? m_startMinute : m_endMinute;
    SDATETIME now;
    SGetDateTime(&now);
    const int64_t nowTime = SFromDataTime(&now);
    switch (m_type)
    {
    case TYPE_DATE:
    {
        SDATETIME at;
        at.Year = m_year;
        at.Month = m_month;
        at.Day = m_day;
        at.Hour = hour;
        at.Minute = minute;
        return SFromDataTime(&at) - nowTime;
    }
    case TYPE_DAILY:
    case TYPE_WEEKLY:
    {
        SDATETIME at = now;
        at.Hour = hour;
        at.Minute = minute;
        // On the rule's own weekday the date stays today even after the end, which is how the
        // result turns negative. From weekday 5 to rule day 2 it adds 2 - 5 + 7 = 4 days, from 2
        // to 5 it adds 3.
        if (m_type == TYPE_WEEKLY && now.WeekDay != m_day)
        {
            // Calendar days to the rule's weekday, later this week or in the
            // next, so that a change of daylight saving on the way counts.
            at.Day +=
                now.WeekDay < m_day ? m_day - now.WeekDay : m_day - now.WeekDay + DAYS_PER_WEEK;
        }
        return SFromDataTime(&at) - nowTime;
    }
    case TYPE_SCRIPT:
        return CallTaskEnv("CustomLeftTimeToOpen", 2, start ? 1 : 0);
    default:
        return 0;
    }
}

int32_t STaskOpenRule::IsEnable() const
{
    if (m_type == TYPE_SCRIPT)
        return CallTaskEnv("ChkEnable", 1, 0);
    // The start itself counts as open, the end no longer does.
    return SecondsUntil(1) <= 0 && SecondsUntil(0) > 0 ? 1 : 0;
}

int32_t STaskOpenRule::GetDayState() const
{
    // A range of no length has no opening on any day. This is tested before the type, so a script
    // rule with such a range never reaches its script.
    if (GetDuration() == 0)
        return DAY_NULL;
    SDATETIME now;
    SGetDateTime(&now);
    switch (m_type)
    {
    case TYPE_DATE:
        if (now.Year != m_year || now.Month != m_month || now.Day != m_day)
            return DAY_NULL;
        break;
    case TYPE_DAILY:
        break;
    case TYPE_WEEKLY:
        if (now.WeekDay != m_day)
            return DAY_NULL;
        break;
    case TYPE_SCRIPT:
        return CallTaskEnv("DayOpenState", 1, 0);
    default:
        return DAY_NULL;
    }
    // Only rules whose day is today get this far, so the signs of the two distances are enough to
    // tell before, during and after.
    if (SecondsUntil(1) < 0)
        return SecondsUntil(0) < 0 ? DAY_POST : DAY_PROCESS;
    return DAY_PRE;
}

int32_t STaskOpenRule::GetWeakState() const
{
    if (m_type == TYPE_SCRIPT)
        return CallTaskEnv("WeakOpenState", 1, 0);
    // A rule without a weekday counts as being in its week day at all times.
    if (m_type != TYPE_WEEKLY)
        return 2;
    SDATETIME now;
    SGetDateTime(&now);
    if (now.WeekDay < m_day)
        return 1;
    return now.WeekDay == m_day ? 2 : 3;
}

int32_t STaskOpenRule::CallTaskEnv(const char* function, int32_t argCount, int32_t arg) const
{
    int32_t result = 0;
    // argCount includes the task id, so `arg` reaches the script only when it is 2.
    if (argCount > 1)
        SClientCallScriptInt(&result, "TaskEnv", function, 0, m_taskId, arg);
    else
        SClientCallScriptInt(&result, "TaskEnv", function, 0, m_taskId);
    return result;
}
