// What a skeletal instance tells the logic: the end of an action and the notify callbacks still
// pending, as records for the logic thread (never a call from the render thread), and the
// callbacks the logic binds to a playing action.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The event kind of an action's end.
constexpr uint32_t ANIM_EVENT_END = 3;
// Bytes of a name in the records and requests, terminator included.
constexpr size_t CALLBACK_NAME_BYTES = 64;

SClientCallBack EventCallbackOf(uint64_t function)
{
    return reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(function));
}

// Copied byte by byte because a word inside a request need not be aligned for a 64-bit read.
uint64_t RequestWord(const uint8_t* bytes)
{
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// The request's name field, terminated within its 64 bytes.
std::string RequestName(const uint8_t* bytes)
{
    // The extra zero byte ends a name that fills all 64 bytes.
    char name[CALLBACK_NAME_BYTES + 1] = {};
    std::memcpy(name, bytes, CALLBACK_NAME_BYTES);
    return name;
}
} // namespace

// Copies what the logic needs into a record, so the name may change or vanish once this returns.
// Without a scene event sink the event is dropped. The callback's function is not tested here;
// that is left to the caller.
void SSkeletalInstance::PostAnimEvent(const SAnimCallback& callback, const char* name,
                                      const char* postName, int32_t early)
{
    ISceneEvents* sceneEvents = SceneHost().Events;
    if (sceneEvents == nullptr)
        return;
    // The zeroed record supplies the name's terminator, and an empty name when none is given.
    SAnimEndRecord record{};
    record.callback = EventCallbackOf(callback.function);
    record.userWord = callback.user0;
    // The name is copied (cut to 63 characters and terminated); the second user word follows it.
    if (name != nullptr)
    {
        const size_t length = std::min(std::strlen(name), CALLBACK_NAME_BYTES - 1);
        std::memcpy(record.payload, name, length);
    }
    std::memcpy(record.payload + CALLBACK_NAME_BYTES, &callback.user1, sizeof(callback.user1));
    record.kind = ANIM_EVENT_END;
    sceneEvents->PostAnimEvent(record, postName, early);
}

// Marks the channel ended, posts the end and forgets the callback. The post must come before the
// reset, since it reads the callback from the channel. The early flag tells an end announced ahead
// of time from one reached.
void SSkeletalInstance::ProcessAnimEnd(SMeshAnimChannel& channel, int32_t early)
{
    channel.ended = 1;
    // The action's name comes first, then the sequence's, then an empty string, so the post never
    // gets null.
    const char* name = channel.actionName.c_str();
    if (channel.actionName.empty())
        name = channel.sequence != nullptr ? channel.sequence->GetName() : "";
    PostAnimEvent(channel.endCallback, name, "ProcessAnimEnd", early);
    // Keeps AdvanceChannel from announcing the same end ahead of time again.
    channel.endNotified = 1;
    channel.endCallback = SAnimCallback{};
}

// There are three outcomes: the callback is bound to the playing channel, posted at once if the
// action is not playing, or handed to the delayed requests while mesh or animation is still
// loading.
void SSkeletalInstance::SetAnimEndTrigger(const SAnimCallback& callback, const char* actionName)
{
    if (actionName == nullptr)
        return;
    // Having no mesh does not count as waiting; only a mesh that is present but not loaded does.
    const int32_t meshReady = mesh == nullptr || mesh->IsLoaded() != 0 ? 1 : 0;
    if (meshReady != 0 && animation != nullptr && animation->IsLoaded() != 0)
    {
        for (int32_t index = 0; index < 2; ++index)
        {
            SMeshAnimChannel& channel = channels[index];
            // Either the action's name or the name of the sequence played may match. The lower
            // channel wins if both channels do.
            if (channel.active == 0 ||
                (channel.actionName != actionName && PlaysSequenceNamed(channel, actionName) == 0))
                continue;
            channel.endCallback = callback;
            // The new callback has not been told of an end yet; a mark left from an earlier one
            // would suppress its early post.
            channel.endNotified = 0;
            return;
        }
        // The action is not playing: the logic learns so at once.
        if (callback.function != 0)
            PostAnimEvent(callback, actionName, "SetAnimEndTrigger", 0);
        return;
    }
    delayedRequests.SetPlaysEndTrigger(actionName, callback);
}

// Matches the action name only, not the sequence name as SetAnimEndTrigger does. If neither
// channel matches, the callback is dropped without a post.
void SSkeletalInstance::SetChannelEndTrigger(const char* actionName, const SAnimCallback& callback)
{
    if (actionName == nullptr)
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active != 0 && channel.actionName == actionName)
        {
            channel.channelEndCallback = callback;
            return;
        }
    }
}

// Posts the notify callbacks still waiting on the first two channels and empties their lists, so
// none is delivered a second time. Each channel with pending entries logs a warning first.
void SSkeletalInstance::ForceCallBackAllClientObject()
{
    ISceneEvents* sceneEvents = SceneHost().Events;
    const int32_t threaded = IsRenderThreaded();
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.notifyCallbacks.empty())
            continue;
        std::string warning = "Warning: ForceCallBackAllClientObject ";
        if (mesh != nullptr)
            warning += mesh->GetName();
        SGraphicOutputLine(warning);
        for (const SNotifyCallbackRecord& pending : channel.notifyCallbacks)
        {
            // An entry without a function is only logged; it leaves the list with the others.
            if (pending.callback.function == 0)
            {
                SGraphicOutputLine(threaded != 0 ? "No Fun ForceCallBack "
                                                 : "No Fun In ForceCallBack");
                continue;
            }
            STriggerNotifyRecord record{};
            record.a = 0;
            record.b = static_cast<uint32_t>(pending.notifyIndex);
            record.callback = EventCallbackOf(pending.callback.function);
            record.userWord = pending.callback.user0;
            record.c = pending.callback.user1;
            if (sceneEvents != nullptr)
                sceneEvents->PostNotifyEvent(record, "ForceCallBackAllClientObject");
        }
        // Cleared even when there is no event sink, in which case the pending entries are lost.
        channel.notifyCallbacks.clear();
    }
}

// The facade's requests.

void SSkeletalInstance::SetAnimEndTrigger(const uint8_t* record)
{
    // The record must hold 88 bytes: three words of 8 and the 64-byte name, which is copied whole
    // however short the text is.
    if (record == nullptr)
        return;
    // {callback, first user word, second user word, action name[64]}
    const SAnimCallback callback{RequestWord(record), RequestWord(record + 8),
                                 RequestWord(record + 16)};
    const std::string name = RequestName(record + 24);
    // An empty name is ignored here; passed on, it could match a channel that was started without
    // an action name.
    if (!name.empty())
        SetAnimEndTrigger(callback, name.c_str());
}

// Reads 80 bytes: two words and the name. The first active channel with that action name takes the
// callback; without one the request has no effect.
void SSkeletalInstance::SetChannelCallBack(const uint8_t* record)
{
    if (record == nullptr)
        return;
    // {callback, user word, action name[64]}
    const uint64_t function = RequestWord(record);
    const uint64_t user = RequestWord(record + 8);
    const std::string name = RequestName(record + 16);
    if (name.empty())
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active != 0 && channel.actionName == name)
        {
            // Only these two fields are replaced; the second user word of the channel's callback
            // keeps its value.
            channel.channelCallback.function = function;
            channel.channelCallback.user0 = user;
            return;
        }
    }
}

// Turns the facade's loose values into a callback for the overload above. The extra block is
// optional, two words or 16 bytes, and without it both user words are 0.
void SSkeletalInstance::SetChannelEndTrigger(const char* name, uint64_t value, const uint8_t* extra)
{
    if (name == nullptr || name[0] == '\0')
        return;
    SAnimCallback callback{value, 0, 0};
    if (extra != nullptr)
    {
        callback.user0 = RequestWord(extra);
        callback.user1 = RequestWord(extra + 8);
    }
    SetChannelEndTrigger(name, callback);
}
