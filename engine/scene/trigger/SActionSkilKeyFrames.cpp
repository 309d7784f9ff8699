/*
 * Compares each animation step with a list of owned key frames and one end marker, and tells the
 * logic about those it passes. Trigger does the comparing; HandleKeyFrame and CallEnd do the
 * telling, with callbacks taken from the channel. Both split on whether the scene is threaded:
 * without a thread the callback runs inside the call, with one a filled record is posted to the
 * scene events. Loading, copying and Reset release the old list before it is replaced.
 */
#include "engine/scene/trigger/SActionSkilKeyFrames.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t KEY_FRAME_ENTRY_BYTES = 4;
// The node id of a record that asks for no effect back.
constexpr int32_t KEY_FRAME_NO_OWNER = -1;

SClientCallBack KeyFrameCallbackOf(uint64_t function)
{
    return reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(function));
}

// A name into its record field, cut to fit with its terminator.
template <size_t N> void CopyKeyFrameName(char (&field)[N], const std::string& name)
{
    // Clearing first supplies the terminator and leaves no stale bytes: in a field of 8, a
    // 10-character name keeps its first 7 and the last byte stays 0.
    std::memset(field, 0, N);
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

int32_t IsKeyFrameThreaded(ISceneEvents* events)
{
    return events != nullptr && events->IsSceneThreaded() != 0 ? 1 : 0;
}
} // namespace

SActionSkilKeyFrames::~SActionSkilKeyFrames()
{
    ReleaseKeyFrames();
}

void SActionSkilKeyFrames::ReleaseKeyFrames()
{
    for (SSkillRepresentFrame* frame : keyFrames)
    {
        if (frame != nullptr)
            frame->Release();
    }
    keyFrames.clear();
}

void SActionSkilKeyFrames::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(keyFrames.size()));
        for (SSkillRepresentFrame* frame : keyFrames)
            SWriteEmbeddedObject(archive, frame);
        archive.WriteFloat(endMarker);
        archive.WriteFloat(seekMarker);
        return;
    }
    // Loading replaces the list, so the old references are given back first. If the count is
    // refused, the list stays empty and the markers keep their values.
    ReleaseKeyFrames();
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, KEY_FRAME_ENTRY_BYTES))
        return;
    keyFrames.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        SGraphicObject* object = nullptr;
        // An entry of an unknown class fails the whole read.
        if (SReadEmbeddedObject(archive, object) == 0)
            return;
        // An object of another class is released at once and its slot stays null, so later entries
        // keep their positions.
        SSkillRepresentFrame* frame = dynamic_cast<SSkillRepresentFrame*>(object);
        if (frame == nullptr && object != nullptr)
            object->Release();
        keyFrames.push_back(frame);
    }
    archive.ReadFloat(endMarker);
    archive.ReadFloat(seekMarker);
}

int32_t SActionSkilKeyFrames::CopyFrom(SGraphicObject* target)
{
    if (SMeshAnimTrigger::CopyFrom(target) == 0)
        return 0;
    // Data flows from this object into the target. A target of another class gets only the base
    // part and still returns 1.
    SActionSkilKeyFrames* other = target->IsKindOf(&SActionSkilKeyFrames::s_runtime)
                                      ? dynamic_cast<SActionSkilKeyFrames*>(target)
                                      : nullptr;
    // Copying onto itself must stop here: releasing the target's key frames would empty the very
    // list that is read below.
    if (other == nullptr || other == this)
        return 1;
    other->endMarker = endMarker;
    other->seekMarker = seekMarker;
    other->ReleaseKeyFrames();
    for (SSkillRepresentFrame* frame : keyFrames)
    {
        SSkillRepresentFrame* copy = nullptr;
        if (frame != nullptr)
        {
            // Key frames are cloned, not shared, because each trigger releases its own list. A
            // clone that cannot be created leaves null in its place.
            copy = dynamic_cast<SSkillRepresentFrame*>(
                SCRuntime::CreateObject(&SSkillRepresentFrame::s_runtime));
            if (copy != nullptr)
                frame->CopyFrom(copy);
        }
        other->keyFrames.push_back(copy);
    }
    return 1;
}

void SActionSkilKeyFrames::Reset()
{
    endMarker = 0.0f;
    seekMarker = 0.0f;
    ReleaseKeyFrames();
}

int32_t SActionSkilKeyFrames::Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                                      float curFrame)
{
    SSkeletalInstance* instance =
        owner != nullptr ? dynamic_cast<SSkeletalInstance*>(owner) : nullptr;
    if (instance == nullptr || channel == nullptr)
        return 0;
    uint32_t ordinal = 0;
    for (size_t i = 0; i < keyFrames.size(); ++i)
    {
        SSkillRepresentFrame* frame = keyFrames[i];
        // A null entry takes no ordinal.
        if (frame == nullptr)
            continue;
        // The step excludes its start and includes its end, so adjoining steps pass a frame once:
        // frame 5 fires in the step 4.5 to 5, not in 5 to 5.5. The last flag goes by list position
        // while the ordinal skips nulls: in {A, null, B}, B has ordinal 1 and is last.
        if (prevFrame < frame->frameTime && frame->frameTime <= curFrame)
            HandleKeyFrame(*frame, *instance, *channel, ordinal, i + 1 == keyFrames.size() ? 1 : 0);
        ++ordinal;
    }
    // Checked after the loop, so a step that passes both reports its key frames before the end.
    // CallEnd relies on this test of the function and makes none itself.
    if (prevFrame < endMarker && endMarker <= curFrame && channel->channelCallback.function != 0)
        CallEnd(*instance, *channel);
    return 1;
}

void SActionSkilKeyFrames::CallEnd(SSkeletalInstance& owner, SMeshAnimChannel& channel)
{
    const SAnimCallback& end = channel.channelCallback;
    ISceneEvents* events = owner.SceneHost().Events;
    if (IsKeyFrameThreaded(events) == 0)
    {
        uint8_t payload[8] = {};
        KeyFrameCallbackOf(end.function)(KIND_KEY_FRAMES_END, end.user0, payload, 0);
        return;
    }
    SEffectEndRecord record{};
    record.callback = KeyFrameCallbackOf(end.function);
    record.userWord = end.user0;
    record.reserved = channel.channelWord;
    events->PostEffectEndEvent(record, "Triggered");
}

void SActionSkilKeyFrames::HandleKeyFrame(SSkillRepresentFrame& frame, SSkeletalInstance& owner,
                                          SMeshAnimChannel& channel, uint32_t ordinal,
                                          uint32_t isLast)
{
    const SAnimCallback& callback = channel.keyFrameCallback;
    const SQuaternion rotation = SClientNotifyObject::EffectRotation(frame.frameRotation);
    ISceneEvents* events = owner.SceneHost().Events;
    if (IsKeyFrameThreaded(events) == 0)
    {
        if (callback.function == 0)
            return;
        // The callback gets the address of this local, which is valid only during the call; its
        // answer decides at once whether the effect is created.
        uint32_t value = ordinal;
        const int32_t answer =
            KeyFrameCallbackOf(callback.function)(KIND_KEY_FRAME, callback.user0, &value, isLast);
        if (answer != 0 && !frame.frameEffect.empty())
            owner.CreateTriggerEffect(frame.frameEffect.c_str(), frame.frameBone.c_str(),
                                      frame.frameOffset, rotation, 1.0f);
        return;
    }
    // The logic answers on its thread; a yes comes back as a command that creates the effect.
    SDamageNotifyRecord record{};
    CopyKeyFrameName(record.effect.effectName, frame.frameEffect);
    CopyKeyFrameName(record.effect.secondName, frame.frameBone);
    record.effect.position[0] = frame.frameOffset.x;
    record.effect.position[1] = frame.frameOffset.y;
    record.effect.position[2] = frame.frameOffset.z;
    record.effect.scale = 1.0f;
    record.callback = KeyFrameCallbackOf(callback.function);
    record.userWord = callback.user0;
    // The ordinal takes bytes 0 to 3 and user1 starts at byte 8; the gap keeps the zeros of the
    // initialiser.
    std::memcpy(record.payload, &ordinal, sizeof(ordinal));
    std::memcpy(record.payload + 8, &callback.user1, sizeof(callback.user1));
    record.value = isLast;
    // A key frame without an effect is still posted, with -1 in place of the owner's id.
    record.ownerId =
        frame.frameEffect.empty() ? KEY_FRAME_NO_OWNER : static_cast<int32_t>(owner.GetObjectId());
    events->PostDamageNotifyEvent(record, "Triggered");
}
