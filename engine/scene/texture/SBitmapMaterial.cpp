#include "engine/scene/texture/SBitmapMaterial.h"

#include "engine/scene/material/SMaterialServices.h"

S_IMPLEMENT_ABSTRACT_CLASS(SBitmapMaterial, SMaterial);

SBitmapMaterial::SBitmapMaterial() : ResourceKey(SNewResourceKey(TEXTURE_KEY_TYPE))
{
}

SBitmapMaterial::~SBitmapMaterial()
{
    // The device keeps the GPU copy under the key until told; a key is never reused, so a copy
    // left behind would only take memory until the device ages it out.
    SMaterialReleaseResource(ResourceKey);
}

void SBitmapMaterial::RenderToTarget(IRenderInterface* /*renderInterface*/)
{
}

int32_t SBitmapMaterial::GetMipData(uint32_t /*mip*/, void* /*destination*/, uint32_t /*pitch*/,
                                    uint32_t /*format*/)
{
    return 0;
}

const void* SBitmapMaterial::GetMipSize(uint32_t /*mip*/, uint32_t* /*width*/, uint32_t* /*height*/,
                                        uint32_t* /*byteCount*/)
{
    return nullptr;
}

const void* SBitmapMaterial::GetFaceMipData(uint32_t /*face*/, uint32_t /*mip*/,
                                            uint32_t* /*width*/, uint32_t* /*height*/,
                                            uint32_t* /*byteCount*/)
{
    return nullptr;
}
