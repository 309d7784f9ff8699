/*
 * Draws a glow around the nodes collected in a frame and then draws those nodes again over it.
 * SetViewport must come first, since it sizes the targets and enables the pass; AddNode then
 * gathers ids, and RenderEdgePass uses them up. Binding this object as a material calls back into
 * RenderToTarget, which finds the view and the node list through DrawViewport and DrawOwner.
 * Silhouettes and both blur steps pass through the exchanged targets, and the last one written is
 * what the full-screen quad samples.
 */
#include "engine/scene/material/SMeshEdgeMateiral.h"

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/scene/material/SEdgeScreenVertexStream.h"
#include "engine/scene/material/SGaussBlurMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SMeshEdgeMateiral, SExchangeFilter);

namespace
{
// Blend mode 3 adds (one, one) and 0 replaces; depth compare 7 always passes.
constexpr uint32_t EDGE_BLEND_ADDITIVE = 3;
constexpr uint32_t EDGE_BLEND_OPAQUE = 0;
constexpr uint32_t EDGE_DEPTH_ALWAYS = 7;
constexpr uint32_t EDGE_TRIANGLE_LIST = 3;
// The quad lies half-way into the depth range.
constexpr float EDGE_QUAD_DEPTH = 0.5f;
// The glow's taps lie two texels apart.
constexpr float EDGE_GLOW_SPREAD = 2.0f;

// The device's pixel format of small render targets, or 0 without a device.
uint32_t SmallTargetFormat(ISceneDevice* sceneDevice)
{
    return sceneDevice != nullptr
               ? sceneDevice->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_SMALL_TARGET_FORMAT)
               : 0;
}

// The skeletal instance the facade knows under `nodeId` (borrowed), or null.
ISkeletalInstance* FindInstance(ISceneMapSlots* maps, uint32_t nodeId)
{
    SGraphicObject* node = maps->FindSceneNode(static_cast<int32_t>(nodeId));
    return dynamic_cast<ISkeletalInstance*>(node);
}

// The registered material of the group's skin with one reference for the caller, or null.
SGraphicObject* FindSectionMaterial(SResourceRegistry* registry, const SAttachGroupSkin& skin)
{
    if (skin.materialClass == nullptr || skin.materialName == nullptr)
        return nullptr;
    SGraphicObject* object =
        registry != nullptr
            ? SResourceFindOrCreate(registry, skin.materialClass, skin.materialName, 0)
            : nullptr;
    // An object of another type is given back at once, so the caller sees either a material it
    // must release or null.
    if (object != nullptr && dynamic_cast<SMaterial*>(object) == nullptr)
    {
        object->Release();
        return nullptr;
    }
    return object;
}
} // namespace

// The targets start at 0 by 0 and EdgeEnabled stays 0, so AddNode ignores ids until SetViewport
// has run. The blur material's first reference belongs to this object and goes in the destructor.
SMeshEdgeMateiral::SMeshEdgeMateiral(const SSceneHost* host)
    : m_sceneHost(host), m_blur(new SGaussBlurMaterial())
{
    const uint32_t format = SmallTargetFormat(SceneHost().Device);
    for (STarget& target : Targets)
    {
        target.SetTarget(0, 0, format, 0);
        target.BlendMode = EDGE_BLEND_OPAQUE;
        target.DepthFunc = EDGE_DEPTH_ALWAYS;
    }
}

SMeshEdgeMateiral::~SMeshEdgeMateiral()
{
    EdgeEnabled = 0;
    EdgeNodes.clear();
    EdgeNodeCount = 0;
    ReleaseTargetObjects();
    m_blur->Release();
}

ITolvek* SMeshEdgeMateiral::CreatePass(const SSceneHost* host)
{
    return new SMeshEdgeMateiral(host);
}

// Frees only what the device keeps under each target's handle; the target objects stay and can be
// sized again.
void SMeshEdgeMateiral::ReleaseTargetObjects()
{
    for (STarget& target : Targets)
        SMaterialReleaseResource(target.GetTextureHandle());
}

void SMeshEdgeMateiral::SetViewport(const SViewport* view)
{
    // Ids gathered for the previous view are dropped with its targets.
    EdgeNodeCount = 0;
    ReleaseTargetObjects();
    // A null view sizes the targets 0 by 0, and at that size RenderToTarget ends before the glow.
    const uint32_t width = view != nullptr ? view->Width : 0;
    const uint32_t height = view != nullptr ? view->Height : 0;
    // The targets keep the size and format; the device makes them again at their next bind.
    const uint32_t format = SmallTargetFormat(SceneHost().Device);
    for (STarget& target : Targets)
        target.SetTarget(width, height, format, 0);
    TargetWidth = width;
    TargetHeight = height;
    ViewportWidth = width;
    ViewportHeight = height;
    EdgeEnabled = 1;
}

void SMeshEdgeMateiral::AddNode(uint32_t nodeId)
{
    if (EdgeEnabled == 0)
        return;
    // The vector's size is capacity and EdgeNodeCount is the fill, so resetting the count keeps
    // the storage for the next frame. With 10 ids in 10 entries, the next call resizes to 20,
    // writes index 10 and leaves the count at 11. An id added twice is kept and drawn twice.
    if (EdgeNodeCount >= EdgeNodes.size())
        EdgeNodes.resize(EdgeNodeCount + EDGE_NODE_GROWTH);
    EdgeNodes[EdgeNodeCount] = nodeId;
    ++EdgeNodeCount;
}

void SMeshEdgeMateiral::RenderEdgePass(IRenderInterface* renderInterface, SViewport* view)
{
    if (EdgeEnabled == 0 || EdgeAllowed == 0 || renderInterface == nullptr || view == nullptr)
    {
        // The ids are dropped even when nothing is drawn, or they would pile up into a later
        // frame.
        EdgeNodeCount = 0;
        return;
    }
    if (EdgeNodeCount == 0)
        return;

    const float width = static_cast<float>(view->Width);
    const float height = static_cast<float>(view->Height);
    renderInterface->PushState();
    SEdgeScreenVertexStream& quad = SEdgeScreenVertexStream::Shared();
    quad.SetSize(width, height, EDGE_QUAD_DEPTH);
    if (SRenderPostProcessor::SetFullScreenPass(
            renderInterface, SRenderPostProcessor::PixelProjection(width, height),
            SRenderPostProcessor::QUAD_VERTEX_TYPE, &quad) != 0)
    {
        // This object is itself the quad's material, so its own fields carry the draw state. With
        // additive blending the black parts of the glow texture add nothing and leave the frame
        // unchanged there.
        DepthWrite = 0;
        DepthFunc = EDGE_DEPTH_ALWAYS;
        BlendMode = EDGE_BLEND_ADDITIVE;
        // Both must be set before SetMaterial below, because RenderToTarget returns at once while
        // either is null.
        DrawViewport = view;
        DrawOwner = this;
        // Binding the material makes it draw its glow (RenderToTarget) before it is sampled.
        if (renderInterface->SetMaterial(this) != 0)
            renderInterface->DrawPrimitive(EDGE_TRIANGLE_LIST, 0, 2, 0,
                                           SEdgeScreenVertexStream::VERTEX_COUNT, 0);
        // The view belongs to this frame only.
        DrawViewport = nullptr;
        DrawOwner = nullptr;
    }
    renderInterface->PopState();

    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    for (uint32_t i = 0; sceneMaps != nullptr && i < EdgeNodeCount; ++i)
        if (ISkeletalInstance* instance = FindInstance(sceneMaps, EdgeNodes[i]))
            RedrawNode(instance, renderInterface, view);
    // Cleared last, since DrawCollectedNodes (run from the bind above) and the redraw loop both
    // read the count.
    EdgeNodeCount = 0;
}

void SMeshEdgeMateiral::DrawCollectedNodes(IRenderInterface* renderInterface, SViewport* view)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    for (uint32_t i = 0; sceneMaps != nullptr && i < EdgeNodeCount; ++i)
        if (ISkeletalInstance* instance = FindInstance(sceneMaps, EdgeNodes[i]))
            instance->DrawOutlineSilhouette(renderInterface, view);
}

void SMeshEdgeMateiral::RedrawNode(ISkeletalInstance* instance, IRenderInterface* renderInterface,
                                   SViewport* view)
{
    // A node that is not ready is skipped together with all its attachments.
    if (instance->IsSkeletalDataLoaded() == 0 || instance->IsLODRenderable() == 0)
        return;
    if (instance->IsGPUSkinned() != 0)
        instance->DrawGPUSkinnedPass(renderInterface, view);
    else
        instance->DrawCPUSkinnedPass(renderInterface, view);
    const uint32_t groups = instance->GetAttachGroupCount();
    for (uint32_t group = 0; group < groups; ++group)
    {
        SAttachGroupSkin skin;
        if (instance->GetAttachGroupSkin(group, &skin) == 0)
            continue;
        // One lookup serves every attachment of the group; its reference is released after the
        // loop. If it is null, the attachments are drawn with the skin they already have.
        SGraphicObject* material = FindSectionMaterial(SceneHost().Registry(), skin);
        const uint32_t count = instance->GetAttachedInstanceCount(group);
        for (uint32_t i = 0; i < count; ++i)
        {
            ISkeletalInstance* attached = instance->GetAttachedInstance(group, i);
            if (attached != nullptr && attached->IsAttachmentDrawn() != 0)
                RedrawAttachment(instance, attached, material, skin.section, renderInterface, view);
        }
        if (material != nullptr)
            material->Release();
    }
}

// Draws one attachment with the section material swapped in for its own skin, then puts the old
// skin back, so the change does not outlast this call.
void SMeshEdgeMateiral::RedrawAttachment(ISkeletalInstance* parent, ISkeletalInstance* attached,
                                         SGraphicObject* material, uint32_t section,
                                         IRenderInterface* renderInterface, SViewport* view)
{
    ISceneClock* sceneClock = SceneHost().Clock;
    attached->SetFrameTime(sceneClock != nullptr ? sceneClock->GetSceneDelta() : 0.0f);
    // The replaced skin is held while the section material stands in for it.
    const SSkinRecord replaced = attached->GetSkin(section);
    if (material != nullptr)
    {
        // Keeps the old material alive in case SetSkin drops the attachment's hold on it; the
        // matching Release follows once the skin is back.
        if (replaced.material != nullptr)
            replaced.material->AddRef();
        // Copied from the old record so that only the material differs and the section's other
        // values stay.
        SSkinRecord applied = replaced;
        applied.material = material;
        attached->SetSkin(applied, section);
    }
    attached->PrepareAttachments(renderInterface, view);
    attached->CopyBonePalette(parent);
    attached->DrawHWMaterialPass(renderInterface, view);
    if (attached->DrawsLinkedNodes() != 0)
        attached->RenderLinkedNodes(renderInterface, view);
    if (material != nullptr)
    {
        attached->SetSkin(replaced, section);
        if (replaced.material != nullptr)
            replaced.material->Release();
    }
}

void SMeshEdgeMateiral::RenderToTarget(IRenderInterface* renderInterface)
{
    if (renderInterface == nullptr || DrawViewport == nullptr || DrawOwner == nullptr)
        return;
    renderInterface->PushState();
    SRenderTargetTexture* silhouettes = WriteTarget();
    // On failure the targets are not exchanged and no glow is drawn; the pushed state still has to
    // be popped.
    if (renderInterface->SetRenderTarget(silhouettes) == 0)
    {
        renderInterface->PopState();
        return;
    }
    renderInterface->SetViewport(0, 0, static_cast<int32_t>(silhouettes->Width),
                                 static_cast<int32_t>(silhouettes->Height));
    // Black is what the additive quad needs wherever no silhouette is drawn.
    const uint32_t black = 0;
    renderInterface->Clear(1, &black, 0, 0, 0, 1.0f);
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    if (ICamera* camera = DrawViewport->GetCamera())
    {
        // The silhouettes use the view's own camera, so the glow lines up with the characters in
        // the frame.
        renderInterface->SetTransform(1, &camera->GetViewMatrix());
        renderInterface->SetTransform(2, &camera->GetProjMatrix());
    }
    DrawOwner->DrawCollectedNodes(renderInterface, DrawViewport);
    renderInterface->PopState();

    // SetViewport gives both targets one size, so a width from the first and a height from the
    // second describe either.
    const float width = static_cast<float>(Targets[0].Width);
    const float height = static_cast<float>(Targets[1].Height);
    // The quad is touched only when the size changes, so its revision does not rise every frame.
    if (QuadStream.GetWidth() != width || QuadStream.GetHeight() != height)
    {
        QuadStream.RaiseRevision();
        QuadStream.SetSize(width, height);
    }
    // Makes the silhouettes readable. If they were written to target A, the horizontal step reads
    // A and writes B, the vertical step reads B and writes A, and the final exchange leaves the
    // finished glow in A as the read target.
    ExchangeTargets();
    // DrawGlow divides by the width and the height, so neither may be zero.
    if (width == 0.0f || height == 0.0f)
        return;
    if (DrawGlow(renderInterface, 0) == 0)
        return;
    DrawGlow(renderInterface, 1);
}

int32_t SMeshEdgeMateiral::DrawGlow(IRenderInterface* renderInterface, uint32_t vertical)
{
    renderInterface->PushState();
    if (renderInterface->SetRenderTarget(WriteTarget()) == 0)
    {
        renderInterface->PopState();
        return 0;
    }
    const uint32_t black = 0;
    renderInterface->Clear(1, &black, 0, 0, 0, 1.0f);
    const float width = static_cast<float>(Targets[0].Width);
    const float height = static_cast<float>(Targets[1].Height);
    const int32_t format = SRenderPostProcessor::SetFullScreenPass(
        renderInterface, SRenderPostProcessor::PixelProjection(width, height),
        SRenderPostProcessor::QUAD_VERTEX_TYPE, &QuadStream);
    // Turns two texels into texture coordinates along the blur's direction: a 512 wide target
    // gives 2 / 512 = 0.00390625 horizontally, a 256 high one 2 / 256 = 0.0078125 vertically.
    const float spacing = EDGE_GLOW_SPREAD / (vertical != 0 ? height : width);
    // Both directions share one blur material, so its source, spacing and direction are set again
    // before each bind.
    m_blur->SetFiveTaps(ReadTarget(), spacing, SGaussBlurMaterial::EDGE_GLOW_WEIGHTS, vertical);
    if (format != 0 && renderInterface->SetMaterial(m_blur) != 0)
        renderInterface->DrawPrimitive(EDGE_TRIANGLE_LIST, 0, 2, 0,
                                       SPostRenderVertexStream::VERTEX_COUNT, 0);
    renderInterface->PopState();
    // Exchanged even if the quad could not be drawn; the read target is then the black just
    // cleared, which adds nothing to the frame. Only a failed target bind returns 0 and skips the
    // exchange.
    ExchangeTargets();
    return 1;
}
