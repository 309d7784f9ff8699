// Linking scene nodes to a skeletal instance and unlinking them, the pending links at it that
// the animation step looks at each frame and the effects animation triggers hang on bones.
#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Node flag of an effect while it hangs on an instance.
constexpr uint8_t NODE_LINKED_EFFECT = 0x08;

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

// The instance a node hangs on: its attached-to link, else the attachment's carrier.
SGraphicObject* CarrierOf(SGraphicObject* node)
{
    SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node);
    if (sceneNode == nullptr)
        return nullptr;
    if (SSkeletalInstance* owner = dynamic_cast<SSkeletalInstance*>(sceneNode->GetOwner()))
        return owner;
    if (SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(sceneNode))
        return instance->attachOwner;
    return nullptr;
}
} // namespace

int32_t SSkeletalInstance::IsSelfOrCarrier(const SGraphicObject* node)
{
    SGraphicObject* current = this;
    for (int32_t step = 0; step < MAX_CARRIER_CHAIN && current != nullptr; ++step)
    {
        if (current == node)
            return 1;
        current = CarrierOf(current);
    }
    return 0;
}

SQuaternion SSkeletalInstance::AttachPointRotation(const SVector3& degrees)
{
    constexpr float HALF_RADIANS_PER_DEGREE = 0.017453292f * 0.5f;
    float sinA = 0.0f;
    float cosA = 1.0f;
    float sinB = 0.0f;
    float cosB = 1.0f;
    float sinC = 0.0f;
    float cosC = 1.0f;
    SFastSinCos(degrees.x * HALF_RADIANS_PER_DEGREE, &sinA, &cosA);
    SFastSinCos(degrees.y * HALF_RADIANS_PER_DEGREE, &sinB, &cosB);
    SFastSinCos(degrees.z * HALF_RADIANS_PER_DEGREE, &sinC, &cosC);
    return SQuaternion{
        cosC * sinA * cosB + cosA * sinC * sinB, cosB * cosA * sinC - cosC * sinA * sinB,
        cosA * cosC * sinB - cosB * sinA * sinC, cosA * cosC * cosB + sinA * sinC * sinB};
}

void SSkeletalInstance::LinkNode(SSceneNode* node, const char* boneName,
                                 const SQuaternion& rotation, const SVector3& offset,
                                 const SVector3& pointScale, SMeshAnimTrigger* trigger,
                                 uint32_t followMode, uint32_t deferred, const char* extraName,
                                 uint32_t ride)
{
    // A link to this instance or to one it hangs on would make the chain a ring: every walk
    // down the tree (the recursive setters, the LOD flag) would then never end.
    if (node == nullptr || IsSelfOrCarrier(node) != 0)
        return;
    // A node hangs on one instance only: the map of another would keep it after it is gone.
    SSkeletalInstance* previous = dynamic_cast<SSkeletalInstance*>(node->GetOwner());
    if (previous != nullptr && previous != this)
        previous->DetachSceneNode(node);
    SEffect* effect = dynamic_cast<SEffect*>(node);
    if (effect != nullptr)
        node->SetNodeFlags(static_cast<uint8_t>(node->GetNodeFlags() | NODE_LINKED_EFFECT));
    SSceneNodeAttachedInfo& info = linkedNodes[node];
    info.boneName = boneName != nullptr ? boneName : "";
    info.rotation = rotation;
    info.offset = offset;
    info.scale = pointScale;
    info.trigger = trigger;
    info.followMode = followMode;
    info.deferred = deferred;
    info.hasExtraName = extraName != nullptr ? 1 : 0;
    info.extraName = extraName != nullptr ? extraName : "";
    info.ride = ride;
    node->SetOwner(this);

    SVector3 placedScale = pointScale;
    if (deferred == 0)
    {
        SMatrix4 placement;
        GetBoneTransform(boneName, rotation, offset, pointScale * scale.Value(), &placement);
        SVector3 translation;
        SQuaternion turn;
        placement.Decompose(&translation, &turn, &placedScale);
        node->SetOrientation(turn);
        node->SetPosition(translation, 0);
        node->SetScaleVector(placedScale);
        node->MarkTransformChanged();
        node->NotifyMoved();
    }
    if (SSkeletalInstance* linked = dynamic_cast<SSkeletalInstance*>(node))
    {
        PassDisplayState(linked);
        if (ride != 0)
        {
            linked->flags |= FLAG_RIDING;
            linked->ApplySequenceGroup("Ride");
        }
    }
    else if (effect != nullptr)
    {
        effect->SetScale(0, std::max(placedScale.x, std::max(placedScale.y, placedScale.z)));
    }
}

void SSkeletalInstance::PassDisplayState(SSkeletalInstance* linked)
{
    linked->SetAttachedProperty((flags & FLAG_ATTACHED_PROPERTY) != 0 ? 1 : 0);
    linked->SetTintColorRecursive(tintColor);
    linked->drawnCoverColor = drawnCoverColor;
    linked->flags = (linked->flags & ~FLAG_COVERED) | (flags & FLAG_COVERED);
    linked->SetDrawFlagRecursive((flags & FLAG_DRAW_STATE) != 0 ? 1 : 0);
    linked->SetInheritedFlag((flags & FLAG_INHERITED_LOD) != 0 ? 1 : 0);
    linked->flags &= ~FLAG_UP_ROTATION;
    linked->upperBodyTurn.ClearChanges();
    linked->rootMotion.Clear();
}

void SSkeletalInstance::AttachTo(SGraphicObject* target, const char* pointName,
                                 const char* extraName)
{
    if (target == nullptr || pointName == nullptr || isAttachment != 0)
        return;
    if (IsMeshReady() != 0)
    {
        const SSkelMeshAttachedInfo* point = mesh->config->FindAttachPoint(
            SSkelAttachGroups::EFFECT_KEY, SSkeletalMeshCFG::NameKey(pointName));
        SSceneNode* node = dynamic_cast<SSceneNode*>(target);
        if (point == nullptr || node == nullptr)
            return;
        LinkNode(node, point->boneName.c_str(), AttachPointRotation(point->angles), point->offset,
                 point->scale * point->uniformScale, nullptr, 1, 0, extraName, 0);
        return;
    }
    delayedRequests.RequestNode(target, pointName, extraName);
}

void SSkeletalInstance::ProcessDelayedAttachments()
{
    // Taken whole: a link may unlink a node of the list (it may hang on another instance).
    std::vector<SDelayAttachedDesc> pending = delayedRequests.TakeNodes();
    for (SDelayAttachedDesc& entry : pending)
    {
        AttachTo(entry.node, entry.pointName.c_str(),
                 entry.hasExtra != 0 ? entry.extraName.c_str() : nullptr);
        entry.node->Release();
    }
}

void SSkeletalInstance::DetachSceneNode(SGraphicObject* node)
{
    if (node == nullptr)
        return;
    // A node that is being destroyed unlinks itself from its scene-node part: it is no
    // instance or effect any more, and it has no count left to hold. A live one is held until
    // its unlinking is done (the pending list may have had the last other reference). So is
    // this instance: a rider's waiting mount may hold its last reference, which is dropped
    // with the mount, and the instance then goes when this call lets go of it, not midway.
    const int32_t alive = node->GetRefCount() > 0 ? 1 : 0;
    const int32_t selfAlive = GetRefCount() > 0 ? 1 : 0;
    if (alive != 0)
        node->AddRef();
    if (selfAlive != 0)
        AddRef();
    DropPendingLinks(node);
    SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node);
    if (sceneNode != nullptr)
        UnlinkSceneNode(sceneNode);
    if (alive != 0)
        node->Release();
    if (selfAlive != 0)
        Release(); // last: it may destroy this instance
}

void SSkeletalInstance::UnlinkSceneNode(SSceneNode* sceneNode)
{
    auto linked = linkedNodes.find(sceneNode);
    if (linked != linkedNodes.end())
    {
        const uint32_t rode = linked->second.ride;
        linkedNodes.erase(linked);
        if (SSkeletalInstance* rider = dynamic_cast<SSkeletalInstance*>(sceneNode))
            Dismount(rider, rode);
        ReleaseLinkedEffect(sceneNode, 0, 0);
    }
    if (sceneNode->GetOwner() == static_cast<ISkeletalInstance*>(this))
        sceneNode->SetOwner(nullptr);
}

void SSkeletalInstance::ReleaseLinkedEffect(SSceneNode* node, int32_t stop, int32_t reset)
{
    SEffect* effect = dynamic_cast<SEffect*>(node);
    if (effect == nullptr)
        return;
    for (SParticleEmitter* emitter : effect->Emitters)
        if (emitter != nullptr)
            emitter->SetSkeletalInstance(nullptr);
    if (reset != 0)
        effect->ResetEmitters();
    node->SetNodeFlags(static_cast<uint8_t>(node->GetNodeFlags() & ~NODE_LINKED_EFFECT));
    if (node->GetOwner() == static_cast<ISkeletalInstance*>(this))
        node->SetOwner(nullptr);
    // An effect let go by a carrier that stops its effects stops emitting (a dying one has
    // nothing left to stop).
    if (node->GetRefCount() > 0 && (stop != 0 || (flags & FLAG_STOP_DETACHED_EFFECTS) != 0))
        effect->StopEmit();
}

void SSkeletalInstance::DropPendingLinks(SGraphicObject* node)
{
    delayedRequests.DropNode(node);
    SSkeletalInstance* rider = dynamic_cast<SSkeletalInstance*>(node);
    if (rider == nullptr)
        return;
    if (rider->delayedRequests.TakeCarrier(this) == 0)
        return;
    // The rider's entry held a reference on this carrier. DetachSceneNode holds the carrier
    // while it runs, so this drop never destroys it; a carrier being destroyed has no count
    // left (its last reference is already gone) and drops nothing.
    if (GetRefCount() > 1)
        Release();
}

void SSkeletalInstance::Dismount(SSkeletalInstance* rider, uint32_t rode)
{
    rider->flags &= ~FLAG_UP_ROTATION;
    rider->upperBodyTurn.ClearChanges();
    if (rode != 0)
    {
        rider->LeaveSequenceGroup("Ride");
        rider->flags &= ~FLAG_RIDING;
        // The first attachment of this carrier that names a sequence group sets the rider's.
        const std::string group = FirstAttachmentSequenceGroup();
        if (!group.empty())
            rider->ApplySequenceGroup(group.c_str());
        rider->ReplayWithSequenceGroup();
    }
    rider->SetOrientation(HeadingOf(GetOrientation()));
    rider->MarkTransformChanged();
}

void SSkeletalInstance::CreateTriggerEffect(const char* effectName, const char* boneName,
                                            const SVector3& offset, const SQuaternion& rotation,
                                            float effectScale)
{
    if (effectName == nullptr)
        return;
    SEffect* effect = CreateEffectNode(GetSceneManager());
    if (effect == nullptr)
        return;
    effect->SetEffectRes(effectName);
    effect->ResetEmitters();
    LinkNode(effect, boneName, rotation, offset, SVector3{effectScale, effectScale, effectScale},
             nullptr, 1, 0, nullptr, 0);
}

void SSkeletalInstance::CreateTriggerEffect(const char* effectName, const char* secondName,
                                            const SVector3& position, uint32_t /*value*/,
                                            float effectScale)
{
    // The facade's record carries no rotation: the effect keeps the bone's.
    CreateTriggerEffect(effectName, secondName, position, SQuaternion::IDENTITY, effectScale);
}

void SSkeletalInstance::DetachTriggerNodes(SMeshAnimTrigger* trigger, int32_t stop, int32_t reset)
{
    for (auto it = linkedNodes.begin(); it != linkedNodes.end();)
    {
        if (it->second.trigger != trigger)
        {
            ++it;
            continue;
        }
        SSceneNode* node = it->first;
        it = linkedNodes.erase(it);
        ReleaseLinkedEffect(node, stop, reset);
        if (node->GetOwner() == static_cast<ISkeletalInstance*>(this))
            node->SetOwner(nullptr);
    }
}

int32_t SSkeletalInstance::HasTriggerNode(SMeshAnimTrigger* trigger)
{
    for (const auto& link : linkedNodes)
        if (link.first != nullptr && link.second.trigger == trigger)
            return 1;
    return 0;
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
    // Taken whole: a mount unlinks this rider from an earlier carrier, which looks at the list.
    std::vector<SDelayAttachSelfDesc> pending = delayedRequests.TakeCarriers();
    std::vector<SDelayAttachSelfDesc> waiting;
    for (SDelayAttachSelfDesc& entry : pending)
    {
        // A carrier only this list holds is gone for everyone else: dropped without a mount.
        if (entry.node != nullptr && entry.node->GetRefCount() > 1)
        {
            SSkeletalInstance* carrier = dynamic_cast<SSkeletalInstance*>(entry.node);
            if (IsReadyToRide() == 0 || carrier == nullptr || carrier->IsReadyToRide() == 0)
            {
                waiting.push_back(entry);
                continue;
            }
            AttachAtPoint(carrier, entry.pointName.c_str());
        }
        if (entry.node != nullptr)
            entry.node->Release();
    }
    delayedRequests.PutBackCarriers(std::move(waiting));
}
