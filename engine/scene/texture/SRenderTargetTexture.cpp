#include "engine/scene/texture/SRenderTargetTexture.h"

S_IMPLEMENT_CLASS(SRenderTargetTexture, SBitmapMaterial);

SRenderTargetTexture::SRenderTargetTexture() = default;

SRenderTargetTexture::~SRenderTargetTexture() = default;
