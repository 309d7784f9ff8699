/*
 * Turns a drag into a page-turn event without moving any window. Touch-down fixes the starting
 * point, finger moves start follow motions, and the frame update adds their steps to the axis
 * position. Lifting the finger only clears a flag; the next update applies its steps first and
 * then judges the swipe, so the last movement still counts.
 */
#include "ui/gameui/widgets/container/SMoveContainer.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <cmath>
#include <initializer_list>

namespace CEGUI
{
namespace
{
/// The fraction of its size a swipe must exceed, and the braking of the release speed.
constexpr float NEXT_PAGE_SCALE = 0.3f;
constexpr float INERTIA_ACCELERATION = 200.0f;
} // namespace

// The class adds no properties of its own.
PropertyInitializer SMoveContainer::d_propertyInitializer{std::initializer_list<Property*>{}};

const char* const SMoveContainer::WidgetTypeName = "CEGUI/MoveContainer";

SMoveWindowFactory SMoveWindowFactory::Instance;

SMoveContainer::SMoveContainer(const String& type, const String& name)
    : PropertyChain(type, name), m_NextPageScale(NEXT_PAGE_SCALE),
      m_InertiaAcceleration(INERTIA_ACCELERATION)
{
}

void SMoveContainer::RecordTouchDown(const Vector2& position)
{
    SContainerWindow::RecordTouchDown(position);
    // Motions left from an earlier drag would otherwise shift the new one.
    m_Motions.clear();
    m_DragAxisPos = AlongAxis(m_TouchDownPos);
}

void SMoveContainer::DragMove(const Vector2& position, const Vector2& previous)
{
    if (m_Dragging == 0)
        return;
    // A move that is still on both axes adds no velocity sample and no motion.
    if (std::fabs(position.d_x - previous.d_x) <= Still &&
        std::fabs(position.d_y - previous.d_y) <= Still)
        return;
    SampleVelocity(position);
    const Vector2 point = CoordConverter::screenToWindow(this, &position);
    StartFollowMotion(AlongAxis(point));
}

void SMoveContainer::EndDrag(const Vector2&, const Vector2&)
{
    m_TouchActive = 0;
}

void SMoveContainer::UpdateMotion(float elapsed)
{
    if (m_Dragging == 0)
        return;
    float meanSpeed = 0.0f;
    m_DragAxisPos += StepMotions(elapsed, &meanSpeed);
    if (m_TouchActive == 0)
        OnRelease(meanSpeed);
}

void SMoveContainer::OnRelease(float velocity)
{
    float carried = 0.0f;
    // The stopping distance is the speed squared over twice the braking, with the sign put back
    // after squaring: -400 pixels per second against 200 carries -400 pixels.
    if (std::fabs(velocity) > Still)
        carried =
            (velocity > 0.0f ? 1.0f : -1.0f) * velocity * velocity * 0.5f / m_InertiaAcceleration;
    const float end = carried + m_DragAxisPos;
    const Size& size = getPixelSize();
    int turn = 0;
    if (m_DragType == DT_HORIZONTAL)
    {
        const float distance = end - m_TouchDownPos.d_x;
        // On a 1000-pixel width the limit is 300, so a 50-pixel drag to the left that carries 400
        // more turns to the next item.
        if (std::fabs(distance) > m_NextPageScale * size.d_width)
            turn = distance < 0.0f ? SUIE_TurnToNext : SUIE_TurnToLast;
    }
    else
    {
        const float distance = end - m_TouchDownPos.d_y;
        // The signs are opposite to the horizontal case: here a positive distance means next.
        if (std::fabs(distance) > m_NextPageScale * size.d_height)
            turn = distance > 0.0f ? SUIE_TurnToNext : SUIE_TurnToLast;
    }
    if (turn != 0)
    {
        WindowEventArgs args(this);
        fireEvent(turn, args);
    }
    // Cleared after the turn event but before the end event, so handlers of the latter see the
    // drag as over.
    m_Dragging = 0;
    WindowEventArgs ended(this);
    fireEvent(EventDragEnded, ended);
}

Window* SMoveWindowFactory::createWindow(const String& name)
{
    Window* window = SWidgetFactory::createWindow(name);
    SMoveContainer* container = static_cast<SMoveContainer*>(window);
    // Repeats the constructor's start values.
    container->SetNextPageScale(NEXT_PAGE_SCALE);
    container->SetInertiaAccel(INERTIA_ACCELERATION);
    return window;
}
} // namespace CEGUI
