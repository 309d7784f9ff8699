/*
 * Turns the string form of the multi-line edit box's properties into typed calls on the box and
 * back. Each constructor hands its name, help text, type and default to Property, and the classes
 * keep no fields of their own, so one object can serve many boxes. A read finds the box through
 * boxOf, asks it for the value and formats the answer; a write finds it the same way, parses the
 * string and calls the box's setter. Clamping and change events are left to those setters.
 */
#include "ui/third/cegui/widgets/MultiLineEditboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/MultiLineEditbox.h"

namespace CEGUI
{
namespace
{
// The receiver has to be a Window, since the static_cast does not check it; the dynamic_cast then
// tells the edit box from other windows and gives null for those. A null receiver comes out as
// null too.
const MultiLineEditbox* boxOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const MultiLineEditbox*>(static_cast<const Window*>(receiver));
}

// The setters get this overload because their receiver is not const; the getters get the const one
// and so cannot change the box.
MultiLineEditbox* boxOf(PropertyReceiver* receiver)
{
    return dynamic_cast<MultiLineEditbox*>(static_cast<Window*>(receiver));
}
} // namespace

namespace MultiLineEditboxProperties
{
// The default "False" has to agree with the starting value of d_readOnly in the box; change the
// two together.
ReadOnly::ReadOnly()
    : Property("MultiLineReadOnly",
               "Property to get/set the read-only setting for the edit box.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String ReadOnly::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    return box ? PropertyHelper::boolToString(box->isReadOnly()) : String();
}

void ReadOnly::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    box->setReadOnly(PropertyHelper::stringToBool(value));
}

// Unlike the other switches here this one defaults to "True", because d_wordWrap starts as true.
WordWrap::WordWrap()
    : Property("WordWrap",
               "Property to get/set the word-wrap setting of the edit box.  Value is either "
               "\"True\" or \"False\".",
               "bool", "True")
{
}

String WordWrap::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    return box ? PropertyHelper::boolToString(box->isWordWrapped()) : String();
}

void WordWrap::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    box->setWordWrapping(PropertyHelper::stringToBool(value));
}

CaratIndex::CaratIndex()
    : Property("CaratIndex", "Property to get/set the current carat index.  Value is \"[uint]\".",
               "uint", "0")
{
}

String CaratIndex::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    return box ? PropertyHelper::uintToString(static_cast<uint>(box->getCaratIndex())) : String();
}

void CaratIndex::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    const size_t count = PropertyHelper::stringToUint(value);
    // An index past the text is not rejected here; setCaratIndex clamps it, so a later read can
    // give a smaller number than was written.
    box->setCaratIndex(count);
}

SelectionStart::SelectionStart()
    : Property("SelectionStart",
               "Property to get/set the zero based index of the selection start position within "
               "the text.  Value is \"[uint]\".",
               "uint", "0")
{
}

String SelectionStart::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    // With nothing selected this reads as the caret index, not as 0, because
    // getSelectionStartIndex falls back to the caret.
    return box ? PropertyHelper::uintToString(static_cast<uint>(box->getSelectionStartIndex()))
               : String();
}

void SelectionStart::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    const size_t count = PropertyHelper::stringToUint(value);
    // Moves the selection and keeps its length: with 2 to 5 selected, writing "10" asks for 10 to
    // 13. In a shorter text setSelection clamps both ends, which can shorten the selection.
    box->setSelection(count, count + box->getSelectionLength());
}

SelectionLength::SelectionLength()
    : Property("SelectionLength",
               "Property to get/set the length of the selection (as a count of the number of code "
               "points selected).  Value is \"[uint]\".",
               "uint", "0")
{
}

String SelectionLength::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    return box ? PropertyHelper::uintToString(static_cast<uint>(box->getSelectionLength()))
               : String();
}

void SelectionLength::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    const size_t count = PropertyHelper::stringToUint(value);
    // Keeps the start and moves the end. With nothing selected the start is the caret, so writing
    // "3" with the caret at 4 selects 4 to 7; writing "0" makes both ends equal and leaves nothing
    // selected.
    box->setSelection(box->getSelectionStartIndex(), box->getSelectionStartIndex() + count);
}

// The default is MAX_TEXT_LENGTH written out as text, so it has to be edited by hand when that
// constant changes.
MaxTextLength::MaxTextLength()
    : Property("MaxTextLength",
               "Property to get/set the the maximum allowed text length (as a count of code "
               "points).  Value is \"[uint]\".",
               "uint", "1073741824")
{
}

String MaxTextLength::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    // The cast narrows size_t to uint; MAX_TEXT_LENGTH, 1073741824, is below 2^32 and so fits a
    // 32-bit uint.
    return box ? PropertyHelper::uintToString(static_cast<uint>(box->getMaxTextLength()))
               : String();
}

void MaxTextLength::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    const size_t count = PropertyHelper::stringToUint(value);
    // Not just a limit for later typing: a value below the present length also cuts the text.
    box->setMaxTextLength(count);
}

SelectionBrushImage::SelectionBrushImage()
    : Property("SelectionBrushImage",
               "Property to get/set the selection brush image for the editbox.  Value should be "
               "\"set:[imageset name] image:[image name]\".",
               "string", "")
{
}

String SelectionBrushImage::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    // The box holds the brush by a weak reference, so the pointer passed on here is null once the
    // image is gone.
    return box ? PropertyHelper::imageToString(box->getSelectionBrushImage()) : String();
}

void SelectionBrushImage::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    // The box does not keep the image alive; whoever owns it has to do so for as long as the brush
    // is wanted.
    box->setSelectionBrushImage(PropertyHelper::stringToImage(value));
}

ForceVertScrollbar::ForceVertScrollbar()
    : Property("ForceVertScrollbar",
               "Property to get/set the 'always show' setting for the vertical scroll bar of the "
               "edit box.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceVertScrollbar::get(const PropertyReceiver* receiver) const
{
    const MultiLineEditbox* box = boxOf(receiver);
    return box ? PropertyHelper::boolToString(box->isVertScrollbarAlwaysShown()) : String();
}

void ForceVertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    MultiLineEditbox* box = boxOf(receiver);
    if (!box)
        return;
    box->setShowVertScrollbar(PropertyHelper::stringToBool(value));
}
} // namespace MultiLineEditboxProperties
} // namespace CEGUI
