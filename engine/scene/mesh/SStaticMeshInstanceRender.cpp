/*
 * Draws a static mesh instance each frame, or hands it to something that will. Render asks for the
 * mesh's load if need be, offers the instance as a shadow caster, asks the map to batch it, and
 * then either queues its batch elements or falls back to DrawSections. Leaf billboards and rose
 * sets are not drawn here: they are passed to the static mesh tree and the vegetation batches,
 * from DrawSections or through the calls meant for batched instances. RenderProjected is a
 * separate pass that draws the mesh again with a projector's material. Resources that are not
 * loaded are requested and skipped for the frame.
 */
#include <cmath>

#include "engine/base/system/SRandom.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SStaticMeshBatchList.h"
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SProjectMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/texture/SAniTexture.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ILightMap.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneLighting.h"
#include "engine/sceneapi/IShadowProject.h"

namespace
{
constexpr uint32_t RENDER_LIST_TRIANGLES = 3;
constexpr float RENDER_MESH_PI = 3.14159265358979f;
constexpr float RENDER_DEGREES_TO_RADIANS = RENDER_MESH_PI / 180.0f;
// This is 2 to the power -31, which brings a 31-bit random number into the range 0 to 1.
constexpr float RENDER_RAND_SCALE = 1.0f / 2147483648.0f;
constexpr float RENDER_DEFAULT_SPRITE_SIDE = 256.0f;

// Null without map slots, without a loaded map, or when the loaded object is not an IMap, so
// callers need a single test.
IMap* RenderCurrentMap(ISceneMapSlots* maps)
{
    return maps != nullptr ? dynamic_cast<IMap*>(maps->GetLoadedSceneMap()) : nullptr;
}

// Starts or advances the load of a resource that is not ready.
void RenderRequestLoad(SGraphicObject* object)
{
    // A pending load is moved on and a new one is started otherwise, except after a failure:
    // callers come here each frame, and a broken resource would be requested again and again.
    if (object->IsPending() != 0)
        object->UpdateDownLoadRevision();
    else if (object->IsFailed() == 0)
        object->LoadOverlapped(2);
}

// A draw of 1073741824 gives 0.5. Draws just below 2147483648 round up in float and give exactly
// 1, so the upper end belongs to the range.
float RenderRandomUnit()
{
    return static_cast<float>(SRand()) * RENDER_RAND_SCALE;
}

// A colour channel x 255 truncated, limited to 0 .. 255: file colours may lie outside 0 .. 1
// (or be no number), and must neither spill into the next channel nor overflow the conversion.
uint32_t RenderColorChannel(float value)
{
    // The test is negated on purpose: comparisons with a NaN are false, so value <= 0 would let
    // one through to the integer conversion.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Truncates: 0.5 gives 127.5 and so 127.
    return static_cast<uint32_t>(value * 255.0f);
}

// Works per axis, so the result may be a corner of neither box: (1,5,2) and (3,0,4) give (1,0,2).
SVector3 RenderMinOf(const SVector3& a, const SVector3& b)
{
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}

int32_t RenderBoxesOverlap(const SBox& a, const SBox& b)
{
    // Empty is tested before infinite, so an empty box does not overlap even an infinite one.
    if (a.state == SBox::EMPTY || b.state == SBox::EMPTY)
        return 0;
    if (a.state == SBox::INFINITE || b.state == SBox::INFINITE)
        return 1;
    // Boxes that merely touch count as overlapping.
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
                   b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z &&
                   b.minimum.z <= a.maximum.z
               ? 1
               : 0;
}
} // namespace

void SStaticMeshInstance::Render(IRenderInterface* renderInterface, SViewport* view)
{
    SSceneNode::Render(renderInterface, view);
    if (m_mesh == nullptr || renderInterface == nullptr)
        return;
    if (m_mesh->IsLoaded() == 0)
    {
        RenderRequestLoad(m_mesh);
        return;
    }
    // Must come before the batch test, which may return: a batched instance casts its shadow too.
    AddToShadowCasters(view);
    RequestBatching();
    // An instance the batches took must not reach DrawSections, or it would be drawn twice.
    if (QueueIntoBatches(view) != 0)
        return;
    DrawSections(renderInterface, view);
}

void SStaticMeshInstance::AddToShadowCasters(SViewport* view)
{
    ISceneDevice* sceneDevice = SceneHost().Device;
    if (CastShadow == 0 || sceneDevice == nullptr || view == nullptr ||
        sceneDevice->GetQualityTable().Current().ProjectorEnable == 0 ||
        (view->Flags & VIEW_SHADOW_CASTERS) == 0)
        return;
    IShadowProject* projector = sceneDevice->GetSceneShadowProject();
    if (projector == nullptr)
        return;
    const SBox box = GetWorldBox();
    // The box test is made first, so that TestCaster is asked just for instances near the caster
    // volume.
    if (RenderBoxesOverlap(box, projector->GetCasterBox()) != 0 &&
        projector->TestCaster(this, box) != 0)
        projector->AddCaster(this);
}

// Asks the map to batch the instance. BatchRegistered is read but not set here, so the request is
// repeated on later frames while the flag stays 0. Dynamic instances, those outside layer 0 and
// those not yet in an octree cell are not offered.
void SStaticMeshInstance::RequestBatching()
{
    IMap* map = RenderCurrentMap(SceneHost().Maps);
    if (BatchRegistered != 0 || map == nullptr || (m_renderFlags & RENDER_DYNAMIC) != 0 ||
        GetRenderLayer() != 0 || m_octreeCell == nullptr)
        return;
    map->BatchStaticMeshInstance(this);
}

// Adds the instance's elements to the map's batch list for this frame. BatchSlots runs parallel to
// the mesh's sections, so a different size means the slots do not describe this mesh, and the
// answer 0 sends the instance to DrawSections. The answer covers the whole instance: a section
// without a usable slot is passed over, not drawn separately.
int32_t SStaticMeshInstance::QueueIntoBatches(SViewport* view)
{
    IMap* map = RenderCurrentMap(SceneHost().Maps);
    if (GetRenderLayer() != 0 || map == nullptr || m_cullEnabled == 0 || Bucket5 != 0 ||
        BatchSlots.size() != m_mesh->Sections.size())
        return 0;
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    const SMatrix4& toView = camera != nullptr ? camera->GetViewMatrix() : SMatrix4::IDENTITY;
    SBox box = GetWorldBox();
    // From here on the box is in view space, where the eye is the origin; without a camera it
    // stays in world space.
    box.Transform(toView);
    SStaticMeshBatchList* list = map->GetStaticMeshBatchList();
    for (const SStaticMeshBatchSlot& slot : BatchSlots)
    {
        if (slot.batchIndex == SStaticMeshBatchSlot::NO_SLOT ||
            slot.elementIndex == SStaticMeshBatchSlot::NO_SLOT || list == nullptr ||
            slot.batchIndex >= list->batches.size() || list->batches[slot.batchIndex] == nullptr)
            continue;
        const size_t b = slot.batchIndex;
        // The visible and descs arrays are indexed by batch and must be as long as the batch
        // array. With 5 batches and 3 entries, two zero entries are added, meaning not used yet.
        if (list->visible.size() < list->batches.size())
            list->visible.resize(list->batches.size(), 0);
        if (list->descs.size() < list->batches.size())
            list->descs.resize(list->batches.size());
        SElementDesc& desc = list->descs[b];
        // The first use this frame starts the batch's element list and reference corner.
        if (list->visible[b] == 0)
        {
            list->visible[b] = 1;
            desc.positions.clear();
            // The reference starts as this box's lowest corner and is lowered per axis by later
            // instances of the same batch.
            desc.reference = box.minimum;
        }
        else
            desc.reference = RenderMinOf(desc.reference, box.minimum);
        // The list holds each element at most once a frame; a full list drops the element.
        if (desc.positions.size() < list->batches[b]->GetElements().size())
            desc.positions.push_back(slot.elementIndex);
    }
    if (list != nullptr)
        list->seenInstances.push_back(this);
    // A squared length, from the eye to the box's lowest corner: (3,0,4) gives 25, not 5. Compare
    // it only with other squared values.
    ViewDistance = box.minimum.LengthSquared();
    return 1;
}

// Looks for the map whose scene manager holds this node and falls back to the loaded map. The
// result is null when the node is not light-mapped, the map is not loaded, or its light map has no
// loaded texture.
SGraphicObject* SStaticMeshInstance::FindLightMapTexture()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr || m_lightMapped == 0)
        return nullptr;
    SGraphicObject* owner = nullptr;
    // The manager's null test keeps a node outside any scene from matching a slot that has no
    // manager either.
    for (uint32_t i = 0; i < sceneMaps->GetSceneMapSlotCount() && owner == nullptr; ++i)
        if (m_sceneManager != nullptr && sceneMaps->GetSlotSceneManager(i) == m_sceneManager)
            owner = sceneMaps->GetSlotSceneMap(i);
    if (owner == nullptr)
        owner = sceneMaps->GetLoadedSceneMap();
    IMap* map = dynamic_cast<IMap*>(owner);
    if (map == nullptr || owner->IsLoaded() == 0)
        return nullptr;
    ILightMap* lightMap = map->GetLightMap(static_cast<int32_t>(m_lightMapIndex));
    return lightMap != nullptr ? lightMap->GetLoadedTexture() : nullptr;
}

void SStaticMeshInstance::DrawSections(IRenderInterface* renderInterface, SViewport* view)
{
    if ((m_renderFlags & RENDER_DYNAMIC) != 0)
        BatchRegistered = 1;
    // Both hand-overs come before the vertex format is set, so bills and rose sets still get
    // through when the device refuses the format.
    SubmitLeafBills(renderInterface, view);
    RenderExtraPass(renderInterface, view);
    const SMatrix4 world = DrawMatrix();
    renderInterface->SetTransform(0, &world);
    IMaterialSource* lightMap = dynamic_cast<IMaterialSource*>(FindLightMapTexture());
    SVertexStream* const streams[1] = {&DeviceStream};
    // This return must stay ahead of SetMirror(1), which needs the matching SetMirror(2) after the
    // loop.
    if (renderInterface->SetVertexFormat(VERTEX_FORMAT, streams) == 0)
        return;
    renderInterface->SetIndexStream(&m_mesh->IndexStream);
    renderInterface->SetLighting(0, 1, 0, 0, lightMap, 1);
    if (MatrixFlag != 0)
        renderInterface->SetMirror(1);
    ISceneSettings* sceneSettings = SceneHost().Settings;
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    const SVector3 eye = camera != nullptr ? camera->GetPosition(0) : SVector3::ZERO;
    for (size_t k = 0; k < m_mesh->Sections.size(); ++k)
    {
        const SMeshSection& section = m_mesh->Sections[k];
        SMaterial* material = m_mesh->GetSectionMaterial(static_cast<uint32_t>(k));
        IMaterialSource* source = nullptr;
        if (material != nullptr && material->IsLoaded() != 0)
        {
            for (int i = 0; i < 3; ++i)
            {
                // The loop reads x, y and z as an array, which relies on the three floats lying
                // next to each other. The material belongs to the mesh and may serve many
                // instances, so eye, position and parameters are written again just before each
                // draw.
                material->ParamVectorA[i] = (&eye.x)[i];
                material->ParamVectorB[i] = (&m_position.x)[i];
            }
            material->ParamValueA = m_instanceParam0;
            material->ParamValueB = m_instanceParam1;
            source = material;
        }
        else
        {
            if (material != nullptr)
                RenderRequestLoad(material);
            // Without loading on demand the source stays null, and the section is left out until
            // its material is ready.
            if (sceneSettings != nullptr && sceneSettings->IsSceneDownloadOnDemand() != 0)
                source = GetStaticMeshPlaceholder();
        }
        if (source != nullptr && renderInterface->SetMaterial(source) != 0)
            renderInterface->DrawPrimitive(RENDER_LIST_TRIANGLES, 0, section.triangleCount,
                                           section.firstIndex, section.vertexCount,
                                           section.firstVertex);
    }
    if (MatrixFlag != 0)
        renderInterface->SetMirror(2);
}

// Works out the bills' colour, then registers the instance with the static mesh tree, which does
// the drawing. Both arguments are ignored, and nothing is registered until the bill material has
// loaded.
void SStaticMeshInstance::SubmitLeafBills(IRenderInterface* /*renderInterface*/,
                                          SViewport* /*view*/)
{
    if (Bills.empty() || m_mesh == nullptr || m_mesh->BillMaterial == nullptr)
        return;
    SMaterial* material = m_mesh->BillMaterial;
    if (material->IsLoaded() == 0)
    {
        RenderRequestLoad(material);
        return;
    }
    BillColor = SColorI::FromWord(0xFFFFFFFFu);
    if (m_octreeCell != nullptr && m_sceneManager != nullptr)
    {
        ISceneLighting* lighting = dynamic_cast<ISceneLighting*>(m_sceneManager);
        // This grey, 77 of 255 in each colour channel, holds when the scene manager offers no
        // lighting.
        uint8_t rgba[4] = {0x4D, 0x4D, 0x4D, 0xFF};
        if (lighting != nullptr)
            lighting->GetAmbientColorAt(m_position, rgba);
        // The first and third bytes change places, because SColorI takes them in the opposite
        // order.
        BillColor = SColorI{rgba[2], rgba[1], rgba[0], rgba[3]};
    }
    else
        BillColor *= 0.2f;
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    SStaticMeshTree* tree =
        drawLists != nullptr ? dynamic_cast<SStaticMeshTree*>(drawLists->GetSceneStaticMeshTree())
                             : nullptr;
    // The tree is given just the instance and the material, so BillColor has to be set by now.
    if (tree != nullptr)
        tree->AddInstance(this, material);
}

void SStaticMeshInstance::RenderExtraPass(IRenderInterface* /*renderInterface*/,
                                          SViewport* /*view*/)
{
    const SSceneHost host = SceneHost();
    if (host.Device == nullptr || host.Device->GetQualityTable().Current().RenderVegetation == 0)
        return;
    for (const std::unique_ptr<SRoseSet>& set : RoseSets)
    {
        SMaterial* material = set->material;
        // A failed material is skipped for good here, while one still loading is asked for below
        // and tried again next frame.
        if (material == nullptr || set->sprites.empty() || material->IsFailed() != 0)
            continue;
        if (material->IsLoaded() == 0)
        {
            RenderRequestLoad(material);
            continue;
        }
        PrepareRoseSet(*set);
        // Materials kept out of the map's batches (blended ones) go to the second batch.
        SStaticMeshRoseVertexStreamBatch* batch =
            host.DrawLists->GetSceneStaticMeshRoseBatch(material->BlendMode != 0 ? 1 : 0);
        // The batch gets a pointer to the sprite vector, not a copy, so the set must outlive the
        // batch's use of it. RoseSets holds its sets by pointer, so they keep their address when
        // the outer vector grows.
        if (batch != nullptr)
            batch->AddRoseBush(SRosebush{&set->sprites, material, set->drawMode});
    }
}

// Runs once per set and returns at once when prepared is nonzero. Sprite sizes depend on the
// texture, so the material must be loaded first. World positions come from the node's position at
// that moment and stay until the set is prepared again.
void SStaticMeshInstance::PrepareRoseSet(SRoseSet& set)
{
    if (set.prepared != 0 || set.material == nullptr || set.material->IsLoaded() == 0)
        return;
    float width = RENDER_DEFAULT_SPRITE_SIDE;
    float height = RENDER_DEFAULT_SPRITE_SIDE;
    IMaterialSource* found = SGetMaterial<SMaterialKind::STexture>(set.material, nullptr);
    if (STexture* texture = dynamic_cast<STexture*>(found))
    {
        SAniTexture* animated = dynamic_cast<SAniTexture*>(texture);
        // For an animated texture the size of the frame now showing is used, and kept for the
        // later frames. If no texture is found, both sides stay at 256.
        STexture* frame = animated != nullptr ? animated->GetCurrentTexture() : texture;
        if (frame != nullptr)
        {
            width = frame->GetWidth();
            height = frame->GetHeight();
        }
    }
    for (SRoseBill& sprite : set.sprites)
    {
        sprite.owner = &set;
        // The quad grows by the largest of the three scales: (1, 2, 0.5) with a 256 x 128 texture
        // gives 512 x 256.
        const float s = std::fmax(sprite.scale.x, std::fmax(sprite.scale.y, sprite.scale.z));
        sprite.spriteSize[0] = s * width;
        sprite.spriteSize[1] = s * height;
        const uint32_t rgb = RenderColorChannel(sprite.color[0]) << 16 |
                             RenderColorChannel(sprite.color[1]) << 8 |
                             RenderColorChannel(sprite.color[2]);
        // Alpha sits in the top byte, then red, green and blue: the colour (1, 0.5, 0, 1) packs to
        // 0xFFFF7F00.
        sprite.packedColor = RenderColorChannel(sprite.color[3]) << 24 | rgb;
        sprite.worldPosition = sprite.offset + m_position;
        // Sway values are drawn at random for sprites flagged for it or with next to no amplitude;
        // others keep theirs.
        if (sprite.prepareFlag == 1 ||
            (sprite.swayAmplitude > -0.01f && sprite.swayAmplitude < 0.01f))
        {
            sprite.prepareFlag = 0;
            sprite.swayRate =
                set.swayRateMin + (set.swayRateMax - set.swayRateMin) * RenderRandomUnit();
            // The set's bounds are in degrees and the sprite's amplitude in radians: bounds 2 and
            // 6 with a draw of 0.5 give 4 degrees, about 0.07.
            sprite.swayAmplitude =
                (set.swayAmplitudeMin +
                 (set.swayAmplitudeMax - set.swayAmplitudeMin) * RenderRandomUnit()) *
                RENDER_DEGREES_TO_RADIANS;
            // Spreads the phase from -pi to pi, so that neighbouring sprites do not swing
            // together; a draw of 0.75 gives half of pi.
            sprite.swayPhase = RENDER_MESH_PI * (2.0f * RenderRandomUnit() - 1.0f);
            // Sprites with fresh sway values also become fully opaque, whatever alpha they had;
            // the others keep the alpha packed above.
            sprite.packedColor = 0xFF000000u | rgb;
        }
    }
    set.prepared = 1;
}

void SStaticMeshInstance::RenderProjected(IRenderInterface* renderInterface, SViewport* view,
                                          SGraphicObject* projector)
{
    IShadowProject* caster = dynamic_cast<IShadowProject*>(projector);
    if (caster == nullptr || renderInterface == nullptr || m_mesh == nullptr ||
        m_mesh->IsLoaded() == 0)
        return;
    const SMatrix4& world = GetLocalToWorld();
    renderInterface->SetTransform(0, &world);
    SVertexStream* const streams[1] = {&DeviceStream};
    if (renderInterface->SetVertexFormat(PROJECTED_VERTEX_FORMAT, streams) == 0)
        return;
    renderInterface->SetIndexStream(&m_mesh->IndexStream);
    ISceneDevice* sceneDevice = SceneHost().Device;
    const SEngineCapabilityTable* quality =
        sceneDevice != nullptr ? &sceneDevice->GetQualityTable() : nullptr;
    // The pass lies exactly on the drawn surface: both offsets pull it towards the eye, whatever
    // sign the configuration gives them (a positive slope factor would push it behind the
    // surface on any slanted view, and the depth test would hide it).
    renderInterface->SetDepthBias(
        1, quality != nullptr ? -std::fabs(quality->GetDepthBiasSlopeF()) : 0.0f,
        quality != nullptr ? -std::fabs(quality->GetDepthBiasConstF()) : 0.0f);
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    // The projected material lives for this draw only; it borrows the projector's texture.
    SProjectMaterial* material = new SProjectMaterial();
    caster->GetProjectorMatrix(&material->ProjMatrix);
    material->Material = dynamic_cast<SMaterial*>(caster->GetProjectorTexture());
    // The projector program: coordinates from the world position, and the divide by w that the
    // shadow's warped matrix needs.
    material->ProjectedTexture = 1;
    // The projector learns the viewport before SetMaterial puts its material to use.
    caster->SetDrawViewport(view);
    if (renderInterface->SetMaterial(material) != 0)
        for (const SMeshSection& section : m_mesh->Sections)
            renderInterface->DrawPrimitive(RENDER_LIST_TRIANGLES, 0, section.triangleCount,
                                           section.firstIndex, section.vertexCount,
                                           section.firstVertex);
    // The texture was stored without taking a reference, so it is detached first; otherwise the
    // material's destruction could give up one it does not own.
    material->Material = nullptr;
    material->Release();
    renderInterface->SetDepthBias(0, 0.0f, 0.0f);
}
