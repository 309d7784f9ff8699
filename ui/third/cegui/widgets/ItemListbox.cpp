/*
 * Stacks item windows vertically and keeps track of which are selected. Layout measures the items,
 * sets the scroll bars from the totals and then places each item below the one before. Clicks,
 * selection changes reported by items and Control+A change the items through
 * setItemSelectedQuietly, so they do not report back, and then fire one EventSelectionChanged.
 * Each item holds its own selected flag, while d_lastSelected is the anchor for Shift ranges and,
 * without multi-select, answers for the whole selection.
 */
#include "ui/third/cegui/widgets/ItemListbox.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/ItemListboxProperties.h"

#include <algorithm>
#include <utility>

namespace CEGUI
{
namespace
{
ItemListboxProperties::MultiSelect s_itemListboxMultiSelect;

uint systemKeys()
{
    // Without a System no modifier counts as held, so a click is treated as a plain one.
    const System* system = System::getSingletonPtr();
    return system ? system->getSystemKeys() : 0u;
}
} // namespace

PropertyInitializer ItemListbox::d_propertyInitializer{&s_itemListboxMultiSelect};

const char* const ItemListbox::WidgetTypeName = "CEGUI/ItemListbox";

ItemListbox::ItemListbox(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool ItemListbox::testClassName_impl(const String& className) const
{
    return className == "ItemListbox" || ScrolledItemListBase::testClassName_impl(className);
}

// ---- Layout ---------------------------------------------------------------------------------

void ItemListbox::layoutItemWidgets()
{
    float height = 0.0f;
    float widest = 0.0f;
    for (const ItemEntry* item : d_listItems)
    {
        const Size size = item->getItemPixelSize();
        widest = std::max(widest, size.d_width);
        height += size.d_height;
    }
    // The bars decide the item area, and the area the width the items take.
    configureScrollbars(Size(widest, height));
    // All items get one common width: widths 80 and 120 in an area 100 wide give 120 to both, and
    // an area 150 wide gives 150. With heights 20 and 30 the items then start at 0 and 20.
    const float width = std::max(widest, getItemRenderArea().getWidth());
    float y = 0.0f;
    for (ItemEntry* item : d_listItems)
    {
        const float itemHeight = item->getItemPixelSize().d_height;
        item->setArea(
            URect(UDim(0.0f, 0.0f), UDim(0.0f, y), UDim(0.0f, width), UDim(0.0f, y + itemHeight)));
        y += itemHeight;
    }
}

Size ItemListbox::getContentSize() const
{
    float height = 0.0f;
    for (const ItemEntry* item : d_listItems)
        height += item->getItemPixelSize().d_height;
    return Size(getItemRenderArea().getWidth(), height);
}

// ---- Selection ------------------------------------------------------------------------------

ItemEntry* ItemListbox::lastSelected() const
{
    // A removed item may already be destroyed, so the pointer is looked up in the list by address
    // before anyone can dereference it.
    return d_lastSelected && isItemInList(d_lastSelected) ? d_lastSelected : nullptr;
}

ItemEntry* ItemListbox::getLastSelectedItem() const
{
    return lastSelected();
}

size_t ItemListbox::getSelectedCount() const
{
    if (!d_multiSelect)
        return lastSelected() ? 1 : 0;
    return static_cast<size_t>(std::count_if(d_listItems.begin(), d_listItems.end(),
                                             [](const ItemEntry* item)
                                             { return item->isSelected(); }));
}

ItemEntry* ItemListbox::getFirstSelectedItem(size_t startIndex) const
{
    if (!d_multiSelect)
        return lastSelected();
    for (size_t i = startIndex; i < d_listItems.size(); ++i)
        if (d_listItems[i]->isSelected())
            return d_listItems[i];
    return nullptr;
}

ItemEntry* ItemListbox::getNextSelectedItemAfter(const ItemEntry* startItem) const
{
    if (!startItem || !d_multiSelect)
        return nullptr;
    const auto pos = std::find(d_listItems.begin(), d_listItems.end(), startItem);
    if (pos == d_listItems.end())
        return nullptr;
    // The search resumes one past the start item; for the last item that index equals the count,
    // so the loop finds nothing and the answer is null.
    return getFirstSelectedItem(static_cast<size_t>(pos - d_listItems.begin()) + 1);
}

bool ItemListbox::isItemSelected(size_t index) const
{
    return index < d_listItems.size() && d_listItems[index]->isSelected();
}

void ItemListbox::setMultiSelectEnabled(bool setting)
{
    if (setting == d_multiSelect)
        return;
    d_multiSelect = setting;
    WindowEventArgs args(this);
    onMultiSelectModeChanged(args);
}

void ItemListbox::deselectAll()
{
    for (ItemEntry* item : d_listItems)
        setItemSelectedQuietly(item, false);
    d_lastSelected = nullptr;
}

void ItemListbox::clearAllSelections()
{
    deselectAll();
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

void ItemListbox::selectRange(size_t a, size_t z)
{
    if (d_listItems.empty())
        return;
    const size_t count = d_listItems.size();
    if (a >= count)
        a = 0;
    if (z >= count)
        z = count - 1;
    if (a > z)
        std::swap(a, z);
    // Here a <= z < count, so the inclusive loop stays inside the list. Indexes 3 and 1 select
    // items 1 to 3, and item 3 becomes the last selected, because z is the higher index after the
    // swap.
    for (size_t i = a; i <= z; ++i)
        setItemSelectedQuietly(d_listItems[i], true);
    d_lastSelected = d_listItems[z];
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

void ItemListbox::selectAllItems()
{
    if (!d_multiSelect || d_listItems.empty())
        return;
    for (ItemEntry* item : d_listItems)
        setItemSelectedQuietly(item, true);
    d_lastSelected = d_listItems.back();
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

void ItemListbox::notifyItemClicked(ItemEntry* item)
{
    // False only for an already selected item in multi-select mode, which is what lets
    // Control+click toggle; in single selection a click on the selected item leaves it selected.
    bool state = !(item->isSelected() && d_multiSelect);
    if (d_multiSelect)
    {
        const uint keys = systemKeys();
        // Read before deselectAll, which clears d_lastSelected and would lose the anchor of a
        // Shift range.
        ItemEntry* last = lastSelected();
        if (!(keys & Control))
        {
            // A plain click selects the item alone.
            deselectAll();
            state = true;
        }
        if (last && (keys & Shift))
        {
            // With Control also held nothing was deselected above, so the range is added to the
            // selection. selectRange records the last selected item and fires the event itself,
            // hence the early return.
            selectRange(getItemIndex(last), getItemIndex(item));
            return;
        }
    }
    else
    {
        deselectAll();
    }
    setItemSelectedQuietly(item, state);
    if (state)
        d_lastSelected = item;
    else if (d_lastSelected == item)
        d_lastSelected = nullptr;
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

void ItemListbox::notifyItemSelectState(ItemEntry* item, bool state)
{
    if (!state)
    {
        if (d_lastSelected == item)
            d_lastSelected = nullptr;
    }
    else if (!d_multiSelect)
    {
        // One selection at most: the others go.
        deselectAll();
        // deselectAll has also cleared the item that reported the change, so it has to be selected
        // again.
        setItemSelectedQuietly(item, true);
        d_lastSelected = item;
    }
    else
    {
        d_lastSelected = item;
    }
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

// ---- Notifications --------------------------------------------------------------------------

void ItemListbox::onSelectionChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventSelectionChanged, e);
}

void ItemListbox::onMultiSelectModeChanged(WindowEventArgs& e)
{
    fireEvent(EventMultiSelectModeChanged, e);
}

void ItemListbox::onKeyDown(KeyEventArgs& e)
{
    ScrolledItemListBase::onKeyDown(e);
    if (d_multiSelect && e.scancode == Key::A && (systemKeys() & Control))
    {
        selectAllItems();
        ++e.handled;
    }
}
} // namespace CEGUI
