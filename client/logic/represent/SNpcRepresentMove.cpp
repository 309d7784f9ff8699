// The representation's moves, turns and animations.

#include "client/logic/represent/SNpcRepresent.h"

#include <cstdint>
#include <cstdlib>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcAniCfgSet.h"

namespace
{
// The model part that carries the body's direction, and the rotation kind of body turns.
constexpr int32_t BODY_PART = 2;
constexpr int32_t BODY_KIND = 2;
// A part's bend (RotatePart) is a turn about the second axis of kind 1 over 200 ms.
constexpr int32_t BEND_KIND = 1;
constexpr int32_t BEND_TIME = 200;
// The second unit's turn time when none is given.
constexpr int32_t SECOND_TURN_TIME = 200;
// Turn times: the angle difference / 13, kept in 20 .. 300.
constexpr int32_t TURN_DIVISOR = 13;
// The lower limit holds for differences under 260 and the upper one from 3900 on, about 21 degrees
// of the 65536-step circle, so larger turns all take 300.
constexpr int32_t TURN_MIN = 20;
constexpr int32_t TURN_MAX = 300;
// SetPos modes and their move times.
constexpr int32_t POS_AT_ONCE = 1;
constexpr int32_t POS_SLOW = 2;
constexpr int32_t POS_FAST = 3;
constexpr int32_t POS_SPEED = 4;
constexpr int32_t POS_FORCED = 5;
constexpr int32_t SLOW_TIME = 136;
constexpr int32_t FAST_TIME = 100;
constexpr int32_t SPEED_EXTRA = 20;
// A turn mode that does nothing.
constexpr int32_t MODE_NONE = 2;
// ExportSetAction plays with value 0 and option 1.
constexpr int32_t ACTION_VALUE = 0;
constexpr int32_t ACTION_OPTION = 1;

// The second component of a unit's node point for `part`: its current angle.
int32_t CurrentAngle(int32_t unit, int32_t part)
{
    SPosParameter point;
    // The query's result is not looked at; if it fills nothing in, the angle is the one a new
    // SPosParameter starts with.
    SGetRepresentUnitServices().QueryNodePoint(unit, part, &point);
    return point.nY;
}

// Null and "" both mean that an action has no animation; most methods below then leave the units
// alone.
bool HasName(const char* name)
{
    return name && name[0] != '\0';
}

// The callback of a trigger that only marks the animation's moment.
uint32_t IgnoreTrigger(int32_t, uint32_t, const SRepresentTriggerRecord*)
{
    return 0;
}
} // namespace

// Gives "" while the table is missing, so callers test the result with HasName instead of looking
// for the table.
const char* SNpcRepresent::GetAniName(int32_t actionId)
{
    const SNpcAniCfgSet* ani = SGetNpcAniCfgSet();
    return ani ? ani->GetAniName(actionId) : "";
}

// Both angles are expected within one turn, 0 to 65535; the wrap below corrects for a single turn
// only.
int32_t SNpcRepresent::TurnTime(int32_t angle, int32_t current)
{
    constexpr int32_t HALF_TURN = 32768;
    constexpr int32_t FULL_TURN = 65536;
    int32_t d = std::abs(angle - current);
    // Takes the shorter way round: from 65000 to 1000 the plain difference is 64000, the real one
    // 1536, which gives 1536 / 13 = 118.
    if (d > HALF_TURN)
        d = FULL_TURN - d;
    int32_t t = d / TURN_DIVISOR;
    if (t < TURN_MIN)
        t = TURN_MIN;
    if (t > TURN_MAX)
        t = TURN_MAX;
    return t;
}

void SNpcRepresent::SetPos(const SLogicVectorBase& pos, int32_t mode, int32_t a, int32_t speed,
                           int32_t actionId, int32_t e)
{
    (void)a;
    // Stored before the mode is looked at, so the point changes even for an unknown mode or a unit
    // without a node. CastEF places its world effects from it.
    m_pos = pos;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t unit = GetActiveUnit();
    switch (mode)
    {
    case POS_AT_ONCE:
        units.SetPosition(unit, pos.x, pos.y, pos.z);
        break;
    case POS_SLOW:
        units.ChgPosition(unit, pos.x, pos.y, pos.z, SLOW_TIME);
        break;
    case POS_FAST:
        units.ChgPosition(unit, pos.x, pos.y, pos.z, FAST_TIME);
        break;
    case POS_SPEED:
        // `speed` goes where the other modes pass their move time, so a larger number means a
        // longer move: 80 gives 100, the same as mode 3.
        units.ChgPosition(unit, pos.x, pos.y, pos.z, speed + SPEED_EXTRA);
        break;
    case POS_FORCED:
        // -1 stands for no action and passes an empty name without a table lookup. `actionId` and
        // `e` are used by this mode alone.
        units.ForcePosition(unit, pos.x, pos.y, pos.z, actionId == -1 ? "" : GetAniName(actionId),
                            e);
        break;
    default:
        break;
    }
}

// Unlike SetPos this leaves m_pos alone, so GetStoredPos and the effects cast in the world still
// use the earlier point.
void SNpcRepresent::ChgMovement(const SLogicVectorBase& pos, int32_t value)
{
    SGetRepresentUnitServices().ChgMovement(GetActiveUnit(), pos.x, pos.y, pos.z, value);
}

// The given direction comes back on every path, so the result does not tell whether the unit
// turned. m_direction changes only when a turn was requested, not on the early returns.
int32_t SNpcRepresent::SetDir(int32_t direction, int32_t instant, int32_t checkRestore,
                              int32_t time, int32_t mode)
{
    // While the camera follow is on, the whole call is dropped and the stored direction stays as
    // it was.
    if (m_cameraFollow != 0 || mode == MODE_NONE)
        return direction;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t unit = GetActiveUnit();
    // Asked only on the caller's wish; a yes from the unit services leaves both the model and
    // m_direction as they are.
    if (checkRestore && units.IsActionRestoreDir(unit, direction))
        return direction;
    // The yaw of a direction is the direction itself.
    const int32_t yaw = direction;
    if (instant)
    {
        // An instant turn takes no account of `time`, nor of `mode` beyond the check for MODE_NONE
        // above.
        units.SetBodyRotation(unit, BODY_PART, yaw, 0, 0, BODY_KIND);
    }
    else
    {
        // The time is worked out from the angle the model shows now, not from m_direction, so a
        // turn begun in the middle of another gets a fitting length. A `time` of 0 counts as given
        // here; only a negative one keeps the computed value.
        int32_t t = TurnTime(direction, CurrentAngle(unit, BODY_PART));
        if (time >= 0)
            t = time;
        if (mode == 0)
            units.ChgBodyRotation(unit, BODY_PART, yaw, 0, 0, t, BODY_KIND);
        else
            units.ForceBodyRotation(unit, BODY_PART, yaw, 0, 0, t, BODY_KIND);
    }
    m_direction = direction;
    return direction;
}

// Turns one part on both units, the main one first, and does not touch m_direction; a turn of the
// body that must be remembered goes through SetDir.
void SNpcRepresent::TurnPart(int32_t part, int32_t angle, int32_t instant, int32_t skipIfSame,
                             int32_t time, int32_t mode)
{
    // The camera follow blocks part 0 only; other parts still turn, whereas SetDir does nothing at
    // all in that state.
    if (mode == MODE_NONE || (part == 0 && m_cameraFollow != 0))
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t main = m_mainUnit;
    // When the main unit already has the angle the method ends here, so the second unit is not
    // compared or turned either.
    if (skipIfSame && units.GetBodyRotation(main, part) == angle)
        return;
    if (instant)
    {
        units.SetBodyRotation(main, part, angle, 0, 0, BODY_KIND);
    }
    else
    {
        // Unlike SetDir, a time of 0 keeps the computed one here.
        int32_t t = TurnTime(angle, CurrentAngle(GetActiveUnit(), part));
        if (time > 0)
            t = time;
        if (mode != 0)
            units.ForceBodyRotation(main, part, angle, 0, 0, t, BODY_KIND);
        else
            units.ChgBodyRotation(main, part, angle, 0, 0, t, BODY_KIND);
    }
    const int32_t second = m_secondUnit;
    // The second unit is compared on its own, since its angle may differ from the main unit's.
    if (skipIfSame && units.GetBodyRotation(second, part) == angle)
        return;
    if (instant)
        units.SetBodyRotation(second, part, angle, 0, 0, BODY_KIND);
    else
        units.ChgBodyRotation(second, part, angle, 0, 0, time > 0 ? time : SECOND_TURN_TIME,
                              BODY_KIND);
}

void SNpcRepresent::RotatePart(int32_t part, int32_t angle, int32_t instant, int32_t mode)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    // A bend needs an action on that part of the active unit; without one the part is left as it
    // is.
    if (mode == MODE_NONE || !units.GetActionPartName(GetActiveUnit(), part))
        return;
    const int32_t main = m_mainUnit;
    // The angle goes in as the second component, while SetDir and TurnPart use the first. Only the
    // main unit is bent.
    if (instant)
        units.SetBodyRotation(main, part, 0, angle, 0, BEND_KIND);
    else if (mode != 0)
        units.ForceBodyRotation(main, part, 0, angle, 0, BEND_TIME, BEND_KIND);
    else
        units.ChgBodyRotation(main, part, 0, angle, 0, BEND_TIME, BEND_KIND);
}

int32_t SNpcRepresent::GetPartRotation(int32_t part) const
{
    return CurrentAngle(GetActiveUnit(), part);
}

// Asks the scene for the place, which can differ from GetStoredPos while a timed move of SetPos is
// still running.
int32_t SNpcRepresent::GetPosition(SLogicVectorBase* out) const
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    // The values are read into locals first, so a failed query leaves the caller's vector as it
    // was; GetRotation and GetExportScreenPos work the same way.
    if (!out || !SGetRepresentUnitServices().GetPosition(GetActiveUnit(), &x, &y, &z))
        return 0;
    *out = SLogicVectorBase{x, y, z};
    return 1;
}

int32_t SNpcRepresent::GetRotation(int32_t* yaw) const
{
    int32_t y = 0;
    int32_t pitch = 0;
    int32_t roll = 0;
    // Pitch and roll are fetched because the service returns all three, then dropped.
    if (!yaw || !SGetRepresentUnitServices().GetRotation(GetActiveUnit(), &y, &pitch, &roll))
        return 0;
    *yaw = y;
    return 1;
}

int32_t SNpcRepresent::GetExportScreenPos(SLogicVectorBase* out) const
{
    int32_t x = 0;
    int32_t y = 0;
    if (!out || !SGetRepresentUnitServices().GetScreenPos(GetActiveUnit(), &x, &y))
        return 0;
    *out = SLogicVectorBase{x, y, 0};
    return 1;
}

void SNpcRepresent::SetKinematics(const SLogicVectorBase& velocity,
                                  const SLogicVectorBase& acceleration)
{
    SGetRepresentUnitServices().ChgEnv(
        GetActiveUnit(), SPosParameter{velocity.x, velocity.y, velocity.z},
        SPosParameter{acceleration.x, acceleration.y, acceleration.z});
}

void SNpcRepresent::ExportSetAction(int32_t actionId, int32_t a, int32_t b, int32_t percent,
                                    int32_t c, int32_t d, int32_t e)
{
    // The conversion comes before the division, so the fraction survives: 150 percent becomes a
    // rate of 1.5.
    SetAction(actionId, a, b, c, d, e, static_cast<float>(percent) / 100.0f);
}

void SNpcRepresent::SetAction(int32_t actionId, int32_t a, int32_t b, int32_t c, int32_t d,
                              int32_t e, float rate)
{
    const char* name = GetAniName(actionId);
    // An action without an animation is skipped, and the units go on with what they are playing.
    if (!HasName(name))
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ExportSetAction(m_mainUnit, name, a, b, c, ACTION_VALUE, ACTION_OPTION, d, rate, e);
    // The same test by which GetActiveUnit picks the second unit. The main unit plays in either
    // case, so the two stay in step when the active one changes.
    if (m_bodyEFs[0][0].id >= 2)
        units.ExportSetAction(m_secondUnit, name, a, b, c, ACTION_VALUE, ACTION_OPTION, d, rate, e);
}

int32_t SNpcRepresent::IsExportActDone(int32_t actionId) const
{
    const char* name = GetAniName(actionId);
    // An action without an animation counts as done, so that code waiting for its end does not
    // wait forever. IsActLooping and IsActionPlayed answer 0 in the same case.
    if (!HasName(name))
        return 1;
    return SGetRepresentUnitServices().IsActionInSlot(GetActiveUnit(), name, 0);
}

void SNpcRepresent::SetActionDeltaRate(float rate)
{
    SGetRepresentUnitServices().SetActionDeltaRate(GetActiveUnit(), rate);
}

void SNpcRepresent::SetActionRate(int32_t actionId, float rate)
{
    const char* name = GetAniName(actionId);
    if (!HasName(name))
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    // Both units get the rate whichever is active; the call has no effect on a unit without a
    // scene node.
    units.SetActionRate(m_mainUnit, name, rate);
    units.SetActionRate(m_secondUnit, name, rate);
}

void SNpcRepresent::Seek(int32_t time)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.Seek(m_secondUnit, time);
    units.Seek(m_mainUnit, time);
    // Attached effects have handles of their own, so they are moved to the same time separately;
    // otherwise they would no longer match the model's pose.
    for (const auto& position : m_bodyEFs)
    {
        for (const SBodyEFSlot& slot : position)
        {
            if (slot.id != 0)
                units.SeekAttachedEF(m_mainUnit, static_cast<uint32_t>(slot.handle), time);
        }
    }
}

void SNpcRepresent::ExportSeekAct(int32_t actionId, int32_t a, int32_t b, int32_t c)
{
    const char* name = GetAniName(actionId);
    if (!HasName(name))
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const SPosParameter zero;
    // `c` fills both of the last two arguments, and the point between is left at its default, so
    // callers can set neither apart.
    units.SeekCtrlAction(m_mainUnit, name, a, b, zero, c, c);
    units.SeekCtrlAction(m_secondUnit, name, a, b, zero, c, c);
}

// Despite its name this stops the action in `slot` on both units, with `flag` handed on as it is.
void SNpcRepresent::SetUnitParam(int32_t slot, int32_t flag)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.StopSlotAction(m_mainUnit, slot, flag);
    units.StopSlotAction(m_secondUnit, slot, flag);
}

// Pauses both units, and ResumeAction lets both go on, so neither falls behind the other whichever
// is active.
void SNpcRepresent::PauseAction(int32_t value)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.Pause(m_mainUnit, value);
    units.Pause(m_secondUnit, value);
}

void SNpcRepresent::ResumeAction()
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.GoOn(m_mainUnit);
    units.GoOn(m_secondUnit);
}

void SNpcRepresent::EnableActLoop(int32_t actionId, int32_t value)
{
    const char* name = GetAniName(actionId);
    if (HasName(name))
        SGetRepresentUnitServices().EnalbeActLoop(GetActiveUnit(), name, value);
}

int32_t SNpcRepresent::IsActLooping(int32_t actionId) const
{
    const char* name = GetAniName(actionId);
    return HasName(name) ? SGetRepresentUnitServices().IsActLooping(GetActiveUnit(), name) : 0;
}

int32_t SNpcRepresent::IsActionPlayed(int32_t actionId) const
{
    const char* name = GetAniName(actionId);
    return HasName(name) ? SGetRepresentUnitServices().IsActionPlayed(GetActiveUnit(), name) : 0;
}

// Takes no action id: the answer is about whatever the active unit is playing, while
// IsExportActDone asks about one named animation.
int32_t SNpcRepresent::IsActionDone() const
{
    return SGetRepresentUnitServices().IsActionDone(GetActiveUnit());
}

void SNpcRepresent::SeekActFrame(int32_t actionId, int32_t a, int32_t b, int32_t c)
{
    const char* name = GetAniName(actionId);
    if (HasName(name))
        SGetRepresentUnitServices().SeekActFrame(GetActiveUnit(), name, a, b, c);
}

// The trigger goes to the unit that is active at the time of the call; if the active unit changes
// later, it has to be installed again. The cookies are 32-bit numbers, too narrow for a pointer on
// a 64-bit platform.
void SNpcRepresent::ResetDmgTriggerBase(int32_t action, SRepresentTriggerCallback callback,
                                        uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2,
                                        int32_t i3, const char* name1, const char* name2,
                                        const char* name3)
{
    const int32_t unit = GetActiveUnit();
    if (unit == -1)
        return;
    SGetRepresentUnitServices().SetActionTrigger(unit, GetAniName(action), callback, cookieA,
                                                 cookieB, i1, i2, i3, name1, name2, name3);
}

void SNpcRepresent::ResetActDoneTriggerProp(int32_t action, SActDoneCallback callback, int32_t slot)
{
    const int32_t unit = GetActiveUnit();
    if (unit == -1 || SGetLogicGraphic() == nullptr)
        return;
    // The slot travels as the user pointer's value; nothing is ever read through it.
    void* user = reinterpret_cast<void*>(static_cast<intptr_t>(slot));
    // The callback gets the slot back by casting the pointer through intptr_t again; slot 0
    // arrives as a null pointer and is still a valid slot.
    SGetRepresentUnitServices().SetActDoneCallback(unit, GetAniName(action), callback, user);
}

void SNpcRepresent::NotifyCurActTrigger(int32_t a, int32_t b, int32_t c, const char* text1,
                                        const char* text2, const char* text3)
{
    const int32_t unit = GetActiveUnit();
    if (unit == -1)
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    // The name is looked up at this moment, so the trigger belongs to the animation now on channel
    // 0 and does not move on to the next action. Both cookies are 0 because IgnoreTrigger reads
    // nothing.
    units.SetActionTrigger(unit, units.GetActionPartName(unit, 0), &IgnoreTrigger, 0, 0, a, b, c,
                           text1, text2, text3);
}
