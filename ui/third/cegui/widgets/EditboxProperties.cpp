/*
 * Turns property text into calls on the edit box and its state back into text. A getter goes
 * through readEditbox and a setter through writeEditbox, which find the edit box behind the
 * receiver and run a small lambda on it. Clamping, ordering of selection ends and change events
 * are left to the setters of Editbox, so a value read back can differ from the one written. The
 * property objects add no fields of their own; their constructors only hand name, help, type and
 * default text to Property.
 */
#include "ui/third/cegui/widgets/EditboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Editbox.h"

#include <cstdint>

namespace CEGUI
{
namespace
{
// The receiver must be a Window, since the first cast is not checked at run time. The second cast
// is, and gives null for a window that is no edit box; a null receiver stays null through both.
const Editbox* editboxOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const Editbox*>(static_cast<const Window*>(receiver));
}

Editbox* editboxOf(PropertyReceiver* receiver)
{
    return dynamic_cast<Editbox*>(static_cast<Window*>(receiver));
}

// The lambda runs only for a real edit box, so it can take a reference and needs no null test.
template <typename Read> String readEditbox(const PropertyReceiver* receiver, Read read)
{
    const Editbox* editbox = editboxOf(receiver);
    return editbox ? read(*editbox) : String();
}

// Setters that parse inside the lambda don't even look at the value when the receiver is no edit
// box.
template <typename Write> void writeEditbox(PropertyReceiver* receiver, Write write)
{
    if (Editbox* editbox = editboxOf(receiver))
        write(*editbox);
}

// Clamps before narrowing: where size_t is wider than 32 bits, a plain cast would turn 4294967296
// into 0, while this reads 4294967295.
String sizeToUintString(size_t value)
{
    return PropertyHelper::uintToString(
        static_cast<uint>(value < UINT32_MAX ? value : size_t(UINT32_MAX)));
}

/// Code point by code point: names must match exactly, not merely share a hash.
bool sameText(const String& text, const char* word)
{
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
    {
        // The length test must come first, as it keeps a text shorter than the word from being
        // indexed past its end. Going through unsigned char keeps a byte above 127 from being
        // sign-extended into a huge code point.
        if (i >= text.length() ||
            text[i] != static_cast<utf32>(static_cast<unsigned char>(word[i])))
            return false;
    }
    // The word is used up here, so a longer text still fails: "normalx" matches six characters but
    // has a length of 7.
    return i == text.length();
}
} // namespace

namespace EditboxProperties
{
// The last argument is the declared default and agrees with the initial value of d_readOnly;
// change both together.
ReadOnly::ReadOnly()
    : Property("EditReadOnly",
               "Property to get/set the read-only setting for the Editbox.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String ReadOnly::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver, [](const Editbox& e)
                       { return PropertyHelper::boolToString(e.isReadOnly()); });
}

void ReadOnly::set(PropertyReceiver* receiver, const String& value)
{
    writeEditbox(receiver, [&](Editbox& e) { e.setReadOnly(PropertyHelper::stringToBool(value)); });
}

MaskText::MaskText()
    : Property("MaskText",
               "Property to get/set the mask type of the Editbox text.  Value is one of "
               "\"normal\", \"allmark\" or \"submark\".",
               "string", "normal")
{
}

String MaskText::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver,
                       [](const Editbox& e)
                       {
                           // The edit box stores any type it is given, so a value such as 7 lands
                           // in the default branch. It reads "submark", and writing that text back
                           // stores TMT_SubMark, not 7.
                           switch (e.getTextMaskType())
                           {
                           case TMT_Normal:
                               return String("normal");
                           case TMT_AllMark:
                               return String("allmark");
                           default:
                               return String("submark");
                           }
                       });
}

void MaskText::set(PropertyReceiver* receiver, const String& value)
{
    // Starting from submark makes it the fallback. The comparison is case-sensitive, so "Normal"
    // or an empty text masks the box instead of unmasking it.
    TextMaskType type = TMT_SubMark;
    if (sameText(value, "normal"))
        type = TMT_Normal;
    else if (sameText(value, "allmark"))
        type = TMT_AllMark;
    writeEditbox(receiver, [&](Editbox& e) { e.setTextMaskType(type); });
}

MaskCodepoint::MaskCodepoint()
    : Property("MaskCodepoint",
               "Property to get/set the utf32 codepoint value used for masking text.  Value is "
               "\"[uint]\".",
               "uint", "42")
{
}

// The code point is written as a decimal number, not as the character it stands for.
String MaskCodepoint::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver, [](const Editbox& e)
                       { return PropertyHelper::uintToString(e.getMaskCodePoint()); });
}

void MaskCodepoint::set(PropertyReceiver* receiver, const String& value)
{
    writeEditbox(receiver,
                 [&](Editbox& e) { e.setMaskCodePoint(PropertyHelper::stringToUint(value)); });
}

ValidationString::ValidationString()
    : Property("ValidationString",
               "Property to get/set the validation string Editbox.  Value is a text string.",
               "string", ".*")
{
}

String ValidationString::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver, [](const Editbox& e) { return e.getValidationString(); });
}

void ValidationString::set(PropertyReceiver* receiver, const String& value)
{
    writeEditbox(receiver, [&](Editbox& e) { e.setValidationString(value); });
}

CaratIndex::CaratIndex()
    : Property("CaratIndex", "Property to get/set the current carat index.  Value is \"[uint]\".",
               "uint", "0")
{
}

String CaratIndex::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver,
                       [](const Editbox& e) { return sizeToUintString(e.getCaratIndex()); });
}

void CaratIndex::set(PropertyReceiver* receiver, const String& value)
{
    writeEditbox(receiver,
                 [&](Editbox& e) { e.setCaratIndex(PropertyHelper::stringToUint(value)); });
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
    // With nothing selected this gives the caret index, so it can read nonzero while
    // SelectionLength reads 0.
    return readEditbox(receiver, [](const Editbox& e)
                       { return sizeToUintString(e.getSelectionStartIndex()); });
}

void SelectionStart::set(PropertyReceiver* receiver, const String& value)
{
    writeEditbox(receiver,
                 [&](Editbox& e)
                 {
                     // The sum is made in size_t, so two large 32-bit values don't wrap where
                     // size_t is wider. Clamping can shorten the selection: in a text of 5
                     // characters, a selection of length 3 moved to start 4 asks for 4 to 7 and
                     // gets 4 to 5, and a later move keeps the length 1.
                     const size_t start = PropertyHelper::stringToUint(value);
                     e.setSelection(start, start + e.getSelectionLength());
                 });
}

SelectionLength::SelectionLength()
    : Property("SelectionLength",
               "Property to get/set the length of the selection (as a count of the number of "
               "code points selected).  Value is \"[uint]\".",
               "uint", "0")
{
}

String SelectionLength::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver,
                       [](const Editbox& e) { return sizeToUintString(e.getSelectionLength()); });
}

void SelectionLength::set(PropertyReceiver* receiver, const String& value)
{
    writeEditbox(receiver,
                 [&](Editbox& e)
                 {
                     // With nothing selected the start is the caret index: with the caret at 2,
                     // "3" asks for 2 to 5. A length of 0 leaves nothing selected.
                     const size_t start = e.getSelectionStartIndex();
                     e.setSelection(start, start + PropertyHelper::stringToUint(value));
                 });
}

// The default text must stay equal to Editbox::MAX_TEXT_LENGTH, the initial value of the field.
MaxTextLength::MaxTextLength()
    : Property("MaxTextLength",
               "Property to get/set the the maximum allowed text length (as a count of code "
               "points).  Value is \"[uint]\".",
               "uint", "1073741824")
{
}

String MaxTextLength::get(const PropertyReceiver* receiver) const
{
    return readEditbox(receiver,
                       [](const Editbox& e) { return sizeToUintString(e.getMaxTextLength()); });
}

void MaxTextLength::set(PropertyReceiver* receiver, const String& value)
{
    // Lowering the maximum below the current length also shortens the text, so this write can lose
    // characters.
    writeEditbox(receiver,
                 [&](Editbox& e) { e.setMaxTextLength(PropertyHelper::stringToUint(value)); });
}
} // namespace EditboxProperties
} // namespace CEGUI
