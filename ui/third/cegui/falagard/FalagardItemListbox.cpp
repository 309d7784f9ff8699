/*
 * Draws the list's background and works out where its items go. The item area depends on which
 * scroll bars show at the time of the call, so it can change as they appear or go. The name for
 * those bars is tried first, and the plain area serves as the fallback.
 */
#include "ui/third/cegui/falagard/FalagardItemListbox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/ItemListbox.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

namespace CEGUI
{
const char* const FalagardItemListbox::TypeName = "Falagard/ItemListbox";

FalagardItemListbox::FalagardItemListbox(const String& type)
    : ItemListBaseWindowRenderer(type, String("ItemListbox"))
{
}

void FalagardItemListbox::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardItemListbox::render: wlf is null. ");
        return;
    }
    look->getStateImagery(d_window->isDisabled() ? "Disabled" : "Enabled")
        .render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

Rect FalagardItemListbox::getItemRenderArea() const
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardItemListbox::getItemRenderArea: wlf is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const auto* list = dynamic_cast<const ScrolledItemListBase*>(d_window);
    const Scrollbar* vert = list ? list->getVertScrollbar() : nullptr;
    const Scrollbar* horz = list ? list->getHorzScrollbar() : nullptr;
    const bool vertShown = vert && vert->isVisible(true);
    const bool horzShown = horz && horz->isVisible(true);
    // Covers both lookups, so a failure in the variant gives an empty area, not a retry with the
    // plain one.
    try
    {
        if (vertShown || horzShown)
        {
            String name("ItemRenderArea");
            // "H" must come before "V": with both bars shown the name is "ItemRenderAreaHVScroll".
            if (horzShown)
                name += "H";
            if (vertShown)
                name += "V";
            name += "Scroll";
            // A look need not define each variant; an undefined one falls through to the plain
            // area.
            if (look->isNamedAreaDefined(name))
                return look->getNamedArea(name).getArea().getPixelRect(*d_window);
        }
        return look->getNamedArea("ItemRenderArea").getArea().getPixelRect(*d_window);
    }
    catch (...)
    {
        // An area that cannot be evaluated holds no items.
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
}
} // namespace CEGUI
