#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/terrain/STerrainTileStreams.h"
#include "engine/sceneapi/IShadowReceiver.h"
#include "engine/sceneapi/SSceneHost.h"

class IRenderInterface;
class STerrain;
class SViewport;

/// One square window of a terrain's height grid: the unit of culling, of the level of detail
/// (drawn at a fixed level and stitched to finer neighbours without cracks), of multi-pass
/// texturing (its detail layers cut into passes that fit the device's texture units) and of
/// projected shadows (its own vertex and index streams). Positions, normals and quad flags are
/// read from the owning terrain. Stored inside the terrain's file as an embedded object.
/// Registered as "STerrainTile". Render thread only.
class STerrainTile : public SGraphicObject, public IShadowReceiver
{
    S_DECLARE_CLASS(STerrainTile)

public:
    /// The vertex format of the projector pass.
    static constexpr uint32_t PROJECTED_VERTEX_FORMAT = 16;
    /// A tile further than this from the eye (local units) is not offered to the projector.
    static constexpr float PROJECTOR_RANGE = 3000.0f;
    /// Texture units assumed without a device (the least a GLES 2 device offers).
    static constexpr uint32_t DEFAULT_TEXTURE_UNITS = 8;
    /// The side of the 129-vertex blocks of large terrains, in quads.
    static constexpr uint32_t BLOCK_QUADS = 128;

    STerrainTile();

    /// The tile's fields in file order; the two flags are read but recomputed by PostLoad.
    void Serialize(SArchive& archive) override;
    /// BuildPassLists (once) by the device's texture units, then CountProjectorIndices.
    void PostLoad() override;
    /// The object and the capacities of its arrays, pass lists and LOD indices.
    uint32_t GetMemorySize() override;

    /// Cuts the layer indices into passes: (units - 1) / 2 layers each above 2 units, one each
    /// otherwise; sets the passes-built flag.
    void BuildPassLists(uint32_t textureUnits);
    /// Counts the own index stream's indices (6 per quad that is neither a hole nor kept out of
    /// projection) and sets the no-visible-quad and partial flags.
    void CountProjectorIndices();
    /// The first and last vertex of the tile in its batch stream.
    void UpdateVertexRange();
    /// The tile's level in bits 28-31 and, per finer neighbour, a flag and the level difference.
    uint32_t GetLodKey() const;
    /// The triangle list at the tile's level in batch-stream vertex indices, built on first use.
    const std::vector<uint16_t>& GetLodIndices();
    /// Offers the tile to the facade's shadow projector when it is near the eye and the
    /// projector has casters this frame.
    void QueueForProjectors(IRenderInterface* renderInterface, SViewport* view);
    /// Draws the tile's own streams with the projector's projected material.
    void RenderProjected(IRenderInterface* renderInterface, SViewport* view,
                         SGraphicObject* projector) override;
    /// The local box by its kind (empty, finite or infinite).
    SBox GetBox() const;
    /// The terrain vertex of tile-local vertex (u, v) in the batch stream.
    uint32_t GetStreamVertex(uint32_t u, uint32_t v) const;

    STerrainVertexStream& GetVertexStream() { return m_vertexStream; }
    STerrainIndexStream& GetIndexStream() { return m_indexStream; }

    uint32_t FirstColumn = 0;
    uint32_t FirstRow = 0;
    uint32_t Level = 0;
    uint32_t Size = 0;
    STerrain* Owner = nullptr; ///< set by the terrain's post-load
    /// The facade's parts of the terrain that owns the tile; none without one.
    SSceneHost SceneHost() const;
    STerrainTile* PreviousRow = nullptr;
    STerrainTile* NextRow = nullptr;
    STerrainTile* NextColumn = nullptr;
    STerrainTile* PreviousColumn = nullptr;
    std::vector<float> ValuesP; ///< stored and written back
    std::vector<float> ValuesQ; ///< stored and written back
    std::vector<uint32_t> LayerIndices;
    float ValuesS[3] = {0.0f, 0.0f, 0.0f};
    SVector3 BoxMinimum{-0.5f, -0.5f, -0.5f};
    SVector3 BoxMaximum{0.5f, 0.5f, 0.5f};
    uint32_t BoxKind = 0;
    uint16_t NoVisibleQuads = 0;
    uint16_t Partial = 0;
    uint32_t ValueR = 0;
    uint32_t PassesBuilt = 0;
    std::vector<std::vector<uint32_t>> PassLists;
    uint32_t BatchStreamIndex = 0;
    uint32_t LastVertex = 0;
    uint32_t FirstVertex = 0;

protected:
    ~STerrainTile() override;

private:
    void BuildLodIndices(uint32_t key);

    std::vector<uint16_t> m_lodIndices;
    uint32_t m_lodBuilt = 0;
    STerrainVertexStream m_vertexStream;
    STerrainIndexStream m_indexStream;
};
