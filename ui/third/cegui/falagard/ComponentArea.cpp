/*
 * Works out the pixel rectangle of a component from four dimensions or from one property
 * definition. Both getPixelRect overloads choose the source first: while a definition is set, the
 * four dimensions are not read. The container travels down as a pointer, and null selects the
 * window form of a dimension. Left and top are evaluated before right and bottom, because a width
 * or height is added to them.
 */
#include "ui/third/cegui/falagard/ComponentArea.h"

#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
/// The value of `dim` when its role is `first` or `second`, else 0.
float edgeValue(const Dimension& dim, DimensionType first, DimensionType second, const Window& wnd,
                const Rect* container)
{
    const BaseDim* base = dim.getBaseDimension();
    const DimensionType type = dim.getDimensionType();
    // The role is checked before the term is evaluated, so a term with an unfitting role is not
    // asked for a value.
    if (!base || (type != first && type != second))
        return 0.0f;
    return container ? base->getValue(wnd, *container) : base->getValue(wnd);
}

/// The far edge: the edge value, or `near` plus the extent.
float farEdge(const Dimension& dim, DimensionType edge, DimensionType extent, float near,
              const Window& wnd, const Rect* container)
{
    // With `near` 10, a value of 30 gives 40 as an extent but 30 as an edge. A missing term gives
    // 0, not `near`.
    const float value = edgeValue(dim, edge, extent, wnd, container);
    return dim.getDimensionType() == extent && dim.getBaseDimension() ? near + value : value;
}
} // namespace

Rect ComponentArea::getPixelRect(const Window& wnd) const
{
    return isAreaFetchedFromProperty() ? propertyRect(wnd) : dimensionRect(wnd, nullptr);
}

Rect ComponentArea::getPixelRect(const Window& wnd, const Rect& container) const
{
    Rect rect = isAreaFetchedFromProperty() ? propertyRect(wnd) : dimensionRect(wnd, &container);
    rect.offset(Point(container.d_left, container.d_top));
    return rect;
}

Rect ComponentArea::propertyRect(const Window& wnd) const
{
    URect area;
    if (const auto* rect = dynamic_cast<const PropertyURectTmpl*>(d_areaProperty))
        rect->getTypedValue(&wnd, area);
    return area.asAbsolute(wnd.getPixelSize());
}

Rect ComponentArea::dimensionRect(const Window& wnd, const Rect* container) const
{
    const float left = edgeValue(d_left, DT_LEFT_EDGE, DT_X_POSITION, wnd, container);
    const float top = edgeValue(d_top, DT_TOP_EDGE, DT_Y_POSITION, wnd, container);
    const float right = farEdge(d_right_or_width, DT_RIGHT_EDGE, DT_WIDTH, left, wnd, container);
    const float bottom =
        farEdge(d_bottom_or_height, DT_BOTTOM_EDGE, DT_HEIGHT, top, wnd, container);
    return Rect(left, top, right, bottom);
}
} // namespace CEGUI
