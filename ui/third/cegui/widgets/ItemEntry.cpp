/*
 * Implements an entry whose selection can change by click, by call or by property. These routes
 * meet in `setSelected_impl`, which filters out non-changes, stores the state, tells the owner
 * list if asked and then raises the event. With an owner list, a click is only reported, and the
 * list decides what becomes selected.
 */
#include "ui/third/cegui/widgets/ItemEntry.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ItemEntryProperties.h"
#include "ui/third/cegui/widgets/ItemEntryWindowRenderer.h"
#include "ui/third/cegui/widgets/ItemListBase.h"

namespace CEGUI
{
namespace
{
// The table below stores the addresses of these objects, so they have static lifetime.
ItemEntryProperties::Selectable s_itemEntrySelectable;
ItemEntryProperties::Selected s_itemEntrySelected;
} // namespace

PropertyInitializer ItemEntry::d_propertyInitializer{&s_itemEntrySelectable, &s_itemEntrySelected};

const char* const ItemEntry::WidgetTypeName = "CEGUI/ItemEntry";

ItemEntry::ItemEntry(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool ItemEntry::testClassName_impl(const String& className) const
{
    return className == "ItemEntry" || Window::testClassName_impl(className);
}

Size ItemEntry::getItemPixelSize() const
{
    // The cast also gives null when no renderer is set, so that case takes the logging path too.
    if (const auto* renderer = dynamic_cast<const ItemEntryWindowRenderer*>(getWindowRenderer()))
        return renderer->getItemPixelSize();
    logThroughRoute("ItemEntry::getItemPixelSize - This function must be implemented by the "
                    "window renderer module");
    return Size(0.0f, 0.0f);
}

void ItemEntry::setSelectable(bool setting)
{
    if (d_selectable == setting)
        return;
    // Must come before the flag changes: once `d_selectable` is false, `setSelected_impl` returns
    // early and a selected entry would stay selected.
    setSelected(false);
    d_selectable = setting;
}

void ItemEntry::setSelected_impl(bool state, bool notify)
{
    if (!d_selectable || state == d_selected)
        return;
    // Stored before the list is told, so a list that asks `isSelected()` sees the new state, and
    // setting the same state again from there ends at the check above.
    d_selected = state;
    if (notify && d_ownerList)
        d_ownerList->notifyItemSelectState(this, state);
    WindowEventArgs args(this);
    onSelectionChanged(args);
}

void ItemEntry::onSelectionChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventSelectionChanged, e);
}

void ItemEntry::onMouseClicked(MouseEventArgs& e)
{
    Window::onMouseClicked(e);
    if (e.button != LeftButton || !d_selectable)
        return;
    if (d_ownerList)
        d_ownerList->notifyItemClicked(this);
    else
        setSelected(!d_selected);
    ++e.handled;
}
} // namespace CEGUI
