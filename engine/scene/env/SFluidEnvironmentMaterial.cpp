/*
 * Holds the target for a water surface's mirror image and works out the matrix that maps world
 * positions onto it. The fluid sizes the target, sets the view, calls RenderToTarget and then
 * takes the view away again. The view has to be set first, because the matrix follows its camera
 * and is the identity without one.
 */
#include "engine/scene/env/SFluidEnvironmentMaterial.h"

#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/material/SFluidMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/sceneapi/ICamera.h"

S_IMPLEMENT_CLASS(SFluidRenderTarget, SRenderTargetTexture);
S_IMPLEMENT_CLASS(SFluidEnvironmentMaterial, SBitmapMaterial);

namespace
{
// The reflection target keeps a depth buffer: the mirrored scene is depth-tested.
constexpr uint32_t FLUID_TARGET_DEPTH = 1;

// The mirror about the horizontal plane y = height (row vectors).
SMatrix4 FluidMirror(float height)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[5] = -1.0f;
    // Gives y' = 2 * height - y: with the water at 10, a point at 13 lands at 7.
    m.m[13] = 2.0f * height;
    return m;
}

// Clip space to texture space, w kept for the projective divide: u = (x + w) / 2,
// v = (y + w) / 2.
SMatrix4 FluidClipToTexture()
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = 0.5f;
    m.m[5] = 0.5f;
    // The last row is multiplied by w, so x = -w gives 0 and x = w gives w, which is 1 after the
    // divide.
    m.m[12] = 0.5f;
    m.m[13] = 0.5f;
    return m;
}
} // namespace

SFluidRenderTarget::SFluidRenderTarget() = default;

SFluidRenderTarget::~SFluidRenderTarget() = default;

SFluidEnvironmentMaterial::SFluidEnvironmentMaterial() : m_target(new SFluidRenderTarget())
{
}

SFluidEnvironmentMaterial::~SFluidEnvironmentMaterial()
{
    // The key is read from the target, so this comes before its reference is dropped.
    SMaterialReleaseResource(m_target->ResourceKey);
    m_target->Release();
}

void SFluidEnvironmentMaterial::SizeTarget(uint32_t size, uint32_t format)
{
    m_target->SetTarget(size, size, format, FLUID_TARGET_DEPTH);
}

SBitmapMaterial* SFluidEnvironmentMaterial::GetRenderTarget()
{
    return m_target;
}

void SFluidEnvironmentMaterial::RenderToTarget(IRenderInterface* renderInterface)
{
    if (m_fluid == nullptr || renderInterface == nullptr)
        return;
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(m_target) != 0)
    {
        renderInterface->SetViewport(0, 0, static_cast<int32_t>(m_target->Width),
                                     static_cast<int32_t>(m_target->Height));
        const uint32_t color = CLEAR_COLOR;
        renderInterface->Clear(1, &color, 1, 0, 0, CLEAR_DEPTH);
        // The fluid makes its water material at its first draw; before that only the clear takes
        // effect.
        if (SFluidMaterial* water = m_fluid->GetWaterMaterial())
            water->ReflectionMatrix = ReflectionProjection(m_fluid->GetWaterHeight());
    }
    // Outside the branch, so the pushed state is also restored when the target could not be bound.
    renderInterface->PopState();
}

SMatrix4 SFluidEnvironmentMaterial::ReflectionProjection(float height) const
{
    ICamera* camera = m_view != nullptr ? m_view->GetCamera() : nullptr;
    if (camera == nullptr)
        return SMatrix4::IDENTITY;
    // With row vectors the factors apply from left to right, so the mirror acts on world positions
    // before the camera does.
    return FluidMirror(height) * camera->GetViewMatrix() * camera->GetProjMatrix() *
           FluidClipToTexture();
}
