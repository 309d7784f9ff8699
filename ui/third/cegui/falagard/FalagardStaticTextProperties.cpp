/*
 * Turns the settings of a FalagardStaticText into text and back, so that they can be used as
 * window properties. A get or set finds the renderer through the window: readFrom gives an empty
 * string when there is none, and writeTo does nothing. The lambdas passed to these two hold the
 * conversion a property needs, taken from PropertyHelper or from the name functions for the
 * formattings. The two extents differ, as they are measured on reading and ignore writes.
 */
#include "ui/third/cegui/falagard/FalagardStaticTextProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardStaticText.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The formatting names of static texts, by value (not those of look files).
const char* const HORZ_NAMES[] = {"LeftAligned",     "RightAligned",        "HorzCentred",
                                  "HorzJustified",   "WordWrapLeftAligned", "WordWrapRightAligned",
                                  "WordWrapCentred", "WordWrapJustified",   "VerticlAligned"};
// Taken from the array, so the loop and the bounds check follow when a name is added. The order of
// the names must match the values of HorizontalTextFormatting, because an index is cast straight
// to that type.
constexpr size_t HORZ_COUNT = sizeof(HORZ_NAMES) / sizeof(HORZ_NAMES[0]);

// Gives null for a null receiver and for a window whose renderer is not a static text. The
// static_cast does not check, so a receiver that is not a Window must not get here.
FalagardStaticText* staticTextRendererOf(const PropertyReceiver* receiver)
{
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardStaticText*>(window->getWindowRenderer()) : nullptr;
}

// The position of the name is the value: "HorzCentred" is found at index 2 and gives the
// formatting with value 2. An unknown or empty name gives left alignment.
HorizontalTextFormatting horzFormattingOf(const String& name)
{
    for (size_t i = 0; i < HORZ_COUNT; ++i)
    {
        if (name == HORZ_NAMES[i])
            return static_cast<HorizontalTextFormatting>(i);
    }
    return HTF_LEFT_ALIGNED;
}

String horzFormattingName(HorizontalTextFormatting formatting)
{
    // The cast to an unsigned type turns a negative value into a huge one, so the single
    // comparison below catches values past either end. Indexes 0 to 8 have names; others read as
    // "LeftAligned".
    const auto index = static_cast<size_t>(formatting);
    return String(index < HORZ_COUNT ? HORZ_NAMES[index] : HORZ_NAMES[0]);
}

// An unknown or empty name means top alignment here, although both the property's default and a
// new renderer are centred.
VerticalTextFormatting vertFormattingOf(const String& name)
{
    if (name == "BottomAligned")
        return VTF_BOTTOM_ALIGNED;
    if (name == "VertCentred")
        return VTF_CENTRE_ALIGNED;
    return VTF_TOP_ALIGNED;
}

// Compares with the enumerators instead of indexing a table, so it does not depend on their
// numeric order. A value that is neither centre nor bottom reads as "TopAligned".
String vertFormattingName(VerticalTextFormatting formatting)
{
    if (formatting == VTF_CENTRE_ALIGNED)
        return String("VertCentred");
    if (formatting == VTF_BOTTOM_ALIGNED)
        return String("BottomAligned");
    return String("TopAligned");
}

// Get and set through the renderer: `read` turns the renderer's value into text, `write` applies
// a text.
template <typename Read> String readFrom(const PropertyReceiver* receiver, Read read)
{
    // The callback is not run without a renderer, so it can take a reference and needs no null
    // check.
    const FalagardStaticText* renderer = staticTextRendererOf(receiver);
    return renderer ? read(*renderer) : String();
}

template <typename Write> void writeTo(PropertyReceiver* receiver, Write write)
{
    // The callbacks parse the text themselves, so without a renderer nothing is parsed either.
    if (FalagardStaticText* renderer = staticTextRendererOf(receiver))
        write(*renderer);
}
} // namespace

namespace FalagardStaticTextProperties
{
// The default is opaque white in all four corners, the value a new renderer starts with.
TextColours::TextColours()
    : Property("TextColours",
               "Property to get/set the text colours for the FalagardStaticText widget.  Value is "
               "\"tl:[aarrggbb] tr:[aarrggbb] bl:[aarrggbb] br:[aarrggbb]\".",
               "colorrect", "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF")
{
}

String TextColours::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::colourRectToString(r.getTextColours()); });
}

void TextColours::set(PropertyReceiver* receiver, const String& value)
{
    // Capturing the value by reference is enough, because writeTo runs the callback before it
    // returns and does not keep it.
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setTextColours(PropertyHelper::stringToColourRect(value)); });
}

// The default names the same alignment that a new renderer starts with, so the two should be
// changed together.
VertFormatting::VertFormatting()
    : Property("StaticTextVertFormatting",
               "Property to get/set the vertical formatting mode.  Value is one of the "
               "VertFormatting strings: \"TopAligned\", \"BottomAligned\", \"VertCentred\".",
               "string", "VertCentred")
{
}

String VertFormatting::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return vertFormattingName(r.getVerticalFormatting()); });
}

void VertFormatting::set(PropertyReceiver* receiver, const String& value)
{
    // An unknown name is not rejected: it is stored as top alignment and reads back as
    // "TopAligned".
    writeTo(receiver,
            [&](FalagardStaticText& r) { r.setVerticalFormatting(vertFormattingOf(value)); });
}

// The names listed here, "VerticlAligned" included, must match HORZ_NAMES letter for letter, as a
// text that differs is taken as "LeftAligned".
HorzFormatting::HorzFormatting()
    : Property("StaticTextHorzFormatting",
               "Property to get/set the horizontal formatting mode.  Value is one of the "
               "HorzFormatting strings: \"LeftAligned\", \"RightAligned\", \"HorzCentred\", "
               "\"HorzJustified\", \"WordWrapLeftAligned\", \"WordWrapRightAligned\", "
               "\"WordWrapCentred\", \"WordWrapJustified\", \"VerticlAligned\".",
               "string", "LeftAligned")
{
}

String HorzFormatting::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return horzFormattingName(r.getHorizontalFormatting()); });
}

void HorzFormatting::set(PropertyReceiver* receiver, const String& value)
{
    // A different formatting makes the renderer replace its formatter and lay the text out anew;
    // the current one's name changes nothing.
    writeTo(receiver,
            [&](FalagardStaticText& r) { r.setHorizontalFormatting(horzFormattingOf(value)); });
}

VertScrollbar::VertScrollbar()
    : Property("VertScrollbar",
               "Property to get/set the setting for the vertical scroll bar.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String VertScrollbar::get(const PropertyReceiver* receiver) const
{
    // The answer is the stored switch and says nothing about whether the text overflows its area.
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::boolToString(r.isVerticalScrollbarEnabled()); });
}

void VertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setVerticalScrollbarEnabled(PropertyHelper::stringToBool(value)); });
}

HorzScrollbar::HorzScrollbar()
    : Property("HorzScrollbar",
               "Property to get/set the setting for the horizontal scroll bar.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String HorzScrollbar::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::boolToString(r.isHorizontalScrollbarEnabled()); });
}

void HorzScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    // Besides storing the switch, the renderer lays the window's children out, even for an
    // unchanged value.
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setHorizontalScrollbarEnabled(PropertyHelper::stringToBool(value)); });
}

// The extents are measured, not stored: nothing writes them to a layout and setting them does
// nothing.
HorzExtent::HorzExtent()
    : Property("HorzExtent",
               "Property to get the current horizontal extent of the formatted text string.  "
               "Value is a float indicating the pixel extent.",
               "float", "0", false)
{
}

String HorzExtent::get(const PropertyReceiver* receiver) const
{
    // Reading has a cost: the renderer lays the text out for its current area each time. It can do
    // so through a const reference because its formatter and valid flag are mutable.
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::floatToString(r.getHorizontalTextExtent()); });
}

void HorzExtent::set(PropertyReceiver*, const String&)
{
}

VertExtent::VertExtent()
    : Property("VertExtent",
               "Property to get the current vertical extent of the formatted text string.  Value "
               "is a float indicating the pixel extent.",
               "float", "0", false)
{
}

String VertExtent::get(const PropertyReceiver* receiver) const
{
    // For the word-wrapping formattings this depends on the width of the text area, since a
    // narrower area makes more lines.
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::floatToString(r.getVerticalTextExtent()); });
}

void VertExtent::set(PropertyReceiver*, const String&)
{
}

// The colour is stored even while "UsePolychromeText" is off, and shows once that is switched on.
PolychromeTopColour::PolychromeTopColour()
    : Property("PolychromeTopColour", "Property to set the top colour of polychrome text. ",
               "color", "FFFFFFFF")
{
}

String PolychromeTopColour::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::colourToString(r.getPolychromeTopColour()); });
}

void PolychromeTopColour::set(PropertyReceiver* receiver, const String& value)
{
    // The alpha in this text is used as it stands, since render does not apply the window's alpha
    // to the three colours.
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setPolychromeTopColour(PropertyHelper::stringToColour(value)); });
}

// All three colours start as opaque white, so switching polychrome text on without setting them
// draws white text.
PolychromeCentreColour::PolychromeCentreColour()
    : Property("PolychromeCentreColour", "Property to set the centre colour of polychrome text. ",
               "color", "FFFFFFFF")
{
}

String PolychromeCentreColour::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::colourToString(r.getPolychromeCentreColour()); });
}

void PolychromeCentreColour::set(PropertyReceiver* receiver, const String& value)
{
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setPolychromeCentreColour(PropertyHelper::stringToColour(value)); });
}

// Each of the three colours is stored and redrawn separately, so they can be set in any order.
PolychromeBottomColour::PolychromeBottomColour()
    : Property("PolychromeBottomColour", "Property to set the bottom colour of polychrome text. ",
               "color", "FFFFFFFF")
{
}

String PolychromeBottomColour::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::colourToString(r.getPolychromeBottomColour()); });
}

void PolychromeBottomColour::set(PropertyReceiver* receiver, const String& value)
{
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setPolychromeBottomColour(PropertyHelper::stringToColour(value)); });
}

// While this is on, render returns before the plain drawing, so "TextColours" has no visible
// effect but keeps its value.
UsePolychromeText::UsePolychromeText()
    : Property("UsePolychromeText", "Property to set whether use polychome text. ", "bool", "False")
{
}

String UsePolychromeText::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::boolToString(r.isUsingPolychromeText()); });
}

void UsePolychromeText::set(PropertyReceiver* receiver, const String& value)
{
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setUsePolychromeText(PropertyHelper::stringToBool(value)); });
}

// Works with plain and polychrome text alike, because render draws the shadow before it chooses
// between them.
UseTextShadow::UseTextShadow()
    : Property("UseTextShadow", "Property to set whether draw text shadow. ", "bool", "False")
{
}

String UseTextShadow::get(const PropertyReceiver* receiver) const
{
    return readFrom(receiver, [](const FalagardStaticText& r)
                    { return PropertyHelper::boolToString(r.isUsingTextShadow()); });
}

void UseTextShadow::set(PropertyReceiver* receiver, const String& value)
{
    // A redraw is requested even when the value stays the same, as the renderer's setter does not
    // compare.
    writeTo(receiver, [&](FalagardStaticText& r)
            { r.setUseTextShadow(PropertyHelper::stringToBool(value)); });
}
} // namespace FalagardStaticTextProperties
} // namespace CEGUI
