/*
 * Resets and copies the state of one animation channel: its playback values (sequence, times,
 * weights) and what a play request binds to it (callbacks, hold, action rotation). Init covers
 * playback but, of the callbacks, only the notify list and its count, so dropping the rest on a
 * reused channel takes ResetTrigger as well. The two copy methods leave their source unchanged, so
 * both channels hold the same callbacks until one is reset. Sequence pointers are copied plainly,
 * with no reference taken.
 */
#include "engine/scene/skeletal/SMeshAnimChannel.h"

SMeshAnimChannel::SMeshAnimChannel()
{
    // The fields Init leaves alone already have their values from the in-class initializers.
    Init();
}

void SMeshAnimChannel::Init()
{
    startFrame = 0;
    sequence = nullptr;
    speed = 0.0f;
    rate = 1.0f;
    time = 0.0f;
    prevTime = 0.0f;
    ended = 0;
    holdTime = 0.2f;
    holding = 0;
    endTime = 0.0f;
    baseSpeed = 0.0f;
    loop = 0;
    blendingIn = 0;
    active = 0;
    triggersMuted = 0;
    weight = 0.0f;
    blendInTime = 0.0f;
    weightTarget = 0.0f;
    weightStep = 0.0f;
    actionCrc = 0;
    sequenceCrc = 0;
    actionName.clear();
    bodyPart = 2;
    requestValue = 0;
    actionFlags = 0;
    actionRotation = SQuaternion::IDENTITY;
    rootOffset = SVector3::ZERO;
    endNotified = 0;
    // The list and its count are cleared together here, as in ResetTrigger, so no count outlives
    // its records.
    notifyCallbacks.clear();
    notifyCount = 0;
    customSequence = nullptr;
    customIndex = 0;
    customFrame = 0.0f;
    prevCustomFrame = 0.0f;
}

void SMeshAnimChannel::ResetTrigger()
{
    notifyCount = 0;
    // A null function already means no callback, so the two user words can keep their old values.
    notifyCallback.function = 0;
    notifyCallbacks.clear();
    holding = 0;
    actionFlags = 0;
    // Only the use of the offset is switched off; the vector in `rootOffset` stays.
    useRootOffset = 0;
    actionRotation = SQuaternion::IDENTITY;
    endCallback = SAnimCallback{};
    channelCallback = SAnimCallback{};
    channelWord = 0;
    keyFrameCallback = SAnimCallback{};
    channelEndCallback = SAnimCallback{};
}

void SMeshAnimChannel::CopyCallbacks(SMeshAnimChannel& target) const
{
    // Count and list travel together so that they still agree in the target, whose own records are
    // replaced, not added to.
    target.notifyCount = notifyCount;
    target.notifyCallbacks = notifyCallbacks;
    target.holding = holding;
    target.endCallback = endCallback;
    target.channelCallback = channelCallback;
    target.channelWord = channelWord;
    target.keyFrameCallback = keyFrameCallback;
    target.channelEndCallback = channelEndCallback;
}

void SMeshAnimChannel::CopyBlend(const SMeshAnimChannel& source)
{
    // Copying a channel onto itself would change nothing, so the work is skipped.
    if (&source == this)
        return;
    startFrame = source.startFrame;
    sequence = source.sequence;
    speed = source.speed;
    rate = source.rate;
    time = source.time;
    prevTime = source.prevTime;
    ended = source.ended;
    holdElapsed = source.holdElapsed;
    holdTime = source.holdTime;
    holding = source.holding;
    endTime = source.endTime;
    baseSpeed = source.baseSpeed;
    loop = source.loop;
    blendingIn = source.blendingIn;
    active = source.active;
    triggersMuted = source.triggersMuted;
    weight = source.weight;
    blendInTime = source.blendInTime;
    weightTarget = source.weightTarget;
    weightStep = source.weightStep;
    actionCrc = source.actionCrc;
    sequenceCrc = source.sequenceCrc;
    actionName = source.actionName;
    bodyPart = source.bodyPart;
    requestValue = source.requestValue;
    actionFlags = source.actionFlags;
    actionRotation = source.actionRotation;
    useRootOffset = source.useRootOffset;
    rootOffset = source.rootOffset;
    endCallback = source.endCallback;
    endNotified = source.endNotified;
    channelCallback = source.channelCallback;
    channelWord = source.channelWord;
    keyFrameCallback = source.keyFrameCallback;
    notifyCount = source.notifyCount;
    notifyCallback = source.notifyCallback;
    channelEndCallback = source.channelEndCallback;
    customSequence = source.customSequence;
    customIndex = source.customIndex;
    notifyCallbacks = source.notifyCallbacks;
}
