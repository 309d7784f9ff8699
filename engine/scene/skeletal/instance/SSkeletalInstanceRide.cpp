// Riding: a skeletal instance mounts another (its carrier) at its own "AttachedTo" point, at once
// when both are loaded, else once they are.
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

int32_t SSkeletalInstance::IsReadyToRide()
{
    return IsMeshReady() != 0 && animation != nullptr && animation->IsLoaded() != 0 ? 1 : 0;
}

void SSkeletalInstance::AttachSceneNode(SGraphicObject* carrier, const char* pointName)
{
    if (carrier == nullptr || pointName == nullptr)
        return;
    SSkeletalInstance* carrierInstance = dynamic_cast<SSkeletalInstance*>(carrier);
    if (IsReadyToRide() != 0 && carrierInstance != nullptr && carrierInstance->IsReadyToRide() != 0)
    {
        AttachAtPoint(carrier, pointName);
        return;
    }
    delayedRequests.RequestCarrier(carrier, pointName);
    if (carrierInstance == nullptr || carrierInstance->mesh == nullptr)
        return;
    // The carrier's mesh is asked for once: not again while it loads, nor after it failed.
    SSkeletalMesh* carrierMesh = carrierInstance->mesh;
    const int32_t idle = carrierMesh->IsLoaded() == 0 && carrierMesh->IsFailed() == 0 &&
                         carrierMesh->IsPending() == 0;
    const int32_t configIdle =
        carrierMesh->config == nullptr || carrierMesh->config->IsPending() == 0;
    if (idle != 0 && configIdle != 0)
        carrierMesh->LoadOverlapped(2);
}

void SSkeletalInstance::AttachAtPoint(SGraphicObject* carrier, const char* pointName)
{
    if (carrier == nullptr || pointName == nullptr || IsMeshReady() == 0)
        return;
    const SSkelMeshAttachedInfo* point = mesh->config->FindAttachPoint(
        SSkelAttachGroups::ATTACHED_TO_KEY, SSkeletalMeshCFG::NameKey(pointName));
    SSkeletalInstance* carrierInstance = dynamic_cast<SSkeletalInstance*>(carrier);
    // A carrier that already hangs on this rider would close a ring: no mount, no resize.
    if (point == nullptr || carrierInstance == nullptr ||
        carrierInstance->IsSelfOrCarrier(this) != 0)
        return;
    const SQuaternion rotation = AttachPointRotation(point->angles);
    carrierInstance->SetScaleVector(point->scale * point->uniformScale);
    carrierInstance->LinkNode(this, point->boneName.c_str(), rotation, point->offset,
                              SVector3{1.0f, 1.0f, 1.0f}, nullptr, 1, 0, nullptr, 1);
}

std::string SSkeletalInstance::FirstAttachmentSequenceGroup()
{
    if (mesh == nullptr || mesh->config == nullptr)
        return std::string();
    for (const auto& group : attachGroups)
        for (const auto& attachment : group.second)
        {
            const SSkelMeshAttachedInfo* point =
                mesh->config->FindAttachPoint(group.first, attachment.first);
            if (point != nullptr && !point->sequenceGroupName.empty())
                return point->sequenceGroupName;
        }
    return std::string();
}
