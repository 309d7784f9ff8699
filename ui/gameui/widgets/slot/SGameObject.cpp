/*
 * Keeps the content, timer and pointer state of one slot window and requests redraws as drawn
 * state changes. Setters write the fields, while icon and frame images go through SetLookProperty
 * to the look. StartCoolDown or StartBuffTimer starts the timer, updateSelf or outside calls to
 * SetPassTime advance it, and EndCoolDown stops it and fires the finished event. Mouse and touch
 * handlers share Press, Release and HoverTest, which move m_State between normal, hovered and
 * pushed. The property classes at the end expose the same state as text.
 */
#include "ui/gameui/widgets/slot/SGameObject.h"

#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"

#include <cmath>

namespace CEGUI
{
namespace
{
// Defined ahead of d_propertyInitializer, which takes their addresses; statics in one source file
// are constructed in order of definition.
SGameObjectType s_GameObjectType;
SCountBackground s_CountBackground;
SCountPosition s_CountPosition;
SCountHorzFormat s_CountHorzFormat;

/// The look's frame images, emptied in this order by Clear.
const char* const FrameImageProperties[] = {
    "InnerFrameTopLeft",     "InnerFrameTop",    "InnerFrameTopRight",   "InnerFrameRight",
    "InnerFrameBottomRight", "InnerFrameBottom", "InnerFrameBottomLeft", "InnerFrameLeft"};

/// What a cleared buff slot gives up of its height, in pixels.
constexpr float BuffClearShrink = 20.0f;
} // namespace

PropertyInitializer SGameObject::d_propertyInitializer{&s_GameObjectType, &s_CountBackground,
                                                       &s_CountPosition, &s_CountHorzFormat};

const char* const SGameObject::WidgetTypeName = "CEGUI/GameObject";

SGameObjectFactory SGameObjectFactory::Instance;

SGameObject::SGameObject(const String& type, const String& name) : PropertyChain(type, name)
{
    // Scale effects grow and shrink the slot about its middle.
    setScalePivot(UVector2(UDim(0.5f, 0.0f), UDim(0.5f, 0.0f)));
}

// Adds up the fields one by one, so a new member has to be added here too; padding is not counted.
size_t SGameObject::GetUsedBytes() const
{
    return Window::GetUsedBytes() + sizeof(m_State) + sizeof(m_ObjType) + sizeof(m_Count) +
           sizeof(m_TotalTime) + sizeof(m_ObjID) + sizeof(m_CoolingDown) + sizeof(m_SelfTimed) +
           sizeof(m_Genre) + sizeof(m_Detail) + sizeof(m_Particular) + sizeof(m_Level) +
           sizeof(m_Group) + sizeof(m_PassTime) + sizeof(m_Locked) + sizeof(m_Hand) +
           sizeof(m_CommonCD) + sizeof(m_CanDrag) + sizeof(m_CountHFormat) + sizeof(m_CountPos) +
           sizeof(m_CountBackground);
}

int32_t SGameObject::GetObjType() const
{
    if (getType() != WidgetTypeName)
    {
        // The System may not exist yet or any more, in which case the mismatch goes unlogged.
        if (System* system = System::getSingletonPtr())
            system->logMessage("wrong type of gameobject, name is: " + getName());
        return -1;
    }
    return m_ObjType;
}

void SGameObject::SetObjID(uint32_t id)
{
    if (id != m_ObjID)
        m_ObjID = id;
}

void SGameObject::SetCount(int32_t count)
{
    if (count == m_Count)
        return;
    m_Count = count;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::SetState(int32_t state)
{
    // Unlike SetCount, this redraws even when the state stays the same.
    m_State = state;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::SetLookProperty(const char* name, const String& value)
{
    // A look without the property has nothing to show there.
    if (isPropertyPresent(name))
        setProperty(name, value);
}

void SGameObject::SetObjImage(const String& image)
{
    SetLookProperty("ObjImage", image);
    invalidateWithFlags(RR_CONTENT);
}

String SGameObject::GetObjImage() const
{
    // A look without the property reads as an empty string, matching the setter, which skips it.
    return isPropertyPresent("ObjImage") ? getProperty("ObjImage") : String();
}

void SGameObject::SetColorImage(const String& image)
{
    SetLookProperty("ColorImage", image);
    invalidateWithFlags(RR_CONTENT);
}

String SGameObject::GetColorImage() const
{
    return isPropertyPresent("ColorImage") ? getProperty("ColorImage") : String();
}

void SGameObject::Clear()
{
    // Fired before anything is reset, so handlers can still read the old type, id and images.
    fireWindowEvent(SUIE_ClearGameObject);
    // Must run before m_ObjType is reset below. Only the pixel part shrinks: an offset of 60
    // becomes 40. A second Clear finds SOT_Idle and takes nothing more.
    if (m_ObjType == SOT_Buff)
    {
        const UDim height = getHeight();
        setSize(UVector2(getWidth(), UDim(height.d_scale, height.d_offset - BuffClearShrink)));
    }
    SetLookProperty("ColorImage", String());
    SetLookProperty("ObjImage", String());
    invalidateWithFlags(RR_CONTENT);
    for (const char* frame : FrameImageProperties)
        SetLookProperty(frame, String());

    m_State = SOS_Normal;
    m_ObjType = SOT_Idle;
    m_Count = 0;
    m_TotalTime = 0.0f;
    m_ObjID = 0;
    // Dropping the flag directly, not through EndCoolDown, stops the timer without firing
    // SUIE_CoolDownFinished.
    m_CoolingDown = 0;
    m_SelfTimed = 1;
    // A cleared slot holds -1 in these fields, while a newly built one holds 0.
    m_Genre = m_Detail = m_Particular = m_Level = m_Group = -1;
    m_PassTime = 0.0f;
    m_Locked = 0;
    setAnsiTooltipText("");
    setAnsiText("");
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::StartCoolDown(float total, uint32_t common, uint32_t selfTimed)
{
    m_TotalTime = total;
    m_CoolingDown = 1;
    m_SelfTimed = selfTimed;
    m_CommonCD = common;
    m_PassTime = 0.0f;
}

// Leaves m_SelfTimed as the last StartCoolDown or Clear set it; after a cool-down that was not
// self-timed, the buff also waits for SetPassTime.
void SGameObject::StartBuffTimer(float total)
{
    m_TotalTime = total;
    m_CoolingDown = 1;
    m_PassTime = 0.0f;
}

void SGameObject::EndCoolDown()
{
    if (m_CoolingDown == 0)
        return;
    // The flag falls before the event fires, so a handler may start a new timer without having it
    // cancelled here, and a repeated call does nothing.
    m_CoolingDown = 0;
    m_CommonCD = 0;
    invalidateWithFlags(RR_CONTENT);
    WindowEventArgs args(this);
    onCoolDownFinished(args);
}

void SGameObject::onCoolDownFinished(WindowEventArgs& e)
{
    fireEvent(SUIE_CoolDownFinished, e);
    invalidateWithFlags(RR_CONTENT);
}

// Only moves the clock. With self-timing off, reaching the total does not end the cool-down;
// EndCoolDown has to be called.
void SGameObject::SetPassTime(float seconds)
{
    if (seconds == m_PassTime)
        return;
    m_PassTime = seconds;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::Lock()
{
    if (m_Locked != 0)
        return;
    m_Locked = 1;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::Unlock()
{
    if (m_Locked == 0)
        return;
    m_Locked = 0;
    invalidateWithFlags(RR_CONTENT);
}

String SGameObject::GetCountBackground() const
{
    return PropertyHelper::imageHashIdToImageName(m_CountBackground);
}

void SGameObject::SetCountBackground(const String& image)
{
    const PropertyHelper::ImageHashId id = PropertyHelper::stringToImageHashId(image);
    if (id == m_CountBackground)
        return;
    m_CountBackground = id;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::SetCountPosition(const Vector2& position)
{
    // Compares with the stored position and drops small moves entirely: from 10, a move to
    // 10.00005 is ignored and 10 stays.
    if (std::fabs(position.d_x - m_CountPos.d_x) <= 0.0001f &&
        std::fabs(position.d_y - m_CountPos.d_y) <= 0.0001f)
        return;
    m_CountPos = position;
    invalidateWithFlags(RR_CONTENT);
}

String SGameObject::GetCountHorzFormatText() const
{
    if (m_CountHFormat == SCF_Left)
        return "left";
    if (m_CountHFormat == SCF_Right)
        return "right";
    // Any stored number other than left or right also reads as "center".
    return "center";
}

void SGameObject::SetCountHorzFormatText(const String& format)
{
    if (format == "left")
        m_CountHFormat = SCF_Left;
    else if (format == "right")
        m_CountHFormat = SCF_Right;
    else
        m_CountHFormat = SCF_Centre;
}

// ---- Timer and pointer ----------------------------------------------------------------------

void SGameObject::updateSelf(float elapsed)
{
    Window::updateSelf(elapsed);
    if (m_CoolingDown == 0 || m_SelfTimed == 0)
        return;
    // Tested before the time is added, and strictly, so the end comes on a later update than the
    // one that passes the total. With a total of 1.0 and steps of 0.5, the time goes 0.5, 1.0,
    // 1.5, and the fourth update ends the timer.
    if (m_PassTime > m_TotalTime)
    {
        EndCoolDown();
        return;
    }
    m_PassTime += elapsed;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::Press()
{
    if (m_State == SOS_Selected || m_CanDrag == 0 || m_Locked != 0)
        return;
    m_State = SOS_Pushed;
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::Release(const Vector2& position)
{
    if (m_State != SOS_Pushed)
        return;
    // Normal has to be set first: HoverTest can only raise the state to hovered, so a pointer that
    // has left the slot leaves it normal.
    m_State = SOS_Normal;
    HoverTest(position);
    invalidateWithFlags(RR_CONTENT);
}

void SGameObject::HoverTest(const Vector2& position)
{
    const int32_t before = m_State;
    // A window that has captured the input takes precedence; the window under the mouse is asked
    // for only when there is no capture.
    Window* holder = getCaptureWindow();
    if (holder == nullptr)
        if (System* system = System::getSingletonPtr())
            holder = system->getWindowContainingMouse();
    if (holder == this && isHit(position, false))
        m_State = SOS_Hovered;
    if (m_State != before)
        invalidateWithFlags(RR_CONTENT);
}

void SGameObject::onMouseButtonDown(MouseEventArgs& e)
{
    if (isDisabled())
        return;
    // The base handler goes first, so a lock or selection made by its subscribers already counts
    // when Press checks the state.
    Window::onMouseButtonDown(e);
    Press();
}

void SGameObject::onTouchDown(TouchEventArgs& e)
{
    if (isDisabled())
        return;
    Window::onTouchDown(e);
    Press();
}

void SGameObject::onMouseButtonUp(MouseEventArgs& e)
{
    if (isDisabled())
        return;
    Window::onMouseButtonUp(e);
    Release(e.position);
}

void SGameObject::onTouchUp(TouchEventArgs& e)
{
    if (isDisabled())
        return;
    Window::onTouchUp(e);
    Release(e.position);
}

void SGameObject::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    // Hovering starts only from normal, so moving over a pushed, selected or intonating slot keeps
    // its state.
    if (!isDisabled() && m_State == SOS_Normal)
        HoverTest(e.position);
}

void SGameObject::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    if (!isDisabled() && m_State == SOS_Normal)
        HoverTest(e.position);
}

void SGameObject::onMouseLeaves(MouseEventArgs& e)
{
    Window::onMouseLeaves(e);
    // Only a hover ends when the pointer leaves; a pushed slot stays pushed until Release.
    if (m_State != SOS_Hovered)
        return;
    m_State = SOS_Normal;
    invalidateWithFlags(RR_CONTENT);
}

// ---- Properties -----------------------------------------------------------------------------

String SGameObjectType::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::intToString(static_cast<const SGameObject*>(receiver)->GetObjType());
}

void SGameObjectType::set(PropertyReceiver* receiver, const String& value)
{
    const int type = PropertyHelper::stringToInt(value);
    // The unsigned comparison covers both ends of the range: -1 turns into 4294967295 and is
    // rejected along with 6.
    if (static_cast<uint32_t>(type) <= static_cast<uint32_t>(SGameObject::SOT_Material))
        static_cast<SGameObject*>(receiver)->SetObjType(type);
}

String SCountPosition::get(const PropertyReceiver* receiver) const
{
    return PropertyHelper::pointToString(
        static_cast<const SGameObject*>(receiver)->GetCountPosition());
}

void SCountPosition::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<SGameObject*>(receiver)->SetCountPosition(PropertyHelper::stringToPoint(value));
}
} // namespace CEGUI
