// The class registrations of the skeletal source: one line per class, in the order the registry
// has always listed them (the instance and the attachment classes follow in place as they are
// built), and the keys of the three fixed attach groups.
#include <cstring>

#include "engine/base/codec/SCrc32.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkelAttachGroups.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"

// The level of detail's record lives with its class in the render pipeline.
static SClassRegistrar s_registrar_SSkeletalMeshLODModel(&SSkeletalMeshLODModel::s_runtime);
S_IMPLEMENT_CLASS(SSkeletalMesh, SGraphicObject);
S_IMPLEMENT_CLASS(SSkelAnimation, SGraphicObject);
S_IMPLEMENT_CLASS(SAnimSequence, SGraphicObject);
S_IMPLEMENT_CLASS(SSkelAttached, SGraphicObject);
S_IMPLEMENT_CLASS(SSkeletalMeshCFG, SGraphicObject);
S_IMPLEMENT_CLASS(SSkeletalInstance, SSceneNode);

namespace
{
uint32_t GroupKey(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}
} // namespace

const uint32_t SSkelAttachGroups::OWNER_STATIC_KEY = GroupKey("OwnerStatic");
const uint32_t SSkelAttachGroups::EFFECT_KEY = GroupKey("Effect");
const uint32_t SSkelAttachGroups::ATTACHED_TO_KEY = GroupKey("AttachedTo");
