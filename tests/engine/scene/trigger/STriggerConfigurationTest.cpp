// A mesh configuration holding one trigger of every class it can hold, with the notification and
// key-frame entries nested in their triggers, read and written back byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/trigger/SActionSkilKeyFrames.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// The version the written bytes are read back as. It has to match the form that TWritten produces,
// because the triggers choose their layout by version: up to 319 they would expect an extra word.
constexpr uint32_t CONFIG_VERSION = 366;

// The animation trigger kinds a sequence's list holds. The two abstract bases are in every
// record; the old missile record is only read from notifications older than version 342, and
// the effect trigger is not an animation trigger (effect files hold it).
const char* const LIST_KINDS[] = {
    "SAnimSoundTrigger",    "SCameraStopTrigger",    "SAnimMoveFuzzyTrigger",  "SAnimEffectTrigger",
    "SClientNotifyTrigger", "SActionSkilKeyFrames",  "SStreamerTrigger",       "SPhontomTrigger",
    "SCameraShakeTrigger",  "SAttachedEventTrigger", "SVisibleControlTrigger", "SFaceActionTrigger",
    "SCameraFollowControl", "SNotifyLogicTrigger"};

// The caller takes over the raw pointer, since release() gives up the local hold; here it goes
// straight into a trigger's list. The end argument is stored as notifyTime, which the test checks
// after reading.
SClientNotifyObject* Notification(const char* name, float start, float end)
{
    SClientNotifyObject* notify = TCreate<SClientNotifyObject>("SClientNotifyObject").release();
    notify->SetName(name);
    notify->startTime = start;
    notify->notifyTime = end;
    notify->effectBone = "Bip01 R Hand";
    notify->effectName = "swing_fx";
    notify->hitBoxCenter = SVector3{0, 0, 60};
    notify->hitBoxHalfSize = SVector3{40, 40, 40};
    notify->flyPath = {SVector3{0, 0, 0}, SVector3{10, 0, 0}};
    // The count is a field of its own beside the path and has to agree with its two points.
    notify->flyPathCount = 2;
    notify->flyValue = 42;
    return notify;
}

// As with Notification, the caller takes over the object. The time, offset and rotation have
// differing parts, so swapped components would change the values read back.
SSkillRepresentFrame* KeyFrame(const char* name, float time, const char* effect)
{
    SSkillRepresentFrame* frame = TCreate<SSkillRepresentFrame>("SSkillRepresentFrame").release();
    frame->SetName(name);
    frame->frameTime = time;
    frame->frameOffset = SVector3{1, 2, 3};
    frame->frameRotation = SVector3{0, 90, 0};
    frame->frameBone = "Bip01 R Hand";
    frame->frameEffect = effect;
    return frame;
}

// One trigger of each list kind, each with its own frame, name and end time; the notification
// and key-frame triggers hold two entries around an empty one.
std::vector<SMeshAnimTrigger*> OneOfEachKind()
{
    std::vector<SMeshAnimTrigger*> all;
    // Counting starts at 1 because 0 is the default time and would hide a value that was not
    // stored. The fourteen kinds get the times 1 to 14 and the end times 6 to 19.
    float frame = 1.0f;
    for (const char* kind : LIST_KINDS)
    {
        SMeshAnimTrigger* trigger =
            dynamic_cast<SMeshAnimTrigger*>(SCRuntime::CreateObjectByName(kind));
        EXPECT_NE(nullptr, trigger) << kind;
        // A kind that is not registered, or is no animation trigger, is reported by name and left
        // out. The list is then shorter, and the count check in the test stops before any index is
        // used.
        if (trigger == nullptr)
            continue;
        trigger->SetName(kind);
        trigger->time = frame;
        trigger->triggerName = std::string("t_") + kind;
        trigger->wakeOnPlay = 1;
        trigger->hasEndTime = 1;
        trigger->endTime = frame + 5.0f;
        frame += 1.0f;
        all.push_back(trigger);
    }
    // The second pass fills the two kinds that hold nested entries; the casts give null for the
    // others and leave them as they are.
    for (SMeshAnimTrigger* trigger : all)
    {
        if (SClientNotifyTrigger* notify = dynamic_cast<SClientNotifyTrigger*>(trigger))
        {
            // The empty slot in the middle must be stored as such. Dropping it would move "second"
            // from index 2 to 1.
            notify->notifications = {Notification("first", 5, 10), nullptr,
                                     Notification("second", 12, 20)};
            notify->selectByTime = 0;
            notify->effectLayer = 4;
        }
        if (SActionSkilKeyFrames* keys = dynamic_cast<SActionSkilKeyFrames*>(trigger))
        {
            keys->keyFrames = {KeyFrame("a", 5, "spark"), nullptr, KeyFrame("b", 12, "")};
            keys->endMarker = 20.0f;
            keys->seekMarker = 8.0f;
        }
    }
    return all;
}

const char* ClassOf(SGraphicObject* object)
{
    return object->GetRuntimeClass()->className;
}
} // namespace

TEST(STriggerConfigurationTest, EveryKindTheConfigurationHoldsSavesBackByteForByte)
{
    TSceneHost host;
    TObjectPtr<SSkeletalMeshCFG> config = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG");
    // Descriptions are keyed by the CRC-32 of the sequence name, taken without the closing zero.
    // The lookup by name further down finds the list only if it arrives at the same key.
    SMeshAnimTriggersDesc& desc =
        config->triggerDescs[SToCrc32("attack", static_cast<int32_t>(std::strlen("attack")))];
    desc.sequenceName = "attack";
    desc.triggers = OneOfEachKind();
    const std::string written = TWritten(*config);

    TObjectPtr<SSkeletalMeshCFG> read = TCreate<SSkeletalMeshCFG>("SSkeletalMeshCFG");
    TReadArchive archive(written, CONFIG_VERSION);
    read->Serialize(*archive);
    ASSERT_EQ(0, archive->HasFailed());
    // Reading to the exact end shows that no trigger took too few or too many bytes, which would
    // shift the records after it.
    EXPECT_EQ(written.size(), archive->Tell());
    // Equal bytes alone would not reveal a field that is left out of both the write and the read.
    // The checks below therefore compare the objects with the values they were built from.
    EXPECT_EQ(written, TWritten(*read));

    uint32_t count = 0;
    SMeshAnimTrigger** triggers = read->GetSequenceTriggersByName("attack", &count);
    // The count must be settled before the loop, which uses the same index for the list of kinds
    // and the triggers read.
    ASSERT_EQ(std::size(LIST_KINDS), count);
    for (uint32_t i = 0; i < count; ++i)
    {
        ASSERT_NE(nullptr, triggers[i]);
        EXPECT_STREQ(LIST_KINDS[i], ClassOf(triggers[i]));
        // Index 0 was given time 1, so the time is always the index plus one. This catches
        // triggers that came back in another order.
        EXPECT_EQ(static_cast<float>(i + 1), triggers[i]->time) << LIST_KINDS[i];
        EXPECT_EQ(std::string("t_") + LIST_KINDS[i], triggers[i]->triggerName);
    }
    // 4 and 5 are the places of the notification and key-frame triggers in LIST_KINDS. Moving or
    // inserting a kind before them means changing these indices too.
    const SClientNotifyTrigger* notify = dynamic_cast<SClientNotifyTrigger*>(triggers[4]);
    ASSERT_NE(nullptr, notify);
    ASSERT_EQ(3u, notify->notifications.size());
    EXPECT_EQ(nullptr, notify->notifications[1]);
    EXPECT_STREQ("SClientNotifyObject", ClassOf(notify->notifications[2]));
    // This entry follows the empty one, so its values are right only if the reader stayed in step
    // across the gap.
    EXPECT_EQ(20.0f, notify->notifications[2]->notifyTime);
    EXPECT_EQ(42u, notify->notifications[2]->flyValue);
    const SActionSkilKeyFrames* keys = dynamic_cast<SActionSkilKeyFrames*>(triggers[5]);
    ASSERT_NE(nullptr, keys);
    ASSERT_EQ(3u, keys->keyFrames.size());
    EXPECT_EQ(nullptr, keys->keyFrames[1]);
    EXPECT_STREQ("SSkillRepresentFrame", ClassOf(keys->keyFrames[2]));
    // "b" was built with time 12 and must still be at index 2, behind its own empty slot.
    EXPECT_EQ(12.0f, keys->keyFrames[2]->frameTime);
}
