#pragma once

#include <cstdint>

/// A local calendar time. Every field starts at 0.
struct SDATETIME
{
    int32_t Year = 0;    ///< the calendar year, e.g. 2014
    int32_t Month = 0;   ///< 1 to 12
    int32_t Day = 0;     ///< 1 to 31
    int32_t Hour = 0;    ///< 0 to 23
    int32_t Minute = 0;  ///< 0 to 59
    int32_t Second = 0;  ///< 0 to 60
    int32_t WeekDay = 0; ///< 0 = Sunday to 6
};

/// Bytes of the date-time text "YYYY-MM-DD hh:mm:ss" with its terminator.
constexpr uint32_t STIME_TEXT_SIZE = 20;

/// Milliseconds since the first call (or STimeInit), from the monotonic clock; wraps after 2^32.
uint32_t SGetMilliSecondes();
/// Microseconds since this clock's own first call, from the monotonic clock.
uint64_t SGetMicroSecondes();
/// Takes the bases of both clocks unless they were taken already; returns 1.
int32_t STimeInit();
/// The calendar time in seconds since 1970.
int64_t SGetTime();
/// Fills the record with the current local time; nothing for a null record.
void SGetDateTime(SDATETIME* dateTime);
/// Fills the record with the local time of `seconds`; all fields 0 when the system cannot convert
/// it.
void SToDataTime(int64_t seconds, SDATETIME* dateTime);
/// The seconds of the record's local time (WeekDay ignored, fields normalised); -1 when not
/// representable.
int64_t SFromDataTime(const SDATETIME* dateTime);
/// Writes the local time of `seconds` as "YYYY-MM-DD hh:mm:ss" into a buffer of STIME_TEXT_SIZE
/// bytes; returns it.
char* SFormatDateTime(int64_t seconds, char* buffer);
/// Writes the current local time as SFormatDateTime does, cut to `size` bytes; returns the buffer.
char* SGetDateTimeString(char* buffer, uint32_t size);

/// Test seam: SGetMilliSecondes gives `ms` (SGetMicroSecondes ms * 1000) until cleared.
void STimeSetTestMilliSecondes(uint32_t ms);
/// Test seam: moves an installed test millisecond clock on by `ms`; nothing without one.
void STimeAdvanceTestMilliSecondes(uint32_t ms);
/// Test seam: SGetTime and every current date (log stamps too) give `seconds` until cleared.
void STimeSetTestTime(int64_t seconds);
/// Test seam: removes both test clocks; the system's clocks take over again.
void STimeClearTestClock();
/// 1 while a test millisecond clock is installed (waiting code then moves it on instead of
/// sleeping), else 0.
uint32_t STimeHasTestClock();
