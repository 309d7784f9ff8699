/*
 * Keeps an ordered list of item entries in step with the child windows of a content pane, which
 * may be the list itself. Items enter through `addChild_impl` or `insertItem` and leave through
 * `delist`, which also runs when the pane reports a removed child. Changes to the contents go to
 * `handleUpdatedItemData` and on to `onListContentsChanged`, which sorts, resizes, lays out and
 * fires the event. `d_ownerList` in an item marks its membership and guards against adding it
 * twice. Sorting and layout wait while the window is initialising, and `endInitialisation` catches
 * up.
 */
#include "ui/third/cegui/widgets/ItemListBase.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/ItemListBaseProperties.h"
#include "ui/third/cegui/widgets/ItemListBaseWindowRenderer.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
ItemListBaseProperties::AutoResizeEnabled s_itemListAutoResize;
ItemListBaseProperties::SortEnabled s_itemListSortEnabled;
ItemListBaseProperties::SortMode s_itemListSortMode;

bool textLess(const ItemEntry* a, const ItemEntry* b)
{
    return a->getText() < b->getText();
}

// Swaps the operands instead of negating `textLess`: equal texts must compare false both ways, as
// the standard sorting algorithms require.
bool textGreater(const ItemEntry* a, const ItemEntry* b)
{
    return b->getText() < a->getText();
}
} // namespace

PropertyInitializer ItemListBase::d_propertyInitializer{
    &s_itemListAutoResize, &s_itemListSortEnabled, &s_itemListSortMode};

// The list starts as its own pane, so `d_pane` can be used without a null check.
ItemListBase::ItemListBase(const String& type, const String& name)
    : PropertyChain(type, name), d_pane(this)
{
}

bool ItemListBase::testClassName_impl(const String& className) const
{
    return className == "ItemListBase" || Window::testClassName_impl(className);
}

void ItemListBase::initialiseComponents()
{
    // The list's own removals arrive through onChildRemoved; a separate pane is followed here.
    if (d_pane != this)
        d_pane->subscribeEvent(EventChildRemoved,
                               Event::Subscriber(&ItemListBase::handle_PaneChildRemoved, this));
    performChildWindowLayout();
}

ItemEntry* ItemListBase::getItemFromIndex(size_t index) const
{
    return index < d_listItems.size() ? d_listItems[index] : nullptr;
}

// A missing item is logged and gives 0, which is also the index of the first item; use
// `isItemInList` first when membership is in doubt.
size_t ItemListBase::getItemIndex(const ItemEntry* item) const
{
    const auto pos = std::find(d_listItems.begin(), d_listItems.end(), item);
    if (pos != d_listItems.end())
        return static_cast<size_t>(pos - d_listItems.begin());
    logThroughRoute("ItemListBase::getItemIndex - the specified ItemEntry is not attached to this "
                    "ItemListBase.");
    return 0;
}

// Searches from the item after `startItem`, or from the front when it is null, and does not wrap
// around. With the texts "a", "b", "a", starting from the first item finds the third, and starting
// from the third finds nothing. A `startItem` outside the list gives null.
ItemEntry* ItemListBase::findItemWithText(const String& text, const ItemEntry* startItem) const
{
    auto pos = d_listItems.begin();
    if (startItem)
    {
        pos = std::find(d_listItems.begin(), d_listItems.end(), startItem);
        if (pos == d_listItems.end())
            return nullptr;
        ++pos;
    }
    for (; pos != d_listItems.end(); ++pos)
    {
        if ((*pos)->getText() == text)
            return *pos;
    }
    return nullptr;
}

bool ItemListBase::isItemInList(const ItemEntry* item) const
{
    return std::find(d_listItems.begin(), d_listItems.end(), item) != d_listItems.end();
}

Rect ItemListBase::getItemRenderArea() const
{
    if (const auto* renderer = dynamic_cast<const ItemListBaseWindowRenderer*>(getWindowRenderer()))
        return renderer->getItemRenderArea();
    logThroughRoute("ItemListBase::getItemRenderArea - This function must be implemented by the "
                    "window renderer module");
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

void ItemListBase::resetList()
{
    if (resetList_impl())
        handleUpdatedItemData();
}

bool ItemListBase::resetList_impl()
{
    if (d_listItems.empty())
        return false;
    // Each pass takes the front item out of the list, so the loop ends. The item is delisted
    // before it is destroyed, which keeps the list from holding a pointer to a dead window.
    while (!d_listItems.empty())
    {
        ItemEntry* item = d_listItems.front();
        d_pane->removeChildWindow(item);
        // An item that was not the pane's child is not reported by it.
        delist(item);
        if (item->isDestroyedByParent())
        {
            if (WindowManager* manager = WindowManager::getSingletonPtr())
                manager->destroyWindow(item);
        }
    }
    return true;
}

void ItemListBase::enlist(ItemEntry* item)
{
    // `upper_bound` needs a list already ordered by the same callback. It places the item after
    // those that compare equal, so equal texts keep their order of arrival: "b" added to "a", "b",
    // "c" lands just before "c".
    if (d_sortEnabled)
        d_listItems.insert(
            std::upper_bound(d_listItems.begin(), d_listItems.end(), item, realSortCallback()),
            item);
    else
        d_listItems.push_back(item);
    item->d_ownerList = this;
}

// Does nothing for a window that is not listed, so callers may run it again after the pane's
// removal report has already done the work.
void ItemListBase::delist(Window* window)
{
    const auto pos = std::find(d_listItems.begin(), d_listItems.end(), window);
    if (pos == d_listItems.end())
        return;
    (*pos)->d_ownerList = nullptr;
    d_listItems.erase(pos);
    handleUpdatedItemData();
}

void ItemListBase::addItem(ItemEntry* item)
{
    if (!item || item->d_ownerList == this)
        return;
    // Adding the child enlists it (addChild_impl).
    addChildWindow(item);
}

void ItemListBase::insertItem(ItemEntry* item, const ItemEntry* position)
{
    // A sorted list sets its own order, so the position is ignored.
    if (d_sortEnabled)
    {
        addItem(item);
        return;
    }
    if (!item || item->d_ownerList == this)
        return;
    // A null position inserts at the front; a position that is not in the list cancels the
    // insertion.
    auto pos = d_listItems.begin();
    if (position)
    {
        pos = std::find(d_listItems.begin(), d_listItems.end(), position);
        if (pos == d_listItems.end())
            return;
    }
    // Listed and marked as owned before it becomes a child, so `addChild_impl` finds the owner
    // already set and does not enlist the item a second time.
    d_listItems.insert(pos, item);
    item->d_ownerList = this;
    addChildWindow(item);
    handleUpdatedItemData();
}

void ItemListBase::removeItem(ItemEntry* item)
{
    if (!item || item->d_ownerList != this)
        return;
    // The removal normally delists the item through the pane's report; the call after it covers an
    // item that was not the pane's child.
    d_pane->removeChildWindow(item);
    delist(item);
    if (item->isDestroyedByParent())
    {
        if (WindowManager* manager = WindowManager::getSingletonPtr())
            manager->destroyWindow(item);
    }
}

// Windows that are not items stay direct children of the list. Items go to the pane and are
// enlisted, unless `insertItem` has already done so.
void ItemListBase::addChild_impl(Window* child, bool first)
{
    auto* item = dynamic_cast<ItemEntry*>(child);
    if (!item)
    {
        Window::addChild_impl(child, first);
        return;
    }
    if (d_pane == this)
        Window::addChild_impl(child, first);
    else
        d_pane->addChildWindow(child);
    if (item->d_ownerList != this)
    {
        enlist(item);
        handleUpdatedItemData();
    }
}

int ItemListBase::writeChildWindowsXML(XMLSerializer& xml_stream) const
{
    if (d_pane == this)
        return Window::writeChildWindowsXML(xml_stream);
    // Items live in the content pane the list makes. Written inside it, a layout would put them
    // back where the list does not enlist them; written as the list's children, loading adds
    // them to the list (and so to the pane) again.
    const auto isItem = [this](const Window& child)
    {
        const auto* item = dynamic_cast<const ItemEntry*>(&child);
        return item && std::find(d_listItems.begin(), d_listItems.end(), item) != d_listItems.end();
    };
    const ChildFilter notItem = [&isItem](const Window& child) { return !isItem(child); };
    int written = 0;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        const Window& child = *getChildAtIdx(i);
        // Only the pane gets the filter, so its children that are not items are still written
        // inside it; the other children are written unfiltered.
        written += writeChildXML(child, xml_stream, &child == d_pane ? notItem : ChildFilter());
    }
    // Items follow as the list's own children, in the pane's child order rather than the order of
    // `d_listItems`.
    for (size_t i = 0; i < d_pane->getChildCount(); ++i)
    {
        const Window& child = *d_pane->getChildAtIdx(i);
        if (isItem(child))
            written += writeChildXML(child, xml_stream);
    }
    return written;
}

void ItemListBase::onChildRemoved(WindowEventArgs& e)
{
    Window::onChildRemoved(e);
    if (d_pane == this && e.window)
        delist(e.window);
}

// Skips the call back to the owner list, so the list can change a selection without being notified
// of its own act. The item still fires its selection event.
void ItemListBase::setItemSelectedQuietly(ItemEntry* item, bool state)
{
    item->setSelected_impl(state, false);
}

bool ItemListBase::handle_PaneChildRemoved(const EventArgs& e)
{
    // Anyone may fire the event, with any arguments: only a window's are read.
    const auto* args = dynamic_cast<const WindowEventArgs*>(&e);
    if (Window* window = args ? args->window : nullptr)
        delist(window);
    return false;
}

void ItemListBase::handleUpdatedItemData(bool resort)
{
    if (isDestructionStarted())
        return;
    // Adds to a pending request instead of replacing it, so a later call with false cannot cancel
    // a sort that is still due.
    d_resort |= resort;
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

void ItemListBase::setAutoResizeEnabled(bool setting)
{
    if (d_autoResize == setting)
        return;
    // Turning the flag off keeps the current size; only turning it on resizes at once.
    d_autoResize = setting;
    if (d_autoResize)
        sizeToContent();
}

void ItemListBase::setSortEnabled(bool setting)
{
    if (d_sortEnabled == setting)
        return;
    // Turning sorting off leaves the items in their present order. The event fires even when the
    // sort itself waits for the end of initialisation.
    d_sortEnabled = setting;
    if (d_sortEnabled && !isInitializing())
        sortList();
    WindowEventArgs args(this);
    onSortEnabledChanged(args);
}

void ItemListBase::setSortMode(SortMode mode)
{
    if (d_sortMode == mode)
        return;
    d_sortMode = mode;
    if (d_sortEnabled && !isInitializing())
        sortList();
    WindowEventArgs args(this);
    onSortModeChanged(args);
}

void ItemListBase::setSortCallback(SortCallback callback)
{
    if (d_sortCallback == callback)
        return;
    d_sortCallback = callback;
    // A callback matters only in `UserSort` mode; in the other modes it is stored for later and
    // the order stays.
    if (d_sortEnabled && d_sortMode == UserSort && !isInitializing())
        sortList();
}

ItemListBase::SortCallback ItemListBase::realSortCallback() const
{
    switch (d_sortMode)
    {
    case Descending:
        return &textGreater;
    case UserSort:
        // `UserSort` without a callback falls back to ascending text, so the sort always has a
        // comparison to call.
        return d_sortCallback ? d_sortCallback : &textLess;
    case Ascending:
        break;
    }
    return &textLess;
}

void ItemListBase::sortList(bool relayout)
{
    // Stable, so items that compare equal keep their relative order from one sort to the next.
    std::stable_sort(d_listItems.begin(), d_listItems.end(), realSortCallback());
    if (relayout)
        layoutItemWidgets();
}

// Adds the frame, which is the own size less the item area, to the content size. With an own size
// of 120 x 90, an area of 100 x 80 and content of 60 x 200, the frame is 20 x 10 and the new size
// 80 x 210. The scale parts are zero, so the size is absolute pixels.
void ItemListBase::sizeToContent_impl()
{
    const Rect renderArea = getItemRenderArea();
    const Size own = getPixelSize();
    Size size = getContentSize();
    // The frame around the item area stays as it is.
    size.d_width += own.d_width - renderArea.getWidth();
    size.d_height += own.d_height - renderArea.getHeight();
    setSize(UVector2(UDim(0.0f, size.d_width), UDim(0.0f, size.d_height)));
}

void ItemListBase::endInitialisation()
{
    Window::endInitialisation();
    // Asks for a sort, since changes to the sort settings during initialisation did not sort.
    handleUpdatedItemData(true);
}

void ItemListBase::performChildWindowLayout()
{
    Window::performChildWindowLayout();
    if (!isInitializing())
        layoutItemWidgets();
}

// The order matters: sorting and resizing come before the layout, so the items are placed in their
// final order and in the new size. The event comes last, when handlers can see the finished list.
void ItemListBase::onListContentsChanged(WindowEventArgs& e)
{
    if (d_resort)
    {
        // The request is used up even when sorting is off; `setSortEnabled` sorts by itself when
        // it is turned on later.
        d_resort = false;
        // Passes false because the layout step below follows anyway.
        if (d_sortEnabled)
            sortList(false);
    }
    if (d_autoResize)
        sizeToContent();
    if (!isInitializing())
        layoutItemWidgets();
    invalidate();
    fireEvent(EventListContentsChanged, e);
}

void ItemListBase::onSortEnabledChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventSortEnabledChanged, e);
}

void ItemListBase::onSortModeChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventSortModeChanged, e);
}
} // namespace CEGUI
