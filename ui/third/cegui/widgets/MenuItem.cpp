#include "ui/third/cegui/widgets/MenuItem.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/MenuBase.h"
#include "ui/third/cegui/widgets/PopupMenu.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace CEGUI
{
namespace
{
Vector2 mouseCursorPosition()
{
    const MouseCursor* cursor = MouseCursor::getSingletonPtr();
    return cursor ? cursor->getPosition() : Vector2();
}
} // namespace

const char* const MenuItem::WidgetTypeName = "CEGUI/MenuItem";

MenuItem::MenuItem(const String& type, const String& name) : ItemEntry(type, name)
{
}

bool MenuItem::testClassName_impl(const String& className) const
{
    return className == "MenuItem" || ItemEntry::testClassName_impl(className);
}

void MenuItem::updateInternalState(const Vector2& position)
{
    const bool wasHovering = d_hovering;
    d_hovering = false;
    const Window* capture = getCaptureWindow();
    if (!capture)
    {
        const System* system = System::getSingletonPtr();
        d_hovering = system && system->getWindowContainingMouse() == this && isHit(position);
    }
    else
    {
        d_hovering = capture == this && isHit(position);
    }
    if (wasHovering == d_hovering)
        return;
    // Hovering over an item while a sibling's popup is open switches to this item's popup.
    auto* menu = dynamic_cast<MenuBase*>(getParent());
    if (d_hovering && menu && !menu->isMultiplePopupsAllowed())
    {
        const MenuItem* open = menu->getPopupMenuItem();
        if (open && open != this)
            openPopupMenu();
    }
    invalidate();
}

void MenuItem::setPopupMenu_impl(PopupMenu* popup, bool addAsChild)
{
    if (popup == d_popup)
        return;
    PopupMenu* old = d_popup;
    d_popup = popup;
    d_opened = false;
    if (old)
    {
        removeChildWindow(old);
        if (old->isDestroyedByParent())
        {
            if (WindowManager* manager = WindowManager::getSingletonPtr())
                manager->destroyWindow(old);
        }
    }
    if (popup && addAsChild)
        addChildWindow(popup);
    invalidate();
}

void MenuItem::openPopupMenu(bool notify)
{
    if (!d_popup || d_opened)
        return;
    d_popupWasClosed = false;
    Window* parent = getParent();
    if (notify && parent)
    {
        // A bar's item drops its popup below it, a popup's item beside it; the menu opens it.
        if (parent->testClassName("Menubar"))
        {
            d_popup->setPosition(UVector2(UDim(0.0f, 0.0f), UDim(0.0f, getPixelSize().d_height)));
            static_cast<MenuBase*>(parent)->changePopupMenuItem(this);
            return;
        }
        if (parent->testClassName("PopupMenu"))
        {
            d_popup->setPosition(UVector2(UDim(0.0f, getPixelSize().d_width), UDim(0.0f, 0.0f)));
            static_cast<MenuBase*>(parent)->changePopupMenuItem(this);
            return;
        }
    }
    d_opened = true;
    d_popup->openPopupMenu(false);
    invalidate();
}

void MenuItem::closePopupMenu(bool notify)
{
    if (!d_popup || !d_opened)
        return;
    auto* menu = notify ? dynamic_cast<MenuBase*>(getParent()) : nullptr;
    if (menu && !menu->isMultiplePopupsAllowed())
    {
        // The menu closes it and calls back without notifying.
        menu->changePopupMenuItem(nullptr);
        return;
    }
    // A menu that allows several popups leaves closing to the item: otherwise nothing would
    // ever close it.
    d_opened = false;
    d_popup->closePopupMenu(false);
    invalidate();
}

bool MenuItem::togglePopupMenu()
{
    if (d_opened)
    {
        closePopupMenu();
        return false;
    }
    openPopupMenu();
    return true;
}

bool MenuItem::closeAllMenuItemPopups()
{
    auto* popup = dynamic_cast<PopupMenu*>(getParent());
    if (!popup)
        return false;
    if (auto* owner = dynamic_cast<MenuItem*>(popup->getParent()))
    {
        // Up to the item whose menu is not a popup, which closes its own.
        if (!owner->closeAllMenuItemPopups())
            owner->closePopupMenu();
    }
    else
    {
        popup->closePopupMenu();
    }
    return true;
}

void MenuItem::onClicked(WindowEventArgs& e)
{
    // A click that opened no popup ends the menu it came through.
    if (!d_opened && !d_popupWasClosed)
        closeAllMenuItemPopups();
    d_popupWasClosed = false;
    fireEvent(EventClicked, e);
}

void MenuItem::press(const Vector2& position)
{
    d_popupWasClosed = false;
    if (!captureInput())
        return;
    d_pushed = true;
    updateInternalState(position);
    d_popupWasClosed = !togglePopupMenu();
    invalidateWithFlags(RR_CONTENT);
}

void MenuItem::release()
{
    releaseInput();
    if (d_popupWasClosed)
        return;
    // The mouse cursor decides, for touches too: the UI keeps it at the last touch.
    const System* system = System::getSingletonPtr();
    const Window* sheet = system ? system->getGUISheet() : nullptr;
    if (sheet && sheet->getTargetChildAtPosition(mouseCursorPosition()) == this)
    {
        WindowEventArgs args(this);
        onClicked(args);
    }
}

void MenuItem::onMouseMove(MouseEventArgs& e)
{
    ItemEntry::onMouseMove(e);
    updateInternalState(e.position);
    ++e.handled;
}

void MenuItem::onMouseButtonDown(MouseEventArgs& e)
{
    ItemEntry::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    press(e.position);
    ++e.handled;
}

void MenuItem::onMouseButtonUp(MouseEventArgs& e)
{
    ItemEntry::onMouseButtonUp(e);
    if (e.button != LeftButton)
        return;
    release();
    ++e.handled;
}

void MenuItem::onTouchDown(TouchEventArgs& e)
{
    ItemEntry::onTouchDown(e);
    press(e.position);
    ++e.handled;
}

void MenuItem::onTouchUp(TouchEventArgs& e)
{
    ItemEntry::onTouchUp(e);
    release();
    ++e.handled;
}

void MenuItem::onTouchMove(TouchEventArgs& e)
{
    ItemEntry::onTouchMove(e);
    updateInternalState(e.position);
    ++e.handled;
}

void MenuItem::onCaptureLost(WindowEventArgs& e)
{
    ItemEntry::onCaptureLost(e);
    d_pushed = false;
    updateInternalState(getUnprojectedPosition(mouseCursorPosition()));
    invalidate();
    ++e.handled;
}

void MenuItem::onMouseLeaves(MouseEventArgs& e)
{
    ItemEntry::onMouseLeaves(e);
    d_hovering = false;
    invalidate();
    ++e.handled;
}

void MenuItem::onTextChanged(WindowEventArgs& e)
{
    ItemEntry::onTextChanged(e);
    // The menu lays its items out by their sizes, which the text changes.
    if (auto* menu = dynamic_cast<MenuBase*>(getParent()))
        menu->handleUpdatedItemData();
    ++e.handled;
}

void MenuItem::addChild_impl(Window* child, bool first)
{
    ItemEntry::addChild_impl(child, first);
    if (auto* popup = dynamic_cast<PopupMenu*>(child))
        setPopupMenu_impl(popup, false);
}

void MenuItem::removeChild_impl(Window* child)
{
    // A popup leaving the item (destroyed or moved away) is no longer the item's to open.
    if (child == d_popup)
    {
        d_popup = nullptr;
        d_opened = false;
    }
    ItemEntry::removeChild_impl(child);
}
} // namespace CEGUI
