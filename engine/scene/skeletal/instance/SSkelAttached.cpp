// The attachment object of a skeletal instance: its node, its point, the skins and effect
// settings the point gives the node, and the skeleton sharing of a skeletal node.
#include "engine/scene/skeletal/instance/SSkelAttached.h"

#include "engine/base/math/SEuler.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/skeletal/SSkelMeshAttachedInfo.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

namespace
{
// Attach points store degrees.
constexpr float ATTACHED_DEGREES_TO_RADIANS = 0.017453292f;

// The direction an effect takes from a point's angle triple (degrees): the third angle turns
// about the up axis, the first one tilts and the second one rolls.
SVector3 AttachedDirection(const SVector3& degrees)
{
    const SEuler euler{degrees.z * ATTACHED_DEGREES_TO_RADIANS,
                       degrees.x * ATTACHED_DEGREES_TO_RADIANS,
                       degrees.y * ATTACHED_DEGREES_TO_RADIANS};
    return euler.ToVector(1);
}
} // namespace

SSkelAttached::SSkelAttached() : worldMatrix(SMatrix4::IDENTITY)
{
}

SSkelAttached::~SSkelAttached()
{
    if (node != nullptr)
        node->Release();
    node = nullptr;
}

uint32_t SSkelAttached::GetMemorySize()
{
    return static_cast<uint32_t>(sizeof(SSkelAttached));
}

void SSkelAttached::Render(IRenderInterface* renderInterface, SViewport* view)
{
    SSceneNode* sceneNode = dynamic_cast<SSceneNode*>(node);
    if (sceneNode == nullptr)
        return;
    SEffect* effect = dynamic_cast<SEffect*>(node);
    if (effect != nullptr && desc != nullptr && desc->effectParamsEnabled != 0)
        SetEffectAttachParams(effect, *desc, owner);
    sceneNode->Render(renderInterface, view);
}

void SSkelAttached::ApplySkins()
{
    SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(node);
    if (skeletal == nullptr || desc == nullptr)
        return;
    for (size_t i = 0; i < desc->materials.size(); ++i)
        skeletal->SetSkin(desc->materials[i], static_cast<uint32_t>(i));
}

void SSkelAttached::SetShareSkeleton(uint32_t value)
{
    if (desc != nullptr)
        desc->shareSkeleton = value;
    SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(node);
    if (skeletal == nullptr)
        return;
    if (value != 0 && owner != nullptr)
    {
        skeletal->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
        skeletal->skeletonOwner = owner;
        return;
    }
    skeletal->flags &= ~SSkeletalInstance::FLAG_SHARED_SKELETON;
    skeletal->skeletonOwner = nullptr;
    if (value != 0 || desc == nullptr || desc->playDefaultAction == 0)
        return;
    SSequencePlayDesc play;
    play.kind = SSequencePlayDesc::KIND_REPLACE;
    play.sequenceName = desc->defaultAction.c_str();
    play.loop = 1;
    play.actionName = "";
    play.bodyPart = 2;
    play.rate = 1.0f;
    play.overlayWeight = 0.5f;
    play.requestValue = 0;
    play.holdTime = 0.2f;
    skeletal->PlaySequence(play);
}

void SSkelAttached::SetEffectAttachParams(SEffect* effect, const SSkelMeshAttachedInfo& point,
                                          SSkeletalInstance* carrier)
{
    if (effect == nullptr)
        return;
    effect->SetAttachName(point.boneName.c_str());
    effect->SetAttachGroupName(point.effectGroupName.c_str());
    effect->AttachOffsetA = point.offset;
    effect->AttachOffsetB = point.effectOffset;
    effect->SetOwner(carrier);
    effect->AttachVectorA = AttachedDirection(point.angles);
    effect->AttachVectorB = AttachedDirection(point.effectAngles);
}
