/*
 * Translates between property text and the typed accessors of Scrollbar. Reading formats the bar's
 * current value, and writing parses the text and calls the public setter, so clamping, thumb
 * updates and events happen as in a direct call. Nothing is cached in the property objects. The
 * order of writes matters, because the position is limited by the document and page sizes in force
 * when it is set.
 */
#include "ui/third/cegui/widgets/ScrollbarProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

namespace CEGUI
{
namespace
{
// Unchecked cast: the receiver must be a Scrollbar, which holds as long as these properties are
// used only through that class's table.
const Scrollbar* scrollbarOf(const PropertyReceiver* receiver)
{
    return static_cast<const Scrollbar*>(receiver);
}

Scrollbar* scrollbarOf(PropertyReceiver* receiver)
{
    return static_cast<Scrollbar*>(receiver);
}
} // namespace

namespace ScrollbarProperties
{
// The default text equals the initial d_documentSize; with the default page of 0 it allows
// positions from 0 to 1.
DocumentSize::DocumentSize()
    : Property("DocumentSize",
               "Property to get/set the document size for the Scrollbar.  Value is a float.",
               "float", "1.000000")
{
}

String DocumentSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollbarOf(receiver)->getDocumentSize());
}

void DocumentSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollbarOf(receiver)->setDocumentSize(PropertyHelper::stringToFloat(value));
}

PageSize::PageSize()
    : Property("PageSize",
               "Property to get/set the page size for the Scrollbar.  Value is a float.", "float",
               "0.000000")
{
}

String PageSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollbarOf(receiver)->getPageSize());
}

void PageSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollbarOf(receiver)->setPageSize(PropertyHelper::stringToFloat(value));
}

// Registered as "ScrollbarStepSize", unlike its class name. The value is in document units, not a
// fraction as in the pane's step properties.
StepSize::StepSize()
    : Property("ScrollbarStepSize",
               "Property to get/set the step size for the Scrollbar.  Value is a float.", "float",
               "1.000000")
{
}

String StepSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollbarOf(receiver)->getStepSize());
}

void StepSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollbarOf(receiver)->setStepSize(PropertyHelper::stringToFloat(value));
}

OverlapSize::OverlapSize()
    : Property("OverlapSize",
               "Property to get/set the overlap size for the Scrollbar.  Value is a float.",
               "float", "0.000000")
{
}

String OverlapSize::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollbarOf(receiver)->getOverlapSize());
}

void OverlapSize::set(PropertyReceiver* receiver, const String& value)
{
    scrollbarOf(receiver)->setOverlapSize(PropertyHelper::stringToFloat(value));
}

// In document units, whereas the pane's scroll position properties use fractions of the document.
ScrollPosition::ScrollPosition()
    : Property("ScrollPosition",
               "Property to get/set the scroll position of the Scrollbar.  Value is a float.",
               "float", "0.000000")
{
}

String ScrollPosition::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(scrollbarOf(receiver)->getScrollPosition());
}

// Set the sizes first: on a new bar with document 1 and page 0, a position of 50 is clamped to 1,
// and enlarging the document later does not bring the 50 back.
void ScrollPosition::set(PropertyReceiver* receiver, const String& value)
{
    scrollbarOf(receiver)->setScrollPosition(PropertyHelper::stringToFloat(value));
}

ScrollShadeAlpha::ScrollShadeAlpha()
    : Property("ScrollShadeAlpha",
               "Property to get/set whether the Scrollbar fades in while scrolling and out while "
               "still.  Value is either \"True\" or \"False\".",
               "bool", "true")
{
}

String ScrollShadeAlpha::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(scrollbarOf(receiver)->isShadeAlphaEnabled());
}

// Only stores the flag. The alpha keeps its present value, so switching the shading off halfway
// leaves the bar at, say, 0.6.
void ScrollShadeAlpha::set(PropertyReceiver* receiver, const String& value)
{
    scrollbarOf(receiver)->setShadeAlphaEnabled(PropertyHelper::stringToBool(value));
}
} // namespace ScrollbarProperties
} // namespace CEGUI
