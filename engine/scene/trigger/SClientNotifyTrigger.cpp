/*
 * Turns the callback records queued on an animation channel into effects and callbacks when the
 * matching notification comes due. Trigger walks the notifications in list order and sends unbound
 * ones to ProcessTriggerNotify, which can hit early through a box test, and bound ones to
 * ProcessBoundNotify, which can launch a flying effect. Both take records from the front of the
 * channel's list by comparing the record's index with the channel's notifyCount. The list
 * therefore has to be in index order, and the count may rise only after a notification's records
 * were taken.
 */
#include "engine/scene/trigger/SClientNotifyTrigger.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t NOTIFY_ENTRY_BYTES = 4;
// A record with this bit set skips the effect on the target; its callback is still delivered.
constexpr uint32_t NOTIFY_NO_HIT = 1u << 0;
// The kind value of a flying effect.
constexpr uint32_t FLY_EFFECT_KIND = 3;

SVector3 NotifyBoxCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}

// The channel's count of passed notifications against a record's index, signed.
int64_t NotifyCountOf(const SMeshAnimChannel& channel)
{
    return static_cast<int32_t>(channel.notifyCount);
}

bool IsNotifyLate(const SNotifyCallbackRecord& record, const SMeshAnimChannel& channel)
{
    // A negative count makes every record late, which drains the list. Otherwise, with a count of
    // 3, a record of index 2 is late, index 3 is due now and index 4 has to wait.
    const int64_t count = NotifyCountOf(channel);
    return count < 0 || record.notifyIndex < count;
}

bool IsNotifyDueNow(const SNotifyCallbackRecord& record, const SMeshAnimChannel& channel)
{
    return record.notifyIndex == NotifyCountOf(channel);
}

SSceneNode* FindNotifyTarget(ISceneMapSlots* maps, int32_t targetId)
{
    // No map service, no node of that id and a node of another class all come out as null, and the
    // callers treat the three alike as a missing target.
    return maps != nullptr ? dynamic_cast<SSceneNode*>(maps->FindSceneNode(targetId)) : nullptr;
}

const char* NotifyOrNull(const std::string& text)
{
    // The pointer leads into `text`, so it is good only as long as that string lives unchanged.
    return text.empty() ? nullptr : text.c_str();
}

// The callback of a handled record, or the log line of a missing one.
void DeliverNotifyRecord(SSkeletalInstance& owner, const SNotifyCallbackRecord& record,
                         int32_t index, const char* postName, const std::string& logLine)
{
    if (record.callback.function == 0)
    {
        SGraphicOutputLine(logLine);
        return;
    }
    owner.PostTriggerNotify(record.callback, static_cast<uint32_t>(index),
                            static_cast<uint32_t>(record.notifyIndex), postName);
}
} // namespace

SClientNotifyTrigger::~SClientNotifyTrigger()
{
    ReleaseNotifications();
}

void SClientNotifyTrigger::ReleaseNotifications()
{
    // The list owns one reference for each entry that is not null, and this is where it is given
    // up. The destructor, Reset, a read and a copy into this trigger all come through here.
    for (SClientNotifyObject* notify : notifications)
    {
        if (notify != nullptr)
            notify->Release();
    }
    notifications.clear();
}

void SClientNotifyTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(notifications.size()));
        for (SClientNotifyObject* notify : notifications)
            SWriteEmbeddedObject(archive, notify);
        archive.WriteUInt32(selectByTime);
        archive.WriteUInt32(effectLayer);
        return;
    }
    ReleaseNotifications();
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, NOTIFY_ENTRY_BYTES))
        return;
    // If an entry fails below, the entries read so far stay in the list and the two settings after
    // it keep their former values.
    notifications.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        SGraphicObject* object = nullptr;
        // An entry of an unknown class fails the whole read.
        if (SReadEmbeddedObject(archive, object) == 0)
            return;
        SClientNotifyObject* notify = dynamic_cast<SClientNotifyObject*>(object);
        // An object of another class is released at once and a null takes its place. The position
        // must be kept, because an entry's index is handed out with its callbacks.
        if (notify == nullptr && object != nullptr)
            object->Release();
        notifications.push_back(notify);
    }
    archive.ReadUInt32(selectByTime);
    archive.ReadUInt32(effectLayer);
}

int32_t SClientNotifyTrigger::CopyFrom(SGraphicObject* target)
{
    if (SMeshAnimTrigger::CopyFrom(target) == 0)
        return 0;
    SClientNotifyTrigger* other = target->IsKindOf(&SClientNotifyTrigger::s_runtime)
                                      ? dynamic_cast<SClientNotifyTrigger*>(target)
                                      : nullptr;
    // The test for the same object matters: without it, ReleaseNotifications would empty the very
    // list that is about to be copied.
    if (other == nullptr || other == this)
        return 1;
    other->selectByTime = selectByTime;
    other->effectLayer = effectLayer;
    other->ReleaseNotifications();
    for (SClientNotifyObject* notify : notifications)
    {
        // A null entry stays null in the copy.
        SClientNotifyObject* copy = nullptr;
        if (notify != nullptr)
        {
            // Entries are created anew instead of shared, so a SetName or a release on one trigger
            // does not reach the other's objects. If creation fails, a null is added and the later
            // entries keep their index.
            copy = dynamic_cast<SClientNotifyObject*>(
                SCRuntime::CreateObject(&SClientNotifyObject::s_runtime));
            if (copy != nullptr)
                notify->CopyFrom(copy);
        }
        other->notifications.push_back(copy);
    }
    return 1;
}

void SClientNotifyTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    ReleaseNotifications();
    selectByTime = 1;
    effectLayer = 0;
}

void SClientNotifyTrigger::SetName(const char* name)
{
    SMeshAnimTrigger::SetName(name);
    // A null name goes to the base alone; the notifications keep the sequence name they have.
    if (name == nullptr)
        return;
    for (SClientNotifyObject* notify : notifications)
    {
        if (notify != nullptr)
            notify->sequenceName = name;
    }
}

// Finds an entry either by frame or by list index, depending on selectByTime. By frame, the first
// unbound entry whose window holds the value wins: a window from 5 to 10 matches 7, and both ends
// count. If none matches, the last entry is returned, so the result can hold a null entry or, for
// an empty list, the default SSelected.
SClientNotifyTrigger::SSelected SClientNotifyTrigger::SelectNotify(float value)
{
    SSelected selected;
    if (notifications.empty())
        return selected;
    const int32_t last = static_cast<int32_t>(notifications.size()) - 1;
    if (selectByTime != 0)
    {
        for (int32_t i = 0; i <= last; ++i)
        {
            SClientNotifyObject* notify = notifications[static_cast<size_t>(i)];
            if (notify != nullptr && notify->boundMode == 0 && notify->startTime <= value &&
                value <= notify->notifyTime)
                return SSelected{notify, i};
        }
        return SSelected{notifications.back(), last};
    }
    // The index is unsigned: one past the end, negative or not a number takes the last entry.
    int32_t index = last;
    // The fraction is cut off: with five entries, 2.7 gives entry 2, and 4.0 or more gives entry
    // 4.
    if (value >= 0.0f && value < static_cast<float>(last))
        index = static_cast<int32_t>(value);
    return SSelected{notifications[static_cast<size_t>(index)], index};
}

SVector3 SClientNotifyTrigger::GetFlyDirection(const SClientNotifyObject& notify,
                                               const SVector3& point)
{
    return notify.GetFlyDirection(point);
}

int32_t SClientNotifyTrigger::Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                                      float curFrame)
{
    SSkeletalInstance* instance =
        owner != nullptr ? dynamic_cast<SSkeletalInstance*>(owner) : nullptr;
    if (instance == nullptr || channel == nullptr)
        return 0;
    for (size_t i = 0; i < notifications.size(); ++i)
    {
        SClientNotifyObject* notify = notifications[i];
        if (notify == nullptr)
            continue;
        const int32_t index = static_cast<int32_t>(i);
        // The records are processed before the end test below raises the count, because both
        // methods compare against the count as it stands now.
        if (notify->boundMode != 0)
            ProcessBoundNotify(*notify, *instance, *channel, index, prevFrame, curFrame);
        else
            ProcessTriggerNotify(*notify, *instance, *channel, index, prevFrame, curFrame);
        // The open lower end makes adjoining steps pass an end frame once. One long step may pass
        // several notifications, which are then handled one after the other in list order.
        if (!(prevFrame < notify->notifyTime && notify->notifyTime <= curFrame))
            continue;
        const SAnimCallback& passed = channel->notifyCallback;
        ISceneEvents* sceneEvents = instance->SceneHost().Events;
        if (passed.function != 0 && sceneEvents != nullptr)
        {
            // This event belongs to the channel's own callback and is separate from the queued
            // records. It is posted even when no record was waiting, and it carries the count from
            // before the raise.
            STriggerPassRecord record{};
            record.callback =
                reinterpret_cast<STriggerPassCallBack>(static_cast<uintptr_t>(passed.function));
            record.userWord = passed.user0;
            record.value = passed.user1;
            record.kind = static_cast<uint32_t>(index);
            record.argument = channel->notifyCount;
            sceneEvents->PostTriggeredEvent(record, "Triggered");
        }
        // The next entry of the same step already compares with the raised count: if a step passes
        // two entries at a count of 4, the first takes the records of index 4 and the second those
        // of index 5.
        channel->notifyCount += 1;
    }
    return 1;
}

void SClientNotifyTrigger::HandleRecord(SClientNotifyObject& notify, SSkeletalInstance& owner,
                                        const SNotifyCallbackRecord& record, int32_t index,
                                        const SMatrix4* boneSpace)
{
    // The hit effect on the target.
    if ((record.effectFlags & NOTIFY_NO_HIT) == 0)
    {
        SSceneNode* target = FindNotifyTarget(owner.SceneHost().Maps, record.targetId);
        if (target != nullptr)
        {
            SBox box = target->GetWorldBox();
            SVector3 local;
            if (boneSpace != nullptr)
            {
                box.Transform(*boneSpace);
                local = NotifyBoxCentre(box);
            }
            else
            {
                local = owner.GetWorldToLocal().TransformPoint(NotifyBoxCentre(box));
            }
            // A record aimed at the owner itself gets no hit effect, but the attacker's effect and
            // the callback below still follow.
            if (target != static_cast<SSceneNode*>(&owner))
            {
                // A name in the record overrides the one set on the notification; the same order
                // holds for the attacker's effect below.
                const std::string& hit =
                    !record.hitEffectName.empty() ? record.hitEffectName : notify.beatenEffectName;
                owner.AttachEffect(hit.c_str(), NotifyOrNull(notify.beatenBone),
                                   notify.beatenOffset, SQuaternion::IDENTITY, record.targetId,
                                   GetFlyDirection(notify, local), 1, 1.0f, record.hitValue);
            }
        }
    }
    // The effect on the attacker.
    const std::string& effect = !record.effectName.empty() ? record.effectName : notify.effectName;
    if (!effect.empty())
        owner.CreateTriggerEffect(
            effect.c_str(), NotifyOrNull(notify.effectBone), notify.effectOffset,
            SClientNotifyObject::EffectRotation(notify.effectRotation), notify.effectScale);
    // The callback, after both effects.
    DeliverNotifyRecord(owner, record, index, "ProcessTriggerNotify", "No Fun ");
}

// Answers 1 for a hit, 0 for a miss and -1 for a target whose box is empty; the caller goes on
// only with 1. The target's world box is brought into the bone's space, where the hit box is
// given, so that the two can be compared axis by axis.
int32_t SClientNotifyTrigger::HitTest(SClientNotifyObject& notify, SSkeletalInstance& owner,
                                      const SNotifyCallbackRecord& record, const SMatrix4& bone)
{
    SSceneNode* target = FindNotifyTarget(owner.SceneHost().Maps, record.targetId);
    if (target == nullptr)
        return 1;
    SMatrix4 inverse = bone;
    SM4Inverse(&inverse, nullptr, &bone);
    SBox box = target->GetWorldBox();
    box.Transform(inverse);
    // Empty and infinite boxes are settled by their state, before the comparison below uses the
    // corners.
    if (box.state == SBox::EMPTY)
        return -1;
    if (box.state == SBox::INFINITE)
        return 1;
    const SVector3 hitMin = notify.hitBoxCenter - notify.hitBoxHalfSize;
    const SVector3 hitMax = notify.hitBoxCenter + notify.hitBoxHalfSize;
    // Touching faces count as a hit. With a centre of 0 and a half size of 50 on one axis, a
    // target from 50 to 80 overlaps there and one from 51 to 80 does not; all three axes have to
    // agree.
    const bool overlaps = box.maximum.x >= hitMin.x && box.minimum.x <= hitMax.x &&
                          box.maximum.y >= hitMin.y && box.minimum.y <= hitMax.y &&
                          box.maximum.z >= hitMin.z && box.minimum.z <= hitMax.z;
    (void)owner;
    return overlaps ? 1 : 0;
}

void SClientNotifyTrigger::ProcessTriggerNotify(SClientNotifyObject& notify,
                                                SSkeletalInstance& owner, SMeshAnimChannel& channel,
                                                int32_t index, float prevFrame, float curFrame)
{
    std::vector<SNotifyCallbackRecord>& list = channel.notifyCallbacks;
    // Records whose notification has passed already go first: they are late.
    while (!list.empty() && IsNotifyLate(list.front(), channel))
    {
        // The record is copied before the erase, because a reference to the front entry would no
        // longer be valid afterwards. It also means that handling runs with the record already off
        // the list.
        const SNotifyCallbackRecord record = list.front();
        list.erase(list.begin());
        HandleRecord(notify, owner, record, index, nullptr);
    }
    // From the middle of the window on, targets inside the hit box are hit early.
    const float halfway = notify.startTime + (notify.notifyTime - notify.startTime) * 0.5f;
    // For a window from 10 to 20 the early test runs while the current frame is between 15 and 20.
    // A step that jumps beyond 20 skips it and relies on the end test below.
    if (curFrame >= halfway && curFrame <= notify.notifyTime)
    {
        SMatrix4 bone;
        // The matrix is fetched once, so all records tested in this step are measured against the
        // same pose.
        owner.GetBoneWorldMatrix(notify.beatenBone.c_str(), &bone);
        while (!list.empty() && IsNotifyDueNow(list.front(), channel))
        {
            const SNotifyCallbackRecord record = list.front();
            if (FindNotifyTarget(owner.SceneHost().Maps, record.targetId) == nullptr)
            {
                // The target is gone: dropped without a callback.
                list.erase(list.begin());
                continue;
            }
            // The first record that does not hit ends the loop and stays at the front, so the
            // records behind it wait as well and the order is kept. It is tested again on a later
            // step within the window or taken at the end.
            if (HitTest(notify, owner, record, bone) != 1)
                break;
            list.erase(list.begin());
            HandleRecord(notify, owner, record, index, &bone);
        }
    }
    // The window's end takes every record left for this notification, hit box or not.
    if (prevFrame < notify.notifyTime && notify.notifyTime <= curFrame)
    {
        // This also serves a step that leaps over the whole window: going from 8 to 25 with a
        // window from 10 to 20 passes the end frame, so the due records are still handled.
        while (!list.empty() && IsNotifyDueNow(list.front(), channel))
        {
            const SNotifyCallbackRecord record = list.front();
            list.erase(list.begin());
            HandleRecord(notify, owner, record, index, nullptr);
        }
    }
}

// Bound notifications have no hit test: due records are taken as soon as the window opens, and
// late ones are taken first wherever the play position is.
void SClientNotifyTrigger::ProcessBoundNotify(SClientNotifyObject& notify, SSkeletalInstance& owner,
                                              SMeshAnimChannel& channel, int32_t index,
                                              float prevFrame, float curFrame)
{
    std::vector<SNotifyCallbackRecord>& list = channel.notifyCallbacks;
    while (!list.empty() && IsNotifyLate(list.front(), channel))
    {
        const SNotifyCallbackRecord record = list.front();
        list.erase(list.begin());
        TriggeredEffect(notify, owner, channel, record, index);
    }
    const bool inWindow = notify.startTime <= curFrame && curFrame <= notify.notifyTime;
    // The second condition catches a step that jumps over the window. With a window from 10 to 20,
    // a step from 9 to 12 lands inside, while a step from 9 to 21 does not but passes the end.
    const bool passing = prevFrame < notify.notifyTime && notify.notifyTime <= curFrame;
    if (!inWindow && !passing)
        return;
    while (!list.empty() && IsNotifyDueNow(list.front(), channel))
    {
        const SNotifyCallbackRecord record = list.front();
        list.erase(list.begin());
        TriggeredEffect(notify, owner, channel, record, index);
    }
}

// Plays the notification's own effect on the owner, then settles the callback in one of two ways:
// without a flying effect it is delivered at once, otherwise it is handed to the flying effect as
// its end notification.
void SClientNotifyTrigger::TriggeredEffect(SClientNotifyObject& notify, SSkeletalInstance& owner,
                                           SMeshAnimChannel& channel,
                                           const SNotifyCallbackRecord& record, int32_t index)
{
    if (!notify.effectName.empty())
        owner.CreateTriggerEffect(
            notify.effectName.c_str(), NotifyOrNull(notify.effectBone), notify.effectOffset,
            SClientNotifyObject::EffectRotation(notify.effectRotation), notify.effectScale);
    const std::string& flying =
        !record.flyEffectName.empty() ? record.flyEffectName : notify.callbackEffectName;
    if (flying.empty())
    {
        DeliverNotifyRecord(owner, record, index, "TriggeredEffect", "No Fun ");
        return;
    }
    // The flying effect carries the callback to the target; it starts on the root of the
    // attachment chain's scene.
    SSceneNode* root = &owner;
    // The limit of 16 steps makes the walk end even if the chain of owners should lead back to
    // itself.
    for (int32_t step = 0; step < 16 && root->GetOwner() != nullptr; ++step)
    {
        SSceneNode* up = dynamic_cast<SSceneNode*>(root->GetOwner());
        if (up == nullptr)
            break;
        root = up;
    }
    IOctreeSceneManager* scene = root->GetSceneManager();
    if (scene == nullptr)
        return;
    SEffect* effect = dynamic_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    if (effect == nullptr)
        return;
    const int32_t placed = scene->AddSceneNode(effect);
    // The creation reference is given up as soon as the scene has been asked to take the node.
    // After that the scene keeps the effect alive, so the placement result has to be checked
    // before the effect is used again.
    effect->Release();
    if (placed == 0)
        return;
    effect->SetEffectRes(flying.c_str());
    effect->ResetEmitters();
    const float degrees = 3.14159265f / 180.0f;
    // The angles are set in degrees but the rotation is built from radians: 90 becomes about
    // 1.571.
    const SVector3 euler = notify.effectRotation * degrees;
    SMatrix4 start = SMatrix4::IDENTITY;
    const SVector3 uniform{notify.effectScale, notify.effectScale, notify.effectScale};
    // If the bone gives no transform, the effect starts from the owner's world matrix, without the
    // effect offset and scale.
    if (owner.GetBoneTransform(notify.effectBone.c_str(), &start, notify.effectOffset, uniform) ==
        0)
        start = owner.GetLocalToWorld();
    start =
        SMatrix4::FromRotation(SQuaternion::FromYawPitchRoll(euler.z, euler.y, euler.x)) * start;
    SVector3 position;
    SQuaternion rotation;
    SVector3 scale;
    start.Decompose(&position, &rotation, &scale);
    // A custom sequence takes precedence over the channel's regular one, as it does in the sound
    // trigger; the effect carries the name of the sequence in use.
    const SAnimSequence* sequence =
        channel.customSequence != nullptr ? channel.customSequence : channel.sequence;
    // From here on the effect receives what DeliverNotifyRecord would have posted directly: the
    // callback and its user values, the entry's index and the record's index.
    effect->SetEndNotify(record.callback.function, record.callback.user0);
    effect->NotifyId0 = index;
    effect->NotifyIdBase = record.notifyIndex;
    effect->NotifyId2 = static_cast<int32_t>(record.callback.user1);
    effect->NotifyChannel = sequence != nullptr ? sequence->GetName() : "";
    effect->NotifyNodeId = static_cast<int32_t>(owner.GetObjectId());
    effect->SetOwnerId(static_cast<int32_t>(owner.GetObjectId()));
    effect->SourceBone = notify.effectBone;
    effect->AttachOffsetA = notify.effectOffset;
    effect->HasTarget = record.targetId != -1 ? 1 : 0;
    effect->NotifyValue = notify.flyValue;
    // A target id of -1 means there is no target. HasTarget and the play mode both follow from it
    // and have to agree: 0 with mode 1, or 1 with mode 2.
    effect->SetPlayMode(record.targetId != -1 ? 2 : 1);
    effect->SetTargetId(record.targetId);
    effect->SetLogicVector(SEffectLogicVector{});
    effect->PlayKind = FLY_EFFECT_KIND;
    // The effect takes a single scale, so the largest axis is used: (1, 1.5, 1) gives 1.5.
    effect->SetScale(0, std::max(scale.x, std::max(scale.y, scale.z)));
    effect->SetPosition(position, 0);
    effect->SetOrientation(rotation);
    effect->ResetLocalTransform(0);
}

void SClientNotifyTrigger::DeliverAtEnd(SClientNotifyObject& notify, SSkeletalInstance& owner,
                                        const SNotifyCallbackRecord& record, int32_t index,
                                        const char* postName, const char* logName)
{
    // The flag, a missing target or the owner as its own target rule out the attached effect only;
    // the callback at the end goes out in each of these cases.
    if ((record.effectFlags & NOTIFY_NO_HIT) == 0)
    {
        SSceneNode* target = FindNotifyTarget(owner.SceneHost().Maps, record.targetId);
        if (target != nullptr && target != static_cast<SSceneNode*>(&owner))
        {
            // The centre of the target's box is moved into the owner's local space, the space in
            // which the fly direction is then worked out.
            const SVector3 local =
                owner.GetWorldToLocal().TransformPoint(NotifyBoxCentre(target->GetWorldBox()));
            const std::string& name =
                !record.effectName.empty() ? record.effectName : notify.effectName;
            owner.AttachEffect(name.c_str(), NotifyOrNull(notify.beatenBone), notify.beatenOffset,
                               SQuaternion::IDENTITY, record.targetId,
                               GetFlyDirection(notify, local), 1, 0.0f, record.hitValue);
        }
    }
    // The log line is used only when the record has no callback function; a logName of "X" would
    // give "No Fun X".
    DeliverNotifyRecord(owner, record, index, postName, std::string("No Fun ") + logName);
}
