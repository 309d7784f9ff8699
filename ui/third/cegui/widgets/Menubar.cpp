/*
 * Places menu items in a row and measures that row. Both passes ask each item for its own pixel
 * size, so the layout and the content size agree. The item spacing comes from the menu base.
 */
#include "ui/third/cegui/widgets/Menubar.h"

#include "ui/third/cegui/widgets/ItemEntry.h"

#include <algorithm>

namespace CEGUI
{
const char* const Menubar::WidgetTypeName = "CEGUI/Menubar";

Menubar::Menubar(const String& type, const String& name) : MenuBase(type, name)
{
}

bool Menubar::testClassName_impl(const String& className) const
{
    return className == "Menubar" || MenuBase::testClassName_impl(className);
}

void Menubar::layoutItemWidgets()
{
    const Rect area = getItemRenderArea();
    float x = area.d_left;
    for (ItemEntry* item : d_listItems)
    {
        const Size optimal = item->getItemPixelSize();
        item->setVerticalAlignment(VA_CENTRE);
        item->setArea(UDim(0.0f, x), UDim(0.0f, 0.0f), UDim(0.0f, optimal.d_width),
                      UDim(0.0f, optimal.d_height));
        // With widths 40 and 60 and a spacing of 10, the items start 0 and 50 pixels from the
        // area's left.
        x += optimal.d_width + d_itemSpacing;
    }
}

Size Menubar::getContentSize() const
{
    float tallest = 0.0f;
    float width = 0.0f;
    // The same two items measure 40 + 60 + 10 = 110 pixels wide.
    for (const ItemEntry* item : d_listItems)
    {
        const Size size = item->getItemPixelSize();
        tallest = std::max(tallest, size.d_height);
        width += size.d_width;
    }
    // Spacing lies between items only: an empty bar has none (not a count of minus one).
    if (d_listItems.size() > 1)
        width += static_cast<float>(d_listItems.size() - 1) * d_itemSpacing;
    return Size(width, tallest);
}
} // namespace CEGUI
