// The section draws of the skeletal instance. Placeholder until they land: no matrices, nothing
// drawn.
#include "engine/scene/skeletal/SSkeletalInstance.h"

const SMatrix4* SSkeletalInstance::UpdateSkinningMatrices()
{
    return nullptr;
}

void SSkeletalInstance::DrawHWSections(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                       int32_t /*lighting*/, const SHWPassDesc& /*pass*/,
                                       int32_t /*lod*/)
{
}

void SSkeletalInstance::DrawHWNormalMapSections(IRenderInterface* /*renderInterface*/,
                                                SViewport* /*view*/, int32_t /*lighting*/,
                                                const SHWPassDesc& /*pass*/, int32_t /*lod*/)
{
}

void SSkeletalInstance::DrawHWEdgePass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                       int32_t /*lighting*/, const SHWPassDesc& /*pass*/)
{
}

void SSkeletalInstance::DrawHWPassWithAttached(IRenderInterface* /*renderInterface*/,
                                               SViewport* /*view*/, uint32_t /*color*/)
{
}

void SSkeletalInstance::DrawHWShadowMapPass(IRenderInterface* /*renderInterface*/,
                                            SViewport* /*view*/, const SMatrix4& /*projection*/)
{
}

void SSkeletalInstance::DrawHWWithMaterial(IRenderInterface* /*renderInterface*/,
                                           SViewport* /*view*/, SGraphicObject* /*material*/)
{
}
