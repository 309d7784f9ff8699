/*
 * Converts thumb settings to and from property text: the booleans through PropertyHelper, the
 * ranges through a "min: max:" format handled by two local helpers. Setters go through Thumb's own
 * methods, so a range written as text is put in order and moves the thumb just as a direct call
 * would.
 */
#include "ui/third/cegui/widgets/ThumbProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/Thumb.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace CEGUI
{
namespace
{
// Unchecked cast: the receiver has to be a Thumb.
const Thumb* thumbOfReceiver(const PropertyReceiver* receiver)
{
    return static_cast<const Thumb*>(receiver);
}

Thumb* thumbOfReceiver(PropertyReceiver* receiver)
{
    return static_cast<Thumb*>(receiver);
}

String thumbRangeToString(const std::pair<float, float>& range)
{
    // snprintf cuts text that would overrun the buffer. %f keeps six decimals, so finer
    // differences are lost when a range is read and written back.
    char text[96];
    std::snprintf(text, sizeof text, "min:%f max:%f", static_cast<double>(range.first),
                  static_cast<double>(range.second));
    return String(text);
}

/// "min:<float> max:<float>"; what is missing or not a finite number reads as 0.
std::pair<float, float> stringToThumbRange(const String& value)
{
    // sscanf stops at the first mismatch and leaves the remaining variables alone, so these zeros
    // are the fallback: "min:0.25" gives (0.25, 0), and "max:1" alone gives (0, 0).
    float min = 0.0f;
    float max = 0.0f;
    std::sscanf(value.c_str(), " min:%f max:%f", &min, &max);
    // %f also accepts "nan" and "inf". A NaN bound would defeat the comparisons that order the
    // range and clamp the position.
    return {std::isfinite(min) ? min : 0.0f, std::isfinite(max) ? max : 0.0f};
}

// The text thumbRangeToString gives for (0, 1), the range a new Thumb starts with on both axes.
constexpr const char* THUMB_DEFAULT_RANGE = "min:0.000000 max:1.000000";
} // namespace

namespace ThumbProperties
{
HotTracked::HotTracked()
    : Property("HotTracked",
               "Property to get/set whether the thumb reports every move while dragged.  Value "
               "is either \"True\" or \"False\".",
               "bool", "True")
{
}

String HotTracked::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(thumbOfReceiver(receiver)->isHotTracked());
}

// The flag is read during the drag and again at its end, so a change made midway decides how the
// rest of that drag is reported.
void HotTracked::set(PropertyReceiver* receiver, const String& value)
{
    thumbOfReceiver(receiver)->setHotTracked(PropertyHelper::stringToBool(value));
}

// A new thumb is fixed on both axes, so it cannot be dragged anywhere until this property or
// HorzFree is set to true.
VertFree::VertFree()
    : Property("VertFree",
               "Property to get/set whether the thumb moves vertically.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String VertFree::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(thumbOfReceiver(receiver)->isVertFree());
}

// Takes effect at the next mouse move, even in a drag already under way, because the move handler
// tests the flag each time.
void VertFree::set(PropertyReceiver* receiver, const String& value)
{
    thumbOfReceiver(receiver)->setVertFree(PropertyHelper::stringToBool(value));
}

HorzFree::HorzFree()
    : Property("HorzFree",
               "Property to get/set whether the thumb moves horizontally.  Value is either "
               "\"True\" or \"False\".",
               "bool", "False")
{
}

String HorzFree::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::boolToString(thumbOfReceiver(receiver)->isHorzFree());
}

void HorzFree::set(PropertyReceiver* receiver, const String& value)
{
    thumbOfReceiver(receiver)->setHorzFree(PropertyHelper::stringToBool(value));
}

VertRange::VertRange()
    : Property("VertRange",
               "Property to get/set the vertical range of the thumb, relative to its parent.  "
               "Value is \"min:[float] max:[float]\".",
               "string", THUMB_DEFAULT_RANGE)
{
}

String VertRange::get(const PropertyReceiver* receiver) const
{
    return thumbRangeToString(thumbOfReceiver(receiver)->getVertRange());
}

// Reversed bounds are accepted: "min:0.8 max:0.2" reads back as "min:0.200000 max:0.800000".
void VertRange::set(PropertyReceiver* receiver, const String& value)
{
    const std::pair<float, float> range = stringToThumbRange(value);
    thumbOfReceiver(receiver)->setVertRange(range.first, range.second);
}

HorzRange::HorzRange()
    : Property("HorzRange",
               "Property to get/set the horizontal range of the thumb, relative to its parent.  "
               "Value is \"min:[float] max:[float]\".",
               "string", THUMB_DEFAULT_RANGE)
{
}

String HorzRange::get(const PropertyReceiver* receiver) const
{
    return thumbRangeToString(thumbOfReceiver(receiver)->getHorzRange());
}

// Works like VertRange on the other axis; the vertical bounds keep their values.
void HorzRange::set(PropertyReceiver* receiver, const String& value)
{
    const std::pair<float, float> range = stringToThumbRange(value);
    thumbOfReceiver(receiver)->setHorzRange(range.first, range.second);
}
} // namespace ThumbProperties
} // namespace CEGUI
