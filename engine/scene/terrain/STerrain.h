#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/terrain/STerrainBatchFullIndexStream.h"
#include "engine/scene/terrain/STerrainRenderPass.h"
#include "engine/scene/terrain/STileRosebush.h"

class ICamera;
class SRosebushLayer;
class STerrainBatchVertexStream;
class STerrainDetailLayer;
class STerrainTile;
class STexture;

/// The unit normals of the two triangles of one quad, first the one holding the bottom-left
/// corner on the quad's left side (see STerrain::BuildNormals).
struct STerrainQuadNormal
{
    SVector3 first;
    SVector3 second;
};

/// The height-field ground of a map: an N x N grid of 16-bit heights with a fixed spacing, a
/// flag byte per quad (split direction, hole, kept out of projection), the tiles that cut the
/// grid for culling, level of detail and projected shadows, the texture layers blended by weight
/// maps and the grass layers. A terrain is also an environment volume. It answers line checks
/// against its triangles and names the ground type under a point. Registered as "STerrain".
///
/// Render thread only; the line check's tile markers are shared by every terrain, so line
/// checks run under the facade's scene lock.
class STerrain : public SVolume
{
    S_DECLARE_CLASS(STerrain)

public:
    /// The render bucket of terrains.
    static constexpr uint32_t RENDER_LAYER = 1;
    /// The check flag of picks that see terrains.
    static constexpr uint32_t TERRAIN_CHECK_FLAG = 0x01;
    /// The line-check flag that makes triangles two-sided.
    static constexpr uint32_t TWO_SIDED_FLAG = 0x800;
    /// Quad flag bits.
    static constexpr uint8_t QUAD_FLIPPED = 0x01;
    static constexpr uint8_t QUAD_HOLE = 0x02;
    static constexpr uint8_t QUAD_NO_PROJECTOR = 0x04;
    /// Files above this version store the projector flag.
    static constexpr uint32_t PROJECTOR_FLAG_VERSION = 365;
    /// Files up to this version carry a counted block after the heights, which is skipped.
    static constexpr uint32_t SKIPPED_BLOCK_VERSION = 317;
    /// The side of the vertex blocks of large terrains (their batch streams), in vertices.
    static constexpr uint32_t BLOCK_VERTICES = 129;
    /// The pixel format of weight maps (8-bit single channel) and their addressing.
    static constexpr uint32_t WEIGHT_MAP_FORMAT = 9;
    static constexpr uint32_t WEIGHT_MAP_ADDRESS = 3;
    /// Terrains of one detail layer up to this grid size draw in a single pass.
    static constexpr uint32_t SINGLE_PASS_MAX_GRID = 64;
    /// The vertex format of the batch streams and the dynamic index buffer of the batches.
    static constexpr uint32_t BATCH_VERTEX_FORMAT = 14;
    static constexpr uint32_t DYNAMIC_INDEX_SLOT = 3;

    STerrain();

    /// The volume's body, then the terrain's (see the file body); a read whose counts do not
    /// match the grid and its tiles fails the archive. Positions and normals follow a read.
    void Serialize(SArchive& archive) override;
    /// The volume's post-load, the tile and layer links, the tiles' set-up, the weight maps and
    /// the batch streams.
    void PostLoad() override;
    uint32_t GetMemorySize() override;
    uint32_t GetRenderLayer() override { return RENDER_LAYER; }
    /// A single-sided line check (see the flags form).
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    /// Segment from `start` to `end` (world space) against the terrain's triangles; 1 with the
    /// result (this terrain, the hit half a unit before the surface, its distance from the
    /// start) on a hit, else 0. TWO_SIDED_FLAG also hits triangles from below.
    int32_t LineCheck(const SVector3& start, const SVector3& end, uint32_t flags,
                      SCheckResult* result);
    /// The volume's flag (0x40) or the terrain flag (0x01).
    uint32_t AcceptCheckFlags(uint32_t flags) override;

    /// The ground-type name of the layer that dominates under `worldPoint` (owned by its
    /// texture), or null when no layer qualifies.
    const char* GetGroundTypeName(const SVector3& worldPoint);
    /// The ground value of a terrain hit: always 0.
    int32_t GetGroundValue(const SVector3& point);

    /// The local position of vertex (c, r); the zero vector outside the grid.
    SVector3 GetVertex(uint32_t c, uint32_t r) const;
    /// The terrain coordinates of vertex (c, r): c / (N - 1), r / (N - 1).
    void GetVertexUV(uint32_t c, uint32_t r, float* u, float* v) const;
    /// The unit normal of vertex (c, r); the zero vector outside the grid.
    SVector3 GetNormal(uint32_t c, uint32_t r) const;
    /// The quad flag bits (0 outside the grid).
    uint32_t IsQuadFlipped(uint32_t c, uint32_t r) const;
    uint32_t IsQuadVisible(uint32_t c, uint32_t r) const;
    uint32_t IsQuadNoProjector(uint32_t c, uint32_t r) const;
    /// The 8-bit value of a detail layer's weight map (or with `useMask` of its source mask) at
    /// texel (min(c, width - 1), min(r, height - 1)); 0 without that texture or its image.
    uint32_t GetLayerWeight(uint32_t layer, uint32_t c, uint32_t r, int32_t useMask) const;

    /// Rebuilds the local positions from the heights.
    void BuildPositions();
    /// Rebuilds the unit vertex normals from the positions and the quad splits.
    void BuildNormals();
    /// Creates and fills every detail layer's weight map (once the flag is set it stays).
    void BuildWeightMaps();
    /// 1 when the arrays match the grid and every tile fits it (what a read checks).
    int32_t IsConsistent() const;

    // Drawing (STerrainRender.cpp, STerrainRosebush.cpp).

    /// Draws the tiles inside the view: nothing while the facade's warm-up counter is 0 or
    /// less (it counts up instead); the grass alone without detail layers; one pass for a
    /// single layer on a grid up to 64, else the batches of the tiles' passes; then the grass
    /// and the projectors' receiving tiles when the view and the quality allow them.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    /// Rebuilds the batch vertex streams: one over the whole grid up to 129 vertices a side,
    /// else one per block of 128 x 128 quads; each tile gets the index of its stream.
    void BuildBatchStreams();
    /// Gives the bushes of a rosebush layer their owner, sprite size, colour and world
    /// position and, where their prepare flag is 1, new sway values (once per layer, with a
    /// loaded texture).
    void PrepareRosebushLayer(uint32_t index);
    /// Hands the bush lists of the visible tiles of levels 0 and 1 to the facade's terrain
    /// vegetation batches, layer by layer (at most once per frame number).
    void DrawRosebushes(IRenderInterface* renderInterface, SViewport* view,
                        const uint32_t* visibleTiles, uint32_t count);
    const std::vector<STerrainBatchVertexStream*>& GetBatchStreams() const
    {
        return m_batchStreams;
    }
    STerrainBatchFullIndexStream& GetFullIndexStream() { return m_fullIndexStream; }
    /// Frees what all terrains share for drawing: the batch descriptions, the visible-tile
    /// list and the shared materials. The facade calls it when a map closes and at its
    /// tear-down (render thread, between frames); the next terrain drawn makes them again.
    static void ReleaseSharedDrawState();
    /// The batch descriptions all terrains share (grown to the largest pass count drawn).
    static uint32_t GetSharedBatchCount();
    /// The shared materials held: the single-pass material, the grey one and its colour.
    static uint32_t GetSharedMaterialCount();
    /// The room of the shared visible-tile list (grown to the largest tile count drawn).
    static uint32_t GetSharedVisibleTileRoom();

    uint32_t GetGridSize() const { return GridSize; }
    const std::vector<STerrainTile*>& GetTiles() const { return m_tiles; }
    const std::vector<STerrainDetailLayer*>& GetDetailLayers() const { return m_detailLayers; }
    const std::vector<SRosebushLayer*>& GetRosebushLayers() const { return m_rosebushLayers; }
    /// The bushes of a rosebush layer on a tile (borrowed), or null when either index is out of
    /// the stored lists.
    STileRosebush* GetTileRosebush(uint32_t layer, uint32_t tile);
    /// Appends an owned tile or detail layer (the terrain takes the reference).
    void AddTile(STerrainTile* tile);
    void AddDetailLayer(STerrainDetailLayer* layer);
    /// The cells the last line check tested (a measure of its walk).
    uint32_t GetLastCellTests() const { return m_cellTests; }

    std::vector<int16_t> Heights;
    uint32_t TileSize = 0;
    uint32_t GridSize = 0;
    float CellSizeX = 0.0f;
    float HeightScale = 0.0f;
    float CellSizeZ = 0.0f;
    float OriginX = 0.0f;
    float OriginZ = 0.0f;
    std::vector<SVector3> Positions;
    std::vector<SVector3> Normals;
    uint32_t ValueA = 0;
    uint32_t TilesPerSide = 0;
    float ValueB = 768.0f;
    float ValueC = 80.0f;
    std::vector<uint8_t> QuadFlags;
    uint32_t ValueD = 1;
    /// Per rosebush layer, one bush list per tile.
    std::vector<std::vector<STileRosebush>> RosebushPlacements;
    float ValueE = 0.0f;
    float ValueF = 80.0f;
    uint32_t ValuesGToK[5] = {0, 0, 0, 0, 0};
    int32_t WeightMapsBuilt = 0;
    uint32_t RosebushFrame = 0;
    uint32_t ProjectorFlag = 1;

protected:
    /// Clears the vegetation batches first when the facade draws deferred, then releases the
    /// tiles (from the last) and the layers.
    ~STerrain() override;
    /// A new weight-map texture (one reference), or null when none can be made.
    virtual STexture* CreateWeightMap();

private:
    void SerializeGrid(SArchive& archive, uint32_t version);
    void SerializePlacements(SArchive& archive);
    void SerializeObjects(SArchive& archive);
    void LinkTiles();
    void LinkLayers();
    SVector3 ComputeVertexNormal(const std::vector<STerrainQuadNormal>& quads, uint32_t c,
                                 uint32_t r) const;
    // The line check's parts.
    int32_t TestTileBox(uint32_t c, uint32_t r, const SVector3& start, const SVector3& delta);
    int32_t TestCell(uint32_t c, uint32_t r, const SVector3& start, const SVector3& end,
                     SVector3* best, int32_t twoSided);
    uint32_t TileIndexOfCell(uint32_t cell) const;
    /// Walks the rows (`byRows`) or columns from `from` to `to`, testing the cells of each
    /// line's span (`span` gives the other coordinate at a line value); stops after the line
    /// that follows the first line with a hit.
    // The drawing's parts.
    uint32_t CollectVisibleTiles(ICamera* camera, uint32_t* passTotal);
    SGraphicObject* FindLightMapTexture();
    void RenderSinglePass(IRenderInterface* renderInterface);
    void RenderBatched(IRenderInterface* renderInterface, ICamera* camera, const uint32_t* tiles,
                       uint32_t count, uint32_t passTotal);
    uint32_t BuildRenderPasses(ICamera* camera, const uint32_t* tiles, uint32_t count,
                               uint32_t passTotal);
    uint32_t FillBatches(IRenderInterface* renderInterface, uint32_t passes);
    template <class Span>
    int32_t WalkLines(uint32_t from, uint32_t to, Span span, int32_t byRows, const SVector3& start,
                      const SVector3& end, SVector3* best, int32_t twoSided);

    std::vector<STerrainTile*> m_tiles;               // owned
    std::vector<STerrainDetailLayer*> m_detailLayers; // owned
    std::vector<SRosebushLayer*> m_rosebushLayers;    // owned
    uint32_t m_cellTests = 0;
    std::vector<STerrainBatchVertexStream*> m_batchStreams; // owned
    std::vector<STerrainRenderPass> m_renderPasses;         // scratch of the batched draw
    STerrainBatchFullIndexStream m_fullIndexStream;
};
