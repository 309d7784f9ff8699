/*
 * Draws and measures what tree items have in common: the frame, the selection or hover brush, the
 * open/close button and the room for an icon. The images come from the owning tree, so an item
 * outside an STree draws nothing here and measures zero. Derived items add their content to the
 * base size and use TextLeft to place it.
 */
#include "ui/gameui/widgets/tree/STreeItemBase.h"

#include "ui/gameui/widgets/frame/RenderFrameImagery.h"
#include "ui/gameui/widgets/tree/STree.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/image/Image.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
/// The gap between a state button and what follows it.
constexpr float TREE_ITEM_BUTTON_GAP = 5.0f;
} // namespace

STreeItemBase::STreeItemBase(const char* text, uint itemID, void* itemData, bool disabled,
                             bool autoDelete, uint32_t type)
    : TreeItem(text, itemID, itemData, disabled, autoDelete), m_Type(type)
{
}

// Null keeps the area set before. The area is stored relative to the row and resolved at each
// draw, so it follows the row's size.
void STreeItemBase::SetBrushArea(const char* area)
{
    if (area)
        m_BrushArea = PropertyHelper::stringToURect(String(reinterpret_cast<const utf8*>(area)));
}

void STreeItemBase::SetFrameArea(const char* area)
{
    if (area)
        m_FrameArea = PropertyHelper::stringToURect(String(reinterpret_cast<const utf8*>(area)));
}

void STreeItemBase::SetFontSize(uint32_t size)
{
    d_fontSize = static_cast<uchar>(size & 0xFFu);
    // Makes the next measure or draw parse the text again.
    d_renderedStringValid = false;
}

void STreeItemBase::SetBtnOffset(float x, float y)
{
    m_BtnOffsetX = x;
    m_BtnOffsetY = y;
}

const STree* STreeItemBase::OwnerSTree() const
{
    // Null both for an item without an owner and for one in another kind of tree, so callers need
    // a single test.
    return dynamic_cast<const STree*>(d_owner.get());
}

void STreeItemBase::DrawBase(GeometryBuffer& buffer, const Rect& target, float alpha,
                             const Rect* clipper, float scale) const
{
    const STree* tree = OwnerSTree();
    if (!tree)
        return;
    const ColourRect colours = getModulateAlphaColourRect(ColourRect(colour(0xFFFFFFFF)), alpha);
    // The resolved area starts from the row's own corner, hence the offset. An area covering a
    // whole 200 by 20 row at (10, 40) becomes (10, 40) to (210, 60).
    Rect frame = m_FrameArea.asAbsolute(target.getSize());
    frame.offset(Vector2(target.d_left, target.d_top));
    RenderFrameImagery(buffer, frame, tree->GetItemFrameImages(), colours, clipper, HF_STRETCHED,
                       VF_STRETCHED, d_disabled ? IRM_GRAY : IRM_NORMAL, alpha, scale);
    // Selection shows the brush regardless of the hover setting; hovering needs both the item's
    // flag and the tree's. It is drawn after the frame to lie over it.
    if (d_selected || (m_Hovered != 0 && tree->GetDrawHover() != 0))
    {
        Rect brush = m_BrushArea.asAbsolute(target.getSize());
        brush.offset(Vector2(target.d_left, target.d_top));
        RenderFrameImagery(buffer, brush, tree->GetBrushImages(), colours, clipper, HF_STRETCHED,
                           VF_STRETCHED, IRM_NORMAL, alpha, scale);
    }
    if (d_listItems.empty())
        return;
    // An open item shows the close button, the action a press would take. The button offset moves
    // only the image, leaving d_buttonLocation as it is.
    const Image* button = d_isOpen ? tree->GetCloseButton() : tree->GetOpenButton();
    if (button)
        button->draw(
            buffer,
            Vector2(d_buttonLocation.d_left + m_BtnOffsetX, d_buttonLocation.d_top + m_BtnOffsetY),
            clipper, colours, TopLeftToBottomRight, false, scale);
}

Size STreeItemBase::GetBaseSize() const
{
    Size size(0.0f, 0.0f);
    const STree* tree = OwnerSTree();
    if (!tree)
        return size;
    // Measures both buttons, whichever is showing, so opening or closing an item does not change
    // its size. Buttons 16 and 20 wide reserve 25 with the gap, even for an item without children.
    for (const Image* button : {tree->GetCloseButton(), tree->GetOpenButton()})
    {
        if (!button)
            continue;
        size.d_width = std::max(size.d_width, button->getWidth() + TREE_ITEM_BUTTON_GAP);
        size.d_height = std::max(size.d_height, button->getHeight());
    }
    if (d_iconImage)
    {
        size.d_width += d_iconImage->getWidth();
        size.d_height = std::max(size.d_height, d_iconImage->getHeight());
    }
    return size;
}

float STreeItemBase::TextLeft(const Rect& target) const
{
    const STree* tree = OwnerSTree();
    if (!tree || d_listItems.empty())
        return target.d_left;
    // Only the button now showing counts here: a row at 10 with a 16 wide button starts its text
    // at 31.
    const Image* button = d_isOpen ? tree->GetCloseButton() : tree->GetOpenButton();
    return button ? target.d_left + button->getWidth() + TREE_ITEM_BUTTON_GAP : target.d_left;
}
} // namespace CEGUI
