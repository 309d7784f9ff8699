// The table's scrolling: the container's offset and the scroll bars follow each other, a finger
// drags the lines vertically, a fast release glides on and slows to rest, a tap selects a line.
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/table/STable.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"

#include <cmath>

namespace CEGUI
{
namespace
{
/// A first move shorter than this share of the display height, squared, is no drag (4 %).
constexpr float DRAG_THRESHOLD_SQUARED = 0.0016f;
/// Seconds over which the vertical scroll bar fades out after a drag.
constexpr float BAR_FADE_SECONDS = 2.0f;
/// A glide starts at this share of the release speed.
constexpr float GLIDE_SHARE = 0.5f;
/// The release speed is measured over at most this many seconds.
constexpr float SAMPLE_SECONDS = 0.2f;

// Gives 0 while there is no renderer, so a caller has to test the result before dividing by it.
float DisplayHeight()
{
    const System* system = System::getSingletonPtr();
    if (system == nullptr || system->getRenderer() == nullptr)
        return 0.0f;
    return system->getRenderer()->getDisplaySize().d_height;
}

/// Whether `value` cut to an integer (toward zero) is below zero.
bool TruncatedNegative(float value)
{
    // Fractions above -1 do not count as negative: -0.7 gives false, -1.2 gives true.
    return std::trunc(value) < 0.0f;
}
} // namespace

// The container and both scroll bars must exist before this is called.
void STable::SubscribeChildren()
{
    m_Container->subscribeEvent(EventTouchMove,
                                Event::Subscriber(&STable::OnContainerTouchMove, this));
    m_Container->subscribeEvent(EventTouchDown,
                                Event::Subscriber(&STable::OnContainerTouchDown, this));
    m_Container->subscribeEvent(EventTouchClick,
                                Event::Subscriber(&STable::OnContainerTouchClick, this));
    m_Container->subscribeEvent(EventTouchUp, Event::Subscriber(&STable::OnContainerTouchUp, this));
    m_HScrollbar->subscribeEvent(EventScrollPositionChanged,
                                 Event::Subscriber(&STable::OnHorzScrollChanged, this));
    m_VScrollbar->subscribeEvent(EventScrollPositionChanged,
                                 Event::Subscriber(&STable::OnVertScrollChanged, this));
}

// The distance the lines can scroll, in pixels: a container 900 high in a table 300 high gives
// 600. It is zero or negative when the container is no higher than the table.
float STable::VertRange() const
{
    return m_Container->getAbsoluteHeight() - getAbsoluteHeight();
}

// Derives the bar positions from the container's offset, the inverse of the two handlers below.
// With a range of 600, an offset of -150 gives 0.25, and the handler turns 0.25 back into -150, so
// bar and container settle on the same place. Content that fits puts its bar at 0.
void STable::UpdateScrollbars()
{
    if (m_Container == nullptr)
        return;
    if (m_HScrollbar != nullptr)
    {
        const float content = GetTotalItemsWidth();
        float position = 0.0f;
        if (content > 0.0f && content > getAbsoluteWidth())
            position = -m_Container->getAbsoluteXPosition() /
                       (m_Container->getAbsoluteWidth() - getAbsoluteWidth());
        m_HScrollbar->setScrollPosition(position);
    }
    if (m_VScrollbar != nullptr)
    {
        const float content = GetTotalItemsHeight();
        float position = 0.0f;
        if (content > 0.0f && content > getAbsoluteHeight())
            position = -m_Container->getAbsoluteYPosition() / VertRange();
        m_VScrollbar->setScrollPosition(position);
    }
}

bool STable::OnHorzScrollChanged(const EventArgs& /*e*/)
{
    if (m_HScrollbar == nullptr || m_Container == nullptr)
        return false;
    const float range = m_Container->getAbsoluteWidth() - getAbsoluteWidth();
    // The container moves against the bar, hence the minus sign. One narrower than the table is
    // held at 0.
    const float offset = range < 0.0f ? 0.0f : -m_HScrollbar->getScrollPosition() * range;
    m_Container->setXPosition(UDim(0.0f, offset));
    return true;
}

bool STable::OnVertScrollChanged(const EventArgs& /*e*/)
{
    if (m_VScrollbar == nullptr || m_Container == nullptr)
        return false;
    const float range = VertRange();
    const float offset = range < 0.0f ? 0.0f : -m_VScrollbar->getScrollPosition() * range;
    m_Container->setYPosition(UDim(0.0f, offset));
    return true;
}

// Callers check the vertical bar first. The events fire only when an end is newly reached, which
// is why the old position is read before it is replaced: 0.98 to 1.03 fires the ending event,
// while a further move from 1 does not.
void STable::ScrollVertTo(float position)
{
    const float old = m_VScrollbar->getScrollPosition();
    m_VScrollbar->setScrollPosition(position);
    WindowEventArgs args(this);
    if (position <= 0.0f && old > 0.0f)
        fireEvent(SUIE_DragToBeginning, args);
    else if (position >= 1.0f && old < 1.0f)
        fireEvent(SUIE_DragToEnding, args);
}

void STable::ShowVertScrollbar()
{
    if (m_VScrollbar == nullptr)
        return;
    if (!m_VScrollbar->isVisible(true))
        m_VScrollbar->show();
    // A fade still running would go on lowering the alpha set next.
    m_VScrollbar->stopAlphaFading();
    m_VScrollbar->setAlpha(1.0f);
}

void STable::FadeVertScrollbar()
{
    if (m_VScrollbar != nullptr)
        m_VScrollbar->startAlphaFading(0.0f, BAR_FADE_SECONDS, CURVE_LINEAR);
}

void STable::StopInertia()
{
    m_InertiaVelocity = 0.0f;
    m_InertiaDeceleration = 0.0f;
    m_InertiaActive = 0;
}

// A new touch halts a running glide and restarts the speed measurement. The pending flag stays 1
// until a move counts as a drag; the click handler uses it to tell a tap from a drag, and
// updateSelf takes no speed samples meanwhile.
bool STable::OnContainerTouchDown(const EventArgs& e)
{
    // Anyone may fire the event, with any arguments: only a touch's are read.
    const auto* args = dynamic_cast<const TouchEventArgs*>(&e);
    if (m_Container == nullptr || args == nullptr)
        return false;
    const TouchEventArgs& touch = *args;
    StopInertia();
    m_TouchPending = 1;
    m_TouchStart = touch.position;
    m_TravelledDistance = 0.0f;
    m_TouchSpeed = 0.0f;
    m_LastY = touch.position.d_y;
    m_SampleTime = 0.0f;
    return true;
}

bool STable::OnContainerTouchMove(const EventArgs& e)
{
    const auto* args = dynamic_cast<const TouchEventArgs*>(&e);
    if (args == nullptr)
        return false;
    const TouchEventArgs& touch = *args;
    const float y = touch.position.d_y;
    if (m_TouchPending != 0)
    {
        const float display = DisplayHeight();
        // On a display 1000 high, 30 pixels give 0.03, squared 0.0009, and are ignored; 50 give
        // 0.0025 and start the drag. Squaring treats both directions alike. Without a display
        // height the share is 0 and no drag starts.
        const float share = display > 0.0f ? (y - m_TouchStart.d_y) / display : 0.0f;
        if (share * share < DRAG_THRESHOLD_SQUARED)
            return false;
    }
    if (m_VScrollbar == nullptr || m_Container == nullptr)
        return false;
    const float range = VertRange();
    const float old = m_VScrollbar->getScrollPosition();
    // With a range of 600, a finger moving 60 pixels down lowers the position by 0.1, so the lines
    // follow it. Only the step since the previous event counts, so the distance spent reaching the
    // threshold is not caught up.
    const float moved = range > 0.0f ? (y - touch.previousposition.d_y) / range : 0.0f;
    ScrollVertTo(old - moved);
    ShowVertScrollbar();
    if (m_TouchPending != 0)
    {
        // Capturing keeps the moves coming when the finger leaves the container. Clearing the flag
        // makes this happen once per drag.
        m_Container->captureInput();
        m_TouchPending = 0;
    }
    // OnContainerTouchUp leaves a zero start, which is replaced here by the current position.
    if (m_TouchStart.d_y == 0.0f)
        m_TouchStart = touch.position;
    // The path adds up in both directions and feeds the speed, while the displacement keeps its
    // sign and gives the glide its direction: 30 down and 10 up make a path of 40 and a
    // displacement of 20.
    m_TravelledDistance += std::fabs(y - m_LastY);
    m_LastY = y;
    m_Displacement = y - m_TouchStart.d_y;
    return true;
}

bool STable::OnContainerTouchClick(const EventArgs& e)
{
    if (m_Container == nullptr)
        return false;
    // A tap that ends a drag selects nothing.
    const auto* args = dynamic_cast<const TouchEventArgs*>(&e);
    if (m_TouchPending == 0 || args == nullptr)
        return true;
    const TouchEventArgs& touch = *args;
    // The line is selected before the click is passed on, so the table's click handling already
    // finds the new selection.
    SetSelectedLine(GetLineAtPos(touch.position));
    TouchEventArgs copy(touch);
    onTouchClick(copy);
    return true;
}

bool STable::OnContainerTouchUp(const EventArgs& e)
{
    const auto* args = dynamic_cast<const TouchEventArgs*>(&e);
    if (args == nullptr)
        return false;
    // A slow release fades the bar at once; otherwise the glide fades it when it ends.
    if (m_TouchSpeed < m_Sensitivity)
    {
        FadeVertScrollbar();
    }
    else
    {
        m_InertiaVelocity = m_TouchSpeed * GLIDE_SHARE;
        if (m_Displacement < 0.0f)
            m_InertiaVelocity = -m_InertiaVelocity;
        // The deceleration is the negated starting velocity, so a glide would take one second to
        // reach rest. A release at 800 pixels per second after an upward drag starts at -400 and
        // gains 400 per second.
        m_InertiaDeceleration = -m_InertiaVelocity;
        m_InertiaActive = 1;
    }
    m_TouchStart = Vector2(0.0f, 0.0f);
    if (m_Container != nullptr)
        m_Container->releaseInput();
    TouchEventArgs copy(*args);
    fireEvent(EventTouchUp, copy);
    return true;
}

void STable::updateSelf(float elapsed)
{
    Window::updateSelf(elapsed);
    if (m_InertiaActive != 0)
    {
        const float velocity = m_InertiaVelocity;
        const float deceleration = m_InertiaDeceleration;
        // Distance under constant deceleration: -400 with 400 over 0.1 seconds gives -40 + 2 = -38
        // pixels, and the velocity becomes -360.
        const float distance = velocity * elapsed + 0.5f * deceleration * elapsed * elapsed;
        m_InertiaVelocity = velocity + deceleration * elapsed;
        // The glide ends once velocity and deceleration no longer have opposite signs, or when a
        // step is shorter than one pixel.
        if (TruncatedNegative(deceleration) == TruncatedNegative(velocity) ||
            std::trunc(distance) == 0.0f)
        {
            StopInertia();
            FadeVertScrollbar();
        }
        // The last step is still applied; its distance was computed before StopInertia cleared the
        // fields.
        if (m_VScrollbar != nullptr && m_Container != nullptr)
        {
            const float range = VertRange();
            if (range > 0.0f)
                ScrollVertTo(m_VScrollbar->getScrollPosition() - distance / range);
        }
    }
    if (m_TouchPending == 0)
    {
        // Starting a new window keeps the speed recent: a finger that stops and rests ends up with
        // a speed of 0.
        if (m_SampleTime > SAMPLE_SECONDS)
        {
            m_SampleTime = 0.0f;
            m_TravelledDistance = 0.0f;
            m_TouchSpeed = 0.0f;
        }
        else
        {
            // This frame's time is included: 60 pixels over 0.1 + 0.02 seconds give 500 pixels per
            // second.
            m_TouchSpeed = m_TravelledDistance / (m_SampleTime + elapsed);
        }
        m_SampleTime += elapsed;
    }
}
} // namespace CEGUI
