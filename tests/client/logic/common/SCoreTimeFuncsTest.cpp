/*
 * Checks the time functions: interval and date texts, month-day and hour-minute ranges, the last
 * occurrence of an hour, and calendar conversions. The fixture switches the process to UTC and
 * lets a test fix the clock through Now, so results do not depend on the machine. Tests of texts
 * first load a string table with InstallNames, because the unit and period names come from it. The
 * clock, the server time and the zone are process-wide, and TearDown puts them back for the tests
 * that follow.
 */
#include "client/logic/common/SCoreTimeFuncs.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCoreValues.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"

namespace
{
// 2014-03-05 07:08:09 UTC, a Wednesday.
constexpr uint32_t MARCH_5_2014 = 1394003289;

// The unix time of a UTC date.
uint32_t Utc(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
             int32_t second = 0)
{
    // tm counts years from 1900 and months from 0. timegm reads the parts as UTC whatever TZ says,
    // so expected values do not depend on the fixture's zone.
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<uint32_t>(timegm(&parts));
}

// Runs in UTC on the test clock; "StringRes" holds the date and time names
// and "t<id>" elsewhere.
class SCoreTimeFuncsTest : public TCoreCfgFixture
{
protected:
    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        // The old zone is copied into a string before setenv, which may invalidate the pointer
        // getenv returned.
        const char* old = getenv("TZ");
        m_hadZone = old != nullptr;
        if (m_hadZone)
            m_oldZone = old;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ.
        tzset();
    }

    void TearDown() override
    {
        SSetPlayerSetSvrTime(0);
        // The test clock is cleared before the refresh, so that the frame's time comes from the
        // real clock again.
        STimeClearTestClock();
        SRefreshUnixTimeStamp();
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        TCoreCfgFixture::TearDown();
    }

    void InstallNames()
    {
        // The header and a blank row come before the texts, so id n is at rows[n + 1]: id 1 is
        // rows[2].
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 400; ++id)
            rows.push_back("t" + std::to_string(id));
        auto set = [&rows](int32_t id, const char* text) { rows[id + 1] = text; };
        set(311, "M");
        set(312, "D");
        // Ids 106 to 111 name the six periods of the day, p0 to p5.
        for (int32_t period = 0; period < 6; ++period)
            set(106 + period, ("p" + std::to_string(period)).c_str());
        set(329, "d");
        set(330, "h");
        set(331, "m");
        set(332, "s");
        WriteFile("settings/stringres.txt", Rows(rows));
        ASSERT_EQ(Install("StringRes", SStringResCreator::GetInstance(),
                          &SGetClientCfgReaders()->stringRes),
                  1);
    }

    // The device's date and the frame's time become `seconds`.
    static void Now(uint32_t seconds)
    {
        // Set first, then refresh: in the other order the frame's time would still be the previous
        // one.
        STimeSetTestTime(seconds);
        SRefreshUnixTimeStamp();
    }

private:
    // Tells an unset TZ from an empty one, so that TearDown restores the right state.
    bool m_hadZone = false;
    std::string m_oldZone;
};

TEST_F(SCoreTimeFuncsTest, IntervalTextsNameTheirUnits)
{
    InstallNames();
    const struct
    {
        uint32_t seconds;
        const char* text;
    } cases[] = {
        {3725, "1h"},  {125, "2m5s"},  {120, "2m"},  {0, ""},       {59, "59s"},
        {86400, "1d"}, {86399, "23h"}, {3600, "1h"}, {90061, "1d"}, {4294967295u, "49710d"},
    };
    // Only the largest unit is named, except that minutes keep their non-zero seconds: 3725 is 1h
    // 2m 5s but reads "1h", while 125 reads "2m5s". Zero gives empty text, and the largest
    // unsigned value still counts as 49710 whole days.
    for (const auto& c : cases)
        EXPECT_STREQ(STimeIntrvalToStr(c.seconds), c.text) << c.seconds;
}

TEST_F(SCoreTimeFuncsTest, DateTextsNameMonthDayAndPeriod)
{
    InstallNames();
    // Month, day and hour are not padded; the minute has two digits.
    EXPECT_STREQ(STimeToTimeStr(MARCH_5_2014), "3M5D p1 7:08");
    const struct
    {
        int32_t hour;
        const char* period;
    } cases[] = {{0, "p0"},  {4, "p0"},  {5, "p1"},  {10, "p1"}, {11, "p2"}, {12, "p2"},
                 {13, "p3"}, {16, "p3"}, {17, "p4"}, {18, "p4"}, {19, "p5"}, {23, "p5"}};
    // The hours lie on both sides of each period change: p0 runs to 4, p1 to 10, p2 to 12, p3 to
    // 16, p4 to 18 and p5 to 23.
    for (const auto& c : cases)
    {
        std::string expected =
            "12M31D " + std::string(c.period) + " " + std::to_string(c.hour) + ":05";
        EXPECT_EQ(STimeToTimeStr(Utc(2015, 12, 31, c.hour, 5)), expected) << c.hour;
    }
}

TEST_F(SCoreTimeFuncsTest, TextsAreEmptyWithoutTheStringTable)
{
    // InstallNames is deliberately not called; the result must be an empty string, as EXPECT_STREQ
    // would fail on null.
    EXPECT_STREQ(STimeToTimeStr(MARCH_5_2014), "");
    EXPECT_STREQ(STimeIntrvalToStr(125), "");
}

TEST_F(SCoreTimeFuncsTest, MonthDayRangesAcrossTheYearEnd)
{
    const struct
    {
        uint32_t now;
        int32_t inRange;
    } cases[] = {
        {Utc(2015, 1, 5, 12), 1},
        {Utc(2015, 12, 25, 12), 1},
        {Utc(2015, 1, 15, 12), 0},
        {Utc(2015, 6, 1), 0},
        {Utc(2015, 12, 20), 1},
        {Utc(2015, 12, 19, 23, 59, 59), 0},
        {Utc(2016, 1, 10, 23, 59), 1},
        {Utc(2016, 1, 10, 23, 59, 1), 0}, // the range ends at 23:59:00
    };
    // The range 20 December to 10 January has its start after its end, so it wraps round the new
    // year. It opens at 00:00:00 on the first day, which leaves 19 December 23:59:59 outside.
    for (const auto& c : cases)
    {
        Now(c.now);
        EXPECT_EQ(SChkInMonthDayRange(12, 20, 1, 10), c.inRange) << c.now;
    }
}

TEST_F(SCoreTimeFuncsTest, MonthDayRangesWithinAYearAndAlmostAWholeYear)
{
    Now(Utc(2015, 3, 15));
    EXPECT_EQ(SChkInMonthDayRange(3, 1, 3, 31), 1);
    EXPECT_EQ(SChkInMonthDayRange(3, 16, 4, 2), 0);
    // A range of a single day holds, since midnight at its start is included.
    EXPECT_EQ(SChkInMonthDayRange(3, 15, 3, 15), 1);
    // Half a minute past 23:59:00 on the last day is already outside.
    Now(Utc(2015, 3, 31, 23, 59, 30));
    EXPECT_EQ(SChkInMonthDayRange(3, 1, 3, 31), 0);

    // From 20 June round to 10 June of the next year.
    const struct
    {
        uint32_t now;
        int32_t inRange;
    } cases[] = {
        {Utc(2015, 6, 25), 1}, {Utc(2015, 6, 5), 1},  {Utc(2015, 6, 15), 0},
        {Utc(2015, 1, 1), 1},  {Utc(2015, 11, 1), 1}, {Utc(2015, 6, 20), 1},
    };
    // 5 June 2015 belongs to the range begun in June 2014 and 25 June to the one ending in June
    // 2016; only 11 to 19 June is left out.
    for (const auto& c : cases)
    {
        Now(c.now);
        EXPECT_EQ(SChkInMonthDayRange(6, 20, 6, 10), c.inRange) << c.now;
    }
}

TEST_F(SCoreTimeFuncsTest, HourMinuteRangesUseTheServerTimeOfToday)
{
    Now(Utc(2015, 3, 15, 8));
    // Without the player set's time nothing is in range.
    EXPECT_EQ(SSvrUnixTimeStamp(), 0u);
    // Even a range over nearly the whole day fails while the server time is 0.
    EXPECT_EQ(SChkInHourMinuteRange(0, 0, 23, 59), 0);

    const struct
    {
        uint32_t server;
        int32_t h1, min1, h2, min2;
        int32_t inRange;
    } cases[] = {
        {Utc(2015, 3, 15, 10, 30), 10, 0, 11, 0, 1},   {Utc(2015, 3, 15, 10, 30), 10, 31, 11, 0, 0},
        {Utc(2015, 3, 15, 11, 0), 10, 0, 11, 0, 1}, // both ends included
        {Utc(2015, 3, 15, 11, 0, 1), 10, 0, 11, 0, 0}, {Utc(2015, 3, 15, 10, 0), 10, 0, 11, 0, 1},
        {Utc(2015, 3, 16, 10, 30), 10, 0, 11, 0, 0}, // another day than the device's
        {Utc(2015, 3, 15, 23, 0), 22, 0, 2, 0, 0},   // no range across midnight
        {Utc(2015, 3, 15, 1, 0), 22, 0, 2, 0, 0},
    };
    // The device stays at 8:00 on 15 March, so the hour compared is the server's: 10:30 is within
    // 10:00 to 11:00. The device supplies only the day, which is why the same hour on 16 March
    // fails.
    for (const auto& c : cases)
    {
        SSetPlayerSetSvrTime(c.server);
        EXPECT_EQ(SSvrUnixTimeStamp(), c.server);
        EXPECT_EQ(SChkInHourMinuteRange(c.h1, c.min1, c.h2, c.min2), c.inRange)
            << c.server << " " << c.h1 << ":" << c.min1 << "-" << c.h2 << ":" << c.min2;
    }
}

TEST_F(SCoreTimeFuncsTest, PointOfDayIsTodayOrTheDayBefore)
{
    // The moment is 07:08:09. Hours 5 and 7 have been reached and give today; hour 8 has not and
    // gives 4 March.
    EXPECT_EQ(SFixCurPointDayTime(0, MARCH_5_2014, 5), Utc(2014, 3, 5, 5));
    EXPECT_EQ(SFixCurPointDayTime(0, MARCH_5_2014, 7), Utc(2014, 3, 5, 7));
    EXPECT_EQ(SFixCurPointDayTime(0, MARCH_5_2014, 8), Utc(2014, 3, 4, 8));
    // The first argument is an offset in seconds added to the result: 100 moves midnight to
    // 00:01:40, and -3600 moves 5:00 to 4:00.
    EXPECT_EQ(SFixCurPointDayTime(100, MARCH_5_2014, 0), Utc(2014, 3, 5) + 100);
    EXPECT_EQ(SFixCurPointDayTime(-3600, MARCH_5_2014, 5), Utc(2014, 3, 5, 4));
    // The day before the first of a month.
    EXPECT_EQ(SFixCurPointDayTime(0, Utc(2015, 3, 1, 7), 8), Utc(2015, 2, 28, 8));
    // Going back a day may also change the year: at 0:30 on 1 January the last 1:00 was on 31
    // December.
    EXPECT_EQ(SFixCurPointDayTime(0, Utc(2016, 1, 1, 0, 30), 1), Utc(2015, 12, 31, 1));
}

TEST_F(SCoreTimeFuncsTest, CalendarConversionsAndClocks)
{
    Now(MARCH_5_2014);
    EXPECT_EQ(SGetWeakday(), 3);
    // Four days after Wednesday is Sunday, which counts as 0.
    Now(MARCH_5_2014 + 4 * 86400);
    EXPECT_EQ(SGetWeakday(), 0);

    // Unlike tm, the record holds the full year and a month counted from 1.
    SDATETIME record = SFixCurDateTime(MARCH_5_2014);
    EXPECT_EQ(record.Year, 2014);
    EXPECT_EQ(record.Month, 3);
    EXPECT_EQ(record.Day, 5);
    EXPECT_EQ(record.Hour, 7);
    EXPECT_EQ(record.Minute, 8);
    EXPECT_EQ(record.Second, 9);
    EXPECT_EQ(record.WeekDay, 3);
    // Converting back gives the same second, so the round trip loses nothing.
    EXPECT_EQ(SFixFromDataTime(record), MARCH_5_2014);
    record.Day = 0; // normalised to the last of February
    EXPECT_EQ(SFixFromDataTime(record), Utc(2014, 2, 28, 7, 8, 9));

    STimeSetTestMilliSecondes(1234);
    // The test clock is set in milliseconds and read in microseconds, hence 1234 * 1000.
    EXPECT_EQ(SGetMicroSecondesTime(), 1234000u);
}
} // namespace
