// The camera controller's look-at target, its relative model and the raise out of the ground.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/camera/SViewController.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace SSceneCamera
{
namespace
{
// A relative time at or below this, or at or above FOREVER, applies a change at once.
constexpr float AT_ONCE = 1e-5f;
constexpr float FOREVER = 1e9f;
// The half height of the view rectangle KeepCameraAboveGround keeps clear, per unit of tan.
constexpr float GROUND_VIEW_DISTANCE = 10.0f;
constexpr float GROUND_STEP = 5.0f;
// Nothing lies beyond the world's reach, so nothing can cover a point raised past it.
constexpr float GROUND_CEILING = ISceneQueries::WORLD_EXTENT;

SVector3 BoxCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}

int32_t IsZero(const SVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f ? 1 : 0;
}

// What a look-at offset adds after advancing it: its remaining amount when it made progress.
float AdvanceOffset(SQuadraticInterpolation<float>& offset, float seconds)
{
    return offset.Interpolation(seconds) != 0 ? offset.total - offset.travelled : 0.0f;
}

// Starts a look-at offset: `total` at constant speed over `seconds`, not eased.
void StartOffset(SQuadraticInterpolation<float>& offset, float total, float seconds)
{
    // A total of 0.6 over 2 seconds runs at 0.3 per second; once 0.15 is travelled, AdvanceOffset
    // returns the remaining 0.45. The division needs seconds above zero, which SetCameraFocus
    // ensures by returning early when ms is 0 or less.
    offset.speed = total / seconds;
    offset.acceleration = 0.0f;
    offset.step = 0.0f;
    offset.total = total;
    offset.travelled = 0.0f;
    offset.eased = 0;
    offset.duration = seconds;
    offset.elapsed = 0.0;
    offset.active = 1;
}

// The descriptor's bone name, terminated within its 256 bytes.
std::string DescriptorBoneName(const uint8_t* descriptor)
{
    // The descriptor holds the node id in bytes 0 to 3, the value for m_useNodeOrigin in bytes 4
    // to 7 and the bone name from byte 8.
    const char* name = reinterpret_cast<const char*>(descriptor + 8);
    // The search is bounded because a name that fills its whole field has no terminator; such a
    // name is taken at full length.
    const void* end = std::memchr(name, 0, SViewController::BONE_NAME_SIZE);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name)
                                         : SViewController::BONE_NAME_SIZE;
    return std::string(name, length);
}

int32_t ReadInt32(const uint8_t* bytes)
{
    int32_t value = 0;
    // Copying the bytes avoids reading an int32_t through a pointer that may not be aligned for
    // it. The value is taken in the machine's own byte order.
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// An eased change of `total` from rest over `seconds`.
template <class T> SQuadraticInterpolation<T> Eased(const T& total, float seconds)
{
    SQuadraticInterpolation<T> change;
    change.InitAccModel(total, seconds);
    return change;
}
} // namespace

// The target is kept as an id and looked up on each use, so no node pointer is held between
// updates. Callers must handle null, which also covers a found object that is not an SSceneNode.
SSceneNode* SViewController::FindLookAtNode() const
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    return sceneMaps != nullptr
               ? dynamic_cast<SSceneNode*>(sceneMaps->FindSceneNode(m_lookAtNodeId))
               : nullptr;
}

// Returns 1 when the aim is a bone or the world box centre, and 0 when it is the logic position
// raised by half the mesh height. GetLookAtRotation uses the result to decide whether to test for
// a zero direction. The node must not be null.
int32_t SViewController::GetNodeAim(SSceneNode* node, SVector3* aim) const
{
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node);
    if (instance == nullptr || m_useNodeOrigin != 0 || instance->IsSkeletalDataLoaded() == 0)
    {
        *aim = BoxCentre(node->GetWorldBox());
        return 1;
    }
    if (!m_boneName.empty())
    {
        // A bone the mesh does not have aims at the box centre.
        if (instance->GetBonePosition(m_boneName.c_str(), aim) == 0)
            *aim = BoxCentre(node->GetWorldBox());
        return 1;
    }
    SBox box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    SMatrix4 meshMatrix = SMatrix4::IDENTITY;
    instance->GetMeshBox(&box, &meshMatrix);
    const float scale = instance->GetInstanceScale();
    // A scale within 0.005 of 1 counts as unscaled: 1.004 uses the mesh matrix, 1.01 the render
    // matrix.
    box.TransByMatrix(std::fabs(scale - 1.0f) <= 0.005f ? meshMatrix : instance->GetRenderMatrix());
    // A box that is not finite has no usable height, so the aim falls back to the logic position
    // itself. A box from y 0 to y 1.8 raises the aim by 0.9.
    const float halfHeight =
        box.state == SBox::FINITE ? (box.maximum.y - box.minimum.y) * 0.5f : 0.0f;
    *aim = node->GetLogicWorldPosition() + SVector3{0.0f, halfHeight, 0.0f};
    return 0;
}

// Yaw 0 looks along +z, and a target above the camera needs a negative pitch. With the aim 4 ahead
// and 3 up, the elevation is about 0.64 and the pitch about -0.64. The rest angles are what
// remains of a turn towards the target; at zero the camera faces it exactly, with no roll.
SQuaternion SViewController::LookAtOrientation(const SVector3& aim, float yawRest, float pitchRest,
                                               float rollRest) const
{
    const SVector3 direction = (aim - m_camera->GetPosition(1)).Normalised();
    const float yaw = std::atan2(direction.x, direction.z);
    const float elevation =
        std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z));
    return SQuaternion::FromYawPitchRoll(yaw + yawRest, pitchRest - elevation, rollRest);
}

void SViewController::DeactivateLookAtOffsets()
{
    m_pitchOffset.active = 0;
    m_yawOffset.active = 0;
    m_rollOffset.active = 0;
}

// Stores the target and, for a timed change, starts offsets equal to the camera's present angles
// minus the target's. The later updates aim at the target and add the shrinking offsets, so the
// turn still ends on a target that moves meanwhile.
void SViewController::SetCameraFocus(int32_t type, const uint8_t* descriptor,
                                     const SVector3& position, int32_t ms)
{
    // Asking again for the node and bone already in focus must not restart a running turn. A fixed
    // point, type 2, gets no such check and starts afresh.
    if (type == 1 && m_lookAtType == 1 && descriptor != nullptr &&
        ReadInt32(descriptor) == m_lookAtNodeId && DescriptorBoneName(descriptor) == m_boneName)
        return;
    // The type is stored and the old offsets are stopped before the early returns, so type 0
    // clears the target even without a camera.
    m_lookAtType = type;
    DeactivateLookAtOffsets();
    if (type == 0 || (type == 1 && descriptor == nullptr) || m_camera == nullptr)
        return;
    float cy = 0.0f;
    float cp = 0.0f;
    float cr = 0.0f;
    AnglesOf(m_camera->GetRotation(), &cy, &cp, &cr);
    SVector3 aim = SVector3::ZERO;
    if (type == 1)
    {
        m_lookAtNodeId = ReadInt32(descriptor);
        m_boneName = DescriptorBoneName(descriptor);
        SSceneNode* node = FindLookAtNode();
        // The id and bone name stay stored, so later updates can still pick up the node once the
        // lookup finds it.
        if (node == nullptr)
            return;
        m_useNodeOrigin = ReadInt32(descriptor + 4);
        GetNodeAim(node, &aim);
    }
    else if (type == 2)
    {
        m_lookAtPoint = position;
        aim = position;
    }
    else
        return;
    SVector3 direction = aim - m_camera->GetPosition(1);
    // A camera standing on the target has no direction to measure a turn from; the target remains
    // set without a blend.
    if (IsZero(direction) != 0)
        return;
    direction = direction.Normalised();
    if (ms <= 0)
        return; // the next update turns the camera to the target at once
    const float seconds = static_cast<float>(ms) * 0.001f;
    const float targetYaw = std::atan2(direction.x, direction.z);
    const float targetPitch =
        -std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z));
    // The difference is current minus target, so that target plus offset starts at the current
    // angle. A camera yaw of 1.0 and a target yaw of 0.4 give an offset of 0.6, and 0.4 + 0.6
    // begins the turn at 1.0 without a jump.
    const float yaw = WrapDifference(WrapPositive(cy) - WrapPositive(targetYaw));
    const float pitch = WrapDifference(WrapPositive(cp) - WrapPositive(targetPitch));
    // The look-at orientation ends with zero roll, so the whole present roll is the offset to work
    // off.
    const float roll = WrapDifference(WrapPositive(cr));
    if (std::fabs(yaw) > 0.001f)
        StartOffset(m_yawOffset, yaw, seconds);
    if (std::fabs(pitch) > 0.001f)
        StartOffset(m_pitchOffset, pitch, seconds);
    if (std::fabs(roll) > 0.001f)
        StartOffset(m_rollOffset, roll, seconds);
}

// Returns 0 and leaves rotation untouched when there is no camera or no usable target. A
// successful call moves the offsets on by seconds, so call it once per step.
int32_t SViewController::GetLookAtRotation(SQuaternion* rotation, float seconds)
{
    if (m_camera == nullptr)
        return 0;
    SVector3 aim = m_lookAtPoint;
    if (m_lookAtType == 1)
    {
        SSceneNode* node = FindLookAtNode();
        if (node == nullptr)
        {
            // With the node gone the running turn is dropped, so it does not resume halfway if the
            // node is found again.
            DeactivateLookAtOffsets();
            return 0;
        }
        // A bone or box-centre aim at the camera itself gives no direction.
        if (GetNodeAim(node, &aim) != 0 && IsZero(aim - m_camera->GetPosition(1)) != 0)
            return 0;
    }
    else if (m_lookAtType != 2)
        return 0;
    // The offsets advance after the early returns, so a step that yields no direction uses up none
    // of the turn.
    const float yawRest = AdvanceOffset(m_yawOffset, seconds);
    const float pitchRest = AdvanceOffset(m_pitchOffset, seconds);
    const float rollRest = AdvanceOffset(m_rollOffset, seconds);
    *rotation = LookAtOrientation(aim, yawRest, pitchRest, rollRest);
    return 1;
}

void SViewController::ApplyLookAt(float seconds)
{
    SQuaternion rotation = SQuaternion::IDENTITY;
    if (GetLookAtRotation(&rotation, seconds) == 0 || m_camera == nullptr)
        return;
    m_camera->SetRotation(rotation);
    m_camera->UpdateMatrices();
}

// Places the camera at a given time of the turn instead of adding a step to it. A node is aimed at
// by its world box centre here, so the bone name and m_useNodeOrigin play no part.
void SViewController::SeekFocusInterpolation(float seconds)
{
    if (m_lookAtType == 0 || m_camera == nullptr)
        return;
    SVector3 aim = m_lookAtPoint;
    if (m_lookAtType == 1)
    {
        SSceneNode* node = FindLookAtNode();
        if (node == nullptr)
        {
            DeactivateLookAtOffsets();
            return;
        }
        aim = BoxCentre(node->GetWorldBox());
    }
    else if (m_lookAtType != 2)
        return;
    // With elapsed back at zero, seconds counts from the start of the turn and not from the last
    // update.
    for (SQuadraticInterpolation<float>* offset : {&m_yawOffset, &m_pitchOffset, &m_rollOffset})
        offset->elapsed = 0.0;
    const float yawRest = AdvanceOffset(m_yawOffset, seconds);
    const float pitchRest = AdvanceOffset(m_pitchOffset, seconds);
    const float rollRest = AdvanceOffset(m_rollOffset, seconds);
    m_camera->SetRotation(LookAtOrientation(aim, yawRest, pitchRest, rollRest));
    m_camera->UpdateMatrices();
}

int32_t SViewController::GetLookAtTarget(SVector3* target, int32_t forScale)
{
    if (m_lookAtType == 2)
    {
        *target = m_lookAtPoint;
        return 1;
    }
    if (m_lookAtType != 1)
        return 0;
    SSceneNode* node = FindLookAtNode();
    if (node == nullptr)
        return 0;
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node);
    if (instance == nullptr)
    {
        // The position query answers without a position; the scaling uses the move position.
        if (forScale != 0)
            *target = node->GetLogicWorldPosition();
        return 1;
    }
    const SVector3 moved = node->GetLogicWorldPosition();
    *target = moved;
    SVector3 root = SVector3::ZERO;
    // The target follows the root bone sideways but keeps the node's height, so vertical bone
    // motion does not reach it. A root at (3, 1.1, 5) on a node at (2, 0, 4) gives (3, 0, 5).
    if (m_useNodeOrigin == 0 && instance->IsSkeletalDataLoaded() != 0 &&
        instance->GetBonePositionByIndex(0, &root) != 0)
        *target = SVector3{root.x, moved.y, root.z};
    return 1;
}

int32_t SViewController::GetLookAtPosition(SVector3* position)
{
    return GetLookAtTarget(position, 0);
}

// Factor 1 returns point, 0 the target, and 0.5 the middle between them. The query is made with
// forScale set so that a non-skeletal node also supplies a position. Without a target, out is left
// unwritten.
int32_t SViewController::ScaleAboutLookAt(const SVector3& point, SVector3* out, float factor)
{
    SVector3 target = SVector3::ZERO;
    if (GetLookAtTarget(&target, 1) == 0)
        return 0;
    *out = target + (point - target) * factor;
    return 1;
}

// The relative model.

void SViewController::UpdateRelative(float seconds)
{
    if (HasRelativeFocus() == 0)
        return;
    // The focus node is brought up to date before MovePosition is read below, so the camera is
    // placed from this step's focus.
    UpdateFocusNode(seconds, 0);
    // Advance gives the change for this step, which is added to the running offset; the three
    // angles work the same way.
    m_relativeOffset += m_relativeOffsetList.Advance(seconds);
    m_relativeRoll += m_relativeRollList.Advance(seconds);
    m_relativePitch += m_relativePitchList.Advance(seconds);
    m_relativeYaw += m_relativeYawList.Advance(seconds);
    m_position = MovePosition() + m_relativeOffset;
    m_roll = m_followRoll = m_relativeRoll;
    m_yaw = m_followYaw = m_relativeYaw;
    m_pitch = m_followPitch = m_relativePitch;
    UpdateFreeOffsets(seconds);
    m_camera->SetPosition(m_position);
    // The free offsets are added just for the camera and not stored in m_yaw or m_pitch; otherwise
    // they would feed into the next relative change, which is measured from those members.
    m_camera->SetRotation(
        Orientation(m_yaw + m_freeYawOffset, m_pitch + m_freePitchOffset, m_roll));
    m_camera->UpdateMatrices();
}

void SViewController::ShortDistanceMove(const SViewShortMove& move)
{
    if (m_controlModel != MODEL_RELATIVE || HasRelativeFocus() == 0)
        return;
    m_position = m_camera->GetPosition(1);
    // The destination holds yaw in x, pitch in y and roll in z. What the lists still have to
    // deliver is subtracted, since new changes run alongside the old ones. At 0.2 with 0.3 pending
    // and a destination of 1.0, 0.5 is added.
    const float roll = WrapDifference(
        WrapPositive(move.dstRelativeRotation.z - m_roll - m_relativeRollList.GetPending(0)));
    const float yaw = WrapDifference(
        WrapPositive(move.dstRelativeRotation.x - m_yaw - m_relativeYawList.GetPending(0)));
    const float pitch = WrapDifference(
        WrapPositive(move.dstRelativeRotation.y - m_pitch - m_relativePitchList.GetPending(0)));
    // UpdateRelative overwrites m_yaw, m_pitch and m_roll from these, so they must start at the
    // angles the changes were measured from or the camera would jump.
    m_relativeYaw = m_yaw;
    m_relativePitch = m_pitch;
    m_relativeRoll = m_roll;
    float longest = 0.0f;
    const struct
    {
        float change;
        SChangeList<float>* list;
    } turns[3] = {
        {roll, &m_relativeRollList}, {yaw, &m_relativeYawList}, {pitch, &m_relativePitchList}};
    for (const auto& turn : turns)
    {
        if (std::fabs(turn.change) <= 1e-4f)
            continue;
        // At most half a radian per second on average.
        const float seconds = std::max(move.minLimitedTime, std::fabs(turn.change * 2.0f));
        // A turn of 1.2 radians takes 2.4 seconds, unless minLimitedTime is longer.
        turn.list->Append(Eased(turn.change, seconds));
        longest = std::max(longest, seconds);
    }
    // The move lasts as long as the longest turn so that both end together, or 1 second when
    // nothing turns; minLimitedTime is the lower bound. Turns of 0.4 and 1.2 with a minimum of 0.5
    // take 0.8 and 2.4 seconds, and the move takes 2.4.
    const float moveSeconds = std::max(move.minLimitedTime, longest > 0.001f ? longest : 1.0f);
    m_relativeOffset = m_position - MovePosition();
    const SVector3 change =
        move.dstRelativeDistance - m_relativeOffset - m_relativeOffsetList.GetPending(0);
    // A remaining distance below one unit is not worth a move and is dropped.
    if (change.Length() >= 1.0f)
        m_relativeOffsetList.Append(Eased(change, moveSeconds));
}

void SViewController::ChangeRelativeRot(float yaw, float pitch, float roll, float seconds)
{
    if (m_controlModel != MODEL_RELATIVE || HasRelativeFocus() == 0)
        return;
    if (seconds <= AT_ONCE || seconds >= FOREVER)
    {
        // Pending turns have to go first, or UpdateRelative would add them on top of the new
        // angles. The offset list is kept, so a running move continues.
        m_relativePitchList.Clear();
        m_relativeRollList.Clear();
        m_relativeYawList.Clear();
        m_pitch = m_followPitch = m_relativePitch = pitch;
        m_yaw = m_followYaw = m_relativeYaw = yaw;
        m_roll = m_followRoll = m_relativeRoll = roll;
        m_camera->SetPosition(m_position);
        m_camera->SetRotation(Orientation(yaw, pitch, roll));
        return;
    }
    // Measured like the turns in ShortDistanceMove: from the present angle, less what is already
    // pending.
    const float dYaw = WrapDifference(WrapPositive(yaw - m_yaw - m_relativeYawList.GetPending(0)));
    const float dRoll =
        WrapDifference(WrapPositive(roll - m_roll - m_relativeRollList.GetPending(0)));
    const float dPitch =
        WrapDifference(WrapPositive(pitch - m_pitch - m_relativePitchList.GetPending(0)));
    m_relativeYaw = m_yaw;
    m_relativePitch = m_pitch;
    m_relativeRoll = m_roll;
    if (std::fabs(dRoll) > 1e-4f)
        m_relativeRollList.Append(Eased(dRoll, seconds));
    if (std::fabs(dYaw) > 1e-4f)
        m_relativeYawList.Append(Eased(dYaw, seconds));
    if (std::fabs(dPitch) > 1e-4f)
        m_relativePitchList.Append(Eased(dPitch, seconds));
}

void SViewController::ChangeRelativePos(const SVector3& offset, float seconds)
{
    if (m_controlModel != MODEL_RELATIVE || HasRelativeFocus() == 0)
        return;
    if (seconds <= AT_ONCE || seconds >= FOREVER)
    {
        // An immediate move also cancels the pending turns, which leaves the relative angles as
        // far as they had come.
        m_relativeOffsetList.Clear();
        m_relativePitchList.Clear();
        m_relativeRollList.Clear();
        m_relativeYawList.Clear();
        m_position = MovePosition() + offset;
        m_relativeOffset = offset;
        m_camera->SetPosition(m_position);
        return;
    }
    // The offset is measured again from the present position, so the eased change starts where the
    // camera stands relative to the focus.
    m_relativeOffset = m_position - MovePosition();
    const SVector3 change = offset - m_relativeOffset - m_relativeOffsetList.GetPending(0);
    if (change.Length() > 0.001f)
        m_relativeOffsetList.Append(Eased(change, seconds));
}

// Out of the ground.

void SViewController::KeepCameraAboveGround(ICamera* camera)
{
    if (camera == nullptr)
        return;
    const float h = SFastTan(camera->GetFov() * 0.5f) * GROUND_VIEW_DISTANCE;
    const float w = h * CameraAspect(camera);
    const SQuaternion rotation = camera->GetRotation();
    const SVector3 right = rotation.Rotate(SVector3::UNIT_X).Normalised() * h;
    const SVector3 up = rotation.Rotate(SVector3::UNIT_Y) * w;
    // Four points around the camera position are tested, and it rises in steps of 5 until none is
    // covered or the ceiling is reached. If they are clear from y 20 up, a camera at 12 goes to 17
    // and then 22. Without a loaded scene the position is written back unchanged.
    SVector3 point = camera->GetPosition(1);
    if (ISceneQueries* scene = LoadedScene())
        while (point.y < GROUND_CEILING && (IsCovered(scene, point - right - up) != 0 ||
                                            IsCovered(scene, point + right - up) != 0 ||
                                            IsCovered(scene, point - right + up) != 0 ||
                                            IsCovered(scene, point + right + up) != 0))
            point.y += GROUND_STEP;
    camera->SetPosition(point);
    camera->UpdateMatrices();
}

// Curve settings the controller keeps itself.

void SViewController::SetCurveOffsetLimits(float maxYaw, float maxPitch, float minPitch,
                                           float minYaw)
{
    // Mind the argument order: both maxima come first, then minimum pitch before minimum yaw. All
    // four are floats, so a swapped pair compiles silently.
    m_maxYawOffset = maxYaw;
    m_maxPitchOffset = maxPitch;
    m_minPitchOffset = minPitch;
    m_minYawOffset = minYaw;
}

void SViewController::ClearFreeControlOffsetAngle(float speed)
{
    // Queued offset changes are removed first, since they would add to the return to zero. With a
    // speed near 0 this is the whole effect, and the offsets stay as they are.
    ClearOffsetLists();
    if (std::fabs(speed) <= 1e-5f)
        return;
    // Both angles share the longer time and so reach zero together. Yaw 0.6 and pitch 0.2 at speed
    // 0.3 take 2 seconds, with yaw changing by -0.3 and pitch by -0.1 per second. The sign of
    // speed does not matter.
    const float seconds =
        std::max(std::fabs(m_freeYawOffset / speed), std::fabs(m_freePitchOffset / speed));
    SQuadraticInterpolation<float> yaw;
    // The time is zero when both offsets already are, and the test avoids dividing by it.
    yaw.speed = seconds > 0.0f ? -m_freeYawOffset / seconds : 0.0f;
    yaw.total = -m_freeYawOffset;
    yaw.duration = seconds;
    yaw.active = 1;
    // Pitch takes over the duration and active flag from yaw; just its speed and total differ.
    SQuadraticInterpolation<float> pitch = yaw;
    pitch.speed = seconds > 0.0f ? -m_freePitchOffset / seconds : 0.0f;
    pitch.total = -m_freePitchOffset;
    m_yawOffsetList.Append(yaw);
    m_pitchOffsetList.Append(pitch);
}
} // namespace SSceneCamera
