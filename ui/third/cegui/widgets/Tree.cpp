/*
 * Keeps a list of nested items, shows the open ones as rows beneath two optional scrollbars, and
 * turns presses into selection or branch changes. Row positions are not stored: `layoutRows` works
 * them out from the scroll positions whenever they are needed, also for hit tests, and leaves each
 * branch's button location in its item. Changes to the list pass through `onListContentsChanged`,
 * which refits the scrollbars, asks for a redraw and then fires the event. The `_impl` functions
 * change state silently, so their callers decide whether an event is due.
 */
#include "ui/third/cegui/widgets/Tree.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/TreeProperties.h"
#include "ui/third/cegui/widgets/TreeWindowRenderer.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
TreeProperties::Sort s_treeSort;
TreeProperties::MultiSelect s_treeMultiSelect;
TreeProperties::ForceHorzScrollbar s_treeForceHorzScrollbar;
TreeProperties::ForceVertScrollbar s_treeForceVertScrollbar;
TreeProperties::ItemTooltips s_treeItemTooltips;

/// The indent of each level and the column left of the text, in pixels.
constexpr float TREE_INDENT = 20.0f;
/// The side of the open/close button, in pixels.
constexpr float TREE_BUTTON_SIDE = 10.0f;

// Compares the items themselves; sorting the bare pointers would order them by address.
bool treeItemLess(const TreeItem* a, const TreeItem* b)
{
    return *a < *b;
}

/// Every item, depth first, each before its children.
void flattenTree(const TreeItem::LBItemList& items, std::vector<TreeItem*>& out)
{
    for (TreeItem* item : items)
    {
        out.push_back(item);
        flattenTree(item->getItemList(), out);
    }
}

/// The first item after `start` (from the front for null) that `match` accepts.
template <typename Match>
TreeItem* findTreeItemAfter(const TreeItem::LBItemList& items, const TreeItem* start, Match match)
{
    // Closed branches are flattened too, so searches also find items that have no row. For A with
    // children B and C, followed by D, the order is A, B, C, D, and a search after B starts at C.
    std::vector<TreeItem*> all;
    flattenTree(items, all);
    auto from = all.begin();
    if (start)
    {
        // The start item is skipped, so passing each result back in walks through the matches. A
        // start that is not in this tree ends the search with null.
        from = std::find(all.begin(), all.end(), start);
        if (from == all.end())
            return nullptr;
        ++from;
    }
    const auto found = std::find_if(from, all.end(), match);
    return found == all.end() ? nullptr : *found;
}

/// The item each kind of pointer saw last, for every tree: only compared, never used.
const TreeItem* s_lastMouseTreeItem = nullptr;
const TreeItem* s_lastTouchTreeItem = nullptr;
} // namespace

PropertyInitializer Tree::d_propertyInitializer{&s_treeSort, &s_treeMultiSelect,
                                                &s_treeForceHorzScrollbar,
                                                &s_treeForceVertScrollbar, &s_treeItemTooltips};

const char* const Tree::WidgetTypeName = "CEGUI/Tree";
const char* const Tree::VertScrollbarNameSuffix = "__auto_vscrollbar__";
const char* const Tree::HorzScrollbarNameSuffix = "__auto_hscrollbar__";

Tree::Tree(const String& type, const String& name) : PropertyChain(type, name)
{
}

Tree::~Tree()
{
    // The silent version: no event fires and no scrollbar is touched while the tree is being
    // destroyed.
    resetList_impl();
}

size_t Tree::GetUsedBytes() const
{
    return Window::GetUsedBytes() + 72;
}

bool Tree::testClassName_impl(const String& className) const
{
    return className == "Tree" || Window::testClassName_impl(className);
}

void Tree::initialiseComponents()
{
    // The bars are found by name among the children, so they must be attached before this runs for
    // their scrolling to redraw the tree. A missing bar is simply skipped.
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    if (vert)
        vert->subscribeEvent(EventScrollPositionChanged,
                             Event::Subscriber(&Tree::handle_scrollChange, this));
    if (horz)
        horz->subscribeEvent(EventScrollPositionChanged,
                             Event::Subscriber(&Tree::handle_scrollChange, this));
    configureScrollbars();
    performChildWindowLayout();
}

Scrollbar* Tree::findScrollbar(const char* suffix) const
{
    // A tree named "Files" looks for "Files__auto_vscrollbar__". The children are searched on
    // every call and nothing is cached, so a bar may come and go; callers must expect null, also
    // when the child of that name is no Scrollbar.
    const String wanted = getName() + suffix;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        Window* child = getChildAtIdx(i);
        if (child->getName() == wanted)
            return dynamic_cast<Scrollbar*>(child);
    }
    return nullptr;
}

Scrollbar* Tree::getVertScrollbar() const
{
    return findScrollbar(VertScrollbarNameSuffix);
}

Scrollbar* Tree::getHorzScrollbar() const
{
    return findScrollbar(HorzScrollbarNameSuffix);
}

Rect Tree::getTreeRenderArea() const
{
    if (const auto* renderer = dynamic_cast<const TreeWindowRenderer*>(getWindowRenderer()))
        return renderer->getTreeRenderArea();
    // Without a tree renderer there is no known area, and an empty one leaves no room for rows.
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// ---- Queries -------------------------------------------------------------------------------

size_t Tree::getSelectedCount() const
{
    // Counts selected items inside closed branches as well.
    std::vector<TreeItem*> all;
    flattenTree(d_listItems, all);
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](const TreeItem* i) { return i->isSelected(); }));
}

TreeItem* Tree::getFirstSelectedItem() const
{
    return getNextSelected(nullptr);
}

TreeItem* Tree::getNextSelected(const TreeItem* startItem) const
{
    return findTreeItemAfter(d_listItems, startItem,
                             [](const TreeItem* i) { return i->isSelected(); });
}

TreeItem* Tree::findFirstItemWithText(const String& text)
{
    return findNextItemWithText(text, nullptr);
}

TreeItem* Tree::findNextItemWithText(const String& text, const TreeItem* startItem)
{
    return findTreeItemAfter(d_listItems, startItem,
                             [&text](const TreeItem* i) { return i->getText() == text; });
}

TreeItem* Tree::findFirstItemWithID(uint id)
{
    return findNextItemWithID(id, nullptr);
}

TreeItem* Tree::findNextItemWithID(uint id, const TreeItem* startItem)
{
    return findTreeItemAfter(d_listItems, startItem,
                             [id](const TreeItem* i) { return i->getID() == id; });
}

bool Tree::isTreeItemInList(const TreeItem* item) const
{
    // Membership at any depth, whether or not the branches are open; `containsOpenItem` is the
    // stricter test.
    return std::any_of(d_listItems.begin(), d_listItems.end(),
                       [item](const TreeItem* top) { return top->isInSubtree(item); });
}

// True when the item has a row, scrolled out of view or not: every ancestor must be open, while
// the item itself may be closed.
bool Tree::containsOpenItem(const LBItemList& items, const TreeItem* item)
{
    for (const TreeItem* candidate : items)
    {
        if (candidate == item)
            return true;
        if (candidate->getIsOpen() && containsOpenItem(candidate->getItemList(), item))
            return true;
    }
    return false;
}

TreeItem* Tree::getItemAtPoint(const Vector2& pt) const
{
    // `pt` is in the window's pixels, as `CoordConverter::screenToWindow` gives them.
    const Rect area = getTreeRenderArea();
    if (!area.isPointInRect(pt))
        return nullptr;
    TreeItem* found = nullptr;
    // The cast is needed because laying out the rows writes button locations into the items.
    // `pressAt` depends on that side effect: after this call the locations match the current
    // scroll position.
    const_cast<Tree*>(this)->layoutRows(
        [&found, &pt](const RowPlacement& row)
        {
            const Rect& r = row.clipper;
            // Only the height is compared, so the indent and the button count as part of the row.
            // The bottom edge is excluded: between rows at 0 to 20 and 20 to 40, a point at 20
            // belongs to the second.
            if (!found && row.visible && pt.d_y >= r.d_top && pt.d_y < r.d_bottom)
                found = row.item;
        });
    return found;
}

// ---- Layout --------------------------------------------------------------------------------

void Tree::layoutRows(const std::function<void(const RowPlacement&)>& visit)
{
    const Rect area = getTreeRenderArea();
    const Scrollbar* vert = getVertScrollbar();
    const Scrollbar* horz = getHorzScrollbar();
    // Scrolling moves the start up and left: with a vertical position of 30 the first row begins
    // 30 pixels above the area.
    Vector2 position(area.d_left - (horz ? horz->getScrollPosition() : 0.0f),
                     area.d_top - (vert ? vert->getScrollPosition() : 0.0f));
    layoutList(d_listItems, area, widestWidth(d_listItems, 0), position, visit);
}

// Visits the rows of `items` and of their open branches from top to bottom, including those
// outside the area, which come with `visible` false. `position` is shared by the whole recursion:
// its y keeps growing, while its x is put back after each branch. With 20 pixel rows, an open A at
// (0, 0) puts its child B at (20, 20) and the next item C at (0, 40).
void Tree::layoutList(const LBItemList& items, const Rect& area, float widest, Vector2& position,
                      const std::function<void(const RowPlacement&)>& visit)
{
    for (TreeItem* item : items)
    {
        const float height = item->getPixelSize().d_height;
        const Rect row(position.d_x, position.d_y, position.d_x + std::max(area.getWidth(), widest),
                       position.d_y + height);
        // In an area from 0 to 100, a row from 90 to 110 is clipped to 90 to 100 and counts as
        // visible; one from 120 to 140 does not.
        const Rect clipper = row.getIntersection(area);
        RowPlacement placement{item,
                               Rect(row.d_left + TREE_INDENT, row.d_top, row.d_right, row.d_bottom),
                               clipper, Rect(0.0f, 0.0f, 0.0f, 0.0f), clipper.getHeight() > 0.0f};
        if (item->getItemCount() > 0)
        {
            // The button fills the left 10 pixels of the 20 pixel column before the text. Items
            // without children get no location here, so check the item count before using theirs.
            placement.button = Rect(position.d_x, position.d_y, position.d_x + TREE_BUTTON_SIDE,
                                    position.d_y + TREE_BUTTON_SIDE);
            item->setButtonLocation(placement.button);
        }
        if (visit)
            visit(placement);
        position.d_y += height;
        if (item->getItemCount() > 0 && item->getIsOpen())
        {
            position.d_x += TREE_INDENT;
            layoutList(item->getItemList(), area, widest, position, visit);
            position.d_x -= TREE_INDENT;
        }
    }
}

// Must count the same rows as `layoutList`, or the scroll range would not match what is laid out.
float Tree::totalHeight(const LBItemList& items) const
{
    float height = 0.0f;
    for (const TreeItem* item : items)
    {
        height += item->getPixelSize().d_height;
        if (item->getIsOpen())
            height += totalHeight(item->getItemList());
    }
    return height;
}

float Tree::widestWidth(const LBItemList& items, int depth) const
{
    float widest = 0.0f;
    for (const TreeItem* item : items)
    {
        // An 80 wide item with a 10 wide button at depth 2 needs 80 + 10 + 40 = 130. The button
        // width is the one last stored in the item, which `layoutList` sets for items with
        // children.
        widest = std::max(widest, item->getPixelSize().d_width +
                                      item->getButtonLocation().getWidth() + depth * TREE_INDENT);
        if (item->getIsOpen())
            widest = std::max(widest, widestWidth(item->getItemList(), depth + 1));
    }
    return widest;
}

// Adds to `height` the rows above `item`, so the caller starts it at 0: the third of three 20
// pixel rows gives 40. On false, for an item without a row, `height` holds the sum of all rows
// passed and is no position.
bool Tree::heightToItem(const LBItemList& items, const TreeItem* item, float& height) const
{
    for (const TreeItem* candidate : items)
    {
        if (candidate == item)
            return true;
        height += candidate->getPixelSize().d_height;
        if (candidate->getIsOpen() && heightToItem(candidate->getItemList(), item, height))
            return true;
    }
    return false;
}

void Tree::configureScrollbars()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    const float total = totalHeight(d_listItems);
    const float widest = widestWidth(d_listItems, 0);
    // Both tests read the render area afresh on each call, since showing one bar may shrink the
    // room left for the other. If a vertical bar narrows a 200 wide area to 185, a widest row of
    // 190 then needs the horizontal bar too. Storing the area once would miss this.
    const auto needsVert = [&]
    { return total > getTreeRenderArea().getHeight() || d_forceVertScroll; };
    const auto needsHorz = [&]
    { return widest > getTreeRenderArea().getWidth() || d_forceHorzScroll; };
    const auto showIf = [](Scrollbar* bar, bool setting)
    {
        if (bar)
            bar->setVisible(setting);
    };
    if (needsVert())
    {
        showIf(vert, true);
        showIf(horz, needsHorz());
    }
    else if (needsHorz())
    {
        showIf(horz, true);
        // Asked a second time, because the horizontal bar may have taken height from the rows.
        showIf(vert, needsVert());
    }
    else
    {
        showIf(vert, false);
        showIf(horz, false);
    }
    // Read only after the visibility is settled, so the page sizes fit the final area.
    const Rect area = getTreeRenderArea();
    if (vert)
    {
        vert->setDocumentSize(total);
        vert->setPageSize(area.getHeight());
        // A tenth of the page, but at least one pixel: 200 gives 20, while 5 gives 1.
        vert->setStepSize(std::max(1.0f, area.getHeight() / 10.0f));
        // Setting the position to itself lets the bar fit it to the new sizes, for example after a
        // branch has closed.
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

// ---- Changes -------------------------------------------------------------------------------

void Tree::forgetSubtree(const TreeItem& root)
{
    // The last selected item may sit deep inside the branch being removed, so the whole subtree is
    // checked, and this must happen while it still exists.
    if (d_lastSelected && root.isInSubtree(d_lastSelected))
        d_lastSelected = nullptr;
}

bool Tree::resetList_impl()
{
    if (d_listItems.empty())
        return false;
    LBItemList items;
    // The list is emptied before any item is deleted, so the tree does not refer to dying items in
    // the meantime.
    items.swap(d_listItems);
    d_lastSelected = nullptr;
    for (TreeItem* item : items)
    {
        // An item that is not auto-deleted lives on; with this flag still set, `takeItem` would
        // refuse to list it again.
        item->d_listed = false;
        if (item->isAutoDeleted())
            delete item;
        else
            item->setOwnerWindow(nullptr);
    }
    return true;
}

void Tree::resetList()
{
    if (!resetList_impl())
        return;
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

bool Tree::takeItem(TreeItem& item)
{
    // Listed in two places, an item would be deleted twice.
    if (item.d_listed)
    {
        logThroughRoute("Tree::addItem - the item already belongs to a tree or an item.");
        return false;
    }
    item.d_listed = true;
    return true;
}

void Tree::addItem(TreeItem* item)
{
    // A refused item is left as it was, and no event fires.
    if (!item || !takeItem(*item))
        return;
    item->setOwnerWindow(this);
    // Among items that compare equal, the new one goes last. Only the top level is ordered here.
    if (d_sorted)
        d_listItems.insert(
            std::upper_bound(d_listItems.begin(), d_listItems.end(), item, treeItemLess), item);
    else
        d_listItems.push_back(item);
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

void Tree::insertItem(TreeItem* item, const TreeItem* position)
{
    // Sorting decides the place, so `position` is ignored and not even checked.
    if (d_sorted)
    {
        addItem(item);
        return;
    }
    if (!item)
        return;
    // Without a position the item goes to the front.
    auto at = d_listItems.begin();
    if (position)
    {
        at = std::find(d_listItems.begin(), d_listItems.end(), position);
        if (at == d_listItems.end())
        {
            logThroughRoute("Tree::insertItem - the specified TreeItem for parameter 'position' is "
                            "not attached to this Tree.");
            return;
        }
    }
    // Claimed only once the position is known to be good; otherwise a failed insert would leave
    // the item marked as listed and no tree could take it.
    if (!takeItem(*item))
        return;
    item->setOwnerWindow(this);
    d_listItems.insert(at, item);
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

void Tree::removeItem(const TreeItem* item)
{
    // Looks at the top level only: an item inside a branch is not found, and nothing happens.
    const auto found = std::find(d_listItems.begin(), d_listItems.end(), item);
    if (!item || found == d_listItems.end())
        return;
    TreeItem* held = *found;
    // Comes before the deletion, because it reads the item's subtree.
    forgetSubtree(*held);
    held->setOwnerWindow(nullptr);
    d_listItems.erase(found);
    held->d_listed = false;
    if (held->isAutoDeleted())
        delete held;
    // By now an auto-deleted item is gone, so handlers must not use a pointer to it.
    WindowEventArgs args(this);
    onListContentsChanged(args);
}

bool Tree::clearAllSelections_impl()
{
    // Deselects inside closed branches too. The result says whether anything changed, so that
    // callers can leave out a needless event.
    std::vector<TreeItem*> all;
    flattenTree(d_listItems, all);
    bool modified = false;
    for (TreeItem* item : all)
    {
        if (item->isSelected())
        {
            item->setSelected(false);
            modified = true;
        }
    }
    return modified;
}

void Tree::clearAllSelections()
{
    if (!clearAllSelections_impl())
        return;
    TreeEventArgs args(this);
    onSelectionChanged(args);
}

void Tree::setSortingEnabled(bool setting)
{
    if (d_sorted == setting)
        return;
    d_sorted = setting;
    // Stable, so equal items keep their order. Turning sorting off leaves the items as they stand.
    if (d_sorted)
        std::stable_sort(d_listItems.begin(), d_listItems.end(), treeItemLess);
    WindowEventArgs args(this);
    onSortModeChanged(args);
}

void Tree::setMultiselectEnabled(bool setting)
{
    if (d_multiselect == setting)
        return;
    d_multiselect = setting;
    if (!d_multiselect && getSelectedCount() > 1)
    {
        // The first selected item in depth-first order stays: of B, D and F only B is left. The
        // walk continues from an item's place in the tree, not from its selection, so deselecting
        // it does not break the loop.
        TreeItem* item = getFirstSelectedItem();
        while ((item = getNextSelected(item)))
            item->setSelected(false);
        TreeEventArgs args(this);
        onSelectionChanged(args);
    }
    WindowEventArgs args(this);
    onMultiselectModeChanged(args);
}

void Tree::setShowVertScrollbar(bool setting)
{
    if (d_forceVertScroll == setting)
        return;
    d_forceVertScroll = setting;
    // The flag only forces the bar on; when it is cleared, the bar still shows if the rows need
    // it.
    configureScrollbars();
    WindowEventArgs args(this);
    onVertScrollbarModeChanged(args);
}

void Tree::setShowHorzScrollbar(bool setting)
{
    if (d_forceHorzScroll == setting)
        return;
    d_forceHorzScroll = setting;
    configureScrollbars();
    WindowEventArgs args(this);
    onHorzScrollbarModeChanged(args);
}

void Tree::setItemSelectState(TreeItem* item, bool state)
{
    // Needs a selectable item with a row of its own; one inside a closed branch is refused.
    // `canSelect` is called before the tree is searched, so the pointer must refer to a living
    // item.
    if (!item || !item->canSelect() || !containsOpenItem(d_listItems, item))
    {
        logThroughRoute("Tree::setItemSelectState - the specified TreeItem is not attached to "
                        "this Tree or not visible.");
        return;
    }
    // Clearing comes first, since afterwards it would undo the new selection. The silent version
    // leaves a single event for the whole change.
    if (state && !d_multiselect)
        clearAllSelections_impl();
    item->setSelected(state);
    d_lastSelected = item->isSelected() ? item : nullptr;
    TreeEventArgs args(this);
    args.treeItem = item;
    onSelectionChanged(args);
}

void Tree::setItemSelectState(size_t itemIndex, bool state)
{
    // The index counts top-level items only, not the rows on screen.
    if (itemIndex >= d_listItems.size())
    {
        logThroughRoute("Tree::setItemSelectState - the value passed in the 'item_index' parameter "
                        "is out of range for this Tree.");
        return;
    }
    TreeItem* item = d_listItems[itemIndex];
    // Nothing fires when the state already matches, whereas the overload taking a pointer fires
    // even then.
    if (!item->canSelect() || item->isSelected() == state)
        return;
    if (state && !d_multiselect)
        clearAllSelections_impl();
    item->setSelected(state);
    TreeEventArgs args(this);
    args.treeItem = item;
    onSelectionChanged(args);
}

void Tree::handleUpdatedItemData()
{
    // To be called after an item's size or open state was changed from outside, as the scroll
    // ranges are computed only here and in the tree's own changes.
    configureScrollbars();
    invalidateWithFlags(RR_CONTENT);
}

void Tree::ensureItemIsVisible(const TreeItem* item)
{
    Scrollbar* vert = getVertScrollbar();
    float top = 0.0f;
    // An item inside a closed branch has no height to scroll to and is left alone.
    if (!item || !vert || !heightToItem(d_listItems, item, top))
        return;
    float bottom = top + item->getPixelSize().d_height;
    const float current = vert->getScrollPosition();
    // From here on both edges are relative to the top of the visible area.
    top -= current;
    bottom -= current;
    const float listHeight = getTreeRenderArea().getHeight();
    // An item above the view, or taller than it, is aligned at its top. One that reaches below is
    // aligned at its bottom: in a 100 high list at position 0, an item from 120 to 140 scrolls to
    // 40.
    if (top < 0.0f || bottom - top > listHeight)
        vert->setScrollPosition(current + top);
    else if (bottom >= listHeight)
        vert->setScrollPosition(current + bottom - listHeight);
}

bool Tree::handle_scrollChange(const EventArgs&)
{
    // A redraw is enough, because the rows take their places from the scroll positions when they
    // are laid out.
    invalidateWithFlags(RR_CONTENT);
    return true;
}

// ---- Notifications -------------------------------------------------------------------------

void Tree::onListContentsChanged(WindowEventArgs& e)
{
    // Done before the event, so handlers find scrollbars that already fit the new contents.
    configureScrollbars();
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventListContentsChanged, e);
}

void Tree::onSelectionChanged(TreeEventArgs& e)
{
    // Selecting changes no row size, so the scrollbars are left alone.
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventSelectionChanged, e);
}

void Tree::onSortModeChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventSortModeChanged, e);
}

void Tree::onMultiselectModeChanged(WindowEventArgs& e)
{
    fireEvent(EventMultiselectModeChanged, e);
}

void Tree::onVertScrollbarModeChanged(WindowEventArgs& e)
{
    // The setter has already refitted the scrollbars by the time this runs.
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventVertScrollbarModeChanged, e);
}

void Tree::onHorzScrollbarModeChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventHorzScrollbarModeChanged, e);
}

void Tree::onBranchOpened(TreeEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventBranchOpened, e);
}

void Tree::onBranchClosed(TreeEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventBranchClosed, e);
}

void Tree::onSized(WindowEventArgs& e)
{
    Window::onSized(e);
    // The page sizes follow the render area, which can change with the window's size.
    configureScrollbars();
    ++e.handled;
}

// ---- Input ---------------------------------------------------------------------------------

void Tree::pressAt(const Vector2& position, bool keepOthers)
{
    const Vector2 local = CoordConverter::screenToWindow(this, &position);
    // Also brings the button locations up to date for the test further down.
    TreeItem* item = getItemAtPoint(local);
    if (!item)
    {
        // A press beside the items clears the selection unless others are to be kept, and fires
        // only if something was selected.
        if (!keepOthers && clearAllSelections_impl())
        {
            TreeEventArgs args(this);
            onSelectionChanged(args);
        }
        return;
    }
    TreeEventArgs args(this);
    args.treeItem = item;
    const Rect& button = item->getButtonLocation();
    // The item count is tested first, since only items with children have their button placed. All
    // four edges belong to the button.
    if (item->getItemCount() > 0 && local.d_x >= button.d_left && local.d_x <= button.d_right &&
        local.d_y >= button.d_top && local.d_y <= button.d_bottom)
    {
        // A press on the button only opens or closes the branch; the return below keeps it away
        // from the selection.
        item->toggleIsOpen();
        if (item->getIsOpen())
        {
            // The last child is scrolled to first and the item itself second, so the item's own
            // row wins when the branch is too tall to show both.
            ensureItemIsVisible(item->getTreeItemFromIndex(item->getItemCount() - 1));
            ensureItemIsVisible(item);
            onBranchOpened(args);
        }
        else
        {
            onBranchClosed(args);
        }
        // Opening or closing changes the number of rows, and with it the scroll ranges.
        configureScrollbars();
        return;
    }
    // An item that cannot be selected takes no part in the selection.
    if (!item->canSelect())
        return;
    // After this an item that was selected counts as unselected, so the toggle below selects it
    // again: a plain press never deselects the item under it. When others are kept, the same press
    // turns the item off.
    if (!keepOthers)
        clearAllSelections_impl();
    item->setSelected(!item->isSelected());
    d_lastSelected = item->isSelected() ? item : nullptr;
    onSelectionChanged(args);
}

void Tree::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    // The mouse needs Control held as well as multiselect to add to the selection.
    pressAt(e.position, (e.sysKeys & Control) && d_multiselect);
    ++e.handled;
}

void Tree::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    // A touch has no modifier key, so in multiselect mode each touch toggles its item.
    pressAt(e.position, d_multiselect);
    ++e.handled;
}

void Tree::onMouseWheel(MouseEventArgs& e)
{
    Window::onMouseWheel(e);
    const auto scrollable = [](const Scrollbar* bar)
    { return bar && bar->isVisible() && bar->getDocumentSize() > bar->getPageSize(); };
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    // The horizontal bar gets the wheel only when the vertical one has nothing to scroll. With a
    // step of 20, a wheel change of 1 moves the position by -20, towards the start.
    if (scrollable(vert))
        vert->setScrollPosition(vert->getScrollPosition() + vert->getStepSize() * -e.wheelChange);
    else if (scrollable(horz))
        horz->setScrollPosition(horz->getScrollPosition() + horz->getStepSize() * -e.wheelChange);
    ++e.handled;
}

void Tree::updateItemTooltip(const Vector2& position, const TreeItem*& lastItem)
{
    const TreeItem* item = getItemAtPoint(CoordConverter::screenToWindow(this, &position));
    // The tree's own tooltip text is replaced only when the pointer reaches another item; over
    // empty space it becomes empty. `lastItem` refers to the record of the calling pointer kind
    // and is updated here.
    if (item != lastItem)
    {
        setTooltipText(item ? item->getTooltipText() : String());
        lastItem = item;
    }
}

void Tree::onMouseMove(MouseEventArgs& e)
{
    // Runs before the base handler, so that handler already finds the text of the item under the
    // cursor.
    if (d_itemTooltips)
        updateItemTooltip(e.position, s_lastMouseTreeItem);
    Window::onMouseMove(e);
}

void Tree::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    if (d_itemTooltips)
        updateItemTooltip(e.position, s_lastTouchTreeItem);
}
} // namespace CEGUI
