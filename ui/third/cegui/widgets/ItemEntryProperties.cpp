/*
 * Gives text access to the two flags of an `ItemEntry`. Writes go through the entry's public
 * setters, so they notify the owner list and fire events just as calls from code do.
 */
#include "ui/third/cegui/widgets/ItemEntryProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ItemEntry.h"

namespace CEGUI
{
namespace
{
// The step to `Window` is unchecked and relies on the receiver being one; the step to `ItemEntry`
// is checked and gives null for other windows.
const ItemEntry* entryOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const ItemEntry*>(static_cast<const Window*>(receiver));
}

ItemEntry* entryOf(PropertyReceiver* receiver)
{
    return dynamic_cast<ItemEntry*>(static_cast<Window*>(receiver));
}
} // namespace

namespace ItemEntryProperties
{
Selectable::Selectable()
    : Property("Selectable",
               "Property to get/set the state of the selectable setting for the ItemEntry.  Value "
               "is either \"True\" or \"False\".",
               "bool", "False")
{
}

String Selectable::get(const PropertyReceiver* receiver) const
{
    const ItemEntry* entry = entryOf(receiver);
    return entry ? PropertyHelper::boolToString(entry->isSelectable()) : String();
}

// Writing "False" to a selected entry also deselects it, through `setSelectable`.
void Selectable::set(PropertyReceiver* receiver, const String& value)
{
    if (ItemEntry* entry = entryOf(receiver))
        entry->setSelectable(PropertyHelper::stringToBool(value));
}

Selected::Selected()
    : Property("ItemEntrySelected",
               "Property to get/set the state of the selected setting for the ItemEntry.  Value "
               "is either \"True\" or \"False\".",
               "bool", "False")
{
}

String Selected::get(const PropertyReceiver* receiver) const
{
    const ItemEntry* entry = entryOf(receiver);
    return entry ? PropertyHelper::boolToString(entry->isSelected()) : String();
}

// Takes effect only on a selectable entry. For an entry that starts unselectable, "Selectable" has
// to be written before "ItemEntrySelected", or the selection is ignored.
void Selected::set(PropertyReceiver* receiver, const String& value)
{
    if (ItemEntry* entry = entryOf(receiver))
        entry->setSelected(PropertyHelper::stringToBool(value));
}
} // namespace ItemEntryProperties
} // namespace CEGUI
