// The owner side of the animation triggers: each step hands the triggers of what a channel plays
// their chance to act, the end of a sequence delivers the notify callbacks still pending, and the
// facade's trigger commands (seek to a frame or an entry, sleep, end a looping entry, collision)
// land here. Render thread.
#include <cstring>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/scene/skeletal/IClientNotifyTrigger.h"
#include "engine/scene/skeletal/ISkillKeyFrameMarkers.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/skeletal/instance/notify/SSkelTriggerRequests.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Seek mode 1 lands this far before the key frames' end marker.
constexpr float END_MARKER_LEAD = 0.25f;
// The request's frame counts twentieths of a second.
constexpr float SEEK_FRAME_SECONDS = 0.05f;

// The kinds that watch their own times every step, matched by their registered names (the
// classes come with the trigger kinds; an unregistered one matches nothing).
int32_t IsTriggerKindNamed(SMeshAnimTrigger* trigger, const char* className)
{
    // The class is looked up on each call, so a kind registered later is recognised from then on.
    const SCRuntime* runtime = SCRuntime::FindClass(className);
    return runtime != nullptr && trigger->IsKindOf(runtime) != 0 ? 1 : 0;
}

// What the firing rule needs to know of one trigger.
struct STriggerKind
{
    // The marks are independent and one trigger may carry several. The first two come from the
    // interfaces it implements, the other three from registered class names.
    int32_t keyFrames = 0;
    int32_t notify = 0;
    int32_t attachedEvent = 0;
    int32_t cameraFollow = 0;
    int32_t visibleControl = 0;
};

// The trigger must not be null, since the name checks call it; both firing loops skip null entries
// first.
STriggerKind FireKindOf(SMeshAnimTrigger* trigger)
{
    STriggerKind kind;
    kind.keyFrames = dynamic_cast<ISkillKeyFrameMarkers*>(trigger) != nullptr ? 1 : 0;
    kind.notify = dynamic_cast<IClientNotifyTrigger*>(trigger) != nullptr ? 1 : 0;
    kind.attachedEvent = IsTriggerKindNamed(trigger, "SAttachedEventTrigger");
    kind.cameraFollow = IsTriggerKindNamed(trigger, "SCameraFollowControl");
    kind.visibleControl = IsTriggerKindNamed(trigger, "SVisibleControlTrigger");
    return kind;
}

// The sequence a main channel plays for the action: its custom sequence, else its sequence.
SAnimSequence* FirePlayedSequence(const SMeshAnimChannel& channel)
{
    return channel.customSequence != nullptr ? channel.customSequence : channel.sequence;
}
} // namespace

// The count is zeroed before any check, so a caller can loop over it even when the answer is null.
// Triggers are found by the sequence's name.
SMeshAnimTrigger** SSkeletalInstance::GetSequenceTriggers(const SAnimSequence* sequence,
                                                          uint32_t* count)
{
    *count = 0;
    if (sequence == nullptr || mesh == nullptr || mesh->config == nullptr)
        return nullptr;
    return mesh->config->GetSequenceTriggersByName(sequence->GetName(), count);
}

// Without a view or camera the instance counts as near, so its triggers still fire. Squared
// lengths are compared, which saves the square root.
int32_t SSkeletalInstance::IsFarFromCamera()
{
    ISceneView* sceneView = SceneHost().View;
    ICamera* camera = sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr;
    if (camera == nullptr)
        return 0;
    const SVector3 eye = camera->GetPosition(0);
    const SVector3 offset = GetPosition() - eye;
    return offset.LengthSquared() > FAR_TRIGGER_DISTANCE_SQ ? 1 : 0;
}

// The second path of the firing rule: the end-time check, then the kinds that watch every step.
static void FireWatchedTrigger(SSkeletalInstance& owner, SMeshAnimTrigger* trigger,
                               const STriggerKind& kind, SMeshAnimChannel& channel,
                               SAnimSequence* sequence, float prevFrame, float curFrame)
{
    // Key-frame and pending notify triggers are called whoever the owner is. The end-time check
    // and the remaining kinds need the trigger to be meant for this owner.
    const int32_t forOwner = trigger->IsForOwner(&owner);
    if (forOwner != 0)
        trigger->CheckFire(&owner, &channel, sequence, prevFrame, curFrame);
    // Once the channel's endNotified is set, a trigger that is only a notify one no longer gets
    // its call here.
    if (kind.keyFrames != 0 || (kind.notify != 0 && channel.endNotified == 0))
        trigger->Trigger(&owner, &channel, prevFrame, curFrame);
    else if (forOwner != 0 &&
             (kind.visibleControl != 0 || kind.attachedEvent != 0 || kind.cameraFollow != 0))
        trigger->Trigger(&owner, &channel, prevFrame, curFrame);
}

// Takes the step as fractions of the sequence, while the triggers are handed frames. A trigger
// that is due and not watched fires once, and the rest go to FireWatchedTrigger on every step.
void SSkeletalInstance::FireChannelTriggers(SMeshAnimChannel& channel, SAnimSequence* sequence,
                                            float prevTime, float curTime)
{
    uint32_t count = 0;
    SMeshAnimTrigger** triggers = GetSequenceTriggers(sequence, &count);
    if (triggers == nullptr || count == 0)
        return;
    const float frames = static_cast<float>(sequence->frameCount);
    // With 40 frames, a step from 0.25 to 0.5 covers frames 10 to 20.
    const float prevFrame = prevTime * frames;
    const float curFrame = curTime * frames;
    const int32_t far = IsFarFromCamera();
    const int32_t custom = channel.customSequence != nullptr ? 1 : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        SMeshAnimTrigger* trigger = triggers[i];
        if (trigger == nullptr)
            continue;
        // Trigger times are in frames: frame 20 of 40 lies at 0.5. The test excludes the start and
        // includes the end, so a step from 0.25 to 0.5 fires it and the next one, from 0.5, does
        // not. With no frames the division is skipped.
        const float at = frames > 0.0f ? trigger->GetTime() / frames : trigger->GetTime();
        const bool due = prevTime < at && at <= curTime;
        STriggerKind kind = FireKindOf(trigger);
        // While a custom sequence plays, the notification and key-frame triggers of the entry's
        // own sequence count as plain.
        if (custom != 0)
            kind.keyFrames = 0;
        // A visible control trigger is missing here on purpose of the rule below: when due it
        // fires as a plain one, and on other steps it is called through the watched path.
        const bool watched = (kind.notify != 0 && custom == 0) || kind.keyFrames != 0 ||
                             kind.attachedEvent != 0 || kind.cameraFollow != 0;
        if (due && !watched)
        {
            // Distance silences only these plain triggers; the watched ones run however far the
            // camera is.
            if (far == 0 && trigger->IsForOwner(this) != 0)
                trigger->Trigger(this, &channel, prevFrame, curFrame);
            continue;
        }
        // Cleared only after the due test. Under a custom sequence a notify trigger thus fires
        // like a plain one when due, and is not called as a notification on the other steps.
        if (custom != 0)
            kind.notify = 0;
        // Plain triggers that are not due come here as well, which lets CheckFire see the steps
        // after they fired.
        FireWatchedTrigger(*this, trigger, kind, channel, sequence, prevFrame, curFrame);
    }
}

// The counterpart for the custom sequence itself. It differs from FireChannelTriggers in taking
// frames, not fractions, and in letting notify and key-frame triggers keep their watched role.
void SSkeletalInstance::FireCustomSequenceTriggers(SMeshAnimChannel& channel, float prevFrame,
                                                   float curFrame)
{
    SAnimSequence* sequence = channel.customSequence;
    uint32_t count = 0;
    SMeshAnimTrigger** triggers = GetSequenceTriggers(sequence, &count);
    if (triggers == nullptr || count == 0)
        return;
    const int32_t far = IsFarFromCamera();
    for (uint32_t i = 0; i < count; ++i)
    {
        SMeshAnimTrigger* trigger = triggers[i];
        if (trigger == nullptr)
            continue;
        const float at = trigger->GetTime();
        // Both sides are frames, so nothing is divided: a step from 9.5 to 10.25 fires a trigger
        // at frame 10, and the step starting at 10.25 does not.
        const bool due = prevFrame < at && at <= curFrame;
        const STriggerKind kind = FireKindOf(trigger);
        const bool watched = kind.notify != 0 || kind.keyFrames != 0 || kind.attachedEvent != 0 ||
                             kind.cameraFollow != 0;
        if (due && !watched)
        {
            if (far == 0 && trigger->IsForOwner(this) != 0)
                trigger->Trigger(this, &channel, prevFrame, curFrame);
            continue;
        }
        FireWatchedTrigger(*this, trigger, kind, channel, sequence, prevFrame, curFrame);
    }
}

// The end of a (custom) sequence: the first notification trigger's selected notification gives
// the hit effects of the records still pending, each callback is delivered once, and the list
// is emptied whatever was found.
static void DeliverPendingAtEnd(SSkeletalInstance& owner, SMeshAnimChannel& channel,
                                SAnimSequence* sequence, float frame, const char* postName,
                                const char* logName)
{
    uint32_t count = 0;
    SMeshAnimTrigger** triggers = owner.GetSequenceTriggers(sequence, &count);
    IClientNotifyTrigger* notifyTrigger = nullptr;
    int32_t triggerIndex = 0;
    // Stops at the first notify trigger, which leaves triggerIndex at its place in the list; the
    // selection below may need that number.
    for (uint32_t i = 0; i < count && notifyTrigger == nullptr; ++i)
    {
        notifyTrigger = dynamic_cast<IClientNotifyTrigger*>(triggers[i]);
        triggerIndex = static_cast<int32_t>(i);
    }
    if (notifyTrigger == nullptr)
        return;
    // A trigger that selects by time is given the end frame, the others their own index in the
    // trigger list.
    const IClientNotifyTrigger::SSelected selected = notifyTrigger->SelectNotify(
        notifyTrigger->SelectsByTime() != 0 ? frame : static_cast<float>(triggerIndex));
    if (selected.notify != nullptr)
    {
        // The records are taken off the channel first: delivering one never sees the others.
        std::vector<SNotifyCallbackRecord> pending;
        pending.swap(channel.notifyCallbacks);
        for (const SNotifyCallbackRecord& record : pending)
            notifyTrigger->DeliverAtEnd(*selected.notify, owner, record, selected.index, postName,
                                        logName);
    }
    // Also drops the records added while the callbacks ran, and the pending ones when no
    // notification was selected.
    channel.notifyCallbacks.clear();
}

// Serves channels that play a plain sequence. One with a custom sequence is left to
// ProcessSequenceTriggerEndCustomSeq, so its callbacks are not delivered twice.
void SSkeletalInstance::ProcessSequenceTriggerEnd(SMeshAnimChannel& channel)
{
    SAnimSequence* sequence = channel.sequence;
    if (channel.customSequence != nullptr || sequence == nullptr || IsMeshReady() == 0)
        return;
    // The channel's time is a fraction: 1.0 of a 40-frame sequence gives frame 40.
    const float frame = channel.time * static_cast<float>(sequence->frameCount);
    DeliverPendingAtEnd(*this, channel, sequence, frame, "ProcessSequenceTriggerEnd",
                        sequence->GetName());
}

void SSkeletalInstance::ProcessSequenceTriggerEndCustomSeq(SMeshAnimChannel& channel)
{
    SAnimSequence* sequence = channel.customSequence;
    if (sequence == nullptr || IsMeshReady() == 0)
        return;
    const char* name = sequence->GetName();
    // The fallback name serves only the log. The triggers are still looked up through the custom
    // sequence, and customFrame is passed on unscaled because it already counts frames.
    if ((name == nullptr || name[0] == '\0') && channel.sequence != nullptr)
        name = channel.sequence->GetName();
    DeliverPendingAtEnd(*this, channel, sequence, channel.customFrame,
                        "ProcessSequenceTriggerEndCustomSeq", name != nullptr ? name : "");
}

// Fires the collision triggers of the first active main channel playing this action, whatever its
// current time. A second channel with the same action is not reached.
void SSkeletalInstance::FireCollisionTriggers(const char* actionName)
{
    if (actionName == nullptr)
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0 || channel.actionName != actionName)
            continue;
        uint32_t count = 0;
        // Uses the custom sequence's triggers when the channel has one, since that is what it
        // plays for the action.
        SMeshAnimTrigger** triggers = GetSequenceTriggers(FirePlayedSequence(channel), &count);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (triggers[i] != nullptr && triggers[i]->fireOnCollision != 0)
                triggers[i]->Fire(this, &channel);
        }
        return;
    }
}

void SSkeletalInstance::SetCollisionStateRecord(const uint8_t* record)
{
    if (record == nullptr)
        return;
    // Read is given no length, so the record has to hold the whole request.
    const SCollisionStateRequest request = SCollisionStateRequest::Read(record);
    FireCollisionTriggers(request.actionName.c_str());
}

void SSkeletalInstance::SeekActionByFrame(const uint8_t* descriptor)
{
    if (descriptor != nullptr)
        SeekActionByFrame(SSeekFrameRequest::Read(descriptor));
}

// The first key-frame trigger of the sequence, or null.
static ISkillKeyFrameMarkers* FindKeyFrames(SSkeletalInstance& owner, SAnimSequence* sequence)
{
    uint32_t count = 0;
    SMeshAnimTrigger** triggers = owner.GetSequenceTriggers(sequence, &count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (auto* keyFrames = dynamic_cast<ISkillKeyFrameMarkers*>(triggers[i]))
            return keyFrames;
    }
    return nullptr;
}

// Jumps a main channel forward to a key-frame marker or a given frame and fires the triggers in
// between. A request that cannot be met returns without moving the time.
void SSkeletalInstance::SeekActionByFrame(const SSeekFrameRequest& request)
{
    if (IsMeshReady() == 0)
        return;
    int32_t index = 0;
    for (; index < 2; ++index)
    {
        if (channels[index].active != 0 && channels[index].actionName == request.actionName)
            break;
    }
    // The loop ran to its end, so neither main channel plays the action.
    if (index == 2)
        return;
    SMeshAnimChannel& channel = channels[index];
    SAnimSequence* sequence = FirePlayedSequence(channel);
    // A sequence without frames is refused because the steps below divide by the count.
    if (sequence == nullptr || sequence->frameCount == 0)
        return;
    const float frames = static_cast<float>(sequence->frameCount);
    float target = 0.0f;
    if (request.mode == 1 || request.mode == 2)
    {
        ISkillKeyFrameMarkers* keyFrames = FindKeyFrames(*this, sequence);
        if (keyFrames == nullptr)
            return;
        // An end marker at frame 30 gives 29.75 in mode 1, just short of the marker. Mode 2 uses
        // the seek marker as it is.
        target = request.mode == 1 ? keyFrames->GetEndMarker() - END_MARKER_LEAD
                                   : keyFrames->GetSeekMarker();
    }
    else
    {
        // Request frame 10 means 0.5 seconds; at 30 frames a second the target is frame 15. The
        // sequence's length cancels out of the product.
        const float seconds = static_cast<float>(request.frame) * SEEK_FRAME_SECONDS;
        target = frames * (seconds * (sequence->frameRate / frames));
    }
    // Also refuses an end marker that lies less than the lead after frame 0.
    if (target < 0.0f)
        return;
    // A channel standing still gets its normal speed back, and keeps it after the seek.
    if (channel.speed == 0.0f)
        channel.speed = channel.rate * channel.baseSpeed;
    // The test below divides by the speed. Its sign gives the direction of play: from 0.2 to 0.5
    // at speed 2 the quotient is 0.15 and the seek goes on, while a target behind gives a negative
    // one.
    if (channel.speed == 0.0f)
        return;
    // Only forward.
    if (!((target / frames - channel.time) / channel.speed > 0.0f))
        return;
    // The blend starts before the time is moved. With the other main channel idle it covers the
    // whole body (2); otherwise channel 0 takes part 1 and channel 1 part 0, as FadeTwoChannels
    // reads them.
    if (request.transition != 0)
    {
        const SMeshAnimChannel& other = channels[1 - index];
        StartBlend(channel, other.active == 0 ? 2 : (index == 0 ? 1 : 0));
    }
    const float oldTime = channel.time;
    channel.time = target / frames;
    // The previous time moves along, so the skipped stretch does not count as part of the next
    // step. Its triggers are handled just below, from the old time.
    channel.prevTime = channel.time;
    FireChannelTriggers(channel, sequence, oldTime, channel.time);
}

// Moves a custom sequence to one of its entries by playing that entry again with the channel's own
// settings. The loop does not stop at the first match, so both main channels can be moved.
void SSkeletalInstance::SeekControlAction(const char* name, int32_t index, int32_t mode,
                                          int32_t replace)
{
    if (name == nullptr || IsMeshReady() == 0)
        return;
    const uint32_t entry = static_cast<uint32_t>(index);
    for (int32_t c = 0; c < 2; ++c)
    {
        SMeshAnimChannel& channel = channels[c];
        SAnimSequence* custom = channel.customSequence;
        if (channel.active == 0 || channel.actionName != name || custom == nullptr)
            continue;
        // The sign is tested before the unsigned copy is used, as a negative index would turn into
        // a huge entry number.
        if (index < 0 || entry >= custom->customSequences.size())
            return;
        // Going from entry 1 to 3 passes entries 2 and 3. Going back or staying passes none and
        // leaves rootMoveEnabled alone.
        for (uint32_t passed = channel.customIndex + 1; passed <= entry; ++passed)
        {
            if (mode == 1)
                rootMoveEnabled = 1;
            else if (mode == 2)
                rootMoveEnabled = 0;
        }
        channel.customIndex = entry;
        // Holds the channel's callbacks across the play, which may change the channel; they are
        // put back right after it.
        SMeshAnimChannel saved;
        channel.CopyCallbacks(saved);
        // The entry plays with what the channel played; the names are copied first, the play
        // may change the channel.
        const std::string sequenceName = custom->customSequences[entry].sequenceName;
        const std::string actionName = channel.actionName;
        SSequencePlayDesc request;
        request.kind = replace != 0 ? SSequencePlayDesc::KIND_REPLACE
                                    : SSequencePlayDesc::KIND_REPLACE_BLENDED;
        request.sequenceName = sequenceName.c_str();
        request.loop = static_cast<uint32_t>(channel.loop);
        request.actionName = actionName.c_str();
        request.bodyPart = static_cast<uint32_t>(channel.bodyPart);
        request.rate = channel.rate;
        request.requestValue = channel.requestValue;
        request.holdTime = channel.holdTime;
        request.actionFlags = channel.actionFlags;
        request.actionRotation = channel.actionRotation;
        request.overlayWeight = 0.5f;
        // Keeps the play tied to its custom sequence and entry; the sequence name alone would not
        // say which entry it belongs to.
        request.customSequence = custom;
        request.entryIndex = entry;
        PlaySequence(request);
        saved.CopyCallbacks(channel);
        // In mode 1 the new entry starts at its end time, so it is not played through. This must
        // follow the play, which sets up the channel.
        if (mode == 1)
            channel.time = channel.endTime;
    }
}

// Acts at once on a ready mesh and otherwise queues the request. Without a mesh the request is
// dropped, not queued.
void SSkeletalInstance::SleepTrigger(const char* triggerName, const char* actionName)
{
    if (triggerName == nullptr || mesh == nullptr)
        return;
    if (IsMeshReady() != 0)
    {
        SleepTriggerNow(triggerName, actionName);
        return;
    }
    SSleepTriggerDelayDesc pending;
    pending.name = triggerName;
    // A null action is stored as an empty name, which SleepTriggerNow treats the same way: it
    // matches whatever the channels play.
    pending.secondName = actionName != nullptr ? actionName : "";
    pending.sleep = 1;
    delayedRequests.QueueSleep(pending);
}

// Takes this instance off the matching triggers of both main channels. It searches the channel's
// own sequence, not its custom one.
void SSkeletalInstance::SleepTriggerNow(const char* triggerName, const char* actionName)
{
    if (triggerName == nullptr)
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0 || channel.sequence == nullptr)
            continue;
        // An action name, when given, may match either the channel's action or the name of its
        // sequence.
        if (actionName != nullptr && actionName[0] != '\0' && channel.actionName != actionName &&
            std::strcmp(channel.sequence->GetName(), actionName) != 0)
            continue;
        uint32_t count = 0;
        SMeshAnimTrigger** triggers = GetSequenceTriggers(channel.sequence, &count);
        for (uint32_t i = 0; i < count; ++i)
        {
            SMeshAnimTrigger* trigger = triggers[i];
            if (trigger == nullptr)
                continue;
            const char* objectName = trigger->GetName();
            // Either name is enough: the trigger's own triggerName or the one GetName returns,
            // which may be null.
            if (trigger->triggerName == triggerName ||
                (objectName != nullptr && std::strcmp(objectName, triggerName) == 0))
                trigger->RemoveOwner(this);
        }
    }
}

void SSkeletalInstance::EndActionLooping(const SNodeActionLoop& loop)
{
    // The extra zero byte ends the name even when it fills the whole field.
    char name[sizeof(loop.ActionName) + 1] = {};
    std::memcpy(name, loop.ActionName, sizeof(loop.ActionName));
    EndActionLooping(name, loop.uLoopTriggerIdx);
}

// Clears the loop override of one entry. With a loaded animation it goes by the playing channels,
// and before that by the plays still waiting in the queue.
void SSkeletalInstance::EndActionLooping(const char* actionName, uint32_t index)
{
    if (actionName == nullptr || IsMeshReady() == 0)
        return;
    if (animation != nullptr && animation->IsLoaded() != 0)
    {
        for (int32_t c = 0; c < 2; ++c)
        {
            SMeshAnimChannel& channel = channels[c];
            SAnimSequence* custom = channel.customSequence;
            if (channel.active == 0 || custom == nullptr ||
                (channel.actionName != actionName &&
                 std::strcmp(custom->GetName(), actionName) != 0))
                continue;
            // The entry must exist in the sequence found; an index past the end stops the whole
            // command.
            if (index >= custom->customSequences.size())
                return;
            // The overrides belong to the instance, not the channel, so a second matching channel
            // clears the same entry again without further effect.
            customLoopOverrides[index] = 0;
        }
        return;
    }
    for (const SDelayPlatAction& play : delayedRequests.GetPlays())
    {
        // Only valid plays requested by action name count; one queued by sequence is passed over
        // even if its name is equal.
        if (play.valid != 0 && play.bySequence == 0 && play.name == actionName)
            customLoopOverrides[index] = 0;
    }
}
