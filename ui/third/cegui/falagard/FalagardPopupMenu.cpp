/*
 * Gives the popup menu's item area by asking the look for a named area on every call and
 * converting it to pixels for the attached window, with nothing cached here.
 */
#include "ui/third/cegui/falagard/FalagardPopupMenu.h"

#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
const char* const FalagardPopupMenu::TypeName = "Falagard/PopupMenu";

FalagardPopupMenu::FalagardPopupMenu(const String& type)
    : ItemListBaseWindowRenderer(type, "PopupMenu")
{
}

Rect FalagardPopupMenu::getItemRenderArea() const
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    return look->getNamedArea("ItemRenderArea").getArea().getPixelRect(*d_window);
}
} // namespace CEGUI
