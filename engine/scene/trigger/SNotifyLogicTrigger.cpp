/*
 * Passes a text to the game logic when the trigger fires, either as a script or through the
 * callback stored on the animation channel. Trigger checks the owner and the scene events first,
 * then picks the route by notifyMode. The callback route packs the text and the channel's user
 * values into a record, which is posted or called directly depending on whether the scene is
 * threaded.
 */
#include "engine/scene/trigger/SNotifyLogicTrigger.h"

#include <algorithm>
#include <cstring>

#include "engine/base/io/SArchive.h"
#include "engine/graphic/facade/SNotifyRecords.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/trigger/STriggerServices.h"
#include "engine/sceneapi/ISceneHost.h"

void SNotifyLogicTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(notifyMode).WriteString(notifyText);
        return;
    }
    archive.ReadUInt32(notifyMode).ReadString(notifyText);
}

int32_t SNotifyLogicTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SNotifyLogicTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->notifyMode = notifyMode;
        copy->notifyText = notifyText;
    }
    return result;
}

void SNotifyLogicTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    notifyMode = 0;
    notifyText.clear();
}

int32_t SNotifyLogicTrigger::Trigger(SObject* owner, SMeshAnimChannel* channel, float /*prevFrame*/,
                                     float /*curFrame*/)
{
    ISceneEvents* sceneEvents = STriggerSceneHost(owner).Events;
    if (owner == nullptr || sceneEvents == nullptr || IsForOwner(owner) == 0)
        return 0;
    // Handled before the channel test because a script needs no channel.
    if (notifyMode == 1)
    {
        sceneEvents->ExecSceneScript(notifyText.c_str());
        return 0;
    }
    if (notifyMode != 0 || channel == nullptr)
        return 0;
    const SAnimCallback& callback = channel->channelEndCallback;
    STriggerTextRecord record{};
    record.kind = 0;
    record.userWord = callback.user0;
    record.value = callback.user1;
    record.callback =
        reinterpret_cast<STriggerTextCallBack>(static_cast<uintptr_t>(callback.function));
    // The cut leaves room for the closing zero: an 80-byte text gives 63 bytes and a zero at index
    // 63, a 5-byte text ends at index 5.
    const size_t length = std::min<size_t>(notifyText.size(), TEXT_LIMIT);
    std::memcpy(record.payload, notifyText.data(), length);
    // The length is bounded above, so this index is at most TEXT_LIMIT.
    record.payload[length] = 0;
    // Logic code never runs on the render thread: a threaded facade takes the record to the
    // logic side, which skips a null callback there.
    if (sceneEvents->IsSceneThreaded() != 0)
        sceneEvents->PostTriggerText(record, "Triggered");
    else if (record.callback != nullptr)
        record.callback(0, record.payload, record.userWord, record.value);
    return 0;
}
