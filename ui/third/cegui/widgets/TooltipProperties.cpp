/*
 * Connects the three timing properties of a tip to its getters and setters, converting between
 * float seconds and text. Each `get` and `set` finds its tip through `tooltipOf`, and a write goes
 * through the tip's setter, so it fires the matching change event only when the value differs.
 */
#include "ui/third/cegui/widgets/TooltipProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Tooltip.h"

namespace CEGUI
{
namespace
{
const Tooltip* tooltipOf(const PropertyReceiver* receiver)
{
    // The cast is not checked at run time, so these properties must be given Tooltip receivers
    // only; null is not tested for either.
    return static_cast<const Tooltip*>(receiver);
}

Tooltip* tooltipOf(PropertyReceiver* receiver)
{
    return static_cast<Tooltip*>(receiver);
}
} // namespace

namespace TooltipProperties
{
HoverTime::HoverTime()
    : Property("HoverTime",
               "Property to get/set the hover timeout value in seconds.  Value is a float.",
               "float", "0.400000")
{
}

String HoverTime::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(tooltipOf(receiver)->getHoverTime());
}

void HoverTime::set(PropertyReceiver* receiver, const String& value)
{
    // Writing "0.5" parses to 0.5 and reaches `setHoverTime`, which ignores it if that is already
    // the hover time.
    tooltipOf(receiver)->setHoverTime(PropertyHelper::stringToFloat(value));
}

DisplayTime::DisplayTime()
    : Property("DisplayTime",
               "Property to get/set the display timeout value in seconds.  Value is a float.",
               "float", "7.500000")
{
}

String DisplayTime::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(tooltipOf(receiver)->getDisplayTime());
}

void DisplayTime::set(PropertyReceiver* receiver, const String& value)
{
    tooltipOf(receiver)->setDisplayTime(PropertyHelper::stringToFloat(value));
}

FadeTime::FadeTime()
    : Property("FadeTime",
               "Property to get/set duration of the fade effect in seconds.  Value is a float.",
               "float", "0.330000")
{
}

String FadeTime::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::floatToString(tooltipOf(receiver)->getFadeTime());
}

void FadeTime::set(PropertyReceiver* receiver, const String& value)
{
    tooltipOf(receiver)->setFadeTime(PropertyHelper::stringToFloat(value));
}
} // namespace TooltipProperties
} // namespace CEGUI
