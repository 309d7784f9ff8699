/*
 * Finds the skeletal instance an effect acts on, either from its owner or again later from a
 * stored node id.
 */
#include "engine/scene/emitter/SDrivenSkeletal.h"

#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
SSceneNode* FindInScene(SParticleOwner* owner, uint32_t id)
{
    // The owner must not be null; both callers check that first.
    auto* scene = dynamic_cast<SOctreeSceneManager*>(owner->GetSceneManager());
    return scene != nullptr ? scene->FindSceneNode(id) : nullptr;
}
} // namespace

ISkeletalInstance* SFindDrivenSkeletal(SParticleOwner* owner)
{
    if (owner == nullptr)
        return nullptr;
    const uint32_t followed = owner->GetFollowedId();
    // All bits set means no node is followed. A followed node that exists but is not skeletal
    // gives null; the owner's instance is used only when no node is found.
    if (followed != 0xFFFFFFFFu)
        if (SSceneNode* node = FindInScene(owner, followed))
            return dynamic_cast<ISkeletalInstance*>(node);
    return owner->GetOwner();
}

ISkeletalInstance* SFindSkeletalById(ISceneMapSlots* maps, SParticleOwner* owner, int32_t id)
{
    if (id < 0)
        return nullptr;
    SGraphicObject* found = nullptr;
    // The map is asked first, so the lookup also works without an owner.
    if (maps != nullptr)
        found = maps->FindSceneNode(id);
    if (found == nullptr && owner != nullptr)
        found = FindInScene(owner, static_cast<uint32_t>(id));
    return dynamic_cast<ISkeletalInstance*>(found);
}

SSceneNode* SSkeletalNode(ISkeletalInstance* instance)
{
    return dynamic_cast<SSceneNode*>(instance);
}
