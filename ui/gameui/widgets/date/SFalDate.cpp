/*
 * Draws an SDate window into its geometry buffer. render() gathers the look, scale and font, then
 * adds the background, the day images and numbers, the marks and finally the week head, so the
 * order of the calls sets what lies on top. The rectangles come from SDate itself, which keeps the
 * drawn cells equal to the ones tested for pointer hits. Without a font the texts are left out and
 * the images still appear.
 */
#include "ui/gameui/widgets/date/SFalDate.h"

#include "ui/gameui/widgets/date/SDate.h"
#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/frame/RenderFrameImagery.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"

#include <string>

namespace CEGUI
{
namespace
{
/// What every text of the calendar is drawn with.
struct STextStyle
{
    // May be null; DrawDays and DrawWeekHead check it before they measure or draw text, since
    // DrawCentred does not.
    Font* font;
    uchar size;
    uint glyphType;
    float scale;
};

const ColourRect DATE_WHITE(colour(0xFFFFFFFFu));

/// `text` centred horizontally in `width` from `x`, at `y`.
void DrawCentred(GeometryBuffer& buffer, const STextStyle& style, const String& text, float x,
                 float width, float y, colour tint)
{
    const float extent = style.font->getTextExtent(text, style.size, style.glyphType);
    // Half of the free space goes on the left: a text 16 wide in a width of 40 starts at x + 12. A
    // text wider than the space gives a negative shift and sticks out equally on both sides.
    style.font->drawText(buffer, text, Vector2(x + (width - extent) * 0.5f, y), nullptr,
                         ColourRect(tint), style.size, style.glyphType, style.scale);
}

// Works in two passes, all images first and then all numbers, so a neighbour's image that reaches
// beyond its cell cannot cover a number.
void DrawDays(SDate& date, GeometryBuffer& buffer, const Rect* rects, const STextStyle& style)
{
    SDate::SDayCell cells[SDate::CellCount];
    if (!date.GetDayCells(cells))
        return;
    for (int i = 0; i < SDate::CellCount; ++i)
    {
        // The name is resolved on each draw. A null image skips only this cell's picture, and its
        // number is still drawn.
        if (const Image* image =
                PropertyHelper::stringToImage(date.GetImage(SFalDate::DayImage(cells[i].dayClass))))
            RenderFrameBackground(buffer, rects[i], image, DATE_WHITE, nullptr, HF_LEFT_ALIGNED,
                                  VF_TOP_ALIGNED, IRM_NORMAL, date.getAlpha(), style.scale);
    }
    if (style.font == nullptr)
        return;
    const float height = style.font->getFontHeight(style.size, style.glyphType);
    for (int i = 0; i < SDate::CellCount; ++i)
    {
        const Rect& cell = rects[i];
        // Centres the line in the cell: top 40, cell height 30 and font height 16 give y = 47.
        const float y = cell.d_top + (cell.getHeight() - height) * 0.5f;
        DrawCentred(buffer, style, String(std::to_string(cells[i].day).c_str()), cell.d_left,
                    cell.getWidth(), y, date.GetColourAt(SFalDate::DayColour(cells[i])));
    }
}

void DrawMarks(SDate& date, GeometryBuffer& buffer, const Rect* rects, float scale)
{
    const Image* mark = PropertyHelper::stringToImage(date.GetImage(SDate::IMG_MARKED));
    if (mark == nullptr)
        return;
    for (int i = 0; i < SDate::CellCount; ++i)
    {
        if (date.IsMarked(static_cast<uint>(i)) != 0)
            RenderFrameBackground(buffer, rects[i], mark, DATE_WHITE, nullptr, HF_LEFT_ALIGNED,
                                  VF_BOTTOM_ALIGNED, IRM_NORMAL, date.getAlpha(), scale);
    }
}

void DrawWeekHead(SDate& date, GeometryBuffer& buffer, const STextStyle& style)
{
    // Has to come before GetWeekHeadImages; reading the properties on each draw makes a changed
    // frame image show at the next one.
    date.CacheWeekHeadImages();
    // The frame follows the window's own alpha like the day images.
    RenderFrameImagery(buffer, date.GetWeekHeadFrameArea().asAbsolute(date.getPixelSize()),
                       date.GetWeekHeadImages(), DATE_WHITE, nullptr, HF_STRETCHED, VF_STRETCHED,
                       IRM_NORMAL, date.getAlpha(), style.scale);
    // Placed after the frame, so a missing font removes only the weekday names.
    if (style.font == nullptr)
        return;
    const Vector2 origin = date.GetRenderPos().asAbsolute(date.getPixelSize());
    const float height = style.font->getFontHeight(style.size, style.glyphType);
    const float y = origin.d_y + (date.GetWeekHeadHeight() - height) * 0.5f;
    // Uses the day cells' width, and below it their left edge, so each name stands over its
    // column.
    const float width = date.GetDayImgSize().d_x;
    float x = origin.d_x + date.GetDateXOffset();
    for (int day = 0; day < 7; ++day)
    {
        DrawCentred(buffer, style, date.GetDayName(day), x, width, y,
                    date.GetColourAt(SDate::COL_WEEK_HEAD));
        x += width;
    }
}
} // namespace

const char* const SFalDate::TypeName = "Falagard/Date";

SFalDate::SFalDate(const String& type) : WindowRenderer(type, String("Window"))
{
}

SDate::ImageSlot SFalDate::DayImage(SDate::DayClass dayClass)
{
    switch (dayClass)
    {
    case SDate::DAY_TODAY:
        return SDate::IMG_TODAY;
    case SDate::DAY_PASSED:
        return SDate::IMG_PASSED;
    case SDate::DAY_PRESENT:
        return SDate::IMG_PRESENT_MONTH;
    // Takes DAY_NEXT, the one class without its own case.
    default:
        return SDate::IMG_NEXT_MONTH;
    }
}

SDate::ColourSlot SFalDate::DayColour(const SDate::SDayCell& cell)
{
    // Weekdays count from 0 for Sunday, so 0 and 6 are the two weekend columns.
    const bool weekend = cell.weekDay == 0 || cell.weekDay == 6;
    switch (cell.dayClass)
    {
    case SDate::DAY_PASSED:
        return weekend ? SDate::COL_PASSED_WEEKEND : SDate::COL_PASSED;
    // Today shares the colours of the later days in the month; only its image sets it apart.
    case SDate::DAY_TODAY:
    case SDate::DAY_PRESENT:
        return weekend ? SDate::COL_PRESENT_WEEKEND : SDate::COL_PRESENT;
    default:
        return weekend ? SDate::COL_NEXT_WEEKEND : SDate::COL_NEXT;
    }
}

void SFalDate::render()
{
    auto* date = dynamic_cast<SDate*>(getWindow());
    // The renderer draws nothing when attached to a window of another type.
    if (date == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*date, "SFalDate", "render");
    if (look == nullptr)
        return;
    GeometryBuffer* buffer = date->getGeometryBuffer();
    if (buffer == nullptr)
        return;
    const float scale = date->getEffectiveScale();
    look->getStateImagery(String("BackgroundState")).render(*date, nullptr, nullptr, scale);
    // The window's own font comes first, then the system default. Both can be null, which is why
    // the style is passed on with a font that may be missing.
    Font* font = date->getFont();
    if (font == nullptr)
        font = System::getSingleton().getDefaultFont();
    const STextStyle style{font, static_cast<uchar>(date->getFontSize()), date->getGlyphType(),
                           scale};
    // Computed once and shared by the day and mark passes, so a mark lies exactly on its day.
    Rect rects[SDate::CellCount];
    date->GetCellRects(rects);
    DrawDays(*date, *buffer, rects, style);
    DrawMarks(*date, *buffer, rects, scale);
    DrawWeekHead(*date, *buffer, style);
}
} // namespace CEGUI
