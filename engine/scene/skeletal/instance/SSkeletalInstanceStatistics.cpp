// The memory a skeletal instance reports to the resource statistics.
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Fixed sizes counted per entry, as the statistics have always counted them.
constexpr uint64_t ATTACH_GROUP_BYTES = 52;
// These are counting constants, not sizeof values, so changing the matching structures does not
// change the reported figures.
constexpr uint64_t ATTACHMENT_BYTES = 12;
constexpr uint64_t LINKED_NODE_BYTES = 88;
constexpr uint64_t ACTION_ENTRY_BYTES = 28;
constexpr uint64_t SECTION_OVERRIDE_BYTES = 84;

// Counts the elements in use, not the reserved capacity.
template <class Vector> uint64_t SizeBytes(const Vector& vector)
{
    return static_cast<uint64_t>(vector.size()) * sizeof(typename Vector::value_type);
}
} // namespace

// Adds up in 64 bits and narrows once at the end, so large partial sums cannot wrap. The shared
// mesh and animation are not counted.
uint32_t SSkeletalInstance::GetMemorySize()
{
    uint64_t bytes = SSceneNode::GetMemorySize();
    bytes += sizeof(SSkeletalInstance);
    for (const SMeshAnimChannel& channel : channels)
        bytes += channel.actionName.size() +
                 channel.notifyCallbacks.size() * sizeof(SNotifyCallbackRecord);
    for (const SFrameThreadData& record : frameData)
    {
        bytes += SizeBytes(record.boneMatrices);
        for (const SChannelSnapshot& snapshot : record.snapshots)
            bytes += snapshot.actionName.size();
    }
    bytes += SizeBytes(skins) + attachGroups.size() * ATTACH_GROUP_BYTES;
    for (const auto& group : attachGroups)
        for (const auto& entry : group.second)
        {
            // An attached node reports its own total, which for a skeletal instance includes its
            // attachments in turn; a cycle of attachments would therefore never finish.
            const SSkelAttached* attachment = static_cast<const SSkelAttached*>(entry.second);
            if (attachment != nullptr && attachment->node != nullptr)
                bytes += attachment->node->GetMemorySize();
            bytes += ATTACHMENT_BYTES;
        }
    bytes += delayedRequests.GetHeapBytes();
    // Linked nodes add a fixed record and their strings, not the memory of the node itself.
    for (const auto& link : linkedNodes)
        bytes += LINKED_NODE_BYTES + link.second.boneName.size() + link.second.extraName.size();
    bytes += actionGroupName.size();
    for (const auto& entry : actionMap)
        bytes +=
            ACTION_ENTRY_BYTES + entry.second.sequenceName.size() + entry.second.secondName.size();
    bytes += faceTracks.GetHeapBytes();
    bytes += upperBodyTurn.GetHeapBytes();
    for (const auto& entry : sectionMaterials)
        bytes += SECTION_OVERRIDE_BYTES + entry.second.socketName.size() +
                 entry.second.skinName.size() + entry.second.skinClass.size();
    bytes += defaultAction.size();
    bytes += SizeBytes(skinningMatrices);
    // A total of 5,000,000,000 is reported as 4,294,967,295 rather than wrapping to a small
    // number.
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}
