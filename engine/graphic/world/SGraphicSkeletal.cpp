#include <cstring>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SMutex.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISkeletalInstance.h"

namespace
{
// An instance the action rotations may turn: present, skeletal and not attached.
ISkeletalInstance* SkelFree(SGraphic* g, int32_t id)
{
    SGraphicObject* object = g->FindNode(id);
    ISceneNode* node = dynamic_cast<ISceneNode*>(object);
    if (node == nullptr || node->HasParent() != 0)
        return nullptr;
    return dynamic_cast<ISkeletalInstance*>(object);
}
} // namespace

void SGraphic::_SetSceneNodeActionRotation(int32_t id, const SRotParameter& rotation,
                                           int32_t channel, int32_t flags)
{
    ISkeletalInstance* instance = SkelFree(this, id);
    if (instance == nullptr)
        return;
    // The roll is not used.
    const SVector3 angles = SLogicAngles::ToRadians(rotation);
    if (instance->SetChannelRotation(channel, flags, angles.x, angles.y) == 0)
        instance->SetActionRotation(channel, flags, angles.x, angles.y);
}
