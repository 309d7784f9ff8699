// The smallest forms of the trigger-keyed links and of the attachment visibility setters that
// the animation triggers call: a link records its node, bone and trigger and places the node
// once; the visibility setters keep the per-group visibility entries.
#include <algorithm>
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SRibbonEmitter.h"
#include "engine/scene/skeletal/SSkeletalInstance.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"

namespace
{
constexpr const char* LINKS_OWNER_STATIC = "OwnerStatic";

uint32_t LinksGroupCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}
} // namespace

void SSkeletalInstance::LinkNode(SGraphicObject* node, const char* boneName,
                                 const SQuaternion& rotation, const SVector3& offset,
                                 const SVector3& boneScale, SMeshAnimTrigger* trigger,
                                 uint32_t /*followMode*/, uint32_t deferred,
                                 const char* /*extraName*/, uint32_t /*ride*/)
{
    // A null node is ignored, so neither map ever receives a null key from here.
    if (node == nullptr)
        return;
    auto linked = linkedNodes.find(node);
    // The link holds exactly one reference, taken on the first call. Linking the same node again
    // only replaces its bone and trigger, which matches the single Release in DetachTriggerNodes.
    if (linked == linkedNodes.end())
    {
        node->AddRef();
        linked = linkedNodes.emplace(node, std::string()).first;
    }
    linked->second = boneName != nullptr ? boneName : "";
    // Linking again without a trigger removes the older trigger key, so a later DetachTriggerNodes
    // for that trigger leaves this node alone.
    if (trigger != nullptr)
        linkTriggers[node] = trigger;
    else
        linkTriggers.erase(node);
    SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node);
    // A node that is not a scene node stays linked and referenced, but it has no owner or
    // placement to set.
    if (sceneNode == nullptr)
        return;
    sceneNode->SetOwner(this);
    SVector3 placedScale = boneScale;
    if (deferred == 0)
    {
        // The instance's scale is folded into the bone scale: (1, 2, 1) with an instance scale of
        // 2 gives (2, 4, 2).
        const SVector3 scaled{boneScale.x * scale, boneScale.y * scale, boneScale.z * scale};
        SMatrix4 placement = SMatrix4::IDENTITY;
        // When no bone transform is found the node goes to the instance's own transform, and
        // offset and scaled play no part.
        if (GetBoneTransform(linked->second.c_str(), &placement, offset, scaled) == 0)
            placement = GetLocalToWorld();
        // The left factor applies first, so the node turns in its own space before the bone's
        // placement carries it along.
        placement = SMatrix4::FromRotation(rotation) * placement;
        SVector3 translation;
        SQuaternion turned;
        placement.Decompose(&translation, &turned, &placedScale);
        sceneNode->SetOrientation(turned);
        sceneNode->SetPosition(translation, 0);
        sceneNode->SetScaleVector(placedScale);
        sceneNode->NotifyMoved();
    }
    // An effect takes one number for its scale, so the largest axis is used: (1, 3, 2) gives 3.
    // With deferred set this is the plain boneScale, without the instance's scale.
    if (SEffect* effect = dynamic_cast<SEffect*>(node))
        effect->SetScale(0, std::max(placedScale.x, std::max(placedScale.y, placedScale.z)));
}

int32_t SSkeletalInstance::HasTriggerNode(const SMeshAnimTrigger* trigger)
{
    if (trigger == nullptr)
        return 0;
    // The map is keyed by node, so finding a trigger means scanning the values.
    for (const auto& link : linkTriggers)
        if (link.second == trigger)
            return 1;
    return 0;
}

void SSkeletalInstance::DetachTriggerNodes(const SMeshAnimTrigger* trigger, int32_t stop,
                                           int32_t reset)
{
    for (auto it = linkTriggers.begin(); it != linkTriggers.end();)
    {
        if (it->second != trigger)
        {
            ++it;
            continue;
        }
        SGraphicObject* node = it->first;
        // The node is read out before the erase, which invalidates the old iterator and returns
        // the next one to visit.
        it = linkTriggers.erase(it);
        if (SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node))
            sceneNode->SetOwner(nullptr);
        if (SEffect* effect = dynamic_cast<SEffect*>(node))
        {
            for (SParticleEmitter* emitter : effect->Emitters)
                if (SRibbonEmitter* ribbon = dynamic_cast<SRibbonEmitter*>(emitter))
                    ribbon->SetSkeletalInstance(nullptr);
            if (reset != 0)
                effect->ResetEmitters();
            // Emission stops when the caller asks for it or when the instance's flag demands it
            // for detached effects.
            if (stop != 0 || (flags & FLAG_STOP_DETACHED_EFFECTS) != 0)
                effect->StopEmit();
        }
        auto linked = linkedNodes.find(node);
        if (linked != linkedNodes.end())
        {
            // The entry goes before the reference does, because Release may destroy the node.
            // Nothing may touch the node after this.
            linkedNodes.erase(linked);
            node->Release();
        }
    }
}

void SSkeletalInstance::SetAttachVisible(const char* groupName, const char* /*pointName*/,
                                         int32_t visible)
{
    // OwnerStatic is refused only on this path; SetAttachGroupVisible has no such test and handles
    // that name like another group.
    if (groupName == nullptr || mesh == nullptr || mesh->IsLoaded() == 0 ||
        std::strcmp(groupName, LINKS_OWNER_STATIC) == 0)
        return;
    SetAttachGroupVisible(groupName, visible);
}

void SSkeletalInstance::SetAttachGroupVisible(const char* groupName, int32_t visible)
{
    if (groupName == nullptr || groupName[0] == '\0' || mesh == nullptr || mesh->IsLoaded() == 0)
        return;
    const uint32_t key = LinksGroupCrc(groupName);
    // Names that match no attach group create no visibility entry.
    if (attachGroups.find(key) == attachGroups.end())
        return;
    auto entry = attachVisibility.find(key);
    // The entry is set up once; later calls for the group change only its visible value.
    if (entry == attachVisibility.end())
    {
        entry = attachVisibility.emplace(key, SDynamicAttachInfo()).first;
        entry->second.Init();
        entry->second.groupCrc = key;
        entry->second.groupName = groupName;
    }
    entry->second.visible = visible;
}

void SSkeletalInstance::SetAttachVisibleByName(int32_t /*kind*/, const char* /*text*/,
                                               int32_t /*match*/, int32_t /*visible*/)
{
}
