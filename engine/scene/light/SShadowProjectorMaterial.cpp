#include "engine/scene/light/SShadowProjectorMaterial.h"

#include "engine/graphic/device/IRenderInterface.h"
#include "engine/scene/light/SShadowProject.h"

S_IMPLEMENT_CLASS(SShadowProjectorMaterial, SRenderTargetTexture);

SShadowProjectorMaterial::SShadowProjectorMaterial(uint32_t side, uint32_t format)
{
    SetTarget(side, side, format, 0);
    BlendMode = BLEND_ALPHA;
}

SShadowProjectorMaterial::~SShadowProjectorMaterial() = default;

void SShadowProjectorMaterial::RenderContent(IRenderInterface* renderInterface)
{
    if (Dirty == 0 || Owner == nullptr || CurrentView == nullptr || renderInterface == nullptr)
        return;
    // One attempt per dirtying: a map that cannot be bound keeps its last contents and is not
    // tried again by every later receiver of the frame.
    Dirty = 0;
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(this) == 0)
    {
        renderInterface->PopState();
        return;
    }
    const int32_t side = static_cast<int32_t>(Width);
    renderInterface->SetViewport(0, 0, side, side);
    const uint32_t transparent = 0;
    renderInterface->Clear(1, &transparent, 0, 0, 0, 1.0f);
    Owner->RenderCasters(renderInterface);
    renderInterface->PopState();
}
