/*
 * Drives a camera pose from two kinds of sampled curve, a free-control one and a follow one.
 * Starting a curve samples its first pose and either takes it over at once or opens blends towards
 * it; the pose then already holds the target, and what a blend has left is subtracted only from
 * what the camera shows. The update steps advance the curve time, sample again, run the blends and
 * pass the result to WriteCamera. The caller's pose is shared by both models, so a blend opened by
 * one runs on in the other. The three member records each own one reference on their curve.
 */
#include "engine/scene/camera/SViewCurveControl.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ICameraAction.h"

namespace
{
constexpr float CURVE_TWO_PI = 6.2831855f;
constexpr float CURVE_PI = 3.1415927f;
// Seconds. A shorter blend is applied at once, and a free curve no longer than this never counts
// as finished.
constexpr float CURVE_MIN_TIME = 1e-5f;

// Turns a difference of two angles into the short way round: 3.0 - (-3.0) = 6.0 becomes -0.283. It
// corrects by one turn at most, so callers wrap both angles first.
float CurveWrapDifference(float angle)
{
    if (angle > CURVE_PI)
        return angle - CURVE_TWO_PI;
    if (angle < -CURVE_PI)
        return angle + CURVE_TWO_PI;
    return angle;
}

// An inactive blend counts as zero whatever its total and travelled still hold, because
// DeactivateBlends clears only the flags.
template <class T> T Remaining(const SQuadraticInterpolation<T>& blend)
{
    return blend.active != 0 ? blend.total - blend.travelled : T{};
}

// What a blend still has to run after one advance by `seconds`.
template <class T> T AdvanceRemaining(SQuadraticInterpolation<T>& blend, float seconds)
{
    // The blend has to advance before its remainder is read; one that made no progress takes
    // nothing off the shown value.
    if (blend.Interpolation(seconds) == 0)
        return T{};
    return blend.total - blend.travelled;
}

void Angles(const SQuaternion& q, float* yaw, float* pitch, float* roll)
{
    q.GetYawPitchRoll(yaw, pitch, roll);
}

void DeactivateBlends(SViewCurvePose& pose)
{
    pose.positionBlend.active = 0;
    pose.pitchBlend.active = 0;
    pose.yawBlend.active = 0;
    pose.rollBlend.active = 0;
}

// Blends `angle` to `target` over `seconds` when the way is worth it; the angle takes the
// target at once (the blend's remainder is shown).
void BlendAngle(float& angle, SQuadraticInterpolation<float>& blend, float target, float seconds)
{
    // The shown angle is `angle` minus the remainder, so the way is measured from there. With
    // angle 1.0, 0.2 left and target 1.1, 0.8 is shown and d is 0.3; afterwards 1.1 - 0.3 still
    // shows 0.8, so a replaced blend causes no visible jump.
    const float d = CurveWrapDifference(target - angle + Remaining(blend));
    if (std::fabs(d) <= 1e-4f)
        return;
    blend.InitAccModel(d, seconds);
    angle = target;
}

void BlendPosition(SViewCurvePose& pose, const SVector3& target, float seconds)
{
    // Measured from the shown position, as in BlendAngle, but without wrapping.
    const SVector3 d = target - pose.position + Remaining(pose.positionBlend);
    if (d.Length() <= 0.001f)
        return;
    pose.positionBlend.InitAccModel(d, seconds);
    pose.position = target;
}

// Gives null for a null action or one of another class. A non-null result carries a new reference
// that the caller has to Drop.
SCameraAction* Hold(ICameraAction* action)
{
    SCameraAction* curve = dynamic_cast<SCameraAction*>(action);
    if (curve != nullptr)
        curve->AddRef();
    return curve;
}

// Clears the slot as well, so dropping it a second time does nothing.
void Drop(SCameraAction*& curve)
{
    if (curve != nullptr)
        curve->Release();
    curve = nullptr;
}

// The new curve gains its reference before the old one loses its own, so that replaying the
// current curve never drops its last reference.
void Replace(SCameraAction*& slot, ICameraAction* action)
{
    SCameraAction* held = Hold(action);
    Drop(slot);
    slot = held;
}
} // namespace

// The records hold raw pointers and release nothing themselves, so their references are given back
// here. The host is borrowed and left alone.
SViewCurveControl::~SViewCurveControl()
{
    Drop(m_free.curve);
    Drop(m_cached.curve);
    Drop(m_follow.curve);
}

// Free-control curves.

void SViewCurveControl::PlaceFree(const SCameraActionFreeControlCurve& record, float time,
                                  SVector3* position, SQuaternion* orientation)
{
    record.curve->Sample(record.length, time, record.relative, record.rotation, record.origin,
                         position, orientation);
    SQuaternion look;
    // Without `relative` the camera looks at the target, if there is one, instead of along the
    // curve. Zero seconds reads the look-at rotation without advancing its offsets.
    if (record.relative == 0 && m_host->GetCurveLookAtRotation(&look, 0.0f) != 0)
        *orientation = look;
    SVector3 target;
    // Without a target the sampled position stands, neither carried nor scaled.
    if (m_host->GetCurveLookAtPosition(&target) == 0)
        return;
    // A relative curve moves along with the target, and the scale then works about the target's
    // present position. On one axis, with the target gone from 10 to 15, a sample of 20 and scale
    // 2: 20 + 5 = 25, then 15 + (25 - 15) * 2 = 35.
    if (record.relative != 0)
        *position += target - record.targetAtStart;
    *position = target + (*position - target) * record.scale;
}

void SViewCurveControl::PlayCurve(SViewCurvePose& pose, ICameraAction* action, int32_t relative,
                                  const SVector3& origin, const SQuaternion& rotation, int32_t loop,
                                  int32_t loopKey, int32_t takeTarget, float length, float blend,
                                  float scale, float startTime, const SVector3& target)
{
    Replace(m_free.curve, action);
    // Scale changes still running belong to the previous play and would otherwise add to the new
    // scale.
    m_free.scaleList.clear();
    m_free.relative = relative;
    m_free.origin = origin;
    m_free.rotation = rotation;
    m_free.time = startTime;
    m_free.length = length;
    m_free.scale = scale;
    m_free.loop = loop;
    m_free.loopKey = loopKey;
    // SetCurveRelative and the loop restart pass 0 here, so the target's movement is still
    // measured from the earlier start.
    if (takeTarget != 0)
        m_free.targetAtStart = target;
    if (m_free.curve == nullptr)
        return;
    SVector3 position = SVector3::ZERO;
    SQuaternion orientation = SQuaternion::IDENTITY;
    // Reads the placement, scale and targetAtStart from m_free, so the record must be filled
    // before this.
    PlaceFree(m_free, startTime, &position, &orientation);
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    Angles(orientation, &yaw, &pitch, &roll);
    yaw = SWrapAngle(yaw);
    pitch = SWrapAngle(pitch);
    roll = SWrapAngle(roll);
    // A jump must also stop the blends, or their remainders would still be taken off the new pose.
    if (blend <= CURVE_MIN_TIME)
    {
        pose.roll = roll;
        pose.pitch = pitch;
        pose.yaw = yaw;
        pose.position = position;
        DeactivateBlends(pose);
        return;
    }
    // The pose may hold unwrapped angles, while CurveWrapDifference can only take out a single
    // turn.
    pose.roll = SWrapAngle(pose.roll);
    pose.pitch = SWrapAngle(pose.pitch);
    pose.yaw = SWrapAngle(pose.yaw);
    BlendAngle(pose.roll, pose.rollBlend, roll, blend);
    BlendAngle(pose.pitch, pose.pitchBlend, pitch, blend);
    const float d = CurveWrapDifference(yaw - pose.yaw + Remaining(pose.yawBlend));
    // Only the yaw decides about a jump. From 0.2 to 1.2 the gap is 1.0, above 0.785, so it jumps;
    // from 3.0 to -3.0 the short way is 0.283, so it blends.
    if (std::fabs(d) >= PLAY_JUMP_ANGLE)
    {
        // Too far to blend: the camera jumps (pitch and roll keep their new values).
        DeactivateBlends(pose);
        pose.position = position;
        pose.yaw = yaw;
        return;
    }
    BlendAngle(pose.yaw, pose.yawBlend, yaw, blend);
    BlendPosition(pose, position, blend);
}

int32_t SViewCurveControl::StopCurve()
{
    // Read before Drop, which clears the pointer tested here. The record's other settings stay.
    const int32_t relative = m_free.curve != nullptr ? m_free.relative : 0;
    Drop(m_free.curve);
    return relative;
}

void SViewCurveControl::CacheFreeControlCurve()
{
    // The record assignment below copies the pointer without counting it, so the cache takes its
    // own reference first.
    SCameraAction* held = Hold(m_free.curve);
    // The old cached curve must go before the assignment overwrites its pointer, or its reference
    // would be lost.
    Drop(m_cached.curve);
    SCameraAction* keep = held;
    m_cached = m_free;
    m_cached.curve = keep;
}

void SViewCurveControl::RestoreFreeControlCurve(SViewCurvePose& pose, float blend)
{
    const SCameraActionFreeControlCurve cached = m_cached;
    // With an empty cache this passes null, which leaves the free model without a curve.
    PlayCurve(pose, cached.curve, cached.relative, cached.origin, cached.rotation, cached.loop,
              cached.loopKey, 0, cached.length, blend, cached.scale, cached.time, SVector3::ZERO);
    // Released only now, after PlayCurve has taken its own reference; earlier, this could have
    // been the curve's last one.
    Drop(m_cached.curve);
}

void SViewCurveControl::SetCurveRelative(SViewCurvePose& pose, int32_t relative,
                                         const SVector3& origin, const SQuaternion& rotation,
                                         int32_t useTime, float blend)
{
    // The copy holds no reference of its own; the curve stays alive because Replace takes the new
    // reference before dropping the old.
    const SCameraActionFreeControlCurve current = m_free;
    // Time, length, scale and loop settings carry over, so the curve goes on from where it stands.
    // Without `useTime` the blend is 0 and the pose jumps.
    PlayCurve(pose, current.curve, relative, origin, rotation, current.loop, current.loopKey, 0,
              current.length, useTime != 0 ? blend : 0.0f, current.scale, current.time,
              SVector3::ZERO);
}

void SViewCurveControl::ChangeFreeModeCurveScale(float scale, float seconds)
{
    if (m_free.curve == nullptr)
        return;
    float pending = 0.0f;
    for (const SQuadraticInterpolation<float>& change : m_free.scaleList)
        pending += change.total - change.travelled;
    if (seconds < CURVE_MIN_TIME)
    {
        // Running changes will still add `pending`, so it is left out here: for a target of 2.0
        // with 0.5 pending the scale becomes 1.5 now and eases to 2.0.
        m_free.scale = scale - pending;
        return;
    }
    // Covers only what the scale and the running changes will not reach themselves: from 1.0 with
    // 0.5 pending, a target of 2.0 needs a further 0.5.
    const float d = scale - (pending + m_free.scale);
    if (std::fabs(d) <= 1e-4f)
        return;
    SQuadraticInterpolation<float> change;
    change.InitAccModel(d, seconds);
    m_free.scaleList.push_back(change);
}

int32_t SViewCurveControl::UpdateFree(SViewCurvePose& pose, float seconds)
{
    float scaleStep = 0.0f;
    std::vector<SQuadraticInterpolation<float>>& list = m_free.scaleList;
    // Each change advances once per update; finished ones leave and the steps of the others are
    // summed.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](SQuadraticInterpolation<float>& change)
                              {
                                  if (change.Interpolation(seconds) == 0)
                                      return true;
                                  scaleStep += change.step;
                                  return false;
                              }),
               list.end());
    // Applied before the curve test, so the scale keeps easing even while no curve is set.
    m_free.scale += scaleStep;
    if (m_free.curve == nullptr)
        return 0;
    // Tests the time from before this step, so the pose at the full length is shown once before
    // the end is handled.
    if (m_free.time >= m_free.length && m_free.length > CURVE_MIN_TIME)
    {
        // At its end the curve holds the camera, or restarts at its loop key.
        if (m_free.loop == 0)
            return 1;
        // Without a key point at loopKey the curve restarts at 0. Otherwise an end fraction of
        // 0.25 and a duration of 8 seconds give a start of 2.
        float start = 0.0f;
        if (SCameraKeyPoint* key = m_free.curve->GetKeyPoint(m_free.loopKey))
        {
            m_free.curve->Reset();
            start = key->GetEndFraction() * m_free.curve->GetDuration();
        }
        const SCameraActionFreeControlCurve current = m_free;
        PlayCurve(pose, current.curve, current.relative, current.origin, current.rotation,
                  current.loop, current.loopKey, 0, current.length, LOOP_BLEND, current.scale,
                  start, SVector3::ZERO);
        return 1;
    }
    // The lower bound catches a negative start time, the upper one stops the curve exactly at its
    // length.
    m_free.time = std::min(m_free.length, std::max(0.0f, m_free.time + seconds));
    m_host->UpdateCurveFocusNode(seconds);
    SVector3 position = SVector3::ZERO;
    SQuaternion orientation = SQuaternion::IDENTITY;
    PlaceFree(m_free, m_free.time, &position, &orientation);
    pose.position = position;
    Angles(orientation, &pose.yaw, &pose.pitch, &pose.roll);
    // Remainders come off local values only. The pose must keep the targets, because BlendAngle
    // and BlendPosition subtract the remainder again when a new blend starts.
    const float pitch = pose.pitch - AdvanceRemaining(pose.pitchBlend, seconds);
    const float yaw = pose.yaw - AdvanceRemaining(pose.yawBlend, seconds);
    const float roll = pose.roll - AdvanceRemaining(pose.rollBlend, seconds);
    const SVector3 shown = position - AdvanceRemaining(pose.positionBlend, seconds);
    if (m_host->GetCurveCamera() != nullptr)
    {
        WriteCamera(pose, pitch, yaw, roll, shown);
        // Has to follow WriteCamera, which would otherwise overwrite the raised position.
        m_host->KeepCurveCameraAboveGround();
    }
    return 1;
}

void SViewCurveControl::WriteCamera(const SViewCurvePose& pose, float pitch, float yaw, float roll,
                                    const SVector3& position)
{
    ICamera* camera = m_host->GetCurveCamera();
    if (camera == nullptr)
        return;
    // The free offsets turn only yaw and pitch, and only in the camera, so they never build up in
    // the pose.
    camera->SetRotation(SQuaternion::FromYawPitchRoll(SWrapAngle(yaw + pose.freeYawOffset),
                                                      SWrapAngle(pitch + pose.freePitchOffset),
                                                      SWrapAngle(roll)));
    camera->SetPosition(position);
    // Comes last so that the matrices take in the rotation and position just set.
    camera->UpdateMatrices();
}

// The follow curve.

void SViewCurveControl::SetFollowCurve(SViewCurvePose& pose, ICameraAction* action, int32_t keyA,
                                       int32_t keyB, float length, float blend, float startTime)
{
    Replace(m_follow.curve, action);
    // Makes UpdateFollowCurve use SampleKeys, so origin, rotation and scale left by an earlier
    // FollowCurve have no effect.
    m_follow.withOffsets = 0;
    m_follow.time = startTime;
    m_follow.keyA = keyA;
    m_follow.keyB = keyB;
    m_follow.length = length;
    if (m_follow.curve == nullptr)
        return;
    SVector3 position = SVector3::ZERO;
    SQuaternion orientation = SQuaternion::IDENTITY;
    m_follow.curve->SampleKeys(keyA, keyB, length, startTime, &position, &orientation);
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    Angles(orientation, &yaw, &pitch, &roll);
    // Unlike the jump in PlayCurve, this one leaves running blends active.
    if (blend <= CURVE_MIN_TIME)
    {
        pose.roll = SWrapAngle(roll);
        pose.pitch = SWrapAngle(pitch);
        pose.yaw = SWrapAngle(yaw);
        pose.position = position;
        return;
    }
    pose.roll = SWrapAngle(pose.roll);
    pose.pitch = SWrapAngle(pose.pitch);
    pose.yaw = SWrapAngle(pose.yaw);
    // No jump limit applies here: however large the gap, the angles blend the short way round.
    BlendAngle(pose.roll, pose.rollBlend, SWrapAngle(roll), blend);
    BlendAngle(pose.pitch, pose.pitchBlend, SWrapAngle(pitch), blend);
    BlendAngle(pose.yaw, pose.yawBlend, SWrapAngle(yaw), blend);
    BlendPosition(pose, position, blend);
}

void SViewCurveControl::FollowCurve(SViewCurvePose& pose, ICameraAction* action,
                                    const SCameraFollowRecord& record, float blend)
{
    Replace(m_follow.curve, action);
    m_follow.withOffsets = 1;
    m_follow.time = record.time;
    m_follow.keyA = record.firstKey;
    m_follow.keyB = record.secondKey;
    m_follow.length = record.length;
    m_follow.origin = record.offset;
    m_follow.rotation = record.orientation;
    m_follow.scale = record.scale;
    // The record's first offset drives the pitch, the second the yaw, the third the roll.
    SQuadraticInterpolation<float>* offsets[3] = {&m_follow.pitchOffset, &m_follow.yawOffset,
                                                  &m_follow.rollOffset};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Stops the previous curve's offset first, since a tiny angle or an empty length starts no
        // new one.
        offsets[i]->active = 0;
        if (std::fabs(record.angleOffsets[i]) >= 0.001f && record.length > 0.0f)
            offsets[i]->InitAccModel(record.angleOffsets[i], record.length);
    }
    if (m_follow.curve == nullptr)
        return;
    SVector3 position = SVector3::ZERO;
    SQuaternion orientation = SQuaternion::IDENTITY;
    m_follow.curve->SampleKeysPlaced(m_follow.keyA, m_follow.keyB, m_follow.origin,
                                     m_follow.rotation, m_follow.scale, m_follow.length,
                                     m_follow.time, &position, &orientation);
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    Angles(orientation, &yaw, &pitch, &roll);
    yaw = SWrapAngle(yaw);
    pitch = SWrapAngle(pitch);
    roll = SWrapAngle(roll);
    if (blend > CURVE_MIN_TIME)
    {
        pose.roll = SWrapAngle(pose.roll);
        pose.pitch = SWrapAngle(pose.pitch);
        pose.yaw = SWrapAngle(pose.yaw);
        // All gaps are measured before any blend starts, because one gap that is too large makes
        // the whole pose jump and must leave the blends untouched.
        const float dRoll = CurveWrapDifference(roll - pose.roll + Remaining(pose.rollBlend));
        const float dPitch = CurveWrapDifference(pitch - pose.pitch + Remaining(pose.pitchBlend));
        const float dYaw = CurveWrapDifference(yaw - pose.yaw + Remaining(pose.yawBlend));
        const SVector3 d = position - pose.position + Remaining(pose.positionBlend);
        const bool jump = std::fabs(dRoll) > FOLLOW_JUMP_ANGLE ||
                          std::fabs(dPitch) > FOLLOW_JUMP_ANGLE ||
                          std::fabs(dYaw) > FOLLOW_JUMP_ANGLE || d.Length() > FOLLOW_JUMP_DISTANCE;
        if (!jump)
        {
            BlendAngle(pose.roll, pose.rollBlend, roll, blend);
            BlendAngle(pose.pitch, pose.pitchBlend, pitch, blend);
            BlendAngle(pose.yaw, pose.yawBlend, yaw, blend);
            BlendPosition(pose, position, blend);
            return;
        }
    }
    // At once (running blends keep running).
    pose.roll = roll;
    pose.pitch = pitch;
    pose.yaw = yaw;
    pose.position = position;
}

void SViewCurveControl::SetCurveLeftTime(float seconds)
{
    if (m_follow.curve == nullptr || m_follow.length <= 0.0f)
        return;
    const float progress = m_follow.time / m_follow.length;
    // The new length is the one whose unplayed part lasts `seconds`. At 4 of 10 seconds with 3
    // wanted, progress is 0.4, the length 3 / 0.6 = 5 and the time 2. A finished curve would
    // divide by zero and keeps its length.
    if (progress != 1.0f)
        m_follow.length = seconds / (1.0f - progress);
    m_follow.time = progress * m_follow.length;
}

void SViewCurveControl::StopFollowOffsets()
{
    // withOffsets stays set, so the curve is still sampled with its origin, rotation and scale.
    m_follow.yawOffset.active = 0;
    m_follow.pitchOffset.active = 0;
    m_follow.rollOffset.active = 0;
}

void SViewCurveControl::UpdateFollowCurve(SViewCurvePose& pose, float seconds)
{
    // Without a curve the pose stands still, but its blends run out and the camera is still
    // written.
    SVector3 shown = pose.position;
    if (m_follow.curve != nullptr)
    {
        // At the end the time stays at the length, so the last pose is sampled again on each
        // update.
        m_follow.time = std::min(m_follow.length, m_follow.time + seconds);
        SVector3 position = pose.position;
        SQuaternion orientation = SQuaternion::IDENTITY;
        if (m_follow.withOffsets != 0)
            m_follow.curve->SampleKeysPlaced(m_follow.keyA, m_follow.keyB, m_follow.origin,
                                             m_follow.rotation, m_follow.scale, m_follow.length,
                                             m_follow.time, &position, &orientation);
        else
            m_follow.curve->SampleKeys(m_follow.keyA, m_follow.keyB, m_follow.length, m_follow.time,
                                       &position, &orientation);
        Angles(orientation, &pose.yaw, &pose.pitch, &pose.roll);
        shown = pose.position = position;
        // Must follow Angles, which has just overwritten the pose. For the same reason the whole
        // travelled amount is added, not this update's step.
        if (m_follow.withOffsets != 0)
        {
            if (m_follow.rollOffset.Interpolation(seconds) != 0)
                pose.roll += m_follow.rollOffset.travelled;
            if (m_follow.yawOffset.Interpolation(seconds) != 0)
                pose.yaw += m_follow.yawOffset.travelled;
            if (m_follow.pitchOffset.Interpolation(seconds) != 0)
                pose.pitch += m_follow.pitchOffset.travelled;
        }
    }
    const float pitch = pose.pitch - AdvanceRemaining(pose.pitchBlend, seconds);
    const float yaw = pose.yaw - AdvanceRemaining(pose.yawBlend, seconds);
    const float roll = pose.roll - AdvanceRemaining(pose.rollBlend, seconds);
    shown -= AdvanceRemaining(pose.positionBlend, seconds);
    const float height = m_host->GetCurveFocusHeight();
    // Raises only the shown position; added to the pose, the height would pile up on updates
    // without a curve.
    if (height > 0.0f)
        shown.y += height;
    WriteCamera(pose, pitch, yaw, roll, shown);
}
