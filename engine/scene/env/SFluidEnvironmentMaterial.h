#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/scene/texture/SBitmapMaterial.h"
#include "engine/scene/texture/SRenderTargetTexture.h"

class SFluid;
class SViewport;

/// The texture a water surface's reflection is drawn into: square, with a depth buffer.
/// Registered as "SFluidRenderTarget". Render thread only.
class SFluidRenderTarget : public SRenderTargetTexture
{
    S_DECLARE_CLASS(SFluidRenderTarget)

public:
    SFluidRenderTarget();

protected:
    ~SFluidRenderTarget() override;
};

/// The reflection image of one water surface: a bitmap material whose content is its own render
/// target. When the device samples it, the target is cleared for the frame and the water material
/// of its fluid receives the projection from world space to the target's texture coordinates.
/// Registered as "SFluidEnvironmentMaterial". Render thread only.
class SFluidEnvironmentMaterial : public SBitmapMaterial
{
    S_DECLARE_CLASS(SFluidEnvironmentMaterial)

public:
    /// The colour and depth the target is cleared to.
    static constexpr uint32_t CLEAR_COLOR = 0;
    static constexpr float CLEAR_DEPTH = 1.0f;

    SFluidEnvironmentMaterial();

    /// The fluid whose water material receives the projection (borrowed; null detaches it).
    void BindFluid(SFluid* fluid) { m_fluid = fluid; }
    SFluid* GetFluid() const { return m_fluid; }
    /// Makes the target `size` pixels square in the pixel format `format`; a size of 0 leaves the
    /// target without a GPU texture.
    void SizeTarget(uint32_t size, uint32_t format);
    /// The view of the current draw (borrowed, or null): the projection follows its camera.
    void SetRenderData(SViewport* view) { m_view = view; }
    SViewport* GetRenderData() const { return m_view; }

    SBitmapMaterial* GetRenderTarget() override;
    /// With a fluid: the state saved, the target bound at its own size and cleared, the
    /// projection handed to the fluid's water material, the state restored.
    void RenderToTarget(IRenderInterface* renderInterface) override;

    /// The projection from world space to the target's texture coordinates (before the divide by
    /// w): the mirror about the water plane at `height`, the camera's view and projection, then
    /// clip space to [0, 1]. The identity without a view or camera.
    SMatrix4 ReflectionProjection(float height) const;

    SFluidRenderTarget* GetTarget() const { return m_target; }

protected:
    /// Releases the target's GPU texture, then the target.
    ~SFluidEnvironmentMaterial() override;

private:
    SFluidRenderTarget* m_target; // one reference
    SFluid* m_fluid = nullptr;    // the owner
    SViewport* m_view = nullptr;  // borrowed for the current draw
};
