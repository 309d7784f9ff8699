// Playing, stopping and seeking actions on a skeletal instance: which channel a sequence goes
// to and what becomes of what was playing, the plays kept until the animation set has loaded,
// rates, seeks and the questions whether an action still plays.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Time differences below this count as the same position.
constexpr float PLAY_SAME_TIME = 0.0001f;
// Most plays kept while the animation set loads.
constexpr size_t PLAY_MAX_DELAYED = 3;

// Rates are held to 0..100. The negated test also turns NaN into 0, which a plain `rate <= 0`
// would let through: -2 and NaN give 0, 1.5 stays, 250 gives 100.
float PlayLimitRate(float rate)
{
    if (!(rate > 0.0f))
        return 0.0f;
    return std::min(rate, 100.0f);
}

// Compares names, not pointers, so two sequence objects carrying the same name count as one. A
// null on either side is never a match, not even null against null.
int32_t PlaySameName(const SAnimSequence* a, const SAnimSequence* b)
{
    return a != nullptr && b != nullptr && std::strcmp(a->GetName(), b->GetName()) == 0 ? 1 : 0;
}

int32_t PlayIsLoaded(const SGraphicObject* object)
{
    return object != nullptr && object->IsLoaded() != 0 ? 1 : 0;
}

const char* PlayOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

// A channel stepping through a custom list answers to the name of the list, not to that of the
// entry it is playing. The channel's active flag is not looked at, so callers that care test it
// themselves.
int32_t SSkeletalInstance::PlaysSequenceNamed(const SMeshAnimChannel& channel, const char* name)
{
    const SAnimSequence* playing =
        channel.customSequence != nullptr ? channel.customSequence : channel.sequence;
    return playing != nullptr && name != nullptr && std::strcmp(playing->GetName(), name) == 0 ? 1
                                                                                               : 0;
}

// Turns a request into a kept play that ApplyPendingRequests can start later. Only one of the two
// names is stored, and bySequence records which, so the replay knows whether to go through
// PlaySequence or through the action lookup again. The custom list and entry index are not stored;
// PlaySequence works them out anew.
void SSkeletalInstance::QueueDelayedPlay(const SSequencePlayDesc& request, int32_t bySequence)
{
    // The replay of the queue never queues again.
    if ((flags & FLAG_REPLAYING) != 0)
        return;
    SDelayPlatAction play;
    // The request only borrows its name pointers, so the text has to be copied before the caller's
    // string goes. PlayOrEmpty is needed because a std::string must not be assigned from a null
    // pointer.
    play.name = PlayOrEmpty(bySequence != 0 ? request.sequenceName : request.actionName);
    play.loop = static_cast<int32_t>(request.loop);
    play.rate = request.rate;
    play.valid = 1;
    play.bySequence = bySequence;
    play.bodyPart = static_cast<int32_t>(request.bodyPart);
    play.kind = static_cast<int32_t>(request.kind);
    play.overlayWeight = request.overlayWeight;
    play.requestValue = request.requestValue;
    play.holdTime = request.holdTime;
    play.actionFlags = request.actionFlags;
    play.actionRotation = request.actionRotation;
    delayedRequests.QueuePlay(play, PLAY_MAX_DELAYED);
}

// Resolves an action to its sequence and hands over to PlaySequence. The play is put off in two
// cases: the animation set is not ready, or it is ready but lacks the mapped sequence. An action
// that maps to no sequence is dropped without being queued.
void SSkeletalInstance::PlayActionByName(const char* actionName, uint32_t kind, uint32_t loop,
                                         uint32_t bodyPart, int32_t requestValue,
                                         uint32_t actionFlags, const SQuaternion& actionRotation,
                                         float overlayWeight, float rate, float holdTime)
{
    if (mesh == nullptr)
        return;
    if (actionName == nullptr)
    {
        SGraphicOutputLine("Waring: ActionName is null, play anim failed");
        return;
    }
    SSequencePlayDesc request;
    request.kind = kind;
    request.loop = loop;
    request.actionName = actionName;
    request.bodyPart = bodyPart;
    request.rate = rate;
    request.overlayWeight = overlayWeight;
    request.requestValue = requestValue;
    request.holdTime = holdTime;
    request.actionFlags = actionFlags;
    request.actionRotation = actionRotation;
    if (IsAnimationReady() == 0)
    {
        QueueDelayedPlay(request, 0);
        return;
    }
    const char* sequenceName = GetActionSequenceName(actionName);
    if (sequenceName == nullptr)
        return;
    if (HasSequence(sequenceName) == 0)
    {
        // Queued by action name, so the replay looks the mapping up again. If the sequence is
        // still absent then, this call is reached once more, but FLAG_REPLAYING makes it do
        // nothing, which keeps the request from circling for ever.
        QueueDelayedPlay(request, 0);
        return;
    }
    request.sequenceName = sequenceName;
    PlaySequence(request);
}

// Entry point for plays by sequence: limits the rate, queues if needed, unfolds a custom list,
// picks channel 0 or 1 and starts it. The request is changed on the way. A null result does not
// have to mean failure: it also comes back when the play was queued or when the same looping
// action simply goes on.
SMeshAnimChannel* SSkeletalInstance::PlaySequence(SSequencePlayDesc& request)
{
    // Limited before anything else so that a queued play, an overlay and a normal play all carry a
    // rate within 0..100.
    request.rate = PlayLimitRate(request.rate);
    if (mesh == nullptr)
        return nullptr;
    if (IsAnimationReady() == 0)
    {
        QueueDelayedPlay(request, 1);
        return nullptr;
    }
    // A new order from the logic replaces the plays still waiting.
    if ((flags & FLAG_FACADE_PLAY) != 0)
        delayedRequests.ClearPlays();
    // Overlays live on channel 2 and leave here, so they neither disturb channels 0 and 1 nor have
    // custom lists unfolded.
    if (request.kind == SSequencePlayDesc::KIND_OVERLAY)
        return PlayOverlaySequence(request.sequenceName, request.loop, request.actionName,
                                   request.bodyPart, request.overlayWeight, request.rate);
    SAnimSequence* sequence = FindSequence(request.sequenceName);
    if (sequence == nullptr)
        return nullptr;
    // A custom sequence is a list of other sequences. The request is rewritten to the first entry
    // and sent through this method again, so `sequence` is then the entry and
    // request.customSequence the list.
    if (sequence->useCustomSequences != 0)
    {
        customLoopOverrides.clear();
        // Lists do not nest: if an entry is itself a list, request.customSequence is already set
        // on the second pass and the play is given up. This also bounds the recursion to one extra
        // call.
        if (request.customSequence != nullptr || sequence->customSequences.empty())
            return nullptr;
        request.customSequence = sequence;
        request.entryIndex = 0;
        request.sequenceName = sequence->customSequences[0].sequenceName.c_str();
        rootMoveEnabled = 0;
        // The list gets its trigger owner here, since the second pass registers this instance only
        // for the entry's own sequence.
        AddSequenceTriggerOwner(sequence);
        return PlaySequence(request);
    }
    if (request.customSequence != nullptr)
    {
        // Mode 2 switches root movement off and zeroes both offsets; mode 1 switches it on and
        // takes the list's offset, plus the entry's own if it has one. With another mode the
        // values stay as they are, which for a freshly started list means root movement is off.
        const std::vector<SCustomSequence>& entries = request.customSequence->customSequences;
        if (request.entryIndex < entries.size())
        {
            const SCustomSequence& entry = entries[request.entryIndex];
            if (entry.moveMode == 2)
            {
                rootMoveEnabled = 0;
                customRootOffset = SVector3::ZERO;
                customSequenceRootOffset = SVector3::ZERO;
            }
            else if (entry.moveMode == 1)
            {
                rootMoveEnabled = 1;
                customSequenceRootOffset = request.customSequence->customRootOffset;
                if (entry.hasRootOffset == 1)
                    customRootOffset = entry.rootOffset;
            }
        }
    }
    else
    {
        rootMoveEnabled = 0;
    }
    // These three are read before the channel choice, because choosing may stop channels or move
    // an action from one to the other. StartChosenChannel needs the state from before that.
    const int32_t channel0WasActive = channels[0].active;
    SAnimSequence* channel1Before = channels[1].active != 0 ? channels[1].sequence : nullptr;
    const int32_t both = channels[0].active != 0 && channels[1].active != 0 ? 1 : 0;
    // Body part 0 goes to channel 1, any other part to channel 0.
    SMeshAnimChannel* chosen = request.bodyPart == 0 ? ChooseUpperChannel(request, sequence, both)
                                                     : ChooseLowerChannel(request, sequence, both);
    if (chosen == nullptr)
        return nullptr;
    // A plain replace switches without a transition. It comes after the choice because the
    // EndChannel calls made there go through StartBlend.
    if (request.kind == SSequencePlayDesc::KIND_REPLACE)
        transition.weight.active = 0;
    AddSequenceTriggerOwner(sequence);
    if (animation == nullptr)
        return nullptr;
    return StartChosenChannel(*chosen, request, sequence, channel0WasActive, channel1Before);
}

// The same looping action asked again on `chosen`: only its settings change and its time goes
// on; the other channel playing the same sequence is brought to that time (its old pose fading
// out when the fade channel is free). 1 when it was the same action.
int32_t SSkeletalInstance::KeepSameLoopingAction(const SSequencePlayDesc& request,
                                                 const SAnimSequence* sequence,
                                                 SMeshAnimChannel& chosen, int32_t chosenBodyPart,
                                                 SMeshAnimChannel& other, int32_t otherBodyPart)
{
    // Going through a std::string makes a null action name compare equal to an empty one.
    const std::string actionName = PlayOrEmpty(request.actionName);
    // Both the running and the new play must loop. A one-shot asked for again is not kept and
    // starts over. The rate, hold time and turn of the request are not taken over when the action
    // is kept.
    if (PlaySameName(chosen.sequence, sequence) == 0 || chosen.actionName != actionName ||
        chosen.loop == 0 || request.loop == 0)
        return 0;
    chosen.loop = static_cast<int32_t>(request.loop);
    chosen.bodyPart = chosenBodyPart;
    chosen.actionName = actionName;
    chosen.requestValue = request.requestValue;
    // Brings both halves of the body into step. With `chosen` at 0.40 and `other` at 0.10 the gap
    // of 0.30 is above the limit, so `other` jumps to 0.40, and the pose it leaves fades out on
    // channel 2.
    if (other.active != 0 && PlaySameName(other.sequence, sequence) != 0 &&
        std::fabs(other.time - chosen.time) > PLAY_SAME_TIME)
    {
        // Channel 2 also carries overlays, so a busy one is left alone and the jump happens
        // without a fade.
        if (channels[2].active == 0)
            MakeFadeOutCopy(other, otherBodyPart);
        other.time = chosen.time;
    }
    SyncLinkedAttachmentActions();
    return 1;
}

// Prepares channel 0 for a lower-body or whole-body play and returns it, or null when
// KeepSameLoopingAction has dealt with the request. Whatever must make way is blended out and
// stopped here; the new sequence itself is put in by StartChosenChannel.
SMeshAnimChannel* SSkeletalInstance::ChooseLowerChannel(const SSequencePlayDesc& request,
                                                        const SAnimSequence* sequence, int32_t both)
{
    SMeshAnimChannel& base = channels[0];
    SMeshAnimChannel& upper = channels[1];
    // A channel playing alone covers the whole body (2). When both were playing, channel 0 stands
    // for the lower part (1) and channel 1 for the upper (0). `both` is from before any change
    // below.
    const int32_t baseBodyPart = both != 0 ? 1 : 2;
    const int32_t upperBodyPart = both != 0 ? 0 : 2;
    const uint32_t kind = request.kind;
    if (request.bodyPart == 1 && kind == SSequencePlayDesc::KIND_LAYER && base.active != 0 &&
        upper.active == 0)
    {
        // The whole-body action goes on as the upper body under the new lower-body one.
        upper.CopyBlend(base);
        // With base switched off, the same-action check further down is skipped, so the new
        // lower-body play starts afresh even if it names the action just moved to `upper`.
        base.active = 0;
        base.ResetTrigger();
    }
    if (kind == SSequencePlayDesc::KIND_REPLACE || kind == SSequencePlayDesc::KIND_REPLACE_BLENDED)
    {
        if (base.active != 0)
        {
            // The blend has to start first, as StopIndexChannel clears the sequence and weight of
            // the channel. The stop is then asked for without a transition, since the blend has
            // already been started.
            EndChannel(base, baseBodyPart);
            StopIndexChannel(0, 0, 0);
        }
        if (upper.active != 0)
        {
            if (kind == SSequencePlayDesc::KIND_REPLACE_BLENDED)
                EndChannel(upper, upperBodyPart);
            // Channel 0 is stopped by now, so channel 1 counts as whole body while it is being
            // stopped. It gets its usual part 0 back afterwards, ready for the next upper-body
            // play.
            upper.bodyPart = 2;
            StopIndexChannel(1, 0, 0);
            upper.bodyPart = 0;
        }
    }
    if (base.active != 0)
    {
        // Not reached with anything to keep after a replace: both replace kinds have already
        // stopped base, so a looping action requested that way restarts on this channel.
        if (KeepSameLoopingAction(request, sequence, base, 2, upper, upperBodyPart) != 0)
            return nullptr;
        EndChannel(base, baseBodyPart);
        StopIndexChannel(0, 0, 0);
    }
    else if (upper.active != 0 && kind == SSequencePlayDesc::KIND_LAYER)
    {
        // The lower body fades from the upper channel's pose.
        StartBlend(upper, 1);
    }
    base.bodyPart = 2;
    return &base;
}

// The counterpart for channel 1. Example: a run plays alone on channel 0 and a wave is layered on
// the upper body. `both` is 0 and `upper` idle, so StartBlend takes the run's pose for part 0, the
// run goes on, and channel 1 is returned for the wave.
SMeshAnimChannel* SSkeletalInstance::ChooseUpperChannel(const SSequencePlayDesc& request,
                                                        const SAnimSequence* sequence, int32_t both)
{
    SMeshAnimChannel& base = channels[0];
    SMeshAnimChannel& upper = channels[1];
    const int32_t baseBodyPart = both != 0 ? 1 : 2;
    const int32_t upperBodyPart = both != 0 ? 0 : 2;
    const uint32_t kind = request.kind;
    // An action alone on channel 1 moves down to channel 0, so that it goes on beneath the new
    // upper-body play instead of being replaced by it.
    if (kind == SSequencePlayDesc::KIND_LAYER && upper.active != 0 && base.active == 0)
    {
        base.CopyBlend(upper);
        upper.active = 0;
        upper.ResetTrigger();
    }
    if (kind == SSequencePlayDesc::KIND_REPLACE || kind == SSequencePlayDesc::KIND_REPLACE_BLENDED)
    {
        if (kind == SSequencePlayDesc::KIND_REPLACE_BLENDED && base.active != 0)
            EndChannel(base, baseBodyPart);
        // No active test is needed, as StopIndexChannel returns at once for an idle channel. Only
        // channel 0 is stopped here: `upper` stays active, so even a replace can end up keeping a
        // looping upper-body action that is asked for again.
        StopIndexChannel(0, 0, 1);
    }
    if (upper.active != 0)
    {
        if (KeepSameLoopingAction(request, sequence, upper, 0, base, baseBodyPart) != 0)
            return nullptr;
        EndChannel(upper, upperBodyPart);
        // With nothing on channel 0 the upper channel was covering the whole body, and it is
        // stopped as such. Part 0 is set again before the channel is returned.
        if (base.active == 0)
            upper.bodyPart = 2;
        StopIndexChannel(1, 0, 0);
    }
    else if (base.active != 0 && kind == SSequencePlayDesc::KIND_LAYER)
    {
        StartBlend(base, 0);
    }
    upper.bodyPart = 0;
    return &upper;
}

// Puts the sequence into the chosen channel and applies the request's settings. The order matters:
// times and rate must be final before the triggers are given the channel, and RescaleLogicMove
// comes last because it reads the channel's new rate and sequence.
SMeshAnimChannel* SSkeletalInstance::StartChosenChannel(SMeshAnimChannel& channel,
                                                        SSequencePlayDesc& request,
                                                        SAnimSequence* sequence,
                                                        int32_t channel0WasActive,
                                                        SAnimSequence* channel1Before)
{
    SMeshAnimChannel& other = channels[ChannelIndex(channel) == 0 ? 1 : 0];
    // Read now because useRootOffset is overwritten below, where the old value decides whether the
    // root offset has to be fetched.
    const int32_t rootOffsetBefore = channel.useRootOffset;
    channel.endNotified = 0;
    if (StartChannel(channel, other, request.actionName, sequence,
                     static_cast<int32_t>(request.bodyPart), static_cast<int32_t>(request.loop),
                     request.customSequence, request.rate, request.entryIndex) == 0)
        return nullptr;
    // Channel times are fractions of the whole sequence, so an entry of a custom list ends at its
    // own last frame: endFrame 30 of 120 frames gives an endTime of 0.25.
    if (channel.customSequence != nullptr &&
        channel.customIndex < channel.customSequence->customSequences.size())
        channel.endTime =
            static_cast<float>(
                channel.customSequence->customSequences[channel.customIndex].endFrame) /
            static_cast<float>(sequence->frameCount);
    SwitchOwnerStaticAttachments();
    channel.holdTime = request.holdTime;
    // When both channels play the same sequence, the new one joins at the other's time, so that
    // upper and lower body do not drift apart.
    if (channels[0].sequence != nullptr && channels[0].sequence == channels[1].sequence)
        channel.time = other.time;
    channel.requestValue = request.requestValue;
    channel.rate = request.rate;
    // Must follow the time change above, so that the channel starts with no span between its
    // previous and current time.
    channel.prevTime = channel.time;
    uint32_t count = 0;
    SMeshAnimTrigger** triggers =
        mesh->config != nullptr
            ? mesh->config->GetSequenceTriggersByName(sequence->GetName(), &count)
            : nullptr;
    // Only triggers that count this instance as theirs and have fireMode 0 are told at once.
    // PlaySequence has already registered the instance through AddSequenceTriggerOwner.
    for (uint32_t i = 0; triggers != nullptr && i < count; ++i)
        if (triggers[i] != nullptr && triggers[i]->IsForOwner(this) != 0 &&
            triggers[i]->fireMode == 0)
            triggers[i]->OnOwnerAttached(this, &channel);
    if (isAttachment == 0)
        SyncLinkedAttachmentActions();
    channel.actionFlags = request.actionFlags;
    channel.actionRotation = request.actionRotation;
    // Bit 0 marks an action with a turn of its own, which StopIndexChannel later hands to the
    // node. If no other channel plays, the separate upper-body turn is dropped.
    if ((request.actionFlags & 1u) != 0 && other.active == 0)
    {
        upperBodyTurn.ClearChanges();
        flags &= ~FLAG_UP_ROTATION;
    }
    // Lower-body, whole-body and blended-replace plays follow the sequence's own flag. An
    // upper-body plain replace uses the offset only when channel 0 was idle and the sequence
    // changes from flag 0 on channel 1 to flag 1. An upper-body layer gets 0.
    int32_t rootOffset = 0;
    if (request.bodyPart != 0 || request.kind == SSequencePlayDesc::KIND_REPLACE_BLENDED)
        rootOffset = static_cast<int32_t>(sequence->rootTranslationFlag);
    else if (request.kind == SSequencePlayDesc::KIND_REPLACE)
        rootOffset = channel0WasActive == 0 && channel1Before != nullptr &&
                             channel1Before->rootTranslationFlag == 0 &&
                             sequence->rootTranslationFlag == 1
                         ? 1
                         : 0;
    channel.useRootOffset = rootOffset;
    // The offset is fetched only when its use changes to a new nonzero value. If it was already in
    // use, the channel keeps the offset it has.
    if (rootOffset != 0 && rootOffset != rootOffsetBefore)
        channel.rootOffset = GetSequenceRootOffset(sequence);
    RescaleLogicMove(channel);
    return &channel;
}

// Keeps a movement driven by game logic in step with the animation when the playing rate changes.
// It does nothing unless the channel plays the very sequence the move is tied to, directly or as a
// custom list.
void SSkeletalInstance::RescaleLogicMove(const SMeshAnimChannel& channel)
{
    SQuadraticInterpolation<SVector3>* move = m_positionBlend.get();
    if (move == nullptr || move->active == 0 || move->name.empty() || animation == nullptr)
        return;
    // The move names the sequence whose speed drives it, or the action that maps to one.
    SAnimSequence* sequence = animation->FindSequence(move->name.c_str());
    if (sequence == nullptr)
        sequence = animation->FindSequence(GetActionSequenceName(move->name.c_str()));
    const float moveRate = m_logicMoveRequest.rate;
    // Besides filtering out foreign channels, these tests keep the divisions below finite: both
    // rates are above zero and the speed is not zero.
    if (sequence == nullptr || channel.rate == moveRate || !(moveRate > 0.0f) ||
        !(channel.rate > 0.0f) || move->speed.LengthSquared() == 0.0f ||
        (channel.sequence != sequence && channel.customSequence != sequence))
        return;
    // Example: speed 3, total 12, travelled 6, rate going from 1 to 2. Speed becomes 6, the
    // remaining 6 units take 1 second instead of 2, and the move restarts with total 6 and nothing
    // travelled.
    move->speed = move->speed * (channel.rate / moveRate);
    // The rest of the way at the new speed, from where the node stands now.
    const SVector3 remaining = move->total - move->travelled;
    move->duration = static_cast<double>(remaining.Length() / move->speed.Length());
    move->total = remaining;
    move->travelled = SVector3::ZERO;
    move->step = SVector3::ZERO;
    move->elapsed = 0.0;
    // Remembering the new rate makes a second call with the same channel rate do nothing; without
    // it the speed would be scaled again each time.
    m_logicMoveRequest.rate = channel.rate;
}

// Starts the blend from the channel's pose but leaves the channel itself running. Stopping it is
// up to the caller and must come afterwards.
void SSkeletalInstance::EndChannel(SMeshAnimChannel& channel, int32_t bodyPart)
{
    // The sequence's triggers waiting for the end come with the trigger-firing work.
    StartBlend(channel, bodyPart);
}

// Overwrites channel 2 with a frozen copy: speed 0 holds the pose while its weight goes from 1
// down to 0. The caller has to check that channel 2 is free.
void SSkeletalInstance::MakeFadeOutCopy(const SMeshAnimChannel& source, int32_t bodyPart)
{
    SMeshAnimChannel& copy = channels[2];
    copy.CopyBlend(source);
    copy.blendingIn = 1;
    copy.weightTarget = 0.0f;
    copy.weightStep = -1.0f;
    copy.weight = 1.0f;
    copy.speed = 0.0f;
    copy.bodyPart = bodyPart;
}

// Fills channel 2 directly, without the choosing and blending that channels 0 and 1 go through.
// The weight is the caller's and is set at once.
SMeshAnimChannel* SSkeletalInstance::PlayOverlaySequence(const char* sequenceName, uint32_t loop,
                                                         const char* actionName, uint32_t bodyPart,
                                                         float weight, float rate)
{
    SAnimSequence* sequence = FindSequence(sequenceName);
    if (sequence == nullptr)
        return nullptr;
    AddSequenceTriggerOwner(sequence);
    if (animation == nullptr)
        return nullptr;
    SMeshAnimChannel& overlay = channels[2];
    overlay.endNotified = 0;
    overlay.weight = weight;
    // A sequence without frames is turned away here because the frame count is the divisor below.
    const uint32_t frames = GetSequenceFrameCount(sequence);
    if (frames == 0)
        return nullptr;
    // Speed in whole sequences per second, as time runs from 0 to 1: 30 frames per second over 60
    // frames gives 0.5, so one pass takes two seconds at rate 1.
    const float baseSpeed = sequence->frameRate / static_cast<float>(frames);
    overlay.sequence = sequence;
    overlay.baseSpeed = baseSpeed;
    overlay.actionName = PlayOrEmpty(actionName);
    overlay.bodyPart = static_cast<int32_t>(bodyPart);
    // A one-shot at rate 0 takes the other branch and becomes a still pose: time, speed and end
    // are all 0. A loop comes in here even at rate 0.
    if (loop != 0 || rate > 0.0f)
    {
        overlay.speed = baseSpeed * rate;
        overlay.endTime = 1.0f;
        overlay.loop = loop != 0 ? 1 : 0;
        overlay.time = loop != 0 ? 0.0001f : 0.001f;
    }
    else
    {
        overlay.endTime = 0.0f;
        overlay.loop = 0;
        overlay.speed = 0.0f;
        overlay.time = 0.0f;
    }
    overlay.active = 1;
    overlay.ResetTrigger();
    return &overlay;
}

// Index 0 or 1 stops one channel, -1 stops all three; other values are ignored, so an overlay
// cannot be stopped on its own here. An idle channel is left untouched. `transition` starts a
// blend before the channel is cleared, `clearCustom` also lets go of the custom list.
void SSkeletalInstance::StopIndexChannel(int32_t index, int32_t transition, int32_t clearCustom)
{
    if (index == -1)
    {
        // Stopping everything posts no end event and hands no turn to the node; both happen only
        // when a single channel is stopped.
        for (int32_t i = 0; i < 3; ++i)
        {
            SMeshAnimChannel& channel = channels[i];
            if (channel.active == 0 || channel.sequence == nullptr)
                continue;
            RemoveTriggerOwner(channel.sequence);
            if (i < 2)
                StopLinkedAttachmentActions(channel.sequence->GetName(), transition,
                                            i == 0 ? 1 : 0);
            if (transition != 0 && i == 0)
                EndChannel(channel, channels[1].active != 0 ? 1 : 2);
            else if (transition != 0 && i == 1)
                EndChannel(channel, channels[0].active != 0 ? 0 : 2);
            channel.actionName.clear();
            channel.speed = 0.0f;
            channel.weight = 0.0f;
            channel.active = 0;
            channel.sequence = nullptr;
            channel.ResetTrigger();
            if (clearCustom != 0)
            {
                RemoveTriggerOwner(channel.customSequence);
                channel.customSequence = nullptr;
                channel.customIndex = 0;
            }
        }
        // Catches a channel 2 that is active without a sequence, which the loop passed over.
        if (transition == 0)
            channels[2].active = 0;
        return;
    }
    if (index != 0 && index != 1)
        return;
    SMeshAnimChannel& channel = channels[index];
    if (channel.active == 0 || channel.sequence == nullptr)
        return;
    // A one-shot cut short still reports its end, once. It has to happen before the action name is
    // cleared, as the event carries it; endNotified and the emptied callback prevent a second
    // report.
    if (channel.endNotified == 0 && channel.loop == 0 && channel.endCallback.function != 0 &&
        IsRenderThreaded() != 0)
    {
        channel.ended = 1;
        PostAnimEvent(channel.endCallback, channel.actionName.c_str(), "StopIndexChannel", 0);
        channel.endCallback = SAnimCallback{};
        channel.endNotified = 1;
    }
    RemoveTriggerOwner(channel.sequence);
    // The linked attachments are found by the sequence's name, so this must come before the
    // sequence pointer is cleared.
    StopLinkedAttachmentActions(channel.sequence->GetName(), transition, index == 0 ? 1 : 0);
    if (transition != 0)
        EndChannel(channel, index == 0 ? (channels[1].active != 0 ? 1 : 2)
                                       : (channels[0].active != 0 ? 0 : 2));
    channel.sequence = nullptr;
    channel.active = 0;
    channel.speed = 0.0f;
    channel.actionName.clear();
    channel.weight = 0.0f;
    // Taken aside before ResetTrigger, because the turn is applied only after the channel has been
    // fully cleared.
    const uint32_t keptFlags = channel.actionFlags;
    const SQuaternion keptRotation = channel.actionRotation;
    channel.ResetTrigger();
    if (clearCustom != 0)
    {
        RemoveTriggerOwner(channel.customSequence);
        channel.customSequence = nullptr;
        channel.customIndex = 0;
    }
    // The action's turn stays with the node once the action is over.
    if ((keptFlags & 1u) != 0 && (index == 0 || channels[0].active == 0))
    {
        // The action's rotation is multiplied in front of the present orientation. Normalising the
        // factors and the product keeps rounding errors from building up over many actions.
        const SQuaternion turned = keptRotation.Normalised() * GetOrientation().Normalised();
        SetOrientation(turned.Normalised());
        NotifyMoved();
    }
    SyncLinkedAttachmentActions();
    SwitchOwnerStaticAttachments();
}

// Stops channels 0 and 1 by action or sequence name; both may match. An empty or null name stops
// everything, and then always with a blend, whatever `transition` says.
void SSkeletalInstance::StopChannelByName(const char* name, int32_t bySequence, int32_t transition)
{
    if (name == nullptr || name[0] == '\0')
    {
        StopIndexChannel(-1, 1, 1);
        UpdateMoveType();
        return;
    }
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        const int32_t matches = bySequence != 0 ? PlaysSequenceNamed(channel, name)
                                                : (channel.actionName == name ? 1 : 0);
        if (matches != 0)
            StopIndexChannel(index, transition, 1);
    }
    UpdateMoveType();
}

// The speed is derived from baseSpeed rather than from the current speed, so repeated changes do
// not multiply up: base 0.5 at rate 2 gives 1.0, then at rate 1 gives 0.5 again.
void SSkeletalInstance::SetChannelRate(SMeshAnimChannel& channel, float rate)
{
    channel.rate = rate;
    channel.speed = rate * channel.baseSpeed;
    // The end is set anew along with the speed: the entry's last frame as a fraction for a custom
    // list (45 of 90 gives 0.5), otherwise the full length.
    const SAnimSequence* custom = channel.customSequence;
    if (custom != nullptr && channel.sequence != nullptr && channel.sequence->frameCount != 0 &&
        channel.customIndex < custom->customSequences.size())
        channel.endTime =
            static_cast<float>(custom->customSequences[channel.customIndex].endFrame) /
            static_cast<float>(channel.sequence->frameCount);
    else
        channel.endTime = 1.0f;
}

// An empty name, or anyName, means every active channel of the two; otherwise only channels
// playing that action. Overlays on channel 2 keep their speed.
void SSkeletalInstance::SetActionRateByName(const char* name, int32_t anyName, float rate)
{
    rate = PlayLimitRate(rate);
    const int32_t named = name != nullptr && name[0] != '\0' ? 1 : 0;
    // Only one rate is kept while the set loads, so a later call replaces an earlier one. Without
    // a name the change is not kept but applied at once to the channels and the waiting plays.
    if (named != 0 && IsAnimationReady() == 0)
    {
        flags |= FLAG_PENDING_RATE;
        if (anyName != 0)
            flags |= FLAG_PENDING_RATE_ANY;
        else
            flags &= ~FLAG_PENDING_RATE_ANY;
        pendingRateAction = name;
        pendingRate = rate;
        return;
    }
    if (named != 0 && anyName == 0 && GetActionSequenceName(name) == nullptr)
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        if (named == 0 || anyName != 0 || channel.actionName == name)
        {
            SetChannelRate(channel, rate);
            RescaleLogicMove(channel);
        }
    }
    // Plays still in the queue get the rate too, or they would start later at the old one.
    delayedRequests.SetPlaysRate(anyName, named, name, rate);
}

void SSkeletalInstance::SeekBy(float seconds)
{
    // The mesh is tested first because the other two tests read through it. A mesh without an
    // animation passes, but one without a config does not.
    const int32_t ready = PlayIsLoaded(mesh) != 0 &&
                          (mesh->animation == nullptr || mesh->animation->IsLoaded() != 0) &&
                          PlayIsLoaded(mesh->config) != 0;
    // The time is kept for ApplyPendingRequests, and a later seek replaces it. There is no return
    // here: whatever the channels already hold is advanced now as well.
    if (ready == 0)
    {
        flags |= FLAG_PENDING_SEEK;
        pendingSeekTime = seconds;
    }
    flags |= FLAG_SEEKING;
    AdvanceChannels(0, seconds);
    // Attached skeletal instances seek by the same amount, and through them their own attachments.
    // The cast skips attached nodes of other kinds.
    for (auto& group : attachGroups)
        for (auto& attachment : group.second)
            if (attachment.second != nullptr)
                if (SSkeletalInstance* attached = dynamic_cast<SSkeletalInstance*>(
                        static_cast<SSkelAttached*>(attachment.second)->node))
                    attached->SeekBy(seconds);
    // The frame of the seek: pose, triggers and attachments without a second channel step.
    Update(seconds);
    flags &= ~FLAG_SEEKING;
}

// Answers 1 when the action is over or unknown and 0 while it plays. A null name, an unloaded mesh
// and an unmapped action all give 1, so a caller waiting for the end is not held up.
int32_t SSkeletalInstance::CheckAction(const char* name, int32_t bySequence)
{
    if (PlayIsLoaded(mesh) == 0 || name == nullptr)
        return 1;
    const char* sequenceName = bySequence != 0 ? name : GetActionSequenceName(name);
    if (sequenceName == nullptr)
        return 1;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        // Asked by action, a channel also matches through the sequence: if two actions map to the
        // same sequence, asking for one finds the other playing.
        const int32_t matches = (bySequence == 0 && channel.actionName == name) ||
                                PlaysSequenceNamed(channel, sequenceName) != 0;
        // The first matching channel decides. Speed 0 counts as over, so an action held at rate 0
        // gives 1.
        if (matches != 0)
            return channel.speed <= 0.0f || channel.active == 0 ? 1 : 0;
    }
    return 1;
}

// The same question by checksum, but with a different answer for one-shots: only a looping match
// with a speed above 0 gives 0, while a one-shot gives 1 even as it runs.
int32_t SSkeletalInstance::CheckActionCrc(uint32_t nameCrc, int32_t bySequence)
{
    if (PlayIsLoaded(mesh) == 0)
        return 1;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        // The sequence checksum counts only while the channel holds a sequence or list, so a value
        // left from an earlier play does not match.
        const int32_t playing = channel.sequence != nullptr || channel.customSequence != nullptr;
        const int32_t matches = (bySequence == 0 && channel.actionCrc == nameCrc) ||
                                (playing != 0 && channel.sequenceCrc == nameCrc);
        if (matches == 0)
            continue;
        if (channel.speed <= 0.0f)
            return 1;
        return channel.loop != 0 ? 0 : 1;
    }
    return 1;
}

// Registers this instance with the sequence's triggers, limited to those with wakeOnPlay set.
// StopIndexChannel undoes it through RemoveTriggerOwner.
void SSkeletalInstance::AddSequenceTriggerOwner(SAnimSequence* sequence)
{
    if (sequence == nullptr || mesh == nullptr || mesh->config == nullptr)
        return;
    uint32_t count = 0;
    SMeshAnimTrigger** triggers =
        mesh->config->GetSequenceTriggersByName(sequence->GetName(), &count);
    for (uint32_t i = 0; triggers != nullptr && i < count; ++i)
        if (triggers[i] != nullptr && triggers[i]->wakeOnPlay != 0)
            triggers[i]->AddOwner(this);
}

// Gives the first position key of the first track, put through the mesh matrix, as a ground offset
// with height 0. With no rotation or scale and a mesh shift of 2 along x, a key (1, 5, 3) gives
// (3, 0, 3). Anything not loaded or without keys gives zero.
SVector3 SSkeletalInstance::GetSequenceRootOffset(SAnimSequence* sequence)
{
    if (sequence == nullptr || PlayIsLoaded(mesh) == 0 || animation == nullptr ||
        animation->IsLoaded() == 0)
        return SVector3::ZERO;
    // Looked up by name in this instance's own animation set, so the key comes from there and not
    // from the object passed in.
    SAnimSequence* found = animation->FindSequence(sequence->GetName());
    if (found == nullptr || found->tracks.keyTracks.empty() ||
        found->tracks.keyTracks[0].positions.empty())
        return SVector3::ZERO;
    const SVector3& key = found->tracks.keyTracks[0].positions[0];
    const SMatrix4 matrix = mesh->GetMeshMatrix();
    const float* m = matrix.m;
    // The key is a row vector with w = 1, so the shift sits in elements 12 to 14. The y row is
    // left out because the result's height is fixed at 0.
    const float x = key.x * m[0] + key.y * m[4] + key.z * m[8] + m[12];
    const float z = key.x * m[2] + key.y * m[6] + key.z * m[10] + m[14];
    float w = key.x * m[3] + key.y * m[7] + key.z * m[11] + m[15];
    if (w == 0.0f)
        w = 1.0f;
    return SVector3{x / w, 0.0f, z / w};
}

// Replays what was asked for before the animation set had loaded: plays first, then the seek, the
// rate and the sleeps. The seek and the rate work on channels that the plays have to fill first.
void SSkeletalInstance::ApplyPendingRequests()
{
    flags |= FLAG_REPLAYING;
    // The replays may queue nothing, but end triggers look at the list: it is taken whole.
    const std::vector<SDelayPlatAction> plays = delayedRequests.TakePlays();
    for (const SDelayPlatAction& play : plays)
    {
        if (play.valid == 0)
            continue;
        // An attachment takes the kept name as a sequence name even if it was queued as an action.
        if (play.bySequence != 0 || isAttachment != 0)
        {
            SSequencePlayDesc request;
            request.kind = static_cast<uint32_t>(play.kind);
            request.sequenceName = play.name.c_str();
            request.loop = static_cast<uint32_t>(play.loop);
            request.bodyPart = static_cast<uint32_t>(play.bodyPart);
            request.rate = play.rate;
            request.overlayWeight = play.overlayWeight;
            request.requestValue = play.requestValue;
            request.holdTime = play.holdTime;
            request.actionFlags = play.actionFlags;
            request.actionRotation = play.actionRotation;
            PlaySequence(request);
        }
        else
        {
            PlayActionByName(play.name.c_str(), static_cast<uint32_t>(play.kind),
                             static_cast<uint32_t>(play.loop), static_cast<uint32_t>(play.bodyPart),
                             play.requestValue, play.actionFlags, play.actionRotation,
                             play.overlayWeight, play.rate, play.holdTime);
        }
        // Set after the play, so that the trigger meets the channel just started and not the one
        // before it.
        if (play.endTriggerName[0] != '\0')
            SetAnimEndTrigger(play.endTrigger, play.endTriggerName);
    }
    delayedRequests.ClearPlays();
    flags &= ~FLAG_REPLAYING;
    if ((flags & FLAG_PENDING_SEEK) != 0)
    {
        // Cleared before the call, because SeekBy sets the flag again if the resources are still
        // not ready; clearing it afterwards would lose that seek.
        flags &= ~FLAG_PENDING_SEEK;
        SeekBy(pendingSeekTime);
    }
    if ((flags & FLAG_PENDING_RATE) != 0)
    {
        flags &= ~FLAG_PENDING_RATE;
        // A copy, since SetActionRateByName writes pendingRateAction again if the set is still not
        // ready, while its name argument would point into that same string.
        const std::string name = pendingRateAction;
        SetActionRateByName(name.c_str(), (flags & FLAG_PENDING_RATE_ANY) != 0 ? 1 : 0,
                            pendingRate);
    }
    // The sleeps kept before load go last, once the replayed plays have set the channels'
    // sequences; the list is taken whole so a sleep is never replayed twice.
    const std::vector<SSleepTriggerDelayDesc> sleeps = delayedRequests.TakeSleeps();
    for (const SSleepTriggerDelayDesc& sleep : sleeps)
        SleepTriggerNow(sleep.name.c_str(),
                        sleep.secondName.empty() ? nullptr : sleep.secondName.c_str());
}
