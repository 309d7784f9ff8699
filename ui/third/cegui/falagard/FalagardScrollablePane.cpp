/*
 * Works out the part of a scrollable pane in which content shows, choosing the look's named area
 * by which scroll bars are visible. getViewableArea() gives it relative to the pane, and
 * getUnclippedInnerRect() moves that result to the pane's place on the screen. Both work from the
 * current state on each call, so the result can change as bars come and go.
 */
#include "ui/third/cegui/falagard/FalagardScrollablePane.h"

#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/ScrollablePane.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

namespace CEGUI
{
const char* const FalagardScrollablePane::TypeName = "Falagard/ScrollablePane";

FalagardScrollablePane::FalagardScrollablePane(const String& type)
    : ScrollablePaneWindowRenderer(type)
{
}

Rect FalagardScrollablePane::getViewableArea() const
{
    const auto* pane = dynamic_cast<const ScrollablePane*>(d_window);
    // A window of another type is treated as having no look, so `pane` is non-null below.
    const WidgetLookFeel* look = pane ? getLookNFeel() : nullptr;
    if (!look)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const Scrollbar* vert = pane->getVertScrollbar();
    const Scrollbar* horz = pane->getHorzScrollbar();
    const bool vertShown = vert && vert->isVisible(true);
    const bool horzShown = horz && horz->isVisible(true);
    try
    {
        if (vertShown || horzShown)
        {
            // H goes before V: both bars give "ViewableAreaHVScroll", the vertical bar alone
            // "ViewableAreaVScroll". A name the look lacks falls through to the plain
            // "ViewableArea".
            String name("ViewableArea");
            if (horzShown)
                name += "H";
            if (vertShown)
                name += "V";
            name += "Scroll";
            if (look->isNamedAreaDefined(name))
                return look->getNamedArea(name).getArea().getPixelRect(*pane);
        }
        return look->getNamedArea("ViewableArea").getArea().getPixelRect(*pane);
    }
    catch (...)
    {
        // An area that cannot be evaluated shows nothing.
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

Rect FalagardScrollablePane::getUnclippedInnerRect() const
{
    if (!d_window || !getLookNFeel())
        return WindowRenderer::getUnclippedInnerRect();
    Rect area = getViewableArea();
    area.offset(d_window->getUnclippedOuterRect().getPosition());
    return area;
}
} // namespace CEGUI
