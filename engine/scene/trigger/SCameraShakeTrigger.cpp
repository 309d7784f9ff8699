/*
 * Turns a trigger into a shake of the scene camera. Trigger finds the camera and the settings
 * through the owner's scene host, works out one weight from the owner's shake factor and its
 * distance to the camera, and passes the weighted amplitudes to the camera's AddShake. The trigger
 * itself keeps no record of a running shake, so firing it again simply makes another AddShake
 * call.
 */
#include "engine/scene/trigger/SCameraShakeTrigger.h"

#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/trigger/STriggerServices.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

void SCameraShakeTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(shakeDuration);
        SWriteVector3(archive, shakeFrequency);
        SWriteVector3(archive, shakeOffset);
        SWriteVector3(archive, shakeRotation);
        archive.WriteFloat(shakeDecay).WriteFloat(shakeRange);
        archive.WriteUInt32(shakeOffsetMode).WriteUInt32(shakeRandomPhase);
        archive.WriteUInt32(useDistance).WriteUInt32(needsOwner);
        return;
    }
    archive.ReadFloat(shakeDuration);
    SReadVector3(archive, shakeFrequency);
    SReadVector3(archive, shakeOffset);
    SReadVector3(archive, shakeRotation);
    archive.ReadFloat(shakeDecay).ReadFloat(shakeRange);
    archive.ReadUInt32(shakeOffsetMode).ReadUInt32(shakeRandomPhase);
    archive.ReadUInt32(useDistance).ReadUInt32(needsOwner);
}

int32_t SCameraShakeTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SCameraShakeTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->shakeDuration = shakeDuration;
        copy->shakeFrequency = shakeFrequency;
        copy->shakeRotation = shakeRotation;
        copy->shakeOffset = shakeOffset;
        copy->shakeDecay = shakeDecay;
        copy->shakeRange = shakeRange;
        copy->shakeOffsetMode = shakeOffsetMode;
        copy->shakeRandomPhase = shakeRandomPhase;
        copy->useDistance = useDistance;
        copy->needsOwner = needsOwner;
        // Serialize leaves the phase out, so it passes from trigger to trigger only through this
        // copy.
        copy->shakePhase = shakePhase;
    }
    return result;
}

void SCameraShakeTrigger::Reset()
{
    shakeDuration = 1.0f;
    shakeFrequency = SVector3{10.0f, 10.0f, 10.0f};
    shakeRotation = SVector3{10.0f, 10.0f, 10.0f};
    shakeOffset = SVector3{10.0f, 10.0f, 10.0f};
    shakeDecay = 10.0f;
    shakeRange = 100.0f;
    shakeOffsetMode = 1;
    shakeRandomPhase = 0;
    useDistance = 1;
    needsOwner = 0;
}

int32_t SCameraShakeTrigger::Trigger(SObject* owner, SMeshAnimChannel* /*channel*/,
                                     float /*prevFrame*/, float /*curFrame*/)
{
    const SSceneHost host = STriggerSceneHost(owner);
    SSceneNode* node = STriggerNode(owner);
    // A shake without an owner has no factor and no distance of its own: full strength.
    const float factor = node != nullptr ? node->GetCameraShakeFactor() : 1.0f;
    // A null owner is accepted unless needsOwner is set; the shake then skips the distance test
    // below and runs at weight 1.
    if (IsForOwner(owner) == 0 || (owner == nullptr && needsOwner != 0) || host.View == nullptr ||
        host.Settings == nullptr)
        return 0;
    ICamera* camera = host.View->GetSceneCamera();
    if (camera == nullptr)
        return 0;
    float weight = factor;
    if (useDistance != 0 && node != nullptr)
    {
        const SVector3 eye = camera->GetPosition(1);
        const SVector3 to = node->GetPosition() - eye;
        const float distance = std::sqrt(to.Dot(to));
        const float range = shakeRange * host.Settings->GetWorldScale();
        // The negated comparison also turns away a distance that is not a number. A range of zero
        // or less ends here too, since a distance is not below it, so the division that follows
        // has a positive range.
        if (!(distance < range))
            return 0;
        // The strength drops with the square of this term. With a range of 100, a distance of 0
        // gives 1 and full strength, 10 gives 2 and a quarter, and just under 100 gives nearly 11
        // and about 1/121, so little is left to cut off at the edge.
        const float falloff = 1.0f + 10.0f * distance / range;
        weight = factor / (falloff * falloff);
    }
    // Only the amplitudes are weakened; frequency, duration and decay reach the camera as they
    // were set.
    const SVector3 rotation = shakeRotation * weight;
    const SVector3 offset = shakeOffset * weight;
    // SCamera has a longer call that also takes the random phase setting. Another kind of ICamera
    // gets the shorter one, where that setting has no effect.
    if (SCamera* sceneCamera = dynamic_cast<SCamera*>(camera))
        sceneCamera->AddShake(shakeFrequency, rotation, offset, shakePhase,
                              static_cast<int32_t>(shakeOffsetMode),
                              static_cast<int32_t>(shakeRandomPhase), shakeDuration, shakeDecay,
                              0.0f, 0.0f, 0.0f, 0.0f);
    else
        camera->AddShake(shakeFrequency, rotation, offset, shakePhase,
                         static_cast<int32_t>(shakeOffsetMode), shakeDuration, shakeDecay);
    return 0;
}
