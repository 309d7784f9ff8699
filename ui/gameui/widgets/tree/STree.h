#pragma once

#include "ui/gameui/widgets/frame/FrameImageSet.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/widgets/Tree.h"

#include <cstdint>

namespace CEGUI
{
class Image;
class SEditBox;
class STreeItemBase;

/// The game's tree: items of the `STreeItemBase` family drawn by the tree itself with a
/// nine-image frame, a selection/hover brush and image open/close buttons; rows as tall as the
/// line height at least; children indented by the open button, the item offset and 15 pixels.
/// A press on an item both opens or closes it and selects it; a double click or tap on an
/// editable item edits its text in place through the "__auto_editbox__" child. UI thread only.
class STree : public PropertyChain<STree, Tree>
{
public:
    static const char* const WidgetTypeName;
    static const char* const EditBoxNameSuffix;
    /// The indentation of children beyond the open button and the item offset.
    static constexpr float ChildIndent = 15.0f;
    /// "CloseButton", "OpenButton", "TreeLineHeight", "ItemOffset", "UseLineHeight".
    static PropertyInitializer d_propertyInitializer;

    STree(const String& type, const String& name);
    /// Drops the items (finishing an edit of one of them) before the tree goes.
    ~STree() override;

    size_t GetUsedBytes() const override;
    /// The tree's components, then the edit box child taken over, hidden; logged when it is
    /// missing.
    void initialiseComponents() override;

    // ---- Script operations -----------------------------------------------------------------
    /// `text` in the local code page (null: nil).
    TreeItem* FindFirstItemWithAnsiText(const char* text);
    TreeItem* FindNextItemWidthAnsiText(const char* text, const TreeItem* startItem);
    /// The first direct child of `parent` (the top level for null) with item ID `id`.
    TreeItem* FindTopItemWithID(uint id, const TreeItem* parent) const;
    /// The hovered item while the tree still lists it, else null.
    STreeItemBase* GetHoverItem() const;
    SEditBox* getEditbox() const { return m_EditBox; }
    void SetEditMaxLength(size_t count);
    /// Ends a running edit: `accept` keeps the typed text (and fires the finished event), else
    /// the old text comes back.
    void FinishEdit(bool accept);
    void SetSwitchEdit(bool flag) { m_SwitchEdit = flag; }
    void SetIsDrawHover(uint32_t flag) { m_DrawHover = flag; }
    /// Selects (or deselects) the first item, depth first, whose item ID is `id`.
    void SetItemSelectStateByID(uint id, bool state);

    // ---- What the items and the properties use ---------------------------------------------
    const Image* GetCloseButton() const { return m_CloseButton; }
    void SetCloseButton(const Image* image) { m_CloseButton = image; }
    const Image* GetOpenButton() const { return m_OpenButton; }
    void SetOpenButton(const Image* image) { m_OpenButton = image; }
    float GetLineHeight() const { return m_LineHeight; }
    void SetLineHeight(float height);
    float GetItemOffset() const { return m_ItemOffset; }
    void SetItemOffset(float offset) { m_ItemOffset = offset; }
    bool GetUseLineHeight() const { return m_UseLineHeight != 0; }
    void SetUseLineHeight(bool setting);
    uint32_t GetDrawHover() const { return m_DrawHover; }
    const FrameImageSet& GetItemFrameImages() const { return m_ItemFrameImages; }
    const FrameImageSet& GetBrushImages() const { return m_BrushImages; }
    /// The item being edited while the tree still lists it, else null.
    STreeItemBase* GetEditedItem() const;
    /// The area items are drawn in (window pixels): the renderer's, else the whole window.
    Rect GetItemArea() const;
    /// The item on the row under `pt` (window pixels), rows as tall as they are drawn.
    TreeItem* GetItemFromListAtPoint(const Vector2& pt) const;
    /// The height of every row shown through open branches.
    float GetTotalItemsInListHeight() const;
    /// Re-reads the item-frame and brush images from the tree's properties.
    void RefreshImages();
    /// The list-contents-changed notification, for items that change their size.
    void NotifyListContentsChanged(WindowEventArgs& e) { onListContentsChanged(e); }

    // Public so that bindings and tests can drive them, as the table's touch handlers.
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseDoubleClicked(MouseEventArgs& e) override;
    void onKeyDown(KeyEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchDoubleClick(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void populateGeometryBuffer() override;

protected:
    void onListContentsChanged(WindowEventArgs& e) override;
    void onChildAdded(WindowEventArgs& e) override;
    void onChildRemoved(WindowEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

private:
    /// The row height of an item: its own, or at least the line height.
    float RowHeight(const TreeItem& item) const;
    void DrawItemList(const LBItemList& items, const Rect& area, Vector2& position,
                      GeometryBuffer& buffer, float alpha, float scale);
    Vector2 CalcEditBoxPosition(const STreeItemBase& item) const;
    void StartEdit(TreeItem* item);
    /// A press at `position` (screen pixels): open or close and select the item under it.
    void PressItemAt(const Vector2& position, bool keepOthers);
    void HoverAt(const Vector2& position);
    /// The row heights as drawn set the vertical scroll range.
    void ConfigureLineHeights();
    void DropItems();
    /// Lets go of the hover and edited items once they have left the tree (ending the edit).
    /// Scripts delete items without the tree being told (a parent's reset), so every use of
    /// either item checks first.
    void ForgetRemovedItems();
    bool SwallowStartEdit(const EventArgs& e);
    /// Makes `box` the hidden edit box whose own start-edit subscribers are dropped.
    void AdoptEditBox(SEditBox* box);

    // Each null once its image goes.
    WeakRef<const Image> m_CloseButton;
    WeakRef<const Image> m_OpenButton;
    FrameImageSet m_ItemFrameImages;
    FrameImageSet m_BrushImages;
    float m_LineHeight = 0.0f;
    float m_ItemOffset = 0.0f;
    STreeItemBase* m_HoverItem = nullptr;
    uint32_t m_UseLineHeight = 1;
    SEditBox* m_EditBox = nullptr;
    STreeItemBase* m_EditedItem = nullptr;
    String m_SavedText;
    bool m_SwitchEdit = false;
    uint32_t m_DrawHover = 1;
};

namespace STreeProperties
{
class SCloseButton : public SWidgetProperty
{
public:
    SCloseButton();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SOpenButton : public SWidgetProperty
{
public:
    SOpenButton();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class STreeLineHeight
    : public SAccessorProperty<STree, float, &STree::GetLineHeight, &STree::SetLineHeight>
{
public:
    STreeLineHeight();
};

class SItemOffset
    : public SAccessorProperty<STree, float, &STree::GetItemOffset, &STree::SetItemOffset>
{
public:
    SItemOffset();
};

class SUseLineHeight
    : public SAccessorProperty<STree, bool, &STree::GetUseLineHeight, &STree::SetUseLineHeight>
{
public:
    SUseLineHeight();
};
} // namespace STreeProperties

class STreeFactory : public SWidgetFactory<STree>
{
public:
    STreeFactory() : SWidgetFactory(STree::WidgetTypeName) {}

    static STreeFactory Instance;
};
} // namespace CEGUI
