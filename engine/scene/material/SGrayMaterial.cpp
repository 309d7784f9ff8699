/*
 * Ties one render target's lifetime to the material's own.
 */
#include "engine/scene/material/SGrayMaterial.h"

S_IMPLEMENT_CLASS(SGrayMaterial, SMaterial);

SGrayMaterial::SGrayMaterial() : Target(new SRenderTargetTexture())
{
}

SGrayMaterial::~SGrayMaterial()
{
    Target->Release();
}
