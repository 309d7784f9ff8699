/*
 * Shows, hides and fades a popup menu and stacks its items from top to bottom. A notifying open or
 * close goes through the parent MenuItem when there is one, and the call that comes back sets up
 * the fade, which updateSelf then advances by changing the alpha. d_isOpen follows onShown and
 * onHidden, so a menu that is fading out still counts as open. d_origAlpha holds the alpha that
 * fades start from or return to.
 */
#include "ui/third/cegui/widgets/PopupMenu.h"

#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/MenuItem.h"
#include "ui/third/cegui/widgets/PopupMenuProperties.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Defined ahead of the class table that takes their addresses: statics in one source file are
// constructed in order, so both are ready when the table is built.
PopupMenuProperties::FadeInTime s_popupFadeInTime;
PopupMenuProperties::FadeOutTime s_popupFadeOutTime;

constexpr float POPUP_ITEM_SPACING = 2.0f;
} // namespace

PropertyInitializer PopupMenu::d_propertyInitializer{&s_popupFadeInTime, &s_popupFadeOutTime};

const char* const PopupMenu::WidgetTypeName = "CEGUI/PopupMenu";

PopupMenu::PopupMenu(const String& type, const String& name)
    : PropertyChain(type, name), d_origAlpha(getAlpha())
{
    d_itemSpacing = POPUP_ITEM_SPACING;
    d_autoResize = true;
    // Lets the menu reach beyond the bounds of its parent.
    setClippedByParent(false);
    hide();
}

bool PopupMenu::testClassName_impl(const String& className) const
{
    return className == "PopupMenu" || MenuBase::testClassName_impl(className);
}

void PopupMenu::openPopupMenu(bool notify)
{
    // Open and steady, or already fading in, leaves nothing to do; an open menu that is fading out
    // goes on, to be turned around below.
    if (d_isOpen && (!d_fading || !d_fadingOut))
        return;
    if (auto* item = notify ? dynamic_cast<MenuItem*>(getParent()) : nullptr)
    {
        // The item opens it and calls back without notifying.
        item->openPopupMenu();
        return;
    }
    // With a fade-out of 2 and 0.5 elapsed the alpha stands at 3/4; for a fade-in of 4 the elapsed
    // time becomes 3, again 3/4, so nothing jumps. If the fade-in time is 0, the next updateSelf
    // finishes at full alpha.
    if (d_fading && d_fadingOut)
    {
        // Turn the fade-out around from the alpha it reached.
        if (d_fadeInTime > 0.0f && d_fadeOutTime > 0.0f)
            d_fadeElapsed = ((d_fadeOutTime - d_fadeElapsed) / d_fadeOutTime) * d_fadeInTime;
        else
            d_fadeElapsed = 0.0f;
        d_fadingOut = false;
    }
    else if (d_fadeInTime > 0.0f)
    {
        // Has to be set before setAlpha: onAlphaChanged stores the alpha in d_origAlpha outside a
        // fade, and would otherwise take the 0 as the real one.
        d_fading = true;
        d_fadingOut = false;
        setAlpha(0.0f);
        d_fadeElapsed = 0.0f;
    }
    else
    {
        d_fading = false;
        setAlpha(d_origAlpha);
    }
    show();
    moveToFront();
}

void PopupMenu::closePopupMenu(bool notify)
{
    if (!d_isOpen)
        return;
    // Only a notifying call looks for the item; the item's call back must not notify, or the two
    // would call each other without end.
    if (auto* item = notify ? dynamic_cast<MenuItem*>(getParent()) : nullptr)
    {
        item->closePopupMenu();
        return;
    }
    if (d_fading && !d_fadingOut)
    {
        // The mirror of opening: 1 elapsed of a fade-in of 4 is alpha 1/4, which in a fade-out of
        // 2 is reached at 1.5.
        if (d_fadeOutTime > 0.0f && d_fadeInTime > 0.0f)
            d_fadeElapsed = ((d_fadeInTime - d_fadeElapsed) / d_fadeInTime) * d_fadeOutTime;
        else
            d_fadeElapsed = 0.0f;
        d_fadingOut = true;
    }
    else if (d_fadeOutTime > 0.0f)
    {
        // The menu stays shown for now; updateSelf hides it when the time is up.
        d_fading = true;
        d_fadingOut = true;
        setAlpha(d_origAlpha);
        d_fadeElapsed = 0.0f;
    }
    else
    {
        d_fading = false;
        hide();
    }
}

void PopupMenu::updateSelf(float elapsed)
{
    MenuBase::updateSelf(elapsed);
    if (!d_fading)
        return;
    d_fadeElapsed += elapsed;
    if (d_fadingOut)
    {
        // The comparison also ends a fade whose time is 0, so the division below never has a zero
        // divisor.
        if (d_fadeElapsed >= d_fadeOutTime)
        {
            // Hidden before the alpha is restored, so the menu does not flash up at full strength.
            hide();
            d_fading = false;
            // The real alpha back, so that showing it directly needs no restore.
            setAlpha(d_origAlpha);
        }
        else
        {
            setAlpha(d_origAlpha * (d_fadeOutTime - d_fadeElapsed) / d_fadeOutTime);
        }
        return;
    }
    if (d_fadeElapsed >= d_fadeInTime)
    {
        d_fading = false;
        setAlpha(d_origAlpha);
    }
    else
    {
        setAlpha(d_origAlpha * d_fadeElapsed / d_fadeInTime);
    }
}

void PopupMenu::layoutItemWidgets()
{
    const Rect area = getItemRenderArea();
    float y = area.d_top;
    for (ItemEntry* item : d_listItems)
    {
        const float height = item->getItemPixelSize().d_height;
        // Pixel offsets only, with each item as wide as the area. With the top at 5 and heights of
        // 20 and 30, the items start at 5 and 27.
        item->setArea(UDim(0.0f, area.d_left), UDim(0.0f, y), UDim(0.0f, area.getWidth()),
                      UDim(0.0f, height));
        y += height + d_itemSpacing;
    }
}

Size PopupMenu::getContentSize() const
{
    float widest = 0.0f;
    float height = 0.0f;
    for (const ItemEntry* item : d_listItems)
    {
        const Size size = item->getItemPixelSize();
        widest = std::max(widest, size.d_width);
        height += size.d_height;
    }
    // Spacing goes between items only: heights of 20 and 30 give 52. The test also keeps size() -
    // 1 from wrapping round on an empty list.
    if (d_listItems.size() > 1)
        height += static_cast<float>(d_listItems.size() - 1) * d_itemSpacing;
    return Size(widest, height);
}

void PopupMenu::onAlphaChanged(WindowEventArgs& e)
{
    MenuBase::onAlphaChanged(e);
    // Outside a fade this is a real change, which fades return to.
    if (!d_fading)
        d_origAlpha = getAlpha();
}

void PopupMenu::onShown(WindowEventArgs& e)
{
    // Set before the base class runs, so handlers it calls already see the menu as open; a direct
    // show() keeps the flag right too.
    d_isOpen = true;
    MenuBase::onShown(e);
}

void PopupMenu::onHidden(WindowEventArgs& e)
{
    d_isOpen = false;
    MenuBase::onHidden(e);
}

void PopupMenu::onMouseButtonDown(MouseEventArgs& e)
{
    MenuBase::onMouseButtonDown(e);
    // Presses on the menu do not reach the windows behind it.
    ++e.handled;
}

void PopupMenu::onMouseButtonUp(MouseEventArgs& e)
{
    MenuBase::onMouseButtonUp(e);
    // Raised whatever the base class did, so releases stop at the menu just as presses do.
    ++e.handled;
}

void PopupMenu::onTouchDown(TouchEventArgs& e)
{
    MenuBase::onTouchDown(e);
    ++e.handled;
}

void PopupMenu::onTouchUp(TouchEventArgs& e)
{
    MenuBase::onTouchUp(e);
    ++e.handled;
}
} // namespace CEGUI
