#include "client/logic/common/STaskTimeObj.h"

#include "client/logic/common/SCoreTimeFuncs.h"

namespace
{
SDATETIME LocalOf(uint32_t timeStamp)
{
    SDATETIME record;
    SToDataTime(timeStamp, &record);
    return record;
}

// The number of the civil date counted in days from 1970-01-01 (proleptic
// Gregorian calendar; H. Hinnant's days_from_civil).
int64_t DayNumber(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
} // namespace

uint32_t STaskTimeObj::GetTimeStampByDateTime(int32_t year, int32_t month, int32_t day,
                                              int32_t hour, int32_t minute, int32_t second)
{
    SDATETIME record;
    record.Year = year;
    record.Month = month;
    record.Day = day;
    record.Hour = hour;
    record.Minute = minute;
    record.Second = second;
    return static_cast<uint32_t>(SFromDataTime(&record));
}

int32_t STaskTimeObj::GetYearByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).Year;
}

int32_t STaskTimeObj::GetMonthByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).Month;
}

int32_t STaskTimeObj::GetDayByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).Day;
}

int32_t STaskTimeObj::GetWeekDayByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).WeekDay;
}

int32_t STaskTimeObj::GetHourByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).Hour;
}

int32_t STaskTimeObj::GetMinuteByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).Minute;
}

int32_t STaskTimeObj::GetSecondByTimeStamp(uint32_t timeStamp)
{
    return LocalOf(timeStamp).Second;
}

int32_t STaskTimeObj::GetDeltaDate(int32_t year, int32_t month, int32_t day)
{
    const SDATETIME now = LocalOf(SSvrUnixTimeStamp());
    SDATETIME at = now;
    at.Year = year;
    at.Month = month;
    at.Day = day;
    // Whole calendar days between the two dates at the same time of day: a
    // difference in seconds would lose a day across a change of daylight
    // saving. The date is normalised as the system conversion does it.
    const int64_t time = SFromDataTime(&at);
    if (time != -1)
        SToDataTime(time, &at);
    int64_t delta = DayNumber(at.Year, at.Month, at.Day) - DayNumber(now.Year, now.Month, now.Day);
    if (delta < 0)
        delta = -delta;
    return static_cast<int32_t>(delta);
}

uint32_t SCalcFixPointDayTime(uint32_t time, int32_t hour, SDATETIME* record)
{
    SDATETIME at;
    SToDataTime(time, &at);
    // The calendar day before, not 86400 seconds before: after a 23-hour day
    // the latter lands two dates back. Day 0 normalises to the month before.
    if (at.Hour < hour && time != 0)
        --at.Day;
    at.Hour = hour;
    at.Minute = 0;
    at.Second = 0;
    const int64_t point = SFromDataTime(&at);
    if (record)
        SToDataTime(point, record);
    return static_cast<uint32_t>(point);
}
