/*
 * Scrolls a list's items by moving a content pane that holds them. The constructor makes the pane,
 * and initialiseComponents hooks the scroll bars found by name among the children.
 * configureScrollbars takes the size of the items, sizes the pane, decides which bars show and
 * gives them their ranges; placePane then shifts the pane by the bars' positions. Later scrolling,
 * by bar or by wheel, changes a bar's position, whose event comes back through handleScroll to
 * placePane.
 */
#include "ui/third/cegui/widgets/ScrolledItemListBase.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/ScrolledContainer.h"
#include "ui/third/cegui/widgets/ScrolledItemListBaseProperties.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
ScrolledItemListBaseProperties::ForceVertScrollbar s_itemListForceVert;
ScrolledItemListBaseProperties::ForceHorzScrollbar s_itemListForceHorz;
} // namespace

PropertyInitializer ScrolledItemListBase::d_propertyInitializer{&s_itemListForceVert,
                                                                &s_itemListForceHorz};

const char* const ScrolledItemListBase::VertScrollbarNameSuffix = "__auto_vscrollbar__";
const char* const ScrolledItemListBase::HorzScrollbarNameSuffix = "__auto_hscrollbar__";
const char* const ScrolledItemListBase::ContentPaneNameSuffix = "__auto_content_pane__";

ScrolledItemListBase::ScrolledItemListBase(const String& type, const String& name)
    : PropertyChain(type, name)
{
    WindowManager* manager = WindowManager::getSingletonPtr();
    auto* pane = manager
                     ? dynamic_cast<ScrolledContainer*>(manager->createWindow(
                           ScrolledContainer::WidgetTypeName, getName() + ContentPaneNameSuffix))
                     : nullptr;
    // Without a pane of its own the list keeps the d_pane its base set, which is why later methods
    // compare d_pane with `this`.
    if (!pane)
        return;
    // The list sizes the pane to the items itself.
    pane->setContentPaneAutoSized(false);
    addChildWindow(pane);
    d_pane = pane;
}

bool ScrolledItemListBase::testClassName_impl(const String& className) const
{
    return className == "ScrolledItemListBase" || ItemListBase::testClassName_impl(className);
}

Scrollbar* ScrolledItemListBase::getVertScrollbar() const
{
    // Looked up by name on each call, so no pointer is kept that could go stale. A missing child
    // or one of another type gives null, which callers must check.
    return dynamic_cast<Scrollbar*>(findChild(getName() + VertScrollbarNameSuffix));
}

Scrollbar* ScrolledItemListBase::getHorzScrollbar() const
{
    return dynamic_cast<Scrollbar*>(findChild(getName() + HorzScrollbarNameSuffix));
}

void ScrolledItemListBase::initialiseComponents()
{
    // The bars must already exist as children when this runs, since one added later would not be
    // followed.
    for (Scrollbar* bar : {getVertScrollbar(), getHorzScrollbar()})
        if (bar)
            bar->subscribeEvent(EventScrollPositionChanged,
                                Event::Subscriber(&ScrolledItemListBase::handleScroll, this));
    ItemListBase::initialiseComponents();
}

void ScrolledItemListBase::setShowVertScrollbar(bool setting)
{
    if (setting == d_forceVScroll)
        return;
    d_forceVScroll = setting;
    WindowEventArgs args(this);
    onVertScrollbarModeChanged(args);
}

void ScrolledItemListBase::setShowHorzScrollbar(bool setting)
{
    if (setting == d_forceHScroll)
        return;
    d_forceHScroll = setting;
    WindowEventArgs args(this);
    onHorzScrollbarModeChanged(args);
}

// For example, items of 120 by 300 in an area of 100 by 200 show both bars, as 300 > 200 and 120 >
// 100. Items that fit exactly show none unless forced.
void ScrolledItemListBase::configureScrollbars(const Size& docSize)
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    Rect area = getItemRenderArea();
    // A list that is its own pane must not be resized to its items here. Otherwise the pane is at
    // least as wide as the area, so items 60 wide in an area of 100 get 100, while its height is
    // exactly that of the items, which onMouseWheel relies on.
    if (d_pane != this)
        d_pane->setSize(UVector2(UDim(0.0f, std::max(docSize.d_width, area.getWidth())),
                                 UDim(0.0f, docSize.d_height)));
    if (vert)
        vert->setVisible(d_forceVScroll || docSize.d_height > area.getHeight());
    if (horz)
        horz->setVisible(d_forceHScroll || docSize.d_width > area.getWidth());
    // The bars shown may narrow the item area.
    area = getItemRenderArea();
    if (vert)
    {
        vert->setDocumentSize(docSize.d_height);
        vert->setPageSize(area.getHeight());
        // A step is a tenth of the page but at least one pixel: 200 gives 20, and 5 gives 1 rather
        // than 0.5.
        vert->setStepSize(std::max(1.0f, area.getHeight() / 10.0f));
        // Set again after the new document and page sizes, so that the bar can fit the old
        // position to them.
        vert->setScrollPosition(vert->getScrollPosition());
    }
    if (horz)
    {
        horz->setDocumentSize(docSize.d_width);
        horz->setPageSize(area.getWidth());
        horz->setStepSize(std::max(1.0f, area.getWidth() / 10.0f));
        horz->setScrollPosition(horz->getScrollPosition());
    }
    // Needed even when no bar position changed, because the item area itself may have moved.
    placePane();
}

void ScrolledItemListBase::placePane()
{
    if (d_pane == this)
        return;
    const Rect area = getItemRenderArea();
    const Scrollbar* vert = getVertScrollbar();
    const Scrollbar* horz = getHorzScrollbar();
    // Scrolling forward moves the pane back: an area top of 4 with the bar at 30 puts the pane at
    // -26. A missing bar counts as position 0.
    d_pane->setPosition(
        UVector2(UDim(0.0f, area.d_left - (horz ? horz->getScrollPosition() : 0.0f)),
                 UDim(0.0f, area.d_top - (vert ? vert->getScrollPosition() : 0.0f))));
}

bool ScrolledItemListBase::handleScroll(const EventArgs&)
{
    // Reads both bars afresh, so one handler serves either of them.
    placePane();
    return true;
}

void ScrolledItemListBase::onVertScrollbarModeChanged(WindowEventArgs& e)
{
    fireEvent(EventVertScrollbarModeChanged, e);
}

void ScrolledItemListBase::onHorzScrollbarModeChanged(WindowEventArgs& e)
{
    fireEvent(EventHorzScrollbarModeChanged, e);
}

void ScrolledItemListBase::onMouseWheel(MouseEventArgs& e)
{
    ItemListBase::onMouseWheel(e);
    Scrollbar* vert = getVertScrollbar();
    const size_t count = getItemCount();
    // A list that sizes itself to its items has no bar to scroll.
    if (!vert || !vert->isVisible(true) || count == 0)
        return;
    // The average height of an item, as a pane 300 high with 12 items gives 25. The count was
    // checked above, which keeps this from dividing by zero.
    const float itemHeight =
        d_pane->getUnclippedOuterRect().getHeight() / static_cast<float>(count);
    // The sign is turned round: a wheel change of -1 adds one item height and so moves further
    // down the list.
    vert->setScrollPosition(vert->getScrollPosition() + itemHeight * -e.wheelChange);
    ++e.handled;
}
} // namespace CEGUI
