/*
 * Steers the camera by passing each request on to the logic graphic interface, which is fetched
 * anew for every call; without it commands do nothing and the value getters answer 0. Between
 * calls the code relies on the target id, the recorded control model and the time of the last
 * shake. Target and Follow, with their id variants, end in DoTarget and DoFollow, which choose the
 * view focus, focus record and control model from that state. The recorded model can differ from
 * the one in force, which is what lets RestoreCtrlModel go back to it.
 */
#include "client/logic/movie/SRepresentCamera.h"

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "engine/base/system/STime.h"

namespace
{
// The offset-angle limits of the free and curve models.
constexpr int32_t OFFSET_LIMIT[4] = {1820, -3640, 5461, -5461};
// The turn time of a touch turn about the vertical.
constexpr int32_t TOUCH_TURN_MS = 100;
constexpr float TURN_BACK_SPEED = 1000.0f;
// SetCameraFocus kinds.
constexpr int32_t FOCUS_NONE = 0;
// The kind and the record handed to SetCameraFocus must match: FOCUS_NODE goes with an
// SCameraFocusNode, FOCUS_POS with an SPosParameter and FOCUS_NONE with null.
constexpr int32_t FOCUS_NODE = 1;
constexpr int32_t FOCUS_POS = 2;

// Null and "" both count as no name. DoFollow then picks a model without a curve, while the curve
// methods do nothing.
bool IsNoCameraName(const char* text)
{
    return !text || text[0] == '\0';
}

// Needs a unit: callers test for null first. The id is made signed, the form in which targets are
// stored and compared with NO_TARGET.
int32_t IdOf(const SRepresentUnit* unit)
{
    return static_cast<int32_t>(unit->GetRepresentID());
}

// The focus record of a node without a name.
SCameraFocusNode NodeFocus(int32_t id)
{
    SCameraFocusNode focus;
    focus.id = static_cast<uint32_t>(id);
    focus.value = 1;
    return focus;
}
} // namespace

void SRepresentCamera::Target(const SRepresentUnit* unit, int32_t time)
{
    // Whether there is a unit is passed apart from its id: here the pointer decides, in TargetId
    // the value NO_TARGET.
    DoTarget(unit != nullptr, unit ? IdOf(unit) : NO_TARGET, time);
}

void SRepresentCamera::TargetId(int32_t id, int32_t time)
{
    DoTarget(id != NO_TARGET, id, time);
}

void SRepresentCamera::DoTarget(bool hasUnit, int32_t id, int32_t time)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    // Stored only once the interface is known to be there, so a call that changes nothing in the
    // engine leaves the record alone too.
    m_target = hasUnit ? id : NO_TARGET;
    // Following a unit, the camera keeps its view focus on the unit and the focus record has
    // no node of its own.
    const int32_t focusId =
        m_controlModel == MODEL_CURVE || m_controlModel == MODEL_FREE ? m_target : NO_TARGET;
    if (hasUnit)
    {
        const SCameraFocusNode focus = NodeFocus(focusId);
        g->SetCameraFocus(FOCUS_NODE, &focus, time);
    }
    else
    {
        // Dropping the focus takes no time: `time` counts only with a unit.
        g->SetCameraFocus(FOCUS_NONE, nullptr, 0);
    }
    // The target sits in the focus record or in the view focus, depending on the model. For unit
    // 7, the curve model has 7 in the record and no view focus, the follow model has NO_TARGET in
    // the record and 7 as view focus, and the free model has 7 in the record and keeps its view
    // focus as it was.
    if (m_controlModel == MODEL_CURVE)
        g->SetViewFocus(NO_TARGET);
    else if (m_controlModel != MODEL_FREE)
        g->SetViewFocus(m_target);
}

void SRepresentCamera::Follow(const SRepresentUnit* unit, int32_t a, int32_t b, int32_t c,
                              const char* curve, const char* curve2)
{
    DoFollow(unit != nullptr, unit ? IdOf(unit) : NO_TARGET, a, b, c, curve, curve2);
}

void SRepresentCamera::FollowId(int32_t id, int32_t a, int32_t b, int32_t c, const char* curve,
                                const char* curve2)
{
    DoFollow(id != NO_TARGET, id, a, b, c, curve, curve2);
}

void SRepresentCamera::DoFollow(bool hasUnit, int32_t id, int32_t a, int32_t b, int32_t c,
                                const char* curve, const char* curve2)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    m_target = hasUnit ? id : NO_TARGET;
    // A curve name wins over the unit: the curve model is used even when there is nobody to
    // follow. Without a curve, a unit gives the follow model and no unit the free one.
    if (!IsNoCameraName(curve))
    {
        // Must be set before DoTarget below, which reads it to decide where the target goes.
        m_controlModel = MODEL_CURVE;
        g->SetViewFocus(NO_TARGET);
        g->SetCameraControlModel(MODEL_CURVE, a, 1, b, c);
        // curve2 serves as both the second and the third curve name, and null becomes "".
        const char* second = curve2 ? curve2 : "";
        g->SetCameraFollowCurve(curve, second, second, 0.0f);
        g->SetCameraCurveModelMaxOffsetAngle(OFFSET_LIMIT[0], OFFSET_LIMIT[1], OFFSET_LIMIT[2],
                                             OFFSET_LIMIT[3]);
        // The unit becomes the focus node over the same `a` that the model change was given.
        DoTarget(hasUnit, id, a);
    }
    else if (hasUnit)
    {
        m_controlModel = MODEL_FOLLOW;
        g->SetViewFocus(id);
        g->SetCameraControlModel(MODEL_FOLLOW, a, 1, b, c);
    }
    else
    {
        m_controlModel = MODEL_FREE;
        // b is not used here, and c goes where the other two models pass 1.
        g->SetCameraControlModel(MODEL_FREE, a, c, 0, 0);
        g->SetCameraCurveModelMaxOffsetAngle(OFFSET_LIMIT[0], OFFSET_LIMIT[1], OFFSET_LIMIT[2],
                                             OFFSET_LIMIT[3]);
    }
}

void SRepresentCamera::Forword(int32_t d)
{
    // Forword and Backword are one call with opposite signs: 200 goes over as -200 here and as 200
    // there.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetViewDistance(-d);
}

void SRepresentCamera::Backword(int32_t d)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetViewDistance(d);
}

void SRepresentCamera::Up(int32_t angle, int32_t time)
{
    // The first angle is for up and down, the second for turning round. The opposite direction
    // negates the angle, so Down(300, t) is the same as Up(-300, t).
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(angle, 0, time);
}

void SRepresentCamera::Down(int32_t angle, int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(-angle, 0, time);
}

void SRepresentCamera::ClockWise(int32_t angle, int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(0, angle, time);
}

void SRepresentCamera::CounterClockWise(int32_t angle, int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(0, -angle, time);
}

void SRepresentCamera::StopEffect()
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->StopCameraAction();
}

void SRepresentCamera::ClearFreeControlOffsetAngle(float value)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ClearFreeControlOffsetAngle(value);
}

void SRepresentCamera::SetPos(int32_t x, int32_t y, int32_t z)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    g->SetCameraPosition(SPosParameter{x, y, z}, nullptr);
    // Follows the jump so that the fog is applied with the new position already set; ChgPos, which
    // moves over a time, makes no such call.
    g->UseVolumeFogImmediately();
}

void SRepresentCamera::ChgPos(int32_t x, int32_t y, int32_t z, int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->MoveCameraTo(SPosParameter{x, y, z}, time);
}

void SRepresentCamera::SetRot(int32_t a, int32_t b, int32_t c)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetCameraRotation(SRotParameter{a, b, c}, nullptr);
}

void SRepresentCamera::ChgRot(int32_t a, int32_t b, int32_t c, int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->RotCameraTo(SRotParameter{a, b, c}, time);
}

void SRepresentCamera::Seek(int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SeekCamera(time);
}

void SRepresentCamera::CurveMove(const char* name1, const char* name2, const int32_t (&n)[14])
{
    ILogicGraphic* g = SGetLogicGraphic();
    // name2 is the curve and is required; name1 may be null and goes over last, as "".
    if (!g || IsNoCameraName(name2))
        return;
    // N1..N14 are n[0]..n[13]; the script's rotation triples (a, b, c) go over as (b, c, a).
    const SPosParameter startPos{n[6], n[7], n[8]};
    // With n[9] to n[11] being 10, 20 and 30, the rotation goes over as 20, 30, 10.
    const SRotParameter startRot{n[10], n[11], n[9]};
    // The end comes first in the script's list: n[0] to n[5] describe the end and n[6] to n[11]
    // the start.
    const SPosParameter endPos{n[0], n[1], n[2]};
    const SRotParameter endRot{n[4], n[5], n[3]};
    // n[13] is used twice, as a flag and as a value: 500 gives 1 and 500, and 0 gives 0 and 0.
    g->PlayCameraAction(name2, 0, n[12], startPos, startRot, endPos, endRot, n[13] != 0 ? 1 : 0,
                        n[13], name1 ? name1 : "");
}

void SRepresentCamera::CurveMove(const char* name1, const char* name2, const char* name3,
                                 int32_t ms)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g || IsNoCameraName(name1))
        return;
    // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5, where an integer division would
    // give 1. Unlike in the other CurveMove, name1 is the required name here.
    g->SetCameraFollowCurve(name1, name2 ? name2 : "", name3 ? name3 : "",
                            static_cast<float>(ms / 1000.0));
}

void SRepresentCamera::FollowCurve(const char* name, const SPosParameter& pos,
                                   const SRotParameter& a, const SRotParameter& b,
                                   const SRotParameter& c, int32_t value)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g || IsNoCameraName(name))
        return;
    g->FollowCurve(name, pos, a, b, c, value);
}

void SRepresentCamera::ShortDistMove(const SShortDistanceMoveDesc& desc)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ShortDistanceMove(desc);
}

void SRepresentCamera::SetViewDistance(float distance, int32_t)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetCurrentViewDistance(0, distance);
}

void SRepresentCamera::ChangeViewDistance(int32_t a, int32_t b)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewDistance(a, b);
}

int32_t SRepresentCamera::GetViewDistance() const
{
    ILogicGraphic* g = SGetLogicGraphic();
    // A fraction is cut off, and 0 is also the answer without an interface.
    return g ? static_cast<int32_t>(g->GetViewDistance()) : 0;
}

void SRepresentCamera::SetViewFocus(int32_t id)
{
    // Changes the engine's view focus only: m_target stays, and a later DoTarget may replace this
    // focus.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetViewFocus(id);
}

void SRepresentCamera::SetCtrlModel(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    // The model is not recorded: DoTarget goes on deciding by m_controlModel, and
    // RestoreCtrlModel(0) returns to it.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetCameraControlModel(a, b, c, d, e);
}

void SRepresentCamera::LoadCurve(const char* map, const char* set)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g || IsNoCameraName(set))
        return;
    // Only the set's name is required; a null map goes over as "".
    g->LoadMapCurve(map ? map : "", set);
}

void SRepresentCamera::ChgFreeCtrlScale(const char*, float scale, int32_t n)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeFreeModeCurveScale(n, scale);
}

int32_t SRepresentCamera::GetYaw() const
{
    // GetRot fills all three angles at once, so each getter reads them all and returns one. The
    // zeros are the answer when there is no interface; the position getters below work the same
    // way.
    int32_t pitch = 0, yaw = 0, roll = 0;
    GetRot(&pitch, &yaw, &roll);
    return yaw;
}

int32_t SRepresentCamera::GetPitch() const
{
    int32_t pitch = 0, yaw = 0, roll = 0;
    GetRot(&pitch, &yaw, &roll);
    return pitch;
}

int32_t SRepresentCamera::GetRol() const
{
    int32_t pitch = 0, yaw = 0, roll = 0;
    GetRot(&pitch, &yaw, &roll);
    return roll;
}

int32_t SRepresentCamera::GetPosX() const
{
    int32_t x = 0, y = 0, z = 0;
    GetPos(&x, &y, &z);
    return x;
}

int32_t SRepresentCamera::GetPosY() const
{
    int32_t x = 0, y = 0, z = 0;
    GetPos(&x, &y, &z);
    return y;
}

int32_t SRepresentCamera::GetPosZ() const
{
    int32_t x = 0, y = 0, z = 0;
    GetPos(&x, &y, &z);
    return z;
}

void SRepresentCamera::SetDefCtrlModel(int32_t model)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    // Recorded as well as applied, so that RestoreCtrlModel can come back to it after a temporary
    // change of model.
    m_controlModel = static_cast<uint32_t>(model);
    g->SetCameraControlModel(model, 0, 1, 0, 1);
}

void SRepresentCamera::RestoreCtrlModel(int32_t flag)
{
    // A non-zero flag applies the free model without recording it. After
    // SetDefCtrlModel(MODEL_FOLLOW), a call with 1 gives the free model and a call with 0 the
    // follow model again.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetCameraControlModel(flag ? static_cast<int32_t>(MODEL_FREE)
                                      : static_cast<int32_t>(m_controlModel),
                                 0, 1, 0, 1);
}

void SRepresentCamera::ResetControlModel()
{
    // Changes the record only: the engine keeps its current model until one is next applied.
    if (SGetLogicGraphic())
        m_controlModel = MODEL_FREE;
}

void SRepresentCamera::ClearTarget()
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    // Drops the target and the view focus but leaves the focus record, which StopFocus clears.
    m_target = NO_TARGET;
    g->SetViewFocus(NO_TARGET);
}

void SRepresentCamera::StopFocus()
{
    // Goes through DoTarget, so the focus record is cleared and m_target reset; in the free model
    // the view focus stays as it was.
    Target(nullptr, 0);
}

void SRepresentCamera::LockFocusPos(int32_t x, int32_t y, int32_t z, int32_t time)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    const SPosParameter pos{x, y, z};
    // A fixed point is no unit, so m_target keeps its earlier value.
    g->SetCameraFocus(FOCUS_POS, &pos, time);
}

void SRepresentCamera::LockFocusNode(uint32_t id, int32_t time, int32_t value, const char* name)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    // Unlike NodeFocus, takes the value and the node name from the caller. m_target is not
    // changed.
    SCameraFocusNode focus;
    focus.id = id;
    focus.value = value;
    SCutRecordName(focus.name, SCameraFocusNode::NAME_SIZE, name);
    g->SetCameraFocus(FOCUS_NODE, &focus, time);
}

void SRepresentCamera::SeekFocus(int32_t time)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SeekCameraFocusInterpolation(time);
}

void SRepresentCamera::ResetViewDistance()
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetCurrentViewDistance(1, 1.0f);
}

void SRepresentCamera::TouchUp(int32_t angle)
{
    // Like Up with a time of 0; the touch turns about the vertical take TOUCH_TURN_MS instead.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(angle, 0, 0);
}

void SRepresentCamera::TouchDown(int32_t angle)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(-angle, 0, 0);
}

void SRepresentCamera::TouchClockWise(int32_t angle)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(0, angle, TOUCH_TURN_MS);
}

void SRepresentCamera::TouchCounterClockWise(int32_t angle)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->ChangeViewRotationByAngle(0, -angle, TOUCH_TURN_MS);
}

void SRepresentCamera::TurnBack(int32_t yaw)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->YawCamera(static_cast<float>(yaw), TURN_BACK_SPEED);
}

void SRepresentCamera::ShakeScreen(int32_t force, const SShakeCameraProperty& desc)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    // If the last shake was at 4294967290 and the clock now shows 4, the difference below is 10
    // ms.
    const uint32_t now = SGetMilliSecondes();
    // Unsigned difference: right across the clock's wrap.
    if (!force && now - m_lastShake < SHAKE_GAP_MS)
        return;
    // Set for forced shakes too, so these also hold off unforced ones for SHAKE_GAP_MS. A dropped
    // shake does not get here, so repeated requests cannot keep extending the gap.
    m_lastShake = now;
    g->ShakeCamera(static_cast<int32_t>(desc.uDuration), static_cast<int32_t>(desc.Power),
                   static_cast<int32_t>(desc.FreqPower), desc.Fade);
}

void SRepresentCamera::StopInterpolation()
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->StopCameraInterpolation();
}

void SRepresentCamera::SetCameraParam(int32_t value)
{
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->SetPostEffect(value);
}

void SRepresentCamera::PlayFreeControlCurve(
    const char* mapName, const char* actionName, int32_t time, int32_t relative,
    const SPosParameter& startPos, const SRotParameter& startRot, const SPosParameter& endPos,
    const SRotParameter& endRot, int32_t c, int32_t d, int32_t e, float scale,
    const char* startName, const char* stopName)
{
    ILogicGraphic* g = SGetLogicGraphic();
    if (!g)
        return;
    // The free model is applied before its curve plays, but not recorded, so RestoreCtrlModel(0)
    // can go back to the earlier model. `d` is passed here and again as secondTime.
    g->SetCameraControlModel(MODEL_FREE, d, 1, 0, 1);
    SFreeControlCurveDesc desc;
    SCutRecordName(desc.curveName, SFreeControlCurveDesc::NAME_SIZE, actionName);
    SCutRecordName(desc.mapName, SFreeControlCurveDesc::NAME_SIZE, mapName);
    desc.duration = time;
    // `relative` decides whether the start and end values count as positions to use; they are
    // filled in either way.
    desc.usePositions = relative;
    desc.startPosition = startPos;
    desc.startRotation = startRot;
    desc.endPosition = endPos;
    desc.endRotation = endRot;
    desc.unused = c;
    desc.secondTime = d;
    desc.scale = scale;
    desc.value = e;
    SCutRecordName(desc.startKeyName, SFreeControlCurveDesc::NAME_SIZE, startName);
    SCutRecordName(desc.stopKeyName, SFreeControlCurveDesc::NAME_SIZE, stopName);
    g->PlayFreeControlCurve(desc);
}

void SRepresentCamera::GetPos(int32_t* x, int32_t* y, int32_t* z) const
{
    // The game host hands the core no editor interface, whose camera query would come first.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->GetCameraLogicPos(x, y, z);
}

void SRepresentCamera::GetRot(int32_t* pitch, int32_t* yaw, int32_t* roll) const
{
    // Without an interface the outputs are left untouched, as in GetPos, so callers must set them
    // beforehand.
    if (ILogicGraphic* g = SGetLogicGraphic())
        g->GetCameraRotation(pitch, yaw, roll);
}
