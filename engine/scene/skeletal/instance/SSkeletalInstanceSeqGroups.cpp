// Sequence groups: tables of the mesh configuration that map action names onto other sequences
// (riding, weapons), the replay of the channels whose sequence they change, and waking animation
// triggers by name.
#include <cstring>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Recorded in actionGroupName after a group is left, and refused as a group to leave. The table
// that supplies the restored names is found separately, through the configuration's
// defaultGroupName.
const char* const DEFAULT_GROUP = "default";
constexpr float REPLAY_OVERLAY_WEIGHT = 0.5f;
constexpr float REPLAY_HOLD_TIME = 0.2f;

// 1 for the trigger kinds that only their own requests wake (notifications and key frames).
int32_t IsSelfWakingTrigger(SMeshAnimTrigger* trigger)
{
    // A class the runtime does not know comes back as null and simply matches nothing, so the
    // trigger then counts as one that can be woken by name.
    const SCRuntime* notify = SCRuntime::FindClass("SClientNotifyTrigger");
    const SCRuntime* keyFrames = SCRuntime::FindClass("SActionSkilKeyFrames");
    return (notify != nullptr && trigger->IsKindOf(notify)) ||
                   (keyFrames != nullptr && trigger->IsKindOf(keyFrames))
               ? 1
               : 0;
}
} // namespace

// Lays the group's entries over actionMap; actions the group does not mention keep their current
// mapping. While actionMap is still empty the call returns without recording the group name, so
// the same call can succeed later, once the map is filled.
void SSkeletalInstance::ApplySequenceGroup(const char* groupName)
{
    if (groupName == nullptr || IsMeshReady() == 0 || actionGroupName == groupName ||
        actionMap.empty())
        return;
    const SSequenceGroupDesc* group = mesh->config->FindSequenceGroup(groupName);
    if (group == nullptr)
        return;
    int32_t copied = 0;
    for (const auto& entry : group->infos)
    {
        // An entry without a sequence name would blank a working mapping, so it neither overwrites
        // nor counts as a change.
        if (entry.second.sequenceName.empty())
            continue;
        actionMap[entry.first] = entry.second;
        ++copied;
    }
    // Recorded even when nothing was copied, so asking again for the same group returns early.
    actionGroupName = groupName;
    if (copied != 0)
        ReplayWithSequenceGroup();
}

// Puts the fallback table's sequence names back for actions that the left group had remapped or
// that have no sequence now. Actions found in the left group but not in the fallback table keep
// the group's mapping, because the loop walks the fallback entries.
void SSkeletalInstance::LeaveSequenceGroup(const char* groupName)
{
    if (groupName == nullptr || mesh == nullptr || animation == nullptr || IsMeshReady() == 0 ||
        std::strcmp(groupName, DEFAULT_GROUP) == 0)
        return;
    const SSequenceGroupDesc* fallback =
        mesh->config->FindSequenceGroup(mesh->config->defaultGroupName.c_str());
    const SSequenceGroupDesc* group = mesh->config->FindSequenceGroup(groupName);
    if (fallback == nullptr || group == nullptr)
        return;
    int32_t restored = 0;
    for (const auto& entry : fallback->infos)
    {
        // Indexing creates a missing entry with an empty sequence name, which the test below then
        // treats as one to restore.
        SSequenceInfo& mapped = actionMap[entry.first];
        auto left = group->infos.find(entry.first);
        const int32_t leftMapsIt = left != group->infos.end() && !left->second.sequenceName.empty();
        // If the left group maps an action to "b" and the fallback to "a", the action returns to
        // "a". If the left group has no sequence for it and the map holds "c", then "c" stays.
        if (!mapped.sequenceName.empty() && leftMapsIt == 0)
            continue;
        mapped.sequenceName = entry.second.sequenceName;
        ++restored;
    }
    actionGroupName = DEFAULT_GROUP;
    if (restored != 0)
        ReplayWithSequenceGroup();
}

// Restarts the active channels whose action now maps to another sequence; a channel already
// playing the mapped one is left alone, so its time is not reset.
void SSkeletalInstance::ReplayWithSequenceGroup()
{
    for (int32_t index = 0; index < 2; ++index)
    {
        SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0 || channel.sequence == nullptr)
            continue;
        auto mapped = actionMap.find(SSkeletalMeshCFG::NameKey(channel.actionName.c_str()));
        if (mapped == actionMap.end() || mapped->second.sequenceName.empty() ||
            PlaysSequenceNamed(channel, mapped->second.sequenceName.c_str()) != 0)
            continue;
        // The request borrows its names: copies outlive the channel's restart.
        const std::string sequenceName = mapped->second.sequenceName;
        const std::string actionName = channel.actionName;
        // The rate is recovered from the running speed: speed 3 over base speed 2 asks for 1.5, so
        // the new sequence keeps the relative pace.
        SSequencePlayDesc request;
        request.kind =
            index == 0 ? SSequencePlayDesc::KIND_REPLACE_BLENDED : SSequencePlayDesc::KIND_LAYER;
        request.sequenceName = sequenceName.c_str();
        request.loop = static_cast<uint32_t>(channel.loop);
        request.actionName = actionName.c_str();
        request.bodyPart = index == 0 ? 2 : 0;
        // A channel without a base speed (a sequence of no frames) keeps its plain rate.
        request.rate = channel.baseSpeed != 0.0f ? channel.speed / channel.baseSpeed : channel.rate;
        request.overlayWeight = REPLAY_OVERLAY_WEIGHT;
        request.requestValue = channel.requestValue;
        request.holdTime = REPLAY_HOLD_TIME;
        request.actionFlags = 0;
        request.actionRotation = SQuaternion::IDENTITY;
        // The channel is stopped before the new request is played, so all values taken from it
        // must be read above this point.
        channel.active = 0;
        PlaySequence(request);
    }
}

// Adds this instance as an owner to triggers of the playing sequences, matched by trigger name or
// object name. A null actionName accepts both channels; otherwise the channel must be playing that
// action.
void SSkeletalInstance::WakeUpTrigger(const char* name, const char* actionName)
{
    if (name == nullptr || IsMeshReady() == 0)
        return;
    for (int32_t index = 0; index < 2; ++index)
    {
        const SMeshAnimChannel& channel = channels[index];
        if (channel.active == 0 || channel.sequence == nullptr)
            continue;
        if (actionName != nullptr && channel.actionName != actionName)
            continue;
        uint32_t count = 0;
        SMeshAnimTrigger** triggers =
            mesh->config->GetSequenceTriggersByName(channel.sequence->GetName(), &count);
        for (uint32_t i = 0; triggers != nullptr && i < count; ++i)
        {
            SMeshAnimTrigger* trigger = triggers[i];
            if (trigger == nullptr || IsSelfWakingTrigger(trigger) != 0)
                continue;
            if (trigger->triggerName == name || std::strcmp(trigger->GetName(), name) == 0)
                trigger->AddOwner(this);
        }
    }
}
