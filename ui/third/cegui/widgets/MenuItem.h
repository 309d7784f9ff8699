#pragma once

#include "ui/third/cegui/widgets/ItemEntry.h"

namespace CEGUI
{
class PopupMenu;

/// An item of a menu bar or popup menu ("CEGUI/MenuItem") with an optional popup menu child.
/// A press (left button or touch) opens or closes its popup through the parent menu; a release
/// over the item clicks it (EventClicked) and closes the menus the click came through; hovering
/// over an item while a sibling's popup is open switches to its popup. UI thread only.
class MenuItem : public ItemEntry
{
public:
    static const char* const WidgetTypeName;

    MenuItem(const String& type, const String& name);

    bool isHovering() const { return d_hovering; }
    bool isPushed() const { return d_pushed; }
    bool isOpened() const { return d_opened; }
    /// The popup menu, or null.
    PopupMenu* getPopupMenu() const { return d_popup; }

    /// Replaces the popup (null: none), destroying an old one destroyed by its parent.
    void setPopupMenu(PopupMenu* popup) { setPopupMenu_impl(popup, true); }
    /// Opens the popup; `notify` lets a parent menu bar or popup menu place and open it.
    void openPopupMenu(bool notify = true);
    /// Closes the popup; `notify` lets a parent menu that allows one popup close it.
    void closePopupMenu(bool notify = true);
    /// Closes an open popup or opens a closed one; true when it opened.
    bool togglePopupMenu();
    /// Closes the popup menus up to the top one this item lies in; false when the item is not
    /// in a popup menu.
    bool closeAllMenuItemPopups();

protected:
    /// Hover follows the point (screen pixels): over the item while nothing else holds the
    /// input, or while the item does.
    void updateInternalState(const Vector2& position);
    void setPopupMenu_impl(PopupMenu* popup, bool addAsChild);
    virtual void onClicked(WindowEventArgs& e);

    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onMouseLeaves(MouseEventArgs& e) override;
    void onTextChanged(WindowEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void addChild_impl(Window* child, bool first) override;
    void removeChild_impl(Window* child) override;
    bool testClassName_impl(const String& className) const override;

private:
    /// The press shared by the left button and touches.
    void press(const Vector2& position);
    /// The release shared by the left button and touches: a click when the popup was not just
    /// closed and the sheet's target at the mouse cursor is this item.
    void release();

    bool d_pushed = false;
    bool d_hovering = false;
    bool d_opened = false;
    bool d_popupWasClosed = false;
    /// Not owned: a child of this item.
    PopupMenu* d_popup = nullptr;
};
} // namespace CEGUI
