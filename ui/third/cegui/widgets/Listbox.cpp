/*
 * Keeps a list of plain item objects, not child windows, and handles their order, selection,
 * scrolling and tooltips. Items enter through takeItem, which marks them as listed, and leave
 * through removeItem or resetList_impl, which clear the mark and delete those flagged for
 * automatic deletion. Changes to the contents end in onListContentsChanged, which refits the
 * scroll bars, asks for a redraw and fires the event. Mouse and touch presses are turned into an
 * item by position and meet in selectAtPoint. The two scroll bars are children found by name, and
 * most code copes with their absence.
 */
#include "ui/third/cegui/widgets/Listbox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ListboxItem.h"
#include "ui/third/cegui/widgets/ListboxProperties.h"
#include "ui/third/cegui/widgets/ListboxWindowRenderer.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>
#include <utility>

namespace CEGUI
{
namespace
{
ListboxProperties::Sort s_listboxSort;
ListboxProperties::MultiSelect s_listboxMultiSelect;
ListboxProperties::ForceHorzScrollbar s_listboxForceHorzScrollbar;
ListboxProperties::ForceVertScrollbar s_listboxForceVertScrollbar;
ListboxProperties::ItemTooltips s_listboxItemTooltips;

bool itemLess(const ListboxItem* a, const ListboxItem* b)
{
    // Compares the items themselves; ordering the stored pointers directly would sort by address.
    return *a < *b;
}

/// The item each kind of pointer saw last, for every list box: only compared, never used.
const ListboxItem* s_lastMouseItem = nullptr;
const ListboxItem* s_lastTouchItem = nullptr;
} // namespace

PropertyInitializer Listbox::d_propertyInitializer{
    &s_listboxSort, &s_listboxMultiSelect, &s_listboxForceHorzScrollbar,
    &s_listboxForceVertScrollbar, &s_listboxItemTooltips};

const char* const Listbox::WidgetTypeName = "CEGUI/Listbox";
const char* const Listbox::VertScrollbarNameSuffix = "__auto_vscrollbar__";
const char* const Listbox::HorzScrollbarNameSuffix = "__auto_hscrollbar__";

Listbox::Listbox(const String& type, const String& name) : PropertyChain(type, name)
{
}

Listbox::~Listbox()
{
    // The quiet form releases the items without firing events or touching the scroll bars while
    // the window is being destroyed.
    resetList_impl();
}

bool Listbox::testClassName_impl(const String& className) const
{
    return className == "Listbox" || Window::testClassName_impl(className);
}

void Listbox::initialiseComponents()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    if (!vert)
        logThroughRoute("Listbox::initialiseComponents(void): vertScrollbar is null. ");
    if (!horz)
        logThroughRoute("Listbox::initialiseComponents(void): horzScrollbar is null. ");
    // Both bars are required here: with one missing, neither is subscribed and the first sizing
    // and layout are skipped.
    if (!vert || !horz)
        return;
    vert->subscribeEvent(EventScrollPositionChanged,
                         Event::Subscriber(&Listbox::handle_scrollChange, this));
    horz->subscribeEvent(EventScrollPositionChanged,
                         Event::Subscriber(&Listbox::handle_scrollChange, this));
    configureScrollbars();
    performChildWindowLayout();
}

Scrollbar* Listbox::findScrollbar(const char* suffix) const
{
    // The bar's name is the list's name plus the suffix, so a list called "Menu" looks for
    // "Menu__auto_vscrollbar__". The lookup runs on each call and keeps no pointer that could
    // outlive the child; a child with that name that is not a Scrollbar gives null.
    const String wanted = getName() + suffix;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        Window* child = getChildAtIdx(i);
        if (child->getName() == wanted)
            return dynamic_cast<Scrollbar*>(child);
    }
    return nullptr;
}

Scrollbar* Listbox::getVertScrollbar() const
{
    return findScrollbar(VertScrollbarNameSuffix);
}

Scrollbar* Listbox::getHorzScrollbar() const
{
    return findScrollbar(HorzScrollbarNameSuffix);
}

// ---- Queries -------------------------------------------------------------------------------

size_t Listbox::getSelectedCount() const
{
    return static_cast<size_t>(std::count_if(d_listItems.begin(), d_listItems.end(),
                                             [](const ListboxItem* i) { return i->isSelected(); }));
}

ListboxItem* Listbox::getFirstSelectedItem() const
{
    return getNextSelected(nullptr);
}

ListboxItem* Listbox::getNextSelected(const ListboxItem* startItem) const
{
    // The search is exclusive of startItem and begins at index 0 for null, so feeding each result
    // back in walks through the whole selection. startItem itself need not be selected.
    size_t index = 0;
    if (startItem)
    {
        index = getItemIndex(startItem);
        if (index == ITEM_NOT_FOUND)
            return nullptr;
        ++index;
    }
    for (; index < d_listItems.size(); ++index)
        if (d_listItems[index]->isSelected())
            return d_listItems[index];
    return nullptr;
}

ListboxItem* Listbox::getListboxItemFromIndex(size_t index) const
{
    return index < d_listItems.size() ? d_listItems[index] : nullptr;
}

ListboxItem* Listbox::getListboxItemByID(uint id) const
{
    // IDs are not checked for uniqueness; with duplicates the first item in list order wins.
    const auto found = std::find_if(d_listItems.begin(), d_listItems.end(),
                                    [id](const ListboxItem* i) { return i->getID() == id; });
    return found == d_listItems.end() ? nullptr : *found;
}

size_t Listbox::getItemIndex(const ListboxItem* item) const
{
    const auto found = std::find(d_listItems.begin(), d_listItems.end(), item);
    if (found == d_listItems.end())
        return ITEM_NOT_FOUND;
    return static_cast<size_t>(found - d_listItems.begin());
}

ListboxItem* Listbox::findItemWithText(const String& text, const ListboxItem* startItem) const
{
    size_t index = 0;
    if (startItem)
    {
        index = getItemIndex(startItem);
        if (index == ITEM_NOT_FOUND)
            return nullptr;
        ++index;
    }
    for (; index < d_listItems.size(); ++index)
        if (d_listItems[index]->getText() == text)
            return d_listItems[index];
    return nullptr;
}

bool Listbox::isItemSelected(size_t index) const
{
    return index < d_listItems.size() && d_listItems[index]->isSelected();
}

bool Listbox::isListboxItemInList(const ListboxItem* item) const
{
    return std::find(d_listItems.begin(), d_listItems.end(), item) != d_listItems.end();
}

float Listbox::getTotalItemsHeight() const
{
    float height = 0.0f;
    for (const ListboxItem* item : d_listItems)
        height += item->getPixelSize().d_height;
    return height;
}

float Listbox::getWidestItemWidth() const
{
    float widest = 0.0f;
    for (const ListboxItem* item : d_listItems)
        widest = std::max(widest, item->getPixelSize().d_width);
    return widest;
}

Rect Listbox::getListRenderArea() const
{
    // The cast also gives null when there is no renderer, and the empty rectangle then stands for
    // no visible area.
    if (const auto* renderer = dynamic_cast<const ListboxWindowRenderer*>(getWindowRenderer()))
        return renderer->getListRenderArea();
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

ListboxItem* Listbox::getItemAtScreenPoint(const Vector2* pt) const
{
    if (!pt)
    {
        logThroughRoute("error param at calling Listbox::getItemAtScreenPoint. ");
        return nullptr;
    }
    return itemAtScreen(*pt);
}

ListboxItem* Listbox::itemAtScreen(const Vector2& position) const
{
    return getItemAtPoint(CoordConverter::screenToWindow(this, &position));
}

ListboxItem* Listbox::getItemAtPoint(const Vector2& pt) const
{
    const Rect area = getListRenderArea();
    if (!area.isPointInRect(pt))
        return nullptr;
    const Scrollbar* vert = getVertScrollbar();
    // Starts at the top of the first item, which scrolling moves above the area. With an area top
    // of 10, a scroll position of 25 and items 20 high, the first item spans -15 to 5 and the
    // second 5 to 25, so a point at y 10 hits the second.
    float y = area.d_top - (vert ? vert->getScrollPosition() : 0.0f);
    if (pt.d_y < y)
        return nullptr;
    for (ListboxItem* item : d_listItems)
    {
        const float bottom = y + item->getPixelSize().d_height;
        // The bottom edge belongs to the next item, so a point on a shared border matches exactly
        // one of them.
        if (pt.d_y >= y && pt.d_y < bottom)
            return item;
        y = bottom;
    }
    return nullptr;
}

// ---- Changes -------------------------------------------------------------------------------

void Listbox::resetList()
{
    if (!resetList_impl())
        return;
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

bool Listbox::resetList_impl()
{
    if (d_listItems.empty())
        return false;
    std::vector<ListboxItem*> items;
    // The member vector is emptied before any item is released, so code reached from the loop sees
    // an empty list and not pointers to deleted items.
    items.swap(d_listItems);
    d_lastSelected = nullptr;
    for (ListboxItem* item : items)
    {
        item->d_listed = false;
        // An item whose owner has been set to another window keeps that owner.
        if (item->getOwnerWindow() == this)
            item->setOwnerWindow(nullptr);
        // Items not flagged for automatic deletion survive and belong to the caller again; with
        // their mark cleared they can be added to a list once more.
        if (item->isAutoDeleted())
            delete item;
    }
    return true;
}

// Claims an item for this list without storing it: on true the caller must put it into
// d_listItems, and on false nothing about the item has changed.
bool Listbox::takeItem(ListboxItem& item, const char* operation)
{
    // An item in two lists (or twice in one) would be deleted twice.
    if (item.d_listed)
    {
        logThroughRoute(String("Listbox::") + operation +
                        " - the item already belongs to a list box.");
        return false;
    }
    item.d_listed = true;
    item.setOwnerWindow(this);
    return true;
}

void Listbox::addItem(ListboxItem* item)
{
    if (!item || !takeItem(*item, "addItem"))
        return;
    // The binary search relies on the vector being sorted already, which setSortingEnabled sees to
    // when sorting is switched on. upper_bound puts an item after its equals: adding another B to
    // A, B, C gives A, B, new B, C.
    if (isSortEnabled())
        d_listItems.insert(std::upper_bound(d_listItems.begin(), d_listItems.end(), item, itemLess),
                           item);
    else
        d_listItems.push_back(item);
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

void Listbox::insertItem(ListboxItem* item, const ListboxItem* position)
{
    // A sorted list ignores the position, as honouring it could break the order addItem's binary
    // search needs.
    if (isSortEnabled())
    {
        addItem(item);
        return;
    }
    if (!item)
        return;
    auto at = d_listItems.begin();
    if (position)
    {
        at = std::find(d_listItems.begin(), d_listItems.end(), position);
        if (at == d_listItems.end())
        {
            // Left out of the list, as ever; only the owner changes.
            if (!item->isListed())
                item->setOwnerWindow(this);
            return;
        }
    }
    // Claimed only once its place is known; an item marked as listed but then left out would be
    // refused by every later add.
    if (!takeItem(*item, "insertItem"))
        return;
    d_listItems.insert(at, item);
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

void Listbox::removeItem(const ListboxItem* item)
{
    const auto found = std::find(d_listItems.begin(), d_listItems.end(), item);
    if (!item || found == d_listItems.end())
        return;
    // Copied out because erase invalidates the iterator, and the item is still needed for the
    // cleanup below.
    ListboxItem* held = *found;
    d_listItems.erase(found);
    held->d_listed = false;
    if (held == d_lastSelected)
        d_lastSelected = nullptr;
    if (held->getOwnerWindow() == this)
        held->setOwnerWindow(nullptr);
    // Deletion comes after the last use of the item and before the event, so handlers see a list
    // that no longer holds it. The caller's pointer is dead from here on if the item was deleted.
    if (held->isAutoDeleted())
        delete held;
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

void Listbox::clearAllSelections()
{
    if (!clearAllSelections_impl())
        return;
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

// Changes the flags without an event and reports whether any flag changed, so a caller can combine
// it with its own changes and notify once. d_lastSelected is left alone, which selectAtPoint
// depends on.
bool Listbox::clearAllSelections_impl()
{
    bool modified = false;
    for (ListboxItem* item : d_listItems)
    {
        if (item->isSelected())
        {
            item->setSelected(false);
            modified = true;
        }
    }
    return modified;
}

void Listbox::setSortingEnabled(bool setting)
{
    if (d_sorted == setting)
        return;
    d_sorted = setting;
    // Switching sorting off leaves the items in their present order; the earlier insertion order
    // is not kept anywhere.
    if (d_sorted)
        resortList();
    WindowEventArgs args(this);
    onSortModeChanged(args);
}

void Listbox::resortList()
{
    // A stable sort keeps items that compare equal in the order they had, so repeated sorting does
    // not shuffle them.
    std::stable_sort(d_listItems.begin(), d_listItems.end(), itemLess);
}

void Listbox::setMultiselectEnabled(bool setting)
{
    if (d_multiselect == setting)
        return;
    d_multiselect = setting;
    if (!d_multiselect && getSelectedCount() > 1)
    {
        // Only the first selection stays.
        ListboxItem* item = getFirstSelectedItem();
        // With items 1, 3 and 4 selected, 1 stays and 3 and 4 are cleared. The walk goes by index,
        // so clearing an item does not stop the search from continuing after it.
        while ((item = getNextSelected(item)))
            item->setSelected(false);
        WindowEventArgs args(this);
        onSelectionChanged(args);
    }
    WindowEventArgs args(this);
    onMultiselectModeChanged(args);
}

void Listbox::setShowVertScrollbar(bool setting)
{
    if (d_forceVertScroll == setting)
        return;
    d_forceVertScroll = setting;
    configureScrollbars();
    WindowEventArgs args(this);
    onVertScrollbarModeChanged(args);
}

void Listbox::setShowHorzScrollbar(bool setting)
{
    if (d_forceHorzScroll == setting)
        return;
    d_forceHorzScroll = setting;
    configureScrollbars();
    WindowEventArgs args(this);
    onHorzScrollbarModeChanged(args);
}

void Listbox::setItemSelectState(ListboxItem* item, bool state)
{
    const size_t index = getItemIndex(item);
    if (index != ITEM_NOT_FOUND)
        setItemSelectState(index, state);
}

void Listbox::setItemSelectState(size_t itemIndex, bool state)
{
    if (itemIndex >= d_listItems.size())
        return;
    ListboxItem* item = d_listItems[itemIndex];
    // Asking for the state an item already has fires no event and, in single selection, leaves the
    // other items alone.
    if (item->isSelected() == state)
        return;
    // The previous selection is cleared quietly, so the swap from one item to another gives a
    // single event at the end.
    if (state && !d_multiselect)
        clearAllSelections_impl();
    item->setSelected(state);
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

void Listbox::setItemSelectStateByID(uint id, bool state)
{
    if (ListboxItem* item = getListboxItemByID(id))
        setItemSelectState(item, state);
}

// To be called after items were changed in place, as the list does not watch them. It sorts again
// if needed, refits the bars and redraws, but fires no event.
void Listbox::handleUpdatedItemData()
{
    if (d_sorted)
        resortList();
    configureScrollbars();
    invalidateWithFlags(RR_CONTENT);
}

void Listbox::ensureItemIsVisible(size_t itemIndex)
{
    Scrollbar* vert = getVertScrollbar();
    if (!vert)
    {
        logThroughRoute("Listbox::ensureItemIsVisible: vertScrollbar is null. ");
        return;
    }
    // An index past the end scrolls to the end of the list, which makes it a simple way to show
    // the newest item of an unsorted list.
    if (itemIndex >= d_listItems.size())
    {
        vert->setScrollPosition(vert->getDocumentSize() - vert->getPageSize());
        return;
    }
    const float listHeight = getListRenderArea().getHeight();
    float top = 0.0f;
    for (size_t i = 0; i < itemIndex; ++i)
        top += d_listItems[i]->getPixelSize().d_height;
    float bottom = top + d_listItems[itemIndex]->getPixelSize().d_height;
    const float current = vert->getScrollPosition();
    top -= current;
    bottom -= current;
    // Both edges are now relative to the visible area. An item above it, or one taller than it, is
    // aligned at the top; one reaching below is aligned at the bottom. For a height of 100,
    // position 50 and an item from 170 to 190, the edges are 120 and 140, and the new position 90
    // puts the item at 80 to 100. An item in full view causes no scrolling.
    if (top < 0.0f || bottom - top > listHeight)
        vert->setScrollPosition(current + top);
    else if (bottom >= listHeight)
        vert->setScrollPosition(current + bottom - listHeight);
}

void Listbox::ensureItemIsVisible(const ListboxItem* item)
{
    const size_t index = getItemIndex(item);
    if (index != ITEM_NOT_FOUND)
        ensureItemIsVisible(index);
}

void Listbox::selectRange(size_t start, size_t end)
{
    if (start > end)
        std::swap(start, end);
    // Both ends are included, and the size check cuts off an end beyond the list. No event is
    // fired and other selections stay; notifying is up to the caller.
    for (size_t i = start; i <= end && i < d_listItems.size(); ++i)
        d_listItems[i]->setSelected(true);
}

void Listbox::configureScrollbars()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    const float totalHeight = getTotalItemsHeight();
    const float widest = getWidestItemWidth();
    // The area depends on which bars show, so each decision is taken again after the other.
    const auto needsVert = [&]
    { return totalHeight > getListRenderArea().getHeight() || d_forceVertScroll; };
    const auto needsHorz = [&]
    { return widest > getListRenderArea().getWidth() || d_forceHorzScroll; };
    const auto showIf = [](Scrollbar* bar, bool setting)
    {
        if (bar)
            bar->setVisible(setting);
    };
    if (needsVert())
    {
        // Showing one bar can make the other necessary. If a bar takes 10 from a 100 by 100 area,
        // content 95 wide and 105 high needs the vertical bar, which leaves a width of 90 and so
        // calls for the horizontal one too.
        showIf(vert, true);
        showIf(horz, needsHorz());
    }
    else if (needsHorz())
    {
        showIf(horz, true);
        // The same check the other way round: content 95 high fits at first, but no longer once
        // the horizontal bar has reduced the height to 90.
        showIf(vert, needsVert());
    }
    else
    {
        showIf(vert, false);
        showIf(horz, false);
    }

    // Measured again only after both bars have been shown or hidden, because the page sizes must
    // match the area that is left.
    const Rect area = getListRenderArea();
    if (vert)
    {
        vert->setDocumentSize(totalHeight);
        vert->setPageSize(area.getHeight());
        // One step is a tenth of the visible height but at least one pixel: a height of 200 gives
        // 20, while a height of 6 gives 1 instead of 0.6.
        vert->setStepSize(std::max(1.0f, area.getHeight() / 10.0f));
        vert->setScrollPosition(vert->getScrollPosition());
    }
    if (horz)
    {
        horz->setDocumentSize(widest);
        horz->setPageSize(area.getWidth());
        horz->setStepSize(std::max(1.0f, area.getWidth() / 10.0f));
        horz->setScrollPosition(horz->getScrollPosition());
    }
}

bool Listbox::handle_scrollChange(const EventArgs&)
{
    // A redraw is enough, since no item stores a position: getItemAtPoint reads the scroll
    // position afresh each time.
    invalidateWithFlags(RR_CONTENT);
    return true;
}

// ---- Notifications -------------------------------------------------------------------------

void Listbox::onListContentsChanged(WindowEventArgs& e)
{
    // The bars are refitted before the event fires, so a handler that scrolls, for example to a
    // new item, works with the new document size.
    configureScrollbars();
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventListContentsChanged, e);
}

void Listbox::onSelectionChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventSelectionChanged, e);
}

void Listbox::onSortModeChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventSortModeChanged, e);
}

void Listbox::onMultiselectModeChanged(WindowEventArgs& e)
{
    fireEvent(EventMultiselectModeChanged, e);
}

void Listbox::onVertScrollbarModeChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventVertScrollbarModeChanged, e);
}

void Listbox::onHorzScrollbarModeChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventHorzScrollbarModeChanged, e);
}

void Listbox::onSized(WindowEventArgs& e)
{
    Window::onSized(e);
    // A new size changes the item area, and with it which bars are needed and how large their
    // pages are.
    configureScrollbars();
    ++e.handled;
}

// ---- Input ---------------------------------------------------------------------------------

void Listbox::selectAtPoint(const Vector2& position, bool keepOthers, bool extendRange)
{
    bool modified = false;
    // Clearing first makes a plain click always end with the item selected, as the toggle below
    // starts from the cleared state. A click on empty space only clears, and fires an event only
    // if something was selected.
    if (!keepOthers)
        modified = clearAllSelections_impl();
    if (ListboxItem* item = itemAtScreen(position))
    {
        modified = true;
        // The anchor survives the clearing above, so Shift without Control replaces the selection
        // with the new range. With the anchor at item 2, a Shift+click on item 5 selects 2 to 5
        // and then makes 5 the anchor. selectRange accepts the two indexes in either order.
        if (extendRange && d_lastSelected)
            selectRange(getItemIndex(item), getItemIndex(d_lastSelected));
        else
            item->setSelected(!item->isSelected());
        // Toggling an item off drops the anchor, so the next Shift+click acts as an ordinary one.
        d_lastSelected = item->isSelected() ? item : nullptr;
    }
    if (modified)
    {
        WindowEventArgs args(this);
        onSelectionChanged(args);
    }
}

void Listbox::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    // Without multi-select both modifiers are ignored, which keeps the selection to one item.
    const bool keepOthers = (e.sysKeys & Control) && d_multiselect;
    selectAtPoint(e.position, keepOthers, (e.sysKeys & Shift) && d_multiselect);
    ++e.handled;
}

void Listbox::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    // Touch has no modifier keys, so with multi-select on a tap acts like a click with Control and
    // Shift held: it keeps the selection and extends it from the anchor, if there is one.
    selectAtPoint(e.position, d_multiselect, d_multiselect);
    ++e.handled;
}

void Listbox::onMouseWheel(MouseEventArgs& e)
{
    Window::onMouseWheel(e);
    const auto scrollable = [](const Scrollbar* bar)
    { return bar && bar->isVisible() && bar->getDocumentSize() > bar->getPageSize(); };
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    // The vertical bar takes precedence, and the horizontal one moves only when the vertical
    // cannot scroll. The sign is reversed, so a wheel change of +1 with a step of 20 moves
    // position 60 to 40, towards the top.
    if (scrollable(vert))
        vert->setScrollPosition(vert->getScrollPosition() + vert->getStepSize() * -e.wheelChange);
    else if (scrollable(horz))
        horz->setScrollPosition(horz->getScrollPosition() + horz->getStepSize() * -e.wheelChange);
    ++e.handled;
}

void Listbox::updateItemTooltip(const Vector2& position, const ListboxItem*& lastItem)
{
    const ListboxItem* item = itemAtScreen(position);
    // The text is set only when the pointer passes to another item, or to or from empty space, and
    // not on every move. lastItem refers to the caller's record, so mouse and touch are followed
    // separately.
    if (item != lastItem)
        setTooltipText(item ? item->getTooltipText() : String());
    lastItem = item;
}

void Listbox::onMouseMove(MouseEventArgs& e)
{
    // Done before the base class handles the move, so that it already finds the tooltip text of
    // the item now under the pointer.
    if (d_itemTooltips)
        updateItemTooltip(e.position, s_lastMouseItem);
    Window::onMouseMove(e);
}

void Listbox::onTouchMove(TouchEventArgs& e)
{
    if (d_itemTooltips)
        updateItemTooltip(e.position, s_lastTouchItem);
    Window::onTouchMove(e);
}
} // namespace CEGUI
