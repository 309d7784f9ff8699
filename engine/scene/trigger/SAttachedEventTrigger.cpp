/*
 * Switches the visibility of an instance's attachments as the play position crosses two frames.
 * ProcessOwner sets the state an owner starts in, Trigger changes it as the frames pass, and
 * RemoveOwner can make the attachments visible again. All three end in ApplyVisibility, which
 * chooses the instance call from the match mode and the group kind.
 */
#include "engine/scene/trigger/SAttachedEventTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/STriggerServices.h"

namespace
{
constexpr uint32_t ATTACHED_KIND_OWNER_STATIC = 0;
constexpr uint32_t ATTACHED_KIND_EFFECT = 1;
} // namespace

void SAttachedEventTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(attachGroupKind).WriteString(attachName).WriteFloat(hideTime);
        archive.WriteFloat(showTime).WriteUInt32(restoreOnRemove).WriteUInt32(startHidden);
        archive.WriteUInt32(attachMatchMode);
        return;
    }
    // The stored start state is read even though it is replaced below, because skipping it would
    // shift attachMatchMode to the wrong place in the stream.
    archive.ReadUInt32(attachGroupKind).ReadString(attachName).ReadFloat(hideTime);
    archive.ReadFloat(showTime).ReadUInt32(restoreOnRemove).ReadUInt32(startHidden);
    archive.ReadUInt32(attachMatchMode);
    // The start state follows the two frames, whatever the file says.
    startHidden = showTime <= hideTime ? 1 : 0;
}

int32_t SAttachedEventTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SAttachedEventTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->attachGroupKind = attachGroupKind;
        copy->attachMatchMode = attachMatchMode;
        copy->attachName = attachName;
        copy->hideTime = hideTime;
        copy->showTime = showTime;
        copy->restoreOnRemove = restoreOnRemove;
        copy->startHidden = startHidden;
    }
    return result;
}

void SAttachedEventTrigger::Reset()
{
    attachGroupKind = 2;
    attachMatchMode = 0;
    attachName.clear();
    hideTime = 0.0f;
    showTime = 0.0f;
    restoreOnRemove = 1;
    // This agrees with the rule used on reading: both frames are 0, so the show frame is not after
    // the hide frame.
    startHidden = 1;
}

void SAttachedEventTrigger::ApplyVisibility(SObject* owner, int32_t visible)
{
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if (instance == nullptr)
        return;
    // A match mode other than 0 takes precedence, and the group kind is then passed on as a number
    // instead of selecting one of the named groups below.
    if (attachMatchMode != 0)
        instance->SetAttachVisibleByName(static_cast<int32_t>(attachGroupKind), attachName.c_str(),
                                         static_cast<int32_t>(attachMatchMode), visible);
    else if (attachGroupKind == ATTACHED_KIND_OWNER_STATIC)
        instance->SetAttachVisible("OwnerStatic", attachName.c_str(), visible);
    else if (attachGroupKind == ATTACHED_KIND_EFFECT)
        instance->SetAttachVisible("Effect", attachName.c_str(), visible);
    else
        instance->SetAttachGroupVisible(attachName.c_str(), visible);
}

int32_t SAttachedEventTrigger::Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                                       float curFrame)
{
    if (channel == nullptr || channel->sequence == nullptr)
        return 0;
    if (wakeOnPlay == 0 && IsForOwner(owner) == 0)
        return 1;
    // The lower end is open and the upper end closed, so adjoining steps see a frame once: with
    // hideTime 10, the step from 9.5 to 10 hides and the step from 10 to 10.5 does not. A hide
    // frame of 0 is not crossed by a step that starts at 0; the start state covers that case.
    if (prevFrame < hideTime && hideTime <= curFrame)
        ApplyVisibility(owner, 0);
    const float frames =
        static_cast<float>(SSkeletalInstance::GetSequenceFrameCount(channel->sequence));
    // A step that reaches the frame count does not show: with 30 frames and showTime 29, going
    // from 28.5 to 30 leaves the attachments as they are. As this comes after the hide test, a
    // step that crosses both frames ends visible.
    if (prevFrame < showTime && showTime <= curFrame && curFrame < frames)
        ApplyVisibility(owner, 1);
    return 1;
}

void SAttachedEventTrigger::RemoveOwner(SObject* owner)
{
    SMeshAnimTrigger::RemoveOwner(owner);
    if (restoreOnRemove != 0 && owner != nullptr)
        ApplyVisibility(owner, 1);
}

int32_t SAttachedEventTrigger::ProcessOwner(SObject* owner, SMeshAnimChannel* /*channel*/)
{
    if (wakeOnPlay == 0 && IsForOwner(owner) == 0)
        return 0;
    ApplyVisibility(owner, startHidden == 0 ? 1 : 0);
    return 0;
}
