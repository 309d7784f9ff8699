/*
 * Resolves a scale-plus-offset value to pixels, against the window's own pixel size or against a
 * container's size, with one switch choosing the axis for both.
 */
#include "ui/third/cegui/falagard/UnifiedDim.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
float UnifiedDim::getValue_impl(const Window& wnd) const
{
    return valueAgainst(wnd.getPixelSize());
}

float UnifiedDim::getValue_impl(const Window&, const Rect& container) const
{
    return valueAgainst(container.getSize());
}

float UnifiedDim::valueAgainst(const Size& base) const
{
    switch (d_what)
    {
    // Only the axis counts: scale 0.5 plus offset 10 on a 200 by 100 base gives 110 here and 60
    // below.
    case DT_LEFT_EDGE:
    case DT_X_POSITION:
    case DT_RIGHT_EDGE:
    case DT_WIDTH:
    case DT_X_OFFSET:
        return d_value.asAbsolute(base.d_width);
    case DT_TOP_EDGE:
    case DT_Y_POSITION:
    case DT_BOTTOM_EDGE:
    case DT_HEIGHT:
    case DT_Y_OFFSET:
        return d_value.asAbsolute(base.d_height);
    default:
        logThroughRoute("UnifiedDim::getValue - unknown or unsupported DimensionType encountered.");
        return 0.0f;
    }
}
} // namespace CEGUI
