/*
 * Turns mouse, touch and capture events into a button's pushed and hovering state. A press asks
 * for the input capture and sets pushed only when it gets it; a release just gives the capture up,
 * and `onCaptureLost` clears pushed, so a capture lost in another way ends the press too. Presses,
 * moves and capture losses work out hovering again in `updateInternalState`, and a change found
 * there reaches the window scale through `onHoverChanged`.
 */
#include "ui/third/cegui/widgets/ButtonBase.h"

#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/ButtonProperties.h"

#include <cmath>

namespace CEGUI
{
namespace
{
ButtonProperties::Selected s_buttonSelected;
ButtonProperties::HoverScale s_buttonHoverScale;

// Hover scales closer than this count as the same.
constexpr float HOVER_SCALE_EPSILON = 0.0001f;
} // namespace

PropertyInitializer ButtonBase::d_propertyInitializer{&s_buttonSelected, &s_buttonHoverScale};

ButtonBase::ButtonBase(const String& type, const String& name) : PropertyChain(type, name)
{
}

ButtonBase::~ButtonBase() = default;

size_t ButtonBase::GetUsedBytes() const
{
    // pushed, hovering and selected padded to four bytes, then the hover scale.
    return Window::GetUsedBytes() + 8;
}

void ButtonBase::setSelected(bool select)
{
    if (select == d_selected)
        return;
    // Stored before the event fires, so a handler reads the new state, and one that sets the same
    // state again stops at the check above.
    d_selected = select;
    WindowEventArgs args(this);
    onSelectStateChanged(args);
    invalidateWithFlags(RR_CONTENT);
}

void ButtonBase::setHoverScale(float scale)
{
    // Compared with the stored scale, not the last one asked for: from 1.0, a call with 1.00005 is
    // dropped and 0.9 is taken.
    if (std::fabs(scale - d_hoverScale) <= HOVER_SCALE_EPSILON)
        return;
    d_hoverScale = scale;
    // Runs whether or not the button is hovering; if it is not, the window scale is set to 1.0 and
    // the new value waits for the next hover.
    onHoverChanged();
}

void ButtonBase::onSelectStateChanged(WindowEventArgs& e)
{
    fireEvent(EventSelectStateChanged, e);
}

void ButtonBase::onHoverChanged()
{
    setScale(d_hovering ? d_hoverScale : 1.0f);
    WindowEventArgs args(this);
    fireEvent(EventButtonHoverChanged, args);
    invalidateWithFlags(RR_CONTENT);
}

void ButtonBase::updateInternalState(const Vector2& position)
{
    const bool wasHovering = d_hovering;
    d_hovering = false;
    // A capture window decides alone: while another window holds the capture, this button does not
    // hover even with the pointer on it.
    const Window* over = getCaptureWindow();
    if (!over)
    {
        const System* system = System::getSingletonPtr();
        over = system ? system->getWindowContainingMouse() : nullptr;
    }
    if (over == this && isHit(position, false))
        d_hovering = true;
    if (d_hovering != wasHovering)
    {
        onHoverChanged();
        invalidateWithFlags(RR_CONTENT);
    }
}

bool ButtonBase::testClassName_impl(const String& className) const
{
    return className == "ButtonBase" || Window::testClassName_impl(className);
}

bool ButtonBase::isTargetAt(const Vector2& position) const
{
    const System* system = System::getSingletonPtr();
    const Window* sheet = system ? system->getGUISheet() : nullptr;
    return sheet && sheet->getTargetChildAtPosition(position) == this;
}

Vector2 ButtonBase::getCursorPosition()
{
    const MouseCursor* cursor = MouseCursor::getSingletonPtr();
    return cursor ? cursor->getPosition() : Vector2();
}

void ButtonBase::press(const Vector2& position)
{
    // A refused capture must leave the button unpushed, since pushed is cleared only in
    // `onCaptureLost`, which might then never come.
    if (!captureInput())
        return;
    d_pushed = true;
    updateInternalState(position);
    invalidateWithFlags(RR_CONTENT);
}

void ButtonBase::onCaptureLost(WindowEventArgs& e)
{
    Window::onCaptureLost(e);
    d_pushed = false;
    // Pushed is already false here, so a hover handler sees the button released.
    updateInternalState(getUnprojectedPosition(getCursorPosition()));
    invalidateWithFlags(RR_CONTENT);
    ++e.handled;
}

void ButtonBase::onMouseLeaves(MouseEventArgs& e)
{
    Window::onMouseLeaves(e);
    d_hovering = false;
    invalidateWithFlags(RR_CONTENT);
    ++e.handled;
}

void ButtonBase::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    updateInternalState(e.position);
    ++e.handled;
}

void ButtonBase::onMouseWheel(MouseEventArgs&)
{
}

void ButtonBase::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    press(e.position);
    ++e.handled;
}

void ButtonBase::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    if (e.button != LeftButton)
        return;
    // Pushed is cleared by the capture loss this leads to, so a derived class that needs to know
    // whether the button was pushed must look before it calls this handler.
    releaseInput();
    ++e.handled;
}

void ButtonBase::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    // Every touch is the left button: the device has no other.
    press(e.position);
    ++e.handled;
}

void ButtonBase::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    releaseInput();
    ++e.handled;
}

void ButtonBase::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    updateInternalState(e.position);
    ++e.handled;
}

void ButtonBase::onTouchClick(TouchEventArgs& e)
{
    Window::onTouchClick(e);
    releaseInput();
    ++e.handled;
}
} // namespace CEGUI
