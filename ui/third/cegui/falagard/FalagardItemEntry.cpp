/*
 * Draws a list entry from its look and reports the size the look gives it. Two questions, disabled
 * and selected, choose one of four imagery names. Without a look both methods log and return
 * early.
 */
#include "ui/third/cegui/falagard/FalagardItemEntry.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/widgets/ItemEntry.h"

namespace CEGUI
{
const char* const FalagardItemEntry::TypeName = "Falagard/ItemEntry";

FalagardItemEntry::FalagardItemEntry(const String& type) : ItemEntryWindowRenderer(type)
{
}

void FalagardItemEntry::render()
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardItemEntry::render: wlf is null. ");
        return;
    }
    const auto* item = dynamic_cast<const ItemEntry*>(d_window);
    const bool disabled = d_window->isDisabled();
    const char* state = disabled ? "Disabled" : "Enabled";
    // A selected entry that isn't selectable keeps the plain state, as does a window that isn't an
    // ItemEntry, for which the cast gave null.
    if (item && item->isSelectable() && item->isSelected())
        state = disabled ? "SelectedDisabled" : "SelectedEnabled";
    look->getStateImagery(state).render(*d_window, nullptr, nullptr, d_window->getEffectiveScale());
}

Size FalagardItemEntry::getItemPixelSize() const
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardItemEntry::getItemPixelSize: wlf is null. ");
        return Size(0.0f, 0.0f);
    }
    return look->getNamedArea("ContentSize").getArea().getPixelRect(*d_window).getSize();
}
} // namespace CEGUI
