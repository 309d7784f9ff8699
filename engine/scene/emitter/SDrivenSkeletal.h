#pragma once

#include <cstdint>

class ISceneMapSlots;
class ISkeletalInstance;
class SParticleOwner;
class SSceneNode;

/// The skeletal instance an effect drives this frame: the node its effect follows when the
/// effect's scene knows that id (null when that node is not a skeletal instance), else the
/// instance the effect hangs on. Null without an owner.
ISkeletalInstance* SFindDrivenSkeletal(SParticleOwner* owner);

/// The skeletal instance of `id` through the facade's node map `maps` (may be null), else the
/// owner's scene; null for -1, an unknown id or a node of another class.
ISkeletalInstance* SFindSkeletalById(ISceneMapSlots* maps, SParticleOwner* owner, int32_t id);

/// The scene node of a skeletal instance (its fields the drivers set), or null.
SSceneNode* SSkeletalNode(ISkeletalInstance* instance);
