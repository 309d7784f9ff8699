/*
 * Moves a camera according to one of several control models. Requests such as Yaw, SetViewDistance
 * or MoveTo queue timed changes; Update runs the current model's step, which advances those lists,
 * finds the focus point, works out position and orientation and writes them to the camera. Two
 * kinds of motion are kept apart: change lists alter the controller's own pose, while blends let
 * the shown pose lag behind a pose that already stands at its goal. SetControlModel carries the
 * pose over between models, and direct setters drop the queued changes that would disturb the new
 * value.
 */
#include "engine/scene/camera/SViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/scene/camera/SFrustum.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace SSceneCamera
{
S_IMPLEMENT_CLASS(SViewController, SGraphicObject);

namespace
{
// The automatic return to the target distance and the focus height's smoothing.
constexpr float AUTO_RETURN_SECONDS = 0.8f;
constexpr float FOCUS_HEIGHT_SECONDS = 0.2f;
// Rises of the focus instance within this many units leave the focus height alone.
constexpr float FOCUS_DEAD_ZONE = 10.0f;
// Added to the stand height of a focus instance.
constexpr float FOCUS_HEAD_ROOM = 10.0f;
// A clamped distance change that moves the goal by this much or less only sets the target.
constexpr float DISTANCE_CHANGE_MIN = 5.0f;
// The step by which the collision shortens the distance and the seek raises the camera.
constexpr float COVER_STEP = 5.0f;
// Nothing lies beyond the world's reach, so nothing can cover a point raised past it.
constexpr float COVER_CEILING = ISceneQueries::WORLD_EXTENT;

SVector3 Axis(const SQuaternion& orientation, const SVector3& unit)
{
    return orientation.Rotate(unit).Normalised();
}

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// What a running blend still has to cover, after advancing it by `seconds`; 0 when inactive.
template <class T> T AdvanceBlend(SQuadraticInterpolation<T>& blend, float seconds)
{
    // Callers subtract this from a value that already stands at its goal: with a total of 0.5 and
    // 0.2 travelled the rest is 0.3, so the shown angle is the goal minus 0.3.
    if (blend.active == 0)
        return T{};
    blend.Interpolation(seconds);
    return blend.total - blend.travelled;
}

// The same rest without advancing the blend, for starting a new blend from where the old one
// visibly stands.
template <class T> T Remaining(const SQuadraticInterpolation<T>& blend)
{
    return blend.active != 0 ? blend.total - blend.travelled : T{};
}

// Starts `blend` to cover `total` in `seconds` from rest, eased.
void StartBlend(SQuadraticInterpolation<float>& blend, float total, float seconds)
{
    blend.speed = 0.0f;
    // Starting from rest, this acceleration covers half the total in half the time: 10 units in 2
    // seconds give 10 units per second squared, which is 5 units after 1 second. A time of 0 would
    // divide by zero, hence the test.
    blend.acceleration = seconds > 0.0f ? total * 4.0f / (seconds * seconds) : 0.0f;
    blend.step = 0.0f;
    blend.total = total;
    blend.travelled = 0.0f;
    blend.eased = 1;
    blend.duration = seconds;
    blend.elapsed = 0.0;
    blend.active = 1;
}

// A constant-speed change of `total` in `seconds`.
SQuadraticInterpolation<float> LinearChange(float total, float seconds)
{
    SQuadraticInterpolation<float> change;
    // A change of 6 in 2 seconds runs at 3 per second; a time of 0 gets speed 0 instead of a
    // division by zero.
    change.speed = seconds > 0.0f ? total / seconds : 0.0f;
    change.acceleration = 0.0f;
    change.total = total;
    change.duration = seconds;
    change.active = 1;
    return change;
}

SQuadraticInterpolation<float> TurnChange(const SViewTurnStep& step)
{
    SQuadraticInterpolation<float> change;
    // Rate and acceleration are taken as given, not derived from the angle and the duration, so
    // the caller has to supply values that fit together.
    change.speed = step.rate;
    change.acceleration = step.acceleration;
    change.total = step.angle;
    change.duration = step.duration;
    change.active = 1;
    return change;
}

template <class T> uint32_t ListBytes(const SChangeList<T>& list)
{
    return static_cast<uint32_t>(list.GetEntries().capacity() * sizeof(SQuadraticInterpolation<T>));
}
} // namespace

SViewController::SViewController() = default;

uint32_t SViewController::GetMemorySize()
{
    return static_cast<uint32_t>(sizeof(*this)) + ListBytes(m_distanceList) +
           ListBytes(m_pitchList) + ListBytes(m_yawList) + ListBytes(m_rollList) +
           ListBytes(m_focusHeightList) + ListBytes(m_positionList) + ListBytes(m_yawOffsetList) +
           ListBytes(m_pitchOffsetList);
}

// Angles and orientations.

float SViewController::WrapPositive(float angle)
{
    return SWrapAngle(angle);
}

float SViewController::WrapDifference(float angle)
{
    // At most one turn is added or taken away, which suits the difference of two wrapped angles.
    // From 6.2 to 0.1 the raw difference is -6.1, and adding a turn gives 0.183, the short way
    // round.
    if (angle > PI)
        return angle - TWO_PI;
    if (angle < -PI)
        return angle + TWO_PI;
    return angle;
}

SQuaternion SViewController::Orientation(float yaw, float pitch, float roll)
{
    // The quaternion (x, y, z, w) is the product yaw * pitch * roll, so roll acts first. With yaw
    // alone it reduces to (0, sy, 0, cy).
    const float sy = std::sin(yaw * 0.5f);
    const float cy = std::cos(yaw * 0.5f);
    const float sp = std::sin(pitch * 0.5f);
    const float cp = std::cos(pitch * 0.5f);
    const float sr = std::sin(roll * 0.5f);
    const float cr = std::cos(roll * 0.5f);
    return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
            cy * cp * cr + sy * sp * sr};
}

void SViewController::AnglesOf(const SQuaternion& rotation, float* yaw, float* pitch, float* roll)
{
    rotation.Normalised().GetYawPitchRoll(yaw, pitch, roll);
}

SQuadraticInterpolation<float> SViewController::EasedChange(float total, float seconds)
{
    SQuadraticInterpolation<float> change;
    StartBlend(change, total, seconds);
    return change;
}

// The frame.

void SViewController::SetCamera(ICamera* camera)
{
    m_camera = camera;
    // Makes the next orbit step write its pose to the new camera even if nothing has moved.
    m_dirty = 1;
}

void SViewController::Update(float seconds)
{
    // Cleared on every frame; UpdateFollowDistance raises it again while something blocks the
    // view.
    m_collisionActive = 0;
    switch (m_controlModel)
    {
    case MODEL_ORBIT:
        UpdateOrbit(seconds);
        // Runs after the model's own step, so a running MoveTo or RotateTo replaces the pose that
        // step has just written to the camera.
        UpdateTransitions(seconds);
        ApplyLookAt(seconds);
        break;
    case MODEL_FOLLOW:
        // Without a focus node the whole step is skipped, including transitions and look-at, and
        // the camera stays where it is.
        if (m_focusNode == nullptr)
            break;
        UpdateFollow(seconds);
        UpdateTransitions(seconds);
        ApplyLookAt(seconds);
        break;
    case MODEL_FREE:
        UpdateFree(seconds);
        break;
    case MODEL_CURVE_FOLLOW:
        UpdateCurveFollow(seconds);
        UpdateTransitions(seconds);
        ApplyLookAt(seconds);
        break;
    case MODEL_RELATIVE:
        UpdateRelative(seconds);
        break;
    default:
        // Hold: the camera stays as it is.
        break;
    }
}

void SViewController::PostUpdate(float /*seconds*/)
{
}

void SViewController::OnMapClose()
{
}

void SViewController::UpdateFocusNode(float seconds, int32_t onlyFacadeController)
{
    SSceneNode* node = FocusSceneNode();
    // A node with any other followed id is not stepped from here.
    if (node == nullptr || node->GetFollowedId() != 0xFFFFFFFFu)
        return;
    if (onlyFacadeController != 0)
    {
        // With the flag set, only the controller the scene view currently uses steps the node, so
        // a second controller on the same node does not advance it again.
        ISceneView* sceneView = SceneHost().View;
        if (sceneView == nullptr || sceneView->GetSceneViewController() != this)
            return;
    }
    node->Update(seconds);
}

void SViewController::UpdateOrbit(float seconds)
{
    UpdatePitch(seconds, 1);
    UpdateYaw(seconds);
    const SQuaternion orientation = Orientation(WrapPositive(m_yaw), WrapPositive(m_pitch), 0.0f);
    const SVector3 forward = Axis(orientation, SVector3::UNIT_Z);
    if (m_focusNode != nullptr)
    {
        // The node moves first, so that the focus point read next belongs to this frame and the
        // camera does not trail by one.
        UpdateFocusNode(seconds, 1);
        UpdateFocusPoint(seconds);
        m_dirty = 1;
    }
    UpdateDistance(seconds);
    // With a focus node the flag was raised just above, so this returns early only when there is
    // none.
    if (m_dirty == 0)
        return;
    // The camera sits behind the focus along its view: for a focus at the origin, zero angles and
    // distance 100 it stands at (0, 0, -100).
    if (m_focusNode != nullptr)
        m_position = m_focusPoint - forward * m_distance;
    if (m_camera != nullptr)
    {
        m_camera->SetPosition(m_position);
        m_camera->SetRotation(orientation);
        m_camera->UpdateMatrices();
    }
    m_dirty = 0;
}

void SViewController::UpdateFollow(float seconds)
{
    UpdatePitch(seconds, 1);
    UpdateYaw(seconds);
    const SQuaternion orientation = Orientation(WrapPositive(m_yaw), WrapPositive(m_pitch), 0.0f);
    const SVector3 forward = Axis(orientation, SVector3::UNIT_Z);
    const SVector3 right = Axis(orientation, SVector3::UNIT_X);
    const SVector3 up = Axis(orientation, SVector3::UNIT_Y);
    UpdateFocusNode(seconds, 0);
    UpdateFocusPoint(seconds);
    m_dirty = 1;
    UpdateDistance(seconds);
    // The lift follows the world's y axis, whatever the pitch. Collision probing and placement
    // both start from this raised point.
    const SVector3 lifted = m_focusPoint + SVector3{0.0f, m_focusLift, 0.0f};
    if (m_camera != nullptr)
        WriteFollowPose(lifted, forward, right, up, orientation, seconds);
    else
        m_position = lifted - forward * m_distance;
    m_dirty = 0;
}

void SViewController::UpdateFollowDistance(const SVector3& lifted, const SVector3& right,
                                           const SVector3& up, const SVector3& direction)
{
    // What the list has yet to deliver. It is taken off the return below, so that running changes
    // are not queued again each frame.
    const float pending = m_distanceList.GetPending(0);
    float candidate = m_distance;
    const int32_t collided =
        CheckCollision(lifted, right, up, direction, &candidate, m_targetDistance);
    // A blocked view shortens the distance at once, without easing. While a distance change is
    // running this happens only if the camera stands beyond the free distance, so zooming in is
    // not disturbed.
    if (collided != 0 && (m_distanceList.GetCount() == 0 || m_distance > candidate))
    {
        m_distance = candidate;
        m_collisionActive = 1;
    }
    else if (collided == 0 && m_userDistanceChange == 0 && m_distanceModel == 1)
    {
        m_collisionActive = 0;
        const float diff = m_targetDistance - m_distance;
        // With target 500, distance 300 and 150 pending, diff is 200 and only 50 more is queued.
        // Gaps of 1 unit or less are left alone.
        if (std::fabs(diff) > 1.0f && std::fabs(diff - pending) > 1.0f)
        {
            float amount = diff - pending;
            if (m_autoReturnStarted == 0)
            {
                // The first return replaces whatever the list still held.
                m_autoReturnStarted = 1;
                m_distanceList.Clear();
                amount = diff;
            }
            SetViewDistance(0, AUTO_RETURN_SECONDS, amount);
        }
    }
    // During a user's change the distance may pass through values above the target, up to the
    // maximum; otherwise the target is the cap. The cap is applied last, so it wins over the
    // minimum when the target is smaller.
    const float upper = m_userDistanceChange != 0 ? m_maxDistance : m_targetDistance;
    m_distance = std::min(std::max(m_distance, m_minDistance), upper);
}

void SViewController::WriteFollowPose(const SVector3& lifted, const SVector3& forward,
                                      const SVector3& right, const SVector3& up,
                                      const SQuaternion& orientation, float seconds)
{
    // The probe runs from the focus towards the camera, against the view direction. It has to come
    // before the position, which uses the distance it settles.
    UpdateFollowDistance(lifted, right, up, -forward);
    m_position = lifted - forward * m_distance;
    SVector3 shownPosition = m_position;
    SQuaternion shown = orientation;
    const SVector3 positionRest = AdvanceBlend(m_positionBlend, seconds);
    const float pitchRest = AdvanceBlend(m_pitchBlend, seconds);
    const float rollRest = AdvanceBlend(m_rollBlend, seconds);
    const float yawRest = AdvanceBlend(m_yawBlend, seconds);
    // m_position and the angles already hold the goal. While a blend runs, the shown pose is the
    // goal minus the rest, plus the free offsets; once all rests are 0 the plain follow pose is
    // written and the offsets no longer count.
    if (positionRest.x != 0.0f || positionRest.y != 0.0f || positionRest.z != 0.0f ||
        pitchRest != 0.0f || rollRest != 0.0f || yawRest != 0.0f)
    {
        UpdateFreeOffsets(seconds);
        shown = Orientation(WrapPositive(m_yaw - yawRest + m_freeYawOffset),
                            WrapPositive(m_pitch - pitchRest + m_freePitchOffset),
                            WrapPositive(m_roll - rollRest));
        shownPosition = m_position - positionRest;
    }
    m_camera->SetPosition(shownPosition);
    m_camera->SetRotation(shown);
    m_camera->UpdateMatrices();
}

void SViewController::UpdateFree(float seconds)
{
    UpdateFreeOffsets(seconds);
    // A curve gets the pose first and its result is taken back. The change lists advance here only
    // when no curve handled the frame, so both never move the camera together.
    SViewCurvePose pose = CurvePose();
    const int32_t curved = m_curves.UpdateFree(pose, seconds);
    TakeCurvePose(pose);
    if (curved == 0)
        UpdateFreeLists(seconds);
}

// The free model without a curve: the camera moves by its change lists.
void SViewController::UpdateFreeLists(float seconds)
{
    m_collisionActive = 0;
    UpdateRoll(seconds);
    // The 0 turns clamping off: pitch has no limits in the free model.
    UpdatePitch(seconds, 0);
    UpdateYaw(seconds);
    UpdatePosition(seconds);
    ISceneView* sceneView = SceneHost().View;
    SSceneNode* node = FocusSceneNode();
    if (node != nullptr && sceneView != nullptr && sceneView->GetSceneFocusNode() == m_focusNode)
        node->Update(seconds);
    UpdateFocusPoint(seconds);
    m_dirty = 1;
    SQuaternion lookAt = SQuaternion::IDENTITY;
    if (GetLookAtRotation(&lookAt, seconds) != 0)
    {
        AnglesOf(lookAt, &m_yaw, &m_pitch, &m_roll);
        m_camera->SetRotation(lookAt);
    }
    const float pitchRest = AdvanceBlend(m_pitchBlend, seconds);
    const float yawRest = AdvanceBlend(m_yawBlend, seconds);
    const float rollRest = AdvanceBlend(m_rollBlend, seconds);
    const SVector3 positionRest = AdvanceBlend(m_positionBlend, seconds);
    if (m_camera != nullptr)
    {
        m_camera->SetRotation(Orientation(WrapPositive(m_yaw - yawRest + m_freeYawOffset),
                                          WrapPositive(m_pitch - pitchRest + m_freePitchOffset),
                                          WrapPositive(m_roll - rollRest)));
        m_camera->SetPosition(m_position - positionRest);
    }
    // Transitions may overwrite the position set above, so the ground check comes after them and
    // sees the final place.
    UpdateTransitions(seconds);
    if (m_camera != nullptr)
        KeepCameraAboveGround(m_camera);
}

void SViewController::UpdateFreeOffsets(float seconds)
{
    // The clamped sum is what is stored, so motion past a limit is not saved up and a turn back
    // takes effect at once.
    m_freePitchOffset += m_pitchOffsetList.Advance(seconds);
    m_freeYawOffset += m_yawOffsetList.Advance(seconds);
    m_freePitchOffset = Clamp(m_freePitchOffset, m_minPitchOffset, m_maxPitchOffset);
    m_freeYawOffset = Clamp(m_freeYawOffset, m_minYawOffset, m_maxYawOffset);
}

void SViewController::UpdateTransitions(float seconds)
{
    // Only the camera is written. m_position and the controller's angles keep their values, so a
    // transition does not change the pose the models calculate with.
    if (m_moveTo.Interpolation(seconds) != 0 && m_camera != nullptr)
    {
        m_camera->SetPosition(m_moveTo.current);
        m_camera->UpdateMatrices();
    }
    if (m_rotateTo.Interpolation(seconds) != 0 && m_camera != nullptr)
    {
        m_camera->SetRotation(m_rotateTo.current);
        m_camera->UpdateMatrices();
    }
}

// Angle, position and focus steps.

void SViewController::UpdatePitch(float seconds, int32_t clamp)
{
    const float sum = m_pitchList.Advance(seconds);
    m_pitch += sum;
    // Clamping waits for an actual turn: a pitch set directly outside the limits stays until the
    // list moves it.
    if (clamp == 0 || sum == 0.0f)
        return;
    // The limits are compared with a signed angle, so a wrapped pitch of 6.2 is first turned into
    // -0.083.
    float pitch = WrapPositive(m_pitch);
    if (pitch > PI)
        pitch -= TWO_PI;
    m_pitch = Clamp(pitch, m_minPitch, m_maxPitch);
}

void SViewController::UpdateYaw(float seconds)
{
    m_yaw += m_yawList.Advance(seconds);
}

void SViewController::UpdateRoll(float seconds)
{
    m_roll += m_rollList.Advance(seconds);
}

void SViewController::UpdatePosition(float seconds)
{
    m_position += m_positionList.Advance(seconds);
}

void SViewController::UpdateFocusPoint(float seconds)
{
    if (m_focusInstance != nullptr)
    {
        UpdateSkeletalFocus(seconds);
        return;
    }
    SSceneNode* node = FocusSceneNode();
    if (node == nullptr)
        return;
    // The node's plain position is the fallback. It stays in place when the node has the
    // logic-position flag but no map slots exist to convert that position.
    m_focusPoint = node->GetPosition();
    if ((node->GetStatusFlags() & ISceneNode::STATUS_LOGIC_POSITION) != 0)
    {
        ISceneMapSlots* sceneMaps = SceneHost().Maps;
        const SVector3& logic = node->GetLogicPositionValue();
        const float values[3] = {logic.x, logic.y, logic.z};
        if (sceneMaps != nullptr)
            sceneMaps->LogicToWorldPosF(values, &m_focusPoint);
    }
}

void SViewController::UpdateSkeletalFocus(float seconds)
{
    ISkeletalInstance* instance = m_focusInstance;
    // Until the skeleton's data is there, the focus point keeps its last value.
    if (instance->IsSkeletalDataLoaded() == 0)
        return;
    const float height = instance->GetStandHeight() + FOCUS_HEAD_ROOM;
    ISceneSettings* sceneSettings = SceneHost().Settings;
    const int32_t alternate =
        sceneSettings != nullptr ? sceneSettings->IsSceneAlternateSequence() : 0;
    const uint32_t valueB =
        alternate != 0 ? instance->GetCurrentSequenceValueB() : instance->GetActiveSequenceValueB();
    const int32_t snap =
        instance->HasFewBones() != 0 || (valueB == 0 && instance->GetMoveType(1) != 1);
    const SVector3 moved = MovePosition();
    // After a focus change the point jumps straight to the new place; easing would drag the camera
    // across from the old one.
    if (m_focusResetPending != 0)
    {
        m_focusPoint = moved + SVector3{0.0f, height, 0.0f};
        m_focusResetPending = 0;
        return;
    }
    // The list has to advance before its pending rest is read, or this frame's step would be
    // counted twice in the height below.
    const float step = m_focusHeightList.Advance(seconds);
    const float pending = m_focusHeightList.GetPending(0);
    if (step != 0.0f)
        m_focusPoint.y += step;
    m_focusPoint.x = moved.x;
    m_focusPoint.z = moved.z;
    const float goal = moved.y + height;
    // Snapping puts the height at the goal less what the list still adds, so both arrive together.
    // Otherwise, a goal of 170 with the point at 150 and nothing pending exceeds the dead zone,
    // and an eased rise of 20 is queued. The next frame counts it as pending and does not queue it
    // again.
    if (snap != 0)
        m_focusPoint.y = goal - pending;
    else if (std::fabs(m_focusPoint.y + pending - goal) > FOCUS_DEAD_ZONE)
        m_focusHeightList.Append(
            EasedChange(goal - (m_focusPoint.y + pending), FOCUS_HEIGHT_SECONDS));
}

// Distance.

void SViewController::SetDirty(int32_t flag)
{
    m_dirty = flag;
    // Flag 0 does more than clear the mark: it also drops queued distance, pitch, yaw and focus
    // height changes. Roll and position changes stay.
    if (flag != 0)
        return;
    m_distanceList.Clear();
    m_pitchList.Clear();
    m_yawList.Clear();
    m_focusHeightList.Clear();
}

void SViewController::SetViewDistance(int32_t clamp, float seconds, float amount)
{
    // The unclamped form queues the amount as it is and touches neither the target nor the user
    // flag. The automatic return uses it, so it is not mistaken for a user's zoom.
    if (clamp == 0)
    {
        m_distanceList.Append(EasedChange(amount, seconds));
        return;
    }
    // The first user change discards what an automatic return has queued; later ones add to the
    // user changes still running.
    if (m_userDistanceChange == 0)
        m_distanceList.Clear();
    const float pending = m_distanceList.GetPending(0);
    // Limits apply to where the distance will end. At distance 300 with 50 pending, an amount of
    // 100 aims at 450; with a maximum of 400 the goal is 400 and only 50 is queued.
    const float goal = Clamp(m_distance + pending + amount, m_minDistance, m_maxDistance);
    m_targetDistance = goal;
    const float change = goal - m_distance - pending;
    if (std::fabs(change) <= DISTANCE_CHANGE_MIN)
        return;
    m_userDistanceChange = 1;
    m_distanceList.Append(EasedChange(change, seconds));
}

void SViewController::AnimateDistance(float change, float seconds)
{
    SetViewDistance(1, seconds, change);
}

float SViewController::GetPendingDistance()
{
    // The rest of an automatic return is not reported, only that of a user's change.
    return m_userDistanceChange != 0 ? m_distanceList.GetPending(0) : 0.0f;
}

void SViewController::SetCurrentViewDistance(int32_t useDefault, float distance)
{
    const float value = useDefault != 0 ? DEFAULT_DISTANCE : distance;
    // m_distance is not touched. The target takes effect through the follow model's automatic
    // return, and m_followDistance on the next blend into that model.
    m_targetDistance = value;
    m_followDistance = value;
}

void SViewController::UpdateDistance(float seconds)
{
    if (m_focusInstance != nullptr)
    {
        ISceneSettings* sceneSettings = SceneHost().Settings;
        // In this state the distance stands still, but queued changes are kept and go on once the
        // condition ends.
        if (sceneSettings != nullptr && sceneSettings->IsSceneAlternateSequence() != 0 &&
            m_focusInstance->IsLODSequencePlaying() == 0)
            return;
    }
    const float sum = m_distanceList.Advance(seconds);
    if (sum != 0.0f)
    {
        m_distance = Clamp(m_distance + sum, m_minDistance, m_maxDistance);
        m_dirty = 1;
    }
    // An empty list ends the user's change, which lets the automatic return and the target cap in
    // UpdateFollowDistance apply again.
    if (m_distanceList.GetCount() == 0)
        m_userDistanceChange = 0;
}

int32_t SViewController::CheckCollision(const SVector3& lifted, const SVector3& right,
                                        const SVector3& up, const SVector3& direction,
                                        float* candidate, float targetDistance)
{
    // On this return the candidate is not written, so the caller's starting value stands.
    if (m_distanceModel != 1 || IsMapLoaded() == 0)
        return 0;
    ISceneQueries* scene = LoadedScene();
    int32_t result = 0;
    *candidate = targetDistance;
    if (scene != nullptr)
    {
        // Looks for the first obstacle between the focus and the wanted camera place. The hit
        // belongs to this method, which deletes it after use.
        SCheckResult* hit =
            scene->Pick(lifted, lifted + direction * targetDistance, PICK_FLAGS, nullptr);
        if (hit != nullptr)
        {
            *candidate = (hit->point - lifted).Length();
            result = 1;
            delete hit;
        }
    }
    if (scene == nullptr || m_camera == nullptr)
        return result;
    // Half the near plane's height with a margin of one half: near 15 and field of view 0.785 give
    // about 9.3, and aspect 1.333 makes the side about 12.4.
    const float down = m_camera->GetNearPlane() * SFastTan(m_camera->GetFov() * 0.5f) * 1.5f;
    const float side = down * CameraAspect(m_camera);
    // Pulls the camera in by 5 units at a time until neither lower corner of the widened near
    // plane is covered. The loop ends at 0 or just below at the latest; the caller then applies
    // the minimum distance.
    while (*candidate > 0.0f)
    {
        const SVector3 low = lifted + direction * *candidate - up * down;
        if (IsCovered(scene, low - right * side) == 0 && IsCovered(scene, low + right * side) == 0)
            break;
        *candidate -= COVER_STEP;
        result = 1;
    }
    return result;
}

// Turning and placing.

void SViewController::Pitch(float speed, float acceleration, float seconds, float total)
{
    QueuePitchTurn(SViewTurnStep{speed, acceleration, seconds, total});
}

void SViewController::Yaw(float speed, float acceleration, float seconds, float total)
{
    QueueYawTurn(SViewTurnStep{speed, acceleration, seconds, total});
}

void SViewController::Roll(float speed, float acceleration, float seconds, float total)
{
    m_rollList.Append(TurnChange(SViewTurnStep{speed, acceleration, seconds, total}));
}

void SViewController::QueuePitchTurn(const SViewTurnStep& step)
{
    m_pitchList.Append(TurnChange(step));
}

void SViewController::QueueYawTurn(const SViewTurnStep& step)
{
    m_yawList.Append(TurnChange(step));
}

void SViewController::RotatePitch(const SViewTurnStep& step)
{
    // Goes to the offset list, which leaves m_pitch alone: the turn is added when the pose is
    // shown and is limited in UpdateFreeOffsets.
    m_pitchOffsetList.Append(TurnChange(step));
}

void SViewController::RotateYaw(const SViewTurnStep& step)
{
    m_yawOffsetList.Append(TurnChange(step));
}

// Adds the pending part of each list to the current angle. The sums are not wrapped, and all three
// pointers must be valid.
void SViewController::GetPendingAngles(float* pitch, float* yaw, float* roll) const
{
    *pitch = m_pitch + m_pitchList.GetPending(1);
    *yaw = m_yaw + m_yawList.GetPending(1);
    *roll = m_roll + m_rollList.GetPending(1);
}

void SViewController::RotateTo(float yaw, float pitch, float roll, float seconds)
{
    if (m_controlModel == MODEL_FREE)
    {
        struct SAngle
        {
            float requested;
            float angle;
            SChangeList<float>* list;
        };
        SAngle angles[3] = {
            {pitch, m_pitch, &m_pitchList}, {yaw, m_yaw, &m_yawList}, {roll, m_roll, &m_rollList}};
        for (SAngle& a : angles)
        {
            // The goal is compared with where the angle will stand after its queued turns, so
            // asking twice for the same angle does not turn twice. The difference goes the short
            // way round.
            const float goal = WrapPositive(a.requested);
            const float now = WrapPositive(a.angle + a.list->GetPending(0));
            if (goal != now)
                a.list->Append(EasedChange(WrapDifference(goal - now), seconds));
        }
        return;
    }
    if (m_camera == nullptr)
        return;
    // Outside the free model the camera's rotation is interpolated from its present value, and the
    // controller's own angles are left alone.
    m_rotateTo.start = m_camera->GetRotation();
    m_rotateTo.current = m_rotateTo.start;
    m_rotateTo.target = Orientation(yaw, pitch, roll);
    m_rotateTo.elapsed = 0.0f;
    m_rotateTo.duration = seconds;
    m_rotateTo.active = 1;
}

void SViewController::MoveTo(const SVector3& position, float seconds)
{
    if (m_controlModel == MODEL_FREE)
    {
        // Only the part not yet queued is added, over at least the longest time still running.
        // From 0 with 10 units left to travel in 2 seconds, a move to 30 in 1 second queues 20
        // units over 2 seconds.
        SVector3 eventual = m_position;
        double longest = 0.0;
        for (const SQuadraticInterpolation<SVector3>& entry : m_positionList.GetEntries())
        {
            if (entry.active == 0)
                continue;
            eventual += entry.total - entry.travelled;
            longest = std::max(longest, entry.duration - entry.elapsed);
        }
        const SVector3 change = position - eventual;
        if (change.x == 0.0f && change.y == 0.0f && change.z == 0.0f)
            return;
        SQuadraticInterpolation<SVector3> entry;
        entry.InitAccModel(change, std::max(seconds, static_cast<float>(longest)));
        m_positionList.Append(entry);
        return;
    }
    if (m_camera == nullptr)
        return;
    m_moveTo.start = m_camera->GetPosition(1);
    m_moveTo.current = m_moveTo.start;
    m_moveTo.target = position;
    m_moveTo.elapsed = 0.0;
    m_moveTo.duration = seconds;
    m_moveTo.active = 1;
}

void SViewController::SetRotation(const SQuaternion& rotation)
{
    // Turns still queued would carry the camera away from the orientation set here; the blends are
    // switched off below for the same reason.
    m_pitchList.Clear();
    m_yawList.Clear();
    m_rollList.Clear();
    const SQuaternion normalised = rotation.Normalised();
    normalised.GetYawPitchRoll(&m_yaw, &m_pitch, &m_roll);
    if (m_controlModel == MODEL_RELATIVE && HasRelativeFocus() != 0)
    {
        m_relativeYaw = m_yaw;
        m_relativePitch = m_pitch;
        m_relativeRoll = m_roll;
        m_relativeYawList.Clear();
        m_relativePitchList.Clear();
        m_relativeRollList.Clear();
    }
    // The follow model's stored angles must match too, since a later return to that model starts
    // from them.
    if (m_controlModel == MODEL_FOLLOW)
    {
        m_followYaw = m_yaw;
        m_followPitch = m_pitch;
        m_followRoll = m_roll;
    }
    if (m_camera != nullptr)
    {
        m_camera->SetRotation(normalised);
        m_camera->UpdateMatrices();
    }
    m_pitchBlend.active = 0;
    m_yawBlend.active = 0;
    m_rollBlend.active = 0;
}

void SViewController::SetOrientation(const SQuaternion& orientation, int32_t keep)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    AnglesOf(orientation, &yaw, &pitch, &roll);
    // Only the controller's angles change here; the camera follows when a model step next writes
    // its pose.
    m_yaw = WrapPositive(yaw);
    m_pitch = WrapPositive(pitch);
    m_roll = WrapPositive(roll);
    ResetControl();
    if (keep == 0)
        return;
    m_followRoll = m_roll;
    m_followPitch = m_pitch;
    m_followYaw = m_yaw;
    // Lets the skeletal focus jump to its place on the next step instead of easing there.
    m_focusResetPending = 1;
}

void SViewController::SetPosition(const SVector3& position)
{
    m_positionList.Clear();
    m_distanceList.Clear();
    m_position = position;
    if (m_controlModel == MODEL_RELATIVE && HasRelativeFocus() != 0)
    {
        // The relative model's offset from the focus is measured anew, so that it agrees with the
        // position just set.
        m_relativeOffset = position - MovePosition();
        m_relativeOffsetList.Clear();
    }
    m_positionBlend.active = 0;
}

void SViewController::SetYawPitch(float yaw, float pitch)
{
    m_yaw = yaw;
    m_pitch = pitch;
}

void SViewController::SetModelSwitchAngles(float yaw, float pitch, float roll)
{
    // These angles are the goal of BlendToFollow when it is called without useCamera.
    m_followYaw = yaw;
    m_followPitch = pitch;
    m_followRoll = roll;
}

void SViewController::ResetToPosition(const SVector3& position)
{
    // Drops the queued turns and offsets as well, unlike SetPosition, which clears the position
    // and distance changes.
    m_position = position;
    ResetControl();
}

void SViewController::DeactivateBlends()
{
    m_positionBlend.active = 0;
    m_pitchBlend.active = 0;
    m_yawBlend.active = 0;
    m_rollBlend.active = 0;
}

void SViewController::ClearOffsetLists()
{
    m_yawOffsetList.Clear();
    m_pitchOffsetList.Clear();
}

void SViewController::ResetControl()
{
    // Stops blends and list motion but keeps position, angles and distance. Running MoveTo and
    // RotateTo transitions are not touched.
    DeactivateBlends();
    m_distanceList.Clear();
    m_pitchList.Clear();
    m_yawList.Clear();
    m_rollList.Clear();
    m_focusHeightList.Clear();
    m_positionList.Clear();
    ClearOffsetLists();
    m_autoReturnStarted = 0;
    m_userDistanceChange = 0;
    m_freeYawOffset = 0.0f;
    m_freePitchOffset = 0.0f;
}

void SViewController::StopInterpolation()
{
    // Applies to the free model alone. Blends and offset lists are not stopped.
    if (m_controlModel != MODEL_FREE)
        return;
    m_rollList.Clear();
    m_pitchList.Clear();
    m_distanceList.Clear();
    m_yawList.Clear();
    m_positionList.Clear();
    m_focusHeightList.Clear();
    m_moveTo.active = 0;
    m_rotateTo.active = 0;
}

// The focus node.

void SViewController::SetFocusNode(SGraphicObject* node)
{
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node);
    if (node != nullptr)
    {
        // Setting the same focus again must not clear the queued changes or make the focus point
        // jump.
        if (node == m_focusNode && instance == m_focusInstance)
            return;
        // No reference is taken here, so whoever destroys the node has to set another focus, or
        // null, first.
        m_focusNode = node;
        m_focusInstance = nullptr;
        // The focus point comes from the node's own position first.
        UpdateFocusPoint(0.0f);
        m_dirty = 1;
        m_focusInstance = instance;
    }
    else
    {
        if (m_focusNode == nullptr && m_focusInstance == nullptr)
            return;
        m_focusNode = nullptr;
        m_focusInstance = nullptr;
    }
    m_focusResetPending = 1;
    m_distanceList.Clear();
    m_pitchList.Clear();
    m_yawList.Clear();
    m_autoReturnStarted = 0;
    m_focusHeightList.Clear();
}

void SViewController::ResetForMapClose()
{
    // Lets go of the node before the pose is reset, so that no later step reads an object of the
    // closed map.
    SetFocusNode(nullptr);
    m_focusPoint = SVector3::ZERO;
    m_pitch = 0.0f;
    m_yaw = 0.0f;
    m_dirty = 1;
}

// Model switches.

void SViewController::SetControlModel(int32_t model, int32_t keep, int32_t useCamera, float seconds)
{
    const int32_t old = m_controlModel;
    // Set before the switch is handled, because SetPosition and SetRotation below choose their
    // extra work by the new model.
    m_controlModel = model;
    if (model == MODEL_RELATIVE)
    {
        if (old == MODEL_RELATIVE)
            return;
        if (old == MODEL_CURVE_FOLLOW)
        {
            m_curves.StopFollowOffsets();
            DeactivateBlends();
            ClearOffsetLists();
        }
        // The helper uses the camera without a check, and this test makes sure there is one.
        if (HasRelativeFocus() != 0)
            TakeRelativePoseFromCamera();
        if (old == MODEL_FOLLOW)
        {
            m_followDistance = m_distance;
            DeactivateBlends();
        }
        m_freeYawOffset = 0.0f;
        m_freePitchOffset = 0.0f;
        ClearOffsetLists();
        return;
    }
    if (model == MODEL_FOLLOW &&
        (old == MODEL_FREE || old == MODEL_CURVE_FOLLOW || old == MODEL_RELATIVE))
    {
        // The free offsets run back to 0 in the same time as the blend, so both end together.
        ResetOffsetAngles(seconds);
        BlendToFollow(useCamera, seconds);
        return;
    }
    if (model == MODEL_FREE && old == MODEL_FOLLOW)
    {
        // Both setters drop queued motion, so the free model starts at rest where the follow model
        // stood, with roll 0. The distance and angles are then kept for the way back.
        SetPosition(m_position);
        SetRotation(Orientation(WrapPositive(m_yaw), WrapPositive(m_pitch), 0.0f));
        m_followDistance = m_distance;
        m_followRoll = m_roll;
        m_followPitch = m_pitch;
        m_followYaw = m_yaw;
        m_pitchBlend.active = 0;
        m_yawBlend.active = 0;
        m_rollBlend.active = 0;
    }
    if (model == MODEL_CURVE_FOLLOW && old == MODEL_FOLLOW)
        RestartFollowCurve(keep != 0 ? seconds : 0.0f);
    // Every other switch changes only the model.
}

void SViewController::TakeRelativePoseFromCamera()
{
    const SVector3 cameraPosition = m_camera->GetPosition(1);
    // The offset is taken from the camera's present place, so the view does not jump when the
    // relative model takes over.
    m_relativeOffset = cameraPosition - MovePosition();
    m_relativeOffsetList.Clear();
    m_position = cameraPosition;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    AnglesOf(m_camera->GetRotation(), &yaw, &pitch, &roll);
    m_relativeYaw = m_yaw = m_followYaw = yaw;
    m_relativePitch = m_pitch = m_followPitch = pitch;
    m_relativeRoll = m_roll = m_followRoll = roll;
    m_relativeYawList.Clear();
    m_relativePitchList.Clear();
    m_relativeRollList.Clear();
}

void SViewController::ResetOffsetAngles(float seconds)
{
    ClearOffsetLists();
    // An offset of 0.4 with 0.5 seconds gets a change of -0.4 at -0.8 per second. The lists are
    // emptied first, because leftover turns would keep the offset from ending at 0.
    m_yawOffsetList.Append(LinearChange(-m_freeYawOffset, seconds));
    m_pitchOffsetList.Append(LinearChange(-m_freePitchOffset, seconds));
}

void SViewController::BlendToFollow(int32_t useCamera, float seconds)
{
    m_positionList.Clear();
    m_focusHeightList.Clear();
    m_pitchList.Clear();
    m_rollList.Clear();
    m_yawList.Clear();
    if (SSceneNode* node = FocusSceneNode())
    {
        // Brings the node up to date without letting time pass, before its position becomes the
        // blend's goal.
        node->Update(0.0f);
        node->NotifyMoved();
    }
    UpdateFocusPoint(0.0f);
    m_followRoll = 0.0f;
    if (useCamera != 0)
    {
        // The present angles become the goal, so nothing but the roll has to turn. Otherwise the
        // angles stored for the follow model are used.
        m_followYaw = m_yaw;
        m_followPitch = m_pitch;
    }
    const SQuaternion orientation =
        SQuaternion::FromYawPitchRoll(WrapPositive(m_followYaw), WrapPositive(m_followPitch), 0.0f);
    const SVector3 forward = Axis(orientation, SVector3::UNIT_Z);
    const float distance = Clamp(m_followDistance, m_minDistance, m_maxDistance);
    m_followDistance = distance;
    const SVector3 goal = m_focusPoint + SVector3{0.0f, m_focusLift, 0.0f} - forward * distance;
    // The camera is shown at m_position minus the old blend's rest, so that rest is added to start
    // from the visible place. With m_position 100, rest 20 and goal 200, the camera shows 80 and
    // has 120 to go.
    const SVector3 change = goal - m_position + Remaining(m_positionBlend);
    m_positionBlend.InitAccModel(change, seconds);
    m_distance = distance;

    struct SAngle
    {
        float* follow;
        float* angle;
        SQuadraticInterpolation<float>* blend;
    };
    SAngle angles[3] = {{&m_followPitch, &m_pitch, &m_pitchBlend},
                        {&m_followYaw, &m_yaw, &m_yawBlend},
                        {&m_followRoll, &m_roll, &m_rollBlend}};
    for (SAngle& a : angles)
    {
        *a.follow = WrapPositive(*a.follow);
        *a.angle = WrapPositive(*a.angle);
        const float diff = WrapDifference(*a.follow - *a.angle + Remaining(*a.blend));
        if (std::fabs(diff) <= 0.001f)
            continue;
        // The angle moves to its goal at once and the blend holds back the whole difference, so
        // the first shown angle equals the old one.
        StartBlend(*a.blend, diff, seconds);
        *a.angle = *a.follow;
    }
}

// Seek.

void SViewController::Seek(float seconds)
{
    // Only queued motion and transitions run here; the orbit and follow steps, with their
    // collision handling, are not part of a seek.
    if (m_controlModel == MODEL_FREE)
        SeekFree(seconds);
    else
    {
        if (m_moveTo.Interpolation(seconds) != 0 && m_camera != nullptr)
            m_camera->SetPosition(m_moveTo.current);
        if (m_rotateTo.Interpolation(seconds) != 0 && m_camera != nullptr)
            m_camera->SetRotation(m_rotateTo.current);
    }
    if (m_camera != nullptr)
        m_camera->UpdateMatrices();
}

void SViewController::SeekFree(float seconds)
{
    UpdateRoll(seconds);
    UpdatePitch(seconds, 0);
    UpdateYaw(seconds);
    UpdatePosition(seconds);
    ISceneView* sceneView = SceneHost().View;
    SSceneNode* node = FocusSceneNode();
    if (node != nullptr && sceneView != nullptr && sceneView->GetSceneFocusNode() == m_focusNode)
        node->Update(seconds);
    UpdateFocusPoint(seconds);
    if (m_camera == nullptr)
        return;
    const SQuaternion orientation =
        Orientation(WrapPositive(m_yaw), WrapPositive(m_pitch), WrapPositive(m_roll));
    if (ISceneQueries* scene = LoadedScene())
    {
        const float half = m_camera->GetNearPlane() * SFastTan(m_camera->GetFov() * 0.5f);
        const SVector3 right = Axis(orientation, SVector3::UNIT_X) * half;
        const SVector3 up = Axis(orientation, SVector3::UNIT_Y) * (half * CameraAspect(m_camera));
        // Lifts the camera 5 units at a time until none of four points around it is covered.
        // m_position itself changes, so the camera stays up afterwards.
        while (m_position.y < COVER_CEILING && (IsCovered(scene, m_position - right - up) != 0 ||
                                                IsCovered(scene, m_position + right - up) != 0 ||
                                                IsCovered(scene, m_position - right + up) != 0 ||
                                                IsCovered(scene, m_position + right + up) != 0))
            m_position.y += COVER_STEP;
    }
    m_camera->SetRotation(orientation);
    m_camera->SetPosition(m_position);
}

// What the controller reads of the world.

SSceneNode* SViewController::FocusSceneNode() const
{
    // The focus may be an object that is no scene node; the result is then null, as it is without
    // a focus.
    return dynamic_cast<SSceneNode*>(m_focusNode);
}

SVector3 SViewController::MovePosition() const
{
    SSceneNode* node = FocusSceneNode();
    return node != nullptr ? node->GetLogicWorldPosition() : SVector3::ZERO;
}

int32_t SViewController::IsMapLoaded() const
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    return sceneMaps != nullptr && sceneMaps->GetLoadedSceneMap() != nullptr ? 1 : 0;
}

ISceneQueries* SViewController::LoadedScene() const
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr || sceneMaps->GetLoadedSceneMap() == nullptr)
        return nullptr;
    // Null also when the scene manager does not offer the queries, so callers need just one test.
    return dynamic_cast<ISceneQueries*>(sceneMaps->GetCurrentSceneManager());
}

int32_t SViewController::IsCovered(ISceneQueries* scene, const SVector3& point) const
{
    return scene->IsCoveredFromAbove(point);
}

float SViewController::CameraAspect(ICamera* camera)
{
    // A null camera also ends up with the default aspect, since casting null gives null.
    const SFrustum* frustum = dynamic_cast<const SFrustum*>(camera);
    // A camera that is no frustum has the frustum's default aspect.
    return frustum != nullptr ? frustum->GetAspect() : 1.3333334f;
}

int32_t SViewController::HasRelativeFocus() const
{
    return m_focusNode != nullptr && m_camera != nullptr ? 1 : 0;
}
} // namespace SSceneCamera
