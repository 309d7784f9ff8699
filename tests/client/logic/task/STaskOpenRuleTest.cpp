#include "client/logic/task/STaskOpenRule.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/common/SCoreTimeFuncs.h"
#include "client/logic/common/STaskTimeObj.h"
#include "tests/client/logic/task/TTaskBench.h"

namespace
{
// Task ids of the fixture table.
constexpr uint32_t DAILY = 1;     // 10:00-12:00 every day
constexpr uint32_t NO_LENGTH = 2; // 10:00-10:00
constexpr uint32_t OVERNIGHT = 3; // 22:00-02:00
constexpr uint32_t WEDNESDAY = 4; // weekly on Wednesday, 10:00-12:00
constexpr uint32_t WHOLE_DAY = 5; // every day, no time range
constexpr uint32_t ONE_DATE = 6;  // 2025-01-17 10:00-12:00
constexpr uint32_t SCRIPTED = 7;  // decided by the scripts
constexpr uint32_t SUNDAY = 8;    // weekly on Sunday, 10:00-12:00
constexpr uint32_t UNKNOWN = 99;

// The four answers on one task's opening time.
struct TOpenAnswers
{
    int32_t enable;
    int32_t dayState;
    int32_t dayTime;
    int32_t weakState;
};

class STaskOpenRuleTest : public TTaskBench, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        TTaskBench::SetUp();
        m_zone.emplace(GetParam());
        WriteTasks({
            {DAILY, "", 0, 0, 2, 3, 1, "", "10:00-12:00"},
            {NO_LENGTH, "", 0, 0, 2, 3, 1, "", "10:00-10:00"},
            {OVERNIGHT, "", 0, 0, 2, 3, 1, "", "22:00-02:00"},
            {WEDNESDAY, "", 0, 0, 2, 3, 2, "3", "10:00-12:00"},
            {WHOLE_DAY, "", 0, 0, 2, 3, 1, "", ""},
            {ONE_DATE, "", 0, 0, 2, 3, 0, "2025-1-17", "10:00-12:00"},
            {SCRIPTED, "", 0, 0, 2, 3, 3, "", ""},
            {SUNDAY, "", 0, 0, 2, 3, 2, "0", "10:00-12:00"},
        });
        WriteActivities({
            {2, "20", "10|30"}, // 1: monthly on the 20th at 10:30
            {1, "3", "9|15"},   // 2: weekly on Wednesday at 09:15
            {3, "3|15", "8|0"}, // 3: yearly, written "3|15"
            {0, "", ""},        // 4: every day, no time
            {1, "6", "10|0"},   // 5: weekly on Saturday at 10:00
        });
        LoadTables();
        Journal().Clear();
    }

    void TearDown() override
    {
        TTaskBench::TearDown();
        m_zone.reset();
    }

    TOpenAnswers Ask(uint32_t t)
    {
        return {TaskMgr().IsTaskEnable(t), TaskMgr().GetTaskDayState(t),
                TaskMgr().GetTaskDayTime(t), TaskMgr().GetTaskWeakState(t)};
    }

private:
    std::optional<TTimeZone> m_zone;
};

void ExpectAnswers(const TOpenAnswers& got, int32_t enable, int32_t dayState, int32_t dayTime,
                   int32_t weakState, const std::string& what)
{
    EXPECT_EQ(got.enable, enable) << what;
    EXPECT_EQ(got.dayState, dayState) << what;
    EXPECT_EQ(got.dayTime, dayTime) << what;
    EXPECT_EQ(got.weakState, weakState) << what;
}

TEST_P(STaskOpenRuleTest, DailyRangeAnswersAtItsBoundarySeconds)
{
    struct Case
    {
        int32_t hour, minute, second;
        int32_t enable, dayState, dayTime;
    };
    // The daily clock keeps the current second, so the range is open from the start minute
    // on; in that minute the day state is still "before" (start at 0, not below it).
    const Case cases[] = {
        {9, 59, 59, 0, 1, 60},    {10, 0, 0, 1, 1, 0},       {10, 0, 59, 1, 1, 0},
        {10, 1, 0, 1, 2, -60},    {11, 59, 59, 1, 2, -7140}, {12, 0, 0, 0, 2, -7200},
        {12, 0, 30, 0, 2, -7200}, {12, 1, 0, 0, 3, -7260},   {0, 0, 0, 0, 1, 36000},
    };
    for (const Case& c : cases)
    {
        SetNow(2025, 1, 15, c.hour, c.minute, c.second);
        ExpectAnswers(Ask(DAILY), c.enable, c.dayState, c.dayTime, 2,
                      std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                          std::to_string(c.second));
    }
}

TEST_P(STaskOpenRuleTest, EmptyAndInvertedRangesAreNeverOpen)
{
    for (int32_t hour : {0, 1, 10, 11, 22, 23})
    {
        SetNow(2025, 1, 15, hour, 0, 0);
        // No length: day state none, never open.
        EXPECT_EQ(TaskMgr().GetTaskDayState(NO_LENGTH), 0) << hour;
        EXPECT_EQ(TaskMgr().IsTaskEnable(NO_LENGTH), 0) << hour;
        // Ending before it starts: never open, neither late nor early in the day.
        EXPECT_EQ(TaskMgr().IsTaskEnable(OVERNIGHT), 0) << hour;
    }
    // An empty range is the whole day up to 23:59.
    SetNow(2025, 1, 15, 0, 0, 0);
    ExpectAnswers(Ask(WHOLE_DAY), 1, 1, 0, 2, "00:00");
    SetNow(2025, 1, 15, 23, 58, 59);
    EXPECT_EQ(TaskMgr().IsTaskEnable(WHOLE_DAY), 1);
    EXPECT_EQ(TaskMgr().GetTaskDayState(WHOLE_DAY), 2);
    SetNow(2025, 1, 15, 23, 59, 30);
    EXPECT_EQ(TaskMgr().IsTaskEnable(WHOLE_DAY), 0);
    EXPECT_EQ(TaskMgr().GetTaskDayState(WHOLE_DAY), 2);
}

TEST_P(STaskOpenRuleTest, WeeklyRuleCountsDaysToItsWeekday)
{
    // Friday 2025-01-17 09:00, rule on Wednesday from 10:00: five days and an hour ahead.
    SetNow(2025, 1, 17, 9, 0, 0);
    ExpectAnswers(Ask(WEDNESDAY), 0, 0, 435600, 3, "Friday");
    // Monday: two days ahead, the weekday still to come.
    SetNow(2025, 1, 13, 10, 0, 0);
    ExpectAnswers(Ask(WEDNESDAY), 0, 0, 2 * 86400, 1, "Monday");
    // On the Wednesday itself it behaves as a daily rule.
    SetNow(2025, 1, 15, 11, 0, 0);
    ExpectAnswers(Ask(WEDNESDAY), 1, 2, -3600, 2, "Wednesday");
}

TEST_P(STaskOpenRuleTest, SingleDateRuleIsOpenOnlyOnItsDate)
{
    SetNow(2025, 1, 17, 11, 0, 0);
    ExpectAnswers(Ask(ONE_DATE), 1, 2, -3600, 2, "on the date");
    SetNow(2025, 1, 18, 11, 0, 0);
    ExpectAnswers(Ask(ONE_DATE), 0, 0, -86400 - 3600, 2, "the day after");
    SetNow(2025, 1, 16, 11, 0, 0);
    ExpectAnswers(Ask(ONE_DATE), 0, 0, 86400 - 3600, 2, "the day before");
}

TEST_P(STaskOpenRuleTest, ScriptRuleAsksTaskEnvAndUnknownTasksAreNeverOpen)
{
    Script().Returns("TaskEnv.ChkEnable", "1");
    Script().Returns("TaskEnv.CustomLeftTimeToOpen", "77");
    Script().Returns("TaskEnv.DayOpenState", "2");
    Script().Returns("TaskEnv.WeakOpenState", "1");
    SetNow(2025, 1, 15, 12, 0, 0);
    ExpectAnswers(Ask(SCRIPTED), 1, 2, 77, 1, "scripted");
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.ChkEnable(7)",
                                    "TaskEnv.DayOpenState(7)",
                                    "TaskEnv.CustomLeftTimeToOpen(7, 1)",
                                    "TaskEnv.WeakOpenState(7)",
                                }));
    // A failed callback answers 0.
    Script().Remove("TaskEnv.ChkEnable");
    EXPECT_EQ(TaskMgr().IsTaskEnable(SCRIPTED), 0);

    ExpectAnswers(Ask(UNKNOWN), 0, 0, 0, 2, "unknown");
    ExpectAnswers(Ask(0), 0, 0, 0, 2, "id 0");
}

TEST_P(STaskOpenRuleTest, AcrossAChangeOfDaylightSavingTheWallClockCounts)
{
    const bool berlin = std::string(GetParam()) == "Europe/Berlin";
    // Sunday 2025-03-30: Berlin's clocks go from 02:00 to 03:00.
    SetNow(2025, 3, 30, 9, 0, 0);
    ExpectAnswers(Ask(DAILY), 0, 1, 3600, 2, "09:00 on the day of the change");
    SetNow(2025, 3, 30, 1, 0, 0);
    // From 01:00 to 10:00 are nine hours on the wall clock, eight in Berlin that night.
    EXPECT_EQ(TaskMgr().GetTaskDayTime(DAILY), berlin ? 8 * 3600 : 9 * 3600);
    // Saturday 10:00 before the change to Sunday 10:00 after it: a 23-hour day in Berlin.
    SetNow(2025, 3, 29, 10, 0, 0);
    EXPECT_EQ(TaskMgr().GetTaskDayTime(SUNDAY), berlin ? 23 * 3600 : 24 * 3600);
    EXPECT_EQ(TaskMgr().GetTaskWeakState(SUNDAY), 3);
    // The end of October: a 25-hour day.
    SetNow(2025, 10, 25, 10, 0, 0);
    EXPECT_EQ(TaskMgr().GetTaskDayTime(SUNDAY), berlin ? 25 * 3600 : 24 * 3600);
}

TEST_P(STaskOpenRuleTest, ActivityStartsAtTheLatestBeginOfItsDateType)
{
    // Monthly on the 20th: asked on 5 March, 20 February; on 5 January, 20 December before.
    SetNow(2025, 3, 5, 12, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(1), uint32_t(LocalTime(2025, 2, 20, 10, 30, 0)));
    SetNow(2025, 1, 5, 12, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(1), uint32_t(LocalTime(2024, 12, 20, 10, 30, 0)));
    SetNow(2025, 1, 25, 12, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(1), uint32_t(LocalTime(2025, 1, 20, 10, 30, 0)));

    // Weekly on Wednesday: the Wednesday before a Friday, the same day on a Wednesday.
    SetNow(2025, 1, 17, 8, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(2), uint32_t(LocalTime(2025, 1, 15, 9, 15, 0)));
    SetNow(2025, 1, 15, 8, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(2), uint32_t(LocalTime(2025, 1, 15, 9, 15, 0)));
    // Across the spring change the begin stays at 10:00 on the wall clock.
    SetNow(2025, 3, 30, 12, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(5), uint32_t(LocalTime(2025, 3, 29, 10, 0, 0)));

    // Yearly "3|15": the month is taken one lower, so 15 February.
    SetNow(2025, 6, 1, 12, 0, 0);
    EXPECT_EQ(TaskMgr().GetActivityStartTime(3), uint32_t(LocalTime(2025, 2, 15, 8, 0, 0)));
    // No begin date or time, or no such activity: today at 00:00.
    EXPECT_EQ(TaskMgr().GetActivityStartTime(4), uint32_t(LocalTime(2025, 6, 1, 0, 0, 0)));
    EXPECT_EQ(TaskMgr().GetActivityStartTime(0), uint32_t(LocalTime(2025, 6, 1, 0, 0, 0)));
    EXPECT_EQ(TaskMgr().GetActivityStartTime(6), uint32_t(LocalTime(2025, 6, 1, 0, 0, 0)));
}

TEST_P(STaskOpenRuleTest, DateHelpersUseTheServerTimeAndCalendarDays)
{
    SetNow(2025, 3, 25, 12, 0, 0);
    // Ten days ahead or back, also across the change of daylight saving.
    EXPECT_EQ(STaskTimeObj::GetDeltaDate(2025, 4, 4), 10);
    EXPECT_EQ(STaskTimeObj::GetDeltaDate(2025, 3, 15), 10);
    EXPECT_EQ(STaskTimeObj::GetDeltaDate(2025, 3, 25), 0);
    EXPECT_EQ(STaskTimeObj::GetDeltaDate(2024, 3, 25), 365);

    const uint32_t stamp = STaskTimeObj::GetTimeStampByDateTime(2024, 2, 29, 23, 4, 5);
    EXPECT_EQ(stamp, uint32_t(LocalTime(2024, 2, 29, 23, 4, 5)));
    EXPECT_EQ(STaskTimeObj::GetYearByTimeStamp(stamp), 2024);
    EXPECT_EQ(STaskTimeObj::GetMonthByTimeStamp(stamp), 2);
    EXPECT_EQ(STaskTimeObj::GetDayByTimeStamp(stamp), 29);
    EXPECT_EQ(STaskTimeObj::GetWeekDayByTimeStamp(stamp), 4);
    EXPECT_EQ(STaskTimeObj::GetHourByTimeStamp(stamp), 23);
    EXPECT_EQ(STaskTimeObj::GetMinuteByTimeStamp(stamp), 4);
    EXPECT_EQ(STaskTimeObj::GetSecondByTimeStamp(stamp), 5);
    // Fields out of range are normalised.
    EXPECT_EQ(STaskTimeObj::GetTimeStampByDateTime(2024, 13, 1, 0, 0, 0),
              uint32_t(LocalTime(2025, 1, 1, 0, 0, 0)));
}

TEST_P(STaskOpenRuleTest, FixPointIsTheLatestGivenHourNotAfterTheTime)
{
    struct Case
    {
        int32_t y, mo, d, h, mi;
        int32_t hour;
        int32_t wantY, wantMo, wantD;
    };
    const Case cases[] = {
        {2025, 1, 15, 7, 30, 8, 2025, 1, 14},   // before the hour: the day before
        {2025, 1, 15, 8, 0, 8, 2025, 1, 15},    // at the hour: the same day
        {2025, 1, 15, 23, 0, 8, 2025, 1, 15},   //
        {2025, 3, 1, 7, 0, 8, 2025, 2, 28},     // across the month end
        {2025, 1, 1, 0, 30, 5, 2024, 12, 31},   // across the year end
        {2025, 3, 31, 0, 30, 8, 2025, 3, 30},   // after the 23-hour day of Berlin's change
        {2025, 10, 27, 0, 30, 8, 2025, 10, 26}, // after the 25-hour day
    };
    for (const Case& c : cases)
    {
        const auto time = uint32_t(LocalTime(c.y, c.mo, c.d, c.h, c.mi, 0));
        SDATETIME record;
        const uint32_t point = SCalcFixPointDayTime(time, c.hour, &record);
        EXPECT_EQ(point, uint32_t(LocalTime(c.wantY, c.wantMo, c.wantD, c.hour, 0, 0)))
            << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
        EXPECT_EQ(record.Day, c.wantD);
        EXPECT_EQ(record.Hour, c.hour);
        EXPECT_EQ(SCalcFixPointDayTime(time, c.hour), point);
        // The core's helper adds its offset to the same point.
        EXPECT_EQ(SFixCurPointDayTime(100, time, c.hour), point + 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, STaskOpenRuleTest, ::testing::Values("UTC", "Europe/Berlin"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param) == "UTC" ? "UTC" : "Berlin"; });
} // namespace
