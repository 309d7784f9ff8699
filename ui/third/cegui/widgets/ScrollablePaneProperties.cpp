/*
 * Gives the settings of a ScrollablePane a text form, so that code holding only a PropertyReceiver
 * and strings can read and change them. Each get converts the receiver to a pane, calls the
 * matching getter and formats the result through PropertyHelper; each set parses the text first
 * and passes the value to the pane's public setter. The property objects keep no copy of a value,
 * so the pane remains the only place where the setting lives. The constructors supply the
 * registered name, help text, type name and default text to Property.
 */
#include "ui/third/cegui/widgets/ScrollablePaneProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ScrollablePane.h"

namespace CEGUI
{
namespace
{
// The cast is unchecked, so these properties may be used only with receivers that really are
// ScrollablePane objects; with another kind of window the behaviour is undefined. The const
// overload keeps get from reaching the pane's setters.
const ScrollablePane* scrollablePaneOf(const PropertyReceiver* receiver)
{
    return static_cast<const ScrollablePane*>(receiver);
}

// The counterpart for set, with the same precondition. The full ScrollablePane definition has to
// be included here, because a downcast from PropertyReceiver does not compile on a merely
// forward-declared class.
ScrollablePane* scrollablePaneOf(PropertyReceiver* receiver)
{
    return static_cast<ScrollablePane*>(receiver);
}
} // namespace

namespace ScrollablePaneProperties
{
// The string given here is the property's name, and it differs from the class name. The default
// text agrees with the initial false of d_forceHorzScroll, so the two have to be changed together.
ForceHorzScrollbar::ForceHorzScrollbar()
    : Property("LableForceHorzScrollbar",
               "Property to get/set the 'always show' setting for the horizontal scroll bar of the "
               "pane.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceHorzScrollbar::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(scrollablePaneOf(receiver)->isHorzScrollbarAlwaysShown());
}

// Uses the setter and not the flag itself, so a change made through text sets the bars up again
// and notifies subscribers just as a direct call does.
void ForceHorzScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setShowHorzScrollbar(PropertyHelper::stringToBool(value));
}

ForceVertScrollbar::ForceVertScrollbar()
    : Property("LableForceVertScrollbar",
               "Property to get/set the 'always show' setting for the vertical scroll bar of the "
               "pane.  Value is either \"True\" or \"False\".",
               "bool", "False")
{
}

String ForceVertScrollbar::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(scrollablePaneOf(receiver)->isVertScrollbarAlwaysShown());
}

// Takes the same route as the horizontal flag, but the two flags are independent: forcing one bar
// to show leaves the other's setting alone.
void ForceVertScrollbar::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setShowVertScrollbar(PropertyHelper::stringToBool(value));
}

// Unlike the two always-show flags, this setting has no field in the pane, so get and set depend
// on what the pane's accessors reach.
ContentPaneAutoSized::ContentPaneAutoSized()
    : Property("ContentPaneAutoSized",
               "Property to get/set the setting which controls whether the content pane will "
               "auto-size itself.  Value is either \"True\" or \"False\".",
               "bool", "True")
{
}

String ContentPaneAutoSized::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(scrollablePaneOf(receiver)->isContentPaneAutoSized());
}

void ContentPaneAutoSized::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setContentPaneAutoSized(PropertyHelper::stringToBool(value));
}

// The four numbers are edges, not a position and a size: "l:10 t:0 r:110 b:50" describes an area
// 100 wide and 50 high. The default text is the empty rectangle, like the initial d_contentRect.
ContentArea::ContentArea()
    : Property("ContentArea",
               "Property to get/set the current content area rectangle of the content pane.  Value "
               "is \"l:[float] t:[float] r:[float] b:[float]\" (where l is left, t is top, r is "
               "right, and b is bottom).",
               "string", "l:0.000000 t:0.000000 r:0.000000 b:0.000000")
{
}

String ContentArea::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::rectToString(scrollablePaneOf(receiver)->getContentPaneArea());
}

void ContentArea::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setContentPaneArea(PropertyHelper::stringToRect(value));
}

// The value is a fraction of the page, not pixels: at the default 0.1 a page of 200 gives a step
// of 20. The default text is the six-decimal form of d_horzStep's initial value.
HorzStepSize::HorzStepSize()
    : Property(
          "HorzStepSize",
          "Property to get/set the step size for the horizontal scroll bar.  Value is a float.",
          "float", "0.100000")
{
}

String HorzStepSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollablePaneOf(receiver)->getHorizontalStepSize());
}

void HorzStepSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setHorizontalStepSize(PropertyHelper::stringToFloat(value));
}

// Also a fraction of the page: 0.01 of a page of 200 is an overlap of 2. The default text mirrors
// d_horzOverlap.
HorzOverlapSize::HorzOverlapSize()
    : Property(
          "HorzOverlapSize",
          "Property to get/set the overlap size for the horizontal scroll bar.  Value is a float.",
          "float", "0.010000")
{
}

String HorzOverlapSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollablePaneOf(receiver)->getHorizontalOverlapSize());
}

void HorzOverlapSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setHorizontalOverlapSize(PropertyHelper::stringToFloat(value));
}

// Measured against the document, not against the scrollable range, so the end of the content
// normally reads as less than 1. With a document of 400 and a page of 100 the bar stops at 300,
// which is 0.75.
HorzScrollPosition::HorzScrollPosition()
    : Property("HorzScrollPosition",
               "Property to get/set the scroll position of the horizontal scroll bar as a "
               "fraction.  Value is a float.",
               "float", "0.000000")
{
}

String HorzScrollPosition::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollablePaneOf(receiver)->getHorizontalScrollPosition());
}

// The fraction is turned into a position using the document size at the time of the call, so the
// content should have its size before this is set.
void HorzScrollPosition::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setHorizontalScrollPosition(PropertyHelper::stringToFloat(value));
}

// Held separately from the horizontal step, so the two directions can scroll at different rates;
// the default text mirrors d_vertStep.
VertStepSize::VertStepSize()
    : Property("VertStepSize",
               "Property to get/set the step size for the vertical scroll bar.  Value is a float.",
               "float", "0.100000")
{
}

String VertStepSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollablePaneOf(receiver)->getVerticalStepSize());
}

void VertStepSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setVerticalStepSize(PropertyHelper::stringToFloat(value));
}

// The default text mirrors d_vertOverlap and has to follow it if that initial value changes.
VertOverlapSize::VertOverlapSize()
    : Property(
          "VertOverlapSize",
          "Property to get/set the overlap size for the vertical scroll bar.  Value is a float.",
          "float", "0.010000")
{
}

String VertOverlapSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollablePaneOf(receiver)->getVerticalOverlapSize());
}

void VertOverlapSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setVerticalOverlapSize(PropertyHelper::stringToFloat(value));
}

// A fraction of the document height, as for the horizontal bar: 0.25 of a document of 400 stands
// for position 100. An empty document reads as 0, which is also the default.
VertScrollPosition::VertScrollPosition()
    : Property("VertScrollPosition",
               "Property to get/set the scroll position of the vertical scroll bar as a fraction.  "
               "Value is a float.",
               "float", "0.000000")
{
}

String VertScrollPosition::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollablePaneOf(receiver)->getVerticalScrollPosition());
}

// Moves the vertical bar only; the horizontal position is kept.
void VertScrollPosition::set(PropertyReceiver* receiver, const String& value)
{
    scrollablePaneOf(receiver)->setVerticalScrollPosition(PropertyHelper::stringToFloat(value));
}
} // namespace ScrollablePaneProperties
} // namespace CEGUI
