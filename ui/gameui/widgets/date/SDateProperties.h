/*
 * Exposes the calendar's settings as named text properties, each bound to a getter and setter of
 * SDate. SDate.cpp creates one static object per class and passes their addresses to SDate's
 * property initializer. The classes add no data of their own: a read or write goes to the SDate it
 * is given, and SDate's setters decide whether to redraw. The default texts repeat SDate's
 * starting values, so the two must be changed together.
 */
#pragma once

#include "ui/gameui/widgets/date/SDate.h"

// The calendar's properties, one class each, registered by SDate's initializer in this order.
namespace CEGUI
{
namespace SDateProperties
{
// Moves the day cells and the weekday names together, since both add this offset to the render
// position. The week-head frame has its own area and does not move.
class SDateXOffset
    : public SAccessorProperty<SDate, float, &SDate::GetDateXOffset, &SDate::SetDateXOffset>
{
public:
    // The base is named without its template arguments, which works because the class name is
    // injected into the derived class. The text 3 matches the starting value of m_DateXOffset.
    SDateXOffset() : SAccessorProperty("DateXOffset", "", "float", "3") {}
};

/// The day cell size in the point text form.
class SDayImgSize : public SWidgetProperty
{
public:
    // With this zero size the cells have no area, so nothing can be hit until a real size is set.
    SDayImgSize() : SWidgetProperty("DayImgSize", "", "vector2", "x:0, y:0") {}
    String get(const PropertyReceiver* receiver) const override
    {
        // The downcast is unchecked, so this property may only be used with an SDate receiver; the
        // same holds for set.
        return PropertyHelper::pointToString(static_cast<const SDate*>(receiver)->GetDayImgSize());
    }
    void set(PropertyReceiver* receiver, const String& value) override
    {
        // Goes through the setter, so writing the size already in use causes no redraw.
        static_cast<SDate*>(receiver)->SetDayImgSize(PropertyHelper::stringToPoint(value));
    }
};

// Drawn over every marked cell. While the name gives no image, the marks are kept but not shown.
class SMarkedImg : public SAccessorProperty<SDate, String, &SDate::GetImageName<SDate::IMG_MARKED>,
                                            &SDate::SetImageName<SDate::IMG_MARKED>>
{
public:
    SMarkedImg() : SAccessorProperty("MarkedImg", "", "image", "") {}
};

// The number colour for Monday to Friday in the days after the current month; Saturday and Sunday
// use NextWeekendColor, which has the same default.
class SNextColor : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_NEXT>,
                                            &SDate::SetColour<SDate::COL_NEXT>>
{
public:
    SNextColor() : SAccessorProperty("NextColor", "", "color", "FF777D7E") {}
};

// The cell image for days after the current month, which fill the end of the grid.
class SNextMonthImg
    : public SAccessorProperty<SDate, String, &SDate::GetImageName<SDate::IMG_NEXT_MONTH>,
                               &SDate::SetImageName<SDate::IMG_NEXT_MONTH>>
{
public:
    SNextMonthImg() : SAccessorProperty("NextMonthImg", "", "image", "") {}
};

class SNextWeekendColor
    : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_NEXT_WEEKEND>,
                               &SDate::SetColour<SDate::COL_NEXT_WEEKEND>>
{
public:
    SNextWeekendColor() : SAccessorProperty("NextWeekendColor", "", "color", "FF777D7E") {}
};

// Passed days include those of the previous month at the start of the grid, not only earlier days
// of the current month.
class SPassedColor : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_PASSED>,
                                              &SDate::SetColour<SDate::COL_PASSED>>
{
public:
    SPassedColor() : SAccessorProperty("PassedColor", "", "color", "FF969478") {}
};

// Used for both weekdays and weekends; only the number colours make that distinction.
class SPassedImg : public SAccessorProperty<SDate, String, &SDate::GetImageName<SDate::IMG_PASSED>,
                                            &SDate::SetImageName<SDate::IMG_PASSED>>
{
public:
    SPassedImg() : SAccessorProperty("PassedImg", "", "image", "") {}
};

class SPassedWeekendColor
    : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_PASSED_WEEKEND>,
                               &SDate::SetColour<SDate::COL_PASSED_WEEKEND>>
{
public:
    SPassedWeekendColor() : SAccessorProperty("PassedWeekendColor", "", "color", "FFD0BC0F") {}
};

// Also colours today's number when today is a weekday, because today has no colour of its own.
class SPresentColor : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_PRESENT>,
                                               &SDate::SetColour<SDate::COL_PRESENT>>
{
public:
    SPresentColor() : SAccessorProperty("PresentColor", "", "color", "FFFFFAC1") {}
};

// Covers the days after today within the current month; today takes TodayImg instead.
class SPresentMonthImg
    : public SAccessorProperty<SDate, String, &SDate::GetImageName<SDate::IMG_PRESENT_MONTH>,
                               &SDate::SetImageName<SDate::IMG_PRESENT_MONTH>>
{
public:
    SPresentMonthImg() : SAccessorProperty("PresentMonthImg", "", "image", "") {}
};

// Also applies to today when it falls on a Saturday or Sunday.
class SPresentWeekendColor
    : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_PRESENT_WEEKEND>,
                               &SDate::SetColour<SDate::COL_PRESENT_WEEKEND>>
{
public:
    SPresentWeekendColor() : SAccessorProperty("PresentWeekendColor", "", "color", "FFD0BC0F") {}
};

// The origin of both the cells and the weekday names. It is resolved against the window's pixel
// size on each use, so a relative part follows a resize.
class SRenderPos
    : public SAccessorProperty<SDate, UVector2, &SDate::GetRenderPos, &SDate::SetRenderPos>
{
public:
    SRenderPos() : SAccessorProperty("RenderPos", "", "uvector2", "{{0,0},{0,0}}") {}
};

class STodayIcon
    : public SAccessorProperty<SDate, String, &SDate::GetImageName<SDate::IMG_TODAY_ICON>,
                               &SDate::SetImageName<SDate::IMG_TODAY_ICON>>
{
public:
    STodayIcon() : SAccessorProperty("TodayIcon", "", "image", "") {}
};

class STodayIconPos
    : public SAccessorProperty<SDate, UVector2, &SDate::GetTodayIconPos, &SDate::SetTodayIconPos>
{
public:
    STodayIconPos() : SAccessorProperty("TodayIconPos", "", "uvector2", "{{0,0},{0,0}}") {}
};

// Replaces the ordinary cell image on the current day and is not laid over it. With no image here,
// today's cell shows only its number.
class STodayImg : public SAccessorProperty<SDate, String, &SDate::GetImageName<SDate::IMG_TODAY>,
                                           &SDate::SetImageName<SDate::IMG_TODAY>>
{
public:
    STodayImg() : SAccessorProperty("TodayImg", "", "image", "") {}
};

// The template index is the weekday number, 0 for Sunday, which is also the column. The seven name
// classes must keep this order, because the head is drawn from index 0 at the left and the grid
// starts on a Sunday.
class SWeekDayNameSunday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<0>, &SDate::SetWeekDayName<0>>
{
public:
    SWeekDayNameSunday() : SAccessorProperty("WeekDayNameSunday", "", "string", "") {}
};

class SWeekDayNameMonday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<1>, &SDate::SetWeekDayName<1>>
{
public:
    SWeekDayNameMonday() : SAccessorProperty("WeekDayNameMonday", "", "string", "") {}
};

class SWeekDayNameTuesday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<2>, &SDate::SetWeekDayName<2>>
{
public:
    SWeekDayNameTuesday() : SAccessorProperty("WeekDayNameTuesday", "", "string", "") {}
};

class SWeekDayNameWednesday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<3>, &SDate::SetWeekDayName<3>>
{
public:
    SWeekDayNameWednesday() : SAccessorProperty("WeekDayNameWednesday", "", "string", "") {}
};

class SWeekDayNameThursday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<4>, &SDate::SetWeekDayName<4>>
{
public:
    SWeekDayNameThursday() : SAccessorProperty("WeekDayNameThursday", "", "string", "") {}
};

class SWeekDayNameFriday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<5>, &SDate::SetWeekDayName<5>>
{
public:
    SWeekDayNameFriday() : SAccessorProperty("WeekDayNameFriday", "", "string", "") {}
};

// Index 6 is the last element of the name array and the rightmost column.
class SWeekDayNameSaturday
    : public SAccessorProperty<SDate, String, &SDate::GetWeekDayName<6>, &SDate::SetWeekDayName<6>>
{
public:
    SWeekDayNameSaturday() : SAccessorProperty("WeekDayNameSaturday", "", "string", "") {}
};

// One colour for all seven weekday names; weekends are not set apart in the head as they are in
// the grid.
class SWeekHeadColor
    : public SAccessorProperty<SDate, colour, &SDate::GetColour<SDate::COL_WEEK_HEAD>,
                               &SDate::SetColour<SDate::COL_WEEK_HEAD>>
{
public:
    SWeekHeadColor() : SAccessorProperty("WeekHeadColor", "", "color", "FFFFFAC1") {}
};

// Independent of RenderPos and WeekHeadHeight, so moving the calendar's contents does not move the
// frame. Its setter redraws even when the area is unchanged.
class SWeekHeadFrameArea : public SAccessorProperty<SDate, URect, &SDate::GetWeekHeadFrameArea,
                                                    &SDate::SetWeekHeadFrameArea>
{
public:
    SWeekHeadFrameArea()
        : SAccessorProperty("WeekHeadFrameArea", "", "urect", "{{0,0},{0,0},{0,0},{0,0}}")
    {
    }
};

// Sets how far the first row of cells lies below the render position, and the band in which the
// weekday names are centred vertically. It does not resize the frame image.
class SWeekHeadHeight
    : public SAccessorProperty<SDate, float, &SDate::GetWeekHeadHeight, &SDate::SetWeekHeadHeight>
{
public:
    SWeekHeadHeight() : SAccessorProperty("WeekHeadHeight", "", "float", "20") {}
};

} // namespace SDateProperties
} // namespace CEGUI
