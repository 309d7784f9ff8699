/*
 * Converts the settings of a progress bar between text and typed values. Each property casts its
 * receiver to the bar and forwards to the matching getter or setter, so limits, redraws and events
 * are those of the bar's own methods. Numbers are written through one shared helper, while images
 * travel as id pairs and become names only when read.
 */
#include "ui/third/cegui/widgets/ProgressBarProperties.h"

#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/widgets/ProgressBar.h"

#include <cstdio>

namespace CEGUI
{
namespace
{
const ProgressBar* bar(const PropertyReceiver* receiver)
{
    // An unchecked cast: these properties may only be used on a ProgressBar, as there is no null
    // result for other widgets.
    return static_cast<const ProgressBar*>(receiver);
}

ProgressBar* bar(PropertyReceiver* receiver)
{
    return static_cast<ProgressBar*>(receiver);
}

String gText(float value)
{
    char text[48];
    // "%g" keeps up to six significant digits and drops trailing zeros: 0.01f reads "0.01" and
    // 1.0f reads "1". The longest float in this form, such as "-1.17549e-38", fits the buffer
    // easily.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return String(text);
}
} // namespace

namespace ProgressBarProperties
{
CurrentProgress::CurrentProgress()
    : Property("CurrentProgress",
               "Property to get/set the current progress of the progress bar.  Value is a float "
               "value between 0.0 and 1.0 specifying the progress.",
               "float", "0")
{
}

String CurrentProgress::get(const PropertyReceiver* receiver) const
{
    return gText(bar(receiver)->getProgress());
}

void CurrentProgress::set(PropertyReceiver* receiver, const String& value)
{
    // Has the full effect of a progress change: "1.5" is stored as 1, reads back as "1", and fires
    // the changed and done events if the bar was below 1.
    bar(receiver)->setProgress(PropertyHelper::stringToFloat(value));
}

StepSize::StepSize()
    : Property("ProgressStepSize",
               "Property to get/set the step size setting for the progress bar.  Value is a float "
               "value.",
               "float", "0.01")
{
}

String StepSize::get(const PropertyReceiver* receiver) const
{
    return gText(bar(receiver)->getStep());
}

void StepSize::set(PropertyReceiver* receiver, const String& value)
{
    // Stored as parsed, with no limit and no redraw; the range is applied when a step is added to
    // the progress.
    bar(receiver)->setStepSize(PropertyHelper::stringToFloat(value));
}

LeftCapImage::LeftCapImage()
    : Property("ProgressL",
               "Property to get/set the image drawn at the left (or top) end of the filled part.  "
               "Value is \"set:[imageset name] image:[image name]\".",
               "image", "")
{
}

String LeftCapImage::get(const PropertyReceiver* receiver) const
{
    // Builds the name from the stored id pair, not from the loaded image.
    return PropertyHelper::imageHashIdToImageName(bar(receiver)->getLeftCapImageId());
}

void LeftCapImage::set(PropertyReceiver* receiver, const String& value)
{
    // Does not invalidate the bar, so a new image shows at the next redraw that something else
    // causes.
    bar(receiver)->setLeftCapImageId(PropertyHelper::stringToImageHashId(value));
}

RightCapImage::RightCapImage()
    : Property("ProgressR",
               "Property to get/set the image drawn at the right (or bottom) end of the filled "
               "part.  Value is \"set:[imageset name] image:[image name]\".",
               "image", "")
{
}

String RightCapImage::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::imageHashIdToImageName(bar(receiver)->getRightCapImageId());
}

void RightCapImage::set(PropertyReceiver* receiver, const String& value)
{
    // As with the left cap, only the id pair changes and no redraw is requested.
    bar(receiver)->setRightCapImageId(PropertyHelper::stringToImageHashId(value));
}

LeftCapWidth::LeftCapWidth()
    : Property("ProgressLWidth",
               "Property to get/set the width in pixels of the left (or top) end cap.  Value is a "
               "float value.",
               "float", "", true, true)
{
}

String LeftCapWidth::get(const PropertyReceiver* receiver) const
{
    return gText(bar(receiver)->getLeftCapWidth());
}

void LeftCapWidth::set(PropertyReceiver* receiver, const String& value)
{
    // Unlike the cap images, a width that differs invalidates the bar's content at once; writing
    // the same width again does nothing.
    bar(receiver)->setLeftCapWidth(PropertyHelper::stringToFloat(value));
}

RightCapWidth::RightCapWidth()
    : Property("ProgressRWidth",
               "Property to get/set the width in pixels of the right (or bottom) end cap.  Value "
               "is a float value.",
               "float", "", true, true)
{
}

String RightCapWidth::get(const PropertyReceiver* receiver) const
{
    return gText(bar(receiver)->getRightCapWidth());
}

void RightCapWidth::set(PropertyReceiver* receiver, const String& value)
{
    // Redraws on a real change only, like the left width.
    bar(receiver)->setRightCapWidth(PropertyHelper::stringToFloat(value));
}
} // namespace ProgressBarProperties
} // namespace CEGUI
