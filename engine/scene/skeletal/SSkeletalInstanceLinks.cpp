// Unlinking nodes from a skeletal instance and the pending links at it that the animation step
// looks at each frame.
#include <cmath>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalInstance.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"

namespace
{
// The carrier's heading alone: the yaw of `rotation` about the up axis.
SQuaternion HeadingOf(const SQuaternion& rotation)
{
    const float x = rotation.x;
    const float y = rotation.y;
    const float z = rotation.z;
    const float w = rotation.w;
    const float yaw = std::atan2(x * z + y * w, 0.5f - x * x - y * y);
    SQuaternion heading{0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
    const float length = std::sqrt(heading.Dot(heading));
    if (length < 1e-8f)
        return SQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
    return SQuaternion{0.0f, heading.y / length, 0.0f, heading.w / length};
}
} // namespace

void SSkeletalInstance::DetachSceneNode(SGraphicObject* node)
{
    if (node == nullptr)
        return;
    // The map's reference keeps the node alive until its unlinking is done.
    node->AddRef();
    DropPendingLinks(node);
    auto linked = linkedNodes.find(node);
    if (linked != linkedNodes.end())
    {
        linkedNodes.erase(linked);
        linkTriggers.erase(node);
        if (SSkeletalInstance* rider = dynamic_cast<SSkeletalInstance*>(node))
            Dismount(rider);
        node->Release();
    }
    // An effect let go by a carrier that stops its effects stops emitting.
    if ((flags & FLAG_STOP_DETACHED_EFFECTS) != 0)
        if (SEffect* effect = dynamic_cast<SEffect*>(node))
            effect->Stop();
    SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node);
    if (sceneNode != nullptr && sceneNode->GetOwner() == static_cast<ISkeletalInstance*>(this))
        sceneNode->SetOwner(nullptr);
    node->Release();
}

void SSkeletalInstance::DropPendingLinks(SGraphicObject* node)
{
    for (auto it = delayedAttachments.begin(); it != delayedAttachments.end(); ++it)
    {
        if (it->node != node)
            continue;
        it->node->Release();
        delayedAttachments.erase(it);
        break;
    }
    SSkeletalInstance* rider = dynamic_cast<SSkeletalInstance*>(node);
    if (rider == nullptr)
        return;
    for (auto it = rider->delayedSelfAttachments.begin(); it != rider->delayedSelfAttachments.end();
         ++it)
    {
        if (it->node != this)
            continue;
        rider->delayedSelfAttachments.erase(it);
        // The rider's entry held a reference on this carrier; the last one is never dropped
        // from inside the carrier's own call.
        if (GetRefCount() > 1)
            Release();
        break;
    }
}

void SSkeletalInstance::Dismount(SSkeletalInstance* rider)
{
    rider->flags &= ~(FLAG_UP_ROTATION | FLAG_RIDING);
    rider->upYawChanges.clear();
    rider->upPitchChanges.clear();
    rider->SetOrientation(HeadingOf(GetOrientation()));
}

void SSkeletalInstance::StopAttachedEffects()
{
    for (const auto& link : linkedNodes)
        if (SEffect* effect = dynamic_cast<SEffect*>(link.first))
            effect->StopEmit();
}

void SSkeletalInstance::DetachAllLinkedNodes()
{
    while (!linkedNodes.empty())
    {
        const size_t before = linkedNodes.size();
        DetachSceneNode(linkedNodes.begin()->first);
        if (linkedNodes.size() == before)
            break;
    }
    linkedNodes.clear();
}

void SSkeletalInstance::ProcessPendingSelfAttachments()
{
    for (auto it = delayedSelfAttachments.begin(); it != delayedSelfAttachments.end();)
    {
        // A carrier someone else still holds waits for the mount; one only this list holds is
        // gone for everyone else and is dropped.
        if (it->node != nullptr && it->node->GetRefCount() > 1)
        {
            ++it;
            continue;
        }
        if (it->node != nullptr)
            it->node->Release();
        it = delayedSelfAttachments.erase(it);
    }
}
