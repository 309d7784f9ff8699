// The skeletal instance's frame update. Placeholder until the frame driver lands: the node's
// own update runs and nothing else.
#include "engine/scene/skeletal/SSkeletalInstance.h"

void SSkeletalInstance::Update(float seconds)
{
    SSceneNode::Update(seconds);
}

void SSkeletalInstance::CheckMaterialBlend()
{
}
