#pragma once

#include <cstdint>

#include "engine/graphic/pipeline/SMotionBlurVertexStream.h"
#include "engine/scene/texture/SBitmapMaterial.h"

class SRenderTargetTexture;

/// The blur target: when the device binds it as a texture it draws its own
/// last image into its other target as a stack of slightly zoomed layers
/// (SMotionBlurVertexStream) that add up to a zoom-blurred copy, the two
/// targets taking turns; the result is the target it offers. Made by class
/// name from a material resource; its targets take the off-screen size at its
/// first render. Render thread only.
class SFuzzyTargetTexture : public SBitmapMaterial
{
    S_DECLARE_CLASS(SFuzzyTargetTexture)

public:
    SFuzzyTargetTexture();

    /// Internal target [read]: the last zoom-blurred image.
    SBitmapMaterial* GetRenderTarget() override;
    /// Draws internal target [read] zoomed into internal target [write], then swaps; nothing
    /// is drawn when the target cannot be bound.
    void RenderToTarget(IRenderInterface* renderInterface) override;

    SRenderTargetTexture* Targets[2]; ///< owned, made with the material
    uint32_t WriteIndex = 1;
    uint32_t ReadIndex = 0;
    SMotionBlurVertexStream Stream;

protected:
    /// Releases both targets' GPU objects, then the targets.
    ~SFuzzyTargetTexture() override;

private:
    void SizeTargetsOnce();
};
