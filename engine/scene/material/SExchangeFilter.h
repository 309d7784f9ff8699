#pragma once

#include <cstdint>

#include "engine/scene/texture/SBitmapMaterial.h"
#include "engine/scene/texture/SRenderTargetTexture.h"

/// A bitmap material that owns two render targets and draws with them in
/// turn: each draw writes the target `ExchangeWord` selects and reads the one
/// `CurrentTarget` selects, and the two indices are exchanged after it. What
/// it offers is the current target. The base draws nothing of its own.
/// Render thread only.
class SExchangeFilter : public SBitmapMaterial
{
    S_DECLARE_CLASS(SExchangeFilter)

public:
    /// A render target held by value inside its owner, which destroys it; the owner's one
    /// reference never goes.
    class STarget final : public SRenderTargetTexture
    {
    public:
        STarget() = default;
        ~STarget() override = default;
        STarget(const STarget&) = delete;
        STarget& operator=(const STarget&) = delete;
    };

    SExchangeFilter();

    /// The target CurrentTarget selects.
    SBitmapMaterial* GetRenderTarget() override;
    /// Nothing in the base.
    void RenderToTarget(IRenderInterface* renderInterface) override;

    /// The target the next draw writes into (ExchangeWord) and the one it reads (CurrentTarget).
    SRenderTargetTexture* WriteTarget() { return &Targets[ExchangeWord & 1]; }
    SRenderTargetTexture* ReadTarget() { return &Targets[CurrentTarget & 1]; }
    /// Exchanges the two indices: what was just written becomes the current target.
    void ExchangeTargets();

    STarget Targets[2]; ///< destroyed second first, as array members are
    uint32_t ExchangeWord = 0;
    uint32_t CurrentTarget = 1;

protected:
    ~SExchangeFilter() override;
};
