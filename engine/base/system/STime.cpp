#include "engine/base/system/STime.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/base/system/SMilliSecondesBetween.h"

namespace
{
// The test seams. A flag and a value each: a reader that races with a test
// changing the clock sees either the old or the new reading, both valid.
std::atomic<bool> g_testMilliSet{false};
std::atomic<uint32_t> g_testMilli{0};
std::atomic<bool> g_testTimeSet{false};
std::atomic<int64_t> g_testTime{0};

// The monotonic clock: time-outs must not jump when the wall clock is set.
timespec MonotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

const timespec& MilliBase()
{
    static const timespec base = MonotonicNow();
    return base;
}

const timespec& MicroBase()
{
    static const timespec base = MonotonicNow();
    return base;
}
} // namespace

uint32_t SGetMilliSecondes()
{
    if (g_testMilliSet.load())
        return g_testMilli.load();
    return SMilliSecondesBetween(MilliBase(), MonotonicNow());
}

uint32_t SMilliSecondesBetween(const timespec& base, const timespec& now)
{
    // The seconds and the microseconds are counted together: a microsecond difference below
    // zero (now later in its second than the base was) divided on its own would round towards
    // zero and read a millisecond ahead, which makes a wait until a due time end a millisecond
    // early. Cut to 32 bits on purpose: callers compare differences of a clock that wraps after
    // 2^32 ms.
    const int64_t micros = (static_cast<int64_t>(now.tv_sec) - base.tv_sec) * 1000000LL +
                           (now.tv_nsec / 1000 - base.tv_nsec / 1000);
    return static_cast<uint32_t>(static_cast<uint64_t>(micros / 1000));
}

uint64_t SGetMicroSecondes()
{
    if (g_testMilliSet.load())
        return static_cast<uint64_t>(g_testMilli.load()) * 1000u;
    const timespec& base = MicroBase();
    timespec now = MonotonicNow();
    int64_t nanos = (static_cast<int64_t>(now.tv_sec) - base.tv_sec) * 1000000000LL +
                    (now.tv_nsec - base.tv_nsec);
    return static_cast<uint64_t>(nanos / 1000);
}

int32_t STimeInit()
{
    MilliBase();
    MicroBase();
    return 1;
}

int64_t SGetTime()
{
    if (g_testTimeSet.load())
        return g_testTime.load();
    return static_cast<int64_t>(time(nullptr));
}

void SGetDateTime(SDATETIME* dateTime)
{
    SToDataTime(SGetTime(), dateTime);
}

void SToDataTime(int64_t seconds, SDATETIME* dateTime)
{
    if (dateTime == nullptr)
        return;
    *dateTime = SDATETIME();
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return;
    dateTime->Year = local.tm_year + 1900;
    dateTime->Month = local.tm_mon + 1;
    dateTime->Day = local.tm_mday;
    dateTime->Hour = local.tm_hour;
    dateTime->Minute = local.tm_min;
    dateTime->Second = local.tm_sec;
    dateTime->WeekDay = local.tm_wday;
}

int64_t SFromDataTime(const SDATETIME* dateTime)
{
    if (dateTime == nullptr)
        return -1;
    // Fields come from scripts unchecked: the offsets are taken in 64 bits,
    // and a year or month the system's record cannot hold is no date.
    const int64_t year = static_cast<int64_t>(dateTime->Year) - 1900;
    const int64_t month = static_cast<int64_t>(dateTime->Month) - 1;
    if (year < std::numeric_limits<int>::min() || month < std::numeric_limits<int>::min())
        return -1;
    tm local{};
    local.tm_year = static_cast<int>(year);
    local.tm_mon = static_cast<int>(month);
    local.tm_mday = dateTime->Day;
    local.tm_hour = dateTime->Hour;
    local.tm_min = dateTime->Minute;
    local.tm_sec = dateTime->Second;
    local.tm_isdst = -1; // the system decides on daylight saving
    return static_cast<int64_t>(mktime(&local));
}

namespace
{
// Bounded: a year past 9999 makes the text longer, and is cut rather than
// written past the buffer.
char* FormatInto(int64_t seconds, char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return buffer;
    SDATETIME dt;
    SToDataTime(seconds, &dt);
    int written = snprintf(buffer, size, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", dt.Year, dt.Month, dt.Day,
                           dt.Hour, dt.Minute, dt.Second);
    if (written < 0)
        buffer[0] = 0;
    return buffer;
}
} // namespace

char* SFormatDateTime(int64_t seconds, char* buffer)
{
    return FormatInto(seconds, buffer, STIME_TEXT_SIZE);
}

char* SGetDateTimeString(char* buffer, uint32_t size)
{
    return FormatInto(SGetTime(), buffer, size);
}

void STimeSetTestMilliSecondes(uint32_t ms)
{
    g_testMilli.store(ms);
    g_testMilliSet.store(true);
}

void STimeAdvanceTestMilliSecondes(uint32_t ms)
{
    if (g_testMilliSet.load())
        g_testMilli.fetch_add(ms);
}

void STimeSetTestTime(int64_t seconds)
{
    g_testTime.store(seconds);
    g_testTimeSet.store(true);
}

void STimeClearTestClock()
{
    g_testMilliSet.store(false);
    g_testTimeSet.store(false);
}

uint32_t STimeHasTestClock()
{
    return g_testMilliSet.load() ? 1 : 0;
}
