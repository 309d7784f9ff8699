#pragma once

#include <cstdint>

#include "engine/scene/texture/SBitmapMaterial.h"
#include "engine/sceneapi/IRenderTarget.h"

/// A texture the renderer draws into: its size, pixel format and whether it
/// has a depth buffer. The device makes the GPU object on its first bind.
/// The file body is the material body alone. Render thread only.
class SRenderTargetTexture : public SBitmapMaterial, public IRenderTarget
{
    S_DECLARE_CLASS(SRenderTargetTexture)

public:
    SRenderTargetTexture();

    int32_t HasImageData() override { return 1; }
    uint32_t GetWidthInt() override { return Width; }
    uint32_t GetHeightInt() override { return Height; }
    uint32_t GetTextureSetting0() override { return Format; }
    uint32_t GetHasDepth() override { return HasDepth; }

    // IRenderTarget.
    void SetTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t hasDepth) override;

    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Format = 0;
    uint32_t ReservedWord = 0;
    uint32_t HasDepth = 0;

protected:
    ~SRenderTargetTexture() override;
};
