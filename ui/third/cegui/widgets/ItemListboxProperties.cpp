/*
 * Exposes an item list box's multi-select setting as text, reading and writing through the
 * window's own getter and setter.
 */
#include "ui/third/cegui/widgets/ItemListboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ItemListbox.h"

namespace CEGUI
{
namespace
{
const ItemListbox* itemListboxOf(const PropertyReceiver* receiver)
{
    // The cast is unchecked: this property may only be used with a receiver that is an
    // ItemListbox, the class whose table holds it.
    return static_cast<const ItemListbox*>(receiver);
}

ItemListbox* itemListboxOf(PropertyReceiver* receiver)
{
    return static_cast<ItemListbox*>(receiver);
}
} // namespace

namespace ItemListboxProperties
{
MultiSelect::MultiSelect()
    : Property("ItemListMultiSelect",
               "Property to get/set the state of the multiselect enabled setting for the "
               "ItemListbox.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String MultiSelect::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(itemListboxOf(receiver)->isMultiSelectEnabled());
}

void MultiSelect::set(PropertyReceiver* receiver, const String& value)
{
    // Writing the value already set fires no event, since the setter returns early when nothing
    // changes.
    itemListboxOf(receiver)->setMultiSelectEnabled(PropertyHelper::stringToBool(value));
}
} // namespace ItemListboxProperties
} // namespace CEGUI
