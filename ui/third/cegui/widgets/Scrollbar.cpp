/*
 * Keeps a scroll position in step with a draggable thumb child. Owners set the sizes and the
 * position directly, while a drag enters through handleThumbMoved, which asks the renderer for the
 * value and passes it to the same setScrollPosition; both routes thus share the clamp, the thumb
 * placement and the change event. The conversion between position and thumb geometry is left to
 * the ScrollbarWindowRenderer. The thumb child must exist when initialiseComponents runs, because
 * drags are connected there.
 */
#include "ui/third/cegui/widgets/Scrollbar.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ScrollbarProperties.h"
#include "ui/third/cegui/widgets/ScrollbarWindowRenderer.h"
#include "ui/third/cegui/widgets/Thumb.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// These objects must stay above d_propertyInitializer: statics of one source file are constructed
// in order of definition, and the table stores their addresses. One set serves all scroll bars.
ScrollbarProperties::DocumentSize s_scrollbarDocumentSize;
ScrollbarProperties::PageSize s_scrollbarPageSize;
ScrollbarProperties::StepSize s_scrollbarStepSize;
ScrollbarProperties::OverlapSize s_scrollbarOverlapSize;
ScrollbarProperties::ScrollPosition s_scrollbarScrollPosition;
ScrollbarProperties::ScrollShadeAlpha s_scrollbarShadeAlpha;

constexpr float SHADE_STEP = 0.1f;
} // namespace

PropertyInitializer Scrollbar::d_propertyInitializer{
    &s_scrollbarDocumentSize, &s_scrollbarPageSize,       &s_scrollbarStepSize,
    &s_scrollbarOverlapSize,  &s_scrollbarScrollPosition, &s_scrollbarShadeAlpha};

const char* const Scrollbar::WidgetTypeName = "CEGUI/Scrollbar";
const char* const Scrollbar::ThumbNameSuffix = "__auto_thumb__";

Scrollbar::Scrollbar(const String& type, const String& name) : PropertyChain(type, name)
{
}

// Compares with the bare class name, not with WidgetTypeName, then lets Window test its own names.
bool Scrollbar::testClassName_impl(const String& className) const
{
    return className == "Scrollbar" || Window::testClassName_impl(className);
}

// Searches by full name, so a bar called "list" needs a child called "list__auto_thumb__". A child
// with that name but another type ends the search with null.
Thumb* Scrollbar::getThumb() const
{
    const String thumbName = getName() + ThumbNameSuffix;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        Window* child = getChildAtIdx(i);
        if (child->getName() == thumbName)
            return dynamic_cast<Thumb*>(child);
    }
    return nullptr;
}

void Scrollbar::initialiseComponents()
{
    if (Thumb* thumb = getThumb())
    {
        thumb->subscribeEvent(EventThumbPositionChanged,
                              Event::Subscriber(&Scrollbar::handleThumbMoved, this));
        thumb->subscribeEvent(EventThumbTrackStarted,
                              Event::Subscriber(&Scrollbar::handleThumbTrackStarted, this));
        thumb->subscribeEvent(EventThumbTrackEnded,
                              Event::Subscriber(&Scrollbar::handleThumbTrackEnded, this));
    }
    // Runs even without a thumb, so other children still get their layout.
    performChildWindowLayout();
}

void Scrollbar::setDocumentSize(float size)
{
    // Setting the same size again stops here, so owners may repeat the call without causing
    // layouts or events.
    if (size == d_documentSize)
        return;
    d_documentSize = size;
    // The renderer gets no arguments, so the new size has to be stored before it is asked to place
    // the thumb.
    updateThumb();
    WindowEventArgs args(this);
    onScrollConfigChanged(args);
}

void Scrollbar::setPageSize(float size)
{
    if (size == d_pageSize)
        return;
    d_pageSize = size;
    updateThumb();
    WindowEventArgs args(this);
    onScrollConfigChanged(args);
}

// The thumb is not moved, as the step has no part in its placement. The class only stores the step
// and overlap for owners to read.
void Scrollbar::setStepSize(float size)
{
    if (size == d_stepSize)
        return;
    d_stepSize = size;
    WindowEventArgs args(this);
    onScrollConfigChanged(args);
}

void Scrollbar::setOverlapSize(float size)
{
    if (size == d_overlapSize)
        return;
    d_overlapSize = size;
    WindowEventArgs args(this);
    onScrollConfigChanged(args);
}

void Scrollbar::setScrollPosition(float position)
{
    const float old = d_position;
    // With a document of 100 and a page of 30 the largest position is 70, so a request for 90
    // gives 70. A page of 120 would give -20; the max turns it into 0, which also keeps the
    // clamp's upper bound from falling below its lower one.
    const float largest = std::max(d_documentSize - d_pageSize, 0.0f);
    d_position = std::clamp(position, 0.0f, largest);
    // Done before the comparison, so a thumb dragged past the end is put back even when the
    // clamped position has not changed.
    updateThumb();
    if (d_position == old)
    {
        // With shading on, a repeated set takes an alpha of 0.5 to 0.4, while a real move takes it
        // to 0.6. No position event is fired on this path.
        if (d_shadeAlpha && getAlpha() > 0.0f)
            shadeAlpha(-SHADE_STEP);
        return;
    }
    if (d_shadeAlpha && getAlpha() < 1.0f)
        shadeAlpha(SHADE_STEP);
    WindowEventArgs args(this);
    onScrollPositionChanged(args);
}

void Scrollbar::shadeAlpha(float delta)
{
    // Kept within 0..1: an alpha outside it makes no sense as a colour channel. The change is
    // silent on purpose: the owner's repeated sets drive it, not an animation.
    d_alpha = std::clamp(getAlpha() + delta, 0.0f, 1.0f);
}

void Scrollbar::updateThumb()
{
    // The cast also gives null when no renderer is attached; the call is then only logged, and the
    // stored position stays in force.
    if (auto* renderer = dynamic_cast<ScrollbarWindowRenderer*>(getWindowRenderer()))
    {
        renderer->updateThumb();
        return;
    }
    logThroughRoute("Scrollbar::updateThumb - This function must be implemented by the window "
                    "renderer module");
}

float Scrollbar::getValueFromThumb() const
{
    if (const auto* renderer = dynamic_cast<const ScrollbarWindowRenderer*>(getWindowRenderer()))
        return renderer->getValueFromThumb();
    logThroughRoute("Scrollbar::getValueFromThumb - This function must be implemented by the "
                    "window renderer module");
    return 0.0f;
}

bool Scrollbar::handleThumbMoved(const EventArgs&)
{
    // The thumb's value is clamped like any other request. Without a suitable renderer the value
    // is 0, which scrolls to the start.
    setScrollPosition(getValueFromThumb());
    return true;
}

bool Scrollbar::handleThumbTrackStarted(const EventArgs&)
{
    // Fires the event anew with the bar as its window, so subscribers need not know the thumb.
    WindowEventArgs args(this);
    onThumbTrackStarted(args);
    return true;
}

bool Scrollbar::handleThumbTrackEnded(const EventArgs&)
{
    WindowEventArgs args(this);
    onThumbTrackEnded(args);
    return true;
}

// An override has to call this version, or subscribers no longer hear of the change.
void Scrollbar::onScrollPositionChanged(WindowEventArgs& e)
{
    fireEvent(EventScrollPositionChanged, e);
}

void Scrollbar::onThumbTrackStarted(WindowEventArgs& e)
{
    fireEvent(EventThumbTrackStarted, e);
}

void Scrollbar::onThumbTrackEnded(WindowEventArgs& e)
{
    fireEvent(EventThumbTrackEnded, e);
}

void Scrollbar::onScrollConfigChanged(WindowEventArgs& e)
{
    // The layout comes first, so subscribers find the children already arranged for the new
    // settings.
    performChildWindowLayout();
    fireEvent(EventScrollConfigChanged, e);
}
} // namespace CEGUI
