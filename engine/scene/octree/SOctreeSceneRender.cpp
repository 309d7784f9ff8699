/*
 * Draws one frame of the octree scene and answers ray queries against it. Render culls the tree
 * into one bucket per layer, runs the light, fog, sky and shadow steps, draws the buckets in index
 * order, then flushes the shared batches and the late passes. The buckets link the two halves:
 * ClassifyNode fills them and RenderBucket empties them, so culling has to come before drawing.
 * The ray queries stand apart from drawing and rest on Pick, whose result list the caller owns.
 */
#include <cstdint>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"
#include "engine/scene/camera/SFrustum.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IMeshEdgePass.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
// The dynamic buffer the batches of the scene gather in, and the one of the static-mesh batch.
constexpr uint32_t BATCH_BUFFER = 0;
constexpr uint32_t STATIC_MESH_INDEX_BUFFER = 1;
// Stream usage of the batch passes: gather, send and draw, back to appending.
constexpr uint32_t USAGE_GATHER = 1;
constexpr uint32_t USAGE_DRAW = 2;
constexpr uint32_t USAGE_APPEND = 0;
// The batch passes by number, as the water and placeholder steps take them.
constexpr uint32_t BATCH_PASS_GATHER = 1;
constexpr uint32_t BATCH_PASS_DRAW = 2;
// The rays of the ground and cover queries.
constexpr float COVER_HEIGHT = 10000000.0f;
constexpr uint32_t COVER_FLAGS = 0x301;
// A ground query reaches this far below its point; terrain further down is not found.
constexpr float GROUND_DEPTH = 500.0f;
constexpr uint32_t GROUND_FLAGS = 0x101;

// 0 outside, 1 intersecting, 2 inside: the frustum's test when the camera has one, else
// whether any of the box is seen.
int32_t TestCellBox(ICamera* camera, const SBox& box)
{
    // The frustum can tell inside from intersecting, which lets CullOctree skip the tests below a
    // cell that is wholly inside. The fallback cannot answer 2, so nodes are then tested one by
    // one.
    if (SFrustum* frustum = dynamic_cast<SFrustum*>(camera))
        return frustum->TestBox(&box);
    return camera->IsBoxVisible(box) != 0 ? 1 : 0;
}

// Both bits are needed, as FADING alone does not say that the node is leaving. CullOctree uses
// this to keep a node that is already hidden until its fade ends.
int32_t IsFadingOut(SSceneNode* node)
{
    const SNodeFade* fade = node->GetFade();
    return (fade->flags & SNodeFade::FADING) != 0 && (fade->flags & SNodeFade::FADING_OUT) != 0 ? 1
                                                                                                : 0;
}

// Null when there are no map slots, no loaded map or a map of another type, so callers need a
// single test.
IMap* LoadedMap(ISceneMapSlots* maps)
{
    return maps != nullptr ? dynamic_cast<IMap*>(maps->GetLoadedSceneMap()) : nullptr;
}

// Whether the node is a terrain (the class is registered with the terrain code).
int32_t IsTerrain(SGraphicObject* node)
{
    // Classes register before the program starts: the answer never changes.
    static const SCRuntime* const terrain = SCRuntime::FindClass("STerrain");
    return node != nullptr && terrain != nullptr && node->IsKindOf(terrain) != 0 ? 1 : 0;
}

// Both stream usages of the batch buffer.
void SetBatchUsage(IRenderInterface* renderInterface, uint32_t mode)
{
    renderInterface->SetVertexStreamUsage(mode, BATCH_BUFFER);
    renderInterface->SetIndexStreamUsage(mode, BATCH_BUFFER);
}
} // namespace

// The order matters: culling fills the buckets that UpdateVolumeFog and SelectSky read, and it
// offers the casters that PrepareShadows fits to.
void SOctreeSceneManager::Render(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || view == nullptr)
        return;
    const SSceneHost host = SceneHost();
    ICamera* camera = view->GetCamera();
    // The walk starts with "not inside", so the cells below the root get tested. Without a camera
    // nothing is added to the buckets here, but the steps below still run.
    if (camera != nullptr)
        CullOctree(m_root.get(), SOctreeCell::RootCentre(), SOctreeCell::ROOT_HALF_SIZE, camera, 0);
    SelectLights(camera);
    UpdateVolumeFog(renderInterface, camera);
    SelectSky(camera);
    PrepareShadows(view);

    m_lateEdge = 0;
    // The map decides whether the edge pass runs before the skeletal bucket or after the batches;
    // without a loaded map it runs early.
    if (IMap* map = LoadedMap(host.Maps))
    {
        m_lateEdge = map->IsEdgePassDeferred() != 0 ? 1 : 0;
        float nearDistance = 0.0f;
        float focusDistance = 0.0f;
        float farDistance = 0.0f;
        map->GetDepthOfFieldDistances(&nearDistance, &focusDistance, &farDistance);
        const uint32_t useDof = host.Device->GetQualityTable().Current().UseDOF != 0 ? 1 : 0;
        renderInterface->SetDepthOfField(useDof, nearDistance, focusDistance, farDistance);
    }
    for (uint32_t i = 0; host.DrawLists != nullptr && i < 2; ++i)
        if (SEmitterBatch* batch = host.DrawLists->GetSceneEmitterBatch(i))
        {
            // Emptied and opened before any bucket draws; RenderBatches submits and draws what has
            // gathered and then turns batching off again.
            batch->Clear();
            batch->SetBatching(1);
        }

    IMeshEdgePass* edgePass = host.Device != nullptr ? host.Device->GetSceneEdgePass() : nullptr;
    // Read after the cull, during which OfferOutline adds nodes, and then kept for the whole frame
    // so that all buckets agree on where the sky goes.
    m_edgeCount = edgePass != nullptr ? edgePass->GetEdgeNodeCount() : 0;
    for (uint32_t i = 0; i < BUCKET_COUNT; ++i)
        RenderBucket(i, renderInterface, view);

    RenderBatches(renderInterface, view);
    if (m_lateEdge != 0)
        RenderEdgePass(renderInterface, view);

    // The second half of the two-pass nodes that RenderBucket queued; the list is emptied so that
    // none of them is drawn again next frame.
    for (SSceneNode* node : m_lateList)
        node->RenderLate(renderInterface, view);
    m_lateList.clear();
    ResetLights();
    FinishShadows(renderInterface, view);

    const uint32_t black = 0;
    // Fog and depth of field go off here, so the sky's front ambience and whatever is drawn next
    // do not inherit them.
    renderInterface->SetFog(0, &black, 0.0f, 0.0f);
    renderInterface->SetDepthOfField(0, 0.0f, 0.0f, 0.0f);
    if (m_currentSky != nullptr)
        m_currentSky->RenderAmbienceFront(renderInterface, view);
}

// Draws one layer, with the extra steps tied to it, and empties its bucket. The volume bucket,
// read earlier for fog and sky, is not drawn. Two-pass nodes draw their first pass here and wait
// in m_lateList for RenderLate.
void SOctreeSceneManager::RenderBucket(uint32_t index, IRenderInterface* renderInterface,
                                       SViewport* view)
{
    std::vector<SSceneNode*>& bucket = m_buckets[index];
    // With outlined characters the sky goes before them, and the glow over what is drawn.
    if (index == LAYER_SKELETAL && m_edgeCount != 0)
    {
        if (m_currentSky != nullptr)
            m_currentSky->RenderSky(renderInterface, view);
        // The early edge pass sits between the sky and the characters; a deferred one is left to
        // Render, after the batches.
        if (m_lateEdge == 0)
            RenderEdgePass(renderInterface, view);
    }
    if (index == LAYER_TWO_PASS)
    {
        for (SSceneNode* node : bucket)
        {
            node->RenderPrePass(renderInterface, view);
            m_lateList.push_back(node);
        }
    }
    else if (index != LAYER_VOLUME)
    {
        // A node without an owner draws here; an attached one only when DrawsOwnedNode lets it
        // through.
        for (SSceneNode* node : bucket)
            if (node->GetOwner() == nullptr || DrawsOwnedNode(node) != 0)
                node->Render(renderInterface, view);
    }
    // Without outlined nodes the sky follows the default layer instead, so one of the two places
    // draws it, not both.
    if (index == LAYER_DEFAULT && m_edgeCount == 0 && m_currentSky != nullptr)
        m_currentSky->RenderSky(renderInterface, view);
    if (index == LAYER_STATIC_MESH)
        if (IMap* map = LoadedMap(SceneHost().Maps))
            if (SStaticMeshBatchList* list = map->GetStaticMeshBatchList())
                RenderStaticMeshBatches(list, renderInterface, view, STATIC_MESH_INDEX_BUFFER);
    if (index == LAYER_TERRAIN)
        DrawShadowReceivers(renderInterface, view);
    // The undrawn volume layer is emptied too; otherwise the next fog and sky choice would still
    // see this frame's volumes.
    bucket.clear();
}

void SOctreeSceneManager::RenderEdgePass(IRenderInterface* renderInterface, SViewport* view)
{
    ISceneDevice* sceneDevice = SceneHost().Device;
    if (IMeshEdgePass* pass = sceneDevice != nullptr ? sceneDevice->GetSceneEdgePass() : nullptr)
        pass->RenderEdgePass(renderInterface, view);
}

// Called during the cull, so that the edge pass knows its nodes before Render asks for their
// count.
void SOctreeSceneManager::OfferOutline(SSceneNode* node)
{
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(node);
    if (skeletal == nullptr || skeletal->HasOutline() == 0)
        return;
    const uint8_t shown = SSceneNode::RENDER_VISIBLE | SSceneNode::RENDER_DYNAMIC;
    // Both bits must be set. A test for non-zero would let through a dynamic node that is hidden
    // and only fading out, which CullOctree still passes on.
    if ((node->GetRenderFlags() & shown) != shown)
        return;
    const SSceneHost host = SceneHost();
    if (host.Settings == nullptr || host.Settings->IsSceneOutlineSuppressed() != 0)
        return;
    if (IMeshEdgePass* pass = host.Device->GetSceneEdgePass())
        pass->AddNode(node->GetObjectId());
}

// Expects a node with an owner: RenderBucket tests that first, and the owner is used below without
// a test. The answer is 1 only for a stopping effect whose owner is not a visible scene node and
// does not hide its attachments.
int32_t SOctreeSceneManager::DrawsOwnedNode(SSceneNode* node)
{
    // A stopping effect keeps fading out while its hidden owner does not draw it.
    ISkeletalInstance* owner = node->GetOwner();
    ISceneNode* ownerNode = dynamic_cast<ISceneNode*>(owner);
    IEffect* effect = dynamic_cast<IEffect*>(node);
    if (ownerNode != nullptr && (ownerNode->GetStatusFlags() & ISceneNode::STATUS_VISIBLE) != 0)
        return 0;
    if (owner->IsAttachmentHidden() != 0)
        return 0;
    return effect != nullptr && effect->IsStopping() != 0 ? 1 : 0;
}

// Works in two rounds: first the batches submit into the shared dynamic buffer, then they draw
// from it. A batch added to one round needs its part in the other. The order differs slightly, as
// the corona is prepared last but drawn before the water and the placeholders.
void SOctreeSceneManager::RenderBatches(IRenderInterface* renderInterface, SViewport* view)
{
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    STerrainRoseBatch* terrain[2] = {nullptr, nullptr};
    SStaticMeshRoseVertexStreamBatch* meshes[2] = {nullptr, nullptr};
    SEmitterBatch* emitters[2] = {nullptr, nullptr};
    // Missing draw lists or a missing batch leave null here, and the loops below skip it.
    for (uint32_t i = 0; drawLists != nullptr && i < 2; ++i)
    {
        terrain[i] = drawLists->GetSceneTerrainRoseBatch(i);
        meshes[i] = drawLists->GetSceneStaticMeshRoseBatch(i);
        emitters[i] = drawLists->GetSceneEmitterBatch(i);
    }
    SStaticMeshTree* tree =
        drawLists != nullptr ? dynamic_cast<SStaticMeshTree*>(drawLists->GetSceneStaticMeshTree())
                             : nullptr;

    SetBatchUsage(renderInterface, USAGE_GATHER);
    for (uint32_t i = 0; i < 2; ++i)
    {
        if (terrain[i] != nullptr)
            terrain[i]->Submit(renderInterface, view, BATCH_BUFFER);
        // The leaf billboards follow the first terrain vegetation.
        if (i == 0 && tree != nullptr)
            tree->PreFill(renderInterface, view, BATCH_BUFFER);
        if (meshes[i] != nullptr)
            meshes[i]->Submit(renderInterface, view, BATCH_BUFFER);
    }
    for (SEmitterBatch* batch : emitters)
        if (batch != nullptr)
            batch->Submit(renderInterface, view, BATCH_BUFFER, BATCH_BUFFER);
    RenderWaterSurfaces(renderInterface, view, BATCH_PASS_GATHER);
    RenderPlaceholders(renderInterface, view, BATCH_PASS_GATHER);
    m_corona.Prepare(renderInterface, view);

    // From here on the buffer is drawn from, so whatever has to appear in this frame must have
    // been submitted above.
    SetBatchUsage(renderInterface, USAGE_DRAW);
    for (uint32_t i = 0; i < 2; ++i)
    {
        if (terrain[i] != nullptr)
            terrain[i]->Render(renderInterface, view, BATCH_BUFFER);
        if (i == 0 && tree != nullptr)
            tree->Draw(renderInterface, view, BATCH_BUFFER);
        if (meshes[i] != nullptr)
            meshes[i]->Render(renderInterface, view, BATCH_BUFFER);
    }
    for (SEmitterBatch* batch : emitters)
        if (batch != nullptr)
        {
            batch->Render(renderInterface, view, BATCH_BUFFER, BATCH_BUFFER);
            batch->SetBatching(0);
        }
    m_corona.Draw(renderInterface);
    RenderWaterSurfaces(renderInterface, view, BATCH_PASS_DRAW);
    RenderPlaceholders(renderInterface, view, BATCH_PASS_DRAW);
    // Back to appending, so that code running after the batches does not find the buffer in draw
    // mode.
    SetBatchUsage(renderInterface, USAGE_APPEND);
}

// Called once in each round of RenderBatches. It walks the map's own list of fluids, not the
// culled buckets.
void SOctreeSceneManager::RenderWaterSurfaces(IRenderInterface* renderInterface, SViewport* view,
                                              uint32_t pass)
{
    const SSceneHost host = SceneHost();
    if (host.Settings == nullptr || host.Settings->IsSceneWaterEnabled() == 0)
        return;
    IMap* map = LoadedMap(host.Maps);
    const uint32_t count = map != nullptr ? map->GetFluidCount() : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (SFluid* fluid = dynamic_cast<SFluid*>(map->GetFluid(i)))
            fluid->RenderBatchPass(renderInterface, view, pass);
}

void SOctreeSceneManager::RenderPlaceholders(IRenderInterface* renderInterface, SViewport* view,
                                             uint32_t pass)
{
    const SSceneHost host = SceneHost();
    if (host.Settings == nullptr || host.Settings->IsSceneDownloadOnDemand() == 0)
        return;
    auto* list = dynamic_cast<SCasualDrawList*>(host.DrawLists->GetSceneCasualDrawList());
    if (list == nullptr)
        return;
    // Any number other than the gather pass draws, so callers have to pass one of the two
    // BATCH_PASS constants.
    if (pass == BATCH_PASS_GATHER)
        SCasualDrawSubmit(list, renderInterface, view, BATCH_BUFFER);
    else
        SCasualDrawRender(list, renderInterface, view, BATCH_BUFFER);
}

// Visibility.

void SOctreeSceneManager::CullOctree(SOctreeCell* cell, const SVector3& centre, float halfSize,
                                     ICamera* camera, int32_t inside)
{
    // Walks the tree from the top and hands each node that is seen to ClassifyNode. A cell outside
    // the view ends the walk for its whole subtree, and a cell wholly inside spares everything
    // below it further box tests.
    if (cell == nullptr || camera == nullptr)
        return;
    // Same values as TestCellBox. The root is not tested and stays at 1, so its nodes are judged
    // by their own boxes.
    int32_t state = 1;
    if (inside != 0)
        state = 2;
    else if (cell != m_root.get())
    {
        const SVector3 h{halfSize, halfSize, halfSize};
        // With centre (0, 0, 0) and half size 64 the box runs from -64 to 64 on each axis.
        state = TestCellBox(camera, SBox{centre - h, centre + h, SBox::FINITE});
        if (state == 0)
            return;
    }
    for (SSceneNode* node : cell->GetNodes())
    {
        // A node with culling switched off is left out of this walk altogether, not drawn
        // unconditionally.
        if (node == nullptr || node->IsCullEnabled() == 0)
            continue;
        const uint8_t flags = node->GetRenderFlags();
        // A hidden dynamic node is dropped unless it is fading out, so that it can be seen
        // leaving. The visible flag does not count for other nodes here.
        if ((flags & SSceneNode::RENDER_DYNAMIC) != 0 &&
            (flags & SSceneNode::RENDER_VISIBLE) == 0 && IsFadingOut(node) == 0)
            continue;
        if (state == 2 || camera->IsBoxVisible(node->GetWorldBox()) != 0)
            ClassifyNode(node, camera);
    }
    if (cell->HasChildren() == 0)
        return;
    // The half size halves at each level, 64 to 32 to 16. A null child ends at the first test of
    // the call.
    for (uint32_t i = 0; i < 8; ++i)
        CullOctree(cell->GetChild(i), SOctreeCell::ChildCentre(centre, halfSize, i),
                   halfSize * 0.5f, camera, state == 2 ? 1 : 0);
}

// Effects and lights count as dynamic whatever their flags say, so they survive the only-dynamic
// mode of ClassifyNode.
int32_t SOctreeSceneManager::IsDynamicKind(SSceneNode* node)
{
    return dynamic_cast<IEffect*>(node) != nullptr || node->GetRenderLayer() == LAYER_LIGHT ||
                   (node->GetRenderFlags() & SSceneNode::RENDER_DYNAMIC) != 0
               ? 1
               : 0;
}

// Turns a node the cull has accepted into work for the frame: shadow caster, outline, bucket
// entry, light and corona. In only-dynamic mode effects placed by the map add nothing, and static
// nodes add no more than a corona and, for a terrain, an entry in the volume bucket.
void SOctreeSceneManager::ClassifyNode(SSceneNode* node, ICamera* camera)
{
    if (node == nullptr)
        return;
    ISceneSettings* sceneSettings = SceneHost().Settings;
    if (sceneSettings != nullptr && sceneSettings->IsOnlyDynamicRender() != 0)
    {
        IEffect* effect = dynamic_cast<IEffect*>(node);
        if (effect != nullptr && effect->IsPlacedByMap() != 0)
            return;
        if (IsDynamicKind(node) == 0)
        {
            // The terrain is not drawn in this mode but still joins the volume bucket, which
            // UpdateVolumeFog and SelectSky read after the cull.
            if (IsTerrain(node) != 0)
                m_buckets[LAYER_VOLUME].push_back(node);
            RegisterCorona(node, camera);
            return;
        }
    }
    // Tested before the offers below, so a hidden character leaves neither a shadow nor an
    // outline.
    if (ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(node))
        if (skeletal->IsHidden() != 0)
            return;
    OfferShadowCaster(node, camera);
    OfferOutline(node);
    const uint32_t layer = node->GetRenderLayer();
    // A layer beyond the last bucket would index past the array, so such a node gets no entry.
    if (layer >= BUCKET_COUNT)
        return;
    m_buckets[layer].push_back(node);
    // Adds its bit to the flags already set; a plain assignment would lose the visible and dynamic
    // bits.
    node->SetRenderFlags(
        static_cast<uint8_t>(node->GetRenderFlags() | SSceneNode::RENDER_SEEN_LAST_FRAME));
    // A terrain sits in two buckets, its own layer to be drawn and the volume layer. The first
    // test keeps it from entering the volume layer twice.
    if (layer != LAYER_VOLUME && IsTerrain(node) != 0)
        m_buckets[LAYER_VOLUME].push_back(node);
    ClassifyLight(node, camera);
    RegisterCorona(node, camera);
}

// Picking.

SCheckResult* SOctreeSceneManager::Pick(const SVector3& start, const SVector3& end, uint32_t flags,
                                        SSceneNode* excluded)
{
    // Returns a linked list of hits that the caller must delete, or null when nothing was hit.
    // With PICK_NEAREST_ONLY just the nearest hit comes back, cut out of the list.
    if (!m_root)
        return nullptr;
    ++m_pickCounter;
    SOctreePickQuery query;
    query.flags = flags;
    query.excluded = excluded;
    query.stamp = m_pickCounter;
    query.SetSegment(start, end);
    SOctreeCell::Pick(m_root.get(), SOctreeCell::RootCentre(), SOctreeCell::ROOT_HALF_SIZE, query);
    if ((flags & PICK_NEAREST_ONLY) == 0 || query.nearest == nullptr)
        return query.head;
    SCheckResult* nearest = query.nearest;
    SCheckResult* head = query.head;
    // With hits A, B, C and B the nearest, A and C are joined, B is returned alone and the list
    // from A is deleted. If A is the nearest, the head first moves on to B.
    if (nearest->prev != nullptr)
        nearest->prev->next = nearest->next;
    if (nearest->next != nullptr)
        nearest->next->prev = nearest->prev;
    if (head == nearest)
        head = nearest->next;
    // Cleared so that the returned hit does not point at entries the delete below frees. After a
    // single hit head is null, and deleting null does nothing.
    nearest->next = nullptr;
    nearest->prev = nullptr;
    delete head;
    return nearest;
}

// Any hit between a spot far above and the point counts as cover; the ray ends at the point, so
// what lies below does not.
int32_t SOctreeSceneManager::IsCoveredFromAbove(const SVector3& point)
{
    const SVector3 top{point.x, point.y + COVER_HEIGHT, point.z};
    SCheckResult* hits = Pick(top, point, COVER_FLAGS, nullptr);
    const int32_t covered = hits != nullptr ? 1 : 0;
    delete hits;
    return covered;
}

// Returns the terrain's ground value where the ray strikes it, or 0 without a terrain. The hit
// argument may be null and is left untouched when no terrain was struck.
int32_t SOctreeSceneManager::GetSceneGroundHeight(const SVector3& point, SVector3* hit)
{
    const SVector3 below{point.x, point.y - GROUND_DEPTH, point.z};
    SCheckResult* hits = Pick(point, below, GROUND_FLAGS, nullptr);
    int32_t value = 0;
    // Only the head of the list is looked at; if it is not a terrain, later entries are not
    // searched.
    if (STerrain* terrain = hits != nullptr ? dynamic_cast<STerrain*>(hits->node) : nullptr)
    {
        if (hit != nullptr)
            *hit = hits->point;
        value = terrain->GetGroundValue(hits->point);
    }
    // Freed last, since the node and the point are read from the list above.
    delete hits;
    return value;
}

// Casts the same downward ray as GetSceneGroundHeight and answers null when it finds no terrain.
const char* SOctreeSceneManager::GetGroundTypeName(const SVector3& point)
{
    const SVector3 below{point.x, point.y - GROUND_DEPTH, point.z};
    SCheckResult* hits = Pick(point, below, GROUND_FLAGS, nullptr);
    const char* name = nullptr;
    if (STerrain* terrain = hits != nullptr ? dynamic_cast<STerrain*>(hits->node) : nullptr)
        name = terrain->GetGroundTypeName(hits->point);
    delete hits;
    return name;
}
