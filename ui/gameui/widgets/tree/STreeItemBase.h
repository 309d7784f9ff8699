#pragma once

#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/widgets/TreeItem.h"

#include <cstdint>

namespace CEGUI
{
class STree;

/// The kinds of tree items, as scripts know them.
enum STreeItemType : uint32_t
{
    TVK_TreeItemType_Text = 0,
    TVK_TreeItemType_MultiCol = 1,
    TVK_TreeItemType_Layout = 2,
    TVK_TreeItemType_CenterAligned = 3,
    TVK_TreeItemType_Num = 4,
};

/// A tree item drawn by an `STree`: a frame and a selection/hover brush (areas relative to the
/// row), the tree's open/close button, a user ID, a kind and an editable flag. UI thread only.
class STreeItemBase : public TreeItem
{
public:
    STreeItemBase(const char* text, uint itemID, void* itemData, bool disabled, bool autoDelete,
                  uint32_t type);

    /// `area` is parsed as a unified rectangle relative to the row.
    void SetBrushArea(const char* area);
    void SetFrameArea(const char* area);
    void Open() { d_isOpen = true; }
    /// The toolkit's font size is 8-bit: the low 8 bits are kept.
    void SetFontSize(uint32_t size);
    void SetBtnOffset(float x, float y);
    uint32_t GetType() const { return m_Type; }
    void SetUserID(uint32_t id) { m_UserID = id; }
    uint32_t GetUserID() const { return m_UserID; }
    void SetCanEdit(uint32_t flag) { m_CanEdit = flag; }
    uint32_t GetCanEdit() const { return m_CanEdit; }
    void SetHovered(uint32_t flag) { m_Hovered = flag; }
    uint32_t IsHovered() const { return m_Hovered; }
    const URect& GetFrameArea() const { return m_FrameArea; }
    const URect& GetBrushArea() const { return m_BrushArea; }

protected:
    /// The tree that owns the item; null when none.
    const STree* OwnerSTree() const;
    /// Frame, brush (selected, or hovered with the tree's hover drawing on) and the
    /// open/close button.
    void DrawBase(GeometryBuffer& buffer, const Rect& target, float alpha, const Rect* clipper,
                  float scale) const;
    /// The room of the buttons (and the icon); 0 x 0 without a tree.
    Size GetBaseSize() const;
    /// Where text starts: right of the state button when the item has children.
    float TextLeft(const Rect& target) const;

private:
    URect m_FrameArea{};
    URect m_BrushArea{};
    float m_BtnOffsetX = 0.0f;
    float m_BtnOffsetY = 0.0f;
    uint32_t m_UserID = 0;
    uint32_t m_Hovered = 0;
    uint32_t m_Type;
    uint32_t m_CanEdit = 0;
};
} // namespace CEGUI
