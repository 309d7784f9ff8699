// The three animation channels of a skeletal instance: starting a sequence on one, moving them
// on in time (loops, custom-sequence entries, holds, ends), the pose transition a stop leaves
// and the sampling of a bone's key-frame track.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/math/SMath.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/skeletal/instance/pose/SPoseMath.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Sequences of at most this many keys are searched key by key.
constexpr uint32_t TRACK_LINEAR_SEARCH_KEYS = 30;
// The shortest pose transition, seconds.
constexpr double BLEND_MIN_SECONDS = 0.16;

// A missing name gives 0, so a channel can be started without an action name.
uint32_t ChannelNameCrc(const char* name)
{
    if (name == nullptr)
        return 0;
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// The index of the key whose span holds frame `f` (n keys, n > 30): a halving step search.
uint32_t TrackSteppingSearch(const std::vector<float>& times, float f)
{
    // The first two tests settle the ends: a frame before the second key gives key 0, a frame at
    // or past the last key gives the last. They need at least two keys, which TrackKeyIndex
    // ensures.
    const uint32_t n = static_cast<uint32_t>(times.size());
    if (f < times[1])
        return 0;
    if (f >= times[n - 1])
        return n - 1;
    uint32_t c = (n - 1) / 2;
    uint32_t d = c;
    // With 41 keys at frames 0 to 40 and f = 33.2, c goes 20, 30, 35, 33 and stops, as 33.2 lies
    // between keys 33 and 34. The step d never falls below 1, so later rounds move key by key.
    for (int round = 0; round < 32; ++round)
    {
        // Keeps times[c + 1] below within the vector.
        if (c >= n - 1)
            return n - 1;
        if (d > 1)
            d /= 2;
        if (f < times[c])
            c = c > d ? c - d : 0;
        else if (f < times[c + 1])
            break;
        else
            c = std::min(c + d, n - 1);
    }
    return c;
}

// Returns the last key at or before the frame. With keys at 0, 10 and 20, frame 12 gives index 1
// and frame 20 gives index 2. Fewer than two keys give 0, so the caller must handle an empty track
// itself.
uint32_t TrackKeyIndex(const std::vector<float>& times, float f)
{
    const uint32_t n = static_cast<uint32_t>(times.size());
    if (n < 2)
        return 0;
    if (n <= TRACK_LINEAR_SEARCH_KEYS)
    {
        for (uint32_t i = 0; i + 1 < n; ++i)
            if (f < times[i + 1])
                return i;
        return n - 1;
    }
    return TrackSteppingSearch(times, f);
}
} // namespace

// Without a clock this stays 0. A channel started then carries start frame 0, and StartBlend takes
// it as started in the present frame and makes no transition.
uint32_t SSkeletalInstance::FrameCounter() const
{
    ISceneClock* sceneClock = SceneHost().Clock;
    return sceneClock != nullptr ? sceneClock->GetSceneFrameCounter() : 0;
}

int32_t SSkeletalInstance::IsRenderThreaded() const
{
    ISceneEvents* sceneEvents = SceneHost().Events;
    return sceneEvents != nullptr && sceneEvents->IsSceneThreaded() != 0 ? 1 : 0;
}

// Pointer difference: the channel must be an element of this instance's own array, not a copy.
int32_t SSkeletalInstance::ChannelIndex(const SMeshAnimChannel& channel) const
{
    return static_cast<int32_t>(&channel - channels);
}

// A custom sequence is as long as its entries together: entries of 20 and 30 frames give 50.
// StartChannel treats 0 as nothing to play.
uint32_t SSkeletalInstance::GetSequenceFrameCount(const SAnimSequence* sequence)
{
    if (sequence == nullptr)
        return 0;
    if (sequence->useCustomSequences == 0)
        return sequence->frameCount;
    uint32_t total = 0;
    for (const SCustomSequence& entry : sequence->customSequences)
        total += entry.frameCount;
    return total;
}

// Sets up a channel for a sequence, with time running from 0 to 1 over its length whatever its
// frame count. Returns 1 when the channel was started.
int32_t SSkeletalInstance::StartChannel(SMeshAnimChannel& channel, SMeshAnimChannel& other,
                                        const char* actionName, SAnimSequence* sequence,
                                        int32_t bodyPart, int32_t loop,
                                        SAnimSequence* customSequence, float rate,
                                        uint32_t entryIndex)
{
    // A sequence without frames leaves the channel as it was.
    const uint32_t frames = GetSequenceFrameCount(sequence);
    if (frames == 0)
        return 0;
    channel.actionCrc = ChannelNameCrc(actionName);
    channel.sequenceCrc = ChannelNameCrc(sequence->GetName());
    channel.customSequence = customSequence;
    channel.customIndex = entryIndex;
    const float frameRate = sequence->frameRate;
    float blendIn = 0.2f;
    // The blend-in is 2 percent of the sequence's length, at most 0.2 seconds. 90 frames at rate
    // 30 last 3 seconds and give 0.06; the limit is reached at 10 seconds.
    if (frameRate > 0.0f)
        blendIn = std::min(static_cast<float>(sequence->frameCount) / frameRate * 0.02f, 0.2f);
    const float count = static_cast<float>(frames);
    channel.sequence = sequence;
    // Share of the sequence played per second: rate 30 over 60 frames gives 0.5, or two seconds
    // for the whole. The division relies on the zero-frame check above.
    channel.baseSpeed = frameRate / count;
    channel.loop = loop != 0 ? 1 : 0;
    channel.actionName = actionName != nullptr ? actionName : "";
    channel.startFrame = FrameCounter();
    if (bodyPart != 2)
    {
        // Only a part of the body blends its weight in.
        channel.weight = 0.0f;
        channel.weightTarget = 1.0f;
        channel.blendInTime = loop != 0 ? 0.2f : blendIn;
        channel.weightStep = 1.0f;
        channel.blendingIn = 1;
    }
    channel.time = 0.0f;
    if (loop != 0 || rate > 0.0f)
    {
        channel.speed = channel.baseSpeed * rate;
        // The end is the start of the last frame, not 1: with 60 frames it is about 0.983. With a
        // single frame it is exactly 0, which the next test relies on.
        channel.endTime = 1.0f - 1.0f / count;
        if (channel.endTime == 0.0f)
        {
            // One frame: shown, never moving.
            channel.time = -1.0f / count;
            channel.speed = 0.0f;
        }
    }
    else
    {
        // Rate 0: the first frame, frozen.
        channel.endTime = 0.0f;
        channel.speed = 0.0f;
    }
    channel.active = 1;
    channel.prevTime = channel.time;
    // When the other channel already plays this sequence, the new one joins at its time, so both
    // show the same frame: with the other at 0.4 it starts at 0.4.
    if (other.active != 0 && other.sequence == sequence)
        channel.time = other.time;
    // Must follow the assignments above, because it reads the channel's active mark and its
    // sequences.
    UpdateMoveType();
    channel.ResetTrigger();
    return 1;
}

// Moves the channels in index order, which matters: channel 1 may copy the time channel 0 has just
// reached. Custom frames are worked out last, from the new times.
void SSkeletalInstance::AdvanceChannels(uint32_t muted, float seconds)
{
    for (int32_t index = 0; index < 3; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0 || channel.sequence == nullptr)
            continue;
        channel.triggersMuted = static_cast<int32_t>(muted);
        // A stopped channel is either frozen, with prevTime drawn level so that no time passes
        // between the two, or holding its last frame until the hold time runs out.
        if (channel.speed <= 0.0f)
        {
            if (channel.holding == 0)
            {
                channel.prevTime = channel.time;
                continue;
            }
            channel.holdElapsed += seconds;
            if (channel.holdElapsed > channel.holdTime)
                EndHold(index);
            continue;
        }
        AdvanceChannel(index, seconds);
    }
    UpdateCustomFrames();
}

// Ends the wait of a finished channel. The transition has to be captured before the stop, since
// StartBlend needs the channel active with its sequence and time in place.
void SSkeletalInstance::EndHold(int32_t index)
{
    SMeshAnimChannel& channel = channels[index];
    // The body part passed on depends on the other channel: 0 or 1 while that one is active, 2
    // when nothing else plays. Channel 2 gets no transition.
    if (index == 1)
        StartBlend(channel, channels[0].active != 0 ? 0 : 2);
    else if (index == 0)
        StartBlend(channel, channels[1].active != 0 ? 1 : 2);
    StopIndexChannel(index, 0, 0);
    channel.holding = 0;
    channel.holdElapsed = 1.0f;
    channel.active = 0;
}

// Spends the given seconds on one channel: first its weight, then its time, passing through loops
// and custom entries until the seconds are used up or the end is reached.
void SSkeletalInstance::AdvanceChannel(int32_t index, float seconds)
{
    SMeshAnimChannel& channel = channels[index];
    if (index != 0 && channel.blendingIn != 0 && seconds > 0.0f)
    {
        // With a blend-in of 0.2 seconds, a step of 0.05 adds a quarter of weightStep. The share
        // is capped at 1, and a blend time of 0 finishes in one step without a division.
        const float share = channel.blendInTime > 0.0f ? seconds / channel.blendInTime : 1.0f;
        channel.weight += channel.weightStep * std::min(share, 1.0f);
        if (index == 1 && channel.weight >= channel.weightTarget)
        {
            channel.weight = channel.weightTarget;
            channel.blendingIn = 0;
        }
        else if (index == 2 && channel.weight < 0.0f)
        {
            // A weight falling below zero, which takes a negative weightStep, switches channel 2
            // off.
            channel.active = 0;
        }
    }
    // Taken once before the loop, so prevTime to time covers the whole call and not just its last
    // pass.
    channel.prevTime = channel.time;
    channel.ended = 0;
    float remaining = seconds;
    const SMeshAnimChannel& base = channels[0];
    // At most eight passes, so a very short sequence under a long time step cannot keep the loop
    // busy; seconds left after that are dropped.
    for (int step = 0; step < 8 && remaining > 0.0f; ++step)
    {
        const float startTime = channel.time;
        if (startTime < 0.0f)
        {
            // Splits the step where time crosses 0. From -0.1 at speed 0.5 with 0.4 seconds,
            // reached is 0.1 and 0.2 seconds remain for the next pass.
            const float reached = startTime + channel.speed * remaining;
            if (reached < 0.0f)
            {
                channel.time = 0.0f;
                return;
            }
            remaining = reached * remaining / (reached - startTime);
            channel.time = 0.0f;
            continue;
        }
        // The upper body keeps step with the base channel playing the same sequence.
        const int32_t follows =
            index == 1 && base.active != 0 && base.sequence == channel.sequence ? 1 : 0;
        // The base channel was moved earlier in the same round, so its time is already the new
        // one; copying it keeps both from drifting apart.
        channel.time = follows != 0 ? base.time : startTime + channel.speed * remaining;
        if (channel.time < channel.endTime)
        {
            // The logic hears of an end one ring pass late: it is told a little ahead.
            if (channel.loop == 0 && channel.endNotified == 0 && IsChannelAtEnd(channel) != 0 &&
                channel.endCallback.function != 0 && IsRenderThreaded() != 0)
                ProcessAnimEnd(channel, 1);
            return;
        }
        if (channel.loop != 0)
        {
            // The call has already put the channel at its new start and returns the seconds left
            // over, which the next pass spends.
            remaining = LoopCustomEntry(channel, remaining, startTime);
            continue;
        }
        // Moves on to a following or repeating custom entry. Only when there is none does the
        // action really end below.
        if (NextCustomEntry(channel, &remaining, startTime) != 0)
            continue;
        // Drops the overshoot so that the last frame stays in view. Channels 0 and 1 remain active
        // at speed 0, while channel 2 goes inactive.
        channel.time = channel.endTime;
        if (index == 2)
            channel.active = 0;
        const SMeshAnimChannel& other = channels[index == 0 ? 1 : 0];
        if (index != 2 && other.active != 0 && other.speed > 0.0f)
        {
            // While the other body channel still moves, this one keeps its last pose for holdTime;
            // AdvanceChannels counts that time and calls EndHold.
            channel.holding = 1;
            channel.holdElapsed = 0.0f;
        }
        channel.prevTime = channel.endTime;
        channel.speed = 0.0f;
        // An early post cleared the callback, so it is never posted twice.
        if (channel.endCallback.function != 0)
            ProcessAnimEnd(channel, 0);
        return;
    }
}

int32_t SSkeletalInstance::IsChannelAtEnd(const SMeshAnimChannel& channel)
{
    if (channel.sequence == nullptr)
        return 0;
    // A tenth of a frame from the end counts as the end. With 60 frames and an end of 0.9833, time
    // 0.982 is 0.08 frames away and passes, while 0.98 is 0.2 away and does not.
    const float frames = static_cast<float>(channel.sequence->frameCount);
    if ((channel.endTime - channel.time) * frames > 0.1f)
        return 0;
    if (channel.customSequence == nullptr)
        return 1;
    // The end of an earlier entry is not the end of the action; only the last entry counts.
    return channel.customIndex + 1 >= channel.customSequence->customSequences.size() ? 1 : 0;
}

// An override set for the entry's index beats the flag stored in the sequence. The overrides are
// keyed by index alone, so one applies to whichever channel plays an entry of that number.
int32_t SSkeletalInstance::IsCustomEntryLooping(const SMeshAnimChannel& channel)
{
    auto found = customLoopOverrides.find(channel.customIndex);
    if (found != customLoopOverrides.end())
        return found->second;
    const SAnimSequence* custom = channel.customSequence;
    if (custom == nullptr || channel.customIndex >= custom->customSequences.size())
        return 0;
    return custom->customSequences[channel.customIndex].loop != 0 ? 1 : 0;
}

// Restarts a looping channel after it passed its end and returns the seconds not yet spent. A
// plain sequence wraps, a looping entry repeats, and otherwise the next entry is played.
float SSkeletalInstance::LoopCustomEntry(SMeshAnimChannel& channel, float remaining,
                                         float startTime)
{
    if (channel.customSequence == nullptr)
    {
        // prevTime stays, so the frame's trigger window wraps.
        const float travelled = channel.time - startTime;
        // From 0.9 at speed 0.5 with 0.4 seconds, time reaches 1.1. Past an end of 0.9833 that is
        // 0.1167 of the 0.2 travelled, so 0.2333 seconds remain. Without travel the answer is 0,
        // which avoids the division and ends the caller's loop.
        if (travelled > 0.0f)
            remaining = remaining * (channel.time - channel.endTime) / travelled;
        else
            remaining = 0.0f;
        channel.time = 0.0f;
        return remaining;
    }
    if (IsCustomEntryLooping(channel) != 0)
    {
        const float travelled = channel.time - startTime;
        remaining =
            travelled > 0.0f ? remaining * (channel.time - channel.endTime) / travelled : 0.0f;
        channel.time = 0.0f;
        // Unlike the plain loop above, a repeated entry also resets prevTime, so the span between
        // the two times does not wrap.
        channel.prevTime = 0.0f;
        return remaining;
    }
    // Turned into seconds with the old entry's speed, before PlayEntry restarts the channel,
    // because the next entry may run at another speed.
    float left = channel.speed > 0.0f ? (channel.time - channel.endTime) / channel.speed : 0.0f;
    if (left <= 0.0f)
        left = 0.0f;
    uint32_t next = channel.customIndex + 1;
    // A looping action goes from its last entry back to the first.
    if (next >= channel.customSequence->customSequences.size())
        next = 0;
    PlayEntry(channel, next);
    return left;
}

// The counterpart of LoopCustomEntry for actions that do not loop. Returns 1 if the channel goes
// on, with the unspent seconds in remaining, and 0 without touching them when there is no custom
// sequence or its last entry is done.
int32_t SSkeletalInstance::NextCustomEntry(SMeshAnimChannel& channel, float* remaining,
                                           float startTime)
{
    if (channel.customSequence == nullptr)
        return 0;
    if (IsCustomEntryLooping(channel) != 0)
    {
        const float travelled = channel.time - startTime;
        *remaining =
            travelled > 0.0f ? *remaining * (channel.time - channel.endTime) / travelled : 0.0f;
        channel.time = 0.0f;
        channel.prevTime = 0.0f;
        return 1;
    }
    const uint32_t next = channel.customIndex + 1;
    if (next >= channel.customSequence->customSequences.size())
        return 0;
    float left = channel.speed > 0.0f ? (channel.time - channel.endTime) / channel.speed : 0.0f;
    *remaining = left > 0.0f ? left : 0.0f;
    PlayEntry(channel, next);
    return 1;
}

// PlayEntry uses the custom sequence and the index unchecked, so this is the entry point for an
// index that may be out of range.
void SSkeletalInstance::PlayCustomEntry(SMeshAnimChannel& channel, uint32_t index)
{
    if (channel.customSequence == nullptr ||
        index >= channel.customSequence->customSequences.size())
        return;
    PlayEntry(channel, index);
}

void SSkeletalInstance::PlayEntry(SMeshAnimChannel& channel, uint32_t index)
{
    // The entry's play resets the channel's callbacks: they are kept aside and put back.
    SMeshAnimChannel saved;
    channel.CopyCallbacks(saved);
    // Going on to the next entry does not end the action: the stop of the entry before must
    // not post the end callback.
    channel.endCallback = SAnimCallback{};
    SAnimSequence* custom = channel.customSequence;
    // A copy, because the request only points at the name while StartChannel assigns the channel's
    // own string.
    const std::string actionName = channel.actionName;
    SSequencePlayDesc request;
    request.kind = SSequencePlayDesc::KIND_REPLACE_BLENDED;
    request.sequenceName = custom->customSequences[index].sequenceName.c_str();
    request.loop = static_cast<uint32_t>(channel.loop);
    request.actionName = actionName.c_str();
    request.bodyPart = static_cast<uint32_t>(channel.bodyPart);
    request.rate = channel.rate;
    request.overlayWeight = 0.5f;
    request.requestValue = channel.requestValue;
    request.holdTime = channel.holdTime;
    request.actionFlags = channel.actionFlags;
    request.actionRotation = channel.actionRotation;
    // The sequence name alone identifies just the entry. These two keep the link to the custom
    // sequence and the position in it, which the next step needs.
    request.customSequence = custom;
    request.entryIndex = index;
    PlaySequence(request);
    // Has to follow PlaySequence; it also brings back the end callback that was cleared above.
    saved.CopyCallbacks(channel);
}

// Turns an entry's own time into a frame counted over the whole custom sequence. If the earlier
// entries have endFrame 20 and 30, an entry of 40 frames at time 0.5 gives 50 + 20 = 70.
void SSkeletalInstance::UpdateCustomFrames()
{
    for (SMeshAnimChannel& channel : channels)
    {
        const SAnimSequence* custom = channel.customSequence;
        if (channel.active == 0 || channel.sequence == nullptr || custom == nullptr ||
            channel.customIndex >= custom->customSequences.size())
            continue;
        float before = 0.0f;
        for (uint32_t i = 0; i < channel.customIndex; ++i)
            before += static_cast<float>(custom->customSequences[i].endFrame);
        const float frames =
            static_cast<float>(custom->customSequences[channel.customIndex].frameCount);
        channel.customFrame = before + frames * channel.time;
        channel.prevCustomFrame = before + frames * channel.prevTime;
    }
}

// A plain sequence settles the type at once, so on channel 0 it beats channel 1. A custom sequence
// only proposes one, which an active channel 1 with a sequence may replace. With nothing playing
// the type is 0.
void SSkeletalInstance::UpdateMoveType()
{
    moveType = 0;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        if (channel.customSequence != nullptr)
        {
            moveType = channel.customSequence->moveType;
            continue;
        }
        if (channel.sequence != nullptr)
        {
            moveType = channel.sequence->moveType;
            return;
        }
    }
}

// Keeps the pose a channel shows now, so the instance can blend out of it. The instance has a
// single transition, so a new one overwrites the one still running.
void SSkeletalInstance::StartBlend(const SMeshAnimChannel& channel, int32_t bodyPart)
{
    if (isAttachment != 0 || channel.active == 0 || channel.sequence == nullptr ||
        channel.startFrame == FrameCounter() || IsMeshReady() == 0 || animation == nullptr ||
        animation->IsLoaded() == 0)
        return;
    // Looked up again by name, so the tracks sampled below belong to the animation set at present.
    SAnimSequence* sequence = animation->FindSequence(channel.sequence->GetName());
    if (sequence == nullptr || channel.sequence->noBlend != 0)
        return;
    transition.bodyPart = bodyPart;
    transition.weight.current = SVector3::ZERO;
    transition.weight.start = SVector3::ZERO;
    transition.weight.target = SVector3{1.0f, 0.0f, 0.0f};
    transition.weight.elapsed = 0.0;
    // A blend time of 0.1 is raised to 0.16 seconds, while 0.3 is kept.
    transition.weight.duration =
        std::max(static_cast<double>(sequence->blendTime), BLEND_MIN_SECONDS);
    transition.weight.active = 1;
    transition.weight.paused = 0;
    transition.sequence = sequence;
    transition.flag = static_cast<int32_t>(channel.actionFlags & 1u);
    const size_t boneCount = mesh->bones.size();
    // The pose buffer only grows; its size may exceed the bone count of the current mesh.
    if (transition.pose.size() < boneCount)
        transition.pose.resize(boneCount);
    uint32_t mapCount = 0;
    const uint16_t* boneMap = mesh->GetAnimationBoneMap(animation, &mapCount, 0);
    for (size_t bone = 0; bone < boneCount; ++bone)
    {
        // A bone outside the map gets row 0xFFFF, which SampleTrack answers with zeros when there
        // are not that many tracks.
        const uint32_t row = boneMap != nullptr && bone < mapCount ? boneMap[bone] : 0xFFFFu;
        SampleTrack(sequence->tracks, row, &transition.pose[bone].rotation,
                    &transition.pose[bone].translation, channel.time);
    }
}

// Gives one bone's rotation and position at a time from 0 to 1. A missing or incomplete track
// gives a zero quaternion, which is no rotation and so differs from a bone that is merely
// unrotated.
void SSkeletalInstance::SampleTrack(const SAnimMoveChunk& tracks, uint32_t row,
                                    SQuaternion* rotation, SVector3* position, float time)
{
    if (row >= tracks.keyTracks.size())
    {
        *rotation = SQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
        *position = SVector3::ZERO;
        return;
    }
    const SKeyFrameTrack& track = tracks.keyTracks[row];
    const uint32_t n = static_cast<uint32_t>(track.times.size());
    // Each key needs its own rotation, while a single position is enough for the whole track.
    if (n == 0 || track.rotations.size() < n || track.positions.empty())
    {
        // A track without keys has nothing to give.
        *rotation = SQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
        *position = SVector3::ZERO;
        return;
    }
    // Clamping also covers the negative start time of a one-frame sequence, which samples frame 0.
    const float t = std::min(std::max(time, 0.0f), 1.0f);
    const float f = t * tracks.frameCountF;
    const uint32_t c = TrackKeyIndex(track.times, f);
    // With fewer positions than keys the bone does not move, and the first position serves for the
    // whole track.
    const int32_t movingPosition = track.positions.size() >= n ? 1 : 0;
    const SVector3& positionC = movingPosition != 0 ? track.positions[c] : track.positions[0];
    if (c + 1 < n)
    {
        const float span = std::fabs(track.times[c + 1] - track.times[c]);
        // For keys at frames 10 and 20, frame 12.5 gives 0.25. Keys closer than 0.0001 would make
        // the division unstable, so the later key is taken outright.
        const float u = span > 0.0001f ? (f - track.times[c]) / span : 1.0f;
        // Exactly on a key, or past the last one, the stored values are used without
        // interpolation.
        if (u != 0.0f)
        {
            *rotation = SPoseMath::Slerp(track.rotations[c], track.rotations[c + 1], u);
            if (movingPosition != 0)
                *position = positionC + (track.positions[c + 1] - positionC) * u;
            else
                *position = track.positions[0];
            return;
        }
    }
    *rotation = track.rotations[c];
    *position = positionC;
}

// Searches channels 0 and 1 in that order. The pointer leads into this instance's own array, so it
// must not outlive the instance.
SMeshAnimChannel* SSkeletalInstance::FindCustomSequenceChannel()
{
    for (int32_t index = 0; index < 2; ++index)
        if (channels[index].active != 0 && channels[index].customSequence != nullptr)
            return &channels[index];
    return nullptr;
}

// The first active channel that has a sequence decides, and its custom sequence goes before the
// entry being played. With no loaded mesh or nothing playing the answer is 1.
uint32_t SSkeletalInstance::GetActiveSequenceValueA()
{
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return 1;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        if (channel.customSequence != nullptr)
            return channel.customSequence->rootTranslationFlag;
        if (channel.sequence != nullptr)
            return channel.sequence->rootTranslationFlag;
    }
    return 1;
}

// Searches in the same order as GetActiveSequenceValueA, but reads rootPin and falls back to 0.
uint32_t SSkeletalInstance::GetActiveSequenceValueB()
{
    if (mesh == nullptr || mesh->IsLoaded() == 0)
        return 0;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0)
            continue;
        if (channel.customSequence != nullptr)
            return channel.customSequence->rootPin;
        if (channel.sequence != nullptr)
            return channel.sequence->rootPin;
    }
    return 0;
}

uint32_t SSkeletalInstance::GetCurrentSequenceValueB()
{
    // The frame data's channel snapshots are never filled, so no sequence is recorded there.
    return 0;
}
