/*
 * Creates an effect node for a skeletal instance and takes it away again. Trigger, ProcessOwner
 * and OnOwnerAttached all end in Fire, which checks the conditions, creates the node, sets it up
 * and either links it to a bone or places it in the world. A linked node is registered on the
 * instance with this trigger as its key, and CheckFire and RemoveOwnerOnChannel use that key to
 * detach it. No pointer to the effect is kept here, so one trigger can serve several owners.
 */
#include "engine/scene/trigger/SAnimEffectTrigger.h"

#include <algorithm>

#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/base/math/SEuler.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/STriggerServices.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t EFFECT_MODE_LINKED = 1;
constexpr uint32_t EFFECT_MODE_PLACED = 2;
// A keep time from which the effects outlive their owner's sequence.
constexpr float EFFECT_KEEP_ALWAYS = 1000.0f;
constexpr float EFFECT_DEGREES_TO_RADIANS = 3.14159265f / 180.0f;

// Reduces a scale per axis to the single number the effect takes: (1, 2, 0.5) gives 2.
float EffectLargest(const SVector3& v)
{
    return std::max(v.x, std::max(v.y, v.z));
}
} // namespace

void SAnimEffectTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        // Rotations are stored z, x, y, so (10, 20, 30) is written as 30, 10, 20. The read branch
        // below must keep the same order field by field.
        archive.WriteFloat(rotation.z).WriteFloat(rotation.x).WriteFloat(rotation.y);
        SWriteVector3(archive, offset);
        archive.WriteString(boneName);
        SWriteVector3(archive, scale);
        archive.WriteUInt32(attachToBone).WriteUInt32(effectMode);
        archive.WriteFloat(endRotation.z).WriteFloat(endRotation.x).WriteFloat(endRotation.y);
        SWriteVector3(archive, endOffset);
        archive.WriteString(attachGroupName);
        SWriteVector3(archive, scaleB);
        archive.WriteUInt32(twoPoint).WriteFloat(keepTime).WriteUInt32(viewFocusOnly);
        archive.WriteString(effectName);
        return;
    }
    archive.ReadFloat(rotation.z).ReadFloat(rotation.x).ReadFloat(rotation.y);
    SReadVector3(archive, offset);
    archive.ReadString(boneName);
    SReadVector3(archive, scale);
    archive.ReadUInt32(attachToBone).ReadUInt32(effectMode);
    archive.ReadFloat(endRotation.z).ReadFloat(endRotation.x).ReadFloat(endRotation.y);
    SReadVector3(archive, endOffset);
    archive.ReadString(attachGroupName);
    SReadVector3(archive, scaleB);
    archive.ReadUInt32(twoPoint).ReadFloat(keepTime).ReadUInt32(viewFocusOnly);
    archive.ReadString(effectName);
}

int32_t SAnimEffectTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    // When no copy target results, only the base part has been handled, and its result is returned
    // either way.
    if (SAnimEffectTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->boneName = boneName;
        copy->attachGroupName = attachGroupName;
        copy->twoPoint = twoPoint;
        copy->rotation = rotation;
        copy->endRotation = endRotation;
        copy->offset = offset;
        copy->endOffset = endOffset;
        copy->scale = scale;
        copy->scaleB = scaleB;
        copy->effectName = effectName;
        copy->attachToBone = attachToBone;
        copy->effectMode = effectMode;
        copy->keepTime = keepTime;
        copy->viewFocusOnly = viewFocusOnly;
    }
    return result;
}

void SAnimEffectTrigger::PostLoad()
{
}

void SAnimEffectTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    ResetOwn();
}

void SAnimEffectTrigger::ResetOwn()
{
    twoPoint = 0;
    rotation = SVector3{0.0f, 0.0f, 0.0f};
    endRotation = SVector3{0.0f, 0.0f, 0.0f};
    offset = SVector3{0.0f, 0.0f, 0.0f};
    endOffset = SVector3{0.0f, 0.0f, 0.0f};
    scale = SVector3{1.0f, 1.0f, 1.0f};
    scaleB = SVector3{1.0f, 1.0f, 1.0f};
    attachToBone = 1;
    effectMode = 1;
    // A negative keep time switches the keep rule off: RemoveOwnerOnChannel then detaches with
    // reset 1.
    keepTime = -1.0f;
    viewFocusOnly = 0;
}

int32_t SAnimEffectTrigger::Trigger(SObject* owner, SMeshAnimChannel* channel, float /*prevFrame*/,
                                    float /*curFrame*/)
{
    if (fireMode == 1 && fireOnCollision != 1)
        Fire(dynamic_cast<SSkeletalInstance*>(owner), channel);
    return 0;
}

void SAnimEffectTrigger::OnOwnerAttached(SObject* owner, SMeshAnimChannel* channel)
{
    Fire(owner, channel);
}

int32_t SAnimEffectTrigger::ProcessOwner(SObject* owner, SMeshAnimChannel* channel)
{
    // This path serves only triggers with a time of 1 or less, and needs a sequence on the
    // channel; later ones are left to Trigger.
    if (dynamic_cast<SSkeletalInstance*>(owner) != nullptr && channel != nullptr &&
        (channel->customSequence != nullptr || channel->sequence != nullptr) && time <= 1.0f)
        Fire(owner, channel);
    return 0;
}

int32_t SAnimEffectTrigger::IsFocusRefused(SObject* owner) const
{
    if (viewFocusOnly == 0)
        return 0;
    // Without a view or a focus node nothing is refused. The cast gives both pointers the same
    // base type, so the comparison is by object.
    ISceneView* sceneView = STriggerSceneHost(owner).View;
    SGraphicObject* focus = sceneView != nullptr ? sceneView->GetSceneFocusNode() : nullptr;
    return focus != nullptr && focus != dynamic_cast<SGraphicObject*>(owner) ? 1 : 0;
}

void SAnimEffectTrigger::Fire(SObject* owner, SMeshAnimChannel* /*channel*/)
{
    if (IsFocusRefused(owner) != 0)
        return;
    // Ground mode (0) and unknown modes show nothing: no effect is made for them.
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if ((effectMode != EFFECT_MODE_LINKED && effectMode != EFFECT_MODE_PLACED) ||
        effectName.empty() || instance == nullptr)
        return;
    // With an end time, one linked effect per owner is enough: firing again while it is still
    // there does nothing. Without an end time each firing creates another effect.
    if (hasEndTime != 0 && instance->HasTriggerNode(this) != 0)
        return;
    SOctreeSceneManager* manager = STriggerSceneManager(instance, 1);
    SEffect* effect =
        manager != nullptr ? dynamic_cast<SEffect*>(manager->CreateSceneNode("SEffect")) : nullptr;
    if (effect == nullptr)
    {
        SGraphicOutputLine(CREATE_FAILED_LINE);
        return;
    }
    effect->SetEffectRes(effectName.c_str());
    effect->IsOwn = 1;
    effect->SetOwnerId(static_cast<int32_t>(instance->GetObjectId()));
    effect->AttachedNodeId = static_cast<int32_t>(instance->GetObjectId());
    // Only an effect without an end time is marked as stopping at creation; for one with an end
    // time, CheckFire handles the end.
    if (hasEndTime == 0)
    {
        effect->SetStopping(1);
        effect->ResetEmitters();
    }
    effect->SetOwner(instance);
    effect->SetScale(0, EffectLargest(scale));
    // The angles go in as y, z, x and in degrees, as stored. The SEuler calls below use the same
    // order but need radians.
    const SQuaternion turn = STriggerRotation(rotation.y, rotation.z, rotation.x);
    // A placed effect gets its world position once, here. The other branch links it to the bone
    // and passes this trigger as the key for later removal.
    if (effectMode == EFFECT_MODE_PLACED)
    {
        // With attachToBone 0 the effect takes the owner's own matrix, and neither the offset nor
        // the rotation applies. The rotation is multiplied in only after the bone transform was
        // obtained.
        SMatrix4 placement = instance->GetWorldRenderMatrix(1);
        if (attachToBone != 0 &&
            instance->GetBoneTransform(boneName.c_str(), &placement, offset, scale) != 0)
            placement = SMatrix4::FromRotation(turn) * placement;
        SVector3 position;
        SQuaternion orientation;
        SVector3 placedScale;
        placement.Decompose(&position, &orientation, &placedScale);
        // Replaces the scale set before the branch with the largest axis of the placement matrix.
        effect->SetScale(0, EffectLargest(placedScale));
        effect->SetPosition(position, 0);
        effect->SetOrientation(orientation);
        effect->NotifyMoved();
        effect->ResetLocalTransform(0);
    }
    else
        instance->LinkNode(effect, boneName.c_str(), turn, offset, scale, this, 1, 0, nullptr, 0);
    // The first end uses offset and rotation, the second endOffset and endRotation. Each rotation
    // is turned into a vector after conversion to radians, so 90 degrees goes in as about 1.571.
    if (twoPoint != 0)
    {
        effect->SetAttachName(boneName.c_str());
        effect->SetAttachGroupName(attachGroupName.c_str());
        effect->AttachOffsetA = offset;
        effect->AttachOffsetB = endOffset;
        effect->SetOwner(instance);
        effect->AttachVectorA =
            SEuler{rotation.y * EFFECT_DEGREES_TO_RADIANS, rotation.z * EFFECT_DEGREES_TO_RADIANS,
                   rotation.x * EFFECT_DEGREES_TO_RADIANS}
                .ToVector(0);
        effect->AttachVectorB = SEuler{endRotation.y * EFFECT_DEGREES_TO_RADIANS,
                                       endRotation.z * EFFECT_DEGREES_TO_RADIANS,
                                       endRotation.x * EFFECT_DEGREES_TO_RADIANS}
                                    .ToVector(0);
        effect->ResetLocalTransform(0);
    }
    const uint32_t soundBits = ISceneNode::SOUND_ON | ISceneNode::SOUND_ROLL_OFF;
    // Clears the two sound bits on the effect and takes them from the owner; the effect's other
    // flags stay as they were.
    effect->SetSoundFlags((effect->GetSoundFlags() & ~soundBits) |
                          (instance->GetSoundFlags() & soundBits));
    // The owner's volume is limited to 0 to 1 for the effect: 1.4 becomes 1 and -0.2 becomes 0.
    effect->SetSoundVolume(std::min(std::max(instance->GetSoundVolume(), 0.0f), 1.0f));
    // A placed effect is not linked, so nothing would clear its owner when the owner goes: it
    // keeps no pointer to it.
    if (effectMode == EFFECT_MODE_PLACED)
        effect->SetOwner(nullptr);
}

int32_t SAnimEffectTrigger::CheckFire(SObject* owner, SMeshAnimChannel* /*channel*/,
                                      SAnimSequence* sequence, float prevFrame, float curFrame)
{
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    // The end step returns 1 even when the owner is not a skeletal instance; in that case there is
    // just nothing to detach.
    if (IsEndDue(prevFrame, curFrame) != 0)
    {
        if (instance != nullptr)
            instance->DetachTriggerNodes(this, static_cast<int32_t>(hasEndTime), 1);
        return 1;
    }
    if (instance == nullptr)
        return 0;
    // Another sequence is playing, so this trigger's effects are removed. The null channel means
    // no position is compared with keepTime; only the limit of 1000 can still keep them. The
    // second case catches effects still present beyond the end without a crossing, such as a step
    // from 12 to 13 with the end at 10.
    if (sequence != nullptr && sequenceName != sequence->GetName())
        RemoveOwnerOnChannel(owner, nullptr);
    else if (hasEndTime != 0 && curFrame >= endTime)
        instance->DetachTriggerNodes(this, 0, 1);
    return 0;
}

void SAnimEffectTrigger::RemoveOwner(SObject* owner)
{
    RemoveOwnerOnChannel(owner, nullptr);
}

void SAnimEffectTrigger::RemoveOwnerOnChannel(SObject* owner, SMeshAnimChannel* channel)
{
    // The base removal comes first because it must happen even when the effects are kept.
    SMeshAnimTrigger::RemoveOwner(owner);
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if (instance == nullptr || keepTime >= EFFECT_KEEP_ALWAYS)
        return;
    int32_t reset = 1;
    // Finds the play position in frames, with a custom sequence taking precedence. Otherwise the
    // channel time is a fraction of the length: 0.5 of 40 frames is 20. With keepTime 15 that is
    // past the limit and reset becomes 0; with keepTime 25 it stays 1. Without a sequence the
    // position stays -1 and reset stays 1.
    if (keepTime > 0.0f && channel != nullptr)
    {
        float position = -1.0f;
        if (channel->customSequence != nullptr)
            position = channel->customFrame;
        else if (channel->sequence != nullptr)
            position =
                channel->time *
                static_cast<float>(SSkeletalInstance::GetSequenceFrameCount(channel->sequence));
        if (position >= 0.0f && position > keepTime)
            reset = 0;
    }
    instance->DetachTriggerNodes(this, static_cast<int32_t>(hasEndTime), reset);
}
