#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class ItemListBase;

/// A window that is an item of an item list ("CEGUI/ItemEntry"): menu items and the entries of
/// item list boxes. A selectable entry toggles its selection on a left click, through its owner
/// list when it has one; its size is the renderer's business (`ItemEntryWindowRenderer`).
/// UI thread only.
class ItemEntry : public PropertyChain<ItemEntry, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "Selectable", "ItemEntrySelected".
    static PropertyInitializer d_propertyInitializer;

    ItemEntry(const String& type, const String& name);

    /// The renderer's content size; logs and answers a zero size without an item renderer.
    virtual Size getItemPixelSize() const;

    /// The list the entry belongs to, or null.
    ItemListBase* getOwnerList() const { return d_ownerList; }
    bool isSelected() const { return d_selected; }
    bool isSelectable() const { return d_selectable; }

    /// Changes the selection of a selectable entry, telling the owner list; fires
    /// EventSelectionChanged on a change.
    void setSelected(bool setting) { setSelected_impl(setting, true); }
    void select() { setSelected_impl(true, true); }
    void deselect() { setSelected_impl(false, true); }
    /// Made unselectable, a selected entry is deselected first.
    void setSelectable(bool setting);

protected:
    /// The selection change; `notify` tells the owner list.
    void setSelected_impl(bool state, bool notify);
    virtual void onSelectionChanged(WindowEventArgs& e);

    void onMouseClicked(MouseEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

    /// Set by the owner list as the entry joins or leaves it.
    ItemListBase* d_ownerList = nullptr;
    bool d_selected = false;
    bool d_selectable = false;

    friend class ItemListBase;
};
} // namespace CEGUI
