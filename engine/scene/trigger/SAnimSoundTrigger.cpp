/*
 * Plays a sound for a skeletal instance, either when the play position reaches the trigger
 * (Trigger) or when an owner is processed while the trigger sits at the start of its sequence
 * (ProcessOwner). Both take the same shared steps in the same order: PassInterval, IsForOwner,
 * then PickName, whose empty answer ends the attempt without a sound. The time stamp and the last
 * pick live in the trigger and not in the instance, so owners that share a trigger also share its
 * interval. RemoveOwner relies on the last pick to know which sound to stop.
 */
#include "engine/scene/trigger/SAnimSoundTrigger.h"

#include <algorithm>

#include "engine/base/io/SArchive.h"
#include "engine/base/system/SRandom.h"
#include "engine/base/system/STime.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/STriggerServices.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Bit 22 of an instance's flags: it is drawn in a UI view (sounds play even while it is hidden).
constexpr uint64_t SOUND_FLAG_UI_VIEW = 1ull << 22;
// The sound flags of a play: a loop, and a source placed relative to the listener.
constexpr uint32_t SOUND_PLAY_LOOP = 1;
constexpr uint32_t SOUND_PLAY_RELATIVE = 8;
// GetSoundState's answer for a sound that is not playing.
constexpr int32_t SOUND_STATE_STOPPED = 1;
// A trigger at or before this share of its sequence counts as at its start.
constexpr float SOUND_START_SHARE = 1e-6f;
} // namespace

void SAnimSoundTrigger::Serialize(SArchive& archive)
{
    // The base record comes first in both directions. From there on, the read has to take the
    // fields in the order in which they were written, since the calls pass no names that could
    // realign them.
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(soundNames.size()));
        for (const std::string& name : soundNames)
            archive.WriteString(name);
        archive.WriteFloat(volume).WriteFloat(referenceDistance).WriteUInt32(useGroundType);
        archive.WriteFloat(rollOff).WriteFloat(maxDistance).WriteUInt32(stopOnRemove);
        archive.WriteFloat(minInterval).WriteUInt32(loop);
        return;
    }
    soundNames.clear();
    if (archive.GetVersion() >= NAME_LIST_VERSION)
    {
        // Each name holds at least its byte count.
        uint32_t count = 0;
        // When the count is refused, the read ends here: the name list stays empty and the
        // settings below keep the values they had.
        if (SReadCheckedCount(archive, count, 4) == 0)
            return;
        soundNames.resize(count);
        for (std::string& name : soundNames)
            archive.ReadString(name);
    }
    else
    {
        std::string name;
        archive.ReadString(name);
        // An empty single name adds no entry, so a trigger without a sound has an empty list in
        // both formats and PickName needs just one test.
        if (!name.empty())
            soundNames.push_back(name);
    }
    archive.ReadFloat(volume).ReadFloat(referenceDistance).ReadUInt32(useGroundType);
    archive.ReadFloat(rollOff).ReadFloat(maxDistance).ReadUInt32(stopOnRemove);
    archive.ReadFloat(minInterval).ReadUInt32(loop);
}

int32_t SAnimSoundTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    SAnimSoundTrigger* copy = STriggerCopyTarget(target, this);
    if (copy == nullptr)
        return result;
    // The last pick and the time stamp are left out on purpose of the copy's settings: they are
    // play state, so the target keeps its own interval running.
    copy->soundNames = soundNames;
    copy->referenceDistance = referenceDistance;
    copy->volume = volume;
    copy->useGroundType = useGroundType;
    copy->rollOff = rollOff;
    copy->maxDistance = maxDistance;
    copy->stopOnRemove = stopOnRemove;
    copy->minInterval = minInterval;
    copy->loop = loop;
    return result;
}

void SAnimSoundTrigger::PostLoad()
{
}

void SAnimSoundTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    ResetOwn();
}

void SAnimSoundTrigger::ResetOwn()
{
    soundNames.clear();
    // The play state is cleared with the settings: a zero time stamp means "not played yet", so
    // the next attempt is not held back by the interval.
    lastSoundIndex = 0;
    referenceDistance = 600.0f;
    volume = 1.0f;
    useGroundType = 0;
    rollOff = 1.0f;
    maxDistance = 10000.0f;
    stopOnRemove = 0;
    minInterval = 0.0f;
    lastPlayTime = 0;
    loop = 0;
}

// Answers 1 and stamps the time when the interval has run out, else 0 with the old stamp kept.
// With minInterval 0.5 and a stamp of 10000, a call at 10300 is 0.3 s later and refused; a call at
// 10600 is 0.6 s later, passes and moves the stamp to 10600.
int32_t SAnimSoundTrigger::PassInterval()
{
    const uint32_t now = SGetMilliSecondes();
    if (lastPlayTime != 0 && minInterval > 0.0f)
    {
        // The signed 64-bit difference turns negative when the millisecond counter has wrapped
        // below the stamp. A negative span counts as run out, so a wrap cannot block the sound.
        const float seconds =
            static_cast<float>(static_cast<int64_t>(now) - static_cast<int64_t>(lastPlayTime)) *
            0.001f;
        if (seconds < minInterval && seconds >= 0.0f)
            return 0;
    }
    lastPlayTime = now;
    return 1;
}

std::string SAnimSoundTrigger::PickName(SSceneNode* node)
{
    if (useGroundType != 0)
    {
        // In ground mode the name list and lastSoundIndex are not touched. A missing manager or
        // ground name becomes the empty string, which the callers take as "play nothing".
        SOctreeSceneManager* manager = STriggerSceneManager(node, 0);
        const char* ground =
            manager != nullptr ? manager->GetGroundTypeName(node->GetPosition()) : nullptr;
        return ground != nullptr ? ground : "";
    }
    if (soundNames.empty())
        return "";
    const uint32_t count = static_cast<uint32_t>(soundNames.size());
    // The empty test above keeps the modulo from dividing by zero. With three names, a random
    // value of 7 picks index 1; the index is kept for RemoveOwner.
    lastSoundIndex = std::min(static_cast<uint32_t>(SRand()) % count, count - 1);
    return soundNames[lastSoundIndex];
}

int32_t SAnimSoundTrigger::Trigger(SObject* owner, SMeshAnimChannel* /*channel*/,
                                   float /*prevFrame*/, float /*curFrame*/)
{
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    ISceneSound* sceneSound = STriggerSceneHost(owner).Sound;
    if (instance == nullptr || fireMode != 1 || sceneSound == nullptr ||
        (instance->GetSoundFlags() & ISceneNode::SOUND_ON) == 0)
        return 0;
    const int32_t facadeNode = STriggerIsFacadeNode(instance);
    // The scene-wide ambient switch silences nodes that are not facade nodes. Facade nodes are
    // judged by their own visibility in the next test instead.
    if (facadeNode == 0 && sceneSound->IsSceneAmbientSoundDisabled() != 0)
        return 0;
    if (facadeNode != 0 && (instance->GetStatusFlags() & ISceneNode::STATUS_VISIBLE) == 0 &&
        (instance->flags & SOUND_FLAG_UI_VIEW) == 0)
        return 0;
    // The interval is tested first and stamped at once, so an attempt that then fails on the owner
    // or on an empty name still uses up the interval.
    if (PassInterval() == 0 || IsForOwner(owner) == 0)
        return 0;
    const std::string name = PickName(instance);
    if (name.empty())
        return 0;
    uint32_t playFlags = 0;
    float playVolume = volume;
    if (facadeNode != 0)
    {
        // A facade node is heard at a fixed place relative to the listener unless it asks for
        // roll-off, and its own volume scales the trigger's: 0.8 with an instance volume of 0.5
        // plays at 0.4.
        if ((instance->GetSoundFlags() & ISceneNode::SOUND_ROLL_OFF) == 0)
            playFlags |= SOUND_PLAY_RELATIVE;
        playVolume = volume * instance->GetSoundVolume();
    }
    if (loop == 0)
        return sceneSound->PlaySceneOwnerSound(instance, name.c_str(), playFlags,
                                               instance->GetPosition(), referenceDistance,
                                               playVolume, rollOff, maxDistance);
    // A loop is started only while the picked sound is stopped, so passing the frame again on the
    // next round does not stack a second one. The answer is 1 whether it was started now or was
    // already running.
    if (sceneSound->GetSceneSoundState(instance, name.c_str(), -1) == SOUND_STATE_STOPPED)
        sceneSound->PlaySceneOwnerSound(instance, name.c_str(), playFlags | SOUND_PLAY_LOOP,
                                        instance->GetPosition(), referenceDistance, playVolume,
                                        rollOff, maxDistance);
    return 1;
}

void SAnimSoundTrigger::RemoveOwner(SObject* owner)
{
    SMeshAnimTrigger::RemoveOwner(owner);
    if (stopOnRemove == 0 || soundNames.empty())
        return;
    // The list may have been replaced by a shorter one since the last pick, so the index is
    // clamped. The empty test above must come first, because size minus one would wrap around on
    // an empty list.
    lastSoundIndex = std::min(lastSoundIndex, static_cast<uint32_t>(soundNames.size()) - 1);
    SGraphicObject* node = dynamic_cast<SGraphicObject*>(owner);
    ISceneSound* sceneSound = STriggerSceneHost(owner).Sound;
    if (node != nullptr && sceneSound != nullptr)
        sceneSound->StopSceneOwnerSound(node, soundNames[lastSoundIndex].c_str(), -1);
}

int32_t SAnimSoundTrigger::ProcessOwner(SObject* owner, SMeshAnimChannel* channel)
{
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    ISceneSound* sceneSound = STriggerSceneHost(owner).Sound;
    if (instance == nullptr || channel == nullptr || sceneSound == nullptr)
        return 0;
    SAnimSequence* sequence =
        channel->customSequence != nullptr ? channel->customSequence : channel->sequence;
    const uint32_t frames = SSkeletalInstance::GetSequenceFrameCount(sequence);
    // The zero-frame test has to precede the division. In a sequence of 30 frames, a trigger at
    // frame 0 gives a share of 0 and plays, while one at frame 1 gives about 0.033 and is left to
    // Trigger.
    if (sequence == nullptr || frames == 0 || time / static_cast<float>(frames) > SOUND_START_SHARE)
        return 0;
    if (PassInterval() == 0 || IsForOwner(owner) == 0)
        return 0;
    const std::string name = PickName(instance);
    if (name.empty())
        return 0;
    return sceneSound->PlaySceneOwnerSound(instance, name.c_str(), 0, instance->GetPosition(),
                                           referenceDistance, volume, rollOff, maxDistance);
}
