/*
 * Makes a blurred half-size image of the finished scene in three passes over two render targets
 * that take turns. RenderToTarget runs DrawSource, then DrawBlur across and down; each pass goes
 * through BeginPass, which binds the write target, and ends with Swap, so the next pass reads what
 * was just drawn. GetRenderTarget then offers the target last written. Setup has to give the
 * targets a size first, since the blur spacing is divided by it. The pass materials are shared by
 * all frames and refilled before use.
 */
#include "engine/scene/material/SBloomMaterial.h"

#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/scene/material/SBloomPreMaterial.h"
#include "engine/scene/material/SGaussBlurMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/texture/SRenderTargetTexture.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneDevice.h"
#include "engine/sceneapi/ISceneMapSlots.h"

S_IMPLEMENT_CLASS(SBloomMaterial, SBitmapMaterial);

namespace
{
// Blend mode 3 adds (one, one); depth compare 7 always passes.
constexpr uint32_t BLOOM_BLEND_ADDITIVE = 3;
constexpr uint32_t BLOOM_BLEND_OPAQUE = 0;
constexpr uint32_t BLOOM_DEPTH_ALWAYS = 7;
constexpr uint32_t BLOOM_TRIANGLE_LIST = 3;
} // namespace

// The references made here are dropped in the destructor. The bright pass ignores and never writes
// depth, since it only covers the target with a flat quad.
SBloomMaterial::SBloomMaterial()
    : Targets{new SRenderTargetTexture(), new SRenderTargetTexture()},
      m_brightPass(new SBloomPreMaterial()), m_blur(new SGaussBlurMaterial())
{
    m_brightPass->DepthFunc = BLOOM_DEPTH_ALWAYS;
    m_brightPass->DepthWrite = 0;
}

SBloomMaterial::~SBloomMaterial()
{
    // The GPU object goes first, because its key is read from the target, which may be gone after
    // Release.
    for (SRenderTargetTexture* target : Targets)
    {
        SMaterialReleaseResource(target->ResourceKey);
        target->Release();
    }
    m_brightPass->Release();
    m_blur->Release();
}

SBitmapMaterial* SBloomMaterial::GetRenderTarget()
{
    // After a full run this is the vertical blur's output. The mask keeps the index inside the
    // two-element array.
    return Targets[ReadIndex & 1];
}

void SBloomMaterial::Setup(uint32_t width, uint32_t height)
{
    ISceneDevice* device = SMaterialHost().Device;
    // Without a device the format falls back to 0.
    const uint32_t format =
        device != nullptr ? device->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_SMALL_TARGET_FORMAT)
                          : 0;
    for (SRenderTargetTexture* target : Targets)
    {
        // Halving is integer division: 1281 x 720 gives 640 x 360, and a side of 1 gives 0, which
        // RenderToTarget checks before dividing.
        target->SetTarget(width / 2, height / 2, format, 0);
        target->BlendMode = BLOOM_BLEND_OPAQUE;
        target->DepthFunc = BLOOM_DEPTH_ALWAYS;
    }
    // These set how the result itself is drawn: added to what is already there, so its black
    // pixels change nothing. The targets above stay opaque because each pass replaces their
    // content.
    BlendMode = BLOOM_BLEND_ADDITIVE;
    Transparent = 1;
    DepthWrite = 0;
    DepthFunc = BLOOM_DEPTH_ALWAYS;
}

void SBloomMaterial::Swap()
{
    // Only a pass that bound its target gets here. Three passes are an odd number of swaps, so a
    // run starting with write 1 and read 0 ends with write 0 and read 1, and the next run starts
    // on the other target.
    const uint32_t write = WriteIndex;
    WriteIndex = ReadIndex;
    ReadIndex = write;
}

int32_t SBloomMaterial::BeginPass(IRenderInterface* renderInterface)
{
    // The push comes before the target is bound, so that the pop restores the caller's target as
    // well. A caller that gets a result that is not negative owes the matching PopState; on -1 it
    // has already been done.
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(Targets[WriteIndex & 1]) == 0)
    {
        renderInterface->PopState();
        return -1;
    }
    const uint32_t black = 0;
    renderInterface->Clear(1, &black, 0, 0, 0, 1.0f);
    const float width = static_cast<float>(Targets[0]->Width);
    const float height = static_cast<float>(Targets[1]->Height);
    // Setup gives both targets the same size, so the quad changes only after a resize and its
    // revision stays put between passes.
    if (Quad.GetWidth() != width || Quad.GetHeight() != height)
    {
        Quad.RaiseRevision();
        Quad.SetSize(width, height);
    }
    return SRenderPostProcessor::SetFullScreenPass(
        renderInterface, SRenderPostProcessor::PixelProjection(width, height),
        SRenderPostProcessor::QUAD_VERTEX_TYPE, &Quad);
}

int32_t SBloomMaterial::DrawSource(IRenderInterface* renderInterface, float* spread)
{
    const int32_t format = BeginPass(renderInterface);
    if (format < 0)
        return 0;
    // These defaults hold when there is no map service, no loaded map, or a map that is not an
    // IMap.
    float threshold = DEFAULT_THRESHOLD;
    *spread = DEFAULT_SPREAD;
    ISceneMapSlots* maps = SMaterialHost().Maps;
    IMap* map = maps != nullptr ? dynamic_cast<IMap*>(maps->GetLoadedSceneMap()) : nullptr;
    SMapPostRenderValues values;
    if (map != nullptr)
    {
        map->GetPostRenderValues(&values);
        threshold = values.BloomThreshold;
        *spread = values.BloomBlurSpread;
    }
    // The pointer is loaded once, so the null test and the call see the same processor.
    SRenderPostProcessor* processor = g_PostProcessor.load();
    IMaterialSource* scene = processor != nullptr ? processor->GetFinishedScene() : nullptr;
    IMaterialSource* material = nullptr;
    if (DepthOfFieldMode != 0)
    {
        // The values are filled only from a map, so without one the default spread stays.
        if (map != nullptr)
            *spread = values.DofBlurSpread;
        material = scene;
    }
    else
    {
        // A scene that is not an SMaterial, or no scene at all, leaves the source null.
        m_brightPass->Source = dynamic_cast<SMaterial*>(scene);
        m_brightPass->Luminance = threshold;
        material = m_brightPass;
    }
    // If the draw is skipped, the target still holds the clear colour, and the pass still pops,
    // swaps and reports success, so the blurs run on a black image.
    if (format != 0 && material != nullptr && renderInterface->SetMaterial(material) != 0)
        renderInterface->DrawPrimitive(BLOOM_TRIANGLE_LIST, 0, 2, 0,
                                       SPostRenderVertexStream::VERTEX_COUNT, 0);
    renderInterface->PopState();
    Swap();
    return 1;
}

int32_t SBloomMaterial::DrawBlur(IRenderInterface* renderInterface, float spacing,
                                 uint32_t vertical)
{
    const int32_t format = BeginPass(renderInterface);
    if (format < 0)
        return 0;
    // The source is the target the previous pass wrote. It differs from the one now bound, because
    // the two indices start as 0 and 1 and are only exchanged.
    m_blur->SetFiveTaps(Targets[ReadIndex & 1], spacing, SGaussBlurMaterial::BLOOM_WEIGHTS,
                        vertical);
    if (format != 0 && renderInterface->SetMaterial(m_blur) != 0)
        renderInterface->DrawPrimitive(BLOOM_TRIANGLE_LIST, 0, 2, 0,
                                       SPostRenderVertexStream::VERTEX_COUNT, 0);
    renderInterface->PopState();
    Swap();
    return 1;
}

void SBloomMaterial::RenderToTarget(IRenderInterface* renderInterface)
{
    if (renderInterface == nullptr)
        return;
    float spread = DEFAULT_SPREAD;
    if (DrawSource(renderInterface, &spread) == 0)
        return;
    const float width = static_cast<float>(Targets[0]->Width);
    const float height = static_cast<float>(Targets[1]->Height);
    // Checked before the divisions below; a target side is 0 before Setup or for an input side
    // under 2.
    if (width == 0.0f || height == 0.0f)
        return;
    // The spacing is in texture coordinates: a spread of 2 on a 640-wide target gives 2 / 640 =
    // 0.003125, which is two texels. Height is used for the vertical pass, so the blur is equally
    // wide in pixels both ways.
    if (DrawBlur(renderInterface, spread / width, 0) == 0)
        return;
    DrawBlur(renderInterface, spread / height, 1);
}
