/*
 * Translates between property text and the settings of a `FrameWindow`, with one class for each
 * setting. Constructors hand the `Property` base a name, a help text, a type name and a default
 * text. A read narrows the receiver with `frameOf`, asks the frame for its current value and
 * formats it through `PropertyHelper`; a write narrows the same way, parses the text and calls the
 * frame. These classes cache nothing, so the frame stays the owner of each value and a read also
 * reflects changes made by other routes.
 */
#include "ui/third/cegui/widgets/FrameWindowProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/FrameWindow.h"

namespace CEGUI
{
namespace
{
// Narrows in two steps: `static_cast` goes from the receiver to `Window` without a check, so the
// receiver must really be part of a `Window`; `dynamic_cast` then checks for a `FrameWindow`. The
// result is null for another kind of window and for a null receiver, since both casts keep null.
const FrameWindow* frameOf(const PropertyReceiver* receiver)
{
    return dynamic_cast<const FrameWindow*>(static_cast<const Window*>(receiver));
}

// The same narrowing for writers. The receiver's constness picks the overload, so a `get` cannot
// obtain a mutable frame through it.
FrameWindow* frameOf(PropertyReceiver* receiver)
{
    return dynamic_cast<FrameWindow*>(static_cast<Window*>(receiver));
}
} // namespace

namespace FrameWindowProperties
{
// Constructing the property touches no frame: the base gets only texts that describe the setting,
// the default among them.
SizingEnabled::SizingEnabled()
    : Property("SizingEnabled",
               "Property to get/set the state of the sizable setting for the FrameWindow.  Value "
               "is either \"True\" or \"False\".",
               "bool", "True")
{
}

// The result tells three cases apart: "True" or "False" from a frame, and an empty string when
// there is no frame. A caller that takes empty for "False" loses that difference.
String SizingEnabled::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isSizingEnabled()) : String();
}

// The frame is checked before the text is parsed, so for any other receiver the value is not even
// looked at.
void SizingEnabled::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setSizingEnabled(PropertyHelper::stringToBool(value));
}

FrameEnabled::FrameEnabled()
    : Property("FraFrameEnabled",
               "Property to get/set the setting for whether the window frame will be displayed.  "
               "Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String FrameEnabled::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isFrameEnabled()) : String();
}

// Calls the frame switch alone; the sizing flag has its own property and is not written from here.
void FrameEnabled::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setFrameEnabled(PropertyHelper::stringToBool(value));
}

// The property name has a small "b" while the frame's methods say `TitleBar`. Text that names the
// property must follow the string, not the methods.
TitlebarEnabled::TitlebarEnabled()
    : Property("TitlebarEnabled",
               "Property to get/set the setting for whether the window title-bar will be enabled "
               "(or displayed depending upon choice of final widget type).  Value is either "
               "\"True\" or \"False\".",
               "bool", "")
{
}

String TitlebarEnabled::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isTitleBarEnabled()) : String();
}

void TitlebarEnabled::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setTitleBarEnabled(PropertyHelper::stringToBool(value));
}

CloseButtonEnabled::CloseButtonEnabled()
    : Property("CloseButtonEnabled",
               "Property to get/set the setting for whether the window close button will be "
               "enabled (or displayed depending upon choice of final widget type).  Value is "
               "either \"True\" or \"False\".",
               "bool", "True")
{
}

String CloseButtonEnabled::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isCloseButtonEnabled()) : String();
}

void CloseButtonEnabled::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setCloseButtonEnabled(PropertyHelper::stringToBool(value));
}

RollUpEnabled::RollUpEnabled()
    : Property("RollUpEnabled",
               "Property to get/set the setting for whether the user is able to roll-up / shade "
               "the window.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

// Reports whether rolling up is permitted, not whether the window is rolled up now;
// `RollUpState::get` answers that.
String RollUpEnabled::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isRollupEnabled()) : String();
}

// Writes the permission only. The toggle itself is called from `RollUpState::set`.
void RollUpEnabled::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setRollupEnabled(PropertyHelper::stringToBool(value));
}

RollUpState::RollUpState()
    : Property("RollUpState",
               "Property to get/set the roll-up / shade state of the window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

// Reads the state from the frame on each call, so a roll-up made by the user shows here as well.
String RollUpState::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isRolledup()) : String();
}

// Turns an absolute state into a toggle. With the window rolled up, "True" equals the current
// state and nothing happens, while "False" differs and toggles once. Without the comparison,
// writing "True" twice would call the toggle twice. The permission behind `RollUpEnabled` is not
// consulted here.
void RollUpState::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    // Toggled only on a change, so that the roll-up event fires once.
    if (PropertyHelper::stringToBool(value) != frame->isRolledup())
        frame->toggleRollup();
}

DragMovingEnabled::DragMovingEnabled()
    : Property("DragMovingEnabled",
               "Property to get/set the setting for whether the user may drag the window around by "
               "its title bar.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String DragMovingEnabled::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::boolToString(frame->isDragMovingEnabled()) : String();
}

// Covers dragging by the title bar only; whether the title bar is enabled is a separate property,
// which this leaves alone.
void DragMovingEnabled::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setDragMovingEnabled(PropertyHelper::stringToBool(value));
}

// The default is text like every other property value: "8" stands for a border of 8 pixels.
SizingBorderThickness::SizingBorderThickness()
    : Property("SizingBorderThickness",
               "Property to get/set the setting for the sizing border thickness.  Value is a float "
               "specifying the border thickness in pixels.",
               "float", "8")
{
}

// A number comes back for a frame, even for a border of zero; an empty string means that the
// receiver is no frame.
String SizingBorderThickness::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::floatToString(frame->getSizingBorderThickness()) : String();
}

// The parsed number is handed on as it is, with no range check at this level: "8" reaches the
// frame as 8.0f.
void SizingBorderThickness::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setSizingBorderThickness(PropertyHelper::stringToFloat(value));
}

// The first of four cursor properties, one for each sizing direction. They are independent, so a
// look that replaces its sizing cursors has to write each of them.
NSSizingCursorImage::NSSizingCursorImage()
    : Property("NSSizingCursorImage",
               "Property to get/set the N-S (up-down) sizing cursor image for the FrameWindow.  "
               "Value should be \"set:[imageset name] image:[image name]\".",
               "string", "")
{
}

// The frame holds an image, not the text once written, so the result is built anew from that image
// and need not match the written text letter by letter.
String NSSizingCursorImage::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::imageToString(frame->getNSSizingCursorImage()) : String();
}

// The text names an image inside an imageset, in the form "set:MyLook image:MyCursor", and is
// resolved to that image before the frame sees it.
void NSSizingCursorImage::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setNSSizingCursorImage(PropertyHelper::stringToImage(value));
}

EWSizingCursorImage::EWSizingCursorImage()
    : Property("EWSizingCursorImage",
               "Property to get/set the E-W (left-right) sizing cursor image for the FrameWindow.  "
               "Value should be \"set:[imageset name] image:[image name]\".",
               "string", "")
{
}

String EWSizingCursorImage::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::imageToString(frame->getEWSizingCursorImage()) : String();
}

// Resolves the text at the time of the write; the name itself is not kept here for a later lookup.
void EWSizingCursorImage::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setEWSizingCursorImage(PropertyHelper::stringToImage(value));
}

// This diagonal runs from the top left to the bottom right, so one image suits both of those
// corners.
NWSESizingCursorImage::NWSESizingCursorImage()
    : Property("NWSESizingCursorImage",
               "Property to get/set the NW-SE diagonal sizing cursor image for the FrameWindow.  "
               "Value should be \"set:[imageset name] image:[image name]\".",
               "string", "")
{
}

String NWSESizingCursorImage::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::imageToString(frame->getNWSESizingCursorImage()) : String();
}

void NWSESizingCursorImage::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setNWSESizingCursorImage(PropertyHelper::stringToImage(value));
}

// The other diagonal, from the top right to the bottom left. Swapping it with the NW-SE image
// would show a cursor at right angles to the drag.
NESWSizingCursorImage::NESWSizingCursorImage()
    : Property("NESWSizingCursorImage",
               "Property to get/set the NE-SW diagonal sizing cursor image for the FrameWindow.  "
               "Value should be \"set:[imageset name] image:[image name]\".",
               "string", "")
{
}

String NESWSizingCursorImage::get(const PropertyReceiver* receiver) const
{
    const FrameWindow* frame = frameOf(receiver);
    return frame ? PropertyHelper::imageToString(frame->getNESWSizingCursorImage()) : String();
}

// As with the other cursors, a receiver that is no frame returns before the image text is
// resolved.
void NESWSizingCursorImage::set(PropertyReceiver* receiver, const String& value)
{
    FrameWindow* frame = frameOf(receiver);
    if (!frame)
        return;
    frame->setNESWSizingCursorImage(PropertyHelper::stringToImage(value));
}
} // namespace FrameWindowProperties
} // namespace CEGUI
