// The turns of a skeletal instance: the node's own rotation set at once or blended, and the
// upper body's yaw and pitch with their lists of timed changes.
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// The angles are read from a normalised copy, so a rotation that has drifted off unit length still
// gives usable angles and the caller's quaternion stays as it was.
void YawPitchRoll(const SQuaternion& rotation, float* yaw, float* pitch, float* roll)
{
    rotation.Normalised().GetYawPitchRoll(yaw, pitch, roll);
}
} // namespace

void SSkeletalInstance::NodeYawPitch(float* yaw, float* pitch)
{
    float roll = 0.0f;
    YawPitchRoll(m_rotation, yaw, pitch, &roll);
}

// `third` lands in the roll slot of FromYawPitchRoll. The turns made by SetActionRotation pass 0
// there, so setting the yaw or pitch also drops any roll the node had.
void SSkeletalInstance::SetNodeRotation(float yaw, float pitch, float third)
{
    SetOrientation(SQuaternion::FromYawPitchRoll(yaw, pitch, third));
}

// Lowers FLAG_UP_ROTATION once the upper body has no timed changes left and stands at the node's
// own yaw and pitch. While a change is still listed the flag stays, even if the angles match for a
// moment.
void SSkeletalInstance::ClearUpRotationWhenSettled()
{
    if (upperBodyTurn.HasChanges() != 0)
        return;
    float yaw = 0.0f;
    float pitch = 0.0f;
    NodeYawPitch(&yaw, &pitch);
    if (upperBodyTurn.IsAt(yaw, pitch) != 0)
        flags &= ~FLAG_UP_ROTATION;
}

void SSkeletalInstance::SetActionRotation(int32_t kind, int32_t rotateFlags, float yaw, float pitch)
{
    // An instance with an owner ignores the request.
    if (GetOwner() != nullptr)
        return;
    const int32_t withYaw = (rotateFlags & ROTATE_YAW) != 0 ? 1 : 0;
    const int32_t withPitch = (rotateFlags & ROTATE_PITCH) != 0 ? 1 : 0;
    // Read before anything turns: these angles stand in for an axis that `rotateFlags` leaves out.
    // With the node at yaw 0.2 and pitch 0.1, a yaw-only turn to 1.0 gives yaw 1.0, pitch 0.1.
    float nodeYaw = 0.0f;
    float nodePitch = 0.0f;
    NodeYawPitch(&nodeYaw, &nodePitch);
    const int32_t upOff = (flags & FLAG_UP_ROTATION) == 0 ? 1 : 0;
    if (kind == ROTATE_NODE)
    {
        if (withYaw != 0 || withPitch != 0)
        {
            SetNodeRotation(withYaw != 0 ? yaw : nodeYaw, withPitch != 0 ? pitch : nodePitch, 0.0f);
            // The blend's start and target date from before this turn, so it is dropped.
            FreeClientRotBlend();
            NotifyMoved();
        }
    }
    else if (kind == ROTATE_NODE_AND_UPPER_BODY)
    {
        // With both axes given, node and upper body end on the same angles, so the flag can go
        // down at once.
        if (withYaw != 0 && withPitch != 0)
        {
            upperBodyTurn.ClearChanges();
            SetNodeRotation(yaw, pitch, 0.0f);
            upperBodyTurn.SetYaw(yaw);
            upperBodyTurn.SetPitch(pitch);
            flags &= ~FLAG_UP_ROTATION;
        }
        else if (withYaw != 0 || withPitch != 0)
        {
            // A single axis cancels its own timed changes and leaves those of the other axis
            // running.
            if (withYaw != 0)
                upperBodyTurn.ClearYawChanges();
            else
                upperBodyTurn.ClearPitchChanges();
            if (upOff != 0)
            {
                upperBodyTurn.SetYaw(nodeYaw);
                upperBodyTurn.SetPitch(nodePitch);
            }
            SetNodeRotation(withYaw != 0 ? yaw : nodeYaw, withPitch != 0 ? pitch : nodePitch, 0.0f);
            if (withYaw != 0)
                upperBodyTurn.SetYaw(yaw);
            else
                upperBodyTurn.SetPitch(pitch);
        }
    }
    else
    {
        // With the flag down the stored upper body angles may be stale. They are refilled from the
        // node, so the axis not named here starts where the node faces.
        if (upOff != 0)
        {
            upperBodyTurn.SetYaw(nodeYaw);
            upperBodyTurn.SetPitch(nodePitch);
        }
        if (withPitch != 0)
        {
            upperBodyTurn.SetPitch(pitch);
            flags |= FLAG_UP_ROTATION;
            upperBodyTurn.ClearPitchChanges();
        }
        if (withYaw != 0)
        {
            upperBodyTurn.SetYaw(yaw);
            flags |= FLAG_UP_ROTATION;
            upperBodyTurn.ClearYawChanges();
        }
    }
    // The flag raised above can fall again here: turning the upper body to the node's own angles
    // leaves nothing to show separately.
    ClearUpRotationWhenSettled();
}

void SSkeletalInstance::ChangeActionRotation(int32_t kind, int32_t rotateFlags, float yaw,
                                             float pitch, float seconds)
{
    if (GetOwner() != nullptr)
        return;
    // ROTATE_NODE skips the upper body, ROTATE_NODE_AND_UPPER_BODY does this and the node blend
    // below, and other kinds stop after this step.
    if (kind != ROTATE_NODE)
        ChangeUpRotation(rotateFlags, yaw, pitch, seconds);
    if (kind != ROTATE_NODE && kind != ROTATE_NODE_AND_UPPER_BODY)
        return;
    const int32_t withYaw = (rotateFlags & ROTATE_YAW) != 0 ? 1 : 0;
    const int32_t withPitch = (rotateFlags & ROTATE_PITCH) != 0 ? 1 : 0;
    if (withYaw == 0 && withPitch == 0)
        return;
    float fromYaw = 0.0f;
    float fromPitch = 0.0f;
    float third = 0.0f;
    SClientRotBlend* running = GetClientRotBlend(0);
    if (running != nullptr && running->done == 0)
    {
        // An axis not named keeps heading for the unfinished blend's target, not for the angle
        // reached so far. If that blend was going to yaw 1.0, a pitch-only call still ends at yaw
        // 1.0.
        YawPitchRoll(running->target, &fromYaw, &fromPitch, &third);
    }
    else
    {
        NodeYawPitch(&fromYaw, &fromPitch);
    }
    const SQuaternion target = SQuaternion::FromYawPitchRoll(
        withYaw != 0 ? yaw : fromYaw, withPitch != 0 ? pitch : fromPitch, third);
    // The old blend is freed only after its target has been read. The new one starts from the
    // current rotation, so the node does not jump when a blend is cut short.
    FreeClientRotBlend();
    SClientRotBlend* blend = GetClientRotBlend(1);
    blend->start = m_rotation;
    blend->target = target;
    blend->duration = seconds;
    blend->elapsed = 0.0f;
    blend->done = 0;
}

void SSkeletalInstance::ChangeUpRotation(int32_t rotateFlags, float yaw, float pitch, float seconds)
{
    float startYaw = 0.0f;
    float startPitch = 0.0f;
    const int32_t upOff = (flags & FLAG_UP_ROTATION) == 0 ? 1 : 0;
    if (upOff != 0)
    {
        SClientRotBlend* running = GetClientRotBlend(0);
        if (running != nullptr && running->done == 0)
        {
            float roll = 0.0f;
            YawPitchRoll(running->target, &startYaw, &startPitch, &roll);
            FreeClientRotBlend();
        }
        else
        {
            NodeYawPitch(&startYaw, &startPitch);
        }
        // Both angles start where the node faces, so that turning one of them does not bring
        // back a stale value of the other.
        upperBodyTurn.StartFrom(startYaw, startPitch);
    }
    // With the flag already up, the start angles above are still 0 and `turned` is 1. Otherwise
    // they hold the node's or the blend's angles and `turned` is 0.
    const int32_t turned = upOff != 0 ? 0 : 1;
    if ((rotateFlags & ROTATE_YAW) != 0 &&
        upperBodyTurn.QueueYaw(startYaw, yaw, seconds, turned) != 0)
        flags |= FLAG_UP_ROTATION;
    if ((rotateFlags & ROTATE_PITCH) != 0 &&
        upperBodyTurn.QueuePitch(startPitch, pitch, seconds, turned) != 0)
        flags |= FLAG_UP_ROTATION;
}

void SSkeletalInstance::StepUpRotation(float seconds)
{
    upperBodyTurn.Step(seconds);
    SClientRotBlend* running = GetClientRotBlend(0);
    // While a blend turns the node its angles are only passing values, and a chance match with the
    // upper body must not lower the flag.
    if (running == nullptr || running->done != 0)
        ClearUpRotationWhenSettled();
}
