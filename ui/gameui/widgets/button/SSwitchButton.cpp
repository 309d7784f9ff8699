/*
 * Runs a slide switch in which touches and SetSelected keep the knob position and the selected
 * state in step. SetSelected, also used for a tap, sets the state and jumps the knob to its end; a
 * touch move shifts the knob first and derives the state from the half it lands on. m_Dragging,
 * set in onTouchMove, tells onTouchUp and onCaptureLost whether a drag has to be settled by
 * SnapKnob. The current state's knob image supplies the width for the right end, so without one
 * these paths leave the knob where it is.
 */
#include "ui/gameui/widgets/button/SSwitchButton.h"

#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"

#include <algorithm>
#include <cmath>

namespace CEGUI
{
namespace
{
SCursorNormalImage s_CursorNormalImage;
SCursorPushOffImage s_CursorPushOffImage;
SCursorPushOffDisable s_CursorPushOffDisable;
SCursorPos s_CursorPos;

// Any touch move this long after the press counts as a drag.
const float DRAG_DELAY = 0.1f;
} // namespace

PropertyInitializer SSwitchButton::d_propertyInitializer{
    &s_CursorNormalImage, &s_CursorPushOffImage, &s_CursorPushOffDisable, &s_CursorPos};

const char* const SSwitchButton::WidgetTypeName = "CEGUI/SSwitchButton";

SSwitchButton::SSwitchButton(const String& type, const String& name) : PropertyChain(type, name)
{
    setZOrderingEnabled(true);
}

// The position is neither clamped to the window nor allowed to change the selected state.
void SSwitchButton::SetCursorPos(const Point& pos)
{
    if (std::fabs(pos.d_x - m_CursorPos.d_x) <= 0.0001f &&
        std::fabs(pos.d_y - m_CursorPos.d_y) <= 0.0001f)
        return;
    m_CursorPos = pos;
    invalidateWithFlags(4);
}

void SSwitchButton::SetNormalImage(const ImageHashId& image)
{
    if (image == m_NormalImage)
        return;
    m_NormalImage = image;
    invalidateWithFlags(4);
}

void SSwitchButton::SetPushOffImage(const ImageHashId& image)
{
    if (image == m_PushOffImage)
        return;
    m_PushOffImage = image;
    invalidateWithFlags(4);
}

void SSwitchButton::SetGreyOff(bool grey)
{
    if (grey == m_GreyOff)
        return;
    m_GreyOff = grey;
    invalidateWithFlags(4);
}

const Image* SSwitchButton::GetKnobImage() const
{
    return PropertyHelper::imageHashIdToImage(isSelected() ? m_PushOffImage : m_NormalImage);
}

void SSwitchButton::SetSelected(bool on)
{
    if (on == isSelected())
        return;
    const Image* knob = GetKnobImage();
    if (knob == nullptr)
        return;
    // In a window 100 wide, a knob 30 wide goes to x = 70 for on. The width is that of the image
    // for the state being left, as the state changes only afterwards.
    m_CursorPos.d_x = on ? getAbsoluteWidth() - knob->getSize().d_width : 0.0f;
    // The base version is required: this class's setSelected forwards to SetSelected and would
    // recurse without end.
    ButtonBase::setSelected(on);
}

void SSwitchButton::onSelectStateChanged(WindowEventArgs& e)
{
    if (isSelected())
        moveToFront_impl(true, true);
    ButtonBase::onSelectStateChanged(e);
}

void SSwitchButton::MoveKnob(float dx)
{
    const Image* knob = GetKnobImage();
    if (knob == nullptr)
        return;
    const float end = std::max(0.0f, getAbsoluteWidth() - knob->getSize().d_width);
    m_CursorPos.d_x = std::min(std::max(m_CursorPos.d_x + dx, 0.0f), end);
    // With end = 70 the middle is 35, so x = 35 is still off and 36 is on. A knob as wide as the
    // window gives end = 0 and stays off.
    if (m_CursorPos.d_x <= end * 0.5f)
    {
        // The base call leaves the knob under the finger, where SetSelected would jump it to an
        // end.
        ButtonBase::setSelected(false);
    }
    else
    {
        ButtonBase::setSelected(true);
        d_hovering = false;
    }
}

bool SSwitchButton::SnapKnob()
{
    const Image* knob = GetKnobImage();
    if (knob == nullptr)
        return false;
    m_CursorPos.d_x = isSelected() ? getAbsoluteWidth() - knob->getSize().d_width : 0.0f;
    return true;
}

void SSwitchButton::onTouchDown(TouchEventArgs& e)
{
    ButtonBase::onTouchDown(e);
    captureInput();
}

void SSwitchButton::onTouchMove(TouchEventArgs& e)
{
    ButtonBase::onTouchMove(e);
    activate();
    captureInput();
    const System* system = System::getSingletonPtr();
    const float now = system ? system->getCurTimeElapsed() : 0.0f;
    if (now - m_PressTime >= DRAG_DELAY)
        m_Dragging = true;
    MoveKnob(e.position.d_x - e.previousposition.d_x);
    invalidateWithFlags(4);
}

void SSwitchButton::onTouchUp(TouchEventArgs& e)
{
    const bool dragged = m_Dragging;
    // Cleared before releaseInput, so that a capture loss raised by that call finds no drag to
    // settle.
    m_Dragging = false;
    releaseInput();
    if (dragged)
    {
        if (!SnapKnob())
            return;
    }
    else if (isTargetAt(e.position))
    {
        SetSelected(!isSelected());
    }
    ++e.handled;
    ButtonBase::onTouchUp(e);
    invalidateWithFlags(4);
}

void SSwitchButton::onCaptureLost(WindowEventArgs&)
{
    // The button base's handling is left out: no capture-lost event, pushed kept.
    if (!m_Dragging)
        return;
    if (!SnapKnob())
        return;
    m_Dragging = false;
}
} // namespace CEGUI
