#include "engine/base/system/STime.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/system/SMilliSecondesBetween.h"

namespace
{
// Runs a test in a fixed time zone and puts the process's zone back after it.
class STimeZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = getenv("TZ");
        m_hadZone = old != nullptr;
        if (m_hadZone)
            m_oldZone = old;
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
    }
    void TearDown() override
    {
        STimeClearTestClock();
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_oldZone;
};

TEST(STimeTest, TestMilliClockReplacesTheMonotonicOne)
{
    STimeSetTestMilliSecondes(4294967290u);
    EXPECT_EQ(SGetMilliSecondes(), 4294967290u);
    EXPECT_EQ(SGetMicroSecondes(), 4294967290000ull);
    // Differences stay right across the 32-bit wrap.
    STimeAdvanceTestMilliSecondes(10);
    EXPECT_EQ(SGetMilliSecondes(), 4u);
    EXPECT_EQ(SGetMilliSecondes() - 4294967290u, 10u);
    EXPECT_EQ(STimeHasTestClock(), 1u);
    STimeClearTestClock();
    EXPECT_EQ(STimeHasTestClock(), 0u);
    STimeAdvanceTestMilliSecondes(1000000); // no test clock: nothing to move
    EXPECT_LT(SGetMilliSecondes(), 1000000u);
}

TEST(STimeTest, RealClocksStartNearZeroAndNeverGoBack)
{
    EXPECT_EQ(STimeInit(), 1);
    uint32_t first = SGetMilliSecondes();
    uint64_t firstMicro = SGetMicroSecondes();
    // The base is taken once per process; this test program is young.
    EXPECT_LT(first, 600000u);
    for (int i = 0; i < 1000; ++i)
    {
        uint32_t next = SGetMilliSecondes();
        uint64_t nextMicro = SGetMicroSecondes();
        ASSERT_GE(next, first);
        ASSERT_GE(nextMicro, firstMicro);
        first = next;
        firstMicro = nextMicro;
    }
}

// Whole milliseconds elapsed, whichever part of its second each reading falls in: never one
// ahead when `now` is earlier in its second than the base was.
TEST(STimeTest, MilliClockCountsWholeMillisecondsElapsed)
{
    struct Case
    {
        timespec Base;
        timespec Now;
        uint32_t Expected;
    };
    const Case cases[] = {
        {{10, 600000000}, {10, 600999999}, 0u},
        {{10, 600000000}, {11, 599500000}, 999u}, // 999.5 ms: not 1000
        {{10, 600000000}, {11, 100300000}, 500u}, // 500.3 ms: not 501
        {{10, 600000000}, {11, 600000000}, 1000u},
        {{10, 600000000}, {11, 700400000}, 1100u},
        {{0, 999999999}, {1, 0}, 0u},
        // The count wraps after 2^32 ms as the clock does.
        {{0, 0}, {4294967, 296000000}, 0u},
        {{0, 0}, {4294967, 297500000}, 1u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Expected, SMilliSecondesBetween(c.Base, c.Now))
            << c.Base.tv_sec << "." << c.Base.tv_nsec << " to " << c.Now.tv_sec << "."
            << c.Now.tv_nsec;
}

TEST_F(STimeZoneTest, EpochInUtcPlusEight)
{
    char text[STIME_TEXT_SIZE];
    EXPECT_EQ(SFormatDateTime(0, text), text);
    EXPECT_STREQ(text, "1970-01-01 08:00:00");

    SDATETIME dt;
    SToDataTime(0, &dt);
    EXPECT_EQ(dt.Year, 1970);
    EXPECT_EQ(dt.Month, 1);
    EXPECT_EQ(dt.Day, 1);
    EXPECT_EQ(dt.Hour, 8);
    EXPECT_EQ(dt.Minute, 0);
    EXPECT_EQ(dt.Second, 0);
    EXPECT_EQ(dt.WeekDay, 4);
    EXPECT_EQ(SFromDataTime(&dt), 0);
}

TEST_F(STimeZoneTest, FromDataTimeIgnoresWeekDayAndNormalises)
{
    SDATETIME dt;
    dt.Year = 2014;
    dt.Month = 3;
    dt.Day = 5;
    dt.Hour = 7;
    dt.Minute = 8;
    dt.Second = 9;
    dt.WeekDay = 6; // wrong on purpose: not read
    int64_t seconds = SFromDataTime(&dt);
    EXPECT_EQ(seconds, 1393974489); // 2014-03-04 23:08:09 UTC
    SDATETIME back;
    SToDataTime(seconds, &back);
    EXPECT_EQ(back.WeekDay, 3);
    EXPECT_EQ(back.Day, 5);

    dt.Month = 13; // January of the next year
    SDATETIME normal;
    SToDataTime(SFromDataTime(&dt), &normal);
    EXPECT_EQ(normal.Year, 2015);
    EXPECT_EQ(normal.Month, 1);
    EXPECT_EQ(normal.Day, 5);

    EXPECT_EQ(SFromDataTime(nullptr), -1);
    SToDataTime(0, nullptr); // no crash
}

TEST_F(STimeZoneTest, CurrentDateComesFromTheTestTime)
{
    STimeSetTestTime(1393974489);
    EXPECT_EQ(SGetTime(), 1393974489);
    SDATETIME dt;
    SGetDateTime(&dt);
    EXPECT_EQ(dt.Year, 2014);
    EXPECT_EQ(dt.Second, 9);

    char text[64];
    EXPECT_EQ(SGetDateTimeString(text, sizeof(text)), text);
    EXPECT_STREQ(text, "2014-03-05 07:08:09");
    // A short buffer gets a cut, terminated text and nothing past it.
    char small[12];
    memset(small, 'x', sizeof(small));
    SGetDateTimeString(small, 11);
    EXPECT_STREQ(small, "2014-03-05");
    EXPECT_EQ(small[11], 'x');
    EXPECT_EQ(SGetDateTimeString(nullptr, 10), nullptr);

    STimeClearTestClock();
    int64_t now = static_cast<int64_t>(time(nullptr));
    EXPECT_LE(std::llabs(SGetTime() - now), 1);
}

TEST_F(STimeZoneTest, YearsPastFourDigitsAreCutNotOverflowed)
{
    char text[STIME_TEXT_SIZE + 4];
    memset(text, 'x', sizeof(text));
    SFormatDateTime(400000000000LL, text); // about year 14,645
    EXPECT_EQ(strlen(text), STIME_TEXT_SIZE - 1);
    EXPECT_EQ(text[STIME_TEXT_SIZE], 'x');
}
} // namespace
