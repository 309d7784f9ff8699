// The skinned draw passes the scene manager calls on a skeletal instance: the frame's lights and
// ambient colour gathered once for every draw of the instance, the opaque pass (with the
// occluded outline first when asked), the two-pass draw of a see-through instance (depth first,
// then colour where the depth is equal, so that its own hidden faces never show through), the
// late pass and the pre-pass of attached effects.
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The ambient colour without a scene to ask.
constexpr uint32_t RENDER_WHITE = 0xFFFFFFFFu;
// Depth compares of the override (0 never .. 7 always).
constexpr int32_t RENDER_DEPTH_EQUAL = 2;
constexpr int32_t RENDER_DEPTH_LESS_EQUAL = 3;

using RenderPassDraw = void (SSkeletalInstance::*)(IRenderInterface*, SViewport*, int32_t,
                                                   const SHWPassDesc&);

// The quality row's dynamic-lighting value; 0 without a facade.
int32_t RenderLightingValue(ISceneDevice* device)
{
    return device != nullptr ? device->GetQualityTable().Current().UseDynamicLighting : 0;
}

// `argb` with its red, green and blue times `scale` (clamped); the alpha stays.
uint32_t RenderScaleColour(uint32_t argb, float scale)
{
    SHWColor colour;
    colour.a = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
    colour.r = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f * scale;
    colour.g = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f * scale;
    colour.b = static_cast<float>(argb & 0xFFu) / 255.0f * scale;
    return SHWPackColor(colour);
}

// The alpha byte of a pass: 0 to 255.
uint8_t RenderAlphaByte(float alpha)
{
    const float scaled = alpha * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Steps common to the passes: 0 when nothing may be drawn this frame (hidden, level of detail
// not drawable, the settling time after a map switch), else 1 with the attachments prepared.
int32_t RenderBeginPass(SSkeletalInstance& instance, IRenderInterface* renderInterface,
                        SViewport* view)
{
    if (instance.IsHidden() != 0)
        return 0;
    if (instance.IsLODRenderable() == 0)
    {
        instance.AddSimpleFigurePoints(view);
        return 0;
    }
    instance.PrepareAttachments(renderInterface, view);
    // Right after a map switch the new map's resources are still settling: the attachments are
    // kept ready, nothing is drawn.
    ISceneClock* sceneClock = instance.SceneHost().Clock;
    return sceneClock == nullptr || sceneClock->GetScenePostSwitchTime() <= 0.0f ? 1 : 0;
}

// Whether the frame draws the instance see-through, with its alpha: the fade's, times the
// visibility alpha where that applies.
int32_t RenderPassAlpha(SSkeletalInstance& instance, float* alpha)
{
    const int32_t visibleAlpha =
        (instance.flags & SSkeletalInstance::FLAG_VISIBLE_ALPHA) != 0 ? 1 : 0;
    const float visibility = visibleAlpha != 0 ? instance.fixedAlpha : 1.0f;
    if (instance.IsFading() != 0)
    {
        *alpha = instance.GetFade()->value * visibility;
        return 1;
    }
    *alpha = visibility;
    return visibleAlpha;
}

// The pass bits of the instance's two highlight colours.
uint8_t RenderHighlightBits(const SSkeletalInstance& instance)
{
    uint8_t bits = 0;
    if ((instance.flags & SSkeletalInstance::FLAG_ATTACHED_PROPERTY) != 0)
        bits |= SHWPassDesc::FIRST_HIGHLIGHT;
    if ((instance.flags & SSkeletalInstance::FLAG_COVERED) != 0)
        bits |= SHWPassDesc::SECOND_HIGHLIGHT;
    return bits;
}

// The see-through draw: depth first, unlit, so that the colour pass, drawn where the depth is
// equal, covers only the nearest surface and the instance's own hidden faces never show.
void RenderSeeThroughPasses(SSkeletalInstance& instance, IRenderInterface* renderInterface,
                            SViewport* view, int32_t lighting, float alpha, RenderPassDraw draw)
{
    SHWPassDesc depth;
    depth.flags = SHWPassDesc::DEPTH_ONLY | SHWPassDesc::LIGHT_SCALE;
    (instance.*draw)(renderInterface, view, 0, depth);
    renderInterface->SetDepthFuncOverride(1, RENDER_DEPTH_EQUAL);
    SHWPassDesc colour;
    colour.flags = static_cast<uint8_t>(SHWPassDesc::FADE | RenderHighlightBits(instance));
    colour.alpha = RenderAlphaByte(alpha);
    (instance.*draw)(renderInterface, view, lighting, colour);
    renderInterface->SetDepthFuncOverride(0, RENDER_DEPTH_LESS_EQUAL);
}
} // namespace

int32_t SSkeletalInstance::IsFading()
{
    const SNodeFade* fade = GetFade();
    const uint8_t modes = SNodeFade::FADING_IN | SNodeFade::FADING_OUT;
    return (fade->flags & SNodeFade::FADING) != 0 &&
                   ((fade->flags & modes) != 0 || fade->value < 1.0f)
               ? 1
               : 0;
}

int32_t SSkeletalInstance::GatherDrawLights()
{
    const SSceneHost host = SceneHost();
    drawLights.Begin(host.Clock != nullptr ? host.Clock->GetSceneFrameCounter() : 0);
    const int32_t lighting = RenderLightingValue(host.Device);
    const float lightScale =
        host.Settings != nullptr ? host.Settings->GetSceneDynamicLightScale() : 1.0f;
    SOctreeSceneManager* scene = dynamic_cast<SOctreeSceneManager*>(GetSceneManager());
    if ((flags & FLAG_DYNAMIC_LIGHTING) != 0 && lighting != 0 && scene != nullptr)
    {
        SLight* found[SSkelDrawLights::MAX_LIGHTS] = {};
        uint32_t count = 0;
        scene->CollectLights(found, &count, 1, SSkelDrawLights::MAX_LIGHTS);
        for (uint32_t i = 0; i < count && drawLights.IsFull() == 0; ++i)
        {
            // The skinning shader lights with point and directional lights only.
            if (found[i] == nullptr || found[i]->Kind == SLight::KIND_SPOT)
                continue;
            drawLights.Add(found[i], found[i]->FixedColor != 0 ? 1.0f : lightScale);
        }
    }
    uint32_t ambient = RENDER_WHITE;
    if (scene != nullptr)
        ambient = scene->GetAmbientColorAt(GetPosition(), 0);
    drawLights.SetAmbientColor(RenderScaleColour(ambient, ambientFactor * lightScale));
    return lighting;
}

void SSkeletalInstance::Render(IRenderInterface* renderInterface, SViewport* view)
{
    if (RenderBeginPass(*this, renderInterface, view) == 0)
        return;
    float alpha = 1.0f;
    const int32_t seeThrough = RenderPassAlpha(*this, &alpha);
    const int32_t lighting = GatherDrawLights();
    if (seeThrough == 0 || (flags & FLAG_CORROSION) != 0)
    {
        SHWPassDesc pass;
        pass.flags = static_cast<uint8_t>(SHWPassDesc::LIGHT_SCALE | RenderHighlightBits(*this));
        if ((flags & FLAG_PROPERTY7) != 0)
            DrawHWEdgePass(renderInterface, view, lighting, pass);
        DrawHWMaterialPass(renderInterface, view, lighting, pass);
    }
    else
    {
        RenderSeeThroughPasses(*this, renderInterface, view, lighting, alpha,
                               &SSkeletalInstance::DrawHWMaterialPass);
    }
    RenderLinkedNodes(renderInterface, view);
}

void SSkeletalInstance::RenderLate(IRenderInterface* renderInterface, SViewport* view)
{
    if (RenderBeginPass(*this, renderInterface, view) == 0)
        return;
    float alpha = 1.0f;
    const int32_t seeThrough = RenderPassAlpha(*this, &alpha);
    // The lights Render gathered this frame stay; only the frame is stamped.
    const SSceneHost host = SceneHost();
    drawLights.SetFrame(host.Clock != nullptr ? host.Clock->GetSceneFrameCounter() : 0);
    const int32_t lighting =
        (flags & FLAG_DYNAMIC_LIGHTING) != 0 ? RenderLightingValue(host.Device) : 0;
    if (seeThrough == 0)
    {
        SHWPassDesc pass;
        pass.flags = static_cast<uint8_t>(SHWPassDesc::LIGHT_SCALE | RenderHighlightBits(*this));
        DrawHWLatePass(renderInterface, view, lighting, pass);
        return;
    }
    RenderSeeThroughPasses(*this, renderInterface, view, lighting, alpha,
                           &SSkeletalInstance::DrawHWLatePass);
}

void SSkeletalInstance::RenderPrePass(IRenderInterface* renderInterface, SViewport* view)
{
    if (RenderBeginPass(*this, renderInterface, view) == 0)
        return;
    GatherDrawLights();
    for (auto& group : attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(entry.second);
            if (attachment != nullptr && attachment->visible != 0 &&
                dynamic_cast<SEffect*>(attachment->node) != nullptr)
                attachment->Render(renderInterface, view);
        }
    RenderLinkedNodes(renderInterface, view);
}
