/*
 * Translates between property text and the typed getters and setters of a Combobox. Each get and
 * set first narrows its receiver with comboboxOf, and a null result ends the call with an empty
 * string or no change. Reads then pass the getter's result through the toText overload for its
 * type, while writes hand the parsed value to one setter. The property objects keep no value
 * themselves, so the combo box and its parts stay the only store. The two selection properties
 * each rebuild a whole range from the half they are given.
 */
#include "ui/third/cegui/widgets/ComboboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Combobox.h"

#include <cstdint>

namespace CEGUI
{
namespace
{
// The static cast checks nothing, so a receiver must be a Window. The dynamic cast then tests the
// real type and gives null for a window that is no Combobox. A null receiver passes through both
// casts as null.
const Combobox* comboboxOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const Combobox*>(static_cast<const Window*>(receiver));
}

// The constness of the receiver picks the overload: set gets a Combobox it can change, get only a
// const one.
Combobox* comboboxOf(PropertyReceiver* receiver)
{
    return dynamic_cast<Combobox*>(static_cast<Window*>(receiver));
}

// The overloads are chosen by the exact type the getter returns. A plain int converts equally well
// to bool and to size_t, so passing one is ambiguous and does not compile.
String toText(bool value)
{
    return PropertyHelper::boolToString(value);
}

/// Sizes read as 32-bit values, the largest standing for anything larger.
String toText(size_t value)
{
    // Capping comes before the narrowing cast, which would otherwise wrap: 4294967296 reads as
    // 4294967295 rather than 0.
    return PropertyHelper::uintToString(
        static_cast<uint>(value < UINT32_MAX ? value : size_t(UINT32_MAX)));
}

// Lets text settings go through the same toText call as the others; the result is a copy, not a
// reference into the combo box.
String toText(const String& value)
{
    return value;
}
} // namespace

namespace ComboboxProperties
{
// The arguments are the property's name, its help text, the name of its value type and its default
// written as text.
SortList::SortList()
    : Property("SortList",
               "Property to get/set the sort setting of the combo box's list.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String SortList::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    // An empty string marks a receiver of the wrong type and so differs from "False", which a real
    // combo box can return.
    return combobox ? toText(combobox->isSortEnabled()) : String();
}

void SortList::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    // Parsing comes after the type check, so text meant for some other window is dropped unread.
    combobox->setSortingEnabled(PropertyHelper::stringToBool(value));
}

// The registered name starts with "Com", unlike the class name; text that refers to the property
// has to use the registered form.
ForceHorzScrollbar::ForceHorzScrollbar()
    : Property("ComForceHorzScrollbar",
               "Property to get/set the 'always show' setting for the horizontal scroll bar of the "
               "combo box's list.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceHorzScrollbar::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->isHorzScrollbarAlwaysShown()) : String();
}

void ForceHorzScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    combobox->setShowHorzScrollbar(PropertyHelper::stringToBool(value));
}

ForceVertScrollbar::ForceVertScrollbar()
    : Property("ComForceVertScrollbar",
               "Property to get/set the 'always show' setting for the vertical scroll bar of the "
               "combo box's list.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceVertScrollbar::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->isVertScrollbarAlwaysShown()) : String();
}

void ForceVertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    combobox->setShowVertScrollbar(PropertyHelper::stringToBool(value));
}

// Registered as "ComboReadOnly", so the plain class name does not find it.
ReadOnly::ReadOnly()
    : Property("ComboReadOnly",
               "Property to get/set the read-only setting for the edit box of the combo box.  "
               "Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ReadOnly::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->isReadOnly()) : String();
}

void ReadOnly::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    combobox->setReadOnly(PropertyHelper::stringToBool(value));
}

// The default ".*" is a regular expression that also matches empty text.
ValidationString::ValidationString()
    : Property("ValidationString",
               "Property to get/set the validation string of the combo box's edit box.  Value is a "
               "text string.",
               "string", ".*")
{
}

String ValidationString::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->getValidationString()) : String();
}

void ValidationString::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    // The expression is handed over as it stands, without parsing or checking here.
    combobox->setValidationString(value);
}

MaxEditTextLength::MaxEditTextLength()
    : Property("MaxEditTextLength",
               "Property to get/set the the maximum allowed text length (as a count of code "
               "points).  Value is \"[uint]\".",
               "uint", "1073741824")
{
}

String MaxEditTextLength::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    // A size_t getter selects the capping overload, so a limit beyond 32 bits reads as 4294967295.
    return combobox ? toText(combobox->getMaxTextLength()) : String();
}

void MaxEditTextLength::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    combobox->setMaxTextLength(PropertyHelper::stringToUint(value));
}

EditSelectionStart::EditSelectionStart()
    : Property("EditSelectionStart",
               "Property to get/set the zero based index of the selection start position within "
               "the text.  Value is \"[uint]\".",
               "uint", "0")
{
}

String EditSelectionStart::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->getSelectionStartIndex()) : String();
}

void EditSelectionStart::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    Combobox& c = *combobox;
    // Moves the selection without resizing it: with 2 to 5 selected, writing "4" asks for 4 to 7.
    // The old length is read while the arguments are evaluated, before setSelection can change it.
    c.setSelection(PropertyHelper::stringToUint(value),
                   PropertyHelper::stringToUint(value) + c.getSelectionLength());
}

EditSelectionLength::EditSelectionLength()
    : Property("EditSelectionLength",
               "Property to get/set the length of the selection (as a count of the number of code "
               "points selected).  Value is \"[uint]\".",
               "uint", "0")
{
}

String EditSelectionLength::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->getSelectionLength()) : String();
}

void EditSelectionLength::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    Combobox& c = *combobox;
    // The start stays and the end is derived from it: with 2 to 5 selected, writing "4" asks for 2
    // to 6, and writing "0" asks for the empty range 2 to 2.
    c.setSelection(c.getSelectionStartIndex(),
                   c.getSelectionStartIndex() + PropertyHelper::stringToUint(value));
}

CaratIndex::CaratIndex()
    : Property("CaratIndex", "Property to get/set the current carat index.  Value is \"[uint]\".",
               "uint", "0")
{
}

String CaratIndex::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    return combobox ? toText(combobox->getCaratIndex()) : String();
}

void CaratIndex::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    combobox->setCaratIndex(PropertyHelper::stringToUint(value));
}

SingleClickMode::SingleClickMode()
    : Property("SingleClickMode",
               "Property to get/set the 'single click mode' setting for the combo box.  Value is "
               "either \"True\" or \"False\".",
               "bool", "False")
{
}

String SingleClickMode::get(const PropertyReceiver* receiver) const
{
    const Combobox* combobox = comboboxOf(receiver);
    // Reads a flag held by the combo box itself, so the answer does not depend on an edit box or a
    // list being present.
    return combobox ? toText(combobox->getSingleClickEnabled()) : String();
}

void SingleClickMode::set(PropertyReceiver* receiver, const String& value)
{
    Combobox* combobox = comboboxOf(receiver);
    if (!combobox)
        return;
    combobox->setSingleClickEnabled(PropertyHelper::stringToBool(value));
}
} // namespace ComboboxProperties
} // namespace CEGUI
