/*
 * Connects the list box's textual properties to its typed getters and setters. Every get and set
 * first turns the receiver into a Listbox, then converts between bool and text with PropertyHelper
 * and calls the matching Listbox method. The property objects keep no list state of their own, so
 * one object can serve many list boxes.
 */
#include "ui/third/cegui/widgets/ListboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Listbox.h"

namespace CEGUI
{
namespace
{
// Works in two steps: the static cast assumes that the receiver really is a Window, and only the
// dynamic cast checks at run time that this window is a Listbox. Passing a receiver that is not a
// Window breaks the first step's precondition. A null receiver stays null through both casts.
const Listbox* listboxOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const Listbox*>(static_cast<const Window*>(receiver));
}

Listbox* listboxOf(PropertyReceiver* receiver)
{
    return dynamic_cast<Listbox*>(static_cast<Window*>(receiver));
}
} // namespace

namespace ListboxProperties
{
// The "False" default agrees with the initial value of d_sorted in Listbox; change the two
// together. The same holds for the other four properties and their flags.
Sort::Sort()
    : Property("ListboxSort",
               "Property to get/set the sort setting of the list box.  Value is either \"True\" or "
               "\"False\".",
               "bool", "False")
{
}

String Sort::get(const PropertyReceiver* receiver) const
{
    const Listbox* listbox = listboxOf(receiver);
    return listbox ? PropertyHelper::boolToString(listbox->isSortEnabled()) : String();
}

void Sort::set(PropertyReceiver* receiver, const String& value)
{
    // Writes through the list's public setter, not the flag, so a value given as text takes the
    // same path as a call from code.
    if (Listbox* listbox = listboxOf(receiver))
        listbox->setSortingEnabled(PropertyHelper::stringToBool(value));
}

// Spelled with a capital B, unlike "ListboxSort"; the list box's class table names it this way
// too.
MultiSelect::MultiSelect()
    : Property("ListBoxMultiSelect",
               "Property to get/set the multi-select setting of the list box.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String MultiSelect::get(const PropertyReceiver* receiver) const
{
    const Listbox* listbox = listboxOf(receiver);
    return listbox ? PropertyHelper::boolToString(listbox->isMultiselectEnabled()) : String();
}

void MultiSelect::set(PropertyReceiver* receiver, const String& value)
{
    if (Listbox* listbox = listboxOf(receiver))
        listbox->setMultiselectEnabled(PropertyHelper::stringToBool(value));
}

ForceHorzScrollbar::ForceHorzScrollbar()
    : Property("ListForceHorzScrollbar",
               "Property to get/set the 'always show' setting for the horizontal scroll bar of the "
               "list box.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceHorzScrollbar::get(const PropertyReceiver* receiver) const
{
    const Listbox* listbox = listboxOf(receiver);
    // Reports the forced setting, not whether the bar is visible at the moment.
    return listbox ? PropertyHelper::boolToString(listbox->isHorzScrollbarAlwaysShown()) : String();
}

void ForceHorzScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    if (Listbox* listbox = listboxOf(receiver))
        listbox->setShowHorzScrollbar(PropertyHelper::stringToBool(value));
}

ForceVertScrollbar::ForceVertScrollbar()
    : Property("ListForceVertScrollbar",
               "Property to get/set the 'always show' setting for the vertical scroll bar of the "
               "list box.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceVertScrollbar::get(const PropertyReceiver* receiver) const
{
    const Listbox* listbox = listboxOf(receiver);
    return listbox ? PropertyHelper::boolToString(listbox->isVertScrollbarAlwaysShown()) : String();
}

void ForceVertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    if (Listbox* listbox = listboxOf(receiver))
        listbox->setShowVertScrollbar(PropertyHelper::stringToBool(value));
}

ItemTooltips::ItemTooltips()
    : Property("ListboxItemTooltips",
               "Property to access the show item tooltips setting of the list box.  Value is "
               "either \"True\" or \"False\".",
               "bool", "False")
{
}

String ItemTooltips::get(const PropertyReceiver* receiver) const
{
    const Listbox* listbox = listboxOf(receiver);
    return listbox ? PropertyHelper::boolToString(listbox->isItemTooltipsEnabled()) : String();
}

void ItemTooltips::set(PropertyReceiver* receiver, const String& value)
{
    // Unlike the sort and scroll bar setters, which are defined elsewhere, this one is inline and
    // merely stores the flag.
    if (Listbox* listbox = listboxOf(receiver))
        listbox->setItemTooltipsEnabled(PropertyHelper::stringToBool(value));
}
} // namespace ListboxProperties
} // namespace CEGUI
