#include "engine/scene/texture/SRenderTargetTexture.h"

S_IMPLEMENT_CLASS(SRenderTargetTexture, SBitmapMaterial);

SRenderTargetTexture::SRenderTargetTexture() = default;

SRenderTargetTexture::~SRenderTargetTexture() = default;

void SRenderTargetTexture::SetTarget(uint32_t width, uint32_t height, uint32_t format,
                                     uint32_t hasDepth)
{
    if (width == Width && height == Height && format == Format && hasDepth == HasDepth)
        return;
    Width = width;
    Height = height;
    Format = format;
    HasDepth = hasDepth;
    // A GPU object made for the old settings is made anew at the next bind.
    ++Usage;
}
