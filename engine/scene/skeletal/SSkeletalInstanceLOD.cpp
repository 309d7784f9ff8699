// Level of detail and drawing support of the skeletal instance. Placeholder until they land:
// nothing is renderable and nothing is prepared.
#include "engine/scene/skeletal/SSkeletalInstance.h"

void SSkeletalInstance::UpdateLOD(ICamera* /*camera*/)
{
}

int32_t SSkeletalInstance::IsLODRenderable()
{
    return 0;
}

int32_t SSkeletalInstance::CheckRenderable()
{
    return 0;
}

void SSkeletalInstance::PrepareAttachments()
{
}

void SSkeletalInstance::PrepareAttachments(IRenderInterface* /*renderInterface*/,
                                           SViewport* /*view*/)
{
    PrepareAttachments();
}

void SSkeletalInstance::RenderLinkedNodes(IRenderInterface* /*renderInterface*/,
                                          SViewport* /*view*/)
{
}

void SSkeletalInstance::GetHeadInfoAnchor(const char* /*actionName*/, SBox* /*box*/,
                                          float* /*viewAngle*/, SVector3* /*angleOffsets*/)
{
}

void SSkeletalInstance::RenderToUI(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                   int32_t /*shadow*/, float /*shadowPower*/)
{
}
