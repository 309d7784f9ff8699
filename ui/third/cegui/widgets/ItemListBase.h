#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <cstddef>
#include <vector>

namespace CEGUI
{
class ItemEntry;

/// The base of lists whose items are child windows (`ItemEntry`): menus and item list boxes.
/// Items live in the content pane (the list itself unless a derived list makes another); an
/// item entry added as a child joins the list, one removed from the pane leaves it. The list
/// can size itself to its items and keep them sorted by text. Derived classes lay the items
/// out and measure them; where they go is the renderer's business
/// (`ItemListBaseWindowRenderer`). UI thread only.
class ItemListBase : public PropertyChain<ItemListBase, Window>
{
public:
    enum SortMode
    {
        Ascending,
        Descending,
        UserSort
    };
    /// The user's order: true when `a` goes before `b`.
    using SortCallback = bool (*)(const ItemEntry* a, const ItemEntry* b);

    /// The class table: "AutoResizeEnabled", "SortEnabled", "SortMode".
    static PropertyInitializer d_propertyInitializer;

    ItemListBase(const String& type, const String& name);

    /// Follows a separate content pane's removals, then lays the items out.
    void initialiseComponents() override;

    // ---- Queries -----------------------------------------------------------------------
    size_t getItemCount() const { return d_listItems.size(); }
    /// Null for an index out of range.
    ItemEntry* getItemFromIndex(size_t index) const;
    /// The item's position; logs and answers 0 for an item not in the list.
    size_t getItemIndex(const ItemEntry* item) const;
    /// The first item after `startItem` (from the front for null) whose text is `text`; null
    /// when none has it or `startItem` is not in the list.
    ItemEntry* findItemWithText(const String& text, const ItemEntry* startItem) const;
    bool isItemInList(const ItemEntry* item) const;
    bool isAutoResizeEnabled() const { return d_autoResize; }
    bool isSortEnabled() const { return d_sortEnabled; }
    SortMode getSortMode() const { return d_sortMode; }
    SortCallback getSortCallback() const { return d_sortCallback; }
    /// The window items are children of.
    Window* getContentPane() const { return d_pane; }
    /// The renderer's item area; logs and answers an empty rectangle without an item-list
    /// renderer.
    Rect getItemRenderArea() const;

    // ---- Changes -----------------------------------------------------------------------
    /// Takes every item out, destroying those destroyed by their parent.
    void resetList();
    /// Adds an item not yet in the list (in text order when sorting); null is ignored.
    void addItem(ItemEntry* item);
    /// Sorted: as `addItem`. Else the item goes in front of `position` (null: the front); a
    /// `position` not in the list leaves the item out.
    void insertItem(ItemEntry* item, const ItemEntry* position);
    /// Takes the item out, destroying it when destroyed by its parent; nothing for an item not
    /// in the list.
    void removeItem(ItemEntry* item);
    /// After items changed their text or size: fires EventListContentsChanged, which resizes
    /// and lays out; `resort` sorts again first.
    void handleUpdatedItemData(bool resort = false);
    void setAutoResizeEnabled(bool setting);
    void setSortEnabled(bool setting);
    void setSortMode(SortMode mode);
    void setSortCallback(SortCallback callback);
    /// Sorts the items by the sort mode; `relayout` lays them out again.
    void sortList(bool relayout = true);
    /// Resizes the list so that its item area holds the content exactly.
    void sizeToContent() { sizeToContent_impl(); }

    void endInitialisation() override;
    void performChildWindowLayout() override;

    // ---- Notifications from the items --------------------------------------------------
    /// A selectable item was clicked; nothing here.
    virtual void notifyItemClicked(ItemEntry*) {}
    /// An item's selection changed; nothing here.
    virtual void notifyItemSelectState(ItemEntry*, bool) {}

protected:
    /// Places the items inside the item area.
    virtual void layoutItemWidgets() = 0;
    /// The size the items need.
    virtual Size getContentSize() const = 0;
    virtual void sizeToContent_impl();
    /// Empties the list; true when it held items.
    bool resetList_impl();

    virtual void onListContentsChanged(WindowEventArgs& e);
    virtual void onSortEnabledChanged(WindowEventArgs& e);
    virtual void onSortModeChanged(WindowEventArgs& e);

    void addChild_impl(Window* child, bool first) override;
    void onChildRemoved(WindowEventArgs& e) override;
    /// With a content pane: the pane without the list's items, then the items as the list's
    /// own children.
    int writeChildWindowsXML(XMLSerializer& xml_stream) const override;
    bool testClassName_impl(const String& className) const override;

    /// A window left the content pane: an item of this list leaves the list.
    bool handle_PaneChildRemoved(const EventArgs& e);
    /// Sets an item's selection without telling its owner (the list does the telling).
    static void setItemSelectedQuietly(ItemEntry* item, bool state);

    std::vector<ItemEntry*> d_listItems;
    bool d_autoResize = false;
    bool d_sortEnabled = false;
    SortMode d_sortMode = Ascending;
    SortCallback d_sortCallback = nullptr;
    bool d_resort = false;
    /// Not owned: the list itself or a child of it.
    Window* d_pane = nullptr;

private:
    /// The order the sort mode gives.
    SortCallback realSortCallback() const;
    /// Puts `item` into the item vector at its place.
    void enlist(ItemEntry* item);
    /// Takes `window` out of the item vector when it is one of this list's items.
    void delist(Window* window);
};
} // namespace CEGUI
