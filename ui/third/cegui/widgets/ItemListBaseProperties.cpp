/*
 * Turns an item list's auto-resize, sorting and sort-mode settings into text and back. Each
 * property hands its name, help text, value type and default text to the Property constructor and
 * keeps no value itself: a read asks the list's getter and a write calls the list's setter, so it
 * takes the same path as a direct call. Both directions first narrow the receiver through listOf.
 */
#include "ui/third/cegui/widgets/ItemListBaseProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ItemListBase.h"

namespace CEGUI
{
namespace
{
const ItemListBase* listOf(const PropertyReceiver* receiver)
{
    // The receiver must really be a Window, as the static cast does not check it; only the step
    // from Window to ItemListBase is tested, and it gives null for another kind of window.
    return dynamic_cast<const ItemListBase*>(static_cast<const Window*>(receiver));
}

ItemListBase* listOf(PropertyReceiver* receiver)
{
    return dynamic_cast<ItemListBase*>(static_cast<Window*>(receiver));
}
} // namespace

namespace ItemListBaseProperties
{
AutoResizeEnabled::AutoResizeEnabled()
    : Property("AutoResizeEnabled",
               "Property to get/set the state of the auto resizing enabled setting for the "
               "ItemListBase.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String AutoResizeEnabled::get(const PropertyReceiver* receiver) const
{
    const ItemListBase* list = listOf(receiver);
    return list ? PropertyHelper::boolToString(list->isAutoResizeEnabled()) : String();
}

void AutoResizeEnabled::set(PropertyReceiver* receiver, const String& value)
{
    if (ItemListBase* list = listOf(receiver))
        list->setAutoResizeEnabled(PropertyHelper::stringToBool(value));
}

SortEnabled::SortEnabled()
    : Property("SortEnabled",
               "Property to get/set the state of the sorting enabled setting for the "
               "ItemListBase.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String SortEnabled::get(const PropertyReceiver* receiver) const
{
    const ItemListBase* list = listOf(receiver);
    return list ? PropertyHelper::boolToString(list->isSortEnabled()) : String();
}

void SortEnabled::set(PropertyReceiver* receiver, const String& value)
{
    if (ItemListBase* list = listOf(receiver))
        list->setSortEnabled(PropertyHelper::stringToBool(value));
}

SortMode::SortMode()
    : Property("SortMode",
               "Property to get/set the sorting mode for the ItemListBase.  Value is either "
               "\"Ascending\", \"Descending\" or \"UserSort\".",
               "string", "Ascending")
{
}

String SortMode::get(const PropertyReceiver* receiver) const
{
    const ItemListBase* list = listOf(receiver);
    if (!list)
        return String();
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a mode is added; Ascending falls out to the return below.
    switch (list->getSortMode())
    {
    case ItemListBase::Descending:
        return String("Descending");
    case ItemListBase::UserSort:
        return String("UserSort");
    case ItemListBase::Ascending:
        break;
    }
    return String("Ascending");
}

void SortMode::set(PropertyReceiver* receiver, const String& value)
{
    ItemListBase* list = listOf(receiver);
    if (!list)
        return;
    // An unknown text is not ignored but resets the mode: a list on UserSort that is given
    // "Sorted" ends on Ascending.
    ItemListBase::SortMode mode = ItemListBase::Ascending;
    if (value == "Descending")
        mode = ItemListBase::Descending;
    else if (value == "UserSort")
        mode = ItemListBase::UserSort;
    list->setSortMode(mode);
}
} // namespace ItemListBaseProperties
} // namespace CEGUI
