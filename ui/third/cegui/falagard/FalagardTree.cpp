/*
 * Draws a tree window and works out the rectangle its items may use. Both jobs start from the
 * owning Tree and its look, and give up early when either is absent. Rendering goes from back to
 * front: state imagery first, then each visible row's item, then its open or close button.
 */
#include "ui/third/cegui/falagard/FalagardTree.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/Tree.h"

namespace CEGUI
{
const char* const FalagardTree::TypeName = "Falagard/Tree";

FalagardTree::FalagardTree(const String& type) : TreeWindowRenderer(type)
{
}

// Null when the renderer has no window or its window is not a Tree, so callers test the result.
Tree* FalagardTree::tree() const
{
    return dynamic_cast<Tree*>(d_window);
}

Rect FalagardTree::getTreeRenderArea() const
{
    const Tree* owner = tree();
    if (!owner)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardTree::getTreeRenderArea: wlf is null. ");
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
    const Scrollbar* vert = owner->getVertScrollbar();
    const Scrollbar* horz = owner->getHorzScrollbar();
    const bool vertVisible = vert && vert->isVisible(true);
    const bool horzVisible = horz && horz->isVisible(true);
    String name("ItemRenderingArea");
    if (vertVisible || horzVisible)
    {
        // With both bars visible the name becomes "ItemRenderingAreaHVScroll", with only the
        // vertical one "ItemRenderingAreaVScroll". H must come before V to match the look's names.
        // If the look lacks the longer name, the plain one stays in use.
        String scrolled(name);
        if (horzVisible)
            scrolled += "H";
        if (vertVisible)
            scrolled += "V";
        scrolled += "Scroll";
        if (look->isNamedAreaDefined(scrolled))
            name = scrolled;
    }
    if (!look->isNamedAreaDefined(name))
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    try
    {
        return look->getNamedArea(name).getArea().getPixelRect(*owner);
    }
    catch (...)
    {
        // An area that cannot be evaluated leaves the items no room.
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void FalagardTree::render()
{
    Tree* owner = tree();
    if (!owner)
        return;
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardTree::render: wlf is null. ");
        return;
    }
    const float scale = owner->getEffectiveScale();
    look->getStateImagery(owner->isDisabled() ? "Disabled" : "Enabled")
        .render(*owner, nullptr, nullptr, scale);
    // Items need this buffer, so without one only the state imagery above is drawn.
    GeometryBuffer* buffer = owner->getGeometryBuffer();
    if (!buffer)
        return;
    const ImagerySection* openButton = look->getImagerySection("OpenTreeButton");
    const ImagerySection* closeButton = look->getImagerySection("CloseTreeButton");
    const float alpha = owner->getEffectiveAlpha();
    const uint glyphType = owner->getGlyphType();
    // The callback captures locals by reference, so it must not be kept beyond this render call.
    owner->layoutRows(
        [&](const Tree::RowPlacement& row)
        {
            if (!row.visible)
                return;
            row.item->draw(*buffer, row.itemRect, alpha, &row.clipper, glyphType, scale);
            // A row without children has nothing to open or close, so it gets no button.
            if (row.item->getItemCount() == 0)
                return;
            const ImagerySection* button = row.item->getIsOpen() ? closeButton : openButton;
            // A look may leave out either section; the row then shows its item alone.
            if (button)
                button->render(*owner, row.button, nullptr, &row.clipper, false, scale);
        });
}
} // namespace CEGUI
