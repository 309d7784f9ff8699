/*
 * Passes curve requests to m_curves and carries the camera pose in and out by value. Where a call
 * takes a pose, the controller copies its members out, lets m_curves change the copy and stores
 * the result back; stopping a curve, caching it and changing its scale or left time work without a
 * pose. UpdateCurveFollow is the timed step of the follow curve, and it advances the free offsets
 * first. The last methods answer what the curve code asks of its host: look-at rotation and
 * position, a focus node update and a height above the navigation origin.
 */
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/camera/SViewController.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneHost.h"

// The controller's curve operations: the curve control plays both curves on a copy of the
// controller's pose, which is taken back after every call.

namespace SSceneCamera
{
// The field list must match TakeCurvePose. A field handled in one but not the other would either
// be lost after a curve step or be overwritten with a default.
SViewCurvePose SViewController::CurvePose() const
{
    SViewCurvePose pose;
    pose.pitch = m_pitch;
    pose.yaw = m_yaw;
    pose.roll = m_roll;
    pose.position = m_position;
    pose.positionBlend = m_positionBlend;
    pose.pitchBlend = m_pitchBlend;
    pose.yawBlend = m_yawBlend;
    pose.rollBlend = m_rollBlend;
    pose.freeYawOffset = m_freeYawOffset;
    pose.freePitchOffset = m_freePitchOffset;
    return pose;
}

// Overwrites all ten members, so a direct change made to one of them between CurvePose and this
// call is lost.
void SViewController::TakeCurvePose(const SViewCurvePose& pose)
{
    m_pitch = pose.pitch;
    m_yaw = pose.yaw;
    m_roll = pose.roll;
    m_position = pose.position;
    m_positionBlend = pose.positionBlend;
    m_pitchBlend = pose.pitchBlend;
    m_yawBlend = pose.yawBlend;
    m_rollBlend = pose.rollBlend;
    m_freeYawOffset = pose.freeYawOffset;
    m_freePitchOffset = pose.freePitchOffset;
}

// The free-control curve.

void SViewController::PlayCurve(const SViewCurvePlay& play)
{
    SViewCurvePose pose = CurvePose();
    m_curves.PlayCurve(pose, play.action, play.flag, play.startPoint, play.startOrientation,
                       play.value, play.startKey, play.mode, play.duration, play.secondTime,
                       play.scale, play.stopTime, play.endPoint);
    TakeCurvePose(pose);
}

void SViewController::StopCurve()
{
    // StopCurve stands first in the condition so that the curve stops in every control model; the
    // look-at target is dropped just in the free one.
    if (m_curves.StopCurve() != 0 && m_controlModel == MODEL_FREE)
    {
        // A relative curve followed the look-at target: the target goes with it.
        m_lookAtType = 0;
        DeactivateLookAtOffsets();
    }
}

ICameraAction* SViewController::GetCurrentCurveAction()
{
    return m_curves.GetFreeControlCurve();
}

void SViewController::SetCurveRelative(int32_t flag, const SVector3& point,
                                       const SQuaternion& orientation, int32_t value, float seconds)
{
    SViewCurvePose pose = CurvePose();
    m_curves.SetCurveRelative(pose, flag, point, orientation, value, seconds);
    TakeCurvePose(pose);
}

void SViewController::CacheFreeControlCurve()
{
    m_curves.CacheFreeControlCurve();
}

void SViewController::RestoreFreeControlCurve(float seconds)
{
    SViewCurvePose pose = CurvePose();
    m_curves.RestoreFreeControlCurve(pose, seconds);
    TakeCurvePose(pose);
}

void SViewController::ChangeFreeModeCurveScale(float scale, float seconds)
{
    m_curves.ChangeFreeModeCurveScale(scale, seconds);
}

// The follow curve.

void SViewController::SetFollowCurve(ICameraAction* action, int32_t firstKey, int32_t secondKey,
                                     float time0, float time1, int32_t flag)
{
    // The facade's two times are the length and the blend; its flag is the start time.
    SViewCurvePose pose = CurvePose();
    // A flag of 3 arrives as 3.0f, in the argument where RestartFollowCurve passes the record's
    // time.
    m_curves.SetFollowCurve(pose, action, firstKey, secondKey, time0, time1,
                            static_cast<float>(flag));
    TakeCurvePose(pose);
}

void SViewController::FollowCurve(ICameraAction* action, const SCameraFollowRecord& record,
                                  float blend)
{
    SViewCurvePose pose = CurvePose();
    m_curves.FollowCurve(pose, action, record, blend);
    TakeCurvePose(pose);
}

void SViewController::SetCurveLeftTime(float seconds)
{
    m_curves.SetCurveLeftTime(seconds);
}

void SViewController::RestartFollowCurve(float blend)
{
    const SCameraCurveControl& follow = m_curves.GetFollowRecord();
    if (follow.curve == nullptr)
        return;
    // These values are copied out before SetFollowCurve runs, because follow may refer to the very
    // record that call rewrites.
    SCameraAction* curve = follow.curve;
    const int32_t keyA = follow.keyA;
    const int32_t keyB = follow.keyB;
    const float length = follow.length;
    const float time = follow.time;
    SViewCurvePose pose = CurvePose();
    // The recorded time goes back in as the start time, so the curve carries on from where it
    // stood and just the blend is new.
    m_curves.SetFollowCurve(pose, curve, keyA, keyB, length, blend, time);
    TakeCurvePose(pose);
}

void SViewController::UpdateCurveFollow(float seconds)
{
    // The offsets are only read when the camera is written, at the end of the curve's step.
    UpdateFreeOffsets(seconds);
    // The pose has to be copied after UpdateFreeOffsets. Copied earlier, it would hold the old
    // free offsets and TakeCurvePose would write them back over the new ones.
    SViewCurvePose pose = CurvePose();
    m_curves.UpdateFollowCurve(pose, seconds);
    TakeCurvePose(pose);
}

// IViewCurveHost.

int32_t SViewController::GetCurveLookAtRotation(SQuaternion* rotation, float seconds)
{
    // This is more than a query: it advances the look-at offsets by seconds, so a second call in
    // one step uses up twice the time.
    return GetLookAtRotation(rotation, seconds);
}

int32_t SViewController::GetCurveLookAtPosition(SVector3* position)
{
    // Can return 1 without writing position, when the target node is not a skeletal instance, so
    // the caller should set a starting value.
    return GetLookAtPosition(position);
}

void SViewController::UpdateCurveFocusNode(float seconds)
{
    UpdateFocusNode(seconds, 0);
}

// Gives 0 when there is no focus node, map or navigation, which a caller can't tell from a focus
// level with the origin. A move position at y 12 over an origin at y 2 gives 10.
float SViewController::GetCurveFocusHeight()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (FocusSceneNode() == nullptr || sceneMaps == nullptr)
        return 0.0f;
    INavigation* navigation = sceneMaps->GetCurrentSceneNavigation();
    if (navigation == nullptr)
        return 0.0f;
    return MovePosition().y - navigation->GetLogicOrigin().y;
}
} // namespace SSceneCamera
