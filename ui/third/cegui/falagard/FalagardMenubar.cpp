/*
 * Draws a menu bar's background from its look and gives the area its items are laid out in. Both
 * methods fetch the look afresh and log when there is none.
 */
#include "ui/third/cegui/falagard/FalagardMenubar.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
const char* const FalagardMenubar::TypeName = "Falagard/Menubar";

FalagardMenubar::FalagardMenubar(const String& type) : ItemListBaseWindowRenderer(type, "Menubar")
{
}

void FalagardMenubar::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardMenubar::render: wlf is null. ");
        return;
    }
    look->getStateImagery(d_window->isDisabled() ? "Disabled" : "Enabled")
        .render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

Rect FalagardMenubar::getItemRenderArea() const
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardMenubar::getItemRenderArea: wlf is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    // No scroll-bar variants or fallback names here: the look is expected to define this one area.
    return look->getNamedArea("ItemRenderArea").getArea().getPixelRect(*d_window);
}
} // namespace CEGUI
