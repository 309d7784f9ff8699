/*
 * Exposes window settings to CEGUI's string-based property system, so that layouts, skins and
 * scripts can read and change a window by property name and text. A constructor takes no
 * arguments, so whatever the base Property needs to know about a setting is fixed inside the
 * class. At run time the caller hands over a receiver: get turns the window's current state into a
 * String, and set parses a String and applies it to the window. Since the classes hold no data,
 * one instance can serve many windows, and two properties that touch the same window state see
 * each other's changes at once. A few classes also replace the base test for a default value or
 * the base XML writer, which affects what a saved layout contains.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties every window carries, one class per setting, registered once in the
/// Window class table in this order. None keeps data of its own: each reads and writes the
/// window it is given.
namespace WindowProperties
{
// In CEGUI this is the window's own alpha, not the one it is drawn with. With inheritance on, the
// drawn value is the product with the parent's: 0.5 inside a parent at 0.8 is drawn at 0.4, while
// the window's own alpha stays 0.5.
class Alpha : public Property
{
public:
    Alpha();
    // The receiver is const here and in every other get, so reading a property cannot change the
    // window through it. The String is returned by value and belongs to the caller.
    String get(const PropertyReceiver* receiver) const override;
    // The parameter is the base PropertyReceiver, so the compiler accepts receivers that are not
    // windows. The caller must pass a Window, because the properties here work on window state.
    void set(PropertyReceiver* receiver, const String& value) override;
};

// In CEGUI this splits siblings into two layers: a window with the flag set stays above siblings
// without it, and raising a window reorders it only within its own layer.
class AlwaysOnTop : public Property
{
public:
    AlwaysOnTop();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ClippedByParent : public Property
{
public:
    ClippedByParent();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Decides ownership. In CEGUI a window with this turned off is detached, not destroyed, when its
// parent is destroyed, so other code must then destroy it.
class DestroyedByParent : public Property
{
public:
    DestroyedByParent();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class Disabled : public Property
{
public:
    Disabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    // Replaces the base test, which in CEGUI compares the text from get with one fixed default
    // text. A change to what get returns for this property must therefore be checked against this
    // method too.
    bool isDefault(const PropertyReceiver* receiver) const override;
};

class FontSize : public Property
{
public:
    FontSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Inside this namespace the plain name Font means this property class and hides CEGUI::Font. Code
// here that needs the real font type must write the qualified name. The same goes for Tooltip and
// WindowRenderer further down.
class Font : public Property
{
public:
    Font();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    // In CEGUI a window without a font of its own falls back on the system default font, a state
    // that one fixed default text cannot describe. That is why the decision is made per window
    // here.
    bool isDefault(const PropertyReceiver* receiver) const override;
};

class ID : public Property
{
public:
    ID();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Kept apart from Alpha because it changes how the parent's alpha is combined, not the window's
// own value. Switching it can change how the window looks while Alpha still reads the same.
class InheritsAlpha : public Property
{
public:
    InheritsAlpha();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class MouseCursorImage : public Property
{
public:
    MouseCursorImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    // Decided per window instead of by the base comparison with a fixed text, as for Font: in
    // CEGUI a window may have no cursor image of its own and use the default cursor.
    bool isDefault(const PropertyReceiver* receiver) const override;
};

class RestoreOldCapture : public Property
{
public:
    RestoreOldCapture();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class Text : public Property
{
public:
    Text();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class Visible : public Property
{
public:
    Visible();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    // Replaces the base comparison, as in Disabled, so keep it in step with get when the meaning
    // of the value changes.
    bool isDefault(const PropertyReceiver* receiver) const override;
};

class ZOrderChangeEnabled : public Property
{
public:
    ZOrderChangeEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class WantsMultiClickEvents : public Property
{
public:
    WantsMultiClickEvents();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Switches repeating on or off. AutoRepeatDelay and AutoRepeatRate only supply the timing, so
// setting them has no visible result while this is off.
class MouseButtonDownAutoRepeat : public Property
{
public:
    MouseButtonDownAutoRepeat();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AutoRepeatDelay : public Property
{
public:
    AutoRepeatDelay();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// In CEGUI this is the time in seconds between repeats, not a number of repeats per second, so a
// larger value repeats more slowly: 0.1 gives about ten a second and 0.5 about two.
class AutoRepeatRate : public Property
{
public:
    AutoRepeatRate();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class DistributeCapturedInputs : public Property
{
public:
    DistributeCapturedInputs();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class CustomTooltipType : public Property
{
public:
    CustomTooltipType();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class Tooltip : public Property
{
public:
    Tooltip();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class InheritsTooltipText : public Property
{
public:
    InheritsTooltipText();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class RiseOnClick : public Property
{
public:
    RiseOnClick();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Shares its name with a CEGUI enumeration, as HorizontalAlignment does. Within this namespace the
// enumeration has to be qualified, or the name resolves to the property class.
class VerticalAlignment : public Property
{
public:
    VerticalAlignment();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HorizontalAlignment : public Property
{
public:
    HorizontalAlignment();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AbsoluteXPosition : public Property
{
public:
    AbsoluteXPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AbsoluteYPosition : public Property
{
public:
    AbsoluteYPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AbsoluteWidth : public Property
{
public:
    AbsoluteWidth();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AbsoluteHeight : public Property
{
public:
    AbsoluteHeight();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Covers position and size in one value, so setting it replaces what the separate unified position
// and size properties set before. In CEGUI the four parts are edges, each a fraction of the parent
// plus a pixel offset. In a parent 200 wide, a left edge of {0.25,0} is 50 and a right edge of
// {0.75,10} is 160, which makes the window 110 wide.
class UnifiedAreaRect : public Property
{
public:
    UnifiedAreaRect();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Sets both axes together, while UnifiedXPosition and UnifiedYPosition each change one. When they
// are mixed, the last one set wins for the axis it covers.
class UnifiedPosition : public Property
{
public:
    UnifiedPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UnifiedXPosition : public Property
{
public:
    UnifiedXPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UnifiedYPosition : public Property
{
public:
    UnifiedYPosition();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UnifiedSize : public Property
{
public:
    UnifiedSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// A CEGUI unified dimension is a fraction of the parent's size plus pixels: {0.5,-10} in a parent
// 200 wide gives 90. The result follows the parent when that is resized, though the stored value
// does not change.
class UnifiedWidth : public Property
{
public:
    UnifiedWidth();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UnifiedHeight : public Property
{
public:
    UnifiedHeight();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class MousePassThroughEnabled : public Property
{
public:
    MousePassThroughEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class WindowRenderer : public Property
{
public:
    WindowRenderer();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    /// Nothing for a window of a skin type: its type brings the value back.
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;
};

// In CEGUI a look can be assigned only once the window has a window renderer, so WindowRenderer
// must be set first. Keep that order wherever both are applied.
class LookNFeel : public Property
{
public:
    LookNFeel();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    /// Nothing for a window of a skin type: its type brings the value back.
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;
};

class DragDropTarget : public Property
{
public:
    DragDropTarget();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AutoRenderingSurface : public Property
{
public:
    AutoRenderingSurface();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Holds the three axes in one value. XRotation, YRotation and ZRotation each reach a single axis
// of the same state, so setting this after one of them overwrites that axis.
class Rotation : public Property
{
public:
    Rotation();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class XRotation : public Property
{
public:
    XRotation();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class YRotation : public Property
{
public:
    YRotation();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ZRotation : public Property
{
public:
    ZRotation();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class NonClient : public Property
{
public:
    NonClient();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class TextParsingEnabled : public Property
{
public:
    TextParsingEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ShownSoundEffect : public Property
{
public:
    ShownSoundEffect();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class HidenSoundEffect : public Property
{
public:
    HidenSoundEffect();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class Scale : public Property
{
public:
    Scale();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ScalePivot : public Property
{
public:
    ScalePivot();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AutoToAndFroDistance : public Property
{
public:
    AutoToAndFroDistance();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Set separately from AutoToAndFroDistance, as each set takes a single value. Code that wants to
// change both has to make two calls.
class AutoToAndFroInterval : public Property
{
public:
    AutoToAndFroInterval();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// A property in its own right beside ScalePivot. The two classes are not interchangeable, so check
// which one a caller means before editing either.
class Pivot : public Property
{
public:
    Pivot();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class ClickedSound : public Property
{
public:
    ClickedSound();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class EntersSound : public Property
{
public:
    EntersSound();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UIEffectNumber : public Property
{
public:
    UIEffectNumber();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    // Replaces the base writer, so what a saved layout holds for this setting is decided in this
    // class. Check it whenever the text form used by get and set changes.
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;
};

class SuperTop : public Property
{
public:
    SuperTop();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class BlowUpScale : public Property
{
public:
    BlowUpScale();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Paired with BlowUpScale but applied by its own call, so a window can briefly have a new value
// for one and the old value for the other.
class BlowUpTime : public Property
{
public:
    BlowUpTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class UnderLine : public Property
{
public:
    UnderLine();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class Strikeout : public Property
{
public:
    Strikeout();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AutoMovingTime : public Property
{
public:
    AutoMovingTime();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class GlyphType : public Property
{
public:
    GlyphType();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Separate from Disabled, much as InheritsAlpha is from Alpha. Code that copies a window's
// disabled behaviour has to carry over both properties.
class InheritsDisable : public Property
{
public:
    InheritsDisable();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class InheritTransform : public Property
{
public:
    InheritTransform();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class EffectClip : public Property
{
public:
    EffectClip();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class AutoCtrlMotion : public Property
{
public:
    AutoCtrlMotion();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// Declaring a class here does not register it. A new property also needs an entry in the Window
// class table, placed to match its position in this list.
class InheritSpeed : public Property
{
public:
    InheritSpeed();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

} // namespace WindowProperties
} // namespace CEGUI
