#pragma once

#include <cstdint>

#include "engine/graphic/pipeline/SPostRenderVertexStream.h"
#include "engine/scene/texture/SBitmapMaterial.h"
#include "engine/sceneapi/IBloomMaterial.h"

class SBloomPreMaterial;
class SGaussBlurMaterial;
class SRenderTargetTexture;

/// The post processor's bloom: when the device binds it as a texture it
/// renders the finished scene (the post processor's scene target [other])
/// through a bright pass into the first of its two half-size targets and blurs
/// it horizontally and then vertically, the targets taking turns; the result
/// is the target it offers. In depth-of-field mode it blurs an unfiltered copy
/// instead. Its draw materials are made with it and refilled for each draw.
/// Render thread only.
class SBloomMaterial : public SBitmapMaterial, public IBloomMaterial
{
    S_DECLARE_CLASS(SBloomMaterial)

public:
    /// The bright-pass threshold and the blur spread without a loaded map.
    static constexpr float DEFAULT_THRESHOLD = 0.6f;
    static constexpr float DEFAULT_SPREAD = 2.0f;

    SBloomMaterial();

    /// Internal target [read]: the last blurred image.
    SBitmapMaterial* GetRenderTarget() override;
    /// Bright pass (or plain copy), horizontal blur, vertical blur; stops after popping the
    /// state when a target cannot be bound.
    void RenderToTarget(IRenderInterface* renderInterface) override;

    // IBloomMaterial.
    void Setup(uint32_t width, uint32_t height) override;
    void SetDepthOfFieldMode(uint32_t mode) override { DepthOfFieldMode = mode; }

    SRenderTargetTexture* Targets[2]; ///< owned, made with the material
    uint32_t WriteIndex = 1;
    uint32_t ReadIndex = 0;
    uint32_t DepthOfFieldMode = 0;
    SPostRenderVertexStream Quad;

protected:
    /// Releases both targets' GPU objects, then the targets and the draw materials.
    ~SBloomMaterial() override;

private:
    void Swap();
    // The first pass into internal target [write]; 0 when the target cannot be bound.
    int32_t DrawSource(IRenderInterface* renderInterface, float* spread);
    // One blur direction into internal target [write]; 0 when the target cannot be bound.
    int32_t DrawBlur(IRenderInterface* renderInterface, float spacing, uint32_t vertical);
    // Binds internal target [write], clears its colour and sets up the quad; the quad's vertex
    // format result, or -1 when the target cannot be bound (the state is then popped).
    int32_t BeginPass(IRenderInterface* renderInterface);

    SBloomPreMaterial* m_brightPass;
    SGaussBlurMaterial* m_blur;
};
