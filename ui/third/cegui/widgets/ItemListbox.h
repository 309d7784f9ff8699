#pragma once

#include "ui/third/cegui/widgets/ScrolledItemListBase.h"

namespace CEGUI
{
/// A list box of item entries stacked top to bottom ("CEGUI/ItemListbox"). A click on a
/// selectable item selects it alone; with multi-select on, Control toggles one item and Shift
/// selects the range from the last selected item; Control+A selects every item. Selection
/// changes fire EventSelectionChanged. UI thread only.
class ItemListbox : public PropertyChain<ItemListbox, ScrolledItemListBase>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "ItemListMultiSelect".
    static PropertyInitializer d_propertyInitializer;

    ItemListbox(const String& type, const String& name);

    size_t getSelectedCount() const;
    /// The last item selected; null when none is.
    ItemEntry* getLastSelectedItem() const;
    /// The first selected item from `startIndex` on (the last selected without multi-select).
    ItemEntry* getFirstSelectedItem(size_t startIndex = 0) const;
    /// The next selected item after `startItem`; null without multi-select, for null or a
    /// foreign item.
    ItemEntry* getNextSelectedItemAfter(const ItemEntry* startItem) const;
    bool isMultiSelectEnabled() const { return d_multiSelect; }
    bool isItemSelected(size_t index) const;

    /// A change fires EventMultiSelectModeChanged.
    void setMultiSelectEnabled(bool setting);
    /// Deselects every item (EventSelectionChanged).
    void clearAllSelections();
    /// Selects the items from index `a` to `z` (either way round, clamped to the list).
    void selectRange(size_t a, size_t z);
    /// Multi-select only: selects every item.
    void selectAllItems();

    void notifyItemClicked(ItemEntry* item) override;
    void notifyItemSelectState(ItemEntry* item, bool state) override;

protected:
    virtual void onSelectionChanged(WindowEventArgs& e);
    virtual void onMultiSelectModeChanged(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// Items stacked from the top at their own heights, as wide as the item area (or the widest
    /// item when wider).
    void layoutItemWidgets() override;
    /// The item area's width by the items' summed heights.
    Size getContentSize() const override;
    void onKeyDown(KeyEventArgs& e) override;

private:
    /// Every item deselected without telling anyone.
    void deselectAll();
    /// The last selected item while it is still in the list, else null.
    ItemEntry* lastSelected() const;

    bool d_multiSelect = false;
    /// Non-owning: checked against the items before use, since an item may leave at any time.
    ItemEntry* d_lastSelected = nullptr;
};
} // namespace CEGUI
