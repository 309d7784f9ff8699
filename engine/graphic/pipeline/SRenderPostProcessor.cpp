/*
 * Draws the scene into one of two targets, then composes it onto the target that was bound before,
 * through optional motion blur, screen blur, bloom and depth of field. A frame runs BeginScene,
 * the scene's draws, EndScene and Render, in that order. m_currentIndex names the target free for
 * drawing; a pass reads the finished picture, writes the free target and swaps the two. The
 * quality table's current row chooses between the bloom, depth and plain paths. Distortion
 * emitters are listed for one frame, and Render empties their list on each path out.
 */
#include "engine/graphic/pipeline/SRenderPostProcessor.h"

#include <algorithm>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/core/SObject.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IBloomPostRenderMaterialSource.h"
#include "engine/graphic/device/IDepthOfFieldMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IMotionBlurFadeMaterialSource.h"
#include "engine/graphic/device/IMotionBlurMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/IPostProcessHost.h"
#include "engine/sceneapi/IBloomMaterial.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IRenderTarget.h"

// The distortion streams load this pointer when asked for data and write nothing while it is null.
// The constructor and destructor below don't touch it, so it has to be set and cleared outside
// them.
std::atomic<SRenderPostProcessor*> g_PostProcessor{nullptr};

namespace
{
// The render interface's depth compare that always passes, and the default it returns to.
constexpr int32_t POST_DEPTH_ALWAYS = 7;
constexpr int32_t POST_DEPTH_LESS_EQUAL = 3;
// Triangle lists.
constexpr uint32_t POST_TRIANGLE_LIST = 3;
// The motion blur's blend factor never reaches a full copy of the last frame.
constexpr float MAX_MOTION_BLUR_FACTOR = 0.95f;
// The screen blur: its samples, and its zoom per sample at full strength.
constexpr uint32_t SCREEN_BLUR_TAPS = 10;
constexpr float SCREEN_BLUR_STEP = 0.006f;

// The bloom composite's values without a loaded map.
constexpr float DEFAULT_BLOOM_INTENSITY = 1.3f;
constexpr float DEFAULT_BASE_INTENSITY = 0.85f;
constexpr float DEFAULT_BLOOM_SATURATION = 1.0f;
constexpr float DEFAULT_BASE_SATURATION = 1.0f;
constexpr float DEFAULT_DOF_STEP_SCALE = 1.0f;

// The current map's post values when a map is loaded; 0 without one.
int32_t LoadedMapValues(IPostProcessHost* host, SMapPostRenderValues* values)
{
    // On a 0 result `values` is left untouched, and the callers use the defaults above instead.
    IMap* map = host != nullptr ? host->GetLoadedCurrentMap() : nullptr;
    if (map == nullptr)
        return 0;
    map->GetPostRenderValues(values);
    return 1;
}

// The device's capability record, or null without a device.
const uint32_t* DeviceCaps(const IPostProcessHost* host)
{
    IAdapter* device = host != nullptr ? host->GetDevice() : nullptr;
    return device != nullptr ? device->GetDeviceCaps() : nullptr;
}
} // namespace

// Creates the targets and materials by class name; any of them may come back empty, and the passes
// test for that before use. No target gets a size until CreateTargets. The setup pointers
// (m_bloomSetup, m_fade, m_radial, m_combine) are other interfaces of the same objects and hold no
// reference of their own. The depth of field material is left to its first draw.
SRenderPostProcessor::SRenderPostProcessor(IPostProcessHost* host) : m_host(host)
{
    m_sceneTargets[0] = MakeTarget();
    m_sceneTargets[1] = MakeTarget();
    m_accumulation = MakeTarget();
    m_uiTarget = MakeTarget();
    m_bloom = MakeMaterial("SBloomMaterial");
    m_bloomSetup = dynamic_cast<IBloomMaterial*>(m_bloom.Object);
    m_fadeMaterial = MakeMaterial("SMotionBlurFadeMaterial");
    m_fade = m_fadeMaterial.Material != nullptr
                 ? m_fadeMaterial.Material->AsMotionBlurFadeMaterial()
                 : nullptr;
    m_radialMaterial = MakeMaterial("SMotionBlurMaterial");
    m_radial = m_radialMaterial.Material != nullptr
                   ? m_radialMaterial.Material->AsMotionBlurMaterial()
                   : nullptr;
    m_combineMaterial = MakeMaterial("SBloomPostRenderMaterial");
    m_combine = m_combineMaterial.Material != nullptr
                    ? m_combineMaterial.Material->AsBloomPostRenderMaterial()
                    : nullptr;
    ResetState();
}

SRenderPostProcessor::~SRenderPostProcessor()
{
    // Must come before the objects are released: it reads the texture handles through their
    // material interfaces.
    ReleaseTargets();
    ReleaseObject(m_accumulation.Object);
    ReleaseObject(m_uiTarget.Object);
    ReleaseObject(m_bloom.Object);
    ReleaseObject(m_sceneTargets[0].Object);
    ReleaseObject(m_sceneTargets[1].Object);
    ReleaseObject(m_fadeMaterial.Object);
    ReleaseObject(m_radialMaterial.Object);
    ReleaseObject(m_combineMaterial.Object);
    ReleaseObject(m_depthMaterial.Object);
}

void SRenderPostProcessor::ResetState()
{
    m_created = 0;
    m_fuzzyMode = 0;
    m_distortCount = 0;
    m_postEffect.store(0);
    m_fuzzyHeld = 0;
    // The two indices have to differ, one 0 and the other 1, or a pass would read the target it is
    // writing. Swap keeps this so.
    m_currentIndex = 0;
    m_otherIndex = 1;
    m_motionBlurOn = 0;
    m_motionBlurFirstFrame = 0;
}

// Returns either a target with all three interfaces or an empty one, so testing any one pointer is
// enough. The interfaces belong to Object, which alone holds the reference.
SRenderPostProcessor::STarget SRenderPostProcessor::MakeTarget()
{
    STarget target;
    target.Object = SCRuntime::CreateObjectByName("SRenderTargetTexture");
    target.Material = dynamic_cast<IMaterialSource*>(target.Object);
    target.Texture = target.Material != nullptr ? target.Material->AsTextureSource() : nullptr;
    target.Target = dynamic_cast<IRenderTarget*>(target.Object);
    if (target.Material == nullptr || target.Texture == nullptr || target.Target == nullptr)
    {
        // Another class under the name (a stand-in) cannot serve as a target.
        ReleaseObject(target.Object);
        return STarget();
    }
    return target;
}

SRenderPostProcessor::SMaterialRef SRenderPostProcessor::MakeMaterial(const char* className)
{
    SMaterialRef material;
    material.Object = SCRuntime::CreateObjectByName(className);
    material.Material = dynamic_cast<IMaterialSource*>(material.Object);
    // Material and Object end up either both set or both null.
    if (material.Material == nullptr)
        ReleaseObject(material.Object);
    return material;
}

// Nulls the caller's pointer, so a second release does nothing. Interface pointers kept beside it
// are not cleared and must not be used afterwards.
void SRenderPostProcessor::ReleaseObject(SObject*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

IMaterialSource* SRenderPostProcessor::GetSceneTarget(uint32_t index) const
{
    return index < 2 ? m_sceneTargets[index].Material : nullptr;
}

IMaterialSource* SRenderPostProcessor::GetUiTarget() const
{
    return m_created != 0 ? m_uiTarget.Material : nullptr;
}

// An index past the array gives its last slot. The index isn't checked against the current count,
// and slots beyond the count may still hold an earlier frame's entry.
const SDistortEmitterEntry& SRenderPostProcessor::GetDistortEntry(uint32_t index) const
{
    return m_distortList[std::min(index, MAX_DISTORT_EMITTERS - 1)];
}

// Needs sized targets as well as a reason to use them: post rendering in the current quality row,
// or a nonzero down-sample setting.
uint32_t SRenderPostProcessor::IsPostOn() const
{
    if (m_created == 0 || m_host == nullptr)
        return 0;
    SEngineCapabilityTable& quality = m_host->GetQualityTable();
    return quality.Current().UsePostRender != 0 || quality.GetDownSample() != 0 ? 1 : 0;
}

// Also answers 0 when there is no device record, which is why CreateTargets tests for null caps
// separately.
int32_t SRenderPostProcessor::IsTargetForbidden() const
{
    const uint32_t* caps = DeviceCaps(m_host);
    return caps != nullptr && (caps[SOpenGLES2Adapter::CAP_NO_RENDER_TARGETS] != 0 ||
                               caps[SOpenGLES2Adapter::CAP_NO_TARGET_SIZE] != 0)
               ? 1
               : 0;
}

void SRenderPostProcessor::SizeTarget(STarget& target, uint32_t width, uint32_t height,
                                      uint32_t format)
{
    target.Target->SetTarget(width, height, format, 1);
    // Drawn as a material, a target lays the image over what is there without touching depth.
    SMaterialRenderFields fields;
    // The fields are read first and written back whole, so those not changed here keep their
    // values. The passes below treat their materials the same way.
    target.Material->GetRenderFields(&fields);
    fields.DepthWrite = 0;
    target.Material->SetRenderFields(fields);
}

// Sizes existing target objects and turns the chain on through m_created. It doesn't resize: while
// m_created is set it only prints the failure line, so ReleaseTargets has to run first, as Render
// does when the offscreen size changes. Returns silently when post rendering and down-sampling are
// both off.
void SRenderPostProcessor::CreateTargets(uint32_t width, uint32_t height)
{
    if (m_host == nullptr)
        return;
    SEngineCapabilityTable& quality = m_host->GetQualityTable();
    if (quality.Current().UsePostRender == 0 && quality.GetDownSample() == 0)
        return;
    // Without the scene module's targets there is nothing to size.
    if (m_sceneTargets[0].Object == nullptr || m_sceneTargets[1].Object == nullptr ||
        m_accumulation.Object == nullptr)
        return;
    const uint32_t* caps = DeviceCaps(m_host);
    if (m_created != 0 || caps == nullptr || IsTargetForbidden() != 0)
    {
        SGraphicOutputLine(CREATE_FAILED_LINE);
        return;
    }
    const uint32_t format = caps[SOpenGLES2Adapter::CAP_BACK_BUFFER_FORMAT];
    SizeTarget(m_sceneTargets[0], width, height, format);
    SizeTarget(m_sceneTargets[1], width, height, format);
    if (m_bloomSetup != nullptr)
        m_bloomSetup->Setup(width, height);
    // Marks both quads changed; their sizes are set separately, by Render.
    m_targetQuad.RaiseRevision();
    m_clientQuad.RaiseRevision();
    SizeTarget(m_accumulation, width, height, m_sceneTargets[0].Texture->GetTextureSetting0());
    // A rotated UI model is drawn into the UI target at most at the screen's size.
    if (m_uiTarget.Object != nullptr)
    {
        SizeTarget(m_uiTarget, width, height, caps[SOpenGLES2Adapter::CAP_SMALL_TARGET_FORMAT]);
        m_uiTargetWidth = width;
        m_uiTargetHeight = height;
    }
    m_created = 1;
}

// Frees only the device's resource. The target object stays, so CreateTargets can size it again.
void SRenderPostProcessor::ReleaseTargetGpu(const STarget& target) const
{
    IAdapter* device = m_host != nullptr ? m_host->GetDevice() : nullptr;
    if (device != nullptr && target.Material != nullptr)
        device->ReleaseResource(target.Material->GetTextureHandle());
}

void SRenderPostProcessor::ReleaseTargets()
{
    ReleaseTargetGpu(m_sceneTargets[0]);
    ReleaseTargetGpu(m_sceneTargets[1]);
    ReleaseTargetGpu(m_accumulation);
    ReleaseTargetGpu(m_uiTarget);
    // Switches IsPostOn off and lets CreateTargets run again.
    m_created = 0;
}

// Called once a pass has drawn into the current target: that target becomes the finished picture
// and the one just read becomes free.
void SRenderPostProcessor::Swap()
{
    std::swap(m_currentIndex, m_otherIndex);
}

// Clears the bound target to the scene's clear colour, or to 0 without a host. With `colorOnly`
// set the two other clear flags are 0, so what they cover is kept.
void SRenderPostProcessor::ClearBound(IRenderInterface* renderInterface, uint32_t colorOnly)
{
    const uint32_t color = m_host != nullptr ? m_host->GetSceneClearColor() : 0;
    const uint32_t others = colorOnly != 0 ? 0 : 1;
    renderInterface->Clear(1, &color, others, others, 0, 1.0f);
}

void SRenderPostProcessor::ResetLights(IRenderInterface* renderInterface)
{
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
}

// Counts as a scene that draws, so with post rendering on it goes into a target.
uint32_t SRenderPostProcessor::BeginScene(IRenderInterface* renderInterface)
{
    return BeginScene(renderInterface, 1);
}

// A nonzero clear colour counts as an effect, so with post rendering on even a scene without draws
// goes through the chain then.
uint32_t SRenderPostProcessor::HasPictureEffect() const
{
    const uint32_t clearColor = m_host != nullptr ? m_host->GetSceneClearColor() : 0;
    return m_postEffect.load() != 0 || m_fuzzyMode == 1 || m_fuzzyHeld != 0 ||
                   m_motionBlurOn != 0 || clearColor != 0
               ? 1
               : 0;
}

uint32_t SRenderPostProcessor::NeedsChain(uint32_t sceneDraws) const
{
    // A scene that draws goes through the chain whatever it holds: even the plain last pass
    // gives the picture the scene target's format.
    return IsPostOn() != 0 && (sceneDraws != 0 || HasPictureEffect() != 0) ? 1 : 0;
}

// Returns 1 when the scene now goes into a target, with one state pushed for EndScene to pop.
// Returns 0 when it goes to whatever was bound before, with nothing left pushed.
uint32_t SRenderPostProcessor::BeginScene(IRenderInterface* renderInterface, uint32_t sceneDraws)
{
    m_sceneBound = 0;
    // Clears what is bound now, before the choice of target, so the scene has a cleared surface
    // even if the chain is not needed or the target can't be bound.
    ClearBound(renderInterface, 0);
    if (NeedsChain(sceneDraws) == 0)
        return 0;
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(m_sceneTargets[m_currentIndex].Material) == 0)
    {
        renderInterface->PopState();
        return 0;
    }
    m_sceneBound = 1;
    ClearBound(renderInterface, 0);
    return 1;
}

void SRenderPostProcessor::EndScene(IRenderInterface* renderInterface, SViewport* /*view*/)
{
    // A scene that could not go into a target went to the frame buffer: nothing was pushed.
    if (m_sceneBound == 0)
        return;
    // Restores the previous target before the swap marks the one just drawn as finished, ready for
    // Render to read.
    renderInterface->PopState();
    Swap();
}

// Maps pixels with the origin at the top left to clip space. At 800 x 600, x 0 and 800 become -1
// and 1, and y 0 and 600 become 1 and -1. Depth is negated, so the quads' 0.5 becomes -0.5. A zero
// size gives a zero scale instead of a division by zero.
SMatrix4 SRenderPostProcessor::PixelProjection(float width, float height)
{
    SMatrix4 projection = SMatrix4::IDENTITY;
    projection.m[0] = width != 0.0f ? 2.0f / width : 0.0f;
    projection.m[5] = height != 0.0f ? -2.0f / height : 0.0f;
    projection.m[10] = -1.0f;
    projection.m[12] = -1.0f;
    projection.m[13] = 1.0f;
    return projection;
}

// Sets what the quad passes share: pixel positions go straight to `projection`, with no indices
// and no fog. Returns the result of binding the stream; on 0 the callers skip their draw.
int32_t SRenderPostProcessor::SetFullScreenPass(IRenderInterface* renderInterface,
                                                const SMatrix4& projection, uint32_t vertexType,
                                                SVertexStream* stream)
{
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(1, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(2, &projection);
    renderInterface->SetIndexStream(nullptr);
    const uint32_t noFog = 0;
    renderInterface->SetFog(0, &noFog, 0.0f, 0.0f);
    SVertexStream* streams[1] = {stream};
    return renderInterface->SetVertexFormat(vertexType, streams);
}

// Draws two triangles from six unindexed vertices, so SetFullScreenPass and a material must have
// been set first.
void SRenderPostProcessor::DrawQuad(IRenderInterface* renderInterface)
{
    renderInterface->DrawPrimitive(POST_TRIANGLE_LIST, 0, 2, 0,
                                   SPostRenderVertexStream::VERTEX_COUNT, 0);
}

void SRenderPostProcessor::Render(IRenderInterface* renderInterface, SViewport* view)
{
    // Only a scene drawn into a target is composed.
    if (IsPostOn() == 0 || m_sceneBound == 0 || m_host == nullptr)
    {
        EmptyDistortList();
        return;
    }
    const uint32_t clientWidth = m_host->GetClientWidth();
    const uint32_t clientHeight = m_host->GetClientHeight();
    const uint32_t offWidth = m_host->GetOffscreenWidth();
    const uint32_t offHeight = m_host->GetOffscreenHeight();
    // Passes that end on the outer target use the client size; those between the scene targets use
    // the offscreen size. Each projection has to go with the quad of its own size to cover the
    // whole surface.
    const SMatrix4 clientProjection =
        PixelProjection(static_cast<float>(clientWidth), static_cast<float>(clientHeight));
    const SMatrix4 offProjection =
        PixelProjection(static_cast<float>(offWidth), static_cast<float>(offHeight));
    ITextureSource* first = m_sceneTargets[0].Texture;
    // The first scene target's size stands for them all. The release comes first because
    // CreateTargets refuses to work while m_created is set.
    if (offWidth != first->GetWidthInt() || offHeight != first->GetHeightInt())
    {
        ReleaseTargets();
        CreateTargets(offWidth, offHeight);
    }
    m_targetQuad.SetSize(static_cast<float>(offWidth), static_cast<float>(offHeight));
    m_clientQuad.SetSize(static_cast<float>(clientWidth), static_cast<float>(clientHeight));

    // Runs before the other passes, so that they read the blurred picture as the finished scene.
    // Skipped while down-sampling.
    if (m_motionBlurOn != 0 && m_host->GetQualityTable().GetDownSample() == 0)
        AccumulateMotionBlur(renderInterface, clientProjection);

    const SEngineCapability& row = m_host->GetQualityTable().Current();
    if (row.UsePostBloom != 0 || row.UseDOF != 0)
        ComposeBloomAndDepth(renderInterface, view, clientProjection, offProjection);
    else
    {
        // With neither bloom nor depth of field, a single pass takes the finished scene to the
        // outer target.
        renderInterface->PushState();
        ResetLights(renderInterface);
        DrawScreenPass(renderInterface, clientProjection, &m_clientQuad);
        renderInterface->PopState();
    }
    EmptyDistortList();
}

// Blends the finished scene with the accumulated picture into the free target, swaps, then copies
// the result back into the accumulation. On the first frame after switching on there is no earlier
// picture to blend with, so only the copy is made.
void SRenderPostProcessor::AccumulateMotionBlur(IRenderInterface* renderInterface,
                                                const SMatrix4& projection)
{
    IMaterialSource* accumulation = m_accumulation.Material;
    if (m_motionBlurFirstFrame == 0 && m_fade != nullptr)
    {
        // This frame over the last blurred one, into the free scene target.
        renderInterface->PushState();
        const int32_t bound =
            renderInterface->SetRenderTarget(m_sceneTargets[m_currentIndex].Material);
        if (bound != 0)
        {
            ClearBound(renderInterface, 0);
            if (SetFullScreenPass(renderInterface, projection, QUAD_VERTEX_TYPE, &m_targetQuad) !=
                0)
            {
                SMotionBlurFadeMaterialFields fields;
                m_fade->GetFields(&fields);
                fields.Current = GetFinishedScene();
                fields.Previous = accumulation;
                fields.FadePower = m_motionBlurFactor;
                m_fade->SetFields(fields);
                if (renderInterface->SetMaterial(m_fadeMaterial.Material) != 0)
                    DrawQuad(renderInterface);
            }
        }
        // The pop pairs with the push even when binding failed; the swap doesn't, so after a
        // failure the unblurred scene stays the finished one.
        renderInterface->PopState();
        if (bound != 0)
            Swap();
    }
    // The blurred frame becomes the last frame of the next one.
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(accumulation) != 0)
    {
        ClearBound(renderInterface, 0);
        if (SetFullScreenPass(renderInterface, projection, QUAD_VERTEX_TYPE, &m_targetQuad) != 0 &&
            renderInterface->SetMaterial(GetFinishedScene()) != 0)
            DrawQuad(renderInterface);
    }
    renderInterface->PopState();
    m_motionBlurFirstFrame = 0;
}

// The post effect flag asks for the pass by itself, while the screen blur and the distortion
// emitters also need their switches in the quality row.
int32_t SRenderPostProcessor::WantsBlurPass() const
{
    if (m_host == nullptr)
        return 0;
    const SEngineCapability& row = m_host->GetQualityTable().Current();
    return m_postEffect.load() != 0 ||
                   (row.UsePostMotionBlur != 0 && (m_fuzzyMode == 1 || m_fuzzyHeld != 0)) ||
                   (row.UsePostNoiseEffect != 0 && m_distortCount != 0)
               ? 1
               : 0;
}

// Chains the passes through the two targets, with the last one going to the outer target. With all
// three on and the scene in target 0, the blur writes target 1, the bloom composite writes target
// 0, and depth of field reads target 0. A pass whose target can't be bound is left out without a
// swap, so the next one reads the same picture as before.
void SRenderPostProcessor::ComposeBloomAndDepth(IRenderInterface* renderInterface, SViewport* view,
                                                const SMatrix4& clientProjection,
                                                const SMatrix4& offProjection)
{
    const SEngineCapability& row = m_host->GetQualityTable().Current();
    if (WantsBlurPass() != 0)
    {
        renderInterface->PushState();
        const int32_t bound =
            renderInterface->SetRenderTarget(m_sceneTargets[m_currentIndex].Material);
        if (bound != 0)
            DrawScreenPass(renderInterface, offProjection, &m_targetQuad);
        renderInterface->PopState();
        if (bound != 0)
            Swap();
    }
    // Render comes here only with bloom or depth of field on, so without depth of field bloom must
    // be on and its composite is the last pass.
    if (row.UseDOF == 0)
    {
        renderInterface->PushState();
        DrawBloomComposite(renderInterface, clientProjection, &m_clientQuad);
        renderInterface->PopState();
        return;
    }
    if (row.UsePostBloom != 0)
    {
        renderInterface->PushState();
        ResetLights(renderInterface);
        const int32_t bound =
            renderInterface->SetRenderTarget(m_sceneTargets[m_currentIndex].Material);
        if (bound != 0)
        {
            // Clears the colour alone, unlike the scene's and the motion blur's clears.
            ClearBound(renderInterface, 1);
            DrawBloomComposite(renderInterface, offProjection, &m_targetQuad);
        }
        renderInterface->PopState();
        if (bound != 0)
            Swap();
    }
    renderInterface->PushState();
    DrawDepthOfField(renderInterface, view, clientProjection, &m_clientQuad);
    renderInterface->PopState();
}

// Draws the finished scene over the bound target, through the radial material while a screen blur
// is running or held, and otherwise as a plain copy.
void SRenderPostProcessor::DrawScreenPass(IRenderInterface* renderInterface,
                                          const SMatrix4& projection, SPostRenderVertexStream* quad)
{
    // The quad has to pass whatever depth the target holds. The override is taken back at the end,
    // so no return may be added in between.
    renderInterface->SetDepthFuncOverride(1, POST_DEPTH_ALWAYS);
    if (SetFullScreenPass(renderInterface, projection, QUAD_VERTEX_TYPE, quad) != 0)
    {
        if ((m_fuzzyMode == 1 || m_fuzzyHeld != 0) && m_radial != nullptr)
        {
            SMotionBlurMaterialFields fields;
            m_radial->GetFields(&fields);
            fields.Source = GetFinishedScene();
            fields.TapCount = SCREEN_BLUR_TAPS;
            // The step grows with the envelope: at strength 0.5 each axis gets 0.5 x 0.006 =
            // 0.003.
            fields.SpeedU = m_fuzzyStrength * SCREEN_BLUR_STEP;
            fields.SpeedV = m_fuzzyStrength * SCREEN_BLUR_STEP;
            m_radial->SetFields(fields);
            if (renderInterface->SetMaterial(m_radialMaterial.Material) != 0)
                DrawQuad(renderInterface);
        }
        else if (renderInterface->SetMaterial(GetFinishedScene()) != 0)
            DrawQuad(renderInterface);
    }
    EmptyDistortList();
    renderInterface->SetDepthFuncOverride(0, POST_DEPTH_LESS_EQUAL);
}

void SRenderPostProcessor::DrawBloomComposite(IRenderInterface* renderInterface,
                                              const SMatrix4& projection,
                                              SPostRenderVertexStream* quad)
{
    if (m_combine == nullptr || m_bloomSetup == nullptr ||
        SetFullScreenPass(renderInterface, projection, QUAD_VERTEX_TYPE, quad) == 0)
        return;
    // The bloom material is shared with the depth of field pass, which sets mode 1, so each pass
    // has to set its own mode before binding.
    m_bloomSetup->SetDepthOfFieldMode(0);
    SBloomPostRenderMaterialFields fields;
    m_combine->GetFields(&fields);
    fields.Bloom = m_bloom.Material;
    fields.Scene = GetFinishedScene();
    SMapPostRenderValues map;
    if (LoadedMapValues(m_host, &map) != 0)
    {
        fields.BloomIntensity = map.BloomIntensity;
        fields.BaseIntensity = map.BaseIntensity;
        fields.BloomSaturation = map.BloomSaturation;
        fields.BaseSaturation = map.BaseSaturation;
    }
    else
    {
        fields.BloomIntensity = DEFAULT_BLOOM_INTENSITY;
        fields.BaseIntensity = DEFAULT_BASE_INTENSITY;
        fields.BloomSaturation = DEFAULT_BLOOM_SATURATION;
        fields.BaseSaturation = DEFAULT_BASE_SATURATION;
    }
    m_combine->SetFields(fields);
    // Binding the combine binds the bloom material as a texture, which renders its blur first.
    if (renderInterface->SetMaterial(m_combineMaterial.Material) != 0)
        DrawQuad(renderInterface);
}

void SRenderPostProcessor::DrawDepthOfField(IRenderInterface* renderInterface, SViewport* view,
                                            const SMatrix4& projection,
                                            SPostRenderVertexStream* quad)
{
    // Made at the first depth of field draw and kept until the destructor. If creation fails the
    // object stays null, and the next draw tries again.
    if (m_depthMaterial.Object == nullptr)
    {
        m_depthMaterial = MakeMaterial("SDepthOfFieldMaterial");
        m_depth = m_depthMaterial.Material != nullptr
                      ? m_depthMaterial.Material->AsDepthOfFieldMaterial()
                      : nullptr;
    }
    if (m_depth == nullptr || m_bloomSetup == nullptr || view == nullptr ||
        SetFullScreenPass(renderInterface, projection, QUAD_VERTEX_TYPE, quad) == 0)
        return;
    m_bloomSetup->SetDepthOfFieldMode(1);
    SDepthOfFieldMaterialFields fields;
    m_depth->GetFields(&fields);
    fields.Blurred = m_bloom.Material;
    fields.Scene = GetFinishedScene();
    SMapPostRenderValues map;
    const float scale =
        LoadedMapValues(m_host, &map) != 0 ? map.DofStepScale : DEFAULT_DOF_STEP_SCALE;
    const float width = static_cast<float>(view->Width);
    const float height = static_cast<float>(view->Height);
    // Gives both steps as fractions of the view: with scale 1 at 1280 x 720 the base step is
    // 1/1280 by 1/720 and the other is half of that. A view with a zero side keeps the values the
    // material already had.
    if (width != 0.0f && height != 0.0f)
    {
        fields.BasePixelPercent[0] = scale / width;
        fields.BasePixelPercent[1] = scale / height;
        fields.PrePixelPercent[0] = scale / (2.0f * width);
        fields.PrePixelPercent[1] = scale / (2.0f * height);
    }
    m_depth->SetFields(fields);
    if (renderInterface->SetMaterial(m_depthMaterial.Material) != 0)
        DrawQuad(renderInterface);
}

// The count and the stream totals must be cleared together, because the fill methods walk the
// count and take their byte limits from the streams. The entries themselves stay until their slots
// are used again.
void SRenderPostProcessor::EmptyDistortList()
{
    m_distortCount = 0;
    m_distortVertices.Empty();
    m_distortIndices.Empty();
    m_distortIndices.SetPrimitiveCount(0);
}

// Moves the screen blur's strength along fade in, hold and fade out. With 0.5 s, 1 s and 0.5 s and
// both fades on, the strength is 0.5 at 0.25 s, 1 at 1 s and 0.5 at 1.75 s, and the blur ends at 2
// s. A fade that is off is skipped, so without the fade in the same blur ends at 1.5 s. While
// held, the strength is 1 and the clock stands still.
void SRenderPostProcessor::UpdateFuzzy(float seconds)
{
    if (m_created == 0)
        return;
    if (m_fuzzyHeld != 0)
        m_fuzzyStrength = 1.0f;
    else
    {
        if (m_fuzzyMode != 1)
            return;
        m_fuzzyElapsed += seconds;
        const float fadeIn = m_fuzzyFadeInOn != 0 ? m_fuzzyFadeInTime : 0.0f;
        const float end = fadeIn + m_fuzzyHoldTime + m_fuzzyFadeOutTime;
        // The envelope's length counts both fades whether they are on or not.
        if (m_fuzzyElapsed > m_fuzzyFadeInTime + m_fuzzyHoldTime + m_fuzzyFadeOutTime)
            m_fuzzyActive = 0;
        else if (m_fuzzyFadeInOn != 0 && m_fuzzyElapsed < m_fuzzyFadeInTime)
            m_fuzzyStrength = m_fuzzyElapsed / m_fuzzyFadeInTime;
        else if (m_fuzzyElapsed < fadeIn + m_fuzzyHoldTime)
            m_fuzzyStrength = 1.0f;
        else if (m_fuzzyFadeOutOn != 0 && m_fuzzyElapsed < end)
            m_fuzzyStrength = (end - m_fuzzyElapsed) / m_fuzzyFadeOutTime;
        else
            m_fuzzyActive = 0;
    }
    // Ends the timed blur once its envelope is over. A held blur doesn't depend on the mode and
    // goes on.
    if (m_fuzzyActive == 0)
        m_fuzzyMode = 0;
}

// Restarts the clock with the fade and hold settings already stored. The strength keeps its old
// value until the next UpdateFuzzy, and the envelope advances only for mode 1.
void SRenderPostProcessor::BeginFuzzy(uint32_t mode)
{
    m_fuzzyMode = mode;
    m_fuzzyActive = 1;
    m_fuzzyElapsed = 0.0f;
}

void SRenderPostProcessor::SetFuzzyFadeIn(uint32_t on, float seconds)
{
    m_fuzzyFadeInOn = on;
    m_fuzzyFadeInTime = seconds;
}

void SRenderPostProcessor::SetFuzzyFadeOut(uint32_t on, float seconds)
{
    m_fuzzyFadeOutOn = on;
    m_fuzzyFadeOutTime = seconds;
}

// The first-frame flag is raised only when the blur goes from off to on, so calling this every
// frame changes the factor without dropping the accumulated picture. A factor of 1 becomes 0.95;
// there is no lower limit.
void SRenderPostProcessor::ApplyMotionBlur(float alpha)
{
    if (m_motionBlurOn == 0)
        m_motionBlurFirstFrame = 1;
    m_motionBlurOn = 1;
    m_motionBlurFactor = std::min(alpha, MAX_MOTION_BLUR_FACTOR);
}

void SRenderPostProcessor::StopMotionBlur()
{
    // Drops a first frame still pending; the next ApplyMotionBlur raises the flag again, so an old
    // accumulated picture is not blended in.
    if (m_motionBlurOn != 0)
        m_motionBlurFirstFrame = 0;
    m_motionBlurOn = 0;
    m_motionBlurFactor = 0.0f;
}

// Lists an emitter and counts its data into both streams: 40 vertices and 60 indices add 960 and
// 120 bytes and 20 triangles. An emitter that is empty, over the limit or switched off by the
// quality row is passed over silently. The pointer is kept, so the emitter must live until the
// list is emptied.
void SRenderPostProcessor::AddDistortEmitter(IEmitter* emitter)
{
    if (emitter == nullptr || emitter->GetBatchVertexCount() == 0 || m_created == 0 ||
        m_host == nullptr || m_distortCount >= MAX_DISTORT_EMITTERS)
        return;
    const SEngineCapability& row = m_host->GetQualityTable().Current();
    if (row.UsePostRender == 0 || row.UsePostNoiseEffect == 0)
        return;
    m_distortVertices.AddVertices(emitter->GetBatchVertexCount());
    m_distortIndices.AddIndices(emitter->GetBatchIndexCount());
    m_distortIndices.SetPrimitiveCount(m_distortIndices.GetPrimitiveCount() +
                                       emitter->GetBatchIndexCount() / 3);
    SDistortEmitterEntry& entry = m_distortList[m_distortCount++];
    // The slot may hold an earlier frame's ranges; FillDistortIndices writes the new ones.
    entry = SDistortEmitterEntry();
    entry.Emitter = emitter;
}

void SRenderPostProcessor::FillDistortVertices(void* destination)
{
    if (destination == nullptr)
        return;
    auto* out = static_cast<uint8_t*>(destination);
    // The stream's size was counted as the emitters were listed: no emitter writes past it.
    const uint32_t capacity = static_cast<uint32_t>(m_distortVertices.GetDataSize());
    uint32_t written = 0;
    for (uint32_t i = 0; i < m_distortCount && written < capacity; ++i)
        written += std::min(capacity - written, m_distortList[i].Emitter->FillBatchVertices(
                                                    out + written, capacity - written));
}

// Writes the emitters' indices one after the other and records each one's ranges in its entry.
// After a first emitter with 40 vertices and 60 indices, the second gets base vertex 40, byte
// offset 120 and first index 60. The loop doesn't stop at a full buffer, so the later entries
// still get their ranges.
void SRenderPostProcessor::FillDistortIndices(void* destination)
{
    if (destination == nullptr)
        return;
    auto* out = static_cast<uint8_t*>(destination);
    const uint32_t capacity = static_cast<uint32_t>(m_distortIndices.GetDataSize());
    uint32_t baseVertex = 0;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < m_distortCount; ++i)
    {
        SDistortEmitterEntry& entry = m_distortList[i];
        IEmitter* emitter = entry.Emitter;
        entry.FirstVertex = baseVertex;
        entry.FirstIndex = offset / 2;
        // The base vertex must be handed over before the emitter writes its indices.
        emitter->SetBatchOwner(baseVertex);
        offset +=
            std::min(capacity - offset, emitter->FillBatchIndices(out + offset, capacity - offset));
        entry.VertexCount = emitter->GetBatchVertexCount();
        baseVertex += entry.VertexCount;
        entry.PrimitiveCount = emitter->GetBatchIndexCount() / 3;
    }
}
