#pragma once

#include <cstdint>

#include "engine/scene/texture/SRenderTargetTexture.h"

class IRenderInterface;
class SShadowProject;
class SViewport;

/// The shadow map: a square render target that the shadow projector draws its casters'
/// silhouettes into, lazily, the first time a receiver binds it after a caster was listed.
/// Its side is fixed at construction. Render thread only.
class SShadowProjectorMaterial : public SRenderTargetTexture
{
    S_DECLARE_CLASS(SShadowProjectorMaterial)

public:
    /// Alpha blending of the map over its receivers.
    static constexpr uint32_t BLEND_ALPHA = 2;

    /// A map of `side` x `side` pixels in the engine pixel format `format`, without depth.
    SShadowProjectorMaterial(uint32_t side = 0, uint32_t format = 0);

    /// The texture the receivers sample: the map itself.
    SBitmapMaterial* GetResultTexture() { return this; }
    SBitmapMaterial* GetRenderTarget() override { return GetResultTexture(); }
    /// Redraws the map when it is dirty and has an owner and a view: clears it to transparent
    /// black and lets the owner draw its casters, between a push and a pop of the state.
    void RenderContent(IRenderInterface* renderInterface) override;

    SShadowProject* Owner = nullptr;  ///< borrowed
    SViewport* CurrentView = nullptr; ///< the view a receiver draws with (borrowed)
    uint32_t Dirty = 1;

protected:
    ~SShadowProjectorMaterial() override;
};
