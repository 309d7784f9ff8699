/*
 * Turns a stored time in seconds into a six-week month grid and keeps the images, colours, names
 * and marks shown on it. The helpers convert the time to local calendar fields, step back to the
 * Sunday that opens the grid and walk forward day by day; GetDayCells, SetMarked and the drawing
 * code depend on the same cell order. Cells are numbered row by row from 0, and that index links a
 * day, its rectangle and its mark. Setters store a value and request a redraw; a pointer release
 * is tested against the same rectangles that are drawn.
 */
#include "ui/gameui/widgets/date/SDate.h"

#include "engine/base/system/STime.h"
#include "ui/gameui/widgets/date/SDateProperties.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <ctime>

namespace CEGUI
{
namespace
{
SDateProperties::SDateXOffset s_DateXOffset;
SDateProperties::SDayImgSize s_DayImgSize;
SDateProperties::SMarkedImg s_MarkedImg;
SDateProperties::SNextColor s_NextColor;
SDateProperties::SNextMonthImg s_NextMonthImg;
SDateProperties::SNextWeekendColor s_NextWeekendColor;
SDateProperties::SPassedColor s_PassedColor;
SDateProperties::SPassedImg s_PassedImg;
SDateProperties::SPassedWeekendColor s_PassedWeekendColor;
SDateProperties::SPresentColor s_PresentColor;
SDateProperties::SPresentMonthImg s_PresentMonthImg;
SDateProperties::SPresentWeekendColor s_PresentWeekendColor;
SDateProperties::SRenderPos s_RenderPos;
SDateProperties::STodayIcon s_TodayIcon;
SDateProperties::STodayIconPos s_TodayIconPos;
SDateProperties::STodayImg s_TodayImg;
SDateProperties::SWeekDayNameSunday s_WeekDayNameSunday;
SDateProperties::SWeekDayNameMonday s_WeekDayNameMonday;
SDateProperties::SWeekDayNameTuesday s_WeekDayNameTuesday;
SDateProperties::SWeekDayNameWednesday s_WeekDayNameWednesday;
SDateProperties::SWeekDayNameThursday s_WeekDayNameThursday;
SDateProperties::SWeekDayNameFriday s_WeekDayNameFriday;
SDateProperties::SWeekDayNameSaturday s_WeekDayNameSaturday;
SDateProperties::SWeekHeadColor s_WeekHeadColor;
SDateProperties::SWeekHeadFrameArea s_WeekHeadFrameArea;
SDateProperties::SWeekHeadHeight s_WeekHeadHeight;

// The look's image properties of the week-head frame, in the frame set's order.
const char* const WEEK_HEAD_IMAGE_PROPERTIES[FIC_FRAME_IMAGE_COUNT] = {
    "WeekHeadBackground", "WeekHeadTopLeft",     "WeekHeadTopRight",
    "WeekHeadBottomLeft", "WeekHeadBottomRight", "WeekHeadLeft",
    "WeekHeadRight",      "WeekHeadTop",         "WeekHeadBottom"};

// The argument of every redraw request in this file, so all state changes invalidate the window in
// the same way.
constexpr uint DATE_REDRAW = 4;

// `out` holds a usable date only when this returns true. localtime_r gives null when the year
// cannot be represented, so callers test the result before reading any field.
bool ToLocal(int64_t time, std::tm& out)
{
    const std::time_t value = static_cast<std::time_t>(time);
    return localtime_r(&value, &out) != nullptr;
}

/// Normalises `local` as a wall-clock time, letting the C library decide whether daylight
/// saving holds on that day (a day of another season must not move by an hour); the seconds
/// since 1970, or -1.
int64_t Normalise(std::tm& local)
{
    local.tm_isdst = -1;
    // mktime also rewrites `local`: out-of-range fields are carried over and tm_wday is
    // recomputed. GridStart and NextDay depend on that write-back, not just on the returned
    // seconds.
    return static_cast<int64_t>(std::mktime(&local));
}

/// The first day of the grid of `now`'s month: the Sunday on or before its first, at `now`'s
/// clock time.
std::tm GridStart(const std::tm& now)
{
    std::tm day = now;
    day.tm_mday = 1;
    // Needed before tm_wday is read, because the copied weekday still belongs to `now` and not to
    // the first of the month.
    Normalise(day);
    // The result may be zero or negative, which mktime carries into the previous month. If the
    // first is a Wednesday (tm_wday 3), tm_mday becomes -2; after a 31-day month that is the 29th,
    // a Sunday. If the first is a Sunday, nothing is subtracted.
    day.tm_mday -= day.tm_wday;
    // The clock time is set again because the first normalisation can move it when that hour does
    // not exist on the first of the month.
    day.tm_hour = now.tm_hour;
    day.tm_min = now.tm_min;
    day.tm_sec = now.tm_sec;
    Normalise(day);
    return day;
}

/// `day` moved on by one day at `clock`'s clock time.
void NextDay(std::tm& day, const std::tm& clock)
{
    // Going past the month's end is left to Normalise, so the 32nd of a 31-day month becomes the
    // 1st of the next. Stepping the calendar field rather than adding 86400 seconds keeps days of
    // 23 or 25 hours from shifting the date.
    day.tm_mday += 1;
    // Copied from `clock` on each step, so an hour moved on one day is not carried into the
    // following days.
    day.tm_hour = clock.tm_hour;
    day.tm_min = clock.tm_min;
    day.tm_sec = clock.tm_sec;
    Normalise(day);
}

// Compares calendar fields and not instants, so two times at different hours of one day match.
bool SameDate(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

/// The class of `day` against `now`. Both carry the same clock time, so comparing their dates
/// orders their instants; today stays today even in the hour a daylight-saving change repeats.
SDate::DayClass Classify(const std::tm& day, const std::tm& now)
{
    // Packs a date into one number that sorts like the date. A day is at most 31, below the factor
    // 32, so months cannot overlap: with the year left out, 31 January gives 31 and 1 February
    // gives 33.
    const long dayKey = (static_cast<long>(day.tm_year) * 12 + day.tm_mon) * 32 + day.tm_mday;
    const long nowKey = (static_cast<long>(now.tm_year) * 12 + now.tm_mon) * 32 + now.tm_mday;
    if (dayKey < nowKey)
        return SDate::DAY_PASSED;
    if (dayKey == nowKey)
        return SDate::DAY_TODAY;
    // Only later days get here. The grid is six weeks long, so an equal month number means the
    // same month and not that month a year later.
    return day.tm_mon == now.tm_mon ? SDate::DAY_PRESENT : SDate::DAY_NEXT;
}
} // namespace

// Takes the addresses of the static objects above. They are defined earlier in the same source
// file, so they are constructed before this initializer runs; a new property needs both an object
// there and an entry here.
PropertyInitializer SDate::d_propertyInitializer{
    &s_DateXOffset,         &s_DayImgSize,        &s_MarkedImg,           &s_NextColor,
    &s_NextMonthImg,        &s_NextWeekendColor,  &s_PassedColor,         &s_PassedImg,
    &s_PassedWeekendColor,  &s_PresentColor,      &s_PresentMonthImg,     &s_PresentWeekendColor,
    &s_RenderPos,           &s_TodayIcon,         &s_TodayIconPos,        &s_TodayImg,
    &s_WeekDayNameSunday,   &s_WeekDayNameMonday, &s_WeekDayNameTuesday,  &s_WeekDayNameWednesday,
    &s_WeekDayNameThursday, &s_WeekDayNameFriday, &s_WeekDayNameSaturday, &s_WeekHeadColor,
    &s_WeekHeadFrameArea,   &s_WeekHeadHeight};

// Constant-initialised, so the text is ready when the constructor of the factory instance below
// reads it during static initialisation.
const char* const SDate::WidgetTypeName = "CEGUI/SDate";

SDateFactory SDateFactory::Instance;

// The colours are listed in ColourSlot order, and they repeat the default texts of the matching
// colour properties. Change both together, or a new calendar will differ from its declared
// defaults.
SDate::SDate(const String& type, const String& name)
    : PropertyChain(type, name),
      m_CurTime(SGetTime()), m_Colours{colour(0xFFD0BC0Fu), colour(0xFF969478u),
                                       colour(0xFFD0BC0Fu), colour(0xFFFFFAC1u),
                                       colour(0xFF777D7Eu), colour(0xFF777D7Eu),
                                       colour(0xFFFFFAC1u)}
{
}

// The sum is written by hand, so a new member has to be added here as well. Weekday names count
// only as string objects, while image names also add what each string reports.
size_t SDate::GetUsedBytes() const
{
    size_t bytes = Window::GetUsedBytes() + sizeof(m_WeekHeadHeight) + sizeof(m_DateXOffset) +
                   sizeof(m_WeekHeadImages) + sizeof(m_CurTime) + sizeof(m_ImageNames) +
                   sizeof(m_DayImgSize) + sizeof(m_TodayIconPos) + sizeof(m_RenderPos) +
                   sizeof(m_WeekHeadFrameArea) + sizeof(m_WeekDayNames) + sizeof(m_Colours) +
                   sizeof(m_Marks);
    for (const String& name : m_ImageNames)
        bytes += name.GetUsedBytes();
    return bytes;
}

void SDate::SetCurTime(uint32_t time)
{
    // The unsigned value is widened before the comparison, so times after 2038 stay positive.
    if (static_cast<int64_t>(time) == m_CurTime)
        return;
    m_CurTime = time;
    invalidateWithFlags(DATE_REDRAW);
}

int SDate::GetCurMonth() const
{
    std::tm now;
    return ToLocal(m_CurTime, now) ? now.tm_mon + 1 : 0;
}

void SDate::SetCurMonth(int month)
{
    std::tm now;
    // `month` counts from 0 like tm_mon, while GetCurMonth counts from 1; for a calendar in March,
    // 2 is the value that changes nothing.
    if (!ToLocal(m_CurTime, now) || now.tm_mon == month)
        return;
    now.tm_mon = month;
    // A day missing from the target month rolls on: 31 January moved to month 1 becomes 3 March in
    // a common year, and GetCurMonth then returns 3.
    const int64_t moved = Normalise(now);
    if (moved == -1)
        return;
    m_CurTime = moved;
    invalidateWithFlags(DATE_REDRAW);
}

// Marks are stored by cell index, not by date, and the index is worked out from the grid of the
// current time. The current time therefore has to be set before marking; changing it later leaves
// the marks on the same cell positions.
void SDate::SetMarked(int32_t time)
{
    std::tm given;
    std::tm now;
    if (!ToLocal(time, given) || !ToLocal(m_CurTime, now))
        return;
    std::tm midnight = now;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    std::tm day = GridStart(midnight);
    for (int cell = 0; cell < CellCount; ++cell, NextDay(day, midnight))
    {
        // Matching is by date, so the clock time in `time` has no influence. Leading and trailing
        // days of the neighbouring months can be marked too, as they are cells of the grid.
        if (SameDate(day, given))
        {
            m_Marks[cell] = 1;
            break;
        }
    }
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::ClearAllMark()
{
    for (int32_t& mark : m_Marks)
        mark = 0;
    invalidateWithFlags(DATE_REDRAW);
}

int SDate::IsMarked(uint index) const
{
    // The index is unsigned, so a negative number passed in becomes a large one and also yields 0.
    return index < static_cast<uint>(CellCount) ? m_Marks[index] : 0;
}

bool SDate::GetDayCells(SDayCell cells[CellCount]) const
{
    std::tm now;
    if (!ToLocal(m_CurTime, now))
        return false;
    // Starts from `now` with its clock time unchanged, which keeps each cell comparable with `now`
    // in Classify. The first cell is a Sunday, so cell % 7 matches the weekday.
    std::tm day = GridStart(now);
    for (int cell = 0; cell < CellCount; ++cell, NextDay(day, now))
    {
        cells[cell].day = day.tm_mday;
        cells[cell].weekDay = day.tm_wday;
        cells[cell].dayClass = Classify(day, now);
    }
    return true;
}

// Lays the cells out from the render position, moved right by the x offset and down by the
// week-head height. With origin 0,0, offset 3, head height 20 and cells of 20 by 20, cell 8 has
// its top left corner at 23,40.
void SDate::GetCellRects(Rect rects[CellCount]) const
{
    const Vector2 origin = m_RenderPos.asAbsolute(getPixelSize());
    const float left = origin.d_x + m_DateXOffset;
    float x = left;
    float y = origin.d_y + m_WeekHeadHeight;
    for (int cell = 0; cell < CellCount; ++cell)
    {
        rects[cell] = Rect(x, y, x + m_DayImgSize.d_x, y + m_DayImgSize.d_y);
        // True for the first six cells of a row; after the seventh, x returns to the left edge and
        // y moves down one row.
        if ((cell + 1) % 7 != 0)
        {
            x += m_DayImgSize.d_x;
        }
        else
        {
            x = left;
            y += m_DayImgSize.d_y;
        }
    }
}

// Computes the rectangles anew on each call, so the answer follows the current size and position
// settings. With a day size of zero the rectangles are empty and no point matches.
int SDate::GetDayCellAt(const Vector2& point) const
{
    if (getWindowRenderer() == nullptr)
        return -1;
    Rect rects[CellCount];
    GetCellRects(rects);
    for (int cell = 0; cell < CellCount; ++cell)
    {
        const Rect& r = rects[cell];
        if (point.d_x >= r.d_left && point.d_x < r.d_right && point.d_y >= r.d_top &&
            point.d_y < r.d_bottom)
            return cell;
    }
    return -1;
}

void SDate::CacheWeekHeadImages()
{
    for (int part = 0; part < static_cast<int>(FIC_FRAME_IMAGE_COUNT); ++part)
    {
        const String text = getProperty(String(WEEK_HEAD_IMAGE_PROPERTIES[part]));
        // An empty property clears the slot to null, so an image from an earlier call does not
        // linger.
        m_WeekHeadImages.images[part] =
            text.empty() ? nullptr : PropertyHelper::stringToImage(text);
    }
}

void SDate::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    const Vector2 point = CoordConverter::screenToWindow(this, &e.position);
    // The cell serves only as a test here. The event's arguments are built from the window alone
    // and do not carry the index, so a handler has to find the day by other means.
    if (GetDayCellAt(point) < 0)
        return;
    WindowEventArgs args(this);
    fireEvent(SUIE_SelDate, args);
}

void SDate::SetWeekHeadHeight(float height)
{
    if (height == m_WeekHeadHeight)
        return;
    m_WeekHeadHeight = height;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetDateXOffset(float offset)
{
    if (offset == m_DateXOffset)
        return;
    m_DateXOffset = offset;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetDayImgSize(const Point& size)
{
    if (size.d_x == m_DayImgSize.d_x && size.d_y == m_DayImgSize.d_y)
        return;
    m_DayImgSize = size;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetTodayIconPos(const UVector2& pos)
{
    if (pos == m_TodayIconPos)
        return;
    m_TodayIconPos = pos;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetRenderPos(const UVector2& pos)
{
    if (pos == m_RenderPos)
        return;
    m_RenderPos = pos;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetWeekHeadFrameArea(const URect& area)
{
    m_WeekHeadFrameArea = area;
    invalidateWithFlags(DATE_REDRAW);
}

// Only the name is stored; the image is looked up when the calendar is drawn. `slot` is not
// range-checked, and its callers are the SetImageName templates, which pass a fixed slot.
void SDate::SetImage(int slot, const String& name)
{
    if (name == m_ImageNames[slot])
        return;
    m_ImageNames[slot] = name;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetDayName(int day, const String& name)
{
    if (name == m_WeekDayNames[day])
        return;
    m_WeekDayNames[day] = name;
    invalidateWithFlags(DATE_REDRAW);
}

void SDate::SetColourAt(int slot, const colour& value)
{
    // Compares the packed ARGB values, so two colours that pack to the same number count as equal
    // and cause no redraw.
    if (value.getARGB() == m_Colours[slot].getARGB())
        return;
    m_Colours[slot] = value;
    invalidateWithFlags(DATE_REDRAW);
}
} // namespace CEGUI
