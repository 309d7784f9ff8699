/*
 * Holds a value between 0 and a maximum and keeps a thumb in step with it. Thumb drags, clicks
 * beside the thumb and wheel turns all end in setCurrentValue, which clamps, has the renderer
 * place the thumb and fires EventValueChanged only on a real change. The renderer alone converts
 * between value and thumb position, so without a SliderWindowRenderer the value still works but
 * the thumb is not placed. initialiseComponents must run once the thumb child exists, or drags go
 * unheard.
 */
#include "ui/third/cegui/widgets/Slider.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/SliderProperties.h"
#include "ui/third/cegui/widgets/SliderWindowRenderer.h"
#include "ui/third/cegui/widgets/Thumb.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
SliderProperties::CurrentValue s_sliderCurrentValue;
SliderProperties::ClickStepSize s_sliderClickStepSize;
SliderProperties::MaximumValue s_sliderMaximumValue;
} // namespace

PropertyInitializer Slider::d_propertyInitializer{&s_sliderCurrentValue, &s_sliderClickStepSize,
                                                  &s_sliderMaximumValue};

const char* const Slider::WidgetTypeName = "CEGUI/Slider";
const char* const Slider::ThumbNameSuffix = "__auto_thumb__";

Slider::Slider(const String& type, const String& name) : PropertyChain(type, name)
{
}

bool Slider::testClassName_impl(const String& className) const
{
    return className == "Slider" || Window::testClassName_impl(className);
}

Thumb* Slider::getThumb() const
{
    return dynamic_cast<Thumb*>(findChild(getName() + ThumbNameSuffix));
}

void Slider::initialiseComponents()
{
    // A look without a thumb is allowed; the children are still laid out below.
    if (Thumb* thumb = getThumb())
    {
        thumb->subscribeEvent(EventThumbPositionChanged,
                              Event::Subscriber(&Slider::handleThumbMoved, this));
        thumb->subscribeEvent(EventThumbTrackStarted,
                              Event::Subscriber(&Slider::handleThumbTrackStarted, this));
        thumb->subscribeEvent(EventThumbTrackEnded,
                              Event::Subscriber(&Slider::handleThumbTrackEnded, this));
    }
    performChildWindowLayout();
}

void Slider::setCurrentValue(float value)
{
    const float old = d_value;
    // With a maximum of 1, a value of 1.4 becomes 1 and -0.2 becomes 0. The lower bound is applied
    // last, so the result is not below 0 even if the maximum is.
    d_value = std::max(0.0f, std::min(value, d_maxValue));
    // Comes before the test for a change, so that a thumb dragged past the end is put back even
    // when the clamped value stays the same.
    updateThumb();
    if (d_value == old)
        return;
    WindowEventArgs args(this);
    onValueChanged(args);
}

void Slider::setMaxValue(float maxValue)
{
    d_maxValue = maxValue;
    const float old = d_value;
    // Lowering the maximum from 1 to 0.5 pulls a value of 0.8 down to 0.5 and fires the event;
    // raising it leaves the value alone.
    if (d_value > d_maxValue)
        d_value = d_maxValue;
    // Needed even when the value stays, since the thumb's place depends on the maximum too.
    updateThumb();
    if (d_value == old)
        return;
    WindowEventArgs args(this);
    onValueChanged(args);
}

void Slider::updateThumb()
{
    // The cast gives null both when there is no renderer and when it is of another kind, so either
    // case ends in the log line.
    if (auto* renderer = dynamic_cast<SliderWindowRenderer*>(getWindowRenderer()))
    {
        renderer->updateThumb();
        return;
    }
    logThroughRoute(
        "Slider::updateThumb - This function must be implemented by the window renderer module");
}

float Slider::getValueFromThumb() const
{
    if (const auto* renderer = dynamic_cast<const SliderWindowRenderer*>(getWindowRenderer()))
        return renderer->getValueFromThumb();
    logThroughRoute("Slider::getValueFromThumb - This function must be implemented by the window "
                    "renderer module");
    return 0.0f;
}

float Slider::getAdjustDirectionFromPoint(const Point& pt) const
{
    if (const auto* renderer = dynamic_cast<const SliderWindowRenderer*>(getWindowRenderer()))
        return renderer->getAdjustDirectionFromPoint(pt);
    logThroughRoute("Slider::getAdjustDirectionFromPoint - This function must be implemented by "
                    "the window renderer module");
    // A direction of 0 makes onMouseButtonDown leave the value as it is.
    return 0.0f;
}

bool Slider::handleThumbMoved(const EventArgs&)
{
    // A full round trip: the renderer turns the thumb's place into a value, and setCurrentValue
    // clamps it and places the thumb again.
    setCurrentValue(getValueFromThumb());
    return true;
}

bool Slider::handleThumbTrackStarted(const EventArgs&)
{
    // The thumb's drag events are fired anew in the slider's name, so listeners can subscribe to
    // the slider alone.
    WindowEventArgs args(this);
    onThumbTrackStarted(args);
    return true;
}

bool Slider::handleThumbTrackEnded(const EventArgs&)
{
    WindowEventArgs args(this);
    onThumbTrackEnded(args);
    return true;
}

void Slider::onValueChanged(WindowEventArgs& e)
{
    // Marks the content for redrawing before listeners are told.
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventValueChanged, e);
}

void Slider::onThumbTrackStarted(WindowEventArgs& e)
{
    fireEvent(EventThumbTrackStarted, e);
}

void Slider::onThumbTrackEnded(WindowEventArgs& e)
{
    fireEvent(EventThumbTrackEnded, e);
}

void Slider::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    const float direction = getAdjustDirectionFromPoint(e.position);
    // From 0.50 with a step of 0.01, a click beyond the thumb gives 0.51 and one before it 0.49. A
    // click on the thumb's own span changes nothing but still counts as handled.
    if (direction != 0.0f)
        setCurrentValue(d_value + direction * d_step);
    ++e.handled;
}

void Slider::onMouseWheel(MouseEventArgs& e)
{
    Window::onMouseWheel(e);
    // The clamp limits large turns: 0.99 with a step of 0.01 and a wheel change of 3 ends at 1,
    // not 1.02.
    setCurrentValue(d_value + d_step * e.wheelChange);
    ++e.handled;
}
} // namespace CEGUI
