// The turns of a skeletal instance: the node's own rotation set at once or blended, and the
// upper body's yaw and pitch with their lists of timed changes.
#include <cmath>
#include <vector>

#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/scene/skeletal/SSkeletalInstance.h"

namespace
{
constexpr float ROT_TWO_PI = 6.2831853f;
constexpr float ROT_PI = 3.1415927f;
// Radians, about 0.06 degrees: two angles this close count as equal, and a change smaller than
// this is not queued.
constexpr float ROT_SETTLED = 0.001f;
// A change asked for over no time still needs a step to be applied in.
constexpr double SHORTEST_CHANGE = 1e-6;

// Into [0, 2 pi).
float NormaliseAngle(float angle)
{
    // The truncation goes toward zero, so a negative angle stays negative here: -7.0 loses one
    // negative turn and becomes about -0.717, which the next step lifts to about 5.566.
    float result = angle - ROT_TWO_PI * std::trunc(angle / ROT_TWO_PI);
    if (result < 0.0f)
        result += ROT_TWO_PI;
    return result;
}

// Into (-pi, pi] by one turn.
float ShortenAngle(float difference)
{
    // One turn is enough because the callers pass the difference of two normalised angles, which
    // is less than a full turn either way: 6.0 - 0.2 = 5.8 becomes about -0.483, the short way
    // round.
    if (difference > ROT_PI)
        return difference - ROT_TWO_PI;
    if (difference <= -ROT_PI)
        return difference + ROT_TWO_PI;
    return difference;
}

int32_t SameAngle(float a, float b)
{
    return std::fabs(NormaliseAngle(a) - NormaliseAngle(b)) <= ROT_SETTLED ? 1 : 0;
}

void YawPitchRoll(const SQuaternion& rotation, float* yaw, float* pitch, float* roll)
{
    rotation.Normalised().GetYawPitchRoll(yaw, pitch, roll);
}

// What the entries of a list still have to cover.
float RemainingChange(const std::vector<SQuadraticInterpolation<float>>& list)
{
    float sum = 0.0f;
    for (const SQuadraticInterpolation<float>& entry : list)
        sum += entry.total - entry.travelled;
    return sum;
}

// A change at constant speed: 1.5 radians over 0.5 seconds runs at 3 radians per second. Zero or
// negative seconds take the shortest duration, which keeps the division valid.
SQuadraticInterpolation<float> LinearChange(float change, float seconds)
{
    const double duration = seconds > 0.0f ? seconds : SHORTEST_CHANGE;
    SQuadraticInterpolation<float> entry;
    entry.speed = static_cast<float>(change / duration);
    entry.acceleration = 0.0f;
    entry.step = 0.0f;
    entry.total = change;
    entry.travelled = 0.0f;
    entry.eased = 0;
    entry.duration = duration;
    entry.elapsed = 0.0;
    entry.active = 1;
    return entry;
}

// Advances every entry; the finished ones leave. The sum of the increments.
float StepChangeList(std::vector<SQuadraticInterpolation<float>>& list, float seconds)
{
    float sum = 0.0f;
    for (size_t i = 0; i < list.size();)
    {
        // The entries of a list run side by side, not one after another, so their steps add up.
        // After an erase the index stays, because the next entry has moved into this place.
        if (list[i].Interpolation(seconds) == 0)
        {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        sum += list[i].step;
        ++i;
    }
    return sum;
}
} // namespace

void SSkeletalInstance::NodeYawPitch(float* yaw, float* pitch)
{
    float roll = 0.0f;
    YawPitchRoll(m_rotation, yaw, pitch, &roll);
}

void SSkeletalInstance::SetNodeRotation(float yaw, float pitch, float third)
{
    SetOrientation(SQuaternion::FromYawPitchRoll(yaw, pitch, third));
}

void SSkeletalInstance::ClearUpRotationWhenSettled()
{
    // A queued change still has to move the upper body, so the flag stays even if the angles
    // happen to match now.
    if (!upYawChanges.empty() || !upPitchChanges.empty())
        return;
    float yaw = 0.0f;
    float pitch = 0.0f;
    NodeYawPitch(&yaw, &pitch);
    if (SameAngle(yaw, upYaw) != 0 && SameAngle(pitch, upPitch) != 0)
        flags &= ~FLAG_UP_ROTATION;
}

void SSkeletalInstance::SetActionRotation(int32_t kind, int32_t rotateFlags, float yaw, float pitch)
{
    // A node that has an owner ignores turns of its own; the timed version does the same.
    if (GetOwner() != nullptr)
        return;
    const int32_t withYaw = (rotateFlags & ROTATE_YAW) != 0 ? 1 : 0;
    const int32_t withPitch = (rotateFlags & ROTATE_PITCH) != 0 ? 1 : 0;
    float nodeYaw = 0.0f;
    float nodePitch = 0.0f;
    // Read before anything turns: these angles fill in the axis that was not asked for.
    NodeYawPitch(&nodeYaw, &nodePitch);
    const int32_t upOff = (flags & FLAG_UP_ROTATION) == 0 ? 1 : 0;
    if (kind == ROTATE_NODE)
    {
        if (withYaw != 0 || withPitch != 0)
        {
            SetNodeRotation(withYaw != 0 ? yaw : nodeYaw, withPitch != 0 ? pitch : nodePitch, 0.0f);
            FreeClientRotBlend();
            NotifyMoved();
        }
    }
    else if (kind == ROTATE_NODE_AND_UPPER_BODY)
    {
        if (withYaw != 0 && withPitch != 0)
        {
            upYawChanges.clear();
            upPitchChanges.clear();
            SetNodeRotation(yaw, pitch, 0.0f);
            upYaw = yaw;
            upPitch = pitch;
            flags &= ~FLAG_UP_ROTATION;
        }
        else if (withYaw != 0 || withPitch != 0)
        {
            (withYaw != 0 ? upYawChanges : upPitchChanges).clear();
            if (upOff != 0)
            {
                // With the flag off the stored upper body angles may be stale, so both are taken
                // from the node before it turns. The axis not asked for then still matches the
                // node, and the check at the end can leave the flag off.
                upYaw = nodeYaw;
                upPitch = nodePitch;
            }
            SetNodeRotation(withYaw != 0 ? yaw : nodeYaw, withPitch != 0 ? pitch : nodePitch, 0.0f);
            if (withYaw != 0)
                upYaw = yaw;
            else
                upPitch = pitch;
        }
    }
    else
    {
        // The upper body alone turns from here on. The axis not asked for starts at the node's
        // angle unless the upper body was turned already.
        if (upOff != 0)
        {
            upYaw = nodeYaw;
            upPitch = nodePitch;
        }
        if (withPitch != 0)
        {
            upPitch = pitch;
            flags |= FLAG_UP_ROTATION;
            upPitchChanges.clear();
        }
        if (withYaw != 0)
        {
            upYaw = yaw;
            flags |= FLAG_UP_ROTATION;
            upYawChanges.clear();
        }
    }
    // The flag raised above goes off again if the new angles equal the node's. A turn of the node
    // alone can also end the upper body's separate turn, by bringing the node to where the upper
    // body faces.
    ClearUpRotationWhenSettled();
}

void SSkeletalInstance::ChangeActionRotation(int32_t kind, int32_t rotateFlags, float yaw,
                                             float pitch, float seconds)
{
    if (GetOwner() != nullptr)
        return;
    // The upper body goes first because it may start from the target of a running node blend,
    // which is freed further down.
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
        // The axis not asked for keeps heading for the running blend's target instead of stopping
        // halfway. In a turn of the node alone, a blend toward yaw 1.0 and pitch 0.5 that is asked
        // for yaw 2.0 is replaced by one toward yaw 2.0 and pitch 0.5.
        YawPitchRoll(running->target, &fromYaw, &fromPitch, &third);
    }
    else
    {
        NodeYawPitch(&fromYaw, &fromPitch);
    }
    const SQuaternion target = SQuaternion::FromYawPitchRoll(
        withYaw != 0 ? yaw : fromYaw, withPitch != 0 ? pitch : fromPitch, third);
    FreeClientRotBlend();
    SClientRotBlend* blend = GetClientRotBlend(1);
    // Starting from the present rotation lets the new blend take over from a half-finished one
    // without a jump.
    blend->start = m_rotation;
    blend->target = target;
    blend->duration = seconds;
    blend->elapsed = 0.0f;
    blend->done = 0;
}

// Queues the way from where one upper body angle will end up to the target. The pointer settled is
// the stored angle itself, upYaw or upPitch, and turned tells whether that angle is already in use
// or must first be set from start. A full list drops the request.
void SSkeletalInstance::QueueUpChange(std::vector<SQuadraticInterpolation<float>>& list,
                                      float start, float target, float seconds, float* settled,
                                      int32_t turned)
{
    if (turned != 0)
    {
        // The upper body is turned already: the change goes from where the queued ones end.
        const float end = NormaliseAngle(*settled + RemainingChange(list));
        // With the angle at 6.0 and 0.5 still queued, the end is 6.5, normalised to about 0.217. A
        // target of 6.2 then differs by about 5.983, which is shortened to -0.3.
        const float change = NormaliseAngle(target) - end;
        if (std::fabs(change) >= ROT_SETTLED && list.size() < MAX_UP_CHANGES)
            list.push_back(LinearChange(ShortenAngle(change), seconds));
        return;
    }
    *settled = NormaliseAngle(start + RemainingChange(list));
    const float change = ShortenAngle(NormaliseAngle(target) - *settled);
    if (std::fabs(change) >= ROT_SETTLED && list.size() < MAX_UP_CHANGES)
    {
        list.push_back(LinearChange(change, seconds));
        // Raised only when a change was really queued; a target the upper body already faces
        // leaves it following the node.
        flags |= FLAG_UP_ROTATION;
    }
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
        upYaw = NormaliseAngle(startYaw);
        upPitch = NormaliseAngle(startPitch);
    }
    // Decided once for both axes: queueing the yaw may raise the flag, and the pitch must still be
    // handled as starting from the node.
    const int32_t turned = upOff != 0 ? 0 : 1;
    if ((rotateFlags & ROTATE_YAW) != 0)
        QueueUpChange(upYawChanges, startYaw, yaw, seconds, &upYaw, turned);
    if ((rotateFlags & ROTATE_PITCH) != 0)
        QueueUpChange(upPitchChanges, startPitch, pitch, seconds, &upPitch, turned);
}

void SSkeletalInstance::StepUpRotation(float seconds)
{
    // The sum is added without normalising, so the stored angles can leave the range of one turn;
    // the code that compares or queues them normalises first.
    const float yawStep = StepChangeList(upYawChanges, seconds);
    if (yawStep != 0.0f)
        upYaw += yawStep;
    const float pitchStep = StepChangeList(upPitchChanges, seconds);
    if (pitchStep != 0.0f)
        upPitch += pitchStep;
    // While the node is still blending, its angles may only be passing those of the upper body, so
    // the flag is not checked until the blend is done.
    SClientRotBlend* running = GetClientRotBlend(0);
    if (running == nullptr || running->done != 0)
        ClearUpRotationWhenSettled();
}
