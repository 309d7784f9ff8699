/*
 * Checks the month grid, marks, hit testing, redraw requests and drawing of a calendar widget
 * against dates worked out by separate day arithmetic. The fixture fixes the time zone and
 * registers images, look and renderer; each case then sets the clock, makes a calendar and
 * compares its cells with an expected grid, or its quads with rectangles derived from the layout.
 * The time zone variable and the test clock are process-wide, so the fixture's destructor puts
 * both back. The clock must be set before a calendar is made, because it takes its current time
 * from the clock at that moment.
 */
#include "ui/gameui/widgets/date/SDate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/system/STime.h"
#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/date/SFalDate.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"

// The calendar over the toolkit's fake renderer with the test clock and a fixed time zone: its
// properties, the month grid against a calendar computed here, month changes, marks by cell,
// pointer hits and what its renderer draws (no font here, so no texts).
namespace
{
using namespace CEGUI;

// Seconds in a UTC day. It is 64-bit so that products with day counts do not overflow; local days
// around a clock change are an hour longer or shorter.
constexpr int64_t DAY = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date, computed without the C library.
int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, which puts the leap day at the very end of a year and keeps
    // the month lengths before it regular. January and February therefore belong to the previous
    // year.
    year -= month <= 2 ? 1 : 0;
    // Integer division rounds towards zero, so negative years are shifted by 399 first to round
    // down: year -1 gives era -1 and year 399 of that era.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    // March to July have 153 days, a pattern that repeats from August, so (153 * m + 2) / 5 gives
    // the days before month m counted from March. For 14 February m is 11: 1685 / 5 = 337, plus 13
    // makes day 350.
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and
    // 1970-01-01. For 2015-02-14: 5 * 146097 + 5463 - 719468 = 16480.
    return era * 146097 + doe - 719468;
}

// A calendar date with month 1 to 12 and day 1 to 31, unlike SetCurMonth, which counts months from
// 0.
struct TCivil
{
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil: it splits the day number into era, year of era, day of year and
// month, again with years starting in March. Day 16480 gives era 5, year 14, day 350 and month
// index 11, which is 2015-02-14.
TCivil CivilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // The leap days are taken out before dividing by 365. The last term matters only on the final
    // day of an era, 146096: it leaves 145999 / 365 = 399, where without it the result would be
    // 400, a year too many.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

/// 0 Sunday to 6 Saturday; 1970-01-01 was a Thursday.
int WeekDayOf(int64_t days)
{
    // The second addition and remainder keep days before 1970 in range, since % can be negative:
    // day -5 gives -1, then 6, a Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

/// Seconds since 1970 of a UTC date and clock time.
int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    // The day count is 64-bit, so the multiplication is too, and dates after January 2038 do not
    // overflow.
    return DaysFromCivil(year, month, day) * DAY + hour * 3600 + minute * 60;
}

// Holds what every case needs to make a calendar: a known time zone, the imageset "Date", the test
// look and a parent window at the screen's origin. No font is set up here.
class SDateTest : public TCommonWindowTest
{
protected:
    SDateTest()
    {
        const char* zone = std::getenv("TZ");
        // The text is copied at once, because the setenv in SetZone may invalidate the pointer
        // getenv returned.
        if (zone != nullptr)
            savedZone = zone;
        hadZone = zone != nullptr;
        SetZone("UTC0");
        // The imageset has to exist before MakeDate sets the image properties, which refer to it
        // by the name "Date".
        Imageset& set = ImagesetManager::getSingleton().create("Date", renderer.createTexture());
        // Each cell image its own size, so the quads tell them apart.
        const struct
        {
            const char* name;
            float width;
            float height;
        } images[] = {{"Passed", 8, 8}, {"Today", 10, 10}, {"Present", 6, 6},  {"Next", 4, 4},
                      {"Mark", 3, 5},   {"Head", 2, 2},    {"HeadBack", 8, 8}, {"Back", 8, 8}};
        for (const auto& image : images)
            set.defineImage(image.name, Rect(0, 0, image.width, image.height), Point(0, 0));
        provider.setResourceGroupDirectory("date_data", TOLVEK_DATE_TEST_DATA);
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Date.looknfeel",
                                                                      "date_data");
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalDate>>();
        parent = Make(SCommonWindow::WidgetTypeName, "parent", sheet, 0, 0, 400, 400);
    }
    ~SDateTest() override
    {
        STimeClearTestClock();
        // An unset variable and an empty one mean different things to the C library, so hadZone
        // decides between restoring and removing it.
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it parsed last; without this call the following tests could
        // still run in this test's zone.
        tzset();
    }

    // Changes the zone for the whole process. tzset makes the C library take up the new value at
    // once; the destructor undoes the change, so a test may call this freely.
    static void SetZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    /// A calendar made while the clock reads `now`: 300 x 200 at (50, 40), cells 20 x 16 from
    /// (13, 25) (render position (10, 5), x offset 3, head 20), the images of the fixture's
    /// imageset, the head frame over the top 20 pixels.
    SDate* MakeDate(int64_t now, const char* name = "date")
    {
        // Must come before the window is made, as the calendar reads its current time during
        // construction.
        STimeSetTestTime(now);
        auto* date =
            static_cast<SDate*>(Make(SDate::WidgetTypeName, name, parent, 50, 40, 300, 200));
        // The renderer is attached before the look, since the look is applied through it.
        date->setWindowRenderer(SFalDate::TypeName);
        date->setLookNFeel("Date/Calendar");
        // With these two properties cell i starts at x = 13 + 20 * (i % 7) and y = 25 + 16 * (i /
        // 7) inside the calendar. The rectangles expected by the hit and drawing tests follow from
        // this, so changing a value here changes them too.
        date->setProperty("DayImgSize", "x:20 y:16");
        date->setProperty("RenderPos", "{{0,10},{0,5}}");
        date->setProperty("PassedImg", "set:Date image:Passed");
        date->setProperty("TodayImg", "set:Date image:Today");
        date->setProperty("PresentMonthImg", "set:Date image:Present");
        date->setProperty("NextMonthImg", "set:Date image:Next");
        date->setProperty("MarkedImg", "set:Date image:Mark");
        date->setProperty("WeekHeadFrameArea", "{{0,0},{0,0},{1,0},{0,20}}");
        return date;
    }
    /// The quads one draw of `date` adds.
    static std::vector<FakeGeometryBuffer::Quad> Draw(SDate* date)
    {
        FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*date->getGeometryBuffer());
        // The buffer may still hold quads of an earlier draw, and calling the renderer directly
        // adds to them, so only those behind the old count are returned.
        const size_t before = drawn.Quads().size();
        date->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        return std::vector<FakeGeometryBuffer::Quad>(quads.begin() + before, quads.end());
    }
    /// Whether a redraw of `date` is pending; a frame drawn then clears it.
    static bool TakeRedraw(SDate* date)
    {
        // Read before the frame is drawn, as drawing clears the reasons. Each call thus also sets
        // up the next check.
        const bool pending = date->getRedrawReasons() != 0;
        Sys().renderGUI();
        return pending;
    }
    /// The grid of the month holding `today` (days since 1970) as this test computes it.
    static std::vector<SDate::SDayCell> ExpectedGrid(int64_t today)
    {
        const TCivil now = CivilFromDays(today);
        const int64_t first = DaysFromCivil(now.year, now.month, 1);
        // The Sunday on or before the first of the month. If the first is itself a Sunday nothing
        // is subtracted; 1 August 2015, a Saturday, goes back six days to 26 July.
        const int64_t start = first - WeekDayOf(first);
        std::vector<SDate::SDayCell> cells(SDate::CellCount);
        for (int i = 0; i < SDate::CellCount; ++i)
        {
            const TCivil day = CivilFromDays(start + i);
            cells[i].day = day.day;
            cells[i].weekDay = WeekDayOf(start + i);
            // The order of the choices matters: days of the previous month are before today and so
            // count as passed, which leaves the month comparison to tell only later days of this
            // month from those of the next.
            cells[i].dayClass = start + i < today        ? SDate::DAY_PASSED
                                : start + i == today     ? SDate::DAY_TODAY
                                : day.month == now.month ? SDate::DAY_PRESENT
                                                         : SDate::DAY_NEXT;
        }
        return cells;
    }
    // Compares all three fields of each cell and reports the first one that differs, so a failure
    // names the cell and both versions of it. A calendar that cannot give its cells also counts as
    // a failure.
    static ::testing::AssertionResult GridIs(const SDate* date,
                                             const std::vector<SDate::SDayCell>& expected)
    {
        SDate::SDayCell cells[SDate::CellCount];
        if (!date->GetDayCells(cells))
            return ::testing::AssertionFailure() << "no local time";
        for (int i = 0; i < SDate::CellCount; ++i)
        {
            if (cells[i].day != expected[i].day || cells[i].weekDay != expected[i].weekDay ||
                cells[i].dayClass != expected[i].dayClass)
                return ::testing::AssertionFailure()
                       << "cell " << i << ": day " << cells[i].day << " weekday "
                       << cells[i].weekDay << " class " << cells[i].dayClass << ", expected "
                       << expected[i].day << " " << expected[i].weekDay << " "
                       << expected[i].dayClass;
        }
        return ::testing::AssertionSuccess();
    }

    // Covers the top-left 400 x 400 of the sheet, so a position in it is also a screen position.
    Window* parent = nullptr;
    std::string savedZone;
    // Whether TZ was set at all before the fixture changed it; savedZone means something only if
    // so.
    bool hadZone = false;
};

TEST_F(SDateTest, PropertiesComeInOrderWithTheirDefaultsAndConstructorValues)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    const char* const names[] = {
        "DateXOffset",         "DayImgSize",        "MarkedImg",           "NextColor",
        "NextMonthImg",        "NextWeekendColor",  "PassedColor",         "PassedImg",
        "PassedWeekendColor",  "PresentColor",      "PresentMonthImg",     "PresentWeekendColor",
        "RenderPos",           "TodayIcon",         "TodayIconPos",        "TodayImg",
        "WeekDayNameSunday",   "WeekDayNameMonday", "WeekDayNameTuesday",  "WeekDayNameWednesday",
        "WeekDayNameThursday", "WeekDayNameFriday", "WeekDayNameSaturday", "WeekHeadColor",
        "WeekHeadFrameArea",   "WeekHeadHeight"};
    std::vector<std::string> own;
    for (const auto& entry : SDate::d_propertyInitializer.getTable())
        own.emplace_back(entry.second->getName().c_str());
    // Together with the search below this proves the set exact: 26 entries, and each of the 26
    // different names among them.
    ASSERT_EQ(own.size(), 26u);
    for (const char* name : names)
        EXPECT_NE(std::find(own.begin(), own.end(), name), own.end()) << name;

    struct TValue
    {
        const char* name;
        const char* value;
        // The default the property itself declares, checked apart from the value a new calendar
        // really holds, since the two are kept in different places and could drift apart.
        const char* declared;
    };
    const TValue values[] = {{"WeekHeadHeight", "20", "20"},
                             {"DateXOffset", "3", "3"},
                             {"PassedWeekendColor", "FFD0BC0F", "FFD0BC0F"},
                             {"PassedColor", "FF969478", "FF969478"},
                             {"PresentWeekendColor", "FFD0BC0F", "FFD0BC0F"},
                             {"PresentColor", "FFFFFAC1", "FFFFFAC1"},
                             {"NextWeekendColor", "FF777D7E", "FF777D7E"},
                             {"NextColor", "FF777D7E", "FF777D7E"},
                             {"WeekHeadColor", "FFFFFAC1", "FFFFFAC1"},
                             {"TodayIcon", "", ""},
                             {"WeekDayNameMonday", "", ""},
                             {"TodayIconPos", "{{0,0},{0,0}}", "{{0,0},{0,0}}"}};
    for (const TValue& v : values)
    {
        EXPECT_EQ(std::string(date->getProperty(v.name).c_str()), v.value) << v.name;
        EXPECT_EQ(std::string(date->findProperty(v.name)->getDefault(date).c_str()), v.declared)
            << v.name;
    }
    date->setProperty("WeekDayNameMonday", "Mo");
    date->setProperty("NextColor", "80112233");
    EXPECT_EQ(std::string(date->getProperty("WeekDayNameMonday").c_str()), "Mo");
    // Reads the colour through the slot the renderer's colour choice refers to, showing that the
    // property text reached it, alpha included.
    EXPECT_EQ(date->GetColourAt(SDate::COL_NEXT).getARGB(), 0x80112233u);
    EXPECT_EQ(date->GetCurTime(), Utc(2015, 2, 14, 12)); // read from the clock when made
}

TEST_F(SDateTest, GridMatchesAnIndependentCalendarForEveryMonth)
{
    SDate* date = MakeDate(0);
    // Leap and common years, the century's leap year and the last whole year of 32-bit times.
    for (int year : {2000, 2014, 2015, 2016, 2036})
    {
        for (int month = 1; month <= 12; ++month)
        {
            const int64_t today = DaysFromCivil(year, month, 14);
            // The 14th always leaves passed and coming days in the month, and noon keeps the time
            // away from the date's borders. Times up to the end of 2036 fit in 32 bits.
            date->SetCurTime(static_cast<uint32_t>(today * DAY + 12 * 3600));
            EXPECT_TRUE(GridIs(date, ExpectedGrid(today))) << year << "-" << month;
        }
    }
}

TEST_F(SDateTest, FebruaryFifteenFillsFourRowsThenFourteenMarchDays)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    SDate::SDayCell cells[SDate::CellCount];
    // February 2015 has 28 days and starts on a Sunday, so it fills cells 0 to 27 exactly and 1 to
    // 14 March take cells 28 to 41.
    ASSERT_TRUE(date->GetDayCells(cells));
    EXPECT_EQ(cells[0].day, 1);
    EXPECT_EQ(cells[0].weekDay, 0);
    EXPECT_EQ(cells[27].day, 28);
    EXPECT_EQ(cells[28].day, 1);
    EXPECT_EQ(cells[41].day, 14);
    EXPECT_EQ(cells[41].dayClass, SDate::DAY_NEXT);
    EXPECT_EQ(cells[13].dayClass, SDate::DAY_TODAY);
    EXPECT_EQ(cells[12].dayClass, SDate::DAY_PASSED);
    EXPECT_EQ(cells[14].dayClass, SDate::DAY_PRESENT);

    // August 2015 begins on a Saturday: six July days first.
    date->SetCurTime(static_cast<uint32_t>(Utc(2015, 8, 14, 12)));
    ASSERT_TRUE(date->GetDayCells(cells));
    EXPECT_EQ(cells[0].day, 26);
    EXPECT_EQ(cells[5].day, 31);
    EXPECT_EQ(cells[6].day, 1);
    // Days of the previous month have no class of their own: they are earlier than today, hence
    // passed.
    EXPECT_EQ(cells[0].dayClass, SDate::DAY_PASSED);
}

TEST_F(SDateTest, SetCurMonthRollsOverMonthEndsAndYears)
{
    struct TCase
    {
        int64_t now;
        // Counted from 0 for January; values outside 0 to 11 carry into the neighbouring year.
        int month;
        int64_t expected;
    };
    // The day and time of day are kept and an impossible date runs on into the next month: 31
    // February 2015 is three days past the 28th, so 3 March, and in 2016 two days past the 29th,
    // so 2 March.
    const TCase cases[] = {
        {Utc(2015, 1, 31, 9, 30), 1, Utc(2015, 3, 3, 9, 30)}, // 31 February
        {Utc(2016, 1, 31, 9, 30), 1, Utc(2016, 3, 2, 9, 30)}, // in a leap year
        {Utc(2015, 12, 5, 8), 12, Utc(2016, 1, 5, 8)},        // December + GetCurMonth()
        {Utc(2015, 1, 5, 8), -1, Utc(2014, 12, 5, 8)},        // before January
        {Utc(2015, 6, 5, 8), 2, Utc(2015, 3, 5, 8)},
    };
    for (const TCase& c : cases)
    {
        // Earlier calendars stay alive under the same parent and window names must be unique, so
        // each name carries its case's time. Two cases with equal times would clash.
        SDate* date = MakeDate(c.now, ("date" + std::to_string(c.now)).c_str());
        date->SetCurMonth(c.month);
        EXPECT_EQ(date->GetCurTime(), c.expected) << c.now;
    }
    SDate* date = MakeDate(Utc(2015, 1, 31, 9, 30));
    date->SetCurMonth(1);
    // GetCurMonth counts from 1 while SetCurMonth counts from 0, so 3 is March here, and passing
    // it back selects April.
    EXPECT_EQ(date->GetCurMonth(), 3);
    date->SetCurMonth(date->GetCurMonth()); // months count from 0 here: the following month
    EXPECT_EQ(date->GetCurMonth(), 4);
}

TEST_F(SDateTest, UnchangedMonthOrTimeAsksNoRedraw)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    // A new calendar has a redraw pending from its setup; this draws it away so that the checks
    // below see only their own change.
    TakeRedraw(date);
    date->SetCurMonth(1);
    EXPECT_FALSE(TakeRedraw(date));
    date->SetCurTime(static_cast<uint32_t>(Utc(2015, 2, 14, 12)));
    EXPECT_FALSE(TakeRedraw(date));
    date->SetCurTime(static_cast<uint32_t>(Utc(2015, 2, 15, 12)));
    EXPECT_TRUE(TakeRedraw(date));
    date->SetCurMonth(5);
    EXPECT_TRUE(TakeRedraw(date));
    date->setProperty("WeekHeadFrameArea", date->getProperty("WeekHeadFrameArea"));
    EXPECT_TRUE(TakeRedraw(date)) << "the frame area redraws even unchanged";
    // 3 is already the offset, and unlike the frame area this property compares before asking for
    // a redraw.
    date->setProperty("DateXOffset", "3");
    EXPECT_FALSE(TakeRedraw(date));
}

TEST_F(SDateTest, DaylightSavingDaysKeepTheirClasses)
{
    // Central Europe: summer time from the last Sunday of March to the last Sunday of October.
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The zone is one hour ahead of UTC in winter and two in summer, so the days of the two
    // switches last 23 and 25 hours.
    struct TCase
    {
        const char* label;
        int64_t now;   // UTC
        int64_t today; // local date, days since 1970
    };
    const TCase cases[] = {
        {"noon of the spring switch", Utc(2015, 3, 29, 10), DaysFromCivil(2015, 3, 29)},
        {"second 02:30 of the autumn switch", Utc(2015, 10, 25, 1, 30),
         DaysFromCivil(2015, 10, 25)},
        {"summer night, the first in winter", Utc(2015, 3, 30, 22, 30), DaysFromCivil(2015, 3, 31)},
    };
    for (const TCase& c : cases)
    {
        SDate* date = MakeDate(c.now, c.label);
        EXPECT_TRUE(GridIs(date, ExpectedGrid(c.today))) << c.label;
    }
}

TEST_F(SDateTest, MarksBelongToCellsNotDates)
{
    // SetMarked takes 32-bit signed seconds: times after January 2038 cannot be given.
    static_assert(std::is_same<decltype(&SDate::SetMarked), void (SDate::*)(int32_t)>::value,
                  "marks take 32-bit signed times");
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    TakeRedraw(date);
    // The time of day does not matter: 23:59 still belongs to 20 February, which is cell 19 as the
    // grid starts on the 1st.
    date->SetMarked(static_cast<int32_t>(Utc(2015, 2, 20, 23, 59)));
    EXPECT_EQ(date->IsMarked(19), 1);
    EXPECT_TRUE(TakeRedraw(date));
    date->SetMarked(static_cast<int32_t>(Utc(2015, 3, 14, 0)));
    EXPECT_EQ(date->IsMarked(41), 1);
    // One minute before cell 0 and the first moment after cell 41. Neither marks a cell, yet each
    // call still asks for a redraw.
    for (int64_t outside : {Utc(2015, 1, 31, 23, 59), Utc(2015, 3, 15, 0)})
    {
        date->SetMarked(static_cast<int32_t>(outside));
        EXPECT_TRUE(TakeRedraw(date)) << outside;
    }
    int marked = 0;
    for (uint i = 0; i < 42; ++i)
        marked += date->IsMarked(i);
    EXPECT_EQ(marked, 2);
    // 42 is one past the last cell and reads as unmarked.
    EXPECT_EQ(date->IsMarked(42), 0);

    // The mark stays at index 19 though that cell now shows 19 June instead of 20 February. A
    // caller that changes the month has to clear and set the marks again itself.
    date->SetCurMonth(5);
    EXPECT_EQ(date->IsMarked(19), 1) << "kept on its cell";
    date->ClearAllMark();
    EXPECT_EQ(date->IsMarked(19), 0);
    EXPECT_EQ(date->IsMarked(41), 0);
}

TEST_F(SDateTest, CellsHitFromTheirLeftAndTopEdges)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    struct TCase
    {
        float x;
        float y;
        int cell;
    };
    // Cell 0 spans (13, 25)-(33, 41).
    const TCase cases[] = {{13, 25, 0},          {32.9f, 40.9f, 0}, {33, 25, 1},
                           {13, 41, 7},          {12.9f, 25, -1},   {13, 24.9f, -1},
                           {152.9f, 120.9f, 41}, {153, 120, -1},    {13, 121, -1}};
    for (const TCase& c : cases)
        EXPECT_EQ(date->GetDayCellAt(Vector2(c.x, c.y)), c.cell) << c.x << "," << c.y;
    // Cells without a size hold no point, so the answer is -1 and no division by zero takes place.
    date->setProperty("DayImgSize", "x:0 y:0");
    EXPECT_EQ(date->GetDayCellAt(Vector2(13, 25)), -1);
}

TEST_F(SDateTest, ReleaseOnADayCellFiresTheEventEachTime)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    int fired = 0;
    date->subscribeEvent(SUIE_SelDate,
                         Event::Subscriber(
                             [&fired, date](const EventArgs& args)
                             {
                                 // An event that names another window adds 100, so the counts
                                 // below check the sender as well as the number of firings.
                                 fired += static_cast<const WindowEventArgs&>(args).window == date
                                              ? 1
                                              : 100;
                                 return false;
                             }));
    Sys().renderGUI();
    // The calendar is at (50, 40) of the screen: cell 0 from (63, 65).
    const auto click = [](float x, float y, MouseButton button)
    {
        Sys().injectMousePosition(x, y);
        Sys().injectMouseButtonDown(button);
        Sys().injectMouseButtonUp(button);
    };
    click(63, 65, LeftButton);
    click(63, 65, RightButton);
    // Both buttons count, and choosing the same day again fires again.
    EXPECT_EQ(fired, 2);
    click(62, 65, LeftButton); // left of the grid
    EXPECT_EQ(fired, 2);
    date->setProperty("DayImgSize", "x:0 y:0");
    click(63, 65, LeftButton);
    EXPECT_EQ(fired, 2);
}

TEST_F(SDateTest, DrawsBackgroundDayImagesMarksAndHeadFrame)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    date->SetMarked(static_cast<int32_t>(Utc(2015, 2, 20, 12)));
    date->setAlpha(0.5f);
    parent->setAlpha(0.5f);
    const std::vector<FakeGeometryBuffer::Quad> quads = Draw(date);
    // The background, 42 day images, one mark, nine frame pieces.
    ASSERT_EQ(quads.size(), 1u + 42u + 1u + 9u);
    EXPECT_EQ(quads[0].rect, Rect(0, 0, 300, 200));
    const auto cellImage = [&quads](int cell) { return quads[1 + cell].rect; };
    // Images keep their own size at the cell's top-left corner and are not stretched to 20 x 16.
    // Cell 13 is row 1, column 6: x = 13 + 120 = 133, y = 25 + 16 = 41.
    EXPECT_EQ(cellImage(0), Rect(13, 25, 21, 33));      // passed, 8 x 8
    EXPECT_EQ(cellImage(13), Rect(133, 41, 143, 51));   // today, 10 x 10
    EXPECT_EQ(cellImage(14), Rect(13, 57, 19, 63));     // present, 6 x 6
    EXPECT_EQ(cellImage(41), Rect(133, 105, 137, 109)); // next month, 4 x 4
    // The day images take the window's own alpha, not the effective one.
    EXPECT_FLOAT_EQ(quads[1].colours[0].getAlpha(), 0.5f);
    // The mark of cell 19 (row 2, column 5) sits in its bottom-left corner.
    EXPECT_EQ(quads[43].rect, Rect(113, 68, 116, 73));
    // The frame's stretched background is among the last nine.
    bool stretched = false;
    for (size_t i = 44; i < quads.size(); ++i)
        stretched = stretched || quads[i].rect == Rect(2, 2, 298, 18);
    EXPECT_TRUE(stretched);
}

TEST_F(SDateTest, UnresolvedImagesAndMissingLookDrawNothingOfTheirOwn)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    date->setProperty("PassedImg", "set:Date image:Nothing");
    date->setProperty("MarkedImg", "");
    date->SetMarked(static_cast<int32_t>(Utc(2015, 2, 20, 12)));
    EXPECT_EQ(Draw(date).size(), 1u + 29u + 9u); // 13 passed cells and the mark left out

    date->setLookNFeel("Date/Bare");
    // The bare look has no state and no frame images: reading them is logged each draw.
    EXPECT_EQ(Draw(date).size(), 29u);

    STimeSetTestTime(Utc(2015, 2, 14, 12));
    auto* bare = static_cast<SDate*>(Make(SDate::WidgetTypeName, "bare", parent, 0, 0, 100, 100));
    bare->setWindowRenderer(SFalDate::TypeName);
    bare->setProperty("DayImgSize", "x:20 y:16");
    bare->setProperty("TodayImg", "set:Date image:Today");
    // With no look assigned at all the renderer stops before the day images, though "Today" would
    // resolve, and logs one line for the draw.
    EXPECT_TRUE(Draw(bare).empty());
    EXPECT_EQ(log.Count("SFalDate::render: wlf is null. "), 1u);
}

TEST_F(SDateTest, UsedBytesCountTheImageNames)
{
    SDate* date = MakeDate(Utc(2015, 2, 14, 12));
    const size_t before = date->GetUsedBytes();
    // The calendar must count more than a plain window does, so its own data is included.
    EXPECT_GT(before, Window(String("DefaultWindow"), String("plain")).GetUsedBytes());
    date->setProperty("TodayIcon", String(std::string(200, 'x').c_str()));
    // A lower bound only: the text takes at least a byte per character, and how much more depends
    // on the string's storage.
    EXPECT_GE(date->GetUsedBytes(), before + 200);
}

// Needs no fixture, since both functions are static and work from the cell's class and weekday
// alone. Weekdays 0 and 6 take the weekend colour; today has its own image but shares the colours
// of the present month.
TEST(SFalDateColours, NumbersTakeTheirClassAndWeekendColour)
{
    struct TCase
    {
        SDate::DayClass dayClass;
        int weekDay;
        SDate::ColourSlot colour;
        SDate::ImageSlot image;
    };
    const TCase cases[] = {
        {SDate::DAY_PASSED, 6, SDate::COL_PASSED_WEEKEND, SDate::IMG_PASSED},
        {SDate::DAY_PASSED, 1, SDate::COL_PASSED, SDate::IMG_PASSED},
        {SDate::DAY_TODAY, 0, SDate::COL_PRESENT_WEEKEND, SDate::IMG_TODAY},
        {SDate::DAY_PRESENT, 3, SDate::COL_PRESENT, SDate::IMG_PRESENT_MONTH},
        {SDate::DAY_NEXT, 0, SDate::COL_NEXT_WEEKEND, SDate::IMG_NEXT_MONTH},
        {SDate::DAY_NEXT, 5, SDate::COL_NEXT, SDate::IMG_NEXT_MONTH},
    };
    for (const TCase& c : cases)
    {
        SDate::SDayCell cell;
        cell.dayClass = c.dayClass;
        cell.weekDay = c.weekDay;
        EXPECT_EQ(SFalDate::DayColour(cell), c.colour) << c.dayClass << " " << c.weekDay;
        EXPECT_EQ(SFalDate::DayImage(c.dayClass), c.image) << c.dayClass;
    }
}
} // namespace
