#pragma once

#include "ui/third/cegui/widgets/ItemListBase.h"

namespace CEGUI
{
class MenuItem;

/// The base of menu bars and popup menus: item lists of menu items with a spacing between
/// items and the menu item whose popup is open. Unless several popups are allowed, opening an
/// item's popup closes the one open before (EventPopupClosed, then EventPopupOpened, each with
/// the popup menu as the window). UI thread only.
class MenuBase : public PropertyChain<MenuBase, ItemListBase>
{
public:
    /// The class table: "ItemSpacing", "AllowMultiplePopups".
    static PropertyInitializer d_propertyInitializer;

    MenuBase(const String& type, const String& name);

    float getItemSpacing() const { return d_itemSpacing; }
    bool isMultiplePopupsAllowed() const { return d_allowMultiplePopups; }
    /// The item whose popup was opened last, or null.
    MenuItem* getPopupMenuItem() const { return d_popupItem; }

    /// Stores the spacing and lays the items out again.
    void setItemSpacing(float spacing);
    void setAllowMultiplePopups(bool setting);
    /// Makes `item` the one with the open popup (null: none): closes the open one unless
    /// several are allowed, then opens the new one.
    void changePopupMenuItem(MenuItem* item);

protected:
    virtual void onPopupOpened(WindowEventArgs& e);
    virtual void onPopupClosed(WindowEventArgs& e);

    void onHidden(WindowEventArgs& e) override;
    void onChildRemoved(WindowEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

    float d_itemSpacing = 10.0f;
    /// Not owned: a child item of this menu.
    MenuItem* d_popupItem = nullptr;
    bool d_allowMultiplePopups = false;
};
} // namespace CEGUI
