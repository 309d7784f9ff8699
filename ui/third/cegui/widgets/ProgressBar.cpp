/*
 * Keeps a progress value and the end-cap settings of a bar, and tells subscribers when the value
 * moves. Each progress change, whether absolute, by a step or by a delta, ends in `setProgress`,
 * which limits the value, stores it and then runs the notification methods. Those methods ask for
 * the redraw and fire the events. The cap widths redraw on change by themselves.
 */
#include "ui/third/cegui/widgets/ProgressBar.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/widgets/ProgressBarProperties.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
ProgressBarProperties::CurrentProgress s_progressCurrent;
ProgressBarProperties::StepSize s_progressStepSize;
ProgressBarProperties::LeftCapImage s_progressLeftCap;
ProgressBarProperties::RightCapImage s_progressRightCap;
ProgressBarProperties::LeftCapWidth s_progressLeftCapWidth;
ProgressBarProperties::RightCapWidth s_progressRightCapWidth;
} // namespace

// Holds the addresses of the property objects above, which are constructed first because they are
// defined earlier in the same source file.
PropertyInitializer ProgressBar::d_propertyInitializer{
    &s_progressStepSize, &s_progressCurrent,      &s_progressLeftCap,
    &s_progressRightCap, &s_progressLeftCapWidth, &s_progressRightCapWidth};

const char* const ProgressBar::WidgetTypeName = "CEGUI/ProgressBar";

ProgressBar::ProgressBar(const String& type, const String& name) : PropertyChain(type, name)
{
}

size_t ProgressBar::GetUsedBytes() const
{
    return Window::GetUsedBytes() + 32;
}

bool ProgressBar::testClassName_impl(const String& className) const
{
    return className == "ProgressBar" || Window::testClassName_impl(className);
}

void ProgressBar::setProgress(float progress)
{
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    // Compares after clamping: a step of 0.01 from 0.995 gives 1.005, stored as 1, and a further
    // step is clamped to 1 again and returns here, so the done event is not repeated.
    if (clamped == d_progress)
        return;
    d_progress = clamped;
    WindowEventArgs args(this);
    onProgressChanged(args);
    // The exact comparison works because clamping returns the bound 1.0f itself for anything above
    // it.
    if (d_progress == 1.0f)
    {
        WindowEventArgs done(this);
        onProgressDone(done);
    }
}

void ProgressBar::setLeftCapWidth(float width)
{
    if (width == d_leftCapWidth)
        return;
    d_leftCapWidth = width;
    invalidateWithFlags(RR_CONTENT);
}

void ProgressBar::setRightCapWidth(float width)
{
    if (width == d_rightCapWidth)
        return;
    d_rightCapWidth = width;
    invalidateWithFlags(RR_CONTENT);
}

const Image* ProgressBar::getLeftCapImage() const
{
    // Resolved on each call and not cached, so an image loaded after the id was set is found.
    return PropertyHelper::imageHashIdToImage(d_leftCapImage);
}

const Image* ProgressBar::getRightCapImage() const
{
    return PropertyHelper::imageHashIdToImage(d_rightCapImage);
}

void ProgressBar::onProgressChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventProgressChanged, e);
}

void ProgressBar::onProgressDone(WindowEventArgs& e)
{
    fireEvent(EventProgressDone, e);
}
} // namespace CEGUI
