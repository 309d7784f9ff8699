// What the draw passes of a skeletal instance ask of it besides its sections: the shadow and
// outline passes over attachments and linked instances, the draw into a UI view with the shared
// UI light, the linked nodes, the head-information anchor and the section overrides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SColorI.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/skeletal/instance/pose/SPoseMath.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The one bit of flagBytes[0] that RenderToUI carries over from before; it rebuilds the rest from
// flags.
constexpr uint8_t STATE_KEPT_BITS = 0x80;
// Bits 3 to 5, the part of the state that the faded colour pass keeps.
constexpr uint8_t STATE_HIGHLIGHT_BITS = 0x38;
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr float HALF_PI = 1.5707964f;
// From this quality level on a UI model draws its second level of detail.
constexpr uint32_t UI_REDUCED_QUALITY = 3;
constexpr float DEFAULT_HEAD_HEIGHT = 20.0f;
// Depth compare indices of the override: equal, and less or equal.
constexpr int32_t DEPTH_EQUAL = 2;
constexpr int32_t DEPTH_LESS_EQUAL = 3;

uint8_t AlphaByte(float alpha)
{
    // The negated test also sends a NaN to 0, which a plain comparison with 0 would let through to
    // the cast. The fraction is cut off, so an alpha of 0.5 gives 127.5 and then 127.
    const float value = alpha * 255.0f;
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

// Yaw, pitch and roll of a rotation, as the aim angles are taken.
SVector3 EulerOf(const SQuaternion& q)
{
    // A quarter turn about y, with y and w both about 0.7071, gives atan2(0.5, 0), which is a yaw
    // of half pi, and zero for the other two angles.
    SVector3 angles;
    angles.x = std::atan2(q.x * q.z + q.w * q.y, 0.5f - q.x * q.x - q.y * q.y);
    const float arg = -2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine slightly past 1 or -1, where asin would return NaN, so the ends
    // are set directly.
    if (arg <= -1.0f)
        angles.y = -HALF_PI;
    else if (arg >= 1.0f)
        angles.y = HALF_PI;
    else
        angles.y = std::asin(arg);
    angles.z = std::atan2(q.x * q.y + q.w * q.z, 0.5f - q.x * q.x - q.z * q.z);
    return angles;
}
} // namespace

// Linked nodes are held without a reference and a dying node unlinks itself through its owner
// link: a node whose owner link no longer names this instance is gone for it.
template <class Visit> void SSkeletalInstance::ForEachLiveLink(Visit visit)
{
    // The live nodes are copied first because a visit may change linkedNodes, which would break an
    // iterator still walking it. Stale entries are erased in the same walk.
    std::vector<SSceneNode*> nodes;
    nodes.reserve(linkedNodes.size());
    for (auto it = linkedNodes.begin(); it != linkedNodes.end();)
    {
        SSceneNode* node = it->first;
        if (node == nullptr || node->GetOwner() != static_cast<ISkeletalInstance*>(this))
        {
            it = linkedNodes.erase(it);
            continue;
        }
        nodes.push_back(node);
        ++it;
    }
    // A draw may unlink a later node: only those still linked are visited.
    for (SSceneNode* node : nodes)
        if (linkedNodes.find(node) != linkedNodes.end())
            visit(*node);
}

// The result points into the map, so it must not be kept once the entry may be erased. Null means
// that the section has no override.
const SSectionMaterialOverride* SSkeletalInstance::FindSectionMaterial(uint32_t socketKey) const
{
    auto found = sectionMaterials.find(socketKey);
    return found != sectionMaterials.end() ? &found->second : nullptr;
}

SDynamicAttachInfo* SSkeletalInstance::FindAttachVisibility(uint32_t groupKey)
{
    auto found = attachVisibility.find(groupKey);
    return found != attachVisibility.end() ? &found->second : nullptr;
}

// Shadows.

void SSkeletalInstance::RenderShadowPass(IRenderInterface* renderInterface, SViewport* view,
                                         const SMatrix4& projection)
{
    // An instance without a drawable level of detail ends the pass for its linked instances as
    // well. Attachments are prepared before the draw that uses them.
    if (IsLODRenderable() == 0)
        return;
    PrepareAttachments();
    DrawHWShadowMapPass(renderInterface, view, projection);
    RenderLinkedShadowPass(renderInterface, view, projection);
}

void SSkeletalInstance::RenderLinkedShadowPass(IRenderInterface* renderInterface, SViewport* view,
                                               const SMatrix4& projection)
{
    // Calls the full shadow pass on linked instances, so each of them makes its own level test,
    // prepares its attachments and goes on to its own links. Linked nodes of other kinds are
    // passed over.
    ForEachLiveLink(
        [&](SSceneNode& node)
        {
            if (SSkeletalInstance* linked = dynamic_cast<SSkeletalInstance*>(&node))
                linked->RenderShadowPass(renderInterface, view, projection);
        });
}

int32_t SSkeletalInstance::PassesShadowCasterTests()
{
    // An instance marked dynamic casts a shadow only if shadowOverride is set.
    if ((GetRenderFlags() & RENDER_DYNAMIC) != 0 && shadowOverride == 0)
        return 0;
    if (IsLODRenderable() == 0)
        return 0;
    // Applies only while the fixed alpha is in use. The alpha must lie above SHADOW_MIN_ALPHA: an
    // equal value fails, and so does a NaN because of the negated test.
    if ((flags & FLAG_VISIBLE_ALPHA) != 0 && !(fixedAlpha > SHADOW_MIN_ALPHA))
        return 0;
    return 1;
}

void SSkeletalInstance::RenderShadowMap(IRenderInterface* renderInterface, SViewport* view,
                                        const SMatrix4& projection)
{
    RenderShadowPass(renderInterface, view, projection);
}

// Outlines.

void SSkeletalInstance::RenderOutline(IRenderInterface* renderInterface, SViewport* view)
{
    if (IsLODRenderable() == 0)
        return;
    // The colour is chosen once at the top and passed down, so linked instances are outlined in
    // this instance's colour and not in one from their own highlight.
    const uint32_t color = highlight.GetOutlineColor(OUTLINE_COLOR);
    PrepareAttachments();
    DrawHWPassWithAttached(renderInterface, view, color);
    RenderLinkedOutline(renderInterface, view, color);
}

void SSkeletalInstance::RenderLinkedOutline(IRenderInterface* renderInterface, SViewport* view,
                                            uint32_t color)
{
    ForEachLiveLink(
        [&](SSceneNode& node)
        {
            SSkeletalInstance* linked = dynamic_cast<SSkeletalInstance*>(&node);
            if (linked == nullptr)
                return;
            // Does by hand what RenderOutline does, because calling that would pick a new colour.
            // The level test of RenderOutline is not made for linked instances.
            linked->PrepareAttachments();
            linked->DrawHWPassWithAttached(renderInterface, view, color);
            linked->RenderLinkedOutline(renderInterface, view, color);
        });
}

void SSkeletalInstance::DrawOutlineSilhouette(IRenderInterface* renderInterface, SViewport* view)
{
    RenderOutline(renderInterface, view);
}

void SSkeletalInstance::RenderEdgeAndMaterial(IRenderInterface* renderInterface, SViewport* view,
                                              int32_t lighting, const SHWPassDesc& pass)
{
    DrawHWEdgePass(renderInterface, view, lighting, pass);
    DrawHWMaterialPass(renderInterface, view, lighting, pass);
}

// Linked nodes.

void SSkeletalInstance::RenderLinkedNodes(IRenderInterface* renderInterface, SViewport* view)
{
    // Without a camera nothing can be tested for visibility, so only effects with IsUiEffect set
    // are drawn.
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    ForEachLiveLink(
        [&](SSceneNode& node)
        {
            // An effect kept in its own local frame stands wherever its carrier is shown.
            SEffect* effect = dynamic_cast<SEffect*>(&node);
            const int32_t local = effect != nullptr && effect->IsUiEffect != 0 ? 1 : 0;
            if (local != 0 || (camera != nullptr && camera->IsBoxVisible(node.GetWorldBox()) != 0))
                node.Render(renderInterface, view);
        });
}

// The draw into a UI view.

SLight* SSkeletalInstance::GetUiLight()
{
    // One light for every UI draw: the draws run one after another on the render thread.
    static SLight* const light = []
    {
        // The initialiser runs once, on the first call. If the light cannot be made, null is
        // remembered too, and later calls do not try again.
        SLight* made = dynamic_cast<SLight*>(SCRuntime::CreateObject(&SLight::s_runtime));
        if (made != nullptr)
        {
            made->Kind = SLight::KIND_DIRECTIONAL;
            made->UpdateState();
        }
        return made;
    }();
    return light;
}

// Points the shared light as the mesh asks and makes it the only light of this instance. Because
// the light is shared, its colour and direction are left from the previous UI draw and must be set
// again before this one.
void SSkeletalInstance::SetUpUiLight(SViewport* view, int32_t fade, float fadeValue)
{
    SLight* light = GetUiLight();
    if (light == nullptr)
    {
        // Without a light the flag is cleared, so RenderToUI draws unlit instead of reading light
        // state that was not set up.
        flags &= ~FLAG_DYNAMIC_LIGHTING;
        return;
    }
    light->Enabled = 1;
    light->UpdateState();
    SColorI color = SColorI::FromWord(mesh->uiLightColor);
    SColorI ambient = SColorI::FromWord(mesh->uiColor);
    if (fade != 0)
    {
        // The fade darkens both colours by the same share: a fadeValue of 0.25 leaves three
        // quarters of each.
        color = color * (1.0f - fadeValue);
        ambient = ambient * (1.0f - fadeValue);
    }
    light->Color = color;
    light->UpdateState();
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    // The mesh's yaw and pitch are added to the camera's angles, so the light turns with the view
    // and the model looks lit from the same side. The mesh values are in degrees: a yaw of 90 adds
    // about 1.5708.
    const SVector3 angles =
        EulerOf(camera != nullptr ? camera->GetRotation() : SQuaternion::IDENTITY);
    light->SetOrientation(SPoseMath::AimRotation(angles.x + mesh->uiLightYaw * RADIANS_PER_DEGREE,
                                                 angles.y + mesh->uiLightPitch * RADIANS_PER_DEGREE,
                                                 angles.z));
    light->UpdateState();
    // The draw reads the lights of the instance's light state.
    drawLights.SetOnly(light, 1.0f);
    drawLights.SetAmbientColor(ambient.ToWord());
    // Set last, once the light state is filled; RenderToUI reads this flag to choose between a lit
    // and an unlit draw.
    flags |= FLAG_DYNAMIC_LIGHTING;
}

// Draws the model into a UI view, then its linked nodes. Light, level of detail and pass state are
// settled before the first draw because the passes below read them.
void SSkeletalInstance::RenderToUI(IRenderInterface* renderInterface, SViewport* view, int32_t fade,
                                   float fadeValue)
{
    if (mesh == nullptr || mesh->IsLoaded() == 0 || IsLODRenderable() == 0)
        return;
    PrepareAttachments();
    ISceneDevice* sceneDevice = SceneHost().Device;
    SEngineCapabilityTable* quality =
        sceneDevice != nullptr ? &sceneDevice->GetQualityTable() : nullptr;
    // Without a quality table, or with dynamic lighting turned off, the flag is cleared so that
    // one left from an earlier draw does not light the model.
    if (quality != nullptr && quality->Current().UseDynamicLighting != 0)
        SetUpUiLight(view, fade, fadeValue);
    else
        flags &= ~FLAG_DYNAMIC_LIGHTING;
    // The second level only where the mesh has one.
    if (quality != nullptr && quality->GetCurrentLevel() >= UI_REDUCED_QUALITY &&
        mesh->lodModels.size() > 1)
        lodLevel = 1;
    // The state is rebuilt on each draw, so a highlight that has ended does not linger. With 0x80
    // kept and only FLAG_DRAW_STATE set, the result is 0xA0.
    uint8_t state = static_cast<uint8_t>(flagBytes[0] & STATE_KEPT_BITS);
    if ((flags & FLAG_ATTACHED_PROPERTY) != 0)
        state |= SHWPassDesc::FIRST_HIGHLIGHT;
    if ((flags & FLAG_COVERED) != 0)
        state |= SHWPassDesc::SECOND_HIGHLIGHT;
    if ((flags & FLAG_DRAW_STATE) != 0)
        state |= 0x20;
    flagBytes[0] = state;
    const int32_t lighting = (flags & FLAG_DYNAMIC_LIGHTING) != 0 ? 1 : 0;
    SHWPassDesc pass;
    if ((flags & FLAG_VISIBLE_ALPHA) != 0)
    {
        // Depth first, then the colour where the depth is equal: the model is seen through once.
        pass.flags = static_cast<uint8_t>(state | SHWPassDesc::DEPTH_ONLY);
        // This pass writes depth alone, so it runs without lighting.
        DrawHWMaterialPass(renderInterface, view, 0, pass);
        if (renderInterface != nullptr)
            renderInterface->SetDepthFuncOverride(1, DEPTH_EQUAL);
        // The colour pass keeps just the highlight bits and adds FADE, so neither the kept 0x80
        // bit nor DEPTH_ONLY reaches it.
        pass.flags = static_cast<uint8_t>((state & STATE_HIGHLIGHT_BITS) | SHWPassDesc::FADE);
        pass.alpha = AlphaByte(fixedAlpha);
        DrawHWMaterialPass(renderInterface, view, lighting, pass);
        // The override must be lifted before the linked nodes are drawn, or they would still be
        // tested for equal depth.
        if (renderInterface != nullptr)
            renderInterface->SetDepthFuncOverride(0, DEPTH_LESS_EQUAL);
    }
    else
    {
        pass.flags = state;
        DrawHWMaterialPass(renderInterface, view, lighting, pass);
    }
    RenderLinkedNodes(renderInterface, view);
}

// The UI anchor.

void SSkeletalInstance::GetHeadInfoAnchor(const char* actionName, SBox* box, float* viewAngle,
                                          SVector3* angleOffsets)
{
    // The three outputs are optional. They are first filled with defaults, so a caller gets usable
    // values even if no action entry matches. The default box is the mesh bounds moved by the mesh
    // matrix, or the local box while the mesh is not loaded.
    if (box != nullptr)
    {
        if (mesh != nullptr && mesh->IsLoaded() != 0)
        {
            *box = mesh->bounds;
            box->Transform(mesh->GetMeshMatrix());
        }
        else
        {
            *box = GetLocalBox();
        }
    }
    // Receives a height despite its name: the default head height here, or headHeight from a
    // matching entry.
    if (viewAngle != nullptr)
        *viewAngle = DEFAULT_HEAD_HEIGHT;
    if (angleOffsets != nullptr)
        *angleOffsets = SVector3::ZERO;
    if (actionName == nullptr || actionName[0] == '\0' || mesh == nullptr ||
        mesh->config == nullptr || mesh->config->IsLoaded() == 0)
        return;
    // The first entry with the action's name wins and replaces whichever outputs were asked for.
    for (const SRenderUiBoxInfo& info : mesh->config->uiBoxes)
    {
        if (info.name != actionName)
            continue;
        // The box is built from centre and half size and, unlike the default one, is not moved by
        // the mesh matrix. A centre of (0, 90, 0) with half size (30, 90, 30) runs from (-30, 0,
        // -30) to (30, 180, 30).
        if (box != nullptr)
            *box = SBox{info.center - info.halfSize, info.center + info.halfSize, SBox::FINITE};
        if (viewAngle != nullptr)
            *viewAngle = info.headHeight;
        if (angleOffsets != nullptr)
            *angleOffsets = info.headOffset;
        return;
    }
}
