#pragma once

#include "ui/gameui/widgets/frame/FrameImageSet.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

namespace CEGUI
{
/// The month calendar: a head band with the weekday names over six weeks of day cells showing
/// the month of the stored current time. Each cell shows a background image and a coloured day
/// number by its class (passed, today, later in the month, next month) and a marker image when
/// marked; a pointer release over a day cell fires SUIE_SelDate. Dates come from the C
/// library's local time: the grid starts on the Sunday on or before the first of the month.
class SDate : public PropertyChain<SDate, Window>
{
public:
    static const char* const WidgetTypeName;
    static constexpr int CellCount = 42;

    /// The six image names, in the order the widget keeps them.
    enum ImageSlot
    {
        IMG_PASSED,
        IMG_PRESENT_MONTH,
        IMG_NEXT_MONTH,
        IMG_TODAY,
        IMG_TODAY_ICON,
        IMG_MARKED,
        IMG_COUNT
    };
    /// The seven colours, in the order the widget keeps them.
    enum ColourSlot
    {
        COL_PASSED_WEEKEND,
        COL_PASSED,
        COL_PRESENT_WEEKEND,
        COL_PRESENT,
        COL_NEXT_WEEKEND,
        COL_NEXT,
        COL_WEEK_HEAD,
        COL_COUNT
    };
    /// How a day cell is drawn.
    enum DayClass
    {
        DAY_PASSED,
        DAY_TODAY,
        DAY_PRESENT,
        DAY_NEXT
    };
    /// One day of the grid.
    struct SDayCell
    {
        int day = 0;     ///< day of month, 1 to 31
        int weekDay = 0; ///< 0 Sunday to 6 Saturday
        DayClass dayClass = DAY_NEXT;
    };

    SDate(const String& type, const String& name);

    // Script-facing operations.
    /// Stores `time` (seconds since 1970) and redraws, unless it is the current time.
    void SetCurTime(uint32_t time);
    int64_t GetCurTime() const { return m_CurTime; }
    /// The month of the current time, 1 to 12; 0 when it has no local time.
    int GetCurMonth() const;
    /// Moves the current time to month `month` counted from 0, keeping day of month and clock
    /// time; values outside 0 to 11 and days past the month's end roll over. Nothing when the
    /// month is the shown one.
    void SetCurMonth(int month);
    /// Marks the day cell of `time` (seconds since 1970, signed 32 bits: times after 2038
    /// cannot be given) and redraws; a time outside the grid marks nothing.
    void SetMarked(int32_t time);
    /// Clears every mark and redraws.
    void ClearAllMark();
    /// The mark of cell `index`; 0 past the last cell.
    int IsMarked(uint index) const;

    /// The 42 days of the grid of the current time; false (and `cells` untouched) when the
    /// current time has no local time.
    bool GetDayCells(SDayCell cells[CellCount]) const;
    /// The 42 cell rectangles in window pixels, row by row.
    void GetCellRects(Rect rects[CellCount]) const;
    /// The cell holding `point` (window pixels; left and top edges inside, right and bottom
    /// edges outside), or -1; -1 without a renderer.
    int GetDayCellAt(const Vector2& point) const;

    /// Reads the nine week-head frame images from the look's image properties.
    void CacheWeekHeadImages();
    const FrameImageSet& GetWeekHeadImages() const { return m_WeekHeadImages; }

    // Property accessors.
    float GetWeekHeadHeight() const { return m_WeekHeadHeight; }
    void SetWeekHeadHeight(float height);
    float GetDateXOffset() const { return m_DateXOffset; }
    void SetDateXOffset(float offset);
    template <int Slot> String GetImageName() const { return m_ImageNames[Slot]; }
    template <int Slot> void SetImageName(const String& name) { SetImage(Slot, name); }
    const String& GetImage(ImageSlot slot) const { return m_ImageNames[slot]; }
    Point GetDayImgSize() const { return m_DayImgSize; }
    void SetDayImgSize(const Point& size);
    UVector2 GetTodayIconPos() const { return m_TodayIconPos; }
    void SetTodayIconPos(const UVector2& pos);
    UVector2 GetRenderPos() const { return m_RenderPos; }
    void SetRenderPos(const UVector2& pos);
    URect GetWeekHeadFrameArea() const { return m_WeekHeadFrameArea; }
    /// Always stores and redraws.
    void SetWeekHeadFrameArea(const URect& area);
    template <int Day> String GetWeekDayName() const { return m_WeekDayNames[Day]; }
    template <int Day> void SetWeekDayName(const String& name) { SetDayName(Day, name); }
    const String& GetDayName(int day) const { return m_WeekDayNames[day]; }
    template <int Slot> colour GetColour() const { return m_Colours[Slot]; }
    template <int Slot> void SetColour(const colour& value) { SetColourAt(Slot, value); }
    colour GetColourAt(ColourSlot slot) const { return m_Colours[slot]; }

    /// The window's count plus the members this class adds and its image names' bytes.
    size_t GetUsedBytes() const override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onMouseButtonUp(MouseEventArgs& e) override;

private:
    void SetImage(int slot, const String& name);
    void SetDayName(int day, const String& name);
    void SetColourAt(int slot, const colour& value);

    float m_WeekHeadHeight = 20.0f;
    float m_DateXOffset = 3.0f;
    FrameImageSet m_WeekHeadImages;
    int64_t m_CurTime = 0;
    String m_ImageNames[IMG_COUNT];
    Point m_DayImgSize{0.0f, 0.0f};
    UVector2 m_TodayIconPos;
    UVector2 m_RenderPos;
    URect m_WeekHeadFrameArea;
    String m_WeekDayNames[7];
    colour m_Colours[COL_COUNT];
    int32_t m_Marks[CellCount] = {};
};

class SDateFactory : public SWidgetFactory<SDate>
{
public:
    SDateFactory() : SWidgetFactory(SDate::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SDateFactory Instance;
};
} // namespace CEGUI
