/*
 * Turns the text values of three edit-box properties into calls on the window renderer and back.
 * The property objects keep no setting of their own: a get or set finds the renderer through the
 * receiver, then runs a small lambda on it. The settings therefore live in the renderer, and one
 * property object can serve many windows.
 */
#include "ui/third/cegui/falagard/FalagardEditboxProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/falagard/FalagardEditbox.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The static_cast is unchecked, so the receiver must really be a Window or null. The dynamic_cast
// then yields null both when the window has no renderer and when its renderer is of another kind,
// which the two helpers below rely on.
FalagardEditbox* editboxRendererOf(const PropertyReceiver* receiver)
{
    const auto* window = static_cast<const Window*>(receiver);
    return window ? dynamic_cast<FalagardEditbox*>(window->getWindowRenderer()) : nullptr;
}

// Runs read on the renderer, or answers an empty string without one, so the getters need no null
// check of their own.
template <typename Read> String readEditboxRenderer(const PropertyReceiver* receiver, Read read)
{
    const FalagardEditbox* renderer = editboxRendererOf(receiver);
    return renderer ? read(*renderer) : String();
}

// Skips write altogether without a renderer, so the blink properties don't even parse the value
// text then.
template <typename Write> void writeEditboxRenderer(PropertyReceiver* receiver, Write write)
{
    if (FalagardEditbox* renderer = editboxRendererOf(receiver))
        write(*renderer);
}
} // namespace

namespace FalagardEditboxProperties
{
BlinkCaret::BlinkCaret()
    : Property("BlinkCaret",
               "Property to get/set whether the Editbox caret should blink when the Editbox is "
               "active.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String BlinkCaret::get(const PropertyReceiver* receiver) const
{
    return readEditboxRenderer(receiver, [](const FalagardEditbox& r)
                               { return PropertyHelper::boolToString(r.isCaretBlinkEnabled()); });
}

void BlinkCaret::set(PropertyReceiver* receiver, const String& value)
{
    writeEditboxRenderer(receiver, [&](FalagardEditbox& r)
                         { r.setCaretBlinkEnabled(PropertyHelper::stringToBool(value)); });
}

BlinkCaretTimeout::BlinkCaretTimeout()
    : Property("BlinkCaretTimeout",
               "Property to get/set the caret blink timeout / speed.  Value is a float value "
               "indicating the timeout in seconds.",
               "float", "0.66")
{
}

String BlinkCaretTimeout::get(const PropertyReceiver* receiver) const
{
    return readEditboxRenderer(receiver, [](const FalagardEditbox& r)
                               { return PropertyHelper::floatToString(r.getCaretBlinkTimeout()); });
}

void BlinkCaretTimeout::set(PropertyReceiver* receiver, const String& value)
{
    writeEditboxRenderer(receiver, [&](FalagardEditbox& r)
                         { r.setCaretBlinkTimeout(PropertyHelper::stringToFloat(value)); });
}

HorzFormatting::HorzFormatting()
    : Property("TextHorzFormatting",
               "Property to get/set the horizontal formatting mode.  Value is one of the "
               "HorzFormatting strings: \"LeftAligned\", \"RightAligned\", \"HorzCentred\".",
               "string", "LeftAligned")
{
}

String HorzFormatting::get(const PropertyReceiver* receiver) const
{
    return readEditboxRenderer(receiver,
                               [](const FalagardEditbox& r)
                               {
                                   // The default branch takes in TF_LEFT_ALIGNED and unknown
                                   // values, so the text is one that set() maps back to a known
                                   // mode.
                                   switch (r.getTextFormatting())
                                   {
                                   case FalagardEditbox::TF_RIGHT_ALIGNED:
                                       return String("RightAligned");
                                   case FalagardEditbox::TF_CENTRED:
                                       return String("HorzCentred");
                                   default:
                                       return String("LeftAligned");
                                   }
                               });
}

void HorzFormatting::set(PropertyReceiver* receiver, const String& value)
{
    // Stays in force when no comparison below matches, so "Centred", say, resets the box to left
    // alignment rather than keeping the old mode.
    int32_t formatting = FalagardEditbox::TF_LEFT_ALIGNED;
    if (value == "RightAligned")
        formatting = FalagardEditbox::TF_RIGHT_ALIGNED;
    else if (value == "HorzCentred")
        formatting = FalagardEditbox::TF_CENTRED;
    writeEditboxRenderer(receiver, [&](FalagardEditbox& r) { r.setTextFormatting(formatting); });
}
} // namespace FalagardEditboxProperties
} // namespace CEGUI
