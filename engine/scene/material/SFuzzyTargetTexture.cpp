/*
 * Builds a zoom blur by feeding each image back into the next: RenderToTarget draws the read
 * target into the write target as additive zoomed layers, then exchanges the indices.
 * GetRenderTarget therefore offers the image just drawn. The targets start without a size and take
 * the scene's off-screen size on the first render that finds a device and adapter. Stream is in
 * zoom mode only during a render.
 */
#include "engine/scene/material/SFuzzyTargetTexture.h"

#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/texture/SRenderTargetTexture.h"
#include "engine/sceneapi/ISceneDevice.h"

S_IMPLEMENT_CLASS(SFuzzyTargetTexture, SBitmapMaterial);

namespace
{
// The device's vertex type of position, colour and texture coordinate.
constexpr uint32_t ZOOM_VERTEX_TYPE = 1;
constexpr uint32_t ZOOM_TRIANGLE_LIST = 3;
// Blend mode 3 adds (one, one): the layers' shares sum to the image.
constexpr uint32_t ZOOM_BLEND_ADDITIVE = 3;
} // namespace

SFuzzyTargetTexture::SFuzzyTargetTexture()
    : Targets{new SRenderTargetTexture(), new SRenderTargetTexture()}
{
    for (SRenderTargetTexture* target : Targets)
    {
        // The targets are themselves the materials drawn with, so their own state makes the layers
        // add up and ignore depth.
        target->BlendMode = ZOOM_BLEND_ADDITIVE;
        target->DepthWrite = 0;
        target->DepthFunc = 7;
    }
}

SFuzzyTargetTexture::~SFuzzyTargetTexture()
{
    for (SRenderTargetTexture* target : Targets)
    {
        // The key is read from the target, so the GPU object must go before Release, which may
        // destroy the target.
        SMaterialReleaseResource(target->ResourceKey);
        target->Release();
    }
}

SBitmapMaterial* SFuzzyTargetTexture::GetRenderTarget()
{
    return Targets[ReadIndex & 1];
}

void SFuzzyTargetTexture::SizeTargetsOnce()
{
    // Both targets are sized together, so checking the first is enough. A zero width or height
    // means another try at the next render.
    if (Targets[0]->Width != 0 && Targets[0]->Height != 0)
        return;
    // Nothing else sizes a blur target made from a resource: it follows the scene's size.
    ISceneDevice* device = SMaterialHost().Device;
    IAdapter* adapter = device != nullptr ? device->GetSceneAdapter() : nullptr;
    if (adapter == nullptr)
        return;
    const uint32_t format = adapter->GetDeviceCaps()[SOpenGLES2Adapter::CAP_BACK_BUFFER_FORMAT];
    uint32_t width = 0;
    uint32_t height = 0;
    device->GetSceneOffscreenSize(&width, &height);
    for (SRenderTargetTexture* target : Targets)
        target->SetTarget(width, height, format, 0);
}

void SFuzzyTargetTexture::RenderToTarget(IRenderInterface* renderInterface)
{
    if (renderInterface == nullptr)
        return;
    SizeTargetsOnce();
    const uint32_t width = Targets[0]->Width;
    const uint32_t height = Targets[0]->Height;
    const SMatrix4 projection = SRenderPostProcessor::PixelProjection(static_cast<float>(width),
                                                                      static_cast<float>(height));
    renderInterface->PushState();
    Stream.SetSize(static_cast<float>(width), static_cast<float>(height));
    Stream.SetZoomMode(1);
    // On a failed bind the indices stay as they are, so GetRenderTarget still offers the previous
    // image. The pushed state and the zoom mode are undone here too.
    if (renderInterface->SetRenderTarget(Targets[WriteIndex & 1]) == 0)
    {
        renderInterface->PopState();
        Stream.SetZoomMode(0);
        return;
    }
    renderInterface->SetViewport(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
    const uint32_t black = 0;
    // The layers are added to what the target holds, so an older image left in it would brighten
    // the result.
    renderInterface->Clear(1, &black, 0, 0, 0, 1.0f);
    Stream.RaiseRevision();
    Stream.SetUsage(1);
    const uint32_t layers = Stream.GetLayerCount();
    // Each layer is a quad of two triangles, so 4 layers draw 8 triangles in one call.
    if (SRenderPostProcessor::SetFullScreenPass(renderInterface, projection, ZOOM_VERTEX_TYPE,
                                                &Stream) != 0 &&
        renderInterface->SetMaterial(Targets[ReadIndex & 1]) != 0)
        renderInterface->DrawPrimitive(ZOOM_TRIANGLE_LIST, 0, layers * 2, 0,
                                       layers * SMotionBlurVertexStream::VERTICES_PER_LAYER, 0);
    renderInterface->PopState();
    // From the initial write 1 and read 0, the first render leaves write 0 and read 1, the target
    // just drawn.
    const uint32_t write = WriteIndex;
    WriteIndex = ReadIndex;
    ReadIndex = write;
    Stream.SetZoomMode(0);
}
