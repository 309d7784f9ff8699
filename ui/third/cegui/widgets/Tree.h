#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/widgets/TreeItem.h"
#include "ui/third/cegui/window/Window.h"

#include <cstddef>
#include <functional>

namespace CEGUI
{
class Scrollbar;
class TreeEventArgs;

/// A scrollable tree of items ("CEGUI/Tree"): top-level items and, below each open item, its
/// children indented 20 pixels per level; an item with children has a 10 x 10 open/close button
/// at its row's top-left. A press on the button opens or closes the branch; elsewhere on the row
/// it selects like a list box, never an item that cannot be selected. Touches do what the left
/// button does without keys. The tree never keeps a last selected item that left it. UI thread
/// only.
class Tree : public PropertyChain<Tree, Window>
{
public:
    using LBItemList = TreeItem::LBItemList;
    static const char* const WidgetTypeName;
    static const char* const VertScrollbarNameSuffix;
    static const char* const HorzScrollbarNameSuffix;
    /// The class table: "TreeSort", "TreeMultiSelect", "TreeForceHorzScrollbar",
    /// "TreeForceVertScrollbar", "TreeItemTooltips".
    static PropertyInitializer d_propertyInitializer;

    /// Where a row is shown.
    struct RowPlacement
    {
        TreeItem* item;
        /// The row less the 20 pixels of the button column.
        Rect itemRect;
        /// The row within the item area.
        Rect clipper;
        /// The open/close button; empty for an item without children.
        Rect button;
        /// False when the row lies outside the item area.
        bool visible;
    };

    Tree(const String& type, const String& name);
    ~Tree() override;

    /// The Window's count plus 72.
    size_t GetUsedBytes() const override;
    void initialiseComponents() override;

    size_t getItemCount() const { return d_listItems.size(); }
    size_t getSelectedCount() const;
    TreeItem* getFirstSelectedItem() const;
    /// The next selected item after `startItem` in depth-first order (from the start for
    /// null).
    TreeItem* getNextSelected(const TreeItem* startItem) const;
    /// The item a press or touch selected last; null when it left the tree.
    /// The item selected last while the tree still lists it, else null (a script may delete
    /// it without the tree being told).
    TreeItem* getLastSelectedItem() const
    {
        return isTreeItemInList(d_lastSelected) ? d_lastSelected : nullptr;
    }
    bool isSortEnabled() const { return d_sorted; }
    bool isMultiselectEnabled() const { return d_multiselect; }
    bool isItemTooltipsEnabled() const { return d_itemTooltips; }
    bool isVertScrollbarAlwaysShown() const { return d_forceVertScroll; }
    bool isHorzScrollbarAlwaysShown() const { return d_forceHorzScroll; }
    /// Depth first, each item before its children.
    TreeItem* findFirstItemWithText(const String& text);
    TreeItem* findNextItemWithText(const String& text, const TreeItem* startItem);
    TreeItem* findFirstItemWithID(uint id);
    TreeItem* findNextItemWithID(uint id, const TreeItem* startItem);
    /// True when `item` is anywhere in the tree.
    bool isTreeItemInList(const TreeItem* item) const;
    Scrollbar* getVertScrollbar() const;
    Scrollbar* getHorzScrollbar() const;
    /// The renderer's item area; empty without a tree renderer.
    Rect getTreeRenderArea() const;
    /// The item on the row under `pt` (window pixels), through open branches.
    TreeItem* getItemAtPoint(const Vector2& pt) const;
    /// The pixel height of every row shown (open branches included).
    float getTotalItemsHeight() const { return totalHeight(d_listItems); }
    const LBItemList& getItemList() const { return d_listItems; }

    void resetList();
    /// Refused (logged) for an item a tree or an item already lists.
    void addItem(TreeItem* item);
    /// Before `position` (null: the front); a `position` not at the top level is logged and
    /// nothing is inserted; refused like `addItem` for a listed item.
    void insertItem(TreeItem* item, const TreeItem* position);
    /// A top-level item only.
    void removeItem(const TreeItem* item);
    void clearAllSelections();
    void setSortingEnabled(bool setting);
    void setMultiselectEnabled(bool setting);
    void setShowVertScrollbar(bool setting);
    void setShowHorzScrollbar(bool setting);
    void setItemTooltipsEnabled(bool setting) { d_itemTooltips = setting; }
    /// For an item shown through open branches that can be selected; else logged.
    void setItemSelectState(TreeItem* item, bool state);
    /// For a top-level item; an index out of range is logged.
    void setItemSelectState(size_t itemIndex, bool state);
    void handleUpdatedItemData();
    void ensureItemIsVisible(const TreeItem* item);

    /// Lays the rows shown through open branches out in the item area (each item's button
    /// location set) and hands each to `visit` (may be empty).
    void layoutRows(const std::function<void(const RowPlacement&)>& visit);

    /// Clears the last selected item when it is `root` or below it: the subtree is leaving.
    void forgetSubtree(const TreeItem& root);

protected:
    friend class TreeItem;

    virtual void onListContentsChanged(WindowEventArgs& e);
    virtual void onSelectionChanged(TreeEventArgs& e);
    virtual void onSortModeChanged(WindowEventArgs& e);
    virtual void onMultiselectModeChanged(WindowEventArgs& e);
    virtual void onVertScrollbarModeChanged(WindowEventArgs& e);
    virtual void onHorzScrollbarModeChanged(WindowEventArgs& e);
    virtual void onBranchOpened(TreeEventArgs& e);
    virtual void onBranchClosed(TreeEventArgs& e);

    void onSized(WindowEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseWheel(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

    void configureScrollbars();
    bool clearAllSelections_impl();
    bool resetList_impl();
    /// Marks `item` listed; false (logged) when a tree or an item lists it already.
    static bool takeItem(TreeItem& item);
    /// The press shared by the left button and touches (`position` in screen pixels).
    void pressAt(const Vector2& position, bool keepOthers);
    void updateItemTooltip(const Vector2& position, const TreeItem*& lastItem);
    bool handle_scrollChange(const EventArgs& e);

    bool d_sorted = false;
    bool d_multiselect = false;
    bool d_forceVertScroll = false;
    bool d_forceHorzScroll = false;
    bool d_itemTooltips = false;
    LBItemList d_listItems;
    TreeItem* d_lastSelected = nullptr;

private:
    Scrollbar* findScrollbar(const char* suffix) const;
    float totalHeight(const LBItemList& items) const;
    float widestWidth(const LBItemList& items, int depth) const;
    bool heightToItem(const LBItemList& items, const TreeItem* item, float& height) const;
    static bool containsOpenItem(const LBItemList& items, const TreeItem* item);
    void layoutList(const LBItemList& items, const Rect& area, float widest, Vector2& position,
                    const std::function<void(const RowPlacement&)>& visit);
};
} // namespace CEGUI
