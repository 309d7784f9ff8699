/*
 * Measures a window found by name suffix. Edges come from its stored area resolved against its
 * parent's pixel size, while width and height come from its own pixel size.
 */
#include "ui/third/cegui/falagard/WidgetDim.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
size_t WidgetDim::GetUsedBytes() const
{
    return 28 + d_widgetName.GetUsedBytes() + operandUsedBytes();
}

float WidgetDim::getValue_impl(const Window& wnd) const
{
    const Window* widget = findSourceWindow(wnd, d_widgetName);
    if (!widget)
    {
        logThroughRoute("WidgetDim::getValue_impl(const Window& wnd) const: widget is null. ");
        return 0.0f;
    }
    const Size parent = widget->getParentPixelSize();
    const URect& area = widget->getArea();
    switch (d_what)
    {
    case DT_LEFT_EDGE:
    case DT_X_POSITION:
        return area.d_min.d_x.asAbsolute(parent.d_width);
    case DT_TOP_EDGE:
    case DT_Y_POSITION:
        return area.d_min.d_y.asAbsolute(parent.d_height);
    // For example, a right edge of scale 1 and offset -5 in a parent 200 wide gives 195, measured
    // from the parent's left side.
    case DT_RIGHT_EDGE:
        return area.d_max.d_x.asAbsolute(parent.d_width);
    case DT_BOTTOM_EDGE:
        return area.d_max.d_y.asAbsolute(parent.d_height);
    case DT_WIDTH:
        return widget->getPixelSize().d_width;
    case DT_HEIGHT:
        return widget->getPixelSize().d_height;
    // Offsets are accepted but count as zero, without the log entry an unsupported type gets.
    case DT_X_OFFSET:
    case DT_Y_OFFSET:
        return 0.0f;
    default:
        logThroughRoute("WidgetDim::getValue - unknown or unsupported DimensionType encountered.");
        return 0.0f;
    }
}

float WidgetDim::getValue_impl(const Window& wnd, const Rect&) const
{
    return getValue(wnd);
}
} // namespace CEGUI
