// The notify half of what the logic binds to a playing action: the notify-callback requests kept
// as pending records on the channel (or answered at once), the properties of the playing
// notifications, and the hit effects a notification places on its targets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SIntersection.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/skeletal/IClientNotifyTrigger.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelMeshAttachedInfo.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/skeletal/instance/notify/SSkelTriggerRequests.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Flags of the notify-callback request.
constexpr uint32_t NOTIFY_REQUEST_FOR_INDEX = 1u << 0;
// Independent of NOTIFY_REQUEST_FOR_INDEX: a request may carry either bit or both. This one
// replaces the channel's notifyCallback and adds no pending record.
constexpr uint32_t NOTIFY_REQUEST_KEEP_CALLBACK = 1u << 2;
// Tested on effectFlags, not on flags, so it does not clash with NOTIFY_REQUEST_FOR_INDEX, which
// uses the same bit value.
constexpr uint32_t NOTIFY_REQUEST_NO_HIT = 1u << 0;
// Flags and kinds of the notify-property request.
constexpr uint8_t PROPERTY_SET_POSITION = 1u << 1;
// The three kinds are compared for equality, so one request sets at most one name; 3 is a kind of
// its own, not 1 and 2 combined.
constexpr uint8_t PROPERTY_EFFECT_NAME = 1;
constexpr uint8_t PROPERTY_CALLBACK_EFFECT_NAME = 2;
constexpr uint8_t PROPERTY_BEATEN_EFFECT_NAME = 3;
// A hit effect's scale is the target's height over this.
constexpr float HIT_EFFECT_REFERENCE_HEIGHT = 170.0f;
// How far a pulled-back start point goes back along the hit direction.
constexpr float PULL_BACK_DISTANCE = 100.0f;
constexpr float HIT_TINY_LENGTH = 1e-8f;
constexpr float HIT_TINY_COMPONENT = 0.0001f;
// The render-flag bit of a hit effect, and the display bits it takes from the attacker.
constexpr uint8_t HIT_EFFECT_FLAG = 0x08;
constexpr uint8_t DISPLAY_FLAGS = 0x03;

// A vector shorter than HIT_TINY_LENGTH comes back as zero instead of being divided by almost
// nothing, so a caller can receive a zero direction.
SVector3 HitNormalised(const SVector3& v)
{
    const float length = v.Length();
    return length < HIT_TINY_LENGTH ? SVector3::ZERO : v * (1.0f / length);
}

SVector3 HitBoxCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}

// Points on a face count as inside. The corners are compared only for a finite box: an infinite
// one contains any point, and a box in another state contains none.
int32_t HitBoxContains(const SBox& box, const SVector3& p)
{
    if (box.state == SBox::INFINITE)
        return 1;
    if (box.state != SBox::FINITE)
        return 0;
    return p.x >= box.minimum.x && p.x <= box.maximum.x && p.y >= box.minimum.y &&
                   p.y <= box.maximum.y && p.z >= box.minimum.z && p.z <= box.maximum.z
               ? 1
               : 0;
}

SVector3 HitTransformDirection(const SMatrix4& matrix, const SVector3& d)
{
    // Row-vector product with the upper three rows. The translation in m[12] to m[14] is left out
    // because a direction has no position. The result is not normalised, so a scale in the matrix
    // stays in its length.
    const float* m = matrix.m;
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}

// A new effect node placed in the scene (which keeps it); null when it cannot be made.
// The hit effect's rotation: its x axis against the hit direction, turned toward the line from
// the attacker to the target.
SQuaternion HitRotation(SVector3 direction, const SVector3& towardTarget)
{
    // A direction with almost no length gives no axis to build on, so the negative x axis stands
    // in, which makes the first row (1, 0, 0).
    if (std::fabs(direction.x) < HIT_TINY_COMPONENT &&
        std::fabs(direction.y) < HIT_TINY_COMPONENT && std::fabs(direction.z) < HIT_TINY_COMPONENT)
        direction = SVector3{-1.0f, 0.0f, 0.0f};
    // The first row is the reversed hit direction, the second is perpendicular to both the hit and
    // the target line, and the third is the part of the target line at right angles to the hit.
    // With direction (1, 0, 0) and towardTarget (0, 0, 1) the rows are (-1, 0, 0), (0, -1, 0) and
    // (0, 0, 1), a right-handed set.
    const SVector3 u = HitNormalised(-direction);
    const SVector3 second = HitNormalised(direction.Cross(towardTarget));
    const SVector3 third = HitNormalised(direction.Cross(u.Cross(towardTarget)));
    SMatrix4 rows = SMatrix4::IDENTITY;
    const SVector3 axes[3] = {u, second, third};
    for (int r = 0; r < 3; ++r)
    {
        rows.m[r * 4 + 0] = axes[r].x;
        rows.m[r * 4 + 1] = axes[r].y;
        rows.m[r * 4 + 2] = axes[r].z;
    }
    return SQuaternion::FromRotationMatrix(rows);
}

// The start point moved onto the target's box when it lies outside it.
SVector3 HitOntoBox(const SVector3& start, const SVector3& toward, const SBox& box)
{
    if (HitBoxContains(box, start) != 0)
        return start;
    // The level ray is tried first because it keeps the height of the start point. From (0, 120,
    // 0) toward a box spanning x 90 to 110 and y 0 to 170 it lands on (90, 120, 0). From a height
    // of 200 the level ray passes over that box, so the sloped ray toward its centre is tried
    // next.
    const SVector3 flat = HitNormalised(SVector3{toward.x, 0.0f, toward.z});
    const SVector3 directions[2] = {flat, toward};
    for (const SVector3& direction : directions)
    {
        float distance = 0.0f;
        if (SRayIntersectBox(SRay{start, direction}, box, &distance) != 0)
            return start + direction * distance;
    }
    // Neither ray met the box, so the effect goes to its centre rather than staying away from the
    // target.
    return HitBoxCentre(box);
}
} // namespace

// Makes an SEffect through the runtime class name and hands it to the scene. The caller gets a
// plain pointer and owns no reference to it, so it must not release the result.
SEffect* SSkeletalInstance::CreateEffectNode(IOctreeSceneManager* scene)
{
    if (scene == nullptr)
        return nullptr;
    SObject* object = SCRuntime::CreateObjectByName("SEffect");
    SEffect* effect = dynamic_cast<SEffect*>(object);
    if (effect == nullptr)
    {
        // An object of another class was still created with a reference, which has to be given
        // back here.
        if (object != nullptr)
            object->Release();
        return nullptr;
    }
    const int32_t placed = scene->AddSceneNode(effect);
    // The creation reference is dropped whether or not the scene took the node. If placing failed,
    // the pointer must not be used after this, hence the null result.
    effect->Release();
    return placed != 0 ? effect : nullptr;
}

// Packs a callback into a record and posts it to the scene events instead of calling the function
// here. `found` is the index of the notification that was selected and `asked` the index in the
// request; an asked index of -1 travels as 0xFFFFFFFF. Without scene events the callback is
// dropped silently.
void SSkeletalInstance::PostTriggerNotify(const SAnimCallback& callback, uint32_t found,
                                          uint32_t asked, const char* postName)
{
    ISceneEvents* sceneEvents = SceneHost().Events;
    if (sceneEvents == nullptr)
        return;
    STriggerNotifyRecord record{};
    record.a = found;
    record.b = asked;
    // The function is kept as an integer in the callback, so it is widened to pointer size before
    // the cast back to a function pointer.
    record.callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(callback.function));
    record.userWord = callback.user0;
    record.c = callback.user1;
    sceneEvents->PostNotifyEvent(record, postName);
}

void SSkeletalInstance::GetChannelFrames(const SMeshAnimChannel& channel, float* prevFrame,
                                         float* curFrame)
{
    // A custom sequence already counts in frames, so its two values are used as they are.
    if (channel.customSequence != nullptr)
    {
        *prevFrame = channel.prevCustomFrame;
        *curFrame = channel.customFrame;
        return;
    }
    // The times of an ordinary sequence are scaled by its frame count: a time of 0.5 in a sequence
    // of 40 frames gives frame 20. Without a sequence both results are 0.
    const float frames =
        channel.sequence != nullptr ? static_cast<float>(channel.sequence->frameCount) : 0.0f;
    *prevFrame = channel.prevTime * frames;
    *curFrame = channel.time * frames;
}

void SSkeletalInstance::SetCallBackTrigger(const uint8_t* record)
{
    if (record != nullptr)
        SetCallBackTrigger(SNotifyCallbackRequest::Read(record));
}

// The pending record of a request.
static SNotifyCallbackRecord PendingOf(const SNotifyCallbackRequest& request)
{
    // The action name, the request flags and secondFunction are not carried over: the channel
    // holding the record already stands for the action, and the flags are dealt with when the
    // request arrives.
    SNotifyCallbackRecord pending;
    pending.callback = request.callback;
    pending.notifyIndex = request.notifyIndex;
    pending.targetId = request.targetId;
    pending.hitValue = request.value;
    pending.effectFlags = request.effectFlags;
    pending.effectName = request.effectName;
    pending.hitEffectName = request.hitEffectName;
    pending.flyEffectName = request.flyEffectName;
    return pending;
}

// Finds the playing channel, its sequence and the first client notify trigger of that sequence. If
// one of the three is missing, ForceCallBack answers at once, so that the logic does not wait for
// a notification that cannot be matched. Otherwise the request is bound now or kept for later,
// depending on how many notifications the channel has counted.
void SSkeletalInstance::SetCallBackTrigger(const SNotifyCallbackRequest& request)
{
    SMeshAnimChannel* channel = nullptr;
    // The first active channel with the action name wins. An empty name skips the loop, so it
    // cannot match a channel whose own name is empty.
    for (int32_t index = 0; index < 2 && channel == nullptr && !request.actionName.empty(); ++index)
    {
        if (channels[index].active != 0 && channels[index].actionName == request.actionName)
            channel = &channels[index];
    }
    if (channel == nullptr)
    {
        ForceCallBack(request);
        return;
    }
    SAnimSequence* sequence =
        channel->customSequence != nullptr ? channel->customSequence : channel->sequence;
    if (sequence == nullptr)
    {
        ForceCallBack(request);
        SGraphicOutputLine("Warning: Sequence NULL ");
        return;
    }
    // If the mesh is not ready, count stays 0 and the loop below does not touch the null trigger
    // list.
    uint32_t count = 0;
    SMeshAnimTrigger** triggers =
        IsMeshReady() != 0 ? GetSequenceTriggers(sequence, &count) : nullptr;
    IClientNotifyTrigger* trigger = nullptr;
    for (uint32_t i = 0; i < count && trigger == nullptr; ++i)
        trigger = dynamic_cast<IClientNotifyTrigger*>(triggers[i]);
    if (trigger == nullptr)
    {
        ForceCallBack(request);
        SGraphicOutputLine(std::string("Notify Trigger Not Found! Mesh: ") +
                           (mesh != nullptr ? mesh->GetName() : "") +
                           " ActionName: " + request.actionName);
        return;
    }
    if ((request.flags & NOTIFY_REQUEST_FOR_INDEX) != 0)
    {
        // The count is widened to a signed 64-bit value so that a negative index compares as
        // negative. With a count of 3, index 2 has passed and is bound now, while index 3 is still
        // to come and is kept. A negative index is bound at once.
        const int64_t notifyCount = static_cast<int64_t>(channel->notifyCount);
        if (request.notifyIndex < 0 || request.notifyIndex < notifyCount)
            BindPassedNotify(*trigger, *channel, sequence, request);
        else if (channel->notifyCallbacks.size() >= MAX_PENDING_NOTIFIES)
            SGraphicOutputLine("warning: notify count is too much");
        else
            channel->notifyCallbacks.push_back(PendingOf(request));
    }
    // Reached only when a trigger was found. The kept callback takes the second function but
    // shares the two user words of the first.
    if ((request.flags & NOTIFY_REQUEST_KEEP_CALLBACK) != 0)
        channel->notifyCallback =
            SAnimCallback{request.secondFunction, request.callback.user0, request.callback.user1};
}

// Answers a request whose notification has already passed, or which has a negative index. The
// trigger picks the notification, by the current frame or by the requested index; if it picks
// none, nothing is posted.
void SSkeletalInstance::BindPassedNotify(IClientNotifyTrigger& trigger, SMeshAnimChannel& channel,
                                         SAnimSequence* sequence,
                                         const SNotifyCallbackRequest& request)
{
    float prevFrame = 0.0f;
    float curFrame = 0.0f;
    GetChannelFrames(channel, &prevFrame, &curFrame);
    const IClientNotifyTrigger::SSelected selected = trigger.SelectNotify(
        trigger.SelectsByTime() != 0 ? curFrame : static_cast<float>(request.notifyIndex));
    if (selected.notify == nullptr)
        return;
    SClientNotifyObject& notify = *selected.notify;
    // A notification in bound mode 1 works from the channel's records, so the request is added
    // even though its index has passed. The record goes in before ProcessBoundNotify is called, so
    // it is already on the channel then. A trigger that selects by time is not processed here.
    if (notify.boundMode == 1)
    {
        channel.notifyCallbacks.push_back(PendingOf(request));
        if (trigger.SelectsByTime() == 0)
            trigger.ProcessBoundNotify(notify, *this, channel, selected.index, prevFrame, curFrame);
        return;
    }
    // The request's effect name goes before the notification's own. AttachEffect can still replace
    // either with a name set on the target.
    std::string hitName = request.hitEffectName;
    if (hitName.empty())
        hitName = notify.beatenEffectName;
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    // A suppressed hit or a missing target leaves this null. That skips the effect, but the
    // callback below is still posted.
    SSceneNode* target = (request.effectFlags & NOTIFY_REQUEST_NO_HIT) == 0 && sceneMaps != nullptr
                             ? dynamic_cast<SSceneNode*>(sceneMaps->FindSceneNode(request.targetId))
                             : nullptr;
    if (target != nullptr)
    {
        // The target's centre is brought into this instance's local space for GetFlyDirection;
        // AttachEffect later turns the direction it returns back into world space.
        const SVector3 local =
            GetWorldToLocal().TransformPoint(HitBoxCentre(target->GetWorldBox()));
        // An instance that is its own target gets no hit effect. Both sides are cast to SSceneNode
        // so that the same base pointer is compared.
        if (static_cast<SSceneNode*>(target) != static_cast<SSceneNode*>(this))
            AttachEffect(hitName.c_str(), notify.beatenBone.c_str(), notify.beatenOffset,
                         SQuaternion::IDENTITY, request.targetId, notify.GetFlyDirection(local), 1,
                         1.0f, request.value);
    }
    if (request.callback.function != 0)
        PostTriggerNotify(request.callback, static_cast<uint32_t>(selected.index),
                          static_cast<uint32_t>(request.notifyIndex), "SetCallBackTrigger");
    else
        SGraphicOutputLine(std::string("No Fun ") + sequence->GetName());
}

// Answers a request that could not be matched to a playing notification. A request without the
// index bit gets no answer, because it asked for no particular notification. The found index is
// posted as 0, next to the index that was asked for.
void SSkeletalInstance::ForceCallBack(const SNotifyCallbackRequest& request)
{
    if ((request.flags & NOTIFY_REQUEST_FOR_INDEX) == 0)
        return;
    if (request.callback.function == 0)
    {
        SGraphicOutputLine("No Fun ");
        return;
    }
    PostTriggerNotify(request.callback, 0, static_cast<uint32_t>(request.notifyIndex),
                      "ForceCallBack");
}

void SSkeletalInstance::SetTriggerPropertyByName(const uint8_t* record)
{
    if (record != nullptr)
        SetTriggerPropertyByName(SNotifyPropertyRequest::Read(record));
}

// The property of the request on one notification.
static void ApplyNotifyProperty(ISceneMapSlots* maps, SClientNotifyObject& notify,
                                const SNotifyPropertyRequest& request)
{
    if (request.property == PROPERTY_EFFECT_NAME)
        notify.SetEffectName(request.value.c_str());
    else if (request.property == PROPERTY_CALLBACK_EFFECT_NAME)
        notify.SetCallBackEffectName(request.value.c_str());
    else if (request.property == PROPERTY_BEATEN_EFFECT_NAME)
        notify.SetBeatenEffectName(request.value.c_str());
    // The position bit is separate from the property kind, so one request can set a name and the
    // fly target together, or just the target.
    if ((request.flags & PROPERTY_SET_POSITION) == 0)
        return;
    if (maps != nullptr)
        maps->LogicToWorldPos(request.logicPosition, &notify.flyTarget);
}

// Unlike SetCallBackTrigger, this goes on after a match, so when both channels play the action
// both are changed. The values are written to the notification objects held by the sequence's
// trigger, not to the channel.
void SSkeletalInstance::SetTriggerPropertyByName(const SNotifyPropertyRequest& request)
{
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0 || channel.actionName != request.actionName)
            continue;
        SAnimSequence* sequence =
            channel.customSequence != nullptr ? channel.customSequence : channel.sequence;
        if (sequence == nullptr)
            return;
        uint32_t count = 0;
        SMeshAnimTrigger** triggers = GetSequenceTriggers(sequence, &count);
        IClientNotifyTrigger* trigger = nullptr;
        for (uint32_t i = 0; i < count && trigger == nullptr; ++i)
            trigger = dynamic_cast<IClientNotifyTrigger*>(triggers[i]);
        if (trigger == nullptr)
            return;
        std::vector<SClientNotifyObject*>& notifications = trigger->GetNotifications();
        // The index 0xFFFFFFFF means all notifications of the trigger. Any other index must lie
        // inside the list, or the request changes nothing on this channel.
        if (request.notifyIndex == 0xFFFFFFFFu)
        {
            for (SClientNotifyObject* notify : notifications)
                if (notify != nullptr)
                    ApplyNotifyProperty(SceneHost().Maps, *notify, request);
        }
        else if (request.notifyIndex < notifications.size() &&
                 notifications[request.notifyIndex] != nullptr)
        {
            ApplyNotifyProperty(SceneHost().Maps, *notifications[request.notifyIndex], request);
        }
    }
}

// Matches by sequence name, not by action name, and raises the count of the first active channel
// that matches. SetCallBackTrigger compares against this count: raising it from 2 to 3 makes index
// 2 a passed notification.
void SSkeletalInstance::AddNotifyCount(const char* sequenceName, uint32_t count)
{
    if (sequenceName == nullptr)
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        const SAnimSequence* sequence =
            channel.customSequence != nullptr ? channel.customSequence : channel.sequence;
        if (sequence != nullptr && std::strcmp(sequence->GetName(), sequenceName) == 0)
        {
            channel.notifyCount += count;
            return;
        }
    }
}

void SSkeletalInstance::RaiseChannelNotifyCount(const char* sequence)
{
    AddNotifyCount(sequence, 1);
}

// Places a hit effect on the target: finds a start point on this instance, moves it onto the
// target's box, then creates, turns and scales the effect there. An unknown target or an empty
// effect name ends the call without creating anything.
void SSkeletalInstance::AttachEffect(const char* effectName, const char* boneName,
                                     const SVector3& offset, const SQuaternion& /*rotation*/,
                                     int32_t targetId, const SVector3& direction, int32_t pullBack,
                                     float /*scale*/, uint32_t hitValue)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    SSceneNode* target = sceneMaps != nullptr
                             ? dynamic_cast<SSceneNode*>(sceneMaps->FindSceneNode(targetId))
                             : nullptr;
    if (target == nullptr)
        return;
    std::string name = effectName != nullptr ? effectName : "";
    // A beaten effect name set on the target overrides the one passed in, even if the passed one
    // is not empty.
    if (!target->GetBeatenEffectName().empty())
        name = target->GetBeatenEffectName();
    if (name.empty())
        return;
    const SBox box = target->GetWorldBox();
    const SVector3 centre = HitBoxCentre(box);
    // The centre of boneBox is the fallback start; a bone that exists and yields a transform
    // replaces it with the translation of that transform.
    SVector3 start = HitBoxCentre(boneBox);
    SMatrix4 bone;
    if (boneName != nullptr && FindBoneIndex(boneName) != -1 &&
        GetBoneTransform(boneName, &bone, offset, SVector3{1.0f, 1.0f, 1.0f}) != 0)
        start = SVector3{bone.m[12], bone.m[13], bone.m[14]};
    SVector3 toward = HitNormalised(centre - start);
    const SVector3 turned = HitTransformDirection(GetLocalToWorld(), direction);
    // A negative dot product means the target lies behind the start point as seen along the hit.
    // With the start at x = 0, the target at x = -40 and a hit along +x, the start moves back to
    // -100, which puts the target 60 ahead. The line to the target must then be taken again.
    if (pullBack != 0 && toward.Dot(turned) < 0.0f)
    {
        start = start - turned * PULL_BACK_DISTANCE;
        toward = HitNormalised(centre - start);
    }
    start = HitOntoBox(start, toward, box);
    // The second argument runs between the two box centres, so moving the start point does not
    // change it.
    const SQuaternion rotation =
        HitRotation(turned, HitNormalised(centre - HitBoxCentre(GetWorldBox())));
    SEffect* effect = CreateEffectNode(GetSceneManager());
    if (effect == nullptr)
    {
        SGraphicOutputLine(" Create scenenode failure" + name);
        return;
    }
    effect->SetEffectRes(name.c_str());
    effect->ResetEmitters();
    effect->SetTargetId(targetId);
    effect->SetOwnerId(static_cast<int32_t>(GetObjectId()));
    effect->NotifyValue = hitValue;
    // Added to the flags the effect already has, so its other render bits survive.
    effect->SetRenderFlags(static_cast<uint8_t>(effect->GetRenderFlags() | HIT_EFFECT_FLAG));
    // Null for a target that is not skeletal; such a target gets neither the link nor the second
    // effect below.
    SSkeletalInstance* skeletalTarget = dynamic_cast<SSkeletalInstance*>(target);
    if (skeletalTarget != nullptr && (skeletalTarget->GetLogicMoveBlend().active != 0 ||
                                      !skeletalTarget->GetClientMoveBlends().empty()))
        // It follows the moving target from where it hit.
        skeletalTarget->LinkNode(effect, nullptr, SQuaternion::IDENTITY,
                                 start - skeletalTarget->GetWorldTranslation(),
                                 SVector3{1.0f, 1.0f, 1.0f}, nullptr, 1, 0, nullptr, 0);
    effect->SetPosition(start, 0);
    effect->SetOrientation(rotation);
    // A target 255 high gives a scale of 1.5, and one of 170 gives 1. A box that is not finite
    // counts as height 0.
    const float height = box.state == SBox::FINITE ? box.maximum.y - box.minimum.y : 0.0f;
    effect->SetScale(0, height / HIT_EFFECT_REFERENCE_HEIGHT);
    if (skeletalTarget != nullptr && skeletalTarget->IsMeshReady() != 0 && IsMeshReady() != 0)
    {
        // The extra effect is looked up in the configuration of this instance's mesh, not the
        // target's. It shares the start point and rotation but gets no target, owner, link or
        // scale.
        SSkelMeshAttachedInfo* hurt = mesh->config->FindAttachPointByName("Effect", "hurt_tag");
        SEffect* second = hurt != nullptr ? CreateEffectNode(GetSceneManager()) : nullptr;
        if (second != nullptr)
        {
            second->SetEffectRes(hurt->resourceName.c_str());
            second->ResetEmitters();
            second->SetPosition(start, 0);
            second->SetOrientation(rotation);
            second->ResetLocalTransform(0);
        }
    }
    effect->ResetLocalTransform(0);
    // The two display bits are replaced, not merged: an effect with 0x0B on an instance showing
    // 0x01 ends with 0x09, keeping the hit bit 0x08.
    const uint8_t display = static_cast<uint8_t>(GetRenderFlags() & DISPLAY_FLAGS);
    effect->SetRenderFlags(
        static_cast<uint8_t>((effect->GetRenderFlags() & ~DISPLAY_FLAGS) | display));
    // The effect takes over this instance's fade, limited to 0 to 1, so a value of 1.4 is stored
    // as 1.
    effect->GetFade()->value = std::min(1.0f, std::max(0.0f, GetFade()->value));
}
