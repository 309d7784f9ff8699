#pragma once

#include <cstdint>

#include "engine/base/system/STime.h"

/// The date helpers the scripts reach as static methods of STaskTimeObj. Unix
/// times are converted to and from local time (SToDataTime, SFromDataTime,
/// the system choosing daylight saving); "now" is the server's time
/// (SSvrUnixTimeStamp). Logic thread only.
class STaskTimeObj
{
public:
    /// The unix time of the local date and time (fields normalised); 0xFFFFFFFF when it cannot
    /// be represented.
    static uint32_t GetTimeStampByDateTime(int32_t year, int32_t month, int32_t day, int32_t hour,
                                           int32_t minute, int32_t second);
    /// The fields of the local time of `timeStamp` (month 1..12, weekday 0 = Sunday).
    static int32_t GetYearByTimeStamp(uint32_t timeStamp);
    static int32_t GetMonthByTimeStamp(uint32_t timeStamp);
    static int32_t GetDayByTimeStamp(uint32_t timeStamp);
    static int32_t GetWeekDayByTimeStamp(uint32_t timeStamp);
    static int32_t GetHourByTimeStamp(uint32_t timeStamp);
    static int32_t GetMinuteByTimeStamp(uint32_t timeStamp);
    static int32_t GetSecondByTimeStamp(uint32_t timeStamp);
    /// Whole days (rounded down) between the server's time and the local date year-month-day at
    /// the server time's hour, minute and second, ahead or back alike.
    static int32_t GetDeltaDate(int32_t year, int32_t month, int32_t day);
};

/// The unix time of the latest moment not after `time` at which the local clock showed hour:00:00:
/// that hour of the local date of `time`, or of the calendar day before when the hour of `time`
/// is below `hour` (a `time` of 0 keeps its own date). `record`, when given, receives the local
/// date and time of the result.
uint32_t SCalcFixPointDayTime(uint32_t time, int32_t hour, SDATETIME* record = nullptr);
