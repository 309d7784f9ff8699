/*
 * Scrolls one content window inside a clipped view along a single drag axis and keeps its two
 * scroll bars in step. Touch handlers turn finger moves into entries of m_Motions; UpdateMotion
 * advances those once per pulse, adds up their displacement and hands it to ScrollContent, the one
 * place that applies a motion to the content. Content moves come back through the EventMoved
 * subscription, which updates the bars. m_SlideState decides what follows a motion: idle, gliding
 * or springing back. initialiseComponents must find the content first, since the touch and motion
 * methods return at once without it.
 */
#include "ui/gameui/widgets/container/SSlideContainer.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/anim/CurveType.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/Thumb.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace CEGUI
{
namespace
{
// Objects of one source file are constructed in the order of their definitions, so these four
// properties exist before d_propertyInitializer, further down, is built from their addresses.
SlideContainerProperties::SScrollHideTime s_ScrollHideTime;
SlideContainerProperties::SInertiaAcceleration s_InertiaAcceleration;
SlideContainerProperties::SOutAreaResistance s_OutAreaResistance;
SlideContainerProperties::SSpringResistance s_SpringResistance;

using SlideMotion = SQuadraticInterpolation<float>;

/// The settling of the content, seconds.
constexpr float SLIDE_SETTLE_TIME = 0.3f;
/// The fading out of the scroll bar, seconds.
constexpr float SLIDE_BAR_FADE_TIME = 2.0f;
/// Slower than this (pixels per second) a content springs back eased, whatever its direction.
constexpr float SLIDE_SLOW_SPRING_SPEED = 0.3f;
/// The eased spring-back lasts the resistance times this plus `SLIDE_SPRING_BASE_TIME` seconds; the
/// factor is the float one step below 0.6.
constexpr float SLIDE_SPRING_TIME_FACTOR = 0.59999996f;
// Shared by both kinds of spring-back: changing it shifts the eased duration as well as the
// shortest and the longest braking time.
constexpr float SLIDE_SPRING_BASE_TIME = 0.1f;
/// The braking spring-back: `SLIDE_SPRING_BASE_TIME` seconds up to `SLIDE_BRAKE_FREE_SPEED` inches
/// per second, one more tenth at `SLIDE_BRAKE_MAX_SPEED` and above.
constexpr float SLIDE_BRAKE_FREE_SPEED = 0.55f;
// Also the cap on the speed used for the braking time, which therefore never exceeds 0.2 s.
constexpr float SLIDE_BRAKE_MAX_SPEED = 15.0f;
/// The glide lasts its speed (inches per second) over the release factor, within these bounds.
constexpr float SLIDE_MIN_GLIDE_TIME = 0.6f;
constexpr float SLIDE_MAX_GLIDE_TIME = 1.2f;
/// Drawing changed.
constexpr uint32 SLIDE_REDRAW_REASON = 4;

void SlideLog(const char* text)
{
    // Without a System object the message is dropped, so a container can be set up before or
    // without one.
    if (System* system = System::getSingletonPtr())
        system->logMessage(text);
}

/// The direct child of `parent` named `name`, or null.
Window* FindSlidePart(const Window& parent, const String& name)
{
    // Grandchildren are not searched, and of two children with the same name the first in the list
    // wins.
    for (Window* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
    }
    return nullptr;
}

/// Positive or not: the two directions the motions tell apart.
bool IsForward(float value)
{
    // Zero counts as not forward, so a speed going from 0 to a positive value reads as a change of
    // direction.
    return value > 0.0f;
}
} // namespace

PropertyInitializer SSlideContainer::d_propertyInitializer{
    &s_ScrollHideTime, &s_InertiaAcceleration, &s_OutAreaResistance, &s_SpringResistance};

const char* const SSlideContainer::WidgetTypeName = "CEGUI/SlideContainer";
const char* const SSlideContainer::ContainerNameSuffix = "__auto_container__";
const char* const SSlideContainer::HScrollbarNameSuffix = "__auto_h_scrollbar__";
const char* const SSlideContainer::VScrollbarNameSuffix = "__auto_v_scrollbar__";

// WidgetTypeName is constant-initialised from a literal, so it already has its value when this
// object's constructor reads it.
SSlideWindowFactory SSlideWindowFactory::Instance;

SSlideContainer::SSlideContainer(const String& type, const String& name)
    : PropertyChain(type, name), m_Container(nullptr), m_HScrollbar(nullptr), m_VScrollbar(nullptr),
      m_SlideState(SS_IDLE), m_ScrollbarHideCountdown(0.0f), m_ScrollHideTime(1.0f),
      m_InertiaAcceleration(640.0f), m_OutAreaResistance(0.45f), m_SpringResistance(0.01f)
{
    // A base class member, so it cannot stand in the initialiser list above.
    m_DragType = DT_VERTICAL;
}

// ---- Parts -----------------------------------------------------------------------------------

void SSlideContainer::initialiseComponents()
{
    // A second call must drop the old subscription first, or the earlier connection would go on
    // calling OnContentMoved beside the new one.
    if (m_ContentMoved.isValid())
        m_ContentMoved->disconnect();
    // The part's name is this window's own name plus the suffix: a container named "List" looks
    // for "List__auto_container__".
    m_Container = FindSlidePart(*this, getName() + ContainerNameSuffix);
    if (m_Container == nullptr)
    {
        SlideLog("SSlideContainer::initialiseComponents: m_Container is null. ");
        return;
    }
    // The cast gives null both for a missing child and for a child that is no Scrollbar. Either
    // way setup ends here, with the content known but its moves not subscribed and its auto-moving
    // time not set.
    m_HScrollbar = dynamic_cast<Scrollbar*>(FindSlidePart(*this, getName() + HScrollbarNameSuffix));
    if (m_HScrollbar == nullptr)
    {
        SlideLog("SSlideContainer::initialiseComponents: m_HScrollbar is null. ");
        return;
    }
    m_VScrollbar = dynamic_cast<Scrollbar*>(FindSlidePart(*this, getName() + VScrollbarNameSuffix));
    if (m_VScrollbar == nullptr)
    {
        SlideLog("SSlideContainer::initialiseComponents: m_VScrollbar is null. ");
        return;
    }
    for (Scrollbar* bar : {m_HScrollbar, m_VScrollbar})
    {
        bar->setClippedByParent(false);
        // The bars stay hidden until the first content move makes ShowScrollbar turn one of them
        // on.
        bar->setVisible(false);
    }
    m_ContentMoved = m_Container->subscribeEvent(
        EventMoved, Event::Subscriber(&SSlideContainer::OnContentMoved, this));
    m_Container->setAutoMovingTime(SLIDE_SETTLE_TIME);
}

void SSlideContainer::onChildRemoved(WindowEventArgs& e)
{
    SContainerWindow::onChildRemoved(e);
    if (e.window == m_Container)
    {
        // The content lives on elsewhere: it must not call back into this container.
        if (m_ContentMoved.isValid())
            m_ContentMoved->disconnect();
        m_Container = nullptr;
        // Motions left here would resume on the next content that initialiseComponents finds.
        m_Motions.clear();
        m_SlideState = SS_IDLE;
    }
    // Null is a valid state for a bar: FollowContent, ShowScrollbar and UpdateScrollbarFade all
    // skip it.
    if (e.window == m_HScrollbar)
        m_HScrollbar = nullptr;
    if (e.window == m_VScrollbar)
        m_VScrollbar = nullptr;
}

// ---- Geometry along the axis -----------------------------------------------------------------

float SSlideContainer::ContentPos() const
{
    // Needs a non-null m_Container, which callers check. The position is relative to the view's
    // start: with a content of 1000 in a view of 400, values from -600 (end shown) to 0 (start
    // shown) are in bounds.
    return m_DragType == DT_HORIZONTAL ? m_Container->getAbsoluteXPosition()
                                       : m_Container->getAbsoluteYPosition();
}

float SSlideContainer::ContentLen() const
{
    return m_DragType == DT_HORIZONTAL ? m_Container->getAbsoluteWidth()
                                       : m_Container->getAbsoluteHeight();
}

float SSlideContainer::ViewLen() const
{
    return m_DragType == DT_HORIZONTAL ? getAbsoluteWidth() : getAbsoluteHeight();
}

bool SSlideContainer::IsDraggable() const
{
    // The extra pixel keeps rounding in the layout from making a fitting content draggable: 401 in
    // a view of 400 stays put.
    return ContentLen() > ViewLen() + 1.0f;
}

float SSlideContainer::InchesPerSecond(float speed) const
{
    if (m_DragType == DT_HORIZONTAL)
    {
        const Vector2 pixels(speed, 0.0f);
        return std::fabs(CoordConverter::windowToDeviceInch(this, &pixels).d_x);
    }
    const Vector2 pixels(0.0f, speed);
    return std::fabs(CoordConverter::windowToDeviceInch(this, &pixels).d_y);
}

int SSlideContainer::IsOutOfArea()
{
    if (m_Container == nullptr)
        return 0;
    const float p = ContentPos();
    // A content shorter than the view also gives 1, even at position 0 (0 + 300 < 400).
    // StartSpringBack therefore sorts out short contents itself.
    return p > 0.0f || p + ContentLen() < ViewLen() ? 1 : 0;
}

// ---- Touches ---------------------------------------------------------------------------------

void SSlideContainer::RecordTouchDown(const Vector2& position)
{
    if (m_Container == nullptr)
        return;
    SContainerWindow::RecordTouchDown(position);
    // Starting point of the axis position that UpdateMotion moves on by each displacement; it is
    // read from m_TouchDownPos, so the base call has to come first.
    m_DragAxisPos = AlongAxis(m_TouchDownPos);
    // A settling still under way would keep pulling the content away from the finger.
    if (m_Container->isAutoMoving())
        m_Container->cancelAutoMoving();
    // DragMove follows the finger only in this state, so resetting it lets a touch catch a gliding
    // or springing content.
    m_SlideState = SS_IDLE;
    m_Motions.clear();
}

void SSlideContainer::DragMove(const Vector2& position, const Vector2& previous)
{
    if (m_Container == nullptr)
        return;
    // A move within the tolerance on both axes adds no velocity sample either.
    if (std::fabs(position.d_x - previous.d_x) <= Still &&
        std::fabs(position.d_y - previous.d_y) <= Still)
        return;
    SampleVelocity(position);
    // The velocity is sampled before this test, so it is up to date even when the content does not
    // follow.
    if (IsDraggable() && m_Dragging != 0 && m_SlideState == SS_IDLE)
    {
        const Vector2 point = CoordConverter::screenToWindow(this, &position);
        StartFollowMotion(AlongAxis(point));
    }
}

void SSlideContainer::EndDrag(const Vector2& position, const Vector2&)
{
    if (m_Container == nullptr)
        return;
    if (m_Dragging == 0 || !IsDraggable())
    {
        // A drag over a content that cannot move ends here too, so the next one starts afresh
        // with its own drag-start test and EventDragStarted.
        if (m_Dragging != 0)
        {
            m_Dragging = 0;
            WindowEventArgs ended(this);
            fireEvent(EventDragEnded, ended);
        }
        FireMoveFinished();
        return;
    }
    // The last sample has to be in before m_Velocity is read below.
    SampleVelocity(position);
    // Cleared before any motion starts, because ScrollContent damps movement past the ends while
    // this is set and would slow the spring-back too.
    m_Dragging = 0;
    WindowEventArgs ended(this);
    fireEvent(EventDragEnded, ended);
    // Signed: positive moves the content towards its beginning. A handler of the event above may
    // have removed the content, so both calls below test for it again.
    const float velocity = AlongAxis(m_Velocity);
    const int32_t state = m_SlideState;
    if (state != SS_SPRING_BACK)
        StartSpringBack(velocity);
    // An unchanged state means that no spring-back was started, which leaves the glide.
    if (m_SlideState == state)
        StartInertia(velocity);
}

void SSlideContainer::StopSlide()
{
    if (m_Container == nullptr)
        return;
    m_Container->cancelAutoMoving();
    // With no touch active and the state idle, the next UpdateMotion may still spring the content
    // back if it was stopped out of bounds.
    m_TouchActive = 0;
    m_Motions.clear();
    m_SlideState = SS_IDLE;
    m_Dragging = 0;
}

// ---- Motion ----------------------------------------------------------------------------------

void SSlideContainer::UpdateMotion(float elapsed)
{
    if (m_Container == nullptr)
        return;
    float meanVelocity = 0.0f;
    bool reversed = false;
    if (!m_Motions.empty())
    {
        float displacement = 0.0f;
        float velocities = 0.0f;
        int count = 0;
        for (auto motion = m_Motions.begin(); motion != m_Motions.end();)
        {
            // Interpolation advances the motion in place, so the values needed for the differences
            // are saved first.
            const float speedBefore = motion->m_Speed;
            const float travelledBefore = motion->m_Travelled;
            if (motion->Interpolation(elapsed) == 0)
            {
                // A motion that reports its end adds nothing in this pulse; what it left undone
                // past an edge is made up by SettleContent.
                motion = m_Motions.erase(motion);
                continue;
            }
            switch (motion->m_Mode)
            {
            // m_Travelled is a running total, so the step is its growth: from 30 to 36 pixels in
            // 0.02 s gives a displacement of 6 and a velocity of 300.
            case SlideMotion::MODE_EASE_OUT:
            case SlideMotion::MODE_EASE_OUT_BACK:
            {
                const float change = motion->m_Travelled - travelledBefore;
                displacement += change;
                // A pulse of no time moves nothing and has no speed to tell.
                if (elapsed > 0.0f)
                    velocities += change / elapsed;
                ++count;
                break;
            }
            // Here m_Target is the release velocity, not a distance, and the curve takes its share
            // off it. Released at 800 pixels per second, a lone glide at curve value 0.25 runs at
            // 600 and covers 12 pixels in 0.02 s.
            case SlideMotion::MODE_EASE_IN_OUT:
                velocities += motion->m_Target * static_cast<float>(1.0 - motion->m_CurveValue);
                displacement += velocities * elapsed;
                ++count;
                break;
            case SlideMotion::MODE_PHYSICS:
                displacement += motion->m_Step;
                velocities += motion->m_Speed;
                // The braked content has turned round and is now heading for the edge.
                if (IsForward(speedBefore) != IsForward(motion->m_Speed))
                    reversed = true;
                ++count;
                break;
            default:
                break;
            }
            ++motion;
        }
        // Takes the full displacement even when ScrollContent damps it, so this tracks the finger
        // and not the content.
        m_DragAxisPos += displacement;
        meanVelocity = count != 0 ? velocities / static_cast<float>(count) : velocities;
        ScrollContent(displacement);
    }
    switch (m_SlideState)
    {
    case SS_INERTIA:
        // Does nothing while the content is in bounds. Once it has left them, the glide is
        // replaced by a spring-back carrying its velocity; m_Motions is then not empty, so the end
        // is not reported yet.
        StartSpringBack(meanVelocity);
        if (m_Motions.empty())
            FinishMotion();
        break;
    case SS_SPRING_BACK:
        if (m_Motions.empty())
            FinishMotion();
        else if (reversed)
            StartSpringBack(0.0f);
        // A velocity of 0 selects the eased motion, which takes over from the braking one for the
        // way home.
        break;
    case SS_IDLE:
        // Also catches a content that ends up out of bounds without a drag, for example after it
        // became shorter.
        if (m_TouchActive == 0)
            StartSpringBack(meanVelocity);
        break;
    default:
        break;
    }
    UpdateScrollbarFade(elapsed);
}

void SSlideContainer::FinishMotion()
{
    // Settling has to come first: if it starts an auto-move, FireMoveFinished sees that and stays
    // silent.
    SettleContent();
    m_SlideState = SS_IDLE;
    FireMoveFinished();
}

void SSlideContainer::FireMoveFinished()
{
    if (m_Container != nullptr && m_Container->isAutoMoving())
        return;
    WindowEventArgs args(this);
    fireEvent(SUIE_DragMoveFinished, args);
}

void SSlideContainer::ScrollContent(float delta)
{
    if (m_Container == nullptr || std::fabs(delta) <= Still)
        return;
    const float view = ViewLen();
    if (view <= Still)
        return;
    const float p = ContentPos();
    const float len = ContentLen();
    const bool horizontal = m_DragType == DT_HORIZONTAL;
    float n = p + delta;
    if (m_Dragging != 0)
    {
        if (n > 0.0f)
        {
            // The whole step is damped, not just the part beyond the edge: from -10 a step of 30
            // would reach 20, and with a resistance of 0.45 it ends at 3.5.
            n = p + delta * m_OutAreaResistance;
            // A horizontal drag reports only the step that crosses the edge; a vertical one
            // reports every step that would end beyond it.
            if (!horizontal || p <= 0.0f)
            {
                WindowEventArgs args(this);
                fireEvent(SUIE_DragToBeginning, args);
            }
        }
        if (n + len < view)
        {
            n = p + delta * m_OutAreaResistance;
            if (!horizontal || p + len >= view)
            {
                WindowEventArgs args(this);
                fireEvent(SUIE_DragToEnding, args);
            }
        }
    }
    if (horizontal)
        m_Container->setAbsoluteXPosition(n);
    else
        m_Container->setAbsoluteYPosition(n);
    m_Container->invalidateWithFlags(SLIDE_REDRAW_REASON);
}

void SSlideContainer::StartSpringBack(float velocity)
{
    if (m_Container == nullptr || m_Container->isAutoMoving() || IsOutOfArea() == 0)
        return;
    if (getAbsoluteWidth() <= Still || getAbsoluteHeight() <= Still)
        return;
    const float p = ContentPos();
    const float len = ContentLen();
    const float view = ViewLen();
    float distance = 0.0f;
    // The distance is signed towards home: a start at 50 gives -50, while a content of 1000 at
    // -650 in a view of 400 gives 400 + 650 - 1000 = 50.
    if (p > 0.0f)
        distance = -p;
    else if (p + len < view)
    {
        // A content shorter than the view has no end edge to return to. Horizontally it returns
        // here, vertically it gets distance 0 and stops at the tolerance test below.
        if (m_DragType == DT_HORIZONTAL)
        {
            if (len <= view)
                return;
            distance = view - p - len;
        }
        else
            distance = len >= view ? view - p - len : 0.0f;
    }
    else
        return;
    if (std::fabs(distance) <= Still)
        return;
    m_Motions.clear();
    SlideMotion motion;
    motion.m_Active = 1;
    motion.m_Target = distance;
    if (std::fabs(velocity) < SLIDE_SLOW_SPRING_SPEED || IsForward(velocity) == IsForward(distance))
    {
        motion.m_Mode = SlideMotion::MODE_EASE_OUT;
        // With the constructor's resistance of 0.45 this is about 0.37 s.
        motion.m_Duration = m_OutAreaResistance * SLIDE_SPRING_TIME_FACTOR + SLIDE_SPRING_BASE_TIME;
    }
    else
    {
        // Still moving away: brake so that the content turns and stops exactly at the edge
        // after `time` (distance = v T + a T^2 / 2).
        const Vector2 pixels(0.0f, velocity);
        const float speed =
            std::min(std::fabs(CoordConverter::windowToDeviceInch(this, &pixels).d_y),
                     SLIDE_BRAKE_MAX_SPEED);
        // The time grows linearly with the speed: 7.775 inches per second lies halfway between the
        // bounds and gives 0.15 s, 15 gives 0.2 s.
        const float time =
            speed < SLIDE_BRAKE_FREE_SPEED
                ? SLIDE_SPRING_BASE_TIME
                : SLIDE_SPRING_BASE_TIME + (speed - SLIDE_BRAKE_FREE_SPEED) /
                                               (SLIDE_BRAKE_MAX_SPEED - SLIDE_BRAKE_FREE_SPEED) *
                                               SLIDE_SPRING_BASE_TIME;
        motion.m_Mode = SlideMotion::MODE_PHYSICS;
        motion.m_Speed = velocity;
        // The formula above solved for a. With distance -40, velocity 1000 and time 0.2 it is 2 *
        // (-40 - 200) / 0.04 = -12000. The time is at least 0.1, so the divisor is never 0.
        motion.m_Acceleration = 2.0f * (distance - time * velocity) / (time * time);
        motion.m_Duration = time;
    }
    m_Motions.push_back(motion);
    m_SlideState = SS_SPRING_BACK;
}

void SSlideContainer::StartInertia(float velocity)
{
    if (m_Container == nullptr)
        return;
    const float speed = InchesPerSecond(velocity);
    // The threshold is compared in inches per second, so it does not depend on the screen's pixel
    // density.
    if (speed <= m_AutoMoveThreshold)
    {
        m_Motions.clear();
        SettleContent();
        FireMoveFinished();
        return;
    }
    m_SlideState = SS_INERTIA;
    m_Motions.clear();
    SlideMotion glide;
    glide.m_Mode = SlideMotion::MODE_EASE_IN_OUT;
    glide.m_Active = 1;
    glide.m_Target = velocity;
    // With a release factor of 10, for instance, 3 inches per second gives 0.3 s and is raised to
    // 0.6, 9 gives 0.9, and 20 gives 2 s and is cut to 1.2.
    glide.m_Duration =
        std::clamp(speed / m_TouchReleaseFactor, SLIDE_MIN_GLIDE_TIME, SLIDE_MAX_GLIDE_TIME);
    m_Motions.push_back(glide);
}

void SSlideContainer::SettleContent()
{
    if (m_Container == nullptr)
        return;
    const Vector2 position = m_Container->getAbsolutePosition();
    Vector2 target = position;
    const float p = ContentPos();
    const float len = ContentLen();
    const float view = ViewLen();
    float along = p;
    // A content of 1000 in a view of 400 goes from 50 to 0 and from -650 to -600. A shorter one
    // goes to 0, as view - len would be positive and leave a gap before it.
    if (p > 0.0f)
        along = 0.0f;
    else if (p + len < view)
        along = len < view ? 0.0f : view - len;
    if (m_DragType == DT_HORIZONTAL)
        target.d_x = along;
    else
        target.d_y = along;
    // No auto-move starts for a content already in place, so FireMoveFinished can report right
    // away.
    if (std::fabs(target.d_x - position.d_x) <= Still &&
        std::fabs(target.d_y - position.d_y) <= Still)
        return;
    m_Container->cancelAutoMoving();
    m_Container->startAutoMoving(0.0f, target.d_x, 0.0f, target.d_y, CURVE_CubicEaseInOut);
}

// ---- Scroll bars -----------------------------------------------------------------------------

bool SSlideContainer::OnContentMoved(const EventArgs&)
{
    if (m_Container == nullptr)
        return true;
    // Both bars are updated, whatever the drag axis, but only the one along it is shown.
    FollowContent(m_HScrollbar, false);
    FollowContent(m_VScrollbar, true);
    ShowScrollbar(m_DragType == DT_HORIZONTAL ? m_HScrollbar : m_VScrollbar);
    return true;
}

void SSlideContainer::FollowContent(Scrollbar* bar, bool vertical)
{
    if (bar == nullptr)
        return;
    const float p =
        vertical ? m_Container->getAbsoluteYPosition() : m_Container->getAbsoluteXPosition();
    const float len = vertical ? m_Container->getAbsoluteHeight() : m_Container->getAbsoluteWidth();
    const float view = vertical ? getAbsoluteHeight() : getAbsoluteWidth();
    // Past this test len - view and total are both positive, so the two divisions below are
    // defined.
    if (!(len > view && len > 0.0f))
    {
        bar->setScrollPosition(0.0f);
        return;
    }
    // Past an end the content counts as longer by its overshoot, so the thumb shrinks.
    float total = len;
    // With a content of 1000 in a view of 400 the thumb is 160 long; pulled 50 past the start,
    // total is 1050 and the thumb shrinks to about 152.
    if (p > 0.0f)
        total = len + p;
    else if (p + len < view)
        total = len + (view - (p + len));
    if (Thumb* thumb = bar->getThumb())
    {
        const UDim length(0.0f, view * view / total);
        if (vertical)
            thumb->setHeight(length);
        else
            thumb->setWidth(length);
    }
    // Runs from 0 at the start to 1 at the end: -300 of a possible -600 gives 0.5. Past an end the
    // value lies outside that range and is passed on unclamped.
    bar->setScrollPosition(-p / (len - view));
}

void SSlideContainer::ShowScrollbar(Window* bar)
{
    if (bar == nullptr)
        return;
    if (!bar->isVisible(true))
        bar->setVisible(true);
    // A fade left running would go on lowering the alpha set below.
    if (bar->isAlphaFading())
        bar->stopAlphaFading();
    bar->setAlpha(1.0f);
    m_ScrollbarHideCountdown = m_ScrollHideTime;
}

void SSlideContainer::UpdateScrollbarFade(float elapsed)
{
    // Zero means that no countdown is running, so the fade is started once and not on every pulse.
    if (m_ScrollbarHideCountdown <= 0.0f)
        return;
    m_ScrollbarHideCountdown -= elapsed;
    // Reaching exactly 0 ends the countdown too, or the bar would stay shown for good.
    if (m_ScrollbarHideCountdown > 0.0f)
        return;
    Window* bar = m_DragType == DT_HORIZONTAL ? m_HScrollbar : m_VScrollbar;
    // The bar only becomes transparent and is not hidden, which is why ShowScrollbar restores the
    // alpha as well as the visibility.
    if (bar != nullptr)
        bar->startAlphaFading(0.0f, SLIDE_BAR_FADE_TIME, CURVE_LINEAR);
    m_ScrollbarHideCountdown = 0.0f;
}

// ---- Properties ------------------------------------------------------------------------------

namespace SlideContainerProperties
{
// The last argument is a text given to the property; a new container's own value comes from the
// initialiser list of its constructor, so the two are changed separately.
SScrollHideTime::SScrollHideTime()
    : SAccessorProperty("ScrollHideTime", "Set Scrollbar hide time:", "float", "1.0")
{
}

SInertiaAcceleration::SInertiaAcceleration()
    : SAccessorProperty("InertiaAcceleration", "Set friction force for Inertia:", "float", "2000")
{
}

// The coefficient is the share of the travel that is kept, so a larger value resists less: at
// 0.45, 100 pixels of finger travel past an end move the content 45.
SOutAreaResistance::SOutAreaResistance()
    : SAccessorProperty("OutAreaResistance",
                        "Setting beyond the boundaries of resistance coefficient:", "float", "0.3")
{
}

SSpringResistance::SSpringResistance()
    : SAccessorProperty("SpringResistance",
                        "Set the spring campaign of resistance coefficient:", "float", "0.01")
{
}
} // namespace SlideContainerProperties
} // namespace CEGUI
