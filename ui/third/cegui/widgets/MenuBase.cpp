/*
 * Keeps one item popup open at a time in a menu, or several when the setting allows it. Menu items
 * ask for a change through changePopupMenuItem, which closes the current popup, opens the next and
 * fires the events. It calls the items with notify off, so they act on their own popups instead of
 * asking the menu again. Hiding a menu limited to one popup closes that popup.
 */
#include "ui/third/cegui/widgets/MenuBase.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/MenuBaseProperties.h"
#include "ui/third/cegui/widgets/MenuItem.h"
#include "ui/third/cegui/widgets/PopupMenu.h"

namespace CEGUI
{
namespace
{
MenuBaseProperties::ItemSpacing s_menuItemSpacing;
MenuBaseProperties::AllowMultiplePopups s_menuAllowMultiplePopups;
} // namespace

PropertyInitializer MenuBase::d_propertyInitializer{&s_menuItemSpacing, &s_menuAllowMultiplePopups};

MenuBase::MenuBase(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool MenuBase::testClassName_impl(const String& className) const
{
    return className == "MenuBase" || ItemListBase::testClassName_impl(className);
}

void MenuBase::setItemSpacing(float spacing)
{
    d_itemSpacing = spacing;
    handleUpdatedItemData();
}

void MenuBase::setAllowMultiplePopups(bool setting)
{
    d_allowMultiplePopups = setting;
}

void MenuBase::changePopupMenuItem(MenuItem* item)
{
    if (!d_allowMultiplePopups && d_popupItem == item)
        return;
    if (!d_allowMultiplePopups && d_popupItem)
    {
        // The event takes the popup now, because d_popupItem is already null by the time it fires.
        WindowEventArgs closed(d_popupItem->getPopupMenu());
        d_popupItem->closePopupMenu(false);
        d_popupItem = nullptr;
        onPopupClosed(closed);
    }
    if (item)
    {
        WindowEventArgs opened(item->getPopupMenu());
        d_popupItem = item;
        d_popupItem->openPopupMenu(false);
        onPopupOpened(opened);
    }
}

void MenuBase::onPopupOpened(WindowEventArgs& e)
{
    fireEvent(EventPopupOpened, e);
}

void MenuBase::onPopupClosed(WindowEventArgs& e)
{
    fireEvent(EventPopupClosed, e);
}

void MenuBase::onHidden(WindowEventArgs& e)
{
    // A hidden menu leaves no popup of its items open.
    if (!d_allowMultiplePopups)
        changePopupMenuItem(nullptr);
    ItemListBase::onHidden(e);
}

void MenuBase::onChildRemoved(WindowEventArgs& e)
{
    // The pointer is not owned, so it must not outlast the child.
    if (e.window == d_popupItem)
        d_popupItem = nullptr;
    ItemListBase::onChildRemoved(e);
}
} // namespace CEGUI
