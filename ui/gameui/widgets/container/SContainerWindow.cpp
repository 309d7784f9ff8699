/*
 * Follows one touch on the container or a descendant, turns it into a drag and measures its
 * velocity. The container's own touches come through the onTouch handlers and those of descendants
 * through the Preview ones; both lead to BeginTouch, TrackMove and EndTouch, which call the
 * virtual drag operations. Events carry screen pixels, while m_TouchDownPos, m_LastPos and
 * m_DragAxisPos hold window pixels, so points are converted before they are stored or compared.
 * StartFollowMotion and StepMotions fill and advance m_Motions, but nothing here applies the
 * resulting steps to any content.
 */
#include "ui/gameui/widgets/container/SContainerWindow.h"

#include "engine/base/system/STime.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <cmath>

namespace CEGUI
{
namespace
{
ContainerWindowProperties::SDragType s_DragType;
ContainerWindowProperties::STopOrLeftEdge s_TopOrLeftEdge;
ContainerWindowProperties::SBottomOrRightEdge s_BottomOrRightEdge;
ContainerWindowProperties::SSensitivity s_Sensitivity;
ContainerWindowProperties::SAutoMoveThreshold s_AutoMoveThreshold;
ContainerWindowProperties::STouchReleaseFactor s_TouchReleaseFactor;

const char* const VERT_DRAG = "VertDrag";
const char* const HORZ_DRAG = "HorzDrag";

/// A touch held this long (UI seconds) without moving far becomes a drag at its next move.
constexpr float HOLD_TO_DRAG = 0.4f;
/// Velocity samples closer than this (milliseconds) are skipped.
constexpr uint32_t MIN_SAMPLE_MS = 6;
/// A sample after a pause longer than this (milliseconds) replaces the velocity outright.
constexpr uint32_t BLEND_SPAN_MS = 100;
/// The finger-following motion's duration, seconds.
constexpr float FOLLOW_TIME = 0.07f;
/// More listed motions than this and no follow motion is added.
constexpr size_t MAX_MOTIONS = 30;

// Without a System the clock stays at 0. The touch-down time is then 0 too, which turns off the
// hold test in CheckDragStart and leaves distance as the only way to start a drag.
float UiClock()
{
    const System* system = System::getSingletonPtr();
    return system != nullptr ? system->getCurTimeElapsed() : 0.0f;
}

/// The touches the System holds; none without a System.
size_t HeldTouches()
{
    const System* system = System::getSingletonPtr();
    return system != nullptr ? system->getHeldTouchCount() : 0;
}

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

/// One velocity component after a sample of weight `weight`: blended with the previous one,
/// unless the direction reversed.
float Blend(float raw, float previous, float weight)
{
    // With previous 100 and weight 0.25, a raw 200 gives 125 and a raw 0 gives 75, so a short
    // standstill slows the velocity instead of wiping it out. A raw -200 is returned as it is, and
    // so is any nonzero raw value after a previous 0, whose sign matches nothing else.
    if (raw == 0.0f || Sign(raw) == Sign(previous))
        return raw * weight + previous * (1.0f - weight);
    return raw;
}
} // namespace

PropertyInitializer SContainerWindow::d_propertyInitializer{
    &s_DragType,    &s_TopOrLeftEdge,     &s_BottomOrRightEdge,
    &s_Sensitivity, &s_AutoMoveThreshold, &s_TouchReleaseFactor};

const char* const SContainerWindow::WidgetTypeName = "CEGUI/ContainerWindow";

SContainerWindowFactory SContainerWindowFactory::Instance;

SContainerWindow::SContainerWindow(const String& type, const String& name)
    : PropertyChain(type, name), m_DragAxisPos(0.0f), m_DragType(DT_HORIZONTAL),
      m_TouchDownTime(0.0f), m_Sensitivity(0.1f), m_AutoMoveThreshold(0.001f),
      m_TouchReleaseFactor(4.5f), m_Dragging(0), m_TouchDownPos(0.0f, 0.0f), m_LastPos(0.0f, 0.0f),
      m_Velocity(0.0f, 0.0f), m_LastSampleTime(0), m_PageSize{0.0f, 0.0f}, m_TouchActive(0),
      m_TouchId(NoTouch), m_CanDrag(1)
{
}

size_t SContainerWindow::GetUsedBytes() const
{
    // The motion list is counted by capacity, not size, because clearing a vector keeps its heap
    // block.
    return Window::GetUsedBytes() + sizeof(m_Motions) +
           m_Motions.capacity() * sizeof(SQuadraticInterpolation<float>) + sizeof(m_DragAxisPos) +
           sizeof(m_DragType) + sizeof(m_TouchDownTime) + sizeof(m_Sensitivity) +
           sizeof(m_AutoMoveThreshold) + sizeof(m_TouchReleaseFactor) + sizeof(m_Dragging) +
           sizeof(m_TouchDownPos) + sizeof(m_LastPos) + sizeof(m_Velocity) +
           sizeof(m_LastSampleTime) + sizeof(m_PageSize) + sizeof(m_TopOrLeftEdge) +
           sizeof(m_BottomOrRightEdge) + sizeof(m_TouchActive) + sizeof(m_TouchId) +
           sizeof(m_CanDrag);
}

// ---- Touch tracking --------------------------------------------------------------------------

bool SContainerWindow::IgnoresTouchDown(const TouchEventArgs& e) const
{
    // The System records a touch only after its touch-down was dispatched, so a held touch here
    // is the tracked finger still down; without one the tracked touch's release was lost.
    return m_TouchActive != 0 && e.id != m_TouchId && HeldTouches() != 0;
}

void SContainerWindow::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    if (IgnoresTouchDown(e))
        return;
    activate();
    // Captured input stays with the container instead of being passed on to its children.
    setDistributesCapturedInputs(false);
    captureInput();
    BeginTouch(e);
    RecordTouchDown(e.position);
}

// The touched descendant gets the capture here, not the container, so it keeps receiving its input
// until BeginDrag takes the capture over. Touches on the container itself are left to onTouchDown,
// so that one touch is not begun twice.
void SContainerWindow::onTouchDownPreview(TouchEventArgs& e)
{
    if (e.window == this || e.window == nullptr || IgnoresTouchDown(e))
        return;
    e.window->activate();
    e.window->captureInput();
    BeginTouch(e);
    RecordTouchDown(e.position);
    fireEvent(SUIE_ContainerChildDown, e);
}

void SContainerWindow::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    if (Tracks(e))
        TrackMove(e);
}

void SContainerWindow::onTouchMovePreview(TouchEventArgs& e)
{
    if (e.window == this || !Tracks(e))
        return;
    // Taken here, the move is no longer the touched window's own.
    ++e.handled;
    TrackMove(e);
}

void SContainerWindow::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    // Only another finger's release is turned away. With no touch tracked, a release still reaches
    // EndTouch, so an EndDrag override must cope with a call that no BeginTouch preceded.
    if (m_TouchActive != 0 && e.id != m_TouchId)
        return;
    EndTouch(e);
}

void SContainerWindow::onTouchUpPreview(TouchEventArgs& e)
{
    if (e.window == this || e.window == nullptr || (m_TouchActive != 0 && e.id != m_TouchId))
        return;
    e.window->releaseInput();
    // The event goes out with new arguments that name the container as the window and copy only
    // the position. What a subscriber marks on them, such as handled, does not reach e.
    TouchEventArgs up(this);
    up.position = e.position;
    fireEvent(SUIE_ContainerChildUp, up);
    EndTouch(e);
}

void SContainerWindow::updateSelf(float elapsed)
{
    Window::updateSelf(elapsed);
    UpdateMotion(elapsed);
}

void SContainerWindow::TrackMove(TouchEventArgs& e)
{
    if (m_Dragging == 0)
        CheckDragStart(e.position);
    // Runs for each tracked move, even before a drag has started, so an override that moves
    // content has to check m_Dragging itself.
    DragMove(e.position, e.previousposition);
}

void SContainerWindow::EndTouch(TouchEventArgs& e)
{
    // The order matters to EndDrag overrides: they already see no active touch and no capture, but
    // can still read m_TouchDownTime to learn how long the touch lasted.
    m_TouchActive = 0;
    m_TouchId = NoTouch;
    releaseInput();
    EndDrag(e.position, e.previousposition);
    m_TouchDownTime = 0.0f;
}

// Two clocks are started: the UI clock for the hold test and the millisecond clock for velocity
// samples. m_TouchDownPos is not set here; the touch-down handlers must call RecordTouchDown as
// well, or CheckDragStart would measure from the previous touch.
void SContainerWindow::BeginTouch(TouchEventArgs& e)
{
    m_TouchDownTime = UiClock();
    m_TouchActive = 1;
    m_TouchId = e.id;
    m_LastPos = CoordConverter::screenToWindow(this, &e.position);
    m_Velocity = Vector2(0.0f, 0.0f);
    m_LastSampleTime = SGetMilliSecondes();
}

void SContainerWindow::RecordTouchDown(const Vector2& position)
{
    m_TouchDownPos = CoordConverter::screenToWindow(this, &position);
}

// ---- Dragging --------------------------------------------------------------------------------

void SContainerWindow::CheckDragStart(const Vector2& position)
{
    if (m_CanDrag == 0)
        return;
    const Vector2 point = CoordConverter::screenToWindow(this, &position);
    const Vector2 moved = point - m_TouchDownPos;
    const Vector2 inches = CoordConverter::windowToDeviceInch(this, &moved);
    // Inches keep the threshold the same on screens of different density. Each axis is tested
    // alone, so at a sensitivity of 0.1 a move of 0.08 on both does not count as far. Movement
    // across the drag axis counts as well, since m_DragType is not consulted.
    const bool far =
        std::fabs(inches.d_x) >= m_Sensitivity || std::fabs(inches.d_y) >= m_Sensitivity;
    const float now = UiClock();
    const bool held = m_TouchDownTime > 0.0f && now - m_TouchDownTime > HOLD_TO_DRAG;
    if (!far && !held)
        return;
    // Must come before the velocity is set, because BeginDrag resets it to zero. A move of 60
    // pixels in 0.2 s then gives 300 pixels per second; with almost no time elapsed the division
    // is skipped and the velocity stays zero.
    BeginDrag(point);
    const float seconds = now - m_TouchDownTime;
    if (std::fabs(seconds) > Still)
        m_Velocity = Vector2(moved.d_x / seconds, moved.d_y / seconds);
}

void SContainerWindow::BeginDrag(const Vector2& position)
{
    if (m_Dragging != 0)
        return;
    WindowEventArgs args(this);
    // Subscribers run before m_Dragging is set, so IsDraging still returns false to them.
    fireEvent(EventDragStarted, args);
    activate();
    setDistributesCapturedInputs(false);
    // Takes the input from the descendant that onTouchDownPreview captured it for; from here on
    // the finger belongs to the container.
    captureInput();
    m_Dragging = 1;
    m_LastPos = position;
    m_Velocity = Vector2(0.0f, 0.0f);
    m_LastSampleTime = SGetMilliSecondes();
    m_DragAxisPos = AlongAxis(position);
}

void SContainerWindow::EndDrag(const Vector2& position, const Vector2&)
{
    SampleVelocity(position);
}

void SContainerWindow::DragMove(const Vector2& position, const Vector2&)
{
    // The event's previous position goes unused: samples can be skipped, so the distance has to be
    // measured from m_LastPos, the last point actually sampled.
    SampleVelocity(position);
}

void SContainerWindow::SampleVelocity(const Vector2& position)
{
    const Vector2 point = CoordConverter::screenToWindow(this, &position);
    // Unsigned: the clock's wrap gives the right span.
    const uint32_t ms = SGetMilliSecondes() - m_LastSampleTime;
    // A skipped sample leaves the last point and time untouched, so short steps add up: of two
    // moves 3 ms apart, the second sees 6 ms and the whole distance. This also keeps the divisor
    // below above zero.
    if (ms < MIN_SAMPLE_MS)
        return;
    const float seconds = static_cast<float>(ms) / 1000.0f;
    const Vector2 raw((point.d_x - m_LastPos.d_x) / seconds, (point.d_y - m_LastPos.d_y) / seconds);
    Vector2 velocity = raw;
    const bool wasMoving = std::fabs(m_Velocity.d_x) > Still || std::fabs(m_Velocity.d_y) > Still;
    if (wasMoving && ms <= BLEND_SPAN_MS)
    {
        // A 25 ms sample weighs 0.25. At 100 ms the weight reaches 1 and the result equals the raw
        // velocity, so there is no jump where blending stops.
        const float weight = static_cast<float>(ms) / static_cast<float>(BLEND_SPAN_MS);
        velocity.d_x = Blend(raw.d_x, m_Velocity.d_x, weight);
        velocity.d_y = Blend(raw.d_y, m_Velocity.d_y, weight);
    }
    m_LastPos = point;
    m_Velocity = velocity;
    m_LastSampleTime = SGetMilliSecondes();
}

void SContainerWindow::StartFollowMotion(float target)
{
    if (m_Motions.size() > MAX_MOTIONS)
        return;
    // From 100 to a target of 170 the delta is 70, giving a speed of 1000 pixels per second for
    // 0.07 s. m_Target receives this distance, not the position. m_DragAxisPos is left unchanged,
    // so the code applying the steps must advance it, or the next call counts the same distance
    // again.
    const float delta = target - m_DragAxisPos;
    if (std::fabs(delta) < Still)
        return;
    SQuadraticInterpolation<float> follow;
    follow.m_Mode = SQuadraticInterpolation<float>::MODE_PHYSICS;
    follow.m_Active = 1;
    follow.m_Speed = delta / FOLLOW_TIME;
    follow.m_Acceleration = 0.0f;
    follow.m_Duration = FOLLOW_TIME;
    follow.m_Elapsed = 0.0;
    follow.m_Target = delta;
    m_Motions.clear();
    m_Motions.push_back(follow);
}

float SContainerWindow::AlongAxis(const Vector2& point) const
{
    return m_DragType == DT_HORIZONTAL ? point.d_x : point.d_y;
}

float SContainerWindow::StepMotions(float elapsed, float* meanSpeed)
{
    float steps = 0.0f;
    float speeds = 0.0f;
    int count = 0;
    for (auto motion = m_Motions.begin(); motion != m_Motions.end();)
    {
        // A result of 0 ends the motion, and its last step is not added to the sum. The walk goes
        // on from the iterator that erase returns, as the old one is no longer valid.
        if (motion->Interpolation(elapsed) == 0)
        {
            motion = m_Motions.erase(motion);
            continue;
        }
        // Steps add up while speeds are averaged: two motions with steps 2 and 3 and speeds 100
        // and 300 yield a step of 5 and a mean speed of 200.
        steps += motion->m_Step;
        speeds += motion->m_Speed;
        ++count;
        ++motion;
    }
    *meanSpeed = count != 0 ? speeds / static_cast<float>(count) : 0.0f;
    return steps;
}

void SContainerWindow::UpdateMotion(float)
{
}

void SContainerWindow::onSelWndChanged(WindowEventArgs& e)
{
    fireEvent(EventSelWndChanged, e);
}

void SContainerWindow::SnapBack(const Vector2&)
{
}

// ---- Properties ------------------------------------------------------------------------------

String SContainerWindow::GetDragTypeName() const
{
    return String(m_DragType == DT_VERTICAL ? VERT_DRAG : HORZ_DRAG);
}

void SContainerWindow::SetDragTypeName(const String& name)
{
    // The name itself is not kept: "Normal", which the property's help text offers, is stored as
    // DT_HORIZONTAL and reads back as "HorzDrag".
    m_DragType = name == String(VERT_DRAG) ? DT_VERTICAL : DT_HORIZONTAL;
}

void SContainerWindow::SetTopOrLeftEdge(const String& image)
{
    // Setting the same name again, as when a layout is reapplied, does not invalidate the window.
    if (image == m_TopOrLeftEdge)
        return;
    m_TopOrLeftEdge = image;
    invalidateWithFlags(4);
}

void SContainerWindow::SetBottomOrRightEdge(const String& image)
{
    if (image == m_BottomOrRightEdge)
        return;
    m_BottomOrRightEdge = image;
    invalidateWithFlags(4);
}

namespace ContainerWindowProperties
{
// The default text names the same axis as the constructor's DT_HORIZONTAL.
SDragType::SDragType()
    : SAccessorProperty("DragType", "Set DragType: Normal/VertDrag/HorzDrag", "string", HORZ_DRAG)
{
}

STopOrLeftEdge::STopOrLeftEdge() : SAccessorProperty("TopOrLeftEdge", "", "image", "")
{
}

SBottomOrRightEdge::SBottomOrRightEdge() : SAccessorProperty("BottomOrRightEdge", "", "image", "")
{
}

SSensitivity::SSensitivity()
    : SAccessorProperty("SSensitivity", "Sensitivity of switch page", "float", "0.0016")
{
}

SAutoMoveThreshold::SAutoMoveThreshold()
    : SAccessorProperty("SAutoMoveThreshold", "Threshold of auto moving", "float", "200")
{
}

STouchReleaseFactor::STouchReleaseFactor()
    : SAccessorProperty("STouchReleaseFactor", "Factor of TouchUp", "float", "4.5")
{
}
} // namespace ContainerWindowProperties
} // namespace CEGUI
