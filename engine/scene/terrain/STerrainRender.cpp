// The terrain's drawing: its batch vertex streams, the dispatch of Render, the single-pass
// draw of small one-layer terrains and the batched draw of the others.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SConstColor.h"
#include "engine/scene/material/SFinalMaterial.h"
#include "engine/scene/material/STerrainMaterial.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainBatchDesc.h"
#include "engine/scene/terrain/STerrainBatchVertexStream.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ILightMap.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t DRAW_TRIANGLE_LIST = 3;
// RenderBatched sets these usages on the dynamic index slot in a fixed order: gather before the
// batches' index streams are updated, send before the first draw, release after the last one.
constexpr uint32_t GATHER_INDICES = 1;
constexpr uint32_t SEND_INDICES = 2;
constexpr uint32_t RELEASE_INDICES = 0;
constexpr uint32_t GREY_COLOR = 0xFFABABABu;
constexpr uint32_t VIEW_FLAG_VEGETATION = 0x10;
constexpr uint32_t VIEW_FLAG_PROJECTORS = 0x100000;
// Spare entries added whenever m_renderPasses has to grow, so a slightly larger view in a later
// frame does not resize it again: a need of 100 passes makes room for 132.
constexpr uint32_t PASS_ROOM_MARGIN = 32;

// What every terrain shares: the visible tiles of the terrain being drawn, the batch
// descriptions, the single-pass material and the grey stand-in. Each part is made on first use
// and kept between frames until ReleaseSharedDrawState: the descriptions keep pointers into
// the terrain drawn last (its streams, passes and layer textures), so the facade frees them
// when a map closes.
struct STerrainDrawShared
{
    // Only the leading entries, as many as CollectVisibleTiles returned, belong to the current
    // draw; those behind them are left over from earlier calls.
    std::vector<uint32_t> visibleTiles; // grown to the tile count
    std::vector<std::unique_ptr<STerrainBatchDesc>> batches;
    STerrainMaterial* singlePass = nullptr; // one reference
    SFinalMaterial* grey = nullptr;         // one reference
    SConstColor* greyColor = nullptr;       // one reference
};

// The holder itself is made once and never destroyed (no object of the material family is
// released while the program's statics go away); its contents go with ReleaseSharedDrawState.
STerrainDrawShared& SharedDraw()
{
    static STerrainDrawShared* shared = new STerrainDrawShared();
    return *shared;
}

// Multiplies the point as a row vector, with the translation in m[12] to m[14]. There is no
// division by a fourth coordinate, so the matrix must be affine.
SVector3 TerrainTransform(const SMatrix4& m, const SVector3& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// The distance from the eye to a finite box (0 inside it); 0 for any other box.
float EyeDistance(const SBox& box, const SVector3& eye)
{
    if (box.state != SBox::FINITE)
        return 0.0f;
    // Gives the signed gap between the eye and the box along one axis; the sign disappears when
    // the gap is squared. For a box from 10 to 20, an eye at 4 gives -6, at 15 gives 0 and at 25
    // gives 5. Gaps of -6, 8 and 0 make a distance of 10.
    auto axis = [](float value, float low, float high)
    {
        if (value < low)
            return value - low;
        return value > high ? value - high : 0.0f;
    };
    const float dx = axis(eye.x, box.minimum.x, box.maximum.x);
    const float dy = axis(eye.y, box.minimum.y, box.maximum.y);
    const float dz = axis(eye.z, box.minimum.z, box.maximum.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The grey final material of batches whose own material cannot be used, made once.
IMaterialSource* GreyMaterial()
{
    // Testing the material alone is enough, because the colour is made together with it and
    // ReleaseSharedDrawState drops both.
    if (SharedDraw().grey == nullptr)
    {
        SharedDraw().grey = new SFinalMaterial();
        SharedDraw().greyColor = new SConstColor();
        SharedDraw().greyColor->SetColor(GREY_COLOR);
    }
    SharedDraw().grey->SetDiffuse(SharedDraw().greyColor);
    return SharedDraw().grey;
}

// Draws with the terrain's material, or grey when it cannot be set and the facade draws
// stand-ins for what is missing.
void DrawWithMaterial(ISceneSettings* settings, IRenderInterface* renderInterface,
                      IMaterialSource* material, uint32_t triangles, uint32_t firstIndex,
                      uint32_t vertexCount, uint32_t firstVertex)
{
    if (renderInterface->SetMaterial(material) != 0)
    {
        renderInterface->DrawPrimitive(DRAW_TRIANGLE_LIST, 0, triangles, firstIndex, vertexCount,
                                       firstVertex);
        return;
    }
    if (settings == nullptr || settings->IsSceneDownloadOnDemand() == 0)
        return;
    if (renderInterface->SetMaterial(GreyMaterial()) != 0)
        renderInterface->DrawPrimitive(DRAW_TRIANGLE_LIST, 0, triangles, firstIndex, vertexCount,
                                       firstVertex);
    SharedDraw().grey->SetDiffuse(nullptr);
}

// Takes the pointer by reference and clears it, so a second release does nothing and the next use
// makes the object anew.
template <class T> void ReleaseShared(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

void FillLayers(STerrainMaterial& material, const std::vector<uint32_t>& indices,
                const std::vector<STerrainDetailLayer*>& layers)
{
    // Resizing to the pass's own length drops layers left by a longer batch that used this
    // material before. An index beyond the terrain's layers still gets its slot, filled from null:
    // with three layers, the list {0, 5} fills slot 0 from layer 0 and slot 1 from no layer.
    material.Layers.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        STerrainDetailLayer::FillLayer(indices[i] < layers.size() ? layers[indices[i]] : nullptr,
                                       &material.Layers[i]);
}
} // namespace

void STerrain::ReleaseSharedDrawState()
{
    SharedDraw().batches.clear();
    SharedDraw().visibleTiles.clear();
    // Clearing a vector keeps its capacity, which is what GetSharedVisibleTileRoom reports, so the
    // memory has to be asked back separately.
    SharedDraw().visibleTiles.shrink_to_fit();
    ReleaseShared(SharedDraw().singlePass);
    ReleaseShared(SharedDraw().grey);
    ReleaseShared(SharedDraw().greyColor);
}

// Counts the descriptions kept for reuse, which can be more than the last frame drew, because
// RenderBatched only adds to the list.
uint32_t STerrain::GetSharedBatchCount()
{
    return static_cast<uint32_t>(SharedDraw().batches.size());
}

uint32_t STerrain::GetSharedMaterialCount()
{
    const STerrainDrawShared& shared = SharedDraw();
    return (shared.singlePass != nullptr ? 1u : 0u) + (shared.grey != nullptr ? 1u : 0u) +
           (shared.greyColor != nullptr ? 1u : 0u);
}

uint32_t STerrain::GetSharedVisibleTileRoom()
{
    return static_cast<uint32_t>(SharedDraw().visibleTiles.capacity());
}

// Rebuilds the vertex streams and tells every tile which of them it draws from. The terrain owns
// the streams through plain pointers, so the old ones are deleted here, and render passes built
// earlier must not be used afterwards. An empty grid ends with no streams, and BuildRenderPasses
// then skips every tile.
void STerrain::BuildBatchStreams()
{
    for (STerrainBatchVertexStream* stream : m_batchStreams)
        delete stream;
    m_batchStreams.clear();
    const uint32_t n = GridSize;
    if (n == 0)
        return;
    // A grid that fits into one block gets a single stream over all its vertices, so every tile
    // uses stream 0.
    if (n <= BLOCK_VERTICES)
    {
        m_batchStreams.push_back(new STerrainBatchVertexStream(this, 0, 0, n - 1, n - 1));
        for (STerrainTile* tile : m_tiles)
            if (tile != nullptr)
                tile->BatchStreamIndex = 0;
        return;
    }
    const uint32_t quads = STerrainTile::BLOCK_QUADS;
    // Counts the blocks along one side: a grid of 257 vertices has 256 quads and so 2 blocks a
    // side, 4 streams in all. Neighbouring blocks both hold the vertices of their common edge,
    // because one ends at the column or row where the next begins.
    const uint32_t blocks = (n - 1) / quads;
    for (uint32_t i = 0; i < blocks; ++i)
        for (uint32_t j = 0; j < blocks; ++j)
            m_batchStreams.push_back(new STerrainBatchVertexStream(
                this, quads * j, quads * i, quads * j + quads, quads * i + quads));
    // The index must follow the order in which the streams were added, row by row. With 2 blocks a
    // side, a tile starting at column 128 and row 128 gets 1 + 2 * 1 = 3, the last stream.
    for (STerrainTile* tile : m_tiles)
        if (tile != nullptr)
            tile->BatchStreamIndex = tile->FirstColumn / quads + blocks * (tile->FirstRow / quads);
}

// Collects the visible tiles first, since the ground, the grass and the projectors all work from
// that one list. The ground is then drawn in one of two ways, and grass and projectors follow it.
void STerrain::Render(IRenderInterface* renderInterface, SViewport* view)
{
    const SSceneHost host = SceneHost();
    if (int32_t* warmUp =
            host.Settings != nullptr ? host.Settings->GetSceneTerrainWarmUp() : nullptr)
        if (*warmUp <= 0)
        {
            ++*warmUp;
            return;
        }
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (renderInterface == nullptr || camera == nullptr)
        return;
    uint32_t passTotal = 0;
    const uint32_t visible = CollectVisibleTiles(camera, &passTotal);
    if (visible == 0)
        return;
    // Points into the shared list, so it holds only until the next CollectVisibleTiles, which may
    // resize or overwrite that list.
    const uint32_t* tiles = SharedDraw().visibleTiles.data();
    const int32_t vegetation =
        host.Device != nullptr && (view->Flags & VIEW_FLAG_VEGETATION) != 0 &&
                host.Device->GetQualityTable().Current().RenderVegetation != 0
            ? 1
            : 0;
    // Without detail layers there is nothing to texture the ground with, so at most the grass is
    // drawn.
    if (m_detailLayers.empty())
    {
        if (!m_rosebushLayers.empty() && vegetation != 0)
            DrawRosebushes(renderInterface, view, tiles, visible);
        return;
    }
    // The grid is drawn in the terrain's own space; the node drawn before may have left its
    // matrix behind.
    renderInterface->SetTransform(0, &GetLocalToWorld());
    // The single-pass draw sends the whole grid without looking at the tile list; the batched draw
    // sends just the visible tiles.
    if (m_detailLayers.size() == 1 && GridSize <= SINGLE_PASS_MAX_GRID)
        RenderSinglePass(renderInterface);
    else
        RenderBatched(renderInterface, camera, tiles, visible, passTotal);
    if (vegetation != 0)
        DrawRosebushes(renderInterface, view, tiles, visible);
    if (host.Device != nullptr && ProjectorFlag != 0 && (view->Flags & VIEW_FLAG_PROJECTORS) != 0 &&
        host.Device->GetQualityTable().Current().ProjectorEnable != 0)
        for (uint32_t i = 0; i < visible; ++i)
            m_tiles[tiles[i]]->QueueForProjectors(renderInterface, view);
}

// Writes the indices of the visible tiles in rising order and returns their number. The passes of
// those tiles are summed into passTotal, which BuildRenderPasses uses to size its array.
uint32_t STerrain::CollectVisibleTiles(ICamera* camera, uint32_t* passTotal)
{
    std::vector<uint32_t>& list = SharedDraw().visibleTiles;
    // The list is made as long as the tile array beforehand, so the writes below cannot run past
    // its end even when every tile is visible.
    if (list.size() < m_tiles.size())
        list.resize(m_tiles.size());
    uint32_t count = 0;
    *passTotal = 0;
    const SMatrix4& toWorld = GetLocalToWorld();
    for (uint32_t i = 0; i < m_tiles.size(); ++i)
    {
        STerrainTile* tile = m_tiles[i];
        if (tile == nullptr)
            continue;
        // GetBox returns a copy, so moving it into world space for the camera test leaves the
        // tile's local box as it is. BuildRenderPasses still needs that local box.
        SBox box = tile->GetBox();
        box.Transform(toWorld);
        if (camera->IsBoxVisible(box) == 0 || tile->NoVisibleQuads != 0)
            continue;
        list[count++] = i;
        *passTotal += static_cast<uint32_t>(tile->PassLists.size());
    }
    return count;
}

// Finds the map slot that shares this terrain's scene manager and takes the light map from it. The
// first matching slot decides, even if it holds no map or its light map is not loaded. A null
// result is normal and means drawing without a light map.
SGraphicObject* STerrain::FindLightMapTexture()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr || m_sceneManager == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < sceneMaps->GetSceneMapSlotCount(); ++i)
    {
        if (sceneMaps->GetSlotSceneManager(i) != m_sceneManager)
            continue;
        SGraphicObject* owner = sceneMaps->GetSlotSceneMap(i);
        IMap* map = dynamic_cast<IMap*>(owner);
        if (map == nullptr)
            return nullptr;
        ILightMap* lightMap = map->GetLightMap(static_cast<int32_t>(m_lightMapIndex));
        return lightMap != nullptr ? lightMap->GetLoadedTexture() : nullptr;
    }
    return nullptr;
}

void STerrain::RenderSinglePass(IRenderInterface* renderInterface)
{
    if (SharedDraw().singlePass == nullptr)
        SharedDraw().singlePass = new STerrainMaterial();
    // One material serves all single-pass terrains, so its flags and its layer are set again on
    // each draw.
    STerrainMaterial& material = *SharedDraw().singlePass;
    material.NoMask = 1;
    material.Opaque = 1;
    material.Layers.resize(1);
    STerrainDetailLayer::FillLayer(m_detailLayers.empty() ? nullptr : m_detailLayers[0],
                                   &material.Layers[0]);
    // A cast of a null pointer gives null, so a missing light map passes through here without a
    // separate test.
    IMaterialSource* lightMap = dynamic_cast<IMaterialSource*>(FindLightMapTexture());
    renderInterface->SetLighting(0, 1, 0, 0, lightMap, 1);
    if (m_batchStreams.empty())
        return;
    SVertexStream* const streams[1] = {m_batchStreams[0]};
    if (renderInterface->SetVertexFormat(BATCH_VERTEX_FORMAT, streams) == 0 ||
        renderInterface->SetIndexStream(&m_fullIndexStream) == 0)
        return;
    // Draws the full index stream from its start, with vertex numbers counted from the start of
    // stream 0.
    DrawWithMaterial(SceneHost().Settings, renderInterface, &material,
                     static_cast<uint32_t>(m_fullIndexStream.GetPrimitiveCount()), 0,
                     static_cast<uint32_t>(m_batchStreams[0]->GetVertexCount()), 0);
}

// Turns each visible tile into one entry per pass list and returns how many entries are valid. The
// array never shrinks here, so what lies beyond that count is stale.
uint32_t STerrain::BuildRenderPasses(ICamera* camera, const uint32_t* tiles, uint32_t count,
                                     uint32_t passTotal)
{
    if (m_renderPasses.size() < passTotal)
        m_renderPasses.resize(passTotal + PASS_ROOM_MARGIN);
    // The tile boxes are in the terrain's local space, so the eye is brought there once instead of
    // moving every box. The distances are therefore in local units.
    const SVector3 eye = TerrainTransform(GetWorldToLocal(), camera->GetPosition(0));
    uint32_t passes = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        STerrainTile* tile = m_tiles[tiles[i]];
        // A tile outside every block stream (read from a file that does not match the grid)
        // has nothing to be drawn from.
        if (tile->BatchStreamIndex >= m_batchStreams.size())
            continue;
        const float distance = EyeDistance(tile->GetBox(), eye);
        // All passes of a tile borrow the same index list. The reference stays good because the
        // tile builds the list once and then keeps it.
        const std::vector<uint16_t>& indices = tile->GetLodIndices();
        for (size_t j = 0; j < tile->PassLists.size() && passes < m_renderPasses.size(); ++j)
        {
            STerrainRenderPass& pass = m_renderPasses[passes++];
            // The tile's first pass lays down the opaque ground; later passes blend their layers
            // over it.
            pass.FirstPass = j == 0 ? 1 : 0;
            pass.Layers = &tile->PassLists[j];
            pass.Stream = m_batchStreams[tile->BatchStreamIndex];
            pass.Distance = distance;
            pass.Tile = tile;
            pass.Indices = &indices;
            pass.FirstVertex = tile->FirstVertex;
            pass.LastVertex = tile->LastVertex;
        }
    }
    return passes;
}

// Merges neighbouring passes with the same stream, pass kind and layers into one batch and returns
// the number of batches. Only adjacent passes are compared, so the array must already be sorted by
// DrawsBefore; otherwise equal passes would end up in separate draws.
uint32_t STerrain::FillBatches(IRenderInterface* renderInterface, uint32_t passes)
{
    SGraphicObject* lightMap = FindLightMapTexture();
    uint32_t batches = 0;
    for (uint32_t i = 0; i < passes;)
    {
        STerrainRenderPass& first = m_renderPasses[i];
        uint32_t end = i + 1;
        // Each of these conditions guards something a batch has only once: its opacity, its vertex
        // stream and its layer textures. Sorted lists {0, 1}, {0, 1}, {2} of one stream and kind
        // give two batches, with two passes and one pass.
        while (end < passes && m_renderPasses[end].FirstPass == first.FirstPass &&
               m_renderPasses[end].Stream == first.Stream &&
               first.CMPWidthPass(m_renderPasses[end]) != 0)
            ++end;
        // There is a description for every batch, because RenderBatched has made at least one per
        // pass and merging only lowers the number.
        STerrainBatchDesc& desc = *SharedDraw().batches[batches++];
        desc.IndexStream.Reset();
        for (uint32_t k = i; k < end; ++k)
            desc.IndexStream.AddRenderPass(&m_renderPasses[k]);
        desc.LightingMode = 0;
        desc.LightCount = 0;
        renderInterface->UpdateIndexStream(&desc.IndexStream, DYNAMIC_INDEX_SLOT);
        desc.Stream = first.Stream;
        // The first pass can stand for the whole run, since all its layer lists are equal. The
        // list is not null here, because BuildRenderPasses points it at one of the tile's pass
        // lists.
        FillLayers(*desc.Material, *first.Layers, m_detailLayers);
        desc.Material->Opaque = first.FirstPass;
        desc.LightMap = lightMap;
        i = end;
    }
    return batches;
}

void STerrain::RenderBatched(IRenderInterface* renderInterface, ICamera* camera,
                             const uint32_t* tiles, uint32_t count, uint32_t passTotal)
{
    const uint32_t passes = BuildRenderPasses(camera, tiles, count, passTotal);
    std::vector<std::unique_ptr<STerrainBatchDesc>>& list = SharedDraw().batches;
    // Provides for the worst case, in which no two passes merge.
    while (list.size() < passes)
        list.push_back(std::make_unique<STerrainBatchDesc>());
    if (passes == 0)
        return;
    // Sorts just the entries of this frame and leaves the stale ones behind them alone. Within a
    // stream the opaque first passes come before the blended ones, which need the ground beneath
    // them.
    std::sort(m_renderPasses.begin(), m_renderPasses.begin() + passes,
              STerrainRenderPass::DrawsBefore);
    renderInterface->SetIndexStreamUsage(GATHER_INDICES, DYNAMIC_INDEX_SLOT);
    const uint32_t batches = FillBatches(renderInterface, passes);
    renderInterface->SetIndexStreamUsage(SEND_INDICES, DYNAMIC_INDEX_SLOT);
    for (uint32_t b = 0; b < batches; ++b)
    {
        STerrainBatchDesc& desc = *list[b];
        renderInterface->SetLighting(0, 1, 0, 0, dynamic_cast<IMaterialSource*>(desc.LightMap), 1);
        SVertexStream* const streams[1] = {desc.Stream};
        if (renderInterface->SetVertexFormat(BATCH_VERTEX_FORMAT, streams) == 0 ||
            renderInterface->SetDynamicIndexStream(&desc.IndexStream, DYNAMIC_INDEX_SLOT) == 0)
            continue;
        // The gathered stream's indices start at its staging offset in the shared buffer.
        STerrainBatchIndexStream& indices = desc.IndexStream;
        // The offset is in bytes and the indices are 16 bits wide, so byte 600 is index 300.
        const uint32_t firstIndex = static_cast<uint32_t>(indices.GetStartOffset()) / 2;
        DrawWithMaterial(SceneHost().Settings, renderInterface, desc.Material,
                         indices.GetTriangleCount(), firstIndex,
                         indices.GetLastVertex() - indices.GetFirstVertex() + 1,
                         indices.GetFirstVertex());
    }
    renderInterface->SetIndexStreamUsage(RELEASE_INDICES, DYNAMIC_INDEX_SLOT);
}
