// The skinned draw passes of the skeletal instance. Placeholder until they land: nothing is
// drawn.
#include "engine/scene/skeletal/SSkeletalInstance.h"

void SSkeletalInstance::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SSkeletalInstance::RenderLate(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SSkeletalInstance::RenderPrePass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SSkeletalInstance::DrawHWMaterialPass(IRenderInterface* /*renderInterface*/,
                                           SViewport* /*view*/, int32_t /*lighting*/,
                                           const SHWPassDesc& /*pass*/)
{
}

void SSkeletalInstance::DrawHWLatePass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                       int32_t /*lighting*/, const SHWPassDesc& /*pass*/)
{
}

int32_t SSkeletalInstance::IsFading()
{
    return 0;
}
