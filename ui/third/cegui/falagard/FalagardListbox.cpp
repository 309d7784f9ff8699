/*
 * Draws a list box in two layers: the look's state imagery, then the items on top. The item area
 * is chosen by trying names in order of preference for the scroll bars that show, and the scroll
 * positions then shift the items under that fixed area. Items are stacked by their own pixel
 * heights, and those that fall outside the area are skipped.
 */
#include "ui/third/cegui/falagard/FalagardListbox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/ListboxItem.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

#include <algorithm>

namespace CEGUI
{
const char* const FalagardListbox::TypeName = "Falagard/Listbox";

FalagardListbox::FalagardListbox(const String& type) : ListboxWindowRenderer(type)
{
}

Listbox* FalagardListbox::listbox() const
{
    return dynamic_cast<Listbox*>(d_window);
}

Rect FalagardListbox::itemArea(const WidgetLookFeel& look, const Window& window, bool vertVisible,
                               bool horzVisible)
{
    String suffix;
    if (horzVisible)
        suffix += "H";
    if (vertVisible)
        suffix += "V";
    // Candidates run from most to least specific. With both bars shown they are
    // "ItemRenderingAreaHVScroll", "ItemRenderAreaHVScroll", "ItemRenderingArea" and
    // "ItemRenderArea"; with none, just the last two.
    std::vector<String> names;
    if (!suffix.empty())
    {
        names.push_back(String("ItemRenderingArea") + suffix + "Scroll");
        names.push_back(String("ItemRenderArea") + suffix + "Scroll");
    }
    names.push_back(String("ItemRenderingArea"));
    names.push_back(String("ItemRenderArea"));
    for (const String& name : names)
    {
        if (!look.isNamedAreaDefined(name))
            continue;
        // The first defined name decides: if its area can't be evaluated, the loop ends rather
        // than trying the next.
        try
        {
            return look.getNamedArea(name).getArea().getPixelRect(window);
        }
        catch (...)
        {
            // An area that cannot be evaluated leaves the items no room.
            break;
        }
    }
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

Rect FalagardListbox::getListRenderArea() const
{
    const Listbox* list = listbox();
    if (!list)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardListbox::getListRenderArea: wlf is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Both bars must exist, shown or not, as their visibility selects the area.
    const Scrollbar* vert = list->getVertScrollbar();
    if (!vert)
    {
        logThroughRoute("FalagardListbox::getListRenderArea(void) const: vertScrollbar is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const Scrollbar* horz = list->getHorzScrollbar();
    if (!horz)
    {
        logThroughRoute("FalagardListbox::getListRenderArea(void) const: horzScrollbar is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return itemArea(*look, *list, vert->isVisible(true), horz->isVisible(true));
}

void FalagardListbox::cacheListboxBaseImagery()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardListbox::cacheListboxBaseImagery: wlf is null. ");
        return;
    }
    look->getStateImagery(d_window->isDisabled() ? "Disabled" : "Enabled")
        .render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

void FalagardListbox::render()
{
    Listbox* list = listbox();
    if (!list)
        return;
    cacheListboxBaseImagery();
    GeometryBuffer* buffer = list->getGeometryBuffer();
    // cacheListboxBaseImagery() has logged a missing look by now, so this return is silent and
    // spares a second log from getListRenderArea().
    if (!buffer || !getLookNFeel())
        return;
    const Rect area = getListRenderArea();
    const Scrollbar* vert = list->getVertScrollbar();
    const Scrollbar* horz = list->getHorzScrollbar();
    const float left = area.d_left - (horz ? horz->getScrollPosition() : 0.0f);
    float top = area.d_top - (vert ? vert->getScrollPosition() : 0.0f);
    // With an area 100 wide and a widest item of 140, rows are 140 wide; when the items are
    // narrower, rows still fill the area.
    const float width = std::max(area.getWidth(), list->getWidestItemWidth());
    const float alpha = list->getEffectiveAlpha();
    const uint glyphType = list->getGlyphType();
    const float scale = list->getEffectiveScale();
    for (size_t i = 0; i < list->getItemCount(); ++i)
    {
        const ListboxItem* item = list->getListboxItemFromIndex(i);
        const float height = item->getPixelSize().d_height;
        const Rect itemRect(left, top, left + width, top + height);
        // Moves on before the clip test, so skipped items still take up their height. With the
        // area's top at 10, a scroll position of 15 and items 20 high, the first row spans -5 to
        // 15 and shows 10 to 15.
        top += height;
        const Rect clipper = itemRect.getIntersection(area);
        if (clipper.getWidth() == 0.0f || clipper.getHeight() == 0.0f)
            continue;
        item->draw(*buffer, itemRect, alpha, &clipper, glyphType, scale);
    }
}
} // namespace CEGUI
