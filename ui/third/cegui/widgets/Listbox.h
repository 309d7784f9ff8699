#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <cstddef>
#include <vector>

namespace CEGUI
{
class ListboxItem;
class Scrollbar;

/// A scrollable list of items ("CEGUI/Listbox"), single or multiple selection, optionally
/// sorted by item text. The list owns its auto-delete items. Items are found by position, text
/// or numeric ID, and under a point; a touch selects like the left mouse button without keys.
/// A foreign item or an index out of range is answered quietly (null, false, nothing done).
/// Where items go is the renderer's business (`ListboxWindowRenderer`). UI thread only.
class Listbox : public PropertyChain<Listbox, Window>
{
public:
    static const char* const WidgetTypeName;
    static const char* const VertScrollbarNameSuffix;
    static const char* const HorzScrollbarNameSuffix;
    /// `getItemIndex` of an item not in the list.
    static constexpr size_t ITEM_NOT_FOUND = 0xFFFFFFFFu;
    /// The class table: "ListboxSort", "ListBoxMultiSelect", "ListForceHorzScrollbar",
    /// "ListForceVertScrollbar", "ListboxItemTooltips".
    static PropertyInitializer d_propertyInitializer;

    Listbox(const String& type, const String& name);
    /// Deletes the auto-delete items still held.
    ~Listbox() override;

    /// Follows the scroll bars' positions and lays them out; logs and does nothing when either
    /// scroll bar is missing.
    void initialiseComponents() override;

    // ---- Queries -----------------------------------------------------------------------
    size_t getItemCount() const { return d_listItems.size(); }
    size_t getSelectedCount() const;
    ListboxItem* getFirstSelectedItem() const;
    /// The first selected item after `startItem` (from the front for null); null when there
    /// is none or `startItem` is not in the list.
    ListboxItem* getNextSelected(const ListboxItem* startItem) const;
    /// Null for an index out of range.
    ListboxItem* getListboxItemFromIndex(size_t index) const;
    /// The first item, in list order, whose ID is `id`; null when none has it.
    ListboxItem* getListboxItemByID(uint id) const;
    /// The item's position; ITEM_NOT_FOUND when it is not in the list.
    size_t getItemIndex(const ListboxItem* item) const;
    /// The first item after `startItem` (from the front for null) whose text is `text`.
    ListboxItem* findItemWithText(const String& text, const ListboxItem* startItem) const;
    bool isSortEnabled() const { return d_sorted; }
    bool isMultiselectEnabled() const { return d_multiselect; }
    bool isItemTooltipsEnabled() const { return d_itemTooltips; }
    /// False for an index out of range.
    bool isItemSelected(size_t index) const;
    bool isListboxItemInList(const ListboxItem* item) const;
    bool isVertScrollbarAlwaysShown() const { return d_forceVertScroll; }
    bool isHorzScrollbarAlwaysShown() const { return d_forceHorzScroll; }
    /// The scroll-bar children; null when the look made none.
    Scrollbar* getVertScrollbar() const;
    Scrollbar* getHorzScrollbar() const;
    float getTotalItemsHeight() const;
    float getWidestItemWidth() const;
    /// With a null point, logs and answers null; else the item under the screen point.
    ListboxItem* getItemAtScreenPoint(const Vector2* pt) const;
    /// The item under `pt` (window pixels); null outside the list area or the items.
    ListboxItem* getItemAtPoint(const Vector2& pt) const;

    // ---- Changes -----------------------------------------------------------------------
    /// Takes every item out (deleting the auto-delete ones); ListContentsChanged when there
    /// were any.
    void resetList();
    /// Adds `item` (in text order when sorted); null is ignored, an item a list box (this one
    /// or another) lists already is refused (logged).
    void addItem(ListboxItem* item);
    /// Sorted: as `addItem`. Else the item becomes this list's and goes in front of
    /// `position` (null: the front); a `position` not in the list leaves it out.
    void insertItem(ListboxItem* item, const ListboxItem* position);
    /// Takes `item` out (deleting it when auto-delete); nothing when it is not in the list.
    void removeItem(const ListboxItem* item);
    void clearAllSelections();
    void setSortingEnabled(bool setting);
    void setMultiselectEnabled(bool setting);
    void setShowVertScrollbar(bool setting);
    void setShowHorzScrollbar(bool setting);
    void setItemTooltipsEnabled(bool setting) { d_itemTooltips = setting; }
    /// Nothing when `item` is not in the list.
    void setItemSelectState(ListboxItem* item, bool state);
    /// Nothing for an index out of range. On a change, single selection clears the others.
    void setItemSelectState(size_t itemIndex, bool state);
    /// `setItemSelectState` of the first item whose ID is `id`; nothing when none has it.
    void setItemSelectStateByID(uint id, bool state);
    /// After items changed their text or size: sorts again and lays out the scroll bars.
    void handleUpdatedItemData();
    /// Scrolls the least that shows the item; an index past the end scrolls to the end.
    void ensureItemIsVisible(size_t itemIndex);
    /// Nothing for an item not in the list.
    void ensureItemIsVisible(const ListboxItem* item);

    // ---- Added after the window's operations --------------------------------------------
    /// The renderer's item area; empty without a list renderer.
    virtual Rect getListRenderArea() const;

protected:
    virtual void onListContentsChanged(WindowEventArgs& e);
    virtual void onSelectionChanged(WindowEventArgs& e);
    virtual void onSortModeChanged(WindowEventArgs& e);
    virtual void onMultiselectModeChanged(WindowEventArgs& e);
    virtual void onVertScrollbarModeChanged(WindowEventArgs& e);
    virtual void onHorzScrollbarModeChanged(WindowEventArgs& e);

    void onSized(WindowEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseWheel(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

    /// Shows or hides the scroll bars for the items and the area, and sets their sizes.
    void configureScrollbars();
    /// Unselects every item; true when any was selected.
    bool clearAllSelections_impl();
    /// Empties the list; true when it held items.
    bool resetList_impl();
    /// Lists `item` with this list as its owner; false (logged as `operation`) when a list box
    /// lists it already.
    bool takeItem(ListboxItem& item, const char* operation);
    /// Selects the items from `start` to `end`, both included, in either order.
    void selectRange(size_t start, size_t end);
    /// Sorts the items by text, equal texts keeping their order.
    void resortList();
    /// The selection step shared by the left button and touches, `position` in screen
    /// pixels: `keepOthers` keeps other selections, `extendRange` selects from the last
    /// selected item.
    void selectAtPoint(const Vector2& position, bool keepOthers, bool extendRange);
    /// The tooltip text follows the item under `position` (screen pixels); `lastItem` is the
    /// item seen last by this kind of pointer.
    void updateItemTooltip(const Vector2& position, const ListboxItem*& lastItem);

    bool handle_scrollChange(const EventArgs& e);

    bool d_sorted = false;
    bool d_multiselect = false;
    bool d_forceVertScroll = false;
    bool d_forceHorzScroll = false;
    bool d_itemTooltips = false;
    std::vector<ListboxItem*> d_listItems;
    ListboxItem* d_lastSelected = nullptr;

private:
    Scrollbar* findScrollbar(const char* suffix) const;
    /// The item under the screen point (no null test).
    ListboxItem* itemAtScreen(const Vector2& position) const;
};
} // namespace CEGUI
