// The section draws of the skeletal instance: the skinning matrices of the frame, the section
// materials and every pass that walks the sections of a level of detail chunk by chunk.
#include <algorithm>
#include <cstdint>

#include "engine/base/math/SColorI.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SHWChunkDraw.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/light/SLightDescription.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/material/SCorrosionMaterial.h"
#include "engine/scene/material/SEdgeMaterial.h"
#include "engine/scene/material/SFadeMaterial.h"
#include "engine/scene/material/SNormalMapMaterial.h"
#include "engine/scene/material/SShadowMaterial.h"
#include "engine/scene/material/SZPassMaterial.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Depth compares of the override: 4 greater, 7 always.
constexpr int32_t SECTIONS_DEPTH_GREATER = 4;
constexpr int32_t SECTIONS_DEPTH_ALWAYS = 7;
constexpr uint32_t SECTIONS_SHADOW_COLOR = 0xFF000000u;
// Transform kinds of the render interface.
constexpr uint32_t SECTIONS_WORLD = 0;
constexpr uint32_t SECTIONS_VIEW = 1;
constexpr uint32_t SECTIONS_PROJECTION = 2;

int32_t SectionsMeshLoaded(const SSkeletalMesh* mesh)
{
    return mesh != nullptr && mesh->IsLoaded() != 0 ? 1 : 0;
}

// A material that exists but is not loaded is asked to load (or its download is advanced):
// 0, it is not drawn. A failed one is drawn only where `drawFailed` says so; null is drawn.
int32_t SectionsMaterialReady(SMaterial* material, int32_t drawFailed)
{
    // Null counts as ready, so callers go on and may hand a null material to the renderer or to a
    // pass material.
    if (material == nullptr || material->IsLoaded() != 0)
        return 1;
    if (material->IsFailed() != 0)
        return drawFailed;
    // A pending material is only advanced; asking for the load again on each draw would repeat the
    // request while it is under way.
    if (material->IsPending() != 0)
        material->UpdateDownLoadRevision();
    else
        material->LoadOverlapped(2);
    return 0;
}

// The pass materials of one draw, made on first use and released with the holder. They borrow
// the materials they wrap.
class SectionsPassMaterials
{
public:
    SectionsPassMaterials() = default;
    // Each slot is released once, by the destructor. A copy would hold the same pointers and
    // release them a second time.
    SectionsPassMaterials(const SectionsPassMaterials&) = delete;
    SectionsPassMaterials& operator=(const SectionsPassMaterials&) = delete;
    ~SectionsPassMaterials()
    {
        Drop(m_zpass);
        Drop(m_fade);
        Drop(m_corrosion);
        Drop(m_edge);
        Drop(m_normalMap);
        Drop(m_shadow);
    }

    SZPassMaterial& ZPass() { return Get(m_zpass); }
    SFadeMaterial& Fade() { return Get(m_fade); }
    SCorrosionMaterial& Corrosion() { return Get(m_corrosion); }
    SEdgeMaterial& Edge() { return Get(m_edge); }
    SNormalMapMaterial& NormalMap() { return Get(m_normalMap); }
    SShadowMaterial& Shadow() { return Get(m_shadow); }

private:
    // Later calls return the same object, so a draw shares one pass material among its sections
    // and has to rewrite the fields that differ before each SetMaterial.
    template <class T> static T& Get(T*& slot)
    {
        if (slot == nullptr)
            slot = new T();
        return *slot;
    }
    template <class T> static void Drop(T* slot)
    {
        if (slot != nullptr)
            slot->Release();
    }

    SZPassMaterial* m_zpass = nullptr;
    SFadeMaterial* m_fade = nullptr;
    SCorrosionMaterial* m_corrosion = nullptr;
    SEdgeMaterial* m_edge = nullptr;
    SNormalMapMaterial* m_normalMap = nullptr;
    SShadowMaterial* m_shadow = nullptr;
};

// The colour word of a pass (blue, green, red, alpha bytes) as 0xAARRGGBB.
uint32_t SectionsPassColor(const SHWPassDesc& pass)
{
    // The casts come before the shifts so that a large alpha does not run into the sign bit of an
    // int. Alpha 0x80, red 0x10, green 0x20 and blue 0x30 give 0x80102030.
    return (static_cast<uint32_t>(pass.alpha) << 24) | (static_cast<uint32_t>(pass.red) << 16) |
           (static_cast<uint32_t>(pass.green) << 8) | pass.blue;
}

// The light scale of the pass: the current map's second lighting scale with the light-scale
// bit, else 1.
float SectionsLightScale(ISceneMapSlots* maps, const SHWPassDesc& pass)
{
    if ((pass.flags & SHWPassDesc::LIGHT_SCALE) == 0)
        return 1.0f;
    // No map slots, no loaded map and a map that is not an SMap all end in a null pointer here,
    // and so in a scale of 1.
    const SMap* map = maps != nullptr ? dynamic_cast<SMap*>(maps->GetLoadedSceneMap()) : nullptr;
    return map != nullptr ? map->LightingScales[1] : 1.0f;
}

// The drawn level of detail of `lod`, or null.
SSkeletalMeshLODModel* SectionsLOD(SSkeletalMesh* mesh, int32_t lod)
{
    // The sign is tested before the cast, since a negative level would turn into a huge index. The
    // mesh must not be null, and callers check the result because a level's slot can itself be
    // null.
    if (lod < 0 || static_cast<size_t>(lod) >= mesh->lodModels.size())
        return nullptr;
    return mesh->lodModels[static_cast<size_t>(lod)];
}

// The camera of the view, or null.
ICamera* SectionsCamera(SViewport* view)
{
    return view != nullptr ? view->GetCamera() : nullptr;
}

// Every enabled, visible skeletal instance attached to `carrier` (attachments in key order).
template <class Visit> void SectionsForEachDrawnAttachment(SSkeletalInstance& carrier, Visit visit)
{
    // This walks one level only. The visitors below call the same pass on the instance they are
    // given, which brings in deeper attachments, so a ring of attachments would never come to an
    // end.
    for (auto& group : carrier.attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(entry.second);
            if (attachment == nullptr || attachment->renderable == 0 || attachment->visible == 0)
                continue;
            // An attachment whose node is null or is not a skeletal instance is passed over here,
            // since the cast yields null for both.
            if (SSkeletalInstance* skeletal = dynamic_cast<SSkeletalInstance*>(attachment->node))
                visit(*skeletal);
        }
}
// The lights of the pass: each gathered light's description at the pass's light scale, its
// colour times its intensity and the common factor; then the ambient colour. Lighting off when
// `lighting` is 0.
void SectionsSetLights(SSkeletalInstance& instance, IRenderInterface* renderInterface,
                       int32_t lighting, const SHWPassDesc& pass)
{
    if (lighting == 0)
    {
        // Returns before any light or the ambient colour is set, so the device keeps those from an
        // earlier draw, switched off.
        renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
        return;
    }
    const float lightScale = SectionsLightScale(instance.SceneHost().Maps, pass);
    const SSkelDrawLights& lights = instance.drawLights;
    // Counts the lights actually set, not the index in the gathered list, so device slots stay
    // contiguous: with lights 0 and 2 present and 1 null, slots 0 and 1 are filled.
    uint32_t set = 0;
    for (uint32_t i = 0; i < lights.GetCount(); ++i)
    {
        SLight* light = lights.GetLight(i);
        if (light == nullptr)
            continue;
        SLightDescription description;
        light->ComputeLighting(&description, lightScale);
        const float factor = lights.GetIntensity(i) * instance.lightFactor;
        // The colour is scaled in the local description, so the light itself is unchanged for
        // other instances. An intensity of 0.5 with a lightFactor of 0.8 multiplies the colour by
        // 0.4.
        description.Color = (SColorI::FromWord(description.Color) * factor).ToWord();
        renderInterface->SetLight(set++, &description);
    }
    // A set without lights must not keep the lights of the last draw.
    if (set == 0)
        renderInterface->SetLight(0, nullptr);
    renderInterface->SetAmbientColor(&lights.GetAmbientColor());
    renderInterface->SetLighting(1, 0, 0, 0, nullptr, 0);
}

// The eye direction of the edge material: bone 0 minus the camera, turned into view space.
void SectionsEyeDirection(SSkeletalInstance& instance, SViewport* view, float* out)
{
    // Without a camera `out` is left untouched, so the material keeps the direction it already
    // held.
    ICamera* camera = SectionsCamera(view);
    if (camera == nullptr)
        return;
    SVector3 bone = SVector3::ZERO;
    instance.GetBonePositionByIndex(0, &bone);
    const SVector3 d = bone - camera->GetPosition(0);
    const SMatrix4& v = camera->GetViewMatrix();
    // Row vector times the upper 3x3 of the view matrix. The translation in m[12] to m[14] is left
    // out because this is a direction, and the result is not normalised. With an identity view, a
    // bone at (1, 2, 3) and a camera at (0, 0, 1) give (1, 2, 2).
    for (int column = 0; column < 3; ++column)
        out[column] = d.x * v.m[column] + d.y * v.m[4 + column] + d.z * v.m[8 + column];
}

// The material entry section `section` draws with: the skin when it holds a material, else the
// mesh's entry; null when neither exists.
const SSkelMeshMaterial* SectionsEntry(SSkeletalInstance& instance, uint32_t section)
{
    // The whole entry is chosen, not just its material, so a skin also brings its own texture1 and
    // texture2. A skin slot without a material falls back to the mesh's entry, textures included.
    if (section < instance.skins.size() && instance.skins[section].material != nullptr)
        return &instance.skins[section];
    if (instance.mesh != nullptr && section < instance.mesh->materials.size())
        return &instance.mesh->materials[section];
    return nullptr;
}

// The device's global (rim-light) colour: `argb`, or with `restore` the facade's own.
void SectionsSetGlobalColor(ISceneDevice* device, uint32_t argb, int32_t restore)
{
    // This colour belongs to the device, not to a material, so an override outlasts the draw that
    // made it. Whoever sets one has to call again with `restore`.
    if (device != nullptr)
        device->SetSceneGlobalColor(argb, restore);
}

// Draws `chunk` with the instance's skinning matrices of the frame.
int32_t SectionsDrawChunk(SSkeletalInstance& instance, IRenderInterface* renderInterface,
                          SHWSkinningChunk& chunk, uint32_t vertexType)
{
    // The first chunk of the frame builds the matrices and later chunks get the kept ones. The
    // call must come before size() is read below, because it may resize the vector.
    const SMatrix4* skinning = instance.UpdateSkinningMatrices();
    return SHWDrawChunk(renderInterface, chunk, skinning,
                        static_cast<uint32_t>(instance.skinningMatrices.size()), vertexType);
}

} // namespace

// Builds one matrix per mesh bone, from the bind pose through the animated pose to the world, and
// keeps them until FLAG_SKINNING_BUILT is lowered. Returns null when the mesh is not loaded.
const SMatrix4* SSkeletalInstance::UpdateSkinningMatrices()
{
    if (SectionsMeshLoaded(mesh) == 0)
        return nullptr;
    const size_t count = mesh->bones.size();
    // Code that changes the pose or the placement must lower the flag, or the old matrices are
    // returned here. The size test also rebuilds them when the mesh now has a different number of
    // bones.
    if ((flags & FLAG_SKINNING_BUILT) != 0 && skinningMatrices.size() == count)
        return skinningMatrices.data();
    skinningMatrices.resize(count);
    const SMatrix4* skeletonWorld = GetSkeletonWorldMatrix();
    // Without an owner the skin stays where this instance is drawn.
    const SMatrix4 world = skeletonWorld != nullptr ? *skeletonWorld : GetWorldRenderMatrix(1);
    const SMatrix4* pose = GetPoseBoneMatrices();
    SSkeletalInstance* owner = FindSkeletonOwner();
    // Only bones the pose holds: a pose of an earlier mesh may be shorter.
    uint32_t poseCount = 0;
    // The low bit of frameDataIndex picks one of the owner's two frame buffers. Without a pose or
    // an owner the count stays 0, and the loop below then gives all bones the plain world matrix.
    if (pose != nullptr && owner != nullptr)
        poseCount =
            static_cast<uint32_t>(owner->frameData[owner->frameDataIndex & 1u].boneMatrices.size());
    const uint16_t* map = nullptr;
    uint32_t mapCount = 0;
    if ((flags & FLAG_SHARED_SKELETON) != 0)
    {
        // On a shared skeleton the pose is laid out by the skeleton's bones, not by this mesh's,
        // so indices go through the map. Without a map the count becomes 0, as reading the pose by
        // the mesh's own indices would pick wrong bones.
        map = GetBoneIndexMap(&mapCount, 0);
        poseCount = map != nullptr ? std::min(poseCount, GetSkeletonBoneCount()) : 0;
    }
    const auto& inverseBind = mesh->inverseBindMatrices;
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t source = static_cast<uint32_t>(i);
        // Bones beyond the end of the map get NO_BONE, which the range test below has to turn
        // down. With map {0, 5} and a pose of 4 bones, bone 0 reads pose 0, while bone 1 asks for
        // 5 and takes the fallback.
        if (map != nullptr)
            source = i < mapCount ? map[i] : SSkeletalMesh::NO_BONE;
        if (source >= poseCount)
        {
            // Vertices of such a bone keep their bind shape at the instance's placement, and
            // nothing is read past the end of the pose.
            skinningMatrices[i] = world;
            continue;
        }
        const SMatrix4& bind = i < inverseBind.size() ? inverseBind[i] : SMatrix4::IDENTITY;
        // Matrices apply from left to right: out of the bind pose into the bone's space, then the
        // animated pose, then the world. Since the placement is already in the product, the draws
        // set an identity world transform; any other would place the mesh twice.
        skinningMatrices[i] = bind * pose[source] * world;
    }
    flags |= FLAG_SKINNING_BUILT;
    return skinningMatrices.data();
}

SMaterial* SSkeletalInstance::GetSectionMaterial(uint32_t section)
{
    // Skins replace the mesh's materials slot by slot, so a partly filled skin list is fine. The
    // result can be null when neither list has a material for the section.
    if (section < skins.size() && skins[section].material != nullptr)
        return skins[section].material;
    if (mesh != nullptr && section < mesh->materials.size())
        return mesh->materials[section].material;
    return nullptr;
}

void SSkeletalInstance::DrawHWSections(IRenderInterface* renderInterface, SViewport* view,
                                       int32_t lighting, const SHWPassDesc& pass, int32_t lod)
{
    // The checks for renderer, mesh and level come before the depth override and the mirror are
    // switched on, so an early return leaves neither behind.
    if (renderInterface == nullptr || SectionsMeshLoaded(mesh) == 0)
        return;
    SSkeletalMeshLODModel* model = SectionsLOD(mesh, lod);
    if (model == nullptr)
        return;
    const int32_t onTop = mesh->extraPassEnabled != 0 ? 1 : 0;
    // With a compare that passes everywhere, the mesh shows in front of what is already drawn. The
    // override holds for the device, so it is lifted again after the last section.
    if (onTop != 0)
        renderInterface->SetDepthFuncOverride(1, SECTIONS_DEPTH_ALWAYS);
    const int32_t mirrored = IsMirrored();
    if (mirrored != 0)
        renderInterface->SetMirror(1);
    renderInterface->SetTransform(SECTIONS_WORLD, &SMatrix4::IDENTITY);
    SectionsSetLights(*this, renderInterface, lighting, pass);

    SectionsPassMaterials passMaterials;
    // Pass, tint and cover colour are the same for all sections, so the highlight is packed once
    // before the loop.
    const uint32_t highlight = SHWPackColor(SHWHighlightColor(pass, tintColor, drawnCoverColor));
    const int32_t instanceNormalMap = (flags & FLAG_NORMAL_MAP_VERTICES) != 0 ? 1 : 0;
    for (SHWMatSection& section : model->GetSections())
    {
        SMaterial* material = GetSectionMaterial(section.materialIndex);
        if (SectionsMaterialReady(material, 0) == 0)
            continue;
        SMaterial* chosen = material;
        // The first match wins: depth only, then fade, then corrosion, then highlight. A pass with
        // both DEPTH_ONLY and FADE therefore draws depth only, and a corroded instance does not
        // take the edge material for a highlight. With no match the section's own material is
        // used.
        if ((pass.flags & SHWPassDesc::DEPTH_ONLY) != 0)
        {
            passMaterials.ZPass().Source = material;
            chosen = &passMaterials.ZPass();
        }
        else if ((pass.flags & SHWPassDesc::FADE) != 0)
        {
            passMaterials.Fade().Base = material;
            passMaterials.Fade().Color = SectionsPassColor(pass);
            chosen = &passMaterials.Fade();
        }
        else if ((flags & FLAG_CORROSION) != 0)
        {
            SCorrosionMaterial& corrosionPass = passMaterials.Corrosion();
            corrosion.Fill(corrosionPass);
            // Set after Fill, so that the section's material stands whatever Fill has written.
            corrosionPass.Base = material;
            chosen = &corrosionPass;
        }
        else if ((pass.flags & (SHWPassDesc::FIRST_HIGHLIGHT | SHWPassDesc::SECOND_HIGHLIGHT)) != 0)
        {
            SEdgeMaterial& edge = passMaterials.Edge();
            edge.Source = material;
            edge.EdgeColor = highlight;
            edge.Blend = (pass.flags & SHWPassDesc::FADE) != 0 ? 1 : 0;
            SectionsEyeDirection(*this, view, edge.EyeDir);
            chosen = &edge;
        }
        // A material the renderer refuses skips the whole section, as its chunks would otherwise
        // draw with whatever material was set before.
        if (renderInterface->SetMaterial(chosen) == 0)
            continue;
        for (auto& chunk : section.chunks)
        {
            const uint32_t vertexType = SHWChunkVertexType(*chunk, instanceNormalMap);
            // A nonzero result means the chunk was drawn. When the section's own material was
            // already the chosen one there is nothing else to fall back on, so the chunk is left
            // out.
            if (SectionsDrawChunk(*this, renderInterface, *chunk, vertexType) != 0 ||
                chosen == material)
                continue;
            // The pass material could not be drawn: once more with the section's own.
            if (renderInterface->SetMaterial(material) != 0)
                SectionsDrawChunk(*this, renderInterface, *chunk, vertexType);
            // The pass material goes back in after the retry, so that the next chunk tries it
            // first instead of inheriting the fallback.
            renderInterface->SetMaterial(chosen);
        }
    }
    if (onTop != 0)
        renderInterface->SetDepthFuncOverride(0, 0);
    if (mirrored != 0)
        renderInterface->SetMirror(0);
}

void SSkeletalInstance::DrawHWNormalMapSections(IRenderInterface* renderInterface, SViewport* view,
                                                int32_t lighting, const SHWPassDesc& pass,
                                                int32_t lod)
{
    if (renderInterface == nullptr || SectionsMeshLoaded(mesh) == 0)
        return;
    SSkeletalMeshLODModel* model = SectionsLOD(mesh, lod);
    if (model == nullptr)
        return;
    // The skinning matrices hold the world placement.
    renderInterface->SetTransform(SECTIONS_WORLD, &SMatrix4::IDENTITY);
    SectionsSetLights(*this, renderInterface, lighting, pass);

    SectionsPassMaterials passMaterials;
    SNormalMapMaterial& normalMap = passMaterials.NormalMap();
    // The first three LightParams carry the camera position. Without a camera they keep the values
    // the new material came with.
    if (ICamera* camera = SectionsCamera(view))
    {
        const SVector3 eye = camera->GetPosition(0);
        normalMap.LightParams[0] = eye.x;
        normalMap.LightParams[1] = eye.y;
        normalMap.LightParams[2] = eye.z;
    }
    normalMap.SpecularPower[0] = mesh->drawParamA;
    normalMap.SpecularPower[1] = mesh->drawParamB;
    ISceneDevice* sceneDevice = SceneHost().Device;
    // Rim light needs both the instance's flag and the device's current quality setting; without a
    // device it stays off.
    const uint32_t rimLight = (flags & FLAG_RIM_LIGHT) != 0 && sceneDevice != nullptr &&
                                      sceneDevice->GetQualityTable().Current().RimLightEnable != 0
                                  ? 1
                                  : 0;
    const int32_t highlighted =
        (pass.flags & (SHWPassDesc::FIRST_HIGHLIGHT | SHWPassDesc::SECOND_HIGHLIGHT)) != 0 ? 1 : 0;
    const int32_t instanceNormalMap = (flags & FLAG_NORMAL_MAP_VERTICES) != 0 ? 1 : 0;
    int32_t highlightDrawn = 0;
    for (SHWNormalMapMatSection& section : model->GetNormalMapSections())
    {
        const SSkelMeshMaterial* entry = SectionsEntry(*this, section.materialIndex);
        SMaterial* material = entry != nullptr ? entry->material : nullptr;
        // Unlike in DrawHWSections, a section whose material failed to load is still drawn. One
        // that is still loading is skipped, and one without an entry goes on with a null base and
        // null maps.
        if (SectionsMaterialReady(material, 1) == 0)
            continue;
        normalMap.Base = material;
        normalMap.NormalMap = entry != nullptr ? entry->texture1 : nullptr;
        normalMap.SpecularMap = entry != nullptr ? entry->texture2 : nullptr;
        normalMap.RimLight = rimLight;
        SMaterial* chosen = &normalMap;
        if ((pass.flags & SHWPassDesc::DEPTH_ONLY) != 0)
        {
            // The depth and fade materials wrap the filled normal-map material, not the bare
            // section material, so there are two layers here. The fields of `normalMap` must
            // therefore be set before this choice.
            passMaterials.ZPass().Source = &normalMap;
            chosen = &passMaterials.ZPass();
        }
        else if ((pass.flags & SHWPassDesc::FADE) != 0)
        {
            passMaterials.Fade().Base = &normalMap;
            passMaterials.Fade().Color = SectionsPassColor(pass);
            chosen = &passMaterials.Fade();
        }
        else if (highlighted != 0)
        {
            // The highlight shows as the rim light in the highlight colour.
            normalMap.RimLight = 1;
            // The colour is device state, so it has to be in place before the chunks are drawn.
            // `highlightDrawn` is set before SetMaterial can refuse, so the colour is restored
            // after the loop even if no chunk was drawn.
            SectionsSetGlobalColor(
                SceneHost().Device,
                SHWPackColor(SHWHighlightColor(pass, tintColor, drawnCoverColor)), 0);
            highlightDrawn = 1;
        }
        if (renderInterface->SetMaterial(chosen) == 0)
            continue;
        for (auto& chunk : section.chunks)
            SectionsDrawChunk(*this, renderInterface, *chunk,
                              SHWChunkVertexType(*chunk, instanceNormalMap));
    }
    // Without this restore, later draws of other instances would show their rim light in this
    // highlight's colour.
    if (highlightDrawn != 0)
        SectionsSetGlobalColor(SceneHost().Device, 0, 1);
}

void SSkeletalInstance::DrawHWEdgePass(IRenderInterface* renderInterface, SViewport* view,
                                       int32_t lighting, const SHWPassDesc& pass)
{
    if (renderInterface == nullptr || SectionsMeshLoaded(mesh) == 0)
        return;
    // Only where something hides the instance.
    renderInterface->SetDepthFuncOverride(1, SECTIONS_DEPTH_GREATER);
    renderInterface->SetTransform(SECTIONS_WORLD, &SMatrix4::IDENTITY);
    SSkeletalMeshLODModel* model = SectionsLOD(mesh, lodLevel);
    // An instance that is not shown skips its own sections but still goes on to its attachments
    // below, which test their own flags.
    if ((flags & FLAG_SHOWN) != 0 && model != nullptr && !model->GetSections().empty())
    {
        SectionsPassMaterials passMaterials;
        SEdgeMaterial& edge = passMaterials.Edge();
        // One edge material serves the whole loop: colour, blend and eye direction hold for the
        // instance, and only the source changes from section to section.
        edge.EdgeColor = highlight.GetOutlineColor(OUTLINE_COLOR);
        edge.Blend = 0;
        SectionsEyeDirection(*this, view, edge.EyeDir);
        renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
        for (SHWMatSection& section : model->GetSections())
        {
            SMaterial* material = GetSectionMaterial(section.materialIndex);
            if (SectionsMaterialReady(material, 0) == 0)
                continue;
            edge.Source = material;
            if (renderInterface->SetMaterial(&edge) == 0)
                continue;
            for (auto& chunk : section.chunks)
                SectionsDrawChunk(*this, renderInterface, *chunk, HW_SKINNED_VERTEX_TYPE);
        }
    }
    // Lifted before the attachments are walked, because each nested call sets and clears the
    // override for itself.
    renderInterface->SetDepthFuncOverride(0, 0);
    SectionsForEachDrawnAttachment(
        *this, [&](SSkeletalInstance& attached)
        { attached.DrawHWEdgePass(renderInterface, view, lighting, pass); });
}

// The silhouette walk of the passes that draw every section in one flat colour: the
// normal-mapped sections when the drawn level has them, else the plain ones.
static void SectionsDrawSilhouette(SSkeletalInstance& instance, IRenderInterface* renderInterface,
                                   uint32_t color, int32_t normalMapVertices)
{
    // The mesh is used without a check, so callers must have made sure that it is loaded.
    SSkeletalMeshLODModel* model = SectionsLOD(instance.mesh, instance.lodLevel);
    if ((instance.flags & SSkeletalInstance::FLAG_SHOWN) == 0 || model == nullptr)
        return;
    SectionsPassMaterials passMaterials;
    SShadowMaterial& shadow = passMaterials.Shadow();
    shadow.ShadowColor = color;
    // Generic because the two section types differ while the steps are the same. `drawFailed`
    // follows the ordinary draws: failed materials still draw in normal-mapped sections and are
    // left out in plain ones.
    auto drawSection = [&](auto& section, int32_t drawFailed)
    {
        SMaterial* material = instance.GetSectionMaterial(section.materialIndex);
        if (SectionsMaterialReady(material, drawFailed) == 0)
            return;
        renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
        // The flat colour still wraps the section's own material, so the source has to be changed
        // for each section.
        shadow.Source = material;
        if (renderInterface->SetMaterial(&shadow) == 0)
            return;
        for (auto& chunk : section.chunks)
            SectionsDrawChunk(instance, renderInterface, *chunk,
                              SHWChunkVertexType(*chunk, normalMapVertices));
    };
    if (!model->GetNormalMapSections().empty())
        for (SHWNormalMapMatSection& section : model->GetNormalMapSections())
            drawSection(section, 1);
    else
        for (SHWMatSection& section : model->GetSections())
            drawSection(section, 0);
}

void SSkeletalInstance::DrawHWPassWithAttached(IRenderInterface* renderInterface, SViewport* view,
                                               uint32_t color)
{
    // An edgePassValue of 0 ends the walk here for the attachments as well. In a nested call it
    // cuts off only that attachment and what hangs on it.
    if (renderInterface == nullptr || SectionsMeshLoaded(mesh) == 0 || mesh->edgePassValue == 0)
        return;
    renderInterface->SetTransform(SECTIONS_WORLD, &SMatrix4::IDENTITY);
    // The outline draws every chunk as plain skinned vertices.
    SectionsDrawSilhouette(*this, renderInterface, color, 0);
    renderInterface->SetDepthFuncOverride(0, 0);
    SectionsForEachDrawnAttachment(*this,
                                   [&](SSkeletalInstance& attached)
                                   {
                                       // The attachment is prepared first, because the nested call
                                       // walks its attachments in turn.
                                       attached.PrepareAttachments();
                                       attached.DrawHWPassWithAttached(renderInterface, view,
                                                                       color);
                                   });
}

void SSkeletalInstance::DrawHWShadowMapPass(IRenderInterface* renderInterface, SViewport* view,
                                            const SMatrix4& projection)
{
    if (renderInterface == nullptr || SectionsMeshLoaded(mesh) == 0)
        return;
    renderInterface->SetTransform(SECTIONS_WORLD, &SMatrix4::IDENTITY);
    // The view comes from the camera, while the projection is the one handed in by the caller.
    // Without a camera the view transform already on the device stays in force.
    if (ICamera* camera = SectionsCamera(view))
        renderInterface->SetTransform(SECTIONS_VIEW, &camera->GetViewMatrix());
    renderInterface->SetTransform(SECTIONS_PROJECTION, &projection);
    // Unlike the outline, this passes on the instance's own normal-map flag, so that the vertex
    // type can suit each chunk. Attachments use their own flag in the nested call.
    SectionsDrawSilhouette(*this, renderInterface, SECTIONS_SHADOW_COLOR,
                           (flags & FLAG_NORMAL_MAP_VERTICES) != 0 ? 1 : 0);
    SectionsForEachDrawnAttachment(
        *this, [&](SSkeletalInstance& attached)
        { attached.DrawHWShadowMapPass(renderInterface, view, projection); });
}

void SSkeletalInstance::DrawHWWithMaterial(IRenderInterface* renderInterface, SViewport* view,
                                           SGraphicObject* material)
{
    // The cast gives null both for a null argument and for an object that cannot act as a material
    // source, and either way nothing is drawn, attachments included.
    IMaterialSource* source = dynamic_cast<IMaterialSource*>(material);
    if (renderInterface == nullptr || SectionsMeshLoaded(mesh) == 0 || source == nullptr)
        return;
    renderInterface->SetTransform(SECTIONS_WORLD, &SMatrix4::IDENTITY);
    SSkeletalMeshLODModel* model = SectionsLOD(mesh, lodLevel);
    if ((flags & FLAG_SHOWN) != 0 && model != nullptr)
        for (SHWMatSection& section : model->GetSections())
        {
            renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
            // The given material replaces the section's own, which is not looked at, so a section
            // draws here even while its own material is still loading.
            if (renderInterface->SetMaterial(source) == 0)
                continue;
            for (auto& chunk : section.chunks)
                SectionsDrawChunk(*this, renderInterface, *chunk, HW_SKINNED_VERTEX_TYPE);
        }
    SectionsForEachDrawnAttachment(*this,
                                   [&](SSkeletalInstance& attached) {
                                       // Passes on the object as it was given, and each nested
                                       // call casts it again.
                                       attached.DrawHWWithMaterial(renderInterface, view, material);
                                   });
}
