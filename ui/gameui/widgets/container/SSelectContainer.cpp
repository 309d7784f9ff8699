/*
 * Turns a drum of numbers under the finger and brings it to rest on one of them. The state at the
 * centre is one angle, m_Rotation, in radians: the selected number is computed from it, not
 * stored. Drags and releases queue motions in pixels; UpdateMotion advances these and Rotate turns
 * their sum into angle through the drum's radius. m_SelectState picks what follows: a touched drum
 * is held, a released one glides or snaps to an item, and a free one that has stopped snaps to the
 * nearest item. Pixel travel and angle have opposite signs, which the motion arithmetic relies on.
 */
#include "ui/gameui/widgets/container/SSelectContainer.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace CEGUI
{
namespace
{
// These need static lifetime because d_propertyInitializer keeps their addresses. Statics of one
// source file are built in order of definition, so they must stay above it.
SelectContainerProperties::SInertiaAcceleration s_SelectInertiaAcceleration;
SelectContainerProperties::SCylinderShowAngle s_SelectCylinderShowAngle;
SelectContainerProperties::SMinFontSize s_SelectMinFontSize;
SelectContainerProperties::SMaxFontSize s_SelectMaxFontSize;
SelectContainerProperties::SNormalFontColor s_SelectNormalFontColor;
SelectContainerProperties::SSelectedFontColor s_SelectSelectedFontColor;

using SelectMotion = SQuadraticInterpolation<float>;

/// The child's auto-moving time, seconds.
constexpr float SELECT_AUTO_MOVING_TIME = 0.3f;
/// Drawing changed.
constexpr uint32 SELECT_REDRAW_REASON = 4;
/// The snap turns at five item angles (taken as pixels) per second.
constexpr float SELECT_SNAP_SPEED_ITEMS = 5.0f;
constexpr float SELECT_DEGREES_PER_RADIAN = 180.0f / SSelectContainer::Pi;
constexpr float SELECT_RADIANS_PER_DEGREE = SSelectContainer::Pi / 180.0f;

void SelectLog(const char* text)
{
    // Without a System singleton the message is dropped, so logging works at startup and shutdown
    // too.
    if (System* system = System::getSingletonPtr())
        system->logMessage(text);
}

/// The direct child of `parent` named `name`, or null.
Window* FindSelectPart(const Window& parent, const String& name)
{
    for (Window* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
    }
    return nullptr;
}
} // namespace

PropertyInitializer SSelectContainer::d_propertyInitializer{
    &s_SelectInertiaAcceleration, &s_SelectCylinderShowAngle, &s_SelectMinFontSize,
    &s_SelectMaxFontSize,         &s_SelectNormalFontColor,   &s_SelectSelectedFontColor};

// Both names are pointers to literals, set before any constructor of a static object runs, so such
// constructors may read them.
const char* const SSelectContainer::WidgetTypeName = "CEGUI/SelectContainer";
const char* const SSelectContainer::ContainerNameSuffix = "__auto_container__";

SSelectWindowFactory SSelectWindowFactory::Instance;

// m_ItemAngle must start as the show angle over the show count, 120 / 5 = 24: SetCylinderShowAngle
// returns early when given the starting 120 and would not compute it.
SSelectContainer::SSelectContainer(const String& type, const String& name)
    : PropertyChain(type, name), m_Container(nullptr), m_SelectState(SEL_FREE),
      m_InertiaAcceleration(1000.0f), m_ShowCount(5), m_CylinderShowAngle(120.0f),
      m_ItemAngle(24.0f), m_Rotation(0.0f), m_MinFontSize(11), m_MaxFontSize(25),
      m_NormalFontColor(0xFF000000u), m_SelectedFontColor(0xFFFB4B41u), m_EnableFirst(-1),
      m_EnableLast(-1), m_Moved(0)
{
    // Vertical, to match GetRadius, which derives the drum from the window's height.
    m_DragType = DT_VERTICAL;
}

// ---- Parts -----------------------------------------------------------------------------------

void SSelectContainer::initialiseComponents()
{
    // The part is found by its full name, the container's own name followed by the suffix, among
    // direct children only.
    m_Container = FindSelectPart(*this, getName() + ContainerNameSuffix);
    if (m_Container == nullptr)
    {
        // The drum shares the slide container's message.
        SelectLog("SSlideContainer::initialiseComponents: m_Container is null. ");
        return;
    }
    m_Container->setAutoMovingTime(SELECT_AUTO_MOVING_TIME);
    m_Container->setPosition(UVector2(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f)));
    m_Container->setSize(UVector2(UDim(1.0f, 0.0f), UDim(1.0f, 0.0f)));
}

void SSelectContainer::onChildRemoved(WindowEventArgs& e)
{
    // The base runs first; then the pointer is dropped so that nothing reaches a window that has
    // left. With it null, CanTurn refuses every later turn.
    SContainerWindow::onChildRemoved(e);
    if (e.window == m_Container)
    {
        m_Container = nullptr;
        m_Motions.clear();
        m_SelectState = SEL_FREE;
    }
}

// ---- Geometry --------------------------------------------------------------------------------

float SSelectContainer::GetRadius() const
{
    // Law of sines on the triangle of two radii and the window's height as chord: the angle at the
    // centre is the arc, each other angle (180 - arc) / 2. With 120 degrees and a height of 300,
    // that is 300 / sin 120 * sin 30, about 173.
    const float arc = m_CylinderShowAngle;
    return getAbsoluteHeight() / std::sin(arc * Pi / 180.0f) *
           std::sin((1.0f - arc / 180.0f) * Pi * 0.5f);
}

bool SSelectContainer::CanTurn() const
{
    // Without an item angle the radius is a division by sin 0: the drum has no geometry.
    if (m_Container == nullptr || std::fabs(m_ItemAngle) <= Still)
        return false;
    const float radius = GetRadius();
    // A zero height or an arc of 180 degrees gives no positive radius, and an arc of 0 no finite
    // one. Callers divide by the radius, so they ask here first.
    return std::isfinite(radius) && radius > 0.0f;
}

// The index into m_Numbers at the centre once the drum is turned by offset radians more, or -1
// when there is none.
int32_t SSelectContainer::IndexAt(float offset) const
{
    if (m_Numbers.empty() || std::fabs(m_ItemAngle) <= Still)
        return -1;
    const double degrees = static_cast<double>((m_Rotation + offset) * SELECT_DEGREES_PER_RADIAN);
    const double items = std::fabs(degrees) / static_cast<double>(m_ItemAngle);
    if (!std::isfinite(items))
        return -1;
    // To the nearest item, an exact half towards 0.
    const double k = std::ceil(items - 0.5);
    // The list repeats around the drum in both directions. With 10 numbers at 24 degrees, +264
    // degrees is 11 items and gives index 1, while -24 degrees is 1 item and gives 10 - 1 = 9. The
    // outer fmod turns 10 - 0 back into 0.
    const double n = static_cast<double>(m_Numbers.size());
    const double mod = std::fmod(k, n);
    const double index = degrees > 0.0 ? mod : std::fmod(n - mod, n);
    return static_cast<int32_t>(index);
}

int32_t SSelectContainer::GetCurSelectedNum(float offset) const
{
    if (m_Numbers.empty() || std::fabs(m_ItemAngle) <= Still)
        return -1;
    // A single number is selected at any angle; near angle 0 it is the first.
    if (m_Numbers.size() == 1 || std::fabs(m_Rotation + offset) <= Still)
        return m_Numbers.front();
    const int32_t index = IndexAt(offset);
    return index < 0 ? -1 : m_Numbers[static_cast<size_t>(index)];
}

// Both bounds are indices, not numbers, and are themselves enabled; -1 leaves that side open. An
// empty list counts as not enabled.
int SSelectContainer::IsItemEnabled(float offset) const
{
    const int32_t index = IndexAt(offset);
    if (index < 0)
        return 0;
    if (m_EnableFirst != -1 && index < m_EnableFirst)
        return 0;
    if (m_EnableLast != -1 && index > m_EnableLast)
        return 0;
    return 1;
}

// ---- Numbers ---------------------------------------------------------------------------------

int32_t SSelectContainer::AddContainerNum(int32_t first, int32_t last)
{
    // -1 as last means a single number, so a range ending at -1 has to pass -1 as first: (-1, -5)
    // adds -5 to -1.
    if (last == -1)
        last = first;
    // 64-bit: a range ending at the largest number must not wrap.
    const int64_t low = std::min(first, last);
    const int64_t high = std::max(first, last);
    // Both ends count: 3 to 7 adds 7 - 3 + 1 = 5. The limit is tested before the first push, so a
    // refused range leaves the list as it was.
    const int64_t total = static_cast<int64_t>(m_Numbers.size()) + (high - low + 1);
    if (total > MaxNumbers)
    {
        const std::string line = "SSelectContainer::AddContainerNum: " + std::to_string(total) +
                                 " numbers pass the limit of " + std::to_string(MaxNumbers) + ". ";
        SelectLog(line.c_str());
        return 0;
    }
    // Appended in ascending order whichever way the range was given; numbers already listed are
    // added again.
    for (int64_t number = low; number <= high; ++number)
        m_Numbers.push_back(static_cast<int32_t>(number));
    invalidateWithFlags(SELECT_REDRAW_REASON);
    return 1;
}

void SSelectContainer::ClearContainerNum()
{
    m_Numbers.clear();
    // The angle and the enabled area refer to positions in the old list, so they go with it.
    m_Rotation = 0.0f;
    m_EnableFirst = -1;
    m_EnableLast = -1;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetCurSelectedIdx(int32_t index)
{
    // The inverse of IndexAt: index 3 at 24 degrees per item is 72 degrees, about 1.257 radians.
    // No event is fired and the enabled area is not applied here.
    m_Rotation = static_cast<float>(index) * m_ItemAngle * Pi / 180.0f;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetEnableArea(int32_t first, int32_t last)
{
    if (first == m_EnableFirst && last == m_EnableLast)
        return;
    // The angle is not moved into the new area at once; Rotate applies the bounds with the next
    // turn.
    m_EnableFirst = first;
    m_EnableLast = last;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::StopSlide()
{
    // A drum stopped between two items does not stay there: being free and without speed, it is
    // snapped by the next UpdateMotion.
    m_Motions.clear();
    m_SelectState = SEL_FREE;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetCylinderShowAngle(float degrees)
{
    if (degrees == m_CylinderShowAngle)
        return;
    // Clamped after the comparison, so a value out of range gets here on each call. The item angle
    // must follow the arc, since IndexAt and the motions work in item angles.
    m_CylinderShowAngle = std::min(std::max(degrees, 0.0f), 180.0f);
    m_ItemAngle = m_CylinderShowAngle / static_cast<float>(m_ShowCount);
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetMinFontSize(int size)
{
    if (size == m_MinFontSize)
        return;
    m_MinFontSize = size;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetMaxFontSize(int size)
{
    if (size == m_MaxFontSize)
        return;
    m_MaxFontSize = size;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetNormalFontColor(colour value)
{
    if (value.getARGB() == m_NormalFontColor.getARGB())
        return;
    m_NormalFontColor = value;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::SetSelectedFontColor(colour value)
{
    if (value.getARGB() == m_SelectedFontColor.getARGB())
        return;
    m_SelectedFontColor = value;
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

// ---- Touches ---------------------------------------------------------------------------------

void SSelectContainer::RecordTouchDown(const Vector2& position)
{
    SContainerWindow::RecordTouchDown(position);
    // A touch stops a gliding drum. In SEL_TOUCHED neither branch at the end of UpdateMotion
    // applies, so the drum does not snap away while the finger rests.
    m_Motions.clear();
    m_DragAxisPos = AlongAxis(m_TouchDownPos);
    m_SelectState = SEL_TOUCHED;
}

void SSelectContainer::DragMove(const Vector2& position, const Vector2& previous)
{
    if (m_Dragging == 0)
        return;
    if (std::fabs(position.d_x - previous.d_x) <= Still &&
        std::fabs(position.d_y - previous.d_y) <= Still)
        return;
    // Lets FinishTurn report the end of this turn, once.
    m_Moved = 1;
    SampleVelocity(position);
    const Vector2 point = CoordConverter::screenToWindow(this, &position);
    StartFollowMotion(AlongAxis(point));
}

void SSelectContainer::EndDrag(const Vector2&, const Vector2&)
{
    if (m_Container == nullptr)
        return;
    // The glide is not started here: it needs the drum's current speed, which UpdateMotion works
    // out from the motions still running.
    m_TouchActive = 0;
    m_Dragging = 0;
    m_SelectState = SEL_RELEASED;
    WindowEventArgs args(this);
    fireEvent(EventDragEnded, args);
}

// ---- Motion ----------------------------------------------------------------------------------

void SSelectContainer::UpdateMotion(float elapsed)
{
    float speed = 0.0f;
    if (!m_Motions.empty())
    {
        float steps = 0.0f;
        float speeds = 0.0f;
        int advancing = 0;
        for (auto motion = m_Motions.begin(); motion != m_Motions.end();)
        {
            if (motion->Interpolation(elapsed) != 0)
            {
                steps += motion->m_Step;
                speeds += motion->m_Speed;
                ++advancing;
            }
            // A motion is dropped with its last step: a finished one left listed would turn the
            // drum by nothing next frame, reporting a turn after the drum came to rest.
            if (motion->m_Active == 0)
                motion = m_Motions.erase(motion);
            else
                ++motion;
        }
        m_DragAxisPos += steps;
        // Steps add up but speeds are averaged: motions at 100 and 200 pixels per second release
        // the drum at 150.
        speed = advancing != 0 ? speeds / static_cast<float>(advancing) : speeds;
        // Only after the loop: Rotate clears m_Motions at a bound, which would invalidate the
        // loop's iterator.
        if (advancing != 0)
            Rotate(steps);
    }
    // A release is handled once the motions have advanced, so the glide takes over at this frame's
    // speed.
    if (m_SelectState == SEL_RELEASED)
        StartInertia(speed);
    else if (m_SelectState == SEL_FREE && std::fabs(speed) <= Still)
        SnapToItem();
}

void SSelectContainer::StartMotion(float speed, float acceleration, float duration, float distance)
{
    SelectMotion motion;
    motion.m_Mode = SelectMotion::MODE_PHYSICS;
    motion.m_Active = 1;
    motion.m_Speed = speed;
    motion.m_Acceleration = acceleration;
    // The duration alone ends the motion; the physics advance does not read m_Target. Callers pass
    // the time in which the acceleration uses up the speed.
    motion.m_Duration = duration;
    motion.m_Elapsed = 0.0;
    motion.m_Target = distance;
    motion.m_TurnAtHalf = 0;
    m_Motions.push_back(motion);
}

void SSelectContainer::StartInertia(float velocity)
{
    if (!CanTurn())
        return;
    if (std::fabs(velocity) <= m_AutoMoveThreshold)
    {
        m_Motions.clear();
        SnapToItem();
        return;
    }
    m_SelectState = SEL_FREE;
    m_Motions.clear();
    const float radius = GetRadius();
    const float deceleration = velocity > 0.0f ? -m_InertiaAcceleration : m_InertiaAcceleration;
    // The free travel with its sign already turned to that of the angle. At 600 pixels per second
    // and a braking of 1000 it is -180; with a radius of 100 and a start at 0 the drum would end
    // at -1.8 radians.
    const float free = velocity * velocity * 0.5f / deceleration;
    const float end = m_Rotation + free / radius;
    // The end angle to the nearest item, more than half an item rounding up.
    const float item = m_ItemAngle * SELECT_RADIANS_PER_DEGREE;
    // Continuing at 24 degrees (0.419 radians) per item: 1.8 radians hold 4 whole items and a rest
    // of 0.125, under half an item, so the target is -4 items, -1.676 radians.
    const float whole = std::floor(std::fabs(end) / item);
    const float rest = std::fabs(end) - whole * item;
    const float target =
        (end > 0.0f ? 1.0f : -1.0f) * (rest > item * 0.5f ? whole + 1.0f : whole) * item;
    const float distance = radius * (target - m_Rotation);
    if (!std::isfinite(distance))
    {
        // No deceleration: the glide would never end.
        SnapToItem();
        return;
    }
    // Already on the item. This also keeps the division below from a zero distance; the next
    // UpdateMotion ends the turn through SnapToItem.
    if (std::fabs(distance) <= Still)
        return;
    if ((distance > 0.0f) == (velocity > 0.0f))
    {
        // The nearest item lies behind the drum (a slow release past the middle between two
        // numbers): braking towards it would speed the drum away, so it snaps instead.
        SnapToItem();
        return;
    }
    // The braking is adjusted so that the speed runs out exactly on the item: 180000 / -167.6 is
    // about -1074, reached in 600 / 1074, about 0.56 seconds.
    const float acceleration = velocity * velocity * 0.5f / distance;
    StartMotion(velocity, acceleration, std::fabs(velocity / acceleration), distance);
}

void SSelectContainer::Rotate(float distance)
{
    if (!CanTurn())
        return;
    // Arc length over radius, negated: with a radius of 100, a pull of +50 pixels turns the drum
    // by -0.5 radians, towards lower indices.
    m_Rotation += distance / -GetRadius();
    const float item = m_ItemAngle * Pi / 180.0f;
    if (m_EnableFirst != -1 && m_Rotation < static_cast<float>(m_EnableFirst) * item)
    {
        // Stops at the bound, for example 48 degrees for a first index of 2 at 24 degrees. Without
        // motions the next frame has no speed, and the turn ends there.
        m_Rotation = static_cast<float>(m_EnableFirst) * item;
        m_Motions.clear();
    }
    if (m_EnableLast != -1 && m_Rotation > static_cast<float>(m_EnableLast) * item)
    {
        m_Rotation = static_cast<float>(m_EnableLast) * item;
        m_Motions.clear();
    }
    // Fired after the bounds are applied, so a handler reads the final angle of this step.
    WindowEventArgs args(this);
    fireEvent(SUIE_SelectContainerMoving, args);
    invalidateWithFlags(SELECT_REDRAW_REASON);
}

void SSelectContainer::FinishTurn()
{
    if (m_Moved == 0)
        return;
    // Cleared before the event, so a handler that leads back here does not fire it again. Turns
    // without a drag move end silently.
    m_Moved = 0;
    WindowEventArgs args(this);
    fireEvent(SUIE_DragMoveFinished, args);
}

void SSelectContainer::SnapToItem()
{
    if (!CanTurn())
        return;
    const float degrees = m_Rotation * SELECT_DEGREES_PER_RADIAN;
    const float magnitude = std::fabs(degrees);
    float k = std::trunc(magnitude / m_ItemAngle);
    if (std::fabs(k * m_ItemAngle - magnitude) <= Still)
    {
        FinishTurn();
        return;
    }
    // An exact half stays with the item nearer 0, as in IndexAt, so the drum settles on the number
    // it already reports.
    if (magnitude - k * m_ItemAngle > m_ItemAngle * 0.5f)
        k += 1.0f;
    const float target = (degrees > 0.0f ? 1.0f : -1.0f) * m_ItemAngle * k * Pi / 180.0f;
    m_SelectState = SEL_FREE;
    m_Motions.clear();
    const float distance = GetRadius() * (target - m_Rotation);
    // Catches an angle just short of an item, such as 23.9999 of 24 degrees: trunc gives 0 items
    // there, so the first test misses it.
    if (std::fabs(distance) <= Still)
    {
        FinishTurn();
        return;
    }
    // From 40 degrees the target is 48; with a radius of 100 the distance is about 14. The speed
    // is -120, opposite in sign to the angle, and the acceleration 7200 / 14, about 516, stops it
    // after some 0.23 seconds.
    const float speed = (distance > 0.0f ? -1.0f : 1.0f) * SELECT_SNAP_SPEED_ITEMS * m_ItemAngle;
    const float acceleration = speed * speed * 0.5f / distance;
    StartMotion(speed, acceleration,
                SELECT_SNAP_SPEED_ITEMS * m_ItemAngle / std::fabs(acceleration), distance);
}

namespace SelectContainerProperties
{
// The first string is the key by which the property is found, so layouts and scripts depend on its
// spelling.
SInertiaAcceleration::SInertiaAcceleration()
    : SAccessorProperty("InertiaAcceleration", "Set friction force for Inertia:", "float", "2000")
{
}

SCylinderShowAngle::SCylinderShowAngle()
    : SAccessorProperty("CylinderShowAngle", "Set Angle for Cylinder:", "float", "120")
{
}

SMinFontSize::SMinFontSize()
    : SAccessorProperty("MinFontSize", "Font size for min state", "int", "11")
{
}

SMaxFontSize::SMaxFontSize()
    : SAccessorProperty("MaxFontSize", "Font size for max state", "int", "25")
{
}

SNormalFontColor::SNormalFontColor()
    : SAccessorProperty("NormalFontColor", "Set color for normal text:", "color", "0xFF44311D")
{
}

SSelectedFontColor::SSelectedFontColor()
    : SAccessorProperty("SelectedFontColor", "Set color for selected text:", "color", "0xFFFF0000")
{
}
} // namespace SelectContainerProperties
} // namespace CEGUI
