/*
 * Runs a tip from hover to fade-out as a state machine driven by elapsed time. `setTargetWindow`
 * supplies the text, size and place, and `updateSelf` hands each step to the handler of the
 * current state, which either advances the shared clock `d_elapsed` or switches state. The switch
 * functions restart that clock, so it measures the time spent in the current state. Losing the
 * target or its text leads back to `switchToInactiveState`, which also forgets the target.
 */
#include "ui/third/cegui/widgets/Tooltip.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/widgets/TooltipProperties.h"
#include "ui/third/cegui/widgets/TooltipWindowRenderer.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// One instance of each serves all tips, since the tip comes in as the receiver. They stand above
// the class table so that they are constructed before it.
TooltipProperties::HoverTime s_tooltipHoverTime;
TooltipProperties::DisplayTime s_tooltipDisplayTime;
TooltipProperties::FadeTime s_tooltipFadeTime;

/// The cursor has no image on this device; the tip keeps clear of where one would be.
constexpr float CURSOR_IMAGE_SIZE = 24.0f;
/// The gap to the cursor when the tip flips to its other side.
constexpr float FLIP_GAP = 5.0f;
} // namespace

PropertyInitializer Tooltip::d_propertyInitializer{&s_tooltipHoverTime, &s_tooltipDisplayTime,
                                                   &s_tooltipFadeTime};

const char* const Tooltip::WidgetTypeName = "CEGUI/Tooltip";

Tooltip::Tooltip(const String& type, const String& name) : PropertyChain(type, name)
{
    setClippedByParent(false);
    setDestroyedByParent(false);
    setAlwaysOnTop(true);
    // Virtual calls made from here reach Tooltip's own versions, not those of a derived class,
    // which is not constructed yet.
    switchToInactiveState();
}

bool Tooltip::testClassName_impl(const String& className) const
{
    return className == "Tooltip" || Window::testClassName_impl(className);
}

// ---- Target and placement -------------------------------------------------------------------

void Tooltip::setTargetWindow(Window* window)
{
    if (!window)
    {
        // A tip on show is not hidden here: the next `updateSelf` finds no target and switches to
        // inactive.
        d_target = nullptr;
    }
    else if (window != this)
    {
        if (d_target != window)
        {
            const System* system = System::getSingletonPtr();
            if (Window* sheet = system ? system->getGUISheet() : nullptr; sheet && sheet != this)
                sheet->addChildWindow(this);
            // The state is kept, so an active tip passes to the new target without another hover
            // wait.
            d_target = window;
        }
        setText(window->getTooltipText());
        // Size comes before place, because `positionSelf` reads the tip's pixel size to decide on
        // flipping.
        sizeSelf();
        positionSelf();
    }
    resetTimer();
    onTargetWindowChanged();
}

void Tooltip::resetTimer()
{
    // During a fade the clock also sets the alpha, so zeroing it would make the tip jump in
    // brightness.
    if (d_state == Inactive || d_state == Active)
        d_elapsed = 0.0f;
}

void Tooltip::positionSelf()
{
    const System* system = System::getSingletonPtr();
    const MouseCursor* cursor = MouseCursor::getSingletonPtr();
    if (!system || !system->getRenderer() || !cursor)
        return;
    const Size& display = system->getRenderer()->getDisplaySize();
    const Point& mouse = cursor->getPosition();
    const Size& tip = getPixelSize();
    // On an 800 wide display with the cursor at 780, a 100 wide tip would end at 904, so it flips
    // to 780 - 100 - 5 = 675. With the cursor at 50 on a 120 wide display the flip gives -55,
    // which the clamp below turns into 0.
    Point at(mouse.d_x + CURSOR_IMAGE_SIZE, mouse.d_y + CURSOR_IMAGE_SIZE);
    if (at.d_x + tip.d_width > display.d_width)
        at.d_x = mouse.d_x - tip.d_width - FLIP_GAP;
    if (at.d_y + tip.d_height > display.d_height)
        at.d_y = mouse.d_y - tip.d_height - FLIP_GAP;
    setPosition(UVector2(UDim(0.0f, std::max(at.d_x, 0.0f)), UDim(0.0f, std::max(at.d_y, 0.0f))));
}

void Tooltip::sizeSelf()
{
    const Size size = getTextSize();
    setSize(UVector2(UDim(0.0f, size.d_width), UDim(0.0f, size.d_height)));
}

Size Tooltip::getTextSize() const
{
    if (const auto* renderer = dynamic_cast<const TooltipWindowRenderer*>(getWindowRenderer()))
        return renderer->getTextSize();
    return getTextSize_impl();
}

Size Tooltip::getTextSize_impl() const
{
    // Lines of 100 x 16 and 60 x 16 give 100 x 32.
    const RenderedString& text = getRenderedString();
    Size size(0.0f, 0.0f);
    for (size_t line = 0; line < text.getLineCount(); ++line)
    {
        const Size lineSize = text.getPixelSize(line);
        size.d_height += lineSize.d_height;
        size.d_width = std::max(size.d_width, lineSize.d_width);
    }
    return size;
}

// ---- Timing ---------------------------------------------------------------------------------

void Tooltip::setHoverTime(float seconds)
{
    if (seconds == d_hoverTime)
        return;
    // Stored before the event, so handlers read the new value; writing the same value again fires
    // nothing.
    d_hoverTime = seconds;
    WindowEventArgs args(this);
    onHoverTimeChanged(args);
}

void Tooltip::setDisplayTime(float seconds)
{
    if (seconds == d_displayTime)
        return;
    d_displayTime = seconds;
    WindowEventArgs args(this);
    onDisplayTimeChanged(args);
}

void Tooltip::setFadeTime(float seconds)
{
    if (seconds == d_fadeTime)
        return;
    d_fadeTime = seconds;
    WindowEventArgs args(this);
    onFadeTimeChanged(args);
}

void Tooltip::update(float elapsed)
{
    if (isVisible())
        Window::update(elapsed);
    else
        updateSelf(elapsed);
}

void Tooltip::updateSelf(float elapsed)
{
    Window::updateSelf(elapsed);
    switch (d_state)
    {
    case Inactive:
        doInactiveState(elapsed);
        break;
    case Active:
        doActiveState(elapsed);
        break;
    case FadeIn:
        doFadeInState(elapsed);
        break;
    case FadeOut:
        doFadeOutState(elapsed);
        break;
    }
}

bool Tooltip::targetShowsTip() const
{
    return d_target && !d_target->getTooltipText().empty();
}

void Tooltip::doInactiveState(float elapsed)
{
    // The clock counts only while the target has a text, because the left side of the condition
    // guards the addition. With a hover time of 0 the first such step starts the fade.
    if (targetShowsTip() && (d_elapsed += elapsed) >= d_hoverTime)
        switchToFadeInState();
}

void Tooltip::doActiveState(float elapsed)
{
    // A display time of 0 or less skips the clock, and the tip stays until its target or text
    // goes.
    if (!targetShowsTip())
        switchToInactiveState();
    else if (d_displayTime > 0.0f && (d_elapsed += elapsed) >= d_displayTime)
        switchToFadeOutState();
}

void Tooltip::doFadeInState(float elapsed)
{
    if (!targetShowsTip())
    {
        switchToInactiveState();
        return;
    }
    // A fade time of 0 or less ends the fade on the first step, never dividing by it.
    if ((d_elapsed += elapsed) >= d_fadeTime)
    {
        setAlpha(1.0f);
        switchToActiveState();
    }
    else
    {
        setAlpha(d_elapsed / d_fadeTime);
    }
}

void Tooltip::doFadeOutState(float elapsed)
{
    // With a fade time of 0.33, an elapsed 0.11 gives an alpha of about 0.67. The division is
    // reached only while the clock is below the fade time.
    if (!targetShowsTip() || (d_elapsed += elapsed) >= d_fadeTime)
        switchToInactiveState();
    else
        setAlpha(1.0f - d_elapsed / d_fadeTime);
}

void Tooltip::switchToFadeInState()
{
    // Placed again because the cursor may have moved during the hover wait.
    positionSelf();
    d_state = FadeIn;
    d_elapsed = 0.0f;
    show();
    WindowEventArgs args(this);
    onTooltipActive(args);
}

void Tooltip::switchToInactiveState()
{
    setAlpha(0.0f);
    // State and clock are reset before the event, so a handler that asks sees an inactive tip. A
    // target set from within such a handler does not last, as the target is cleared right after.
    d_state = Inactive;
    d_elapsed = 0.0f;
    if (d_parent)
        d_parent->removeChildWindow(this);
    // Fired before the target is forgotten: handlers may want to know it.
    WindowEventArgs args(this);
    onTooltipInactive(args);
    d_target = nullptr;
    hide();
}

void Tooltip::switchToActiveState()
{
    d_state = Active;
    d_elapsed = 0.0f;
}

void Tooltip::switchToFadeOutState()
{
    d_state = FadeOut;
    d_elapsed = 0.0f;
}

// ---- Notifications --------------------------------------------------------------------------

void Tooltip::onTextChanged(WindowEventArgs& e)
{
    Window::onTextChanged(e);
    // Keeps the tip fitted when its text is changed directly, not only through `setTargetWindow`.
    sizeSelf();
    positionSelf();
}

void Tooltip::onHoverTimeChanged(WindowEventArgs& e)
{
    fireEvent(EventHoverTimeChanged, e);
}

void Tooltip::onDisplayTimeChanged(WindowEventArgs& e)
{
    fireEvent(EventDisplayTimeChanged, e);
}

void Tooltip::onFadeTimeChanged(WindowEventArgs& e)
{
    fireEvent(EventFadeTimeChanged, e);
}

void Tooltip::onTooltipActive(WindowEventArgs& e)
{
    fireEvent(EventTooltipActive, e);
}

void Tooltip::onTooltipInactive(WindowEventArgs& e)
{
    fireEvent(EventTooltipInactive, e);
}
} // namespace CEGUI
