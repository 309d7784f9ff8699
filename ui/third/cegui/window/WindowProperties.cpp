/*
 * Lets layouts and other callers read and change a Window's settings as text under fixed names.
 * Each property object passes its name, help, value type and default text to Property; its get
 * asks the receiver window and turns the answer into a String, and its set turns a String back and
 * calls the window's setter. A few objects override how the default is judged or how the setting
 * is written as XML. The objects are file-level statics, and the initializer at the end takes
 * their addresses for the Window class, so they must be constructed before it.
 */
#include "ui/third/cegui/window/WindowProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowRenderer.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <cstdint>

namespace CEGUI
{
namespace
{
// Turns the general receiver into the window the properties work on. The cast is unchecked, so a
// property object of this file may only be used with a receiver that really is a Window; another
// kind of receiver would be undefined behaviour, not an error answer.
const Window* win(const PropertyReceiver* receiver)
{
    // A null receiver stays null through this cast, and the getters use the result at once, so
    // callers must pass a real window.
    return static_cast<const Window*>(receiver);
}

// The non-const twin, picked by overload when the receiver is not const. A get holds a const
// receiver and so ends up with a const Window, on which the compiler refuses setter calls.
Window* win(PropertyReceiver* receiver)
{
    // A static_cast adjusts the pointer if PropertyReceiver is not the first base of Window; a
    // reinterpret_cast here would skip that adjustment.
    return static_cast<Window*>(receiver);
}

// A window of a skin type gets its renderer and look from the type when a layout makes it.
bool isOfSkinType(const PropertyReceiver* receiver)
{
    // Without a factory manager the answer is false, so the two writers that ask this fall back to
    // writing the property instead of dropping it.
    const WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr();
    return factories && factories->isFalagardMappedType(win(receiver)->getType());
}
} // namespace

namespace WindowProperties
{
// The constructor shows the pattern used by the rest: name, help text, value type, default as
// text, then two flags. The default is only handed to Property and is not applied to a window
// here, so it has to agree with the value a fresh Window starts with. The name is what layouts
// use, so changing it cuts off layouts that set it.
Alpha::Alpha()
    : Property(
          "Alpha",
          "Property to get/set the alpha value of the Window.  Value is floating point number.",
          "float", "1", true, false)
{
}

// Reads the window's own alpha. In CEGUI the alpha drawn also depends on the parents when
// InheritsAlpha is on, and that product is not what is reported here.
String Alpha::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAlpha());
}

// The number is passed on as converted, with no range check at this level: "0.5" reaches setAlpha
// as 0.5, and "7" as 7.
void Alpha::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAlpha(PropertyHelper::stringToFloat(value));
}

// A boolean property: get and set go through the matching pair boolToString and stringToBool, so a
// value that was read can be set again unchanged. The other boolean properties follow the same
// scheme.
AlwaysOnTop::AlwaysOnTop()
    : Property("AlwaysOnTop",
               "Property to get/set the 'always on top' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String AlwaysOnTop::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isAlwaysOnTop());
}

void AlwaysOnTop::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAlwaysOnTop(PropertyHelper::stringToBool(value));
}

// The default text is "True", unlike AlwaysOnTop's: a layout has to name this property to let a
// child draw outside its parent, not to keep it inside.
ClippedByParent::ClippedByParent()
    : Property("ClippedByParent",
               "Property to get/set the 'clipped by parent' setting for the Window.  Value is "
               "either \"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String ClippedByParent::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isClippedByParent());
}

void ClippedByParent::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setClippedByParent(PropertyHelper::stringToBool(value));
}

// In CEGUI this decides whether a child goes down with its parent. With "False" the child outlives
// the parent, and whoever set it so must destroy the child through the WindowManager.
DestroyedByParent::DestroyedByParent()
    : Property("DestroyedByParent",
               "Property to get/set the 'destroyed by parent' setting for the Window.  Value is "
               "either \"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String DestroyedByParent::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isDestroyedByParent());
}

void DestroyedByParent::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setDestroyedByParent(PropertyHelper::stringToBool(value));
}

// The text states the opposite of the window's setter, which speaks of being enabled, so set has
// to turn the value round. Reading and judging the default also ask different questions of the
// window; see get and isDefault.
Disabled::Disabled()
    : Property("Disabled",
               "Property to get/set the 'disabled state' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

// Asks for the state as a whole, without the argument that isDefault passes. A child that is
// enabled itself under a disabled parent can therefore read "True" here while isDefault still
// calls it default.
String Disabled::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isDisabled());
}

void Disabled::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // The negation is needed because the property says disabled and the setter says enabled:
    // "True" becomes setEnabled(false), "False" becomes setEnabled(true).
    w->setEnabled(!PropertyHelper::stringToBool(value));
}

// Replaces a comparison of texts, which would go wrong for a child disabled only through its
// parent: its state reads "True" though nothing was set on the child itself.
bool Disabled::isDefault(const PropertyReceiver* receiver) const
{
    // Disabled through a parent still counts as the default: only the own flag is written.
    return !win(receiver)->isDisabled(true);
}

FontSize::FontSize()
    : Property("FontSize",
               "Property to get/set the font size for the window. Value is unsigned int.", "uint",
               "10", true, false)
{
}

// Reads the size as an unsigned number. As set keeps only the low eight bits, a size that went in
// through this property reads back as 0 to 255.
String FontSize::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uintToString(w->getFontSize());
}

void FontSize::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Only the low eight bits reach the window, so the size wraps instead of stopping at 255: 24
    // stays 24, 256 becomes 0, and 300 (0x12C) becomes 44 (0x2C).
    w->setFontSize(PropertyHelper::stringToUint(value) & 0xFFu);
}

// Holds the font by name. The empty default text stands for a window without a font of its own,
// and the three methods below agree on that: get gives an empty string for a null font, set turns
// an empty string into null, and isDefault tests for null.
Font::Font()
    : Property("Font",
               "Property to get/set the font for the Window.  Value is the name of the font to use "
               "(must be loaded already).",
               "string", "", true, false)
{
}

String Font::get(const PropertyReceiver* receiver) const
{
    // The namespace prefix is needed: inside this class the plain name Font means the property,
    // not the font object the window points to.
    const CEGUI::Font* font = win(receiver)->getFont();
    // A window may have no font, so the pointer is tested before its name is read.
    return font ? font->getName() : String();
}

void Font::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // An empty value is a real request, to take the window's font away. It must be dealt with
    // before the lookup, which would treat it as a font name like another.
    if (value.empty())
    {
        w->setFont(nullptr);
        // Stops here so that the empty name is not looked up after the font has been taken away.
        return;
    }
    // Only a loaded font can be named; another name leaves the window's font as it is.
    FontManager* fonts = FontManager::getSingletonPtr();
    // The name is checked with isDefined before get is called, so get is asked only for a font the
    // manager holds. When there is no manager, or the name is unknown, the set ends silently; a
    // caller that must know can compare the property's text afterwards.
    if (fonts && fonts->isDefined(value))
        w->setFont(&fonts->get(value));
}

// Decided by the pointer, not by comparing names, so a window with a font assigned is not default
// whatever that font is called.
bool Font::isDefault(const PropertyReceiver* receiver) const
{
    return win(receiver)->getFont() == nullptr;
}

// The value type is given as "int", but both directions use the unsigned conversions, so an ID
// above the signed range is still written as a positive number.
ID::ID()
    : Property(
          "ID",
          "Property to get/set the ID value of the Window.  Value is an unsigned integer number.",
          "int", "0", true, false)
{
}

String ID::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uintToString(w->getID());
}

void ID::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setID(PropertyHelper::stringToUint(value));
}

// In CEGUI the alpha drawn is the window's own multiplied by its parent's effective alpha while
// this is on: 0.5 inside a parent of 0.5 draws at 0.25. Off, the window draws at its own 0.5.
InheritsAlpha::InheritsAlpha()
    : Property("InheritsAlpha",
               "Property to get/set the 'inherits alpha' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String InheritsAlpha::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->inheritsAlpha());
}

void InheritsAlpha::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setInheritsAlpha(PropertyHelper::stringToBool(value));
}

// Works with an image reference written as text. Its default cannot be told from that text,
// because a window can report a cursor that was never set on it, so isDefault asks the window's
// own record instead.
MouseCursorImage::MouseCursorImage()
    : Property("MouseCursorImage",
               "Property to get/set the mouse cursor image for the Window.  Value should be "
               "\"set:<imageset name> image:<image name>\".",
               "image", "", true, false)
{
}

String MouseCursorImage::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::imageToString(w->getMouseCursor());
}

// The text is resolved to a loaded image first, and the window is touched only when that succeeds.
// Unlike Font, an empty value does not clear the setting, so this property offers no way back to
// the default cursor.
void MouseCursorImage::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // An empty value, or one naming no loaded image, changes nothing.
    if (const Image* image = PropertyHelper::stringToImage(value))
        w->setMouseCursor(image);
}

// Reads a flag the window keeps beside the cursor, not the cursor image itself.
bool MouseCursorImage::isDefault(const PropertyReceiver* receiver) const
{
    const Window::FaceProperty* face = win(receiver)->getFaceProperty();
    // A window without this record counts as having the default cursor. The null test must come
    // first, since the flag lives inside the record.
    return !face || face->defaultMouseCursor;
}

// Concerns what happens to the window that held the input capture before this one took it: in
// CEGUI, with "True", it gets the capture back when this window releases it.
RestoreOldCapture::RestoreOldCapture()
    : Property("RestoreOldCapture",
               "Property to get/set the 'restore old capture' setting for the Window.  Value is "
               "either \"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String RestoreOldCapture::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->restoresOldCapture());
}

void RestoreOldCapture::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setRestoreCapture(PropertyHelper::stringToBool(value));
}

// The text passes in and out without conversion, so spaces, line breaks and an empty string are
// kept by this property as they are.
Text::Text()
    : Property("Text",
               "Property to get/set the text / caption for the Window.  Value is the text string "
               "to use.",
               "string", "", true, false)
{
}

String Text::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getText();
}

void Text::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setText(value);
}

// Speaks of the window's own flag throughout. In CEGUI a window can be flagged visible and still
// not be seen because a parent is hidden, and such a window reads "True" here.
Visible::Visible()
    : Property("Visible",
               "Property to get/set the 'visible state' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String Visible::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    // The argument limits the question to the window's own flag. Without it, a child under a
    // hidden parent would read "False", and writing that text back would hide the child for good,
    // even after its parent is shown again.
    return PropertyHelper::boolToString(w->isVisible(true));
}

void Visible::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setVisible(PropertyHelper::stringToBool(value));
}

// The default is visible, so the own flag can be returned as it stands. It is the same question
// get asks, so the two cannot disagree, while Disabled's pair can.
bool Visible::isDefault(const PropertyReceiver* receiver) const
{
    return win(receiver)->isVisible(true);
}

// Allows or forbids moving the window within its parent's drawing order. In CEGUI a window with
// this off is not brought to the front by a click either, whatever RiseOnClick says.
ZOrderChangeEnabled::ZOrderChangeEnabled()
    : Property("ZOrderChangeEnabled",
               "Property to get/set the 'z-order changing enabled' setting for the Window.  Value "
               "is either \"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String ZOrderChangeEnabled::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isZOrderingEnabled());
}

void ZOrderChangeEnabled::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setZOrderingEnabled(PropertyHelper::stringToBool(value));
}

// In CEGUI, a window that does not want these events gets a further plain button-down event for
// the second or third press instead, so turning this on changes which handler a fast second click
// reaches.
WantsMultiClickEvents::WantsMultiClickEvents()
    : Property("WantsMultiClickEvents",
               "Property to get/set whether the window will receive double-click and triple-click "
               "events.  Value is either \"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String WantsMultiClickEvents::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->wantsMultiClickEvents());
}

void WantsMultiClickEvents::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setWantsMultiClickEvents(PropertyHelper::stringToBool(value));
}

// Switches the repeated button-down events on or off. AutoRepeatDelay and AutoRepeatRate give the
// timing and have no effect while this is off.
MouseButtonDownAutoRepeat::MouseButtonDownAutoRepeat()
    : Property("MouseButtonDownAutoRepeat",
               "Property to get/set whether the window will receive autorepeat mouse button down "
               "events.  Value is either \"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String MouseButtonDownAutoRepeat::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isMouseAutoRepeatEnabled());
}

void MouseButtonDownAutoRepeat::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setMouseAutoRepeatEnabled(PropertyHelper::stringToBool(value));
}

// The wait before the first repeat, in seconds. With the default texts, a button held down repeats
// first after 0.3 seconds and then at the pace of AutoRepeatRate.
AutoRepeatDelay::AutoRepeatDelay()
    : Property("AutoRepeatDelay",
               "Property to get/set the autorepeat delay.  Value is a floating point number "
               "indicating the delay required in seconds.",
               "float", "0.3", true, false)
{
}

String AutoRepeatDelay::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAutoRepeatDelay());
}

void AutoRepeatDelay::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAutoRepeatDelay(PropertyHelper::stringToFloat(value));
}

// Despite its name this is a time between repeats, not a frequency: a smaller number repeats
// faster. The default 0.06 gives about 16 repeats a second, and 0.5 would give two.
AutoRepeatRate::AutoRepeatRate()
    : Property("AutoRepeatRate",
               "Property to get/set the autorepeat rate.  Value is a floating point number "
               "indicating the rate required in seconds.",
               "float", "0.06", true, false)
{
}

String AutoRepeatRate::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAutoRepeatRate());
}

void AutoRepeatRate::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAutoRepeatRate(PropertyHelper::stringToFloat(value));
}

// Matters only while the window holds the input capture. In CEGUI, "False" keeps captured mouse
// input at the capturing window, and "True" lets the child under the cursor have it.
DistributeCapturedInputs::DistributeCapturedInputs()
    : Property("DistributeCapturedInputs",
               "Property to get/set whether captured inputs are passed to child windows.  Value is "
               "either \"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String DistributeCapturedInputs::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->distributesCapturedInputs());
}

void DistributeCapturedInputs::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setDistributesCapturedInputs(PropertyHelper::stringToBool(value));
}

// Names a window type, not a window. The name is handed to the window as it is, with no check here
// that such a type exists, and an empty name is passed on as well.
CustomTooltipType::CustomTooltipType()
    : Property("CustomTooltipType",
               "Property to get/set the custom tooltip for the window.  Value is the type name of "
               "the custom tooltip.",
               "string", "", true, false)
{
}

String CustomTooltipType::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getTooltipType();
}

void CustomTooltipType::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setTooltipType(value);
}

// Set stores the text as given, but get does not always return it: text that only repeats the
// parent's is reported as empty. Code that needs the text to show must ask the window's
// getTooltipText, not this property.
Tooltip::Tooltip()
    : Property("Tooltip",
               "Property to get/set the tooltip text for the window.  Value is the tooltip text "
               "for the window.",
               "string", "", true, false)
{
}

// The result is meant for writing the setting down, so inherited text is left out. If it were
// written, the child would hold a copy on loading and would no longer follow a change of its
// parent's text.
String Tooltip::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    // A child repeating its parent's text has nothing of its own to write.
    const Window* parent = w->getParent();
    // Three conditions must hold together: there is a parent, the child inherits, and the texts
    // are equal. With "Save" on both, the answer is empty; with inheriting off, it is "Save". Text
    // set on the child itself that happens to equal the parent's is also reported as empty, since
    // only the texts are compared.
    if (parent && w->inheritsTooltipText() && w->getTooltipText() == parent->getTooltipText())
        return String();
    // Reached for a window without a parent, one that does not inherit, or one whose text differs
    // from its parent's.
    return w->getTooltipText();
}

void Tooltip::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setTooltipText(value);
}

// Also steers Tooltip's get: with "False" that method returns the window's text even when it
// equals the parent's.
InheritsTooltipText::InheritsTooltipText()
    : Property("InheritsTooltipText",
               "Property to get/set whether the window inherits its parents tooltip text when it "
               "has none of its own.  Value is either \"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String InheritsTooltipText::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->inheritsTooltipText());
}

void InheritsTooltipText::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setInheritsTooltipText(PropertyHelper::stringToBool(value));
}

// Decides only whether a click raises the window. A raise asked for by code is a different path
// and does not go through this setting.
RiseOnClick::RiseOnClick()
    : Property("RiseOnClick",
               "Property to get/set whether the window will come tot he top of the z order when "
               "clicked.  Value is either \"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String RiseOnClick::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isRiseOnClickEnabled());
}

void RiseOnClick::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setRiseOnClickEnabled(PropertyHelper::stringToBool(value));
}

// Turns an enumeration into three fixed words. The words are part of the layout format, so both
// methods must use the same spelling.
VerticalAlignment::VerticalAlignment()
    : Property("VerticalAlignment",
               "Property to get/set the windows vertical alignment.  Value is one of \"Top\", "
               "\"Centre\" or \"Bottom\".",
               "string", "Top", true, false)
{
}

String VerticalAlignment::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    // Only two values are named and the rest fall to "Top", so get always has a word to return,
    // the default one.
    switch (w->getVerticalAlignment())
    {
    case VA_CENTRE:
        return String("Centre");
    case VA_BOTTOM:
        return String("Bottom");
    default:
        return String("Top");
    }
}

// Compares whole words, with case. "Centre" is the accepted spelling; "Center", "centre" and an
// empty value all match nothing.
void VerticalAlignment::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Starting from VA_TOP makes "Top" and any unknown word give the same result. The enumeration
    // needs its namespace here because the plain name means this property class.
    CEGUI::VerticalAlignment alignment = VA_TOP;
    if (value == "Centre")
        alignment = VA_CENTRE;
    else if (value == "Bottom")
        alignment = VA_BOTTOM;
    // Called even when the word was not recognised, so a misspelt value moves the window back to
    // top alignment and does not leave its former alignment in place.
    w->setVerticalAlignment(alignment);
}

// The horizontal counterpart, with "Left" as its default and its fallback. "Centre" is shared with
// VerticalAlignment, while "Right" is known only here and "Bottom" only there.
HorizontalAlignment::HorizontalAlignment()
    : Property("HorizontalAlignment",
               "Property to get/set the windows horizontal alignment.  Value is one of \"Left\", "
               "\"Centre\" or \"Right\".",
               "string", "Left", true, false)
{
}

String HorizontalAlignment::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    // Values other than centre and right read as "Left", the same word the constructor gives as
    // default.
    switch (w->getHorizontalAlignment())
    {
    case HA_CENTRE:
        return String("Centre");
    case HA_RIGHT:
        return String("Right");
    default:
        return String("Left");
    }
}

void HorizontalAlignment::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // "Left" has no test of its own in the chain below; it works because this is the starting
    // value. A new alignment word would need a branch here and a case in get.
    CEGUI::HorizontalAlignment alignment = HA_LEFT;
    if (value == "Centre")
        alignment = HA_CENTRE;
    else if (value == "Right")
        alignment = HA_RIGHT;
    w->setHorizontalAlignment(alignment);
}

// The absolute properties give position and size as plain numbers, where the unified ones use a
// scale and an offset. Both describe the same window, so setting one kind changes what the other
// reads.
AbsoluteXPosition::AbsoluteXPosition()
    : Property(
          "AbsoluteXPosition",
          "Property to get/set the windows absoluted position x-corrdinate. Value is an integer.",
          "int", "0", false, false)
{
}

String AbsoluteXPosition::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAbsoluteXPosition());
}

void AbsoluteXPosition::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAbsoluteXPosition(PropertyHelper::stringToFloat(value));
}

AbsoluteYPosition::AbsoluteYPosition()
    : Property(
          "AbsoluteYPosition",
          "Property to get/set the windows absoluted position y-corrdinate. Value is an interger.",
          "int", "0", false, false)
{
}

String AbsoluteYPosition::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAbsoluteYPosition());
}

void AbsoluteYPosition::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAbsoluteYPosition(PropertyHelper::stringToFloat(value));
}

// Changes one dimension and leaves the other to AbsoluteHeight; no property here sets both
// absolute sizes at once.
AbsoluteWidth::AbsoluteWidth()
    : Property("AbsoluteWidth", "Property to get/set windows absolute width. Value is an integer.",
               "int", "0", false, false)
{
}

String AbsoluteWidth::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAbsoluteWidth());
}

void AbsoluteWidth::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAbsoluteWidth(PropertyHelper::stringToFloat(value));
}

AbsoluteHeight::AbsoluteHeight()
    : Property("AbsoluteHeight",
               "Property to get/set windows absolute height. Value is an integer.", "int", "0",
               false, false)
{
}

String AbsoluteHeight::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAbsoluteHeight());
}

void AbsoluteHeight::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAbsoluteHeight(PropertyHelper::stringToFloat(value));
}

// Carries the whole area in one text of four pairs. In CEGUI these are left, top, right and
// bottom, so the last two are edges, not a size. Each pair is a scale of the parent and an offset
// in pixels.
UnifiedAreaRect::UnifiedAreaRect()
    : Property("UnifiedAreaRect",
               "Property to get/set the unified area rectangle for the Window.  Value is a "
               "\"URect\" describing the window area.",
               "", "{{0,0},{0,0},{0,0},{0,0}}", false, false)
{
}

String UnifiedAreaRect::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::urectToString(w->getArea());
}

// Replaces position and size together. The unified properties below work on the same area, so when
// several are set in a row, the later one overwrites what the earlier one put there.
void UnifiedAreaRect::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setArea(PropertyHelper::stringToURect(value));
}

// Sets both coordinates at once, while UnifiedXPosition and UnifiedYPosition set one each. The
// outer braces hold two pairs, x first, then y.
UnifiedPosition::UnifiedPosition()
    : Property("UnifiedPosition",
               "Property to get/set the unified position for the Window.  Value is a \"UVector2\" "
               "describing the position of the window area.",
               "", "{{0,0},{0,0}}", false, false)
{
}

String UnifiedPosition::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uvector2ToString(w->getPosition());
}

void UnifiedPosition::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setPosition(PropertyHelper::stringToUVector2(value));
}

// One pair of scale and offset. In CEGUI the result is the scale times the parent's width plus the
// offset: {0.5,-20} in a parent 800 wide is 400 - 20 = 380.
UnifiedXPosition::UnifiedXPosition()
    : Property("UnifiedXPosition",
               "Property to get/set the unified position x-coordinate for the Window.  Value is a "
               "\"UDim\" describing the position of the window area.",
               "udim", "{0,0}", true, false)
{
}

String UnifiedXPosition::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::udimToString(w->getXPosition());
}

void UnifiedXPosition::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setXPosition(PropertyHelper::stringToUDim(value));
}

UnifiedYPosition::UnifiedYPosition()
    : Property("UnifiedYPosition",
               "Property to get/set the unified position y-coordinate for the Window.  Value is a "
               "\"UDim\" describing the position of the window area.",
               "udim", "{0,0}", true, false)
{
}

String UnifiedYPosition::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::udimToString(w->getYPosition());
}

void UnifiedYPosition::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setYPosition(PropertyHelper::stringToUDim(value));
}

// The default text stands for a fifth of the parent's width and a tenth of its height, with no
// offset: 160 by 60 in a parent of 800 by 600.
UnifiedSize::UnifiedSize()
    : Property("UnifiedSize",
               "Property to get/set the unified size for the Window.  Value is a \"UVector2\" "
               "describing the size of the window area.",
               "", "{{0.2,0},{0.1,0}}", false, false)
{
}

String UnifiedSize::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uvector2ToString(w->getSize());
}

void UnifiedSize::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setSize(PropertyHelper::stringToUVector2(value));
}

// Changes the width alone and leaves the height as it is, which UnifiedSize cannot do, as its text
// always gives both.
UnifiedWidth::UnifiedWidth()
    : Property("UnifiedWidth",
               "Property to get/set the unified width for the Window.  Value is a \"UDim\" "
               "describing the width of the window area.",
               "udim", "{0,0}", true, false)
{
}

String UnifiedWidth::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::udimToString(w->getWidth());
}

void UnifiedWidth::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setWidth(PropertyHelper::stringToUDim(value));
}

UnifiedHeight::UnifiedHeight()
    : Property("UnifiedHeight",
               "Property to get/set the unified height for the Window.  Value is a \"UDim\" "
               "describing the height of the window area.",
               "udim", "{0,0}", true, false)
{
}

String UnifiedHeight::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::udimToString(w->getHeight());
}

void UnifiedHeight::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setHeight(PropertyHelper::stringToUDim(value));
}

// In CEGUI the hit test skips a window with this on, so a click lands on what lies behind it. Its
// children are still tested for themselves.
MousePassThroughEnabled::MousePassThroughEnabled()
    : Property("MousePassThroughEnabled",
               "Property to get/set whether the window ignores mouse events and pass them through "
               "to any windows behind it.  Value is either \"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String MousePassThroughEnabled::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isMousePassThroughEnabled());
}

void MousePassThroughEnabled::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setMousePassThroughEnabled(PropertyHelper::stringToBool(value));
}

// Gives the renderer by name. The object belongs to the window, and the property only passes
// names, so setting one asks the window to exchange its renderer. For a window of a skin type the
// type decides the renderer already, and writing it out is suppressed below.
WindowRenderer::WindowRenderer()
    : Property("WindowRenderer",
               "Property to get/set the windows assigned window renderer objects name.  Value is a "
               "string.",
               "string", "", true, false)
{
}

String WindowRenderer::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    // The prefix picks the renderer class and not this property, which has the same name. The
    // pointer may be null for a window that draws without a renderer, and the next line answers
    // that with an empty string.
    const CEGUI::WindowRenderer* renderer = w->getWindowRenderer();
    return renderer ? renderer->getName() : String();
}

void WindowRenderer::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setWindowRenderer(value);
}

// The look goes together with the renderer: WindowManager::createWindow sets the renderer first
// and then the look for a skin type. Code that sets both through these properties should keep that
// order.
LookNFeel::LookNFeel()
    : Property("LookNFeel",
               "Property to get/set the windows assigned look'n'feel.  Value is a string.",
               "string", "", false, false)
{
}

String LookNFeel::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getLookNFeel();
}

void LookNFeel::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setLookNFeel(value);
}

void WindowRenderer::writeXMLToStream(const PropertyReceiver* receiver,
                                      XMLSerializer& xml_stream) const
{
    // Written only when the type does not settle the renderer. On loading, createWindow takes a
    // skin type's renderer from the type's mapping, so a written value would only repeat that, or
    // fix an old renderer in the layout after the mapping has changed.
    if (!isOfSkinType(receiver))
        Property::writeXMLToStream(receiver, xml_stream);
}

void LookNFeel::writeXMLToStream(const PropertyReceiver* receiver, XMLSerializer& xml_stream) const
{
    // The same rule as for the renderer: both must be left out or written together, or a loaded
    // window could pair a renderer from its mapping with a look from the layout.
    if (!isOfSkinType(receiver))
        Property::writeXMLToStream(receiver, xml_stream);
}

// The default is "True", so a window has to opt out to be left alone by drags that pass over it.
DragDropTarget::DragDropTarget()
    : Property("DragDropTarget",
               "Property to get/set whether the Window will receive drag and drop related "
               "notifications.  Value is either \"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String DragDropTarget::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isDragDropTarget());
}

void DragDropTarget::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setDragDropTarget(PropertyHelper::stringToBool(value));
}

// A request and not a promise: if the renderer does not support such surfaces, the window goes on
// without one. In CEGUI the surface keeps the drawn image, which costs memory for each window that
// uses it.
AutoRenderingSurface::AutoRenderingSurface()
    : Property("AutoRenderingSurface",
               "Property to get/set whether the Window will automatically attempt to use a full "
               "imagery caching RenderingSurface (if supported by the renderer).  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String AutoRenderingSurface::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isUsingAutoRenderingSurface());
}

void AutoRenderingSurface::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setUsingAutoRenderingSurface(PropertyHelper::stringToBool(value));
}

// Holds the three axis values in one text. XRotation, YRotation and ZRotation read and change the
// same vector one component at a time, so setting this after them replaces all they did.
Rotation::Rotation()
    : Property("Rotation",
               "Property to get/set the windows rotation factors.  Value is \"x:[x_float] "
               "y:[y_float] z:[z_float]\".",
               "vector3", "x:0 y:0 z:0", true, false)
{
}

String Rotation::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::vector3ToString(w->getRotation());
}

void Rotation::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setRotation(PropertyHelper::stringToVector3(value));
}

XRotation::XRotation()
    : Property("XRotation",
               "Property to get/set the windows x axis rotation factor.  Value is a floating point "
               "number.",
               "float", "0", false, false)
{
}

String XRotation::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getRotation().d_x);
}

// Changes one component by reading the whole vector, replacing x and setting the whole again. With
// a rotation of 10, 20, 30, the value "45" gives 45, 20, 30.
void XRotation::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Works on a copy, so the window learns of the change only through setRotation below and can
    // react to it there.
    Vector3 rotation = w->getRotation();
    rotation.d_x = PropertyHelper::stringToFloat(value);
    w->setRotation(rotation);
}

YRotation::YRotation()
    : Property("YRotation",
               "Property to get/set the windows y axis rotation factor.  Value is a floating point "
               "number.",
               "float", "0", false, false)
{
}

String YRotation::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getRotation().d_y);
}

// Keeps x and z as the window has them: from 10, 20, 30, the value "0" gives 10, 0, 30.
void YRotation::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    Vector3 rotation = w->getRotation();
    rotation.d_y = PropertyHelper::stringToFloat(value);
    w->setRotation(rotation);
}

ZRotation::ZRotation()
    : Property("ZRotation",
               "Property to get/set the windows z axis rotation factor.  Value is a floating point "
               "number.",
               "float", "0", false, false)
{
}

String ZRotation::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getRotation().d_z);
}

void ZRotation::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // The current vector must be read here at each call. A vector built afresh would put x and y
    // to 0 and undo what Rotation, XRotation or YRotation had set.
    Vector3 rotation = w->getRotation();
    rotation.d_z = PropertyHelper::stringToFloat(value);
    w->setRotation(rotation);
}

// In CEGUI a non-client child is placed against its parent's whole outer area and not the inner
// client area, so switching this can move and resize a child whose unified values stay the same.
NonClient::NonClient()
    : Property("NonClient",
               "Property to get/set the 'non-client' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String NonClient::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isNonClientWindow());
}

void NonClient::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setNonClientWindow(PropertyHelper::stringToBool(value));
}

// With "False" the text is taken literally, so marks that would be read as formatting are shown as
// characters. Text that comes from users is a usual case for turning it off.
TextParsingEnabled::TextParsingEnabled()
    : Property("TextParsingEnabled",
               "Property to get/set the text parsing setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String TextParsingEnabled::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isTextParsingEnabled());
}

void TextParsingEnabled::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setTextParsingEnabled(PropertyHelper::stringToBool(value));
}

// Stores a file name only. Nothing is opened or checked when it is set, so a wrong name is not
// reported by this property; an empty name is the default.
ShownSoundEffect::ShownSoundEffect()
    : Property("ShownSoundEffect",
               "Property to get/set the sound effect played when the Window has been shown.Value "
               "is the file name of the sound effect.",
               "soundeffect", "", true, false)
{
}

String ShownSoundEffect::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getShownSoundEffect();
}

void ShownSoundEffect::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setShownSoundEffect(value);
}

// The spelling of the name is what layouts must use. Correcting it here alone would stop existing
// layouts from reaching the property.
HidenSoundEffect::HidenSoundEffect()
    : Property("HidenSoundEffect",
               "Property to get/set the sound effect played when the Window has been hiden.Value "
               "is the file name of the sound effect.",
               "soundeffect", "", true, false)
{
}

String HidenSoundEffect::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getHidenSoundEffect();
}

void HidenSoundEffect::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setHidenSoundEffect(value);
}

// A factor, with 1 for the natural size: "2" doubles the window. ScalePivot gives the point that
// stays in place while it is scaled.
Scale::Scale()
    : Property("Scale", "Property to get/set the scale of the window.", "float", "1", true, false)
{
}

String Scale::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getScale());
}

void Scale::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setScale(PropertyHelper::stringToFloat(value));
}

// Two pairs of scale and offset, x first. The default of zeros stands for the origin, while Pivot
// below defaults to half on both axes; the two are separate settings.
ScalePivot::ScalePivot()
    : Property("ScalePivot", "Property to get/set the pivot of scaling.", "uvector2",
               "{{0,0},{0,0}}", true, false)
{
}

String ScalePivot::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uvector2ToString(w->getScalePivot());
}

void ScalePivot::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setScalePivot(PropertyHelper::stringToUVector2(value));
}

// Part of the motion settings, which the window keeps in a record of its own that may not exist
// yet. The getters of these settings work without the record, and the setters see to it first.
AutoToAndFroDistance::AutoToAndFroDistance()
    : Property("AutoToAndFroDistance",
               "Property to get/set the distance of the \"auto to and fro\".", "float", "0", true,
               true)
{
}

// Reading does not create the record. A window that never had motion settings answers 0, the same
// as the default text above, so the two must be changed together.
String AutoToAndFroDistance::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    const Window::WindowMotion* motion = w->getWindowMotion();
    return PropertyHelper::floatToString(motion ? motion->toAndFroDistance : 0.0f);
}

void AutoToAndFroDistance::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Must come before the next line, which uses the record without testing it. The getters show
    // that getWindowMotion can answer null, and this call is what makes sure there is one.
    w->checkWindowMotion();
    w->getWindowMotion()->toAndFroDistance = PropertyHelper::stringToFloat(value);
}

AutoToAndFroInterval::AutoToAndFroInterval()
    : Property("AutoToAndFroInterval",
               "Property to get/set the interval of the \"auto to and fro\".", "float", "0", true,
               false)
{
}

String AutoToAndFroInterval::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    const Window::WindowMotion* motion = w->getWindowMotion();
    // The fallback 0 matches the constructor's default text. With another number here, a window
    // without the record would no longer read as default.
    return PropertyHelper::floatToString(motion ? motion->toAndFroInterval : 0.0f);
}

void AutoToAndFroInterval::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Needed here as well, although AutoToAndFroDistance does the same: either of the two may be
    // the first one set on a window.
    w->checkWindowMotion();
    w->getWindowMotion()->toAndFroInterval = PropertyHelper::stringToFloat(value);
}

// The default puts the pivot at half on each axis with no offset, so for a window 200 by 100 it
// would lie at 100, 50 from its corner.
Pivot::Pivot()
    : Property("Pivot", "Property to get/set the pivot.", "uvector2", "{{0.5,0},{0.5,0}}", true,
               false)
{
}

String Pivot::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uvector2ToString(w->getPivot());
}

void Pivot::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setPivot(PropertyHelper::stringToUVector2(value));
}

// One of several sound settings that differ only in the moment they belong to; each is a separate
// name on the window, so setting one leaves the others as they are.
ClickedSound::ClickedSound()
    : Property("ClickedSound",
               "Property to get/set the sound effect played when the Window has been clicked.Value "
               "is the file name of the sound effect.",
               "soundeffect", "", true, false)
{
}

String ClickedSound::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getClickedSound();
}

void ClickedSound::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setClickedSound(value);
}

EntersSound::EntersSound()
    : Property("EntersSound",
               "Property to get/set the sound effect played when the mouse cursor enters the "
               "window.Value is the file name of the sound effect.",
               "soundeffect", "", true, false)
{
}

String EntersSound::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return w->getEntersSound();
}

void EntersSound::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setEntersSound(value);
}

// The count of effects, and also the parent element of their settings in a layout:
// writeXMLToStream nests the settings of each effect inside this property's element, unlike the
// plain properties.
UIEffectNumber::UIEffectNumber()
    : Property("UIEffectNumber", "Property to get/set the number of UI effects.", "uint", "0", true,
               false)
{
}

String UIEffectNumber::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::uintToString(w->getUIEffectCount());
}

void UIEffectNumber::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // The count is set on its own, before any effect's settings: in a layout it stands on the
    // opening tag, and the nested settings follow it and can rely on the effects being there.
    w->setUIEffectNumber(PropertyHelper::stringToUint(value));
}

// Writes the element by hand because it has content: the opening tag with name and count, then the
// effects, then the closing tag. The order is fixed, as attributes cannot be added once nested
// content has begun. For a count of 3 the element carries Name "UIEffectNumber" and Value "3"
// around the settings.
void UIEffectNumber::writeXMLToStream(const PropertyReceiver* receiver,
                                      XMLSerializer& xml_stream) const
{
    // Keeps to the property's write flag, which an override has to test for itself. Returning
    // before the tag is opened leaves the stream as it was.
    if (!d_writeXML)
        return;
    // From here on a closing call is owed, and there is no early return between the two.
    xml_stream.openTag("Property").attribute("Name", d_name);
    const String value = get(receiver);
    // A value with a line break goes out as element text, since XML parsers turn line breaks in an
    // attribute into spaces. Otherwise the short attribute form is used, which is what a plain
    // number gets.
    if (value.find(static_cast<utf32>('\n')) != String::npos)
        xml_stream.text(value);
    else
        xml_stream.attribute("Value", value);
    // Each effect's own settings are nested in the count they belong to.
    win(receiver)->writeUIEffectXML(xml_stream);
    // Closes the property's own element, so writeUIEffectXML must close whatever it opens itself;
    // a tag left open there would be closed here in its place.
    xml_stream.closeTag();
}

// A flag of its own beside AlwaysOnTop: setting one does not set the other through these
// properties.
SuperTop::SuperTop()
    : Property("SuperTop",
               "Property to get/set the 'super top' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String SuperTop::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isSuperTop());
}

void SuperTop::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setSuperTop(PropertyHelper::stringToBool(value));
}

BlowUpScale::BlowUpScale()
    : Property("BlowUpScale",
               "Property to get/set the 'blow up scale' setting for the Window.  Value is floating "
               "point number.",
               "float", "2", true, false)
{
}

String BlowUpScale::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    const Window::WindowMotion* motion = w->getWindowMotion();
    // Without a motion record the answer is 2, the number in the default text. The two must stay
    // equal, or an untouched window would seem to have been changed.
    return PropertyHelper::floatToString(motion ? motion->blowUpScale : 2.0f);
}

void BlowUpScale::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Goes through a setter of the window and does not write the record's field directly, unlike
    // BlowUpTime below, so whatever the window does on a change of scale takes place.
    w->setBlowUpScale(PropertyHelper::stringToFloat(value));
}

BlowUpTime::BlowUpTime()
    : Property("BlowUpTime",
               "Property to get/set the 'blow up time' setting for the Window.  Value is floating "
               "point number.",
               "float", "0.5", true, false)
{
}

String BlowUpTime::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    const Window::WindowMotion* motion = w->getWindowMotion();
    // The fallback repeats the default text "0.5" for a window that has no motion record.
    return PropertyHelper::floatToString(motion ? motion->blowUpTime : 0.5f);
}

void BlowUpTime::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Makes sure of the record before the field is written. Without this, setting the time on a
    // window with no motion settings would write through a null pointer.
    w->checkWindowMotion();
    w->getWindowMotion()->blowUpTime = PropertyHelper::stringToFloat(value);
}

UnderLine::UnderLine()
    : Property("UnderLine",
               "Property to get/set the 'under line' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String UnderLine::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isUnderLine());
}

void UnderLine::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setUnderLine(PropertyHelper::stringToBool(value));
}

Strikeout::Strikeout()
    : Property("Strikeout",
               "Property to get/set the 'strikeout' setting for the Window. Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String Strikeout::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isStrikeout());
}

void Strikeout::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setStrikeout(PropertyHelper::stringToBool(value));
}

// Asks the window itself for the time, not the motion record, so there is no null case and no
// fallback number to keep in step here.
AutoMovingTime::AutoMovingTime()
    : Property("AutoMovingTime",
               "Property to get/set the time spended on auto moving for the Window. Value is "
               "floating point number.",
               "float", "0.5", true, false)
{
}

String AutoMovingTime::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::floatToString(w->getAutoMovingTime());
}

void AutoMovingTime::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAutoMovingTime(PropertyHelper::stringToFloat(value));
}

// Gives names to the numbers 0 to 3 that the window stores. The names appear in both methods
// below, and a new type has to be added to each of them.
GlyphType::GlyphType()
    : Property("GlyphType",
               "Value is either \"Normal\" or \"BoldNormal\" or \"Bordered\" or \"BoldBordered\".",
               "string", "Normal", true, false)
{
}

String GlyphType::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    // Numbers outside 1 to 3 read as "Normal". Such a number is lost if the text is then set
    // again, because "Normal" sets 0.
    switch (w->getGlyphType())
    {
    case 1:
        return String("BoldNormal");
    case 2:
        return String("Bordered");
    case 3:
        return String("BoldBordered");
    default:
        return String("Normal");
    }
}

void GlyphType::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    // Case matters: "boldnormal" is not a glyph type name.
    uint type = 0;
    // The chain names only the types other than "Normal", which gets its 0 from the starting
    // value, as do an empty or unknown name. "BoldBordered" gives 3, and get turns 3 back into the
    // same word.
    if (value == "BoldNormal")
        type = 1;
    else if (value == "Bordered")
        type = 2;
    else if (value == "BoldBordered")
        type = 3;
    // Set in every case, so an unknown name resets the window to type 0 and does not keep the type
    // it had.
    w->setGlyphType(type);
}

// Decides whether a disabled parent disables this window too. It bears on Disabled, whose get
// reports the state as a whole while its isDefault looks at the window's own flag.
InheritsDisable::InheritsDisable()
    : Property("InheritsDisable", "Inherit Father Window's statue of disable", "bool", "True", true,
               false)
{
}

String InheritsDisable::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->inheritsDisable());
}

void InheritsDisable::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setInheritsDisable(PropertyHelper::stringToBool(value));
}

// On by default, so a child follows its parent's transform unless a layout turns this off for it.
InheritTransform::InheritTransform()
    : Property("InheritTransform",
               "Property to get/set the 'Transform' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String InheritTransform::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isInheritTransform());
}

void InheritTransform::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setInheritTransform(PropertyHelper::stringToBool(value));
}

EffectClip::EffectClip()
    : Property("EffectClip",
               "Property to get/set the 'UiEffectClip' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False", true, false)
{
}

String EffectClip::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isEffectClip());
}

void EffectClip::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setEffectClip(PropertyHelper::stringToBool(value));
}

// On by default; "False" takes the window out of the movement that the configured motion
// properties would give it.
AutoCtrlMotion::AutoCtrlMotion()
    : Property(
          "AutoCtrlMotion",
          "Property to get/set the window movement is affected by the configuration properties",
          "bool", "True", true, false)
{
}

String AutoCtrlMotion::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->isAutoCtrlMotion());
}

void AutoCtrlMotion::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setAutoCtrlMotion(PropertyHelper::stringToBool(value));
}

InheritSpeed::InheritSpeed()
    : Property("InheritSpeed",
               "Property to get/set the 'InheritSpeed' setting for the Window.  Value is either "
               "\"True\" or \"False\".",
               "bool", "True", true, false)
{
}

String InheritSpeed::get(const PropertyReceiver* receiver) const
{
    const Window* w = win(receiver);
    return PropertyHelper::boolToString(w->inheritsSpeed());
}

void InheritSpeed::set(PropertyReceiver* receiver, const String& value)
{
    Window* w = win(receiver);
    w->setInheritsSpeed(PropertyHelper::stringToBool(value));
}

} // namespace WindowProperties

namespace
{
// Constructed in table order before the class table below registers them.
WindowProperties::Alpha s_alpha;
// One object serves all windows, as the window comes in with each call, so nothing about a single
// window may be kept in these objects. They need static storage, because the table below passes on
// their addresses and not copies.
WindowProperties::AlwaysOnTop s_alwaysOnTop;
WindowProperties::ClippedByParent s_clippedByParent;
WindowProperties::DestroyedByParent s_destroyedByParent;
WindowProperties::Disabled s_disabled;
WindowProperties::FontSize s_fontSize;
WindowProperties::Font s_font;
WindowProperties::ID s_iD;
WindowProperties::InheritsAlpha s_inheritsAlpha;
WindowProperties::MouseCursorImage s_mouseCursorImage;
WindowProperties::RestoreOldCapture s_restoreOldCapture;
WindowProperties::Text s_text;
WindowProperties::Visible s_visible;
WindowProperties::ZOrderChangeEnabled s_zOrderChangeEnabled;
WindowProperties::WantsMultiClickEvents s_wantsMultiClickEvents;
WindowProperties::MouseButtonDownAutoRepeat s_mouseButtonDownAutoRepeat;
WindowProperties::AutoRepeatDelay s_autoRepeatDelay;
WindowProperties::AutoRepeatRate s_autoRepeatRate;
WindowProperties::DistributeCapturedInputs s_distributeCapturedInputs;
WindowProperties::CustomTooltipType s_customTooltipType;
WindowProperties::Tooltip s_tooltip;
WindowProperties::InheritsTooltipText s_inheritsTooltipText;
WindowProperties::RiseOnClick s_riseOnClick;
WindowProperties::VerticalAlignment s_verticalAlignment;
WindowProperties::HorizontalAlignment s_horizontalAlignment;
WindowProperties::AbsoluteXPosition s_absoluteXPosition;
WindowProperties::AbsoluteYPosition s_absoluteYPosition;
WindowProperties::AbsoluteWidth s_absoluteWidth;
WindowProperties::AbsoluteHeight s_absoluteHeight;
WindowProperties::UnifiedAreaRect s_unifiedAreaRect;
WindowProperties::UnifiedPosition s_unifiedPosition;
WindowProperties::UnifiedXPosition s_unifiedXPosition;
WindowProperties::UnifiedYPosition s_unifiedYPosition;
WindowProperties::UnifiedSize s_unifiedSize;
WindowProperties::UnifiedWidth s_unifiedWidth;
WindowProperties::UnifiedHeight s_unifiedHeight;
WindowProperties::MousePassThroughEnabled s_mousePassThroughEnabled;
// Stands before the look's object here and in the table below, the same order in which
// WindowManager::createWindow applies the two.
WindowProperties::WindowRenderer s_windowRenderer;
WindowProperties::LookNFeel s_lookNFeel;
WindowProperties::DragDropTarget s_dragDropTarget;
WindowProperties::AutoRenderingSurface s_autoRenderingSurface;
WindowProperties::Rotation s_rotation;
WindowProperties::XRotation s_xRotation;
WindowProperties::YRotation s_yRotation;
WindowProperties::ZRotation s_zRotation;
WindowProperties::NonClient s_nonClient;
WindowProperties::TextParsingEnabled s_textParsingEnabled;
WindowProperties::ShownSoundEffect s_shownSoundEffect;
WindowProperties::HidenSoundEffect s_hidenSoundEffect;
WindowProperties::Scale s_scale;
WindowProperties::ScalePivot s_scalePivot;
WindowProperties::AutoToAndFroDistance s_autoToAndFroDistance;
WindowProperties::AutoToAndFroInterval s_autoToAndFroInterval;
WindowProperties::Pivot s_pivot;
WindowProperties::ClickedSound s_clickedSound;
WindowProperties::EntersSound s_entersSound;
WindowProperties::UIEffectNumber s_uIEffectNumber;
WindowProperties::SuperTop s_superTop;
WindowProperties::BlowUpScale s_blowUpScale;
WindowProperties::BlowUpTime s_blowUpTime;
WindowProperties::UnderLine s_underLine;
WindowProperties::Strikeout s_strikeout;
WindowProperties::AutoMovingTime s_autoMovingTime;
WindowProperties::GlyphType s_glyphType;
WindowProperties::InheritsDisable s_inheritsDisable;
WindowProperties::InheritTransform s_inheritTransform;
WindowProperties::EffectClip s_effectClip;
WindowProperties::AutoCtrlMotion s_autoCtrlMotion;
WindowProperties::InheritSpeed s_inheritSpeed;
} // namespace

// Defines the Window class's static member in this file because C++ constructs statics in order of
// definition only within one file; elsewhere it might run before the objects exist. A new property
// needs three things: its class, a static object above, and its address here. An object missing
// from this list would compile but would not be handed to the initializer.
PropertyInitializer Window::d_propertyInitializer({&s_alpha,
                                                   &s_alwaysOnTop,
                                                   &s_clippedByParent,
                                                   &s_destroyedByParent,
                                                   &s_disabled,
                                                   &s_fontSize,
                                                   &s_font,
                                                   &s_iD,
                                                   &s_inheritsAlpha,
                                                   &s_mouseCursorImage,
                                                   &s_restoreOldCapture,
                                                   &s_text,
                                                   &s_visible,
                                                   &s_zOrderChangeEnabled,
                                                   &s_wantsMultiClickEvents,
                                                   &s_mouseButtonDownAutoRepeat,
                                                   &s_autoRepeatDelay,
                                                   &s_autoRepeatRate,
                                                   &s_distributeCapturedInputs,
                                                   &s_customTooltipType,
                                                   &s_tooltip,
                                                   &s_inheritsTooltipText,
                                                   &s_riseOnClick,
                                                   &s_verticalAlignment,
                                                   &s_horizontalAlignment,
                                                   &s_absoluteXPosition,
                                                   &s_absoluteYPosition,
                                                   &s_absoluteWidth,
                                                   &s_absoluteHeight,
                                                   &s_unifiedAreaRect,
                                                   &s_unifiedPosition,
                                                   &s_unifiedXPosition,
                                                   &s_unifiedYPosition,
                                                   &s_unifiedSize,
                                                   &s_unifiedWidth,
                                                   &s_unifiedHeight,
                                                   &s_mousePassThroughEnabled,
                                                   &s_windowRenderer,
                                                   &s_lookNFeel,
                                                   &s_dragDropTarget,
                                                   &s_autoRenderingSurface,
                                                   &s_rotation,
                                                   &s_xRotation,
                                                   &s_yRotation,
                                                   &s_zRotation,
                                                   &s_nonClient,
                                                   &s_textParsingEnabled,
                                                   &s_shownSoundEffect,
                                                   &s_hidenSoundEffect,
                                                   &s_scale,
                                                   &s_scalePivot,
                                                   &s_autoToAndFroDistance,
                                                   &s_autoToAndFroInterval,
                                                   &s_pivot,
                                                   &s_clickedSound,
                                                   &s_entersSound,
                                                   &s_uIEffectNumber,
                                                   &s_superTop,
                                                   &s_blowUpScale,
                                                   &s_blowUpTime,
                                                   &s_underLine,
                                                   &s_strikeout,
                                                   &s_autoMovingTime,
                                                   &s_glyphType,
                                                   &s_inheritsDisable,
                                                   &s_inheritTransform,
                                                   &s_effectClip,
                                                   &s_autoCtrlMotion,
                                                   &s_inheritSpeed});
} // namespace CEGUI
