#include "client/logic/common/SCoreTimeFuncs.h"

#include <cstdio>
#include <cstring>

#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STaskTimeObj.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SMemOutput.h"

namespace
{
constexpr int64_t SECONDS_PER_HOUR = 3600;
constexpr int64_t SECONDS_PER_MINUTE = 60;
// The memory output the interval text is written into.
constexpr uint32_t INTERVAL_TEXT_SIZE = 1024;
// The time text and the period word each fit a buffer of this size.
constexpr size_t DATE_TEXT_SIZE = 256;

// The longest prefix of at most `length` bytes of `text` that ends on a whole UTF-8 character:
// a text cut to fit its buffer never ends in half a character.
size_t WholeCharacterLength(const char* text, size_t length)
{
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) >= need ? length : start - 1;
}

// Copies `text` into `out` of DATE_TEXT_SIZE bytes, cut at a character boundary when longer.
void CopyWholeCharacters(const char* text, char (&out)[DATE_TEXT_SIZE])
{
    size_t length = std::strlen(text);
    if (length >= DATE_TEXT_SIZE)
        length = WholeCharacterLength(text, DATE_TEXT_SIZE - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The unix time of a local calendar time as an unsigned 32-bit value, as
// every time of the logic is kept.
uint32_t ToUnixTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                    int32_t second)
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

// The day period of an hour: 0 night, 1 morning, 2 noon, 3 afternoon,
// 4 evening, 5 late evening.
int32_t DayPeriod(int32_t hour)
{
    if (hour <= 4)
        return 0;
    if (hour <= 10)
        return 1;
    if (hour <= 12)
        return 2;
    if (hour <= 16)
        return 3;
    if (hour <= 18)
        return 4;
    return 5;
}
} // namespace

uint32_t SSvrUnixTimeStamp()
{
    return SGetPlayerSetSvrTime();
}

uint64_t SGetMicroSecondesTime()
{
    return SGetMicroSecondes();
}

int32_t SGetWeakday()
{
    SDATETIME record;
    SToDataTime(SUnixTimeStamp(), &record);
    return record.WeekDay;
}

SDATETIME SFixCurDateTime(uint32_t seconds)
{
    SDATETIME record;
    SToDataTime(seconds, &record);
    return record;
}

uint32_t SFixFromDataTime(const SDATETIME& record)
{
    return static_cast<uint32_t>(SFromDataTime(&record));
}

uint32_t SFixCurPointDayTime(int32_t offset, uint32_t seconds, int32_t hour)
{
    return static_cast<uint32_t>(offset) + SCalcFixPointDayTime(seconds, hour);
}

int32_t SChkInMonthDayRange(int32_t m1, int32_t d1, int32_t m2, int32_t d2)
{
    SDATETIME today;
    SGetDateTime(&today);
    const int32_t year = today.Year;
    const int32_t month = today.Month;
    int32_t startYear = year;
    int32_t endYear = year;
    if (m1 > m2)
    {
        // Across the year end.
        if (month >= m1)
        {
            endYear = year + 1;
        }
        else if (month <= m2)
        {
            startYear = year - 1;
        }
    }
    else if (m1 == m2 && d1 > d2)
    {
        // Almost a whole year, from late in the month round to early in it.
        if (month > m1 || (month == m1 && today.Day >= d1))
            endYear = year + 1;
        else if (month < m1 || (month == m1 && today.Day <= d2))
            startYear = year - 1;
    }
    const uint32_t start = ToUnixTime(startYear, m1, d1, 0, 0, 0);
    const uint32_t end = ToUnixTime(endYear, m2, d2, 23, 59, 0);
    const uint32_t now = SUnixTimeStamp();
    return start <= now && now <= end ? 1 : 0;
}

int32_t SChkInHourMinuteRange(int32_t h1, int32_t min1, int32_t h2, int32_t min2)
{
    if (h1 > h2)
        return 0;
    const uint32_t serverTime = SSvrUnixTimeStamp();
    if (serverTime == 0)
        return 0;
    SDATETIME today;
    SGetDateTime(&today);
    const uint32_t start = ToUnixTime(today.Year, today.Month, today.Day, h1, min1, 0);
    const uint32_t end = ToUnixTime(today.Year, today.Month, today.Day, h2, min2, 0);
    return start <= serverTime && serverTime <= end ? 1 : 0;
}

const char* STimeToTimeStr(uint32_t seconds)
{
    static char text[DATE_TEXT_SIZE];
    text[0] = '\0';
    const SStringRes* names = SGetStringRes();
    if (!names)
        return text;
    SDATETIME record;
    SToDataTime(seconds, &record);
    char period[DATE_TEXT_SIZE];
    CopyWholeCharacters(names->DayPeriodName(DayPeriod(record.Hour)), period);
    // The names are arguments, never the format.
    const int written = std::snprintf(text, sizeof(text), "%d%s%d%s %s %d:%02d", record.Month,
                                      names->DateUnitName(1), record.Day, names->DateUnitName(2),
                                      period, record.Hour, record.Minute);
    if (written >= static_cast<int>(sizeof(text)))
        text[WholeCharacterLength(text, sizeof(text) - 1)] = '\0';
    return text;
}

const char* STimeIntrvalToStr(uint32_t seconds)
{
    constexpr int64_t SECONDS_PER_DAY = 86400;
    static char text[INTERVAL_TEXT_SIZE + 1];
    text[0] = '\0';
    const SStringRes* names = SGetStringRes();
    if (!names)
        return text;
    SMemOutput<INTERVAL_TEXT_SIZE> out(0);
    const int64_t total = seconds;
    if (total >= SECONDS_PER_DAY)
    {
        out.WriteInt32(static_cast<int32_t>(total / SECONDS_PER_DAY));
        out.WriteCString(names->TimeUnitName(0));
    }
    else if (total >= SECONDS_PER_HOUR)
    {
        out.WriteInt32(static_cast<int32_t>(total / SECONDS_PER_HOUR));
        out.WriteCString(names->TimeUnitName(1));
    }
    else
    {
        if (total >= SECONDS_PER_MINUTE)
        {
            out.WriteInt32(static_cast<int32_t>(total / SECONDS_PER_MINUTE));
            out.WriteCString(names->TimeUnitName(2));
        }
        const int64_t rest = total % SECONDS_PER_MINUTE;
        if (rest != 0)
        {
            out.WriteInt32(static_cast<int32_t>(rest));
            out.WriteCString(names->TimeUnitName(3));
        }
    }
    // A full output holds no terminator of its own.
    const auto used = static_cast<size_t>(out.GetUsed());
    std::memcpy(text, out.GetBuffer(), used);
    text[used] = '\0';
    return text;
}
