/*
 * Loads, saves and links a height-field terrain and answers vertex and quad queries on it.
 * Serialize moves the grid, bush lists, tiles and layers through the archive, and after a read it
 * checks the counts with IsConsistent before deriving positions and then normals, which are not
 * stored. PostLoad repeats that check, links tiles and layers to each other and to the terrain,
 * and then builds the weight maps and batch streams. Vertices, quads and tiles are all stored row
 * by row, with N vertices but only N - 1 quads to a row.
 */
#include "engine/scene/terrain/STerrain.h"

#include <algorithm>
#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/scene/terrain/SRosebushLayer.h"
#include "engine/scene/terrain/STerrainArchive.h"
#include "engine/scene/terrain/STerrainBatchVertexStream.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(STerrain, SVolume);

namespace
{
using STerrainArchive::Field;

// Bytes an embedded object or a count takes at least (its flag or count word).
constexpr uint32_t TERRAIN_WORD_BYTES = 4;

using STerrainArchive::CapacityBytes;

// Releases every object of the list, from the last, and empties it.
template <class T> void ReleaseAll(std::vector<T*>& objects)
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (*it != nullptr)
            (*it)->Release();
    objects.clear();
}

// A counted list of embedded objects of class T. Reading, an entry that is missing or of another
// class fails the archive: the terrain needs every tile and layer it counts.
template <class T> void SerializeEmbedded(SArchive& archive, std::vector<T*>& objects)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(objects.size()));
        for (T* object : objects)
            SWriteEmbeddedObject(archive, object);
        return;
    }
    // The old objects go before the count is read, so a failed read leaves only the entries loaded
    // so far. Those are already owned by the list and are released with it.
    ReleaseAll(objects);
    uint32_t count = 0;
    if (STerrainArchive::ReadCount(archive, TERRAIN_WORD_BYTES, count) == 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        SGraphicObject* object = nullptr;
        if (SReadEmbeddedObject(archive, object) == 0)
            return;
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr)
        {
            // The rejected object never reached the list, so nothing else would release it.
            if (object != nullptr)
                object->Release();
            archive.SetFailed();
            return;
        }
        objects.push_back(typed);
    }
}

// A tile fits when it lies inside the grid and, on a grid of several vertex blocks, inside one
// block, and when its level's step fits its side (a tile of one vertex stays at level 0).
int32_t TileFits(const STerrainTile& tile, uint32_t n)
{
    // Size 0 would wrap in the Size - 1 terms below, and the level limit keeps the shift that
    // computes the step in range.
    if (tile.Size == 0 || tile.Level >= 32)
        return 0;
    // The sums are 64-bit so that a huge first column or row cannot wrap around and pass the grid
    // test.
    const uint64_t lastColumn = static_cast<uint64_t>(tile.FirstColumn) + tile.Size - 1;
    const uint64_t lastRow = static_cast<uint64_t>(tile.FirstRow) + tile.Size - 1;
    if (lastColumn >= n || lastRow >= n)
        return 0;
    // A tile may touch a block's shared border but not cross it. With blocks of 128 quads, a
    // 17-vertex tile starting at column 112 ends at 112 + 16 = 128 and fits, while one starting at
    // 120 reaches 136 and is refused.
    if (n > STerrain::BLOCK_VERTICES &&
        (tile.FirstColumn % STerrainTile::BLOCK_QUADS + tile.Size - 1 > STerrainTile::BLOCK_QUADS ||
         tile.FirstRow % STerrainTile::BLOCK_QUADS + tile.Size - 1 > STerrainTile::BLOCK_QUADS))
        return 0;
    const uint64_t step = uint64_t{1} << tile.Level;
    // A 17-vertex tile spans 16 quads, so level 4 (step 16) is the coarsest accepted and level 5
    // (step 32) fails. For one vertex the span is raised from 0 to 1, which admits only step 1.
    return step <= std::max<uint64_t>(tile.Size - 1, 1) ? 1 : 0;
}

SVector3 QuadNormal(const SVector3& a, const SVector3& b, const SVector3& c, const SVector3& d)
{
    // The argument order sets the direction: the callers order their edges so that a flat grid
    // with positive cell sizes yields normals along +Y.
    return (a - b).Cross(c - d).Normalised();
}
} // namespace

STerrain::STerrain() : m_fullIndexStream(this)
{
    // The world box is recomputed from the local box (the node's stored box).
    SetBoxFollowsTransform(1);
    InvalidateWorldBox();
}

STerrain::~STerrain()
{
    const SSceneHost host = SceneHost();
    // DrawRosebushes hands these batches bush lists that belong to this terrain, so they are
    // emptied before its layers and lists go away.
    if (host.Settings != nullptr && host.Settings->IsSceneDeferredDrawing() != 0)
        for (uint32_t i = 0; i < 2; ++i)
            if (STerrainRoseBatch* batch = host.DrawLists->GetSceneTerrainRoseBatch(i))
                batch->ClearAll();
    ReleaseAll(m_tiles);
    ReleaseAll(m_detailLayers);
    ReleaseAll(m_rosebushLayers);
    for (STerrainBatchVertexStream* stream : m_batchStreams)
        delete stream;
}

void STerrain::AddTile(STerrainTile* tile)
{
    // Position in the list matters: LinkTiles derives neighbours from the index, so tiles must be
    // added row by row, and IsConsistent fails until there are TilesPerSide squared of them.
    m_tiles.push_back(tile);
}

void STerrain::AddDetailLayer(STerrainDetailLayer* layer)
{
    m_detailLayers.push_back(layer);
}

// File body.

void STerrain::Serialize(SArchive& archive)
{
    SVolume::Serialize(archive);
    if (archive.HasFailed() != 0)
        return;
    // Saving uses the current layout whatever version the archive reports; only reading follows
    // the file's own version.
    const uint32_t version = archive.IsSaving() != 0 ? FILE_VERSION : archive.GetVersion();
    Field(archive, TileSize);
    Field(archive, GridSize);
    for (float* value : {&CellSizeX, &HeightScale, &CellSizeZ, &OriginX, &OriginZ})
        Field(archive, *value);
    Field(archive, ValueA);
    Field(archive, TilesPerSide);
    Field(archive, ValueB);
    Field(archive, ValueC);
    Field(archive, ValueD);
    Field(archive, ValueF);
    for (uint32_t& value : ValuesGToK)
        Field(archive, value);
    Field(archive, ValueE);
    SerializePlacements(archive);
    // Older files leave the flag as it is, which is 1 on a new terrain.
    if (version > PROJECTOR_FLAG_VERSION)
        Field(archive, ProjectorFlag);
    // A failure in the placements needs no check here: ReadCount reports a failed archive at once,
    // and SerializeObjects tests for it before touching its lists.
    SerializeGrid(archive, version);
    SerializeObjects(archive);
    if (archive.IsSaving() != 0 || archive.HasFailed() != 0)
        return;
    // The arrays are indexed by the grid and the tile layout from here on: a file whose counts
    // do not match them is refused.
    if (IsConsistent() == 0)
    {
        archive.SetFailed();
        return;
    }
    // The normals are computed from the positions, so this order is required.
    BuildPositions();
    BuildNormals();
}

void STerrain::SerializePlacements(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(RosebushPlacements.size()));
        for (const std::vector<STileRosebush>& layer : RosebushPlacements)
        {
            archive.WriteUInt32(static_cast<uint32_t>(layer.size()));
            for (const STileRosebush& list : layer)
                archive << list;
        }
        return;
    }
    RosebushPlacements.clear();
    uint32_t layers = 0;
    // Every list takes at least one word in the file, so a count larger than the remaining bytes
    // could hold is refused before the resize allocates memory for it.
    if (STerrainArchive::ReadCount(archive, TERRAIN_WORD_BYTES, layers) == 0)
        return;
    RosebushPlacements.resize(layers);
    for (std::vector<STileRosebush>& layer : RosebushPlacements)
    {
        uint32_t tiles = 0;
        if (STerrainArchive::ReadCount(archive, TERRAIN_WORD_BYTES, tiles) == 0)
            return;
        layer.resize(tiles);
        for (STileRosebush& list : layer)
        {
            archive >> list;
            if (archive.HasFailed() != 0)
                return;
        }
    }
}

void STerrain::SerializeGrid(SArchive& archive, uint32_t version)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(QuadFlags.size()));
        archive.WriteData(QuadFlags.data(), static_cast<uint32_t>(QuadFlags.size()));
        archive.WriteUInt32(static_cast<uint32_t>(Heights.size()));
        // The count written above is in samples, but the raw block's length is in bytes, two per
        // height.
        archive.WriteData(Heights.data(), static_cast<uint32_t>(Heights.size() * sizeof(int16_t)));
        return;
    }
    uint32_t count = 0;
    if (STerrainArchive::ReadCount(archive, 1, count) == 0)
        return;
    QuadFlags.assign(count, 0);
    if (count > 0)
        archive.ReadBytes(QuadFlags.data(), count);
    if (STerrainArchive::ReadCount(archive, sizeof(int16_t), count) == 0)
        return;
    Heights.assign(count, 0);
    // The product cannot overflow: ReadCount has already shown that this many bytes remain in the
    // archive, whose size is a 32-bit number.
    if (count > 0)
        archive.ReadBytes(Heights.data(), count * static_cast<uint32_t>(sizeof(int16_t)));
    // The block sits between the heights and the tile list, so without the skip the tiles would be
    // read from the wrong position. It is never written back.
    if (version <= SKIPPED_BLOCK_VERSION)
    {
        uint32_t skipped = 0;
        if (STerrainArchive::ReadCount(archive, 1, skipped) != 0 && skipped > 0)
            archive.Skip(skipped);
    }
}

void STerrain::SerializeObjects(SArchive& archive)
{
    if (archive.HasFailed() != 0)
        return;
    SerializeEmbedded(archive, m_tiles);
    if (archive.HasFailed() != 0)
        return;
    SerializeEmbedded(archive, m_detailLayers);
    if (archive.HasFailed() != 0)
        return;
    SerializeEmbedded(archive, m_rosebushLayers);
}

int32_t STerrain::IsConsistent() const
{
    const uint64_t n = GridSize;
    // Done in 64 bits so that a large GridSize cannot wrap into a matching count. A grid of 129
    // needs 16641 heights and 16384 quad flags; a grid of 0 needs none of either.
    const uint64_t quads = n > 0 ? (n - 1) * (n - 1) : 0;
    if (Heights.size() != n * n || QuadFlags.size() != quads ||
        m_tiles.size() != static_cast<uint64_t>(TilesPerSide) * TilesPerSide)
        return 0;
    // Large grids are drawn in blocks of 129 x 129 vertices that share their borders.
    if (n > BLOCK_VERTICES && (n - 1) % STerrainTile::BLOCK_QUADS != 0)
        return 0;
    for (const STerrainTile* tile : m_tiles)
        if (tile == nullptr || TileFits(*tile, GridSize) == 0)
            return 0;
    for (const STerrainDetailLayer* layer : m_detailLayers)
        if (layer == nullptr)
            return 0;
    for (const SRosebushLayer* layer : m_rosebushLayers)
        if (layer == nullptr)
            return 0;
    return 1;
}

// Geometry.

void STerrain::BuildPositions()
{
    const uint32_t n = GridSize;
    // If the heights do not match the grid, Positions ends up empty and the loops below do
    // nothing, so Heights is never indexed out of range.
    Positions.assign(Heights.size() == static_cast<uint64_t>(n) * n ? Heights.size() : 0,
                     SVector3::ZERO);
    for (uint32_t r = 0; r < n && !Positions.empty(); ++r)
        for (uint32_t c = 0; c < n; ++c)
        {
            const uint32_t i = c + n * r;
            // Rows advance towards negative Z, and a height unit is 1/256 of HeightScale. With
            // OriginZ 0, CellSizeZ 100 and HeightScale 1, a sample of 512 in row 2 lies at Y 2 and
            // Z -200.
            Positions[i] = SVector3{OriginX + static_cast<float>(c) * CellSizeX,
                                    static_cast<float>(Heights[i]) * HeightScale * (1.0f / 256.0f),
                                    OriginZ - static_cast<float>(r) * CellSizeZ};
        }
}

void STerrain::BuildNormals()
{
    const uint32_t n = GridSize;
    // Sized and zeroed before the checks, so an early return still leaves one zero normal for each
    // position.
    Normals.assign(Positions.size(), SVector3::ZERO);
    if (n < 2 || Positions.size() != static_cast<uint64_t>(n) * n ||
        QuadFlags.size() != static_cast<uint64_t>(n - 1) * (n - 1))
        return;
    std::vector<STerrainQuadNormal> quads(QuadFlags.size());
    for (uint32_t r = 0; r + 1 < n; ++r)
        for (uint32_t c = 0; c + 1 < n; ++c)
        {
            const SVector3& tl = Positions[c + n * r];
            const SVector3& tr = Positions[c + 1 + n * r];
            const SVector3& bl = Positions[c + n * (r + 1)];
            const SVector3& br = Positions[c + 1 + n * (r + 1)];
            STerrainQuadNormal& quad = quads[c + (n - 1) * r];
            // The flag picks the diagonal. A flipped quad is cut from top-left to bottom-right,
            // with first below the cut and second above it; otherwise the cut runs from top-right
            // to bottom-left, with first holding the top-left corner and second the bottom-right.
            if ((QuadFlags[c + (n - 1) * r] & QUAD_FLIPPED) != 0)
            {
                quad.first = QuadNormal(tl, bl, br, bl);
                quad.second = QuadNormal(br, tr, tl, tr);
            }
            else
            {
                quad.first = QuadNormal(tr, tl, bl, tl);
                quad.second = QuadNormal(bl, br, tr, br);
            }
        }
    // This needs a second pass because a vertex draws on up to four quads, including ones to the
    // right and below.
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c)
            Normals[c + n * r] = ComputeVertexNormal(quads, c, r);
}

SVector3 STerrain::ComputeVertexNormal(const std::vector<STerrainQuadNormal>& quads, uint32_t c,
                                       uint32_t r) const
{
    const uint32_t n = GridSize;
    SVector3 sum = SVector3::ZERO;
    // Adds the chosen triangles of quad (qc, qr) by its split: `flipped` and `plain` say which
    // of its two triangles hold the vertex (bit 0 first, bit 1 second).
    auto add = [&](uint32_t qc, uint32_t qr, uint32_t flipped, uint32_t plain)
    {
        const uint32_t index = qc + (n - 1) * qr;
        const uint32_t which = (QuadFlags[index] & QUAD_FLIPPED) != 0 ? flipped : plain;
        if ((which & 1u) != 0)
            sum += quads[index].first;
        if ((which & 2u) != 0)
            sum += quads[index].second;
    };
    // A corner on the diagonal belongs to both triangles (3), any other corner to just one (1 or
    // 2). Where all four quads are unflipped, an inner vertex gathers 1 + 2 + 2 + 1 = 6 triangles;
    // at the grid's edge the missing quads are left out. Each triangle adds a unit normal, so its
    // area carries no weight.
    if (c + 1 < n && r + 1 < n)
        add(c, r, 3, 1); // the vertex is the quad's top-left corner
    if (c > 0 && r + 1 < n)
        add(c - 1, r, 2, 3); // top-right corner
    if (c + 1 < n && r > 0)
        add(c, r - 1, 1, 3); // bottom-left corner
    if (c > 0 && r > 0)
        add(c - 1, r - 1, 3, 2); // bottom-right corner
    return sum.Normalised();
}

// Post-load.

void STerrain::PostLoad()
{
    SVolume::PostLoad();
    // The steps below index the tiles by TilesPerSide without further checks, so a terrain whose
    // arrays do not match gets only the volume's post-load.
    if (IsConsistent() == 0)
        return;
    // All neighbour and layer links are complete before the first tile's own set-up runs.
    LinkTiles();
    LinkLayers();
    for (STerrainTile* tile : m_tiles)
    {
        tile->Owner = this;
        tile->UpdateVertexRange();
        tile->PostLoad();
    }
    BuildWeightMaps();
    BuildBatchStreams();
}

void STerrain::LinkTiles()
{
    const uint32_t t = TilesPerSide;
    for (uint32_t ty = 0; ty < t; ++ty)
        for (uint32_t tx = 0; tx < t; ++tx)
        {
            // Tiles are numbered row by row: with 4 per side, tile (1, 2) is 9, its right
            // neighbour 10 and the one in the next row 13. Each pair is joined once, from its
            // lower index, and links that would leave the grid are not touched.
            const uint32_t k = tx + t * ty;
            if (tx + 1 < t)
            {
                m_tiles[k]->NextColumn = m_tiles[k + 1];
                m_tiles[k + 1]->PreviousColumn = m_tiles[k];
            }
            if (ty + 1 < t)
            {
                m_tiles[k]->NextRow = m_tiles[k + t];
                m_tiles[k + t]->PreviousRow = m_tiles[k];
            }
        }
}

void STerrain::LinkLayers()
{
    for (STerrainDetailLayer* layer : m_detailLayers)
    {
        layer->Owner = this;
        if (STexture* mask = layer->GetMask())
            mask->FileOverlapAsynComplete(nullptr, 1);
    }
    for (SRosebushLayer* layer : m_rosebushLayers)
        layer->Owner = this;
}

// Queries.

uint32_t STerrain::AcceptCheckFlags(uint32_t flags)
{
    return (SVolume::AcceptCheckFlags(flags) != 0 || (flags & TERRAIN_CHECK_FLAG) != 0) ? 1u : 0u;
}

int32_t STerrain::GetGroundValue(const SVector3& /*point*/)
{
    return 0;
}

SVector3 STerrain::GetVertex(uint32_t c, uint32_t r) const
{
    const uint64_t index = c + static_cast<uint64_t>(GridSize) * r;
    // The column needs its own test, since the index alone would run on into the next row: on a
    // grid of 129, (129, 0) gives 129, which is vertex (0, 1).
    return c < GridSize && r < GridSize && index < Positions.size() ? Positions[index]
                                                                    : SVector3::ZERO;
}

SVector3 STerrain::GetNormal(uint32_t c, uint32_t r) const
{
    const uint64_t index = c + static_cast<uint64_t>(GridSize) * r;
    return c < GridSize && r < GridSize && index < Normals.size() ? Normals[index] : SVector3::ZERO;
}

void STerrain::GetVertexUV(uint32_t c, uint32_t r, float* u, float* v) const
{
    // A grid of one vertex or none divides by 1 instead of by zero.
    const float last = GridSize > 1 ? static_cast<float>(GridSize - 1) : 1.0f;
    if (u != nullptr)
        *u = static_cast<float>(c) / last;
    if (v != nullptr)
        *v = static_cast<float>(r) / last;
}

namespace
{
uint8_t QuadFlagAt(const std::vector<uint8_t>& flags, uint32_t n, uint32_t c, uint32_t r)
{
    // The last vertex column and row start no quad, so they read as having no flags.
    if (n < 2 || c + 1 >= n || r + 1 >= n)
        return 0;
    const uint64_t index = c + static_cast<uint64_t>(n - 1) * r;
    return index < flags.size() ? flags[index] : 0;
}
} // namespace

uint32_t STerrain::IsQuadFlipped(uint32_t c, uint32_t r) const
{
    return (QuadFlagAt(QuadFlags, GridSize, c, r) & QUAD_FLIPPED) != 0 ? 1 : 0;
}

uint32_t STerrain::IsQuadVisible(uint32_t c, uint32_t r) const
{
    // This tests for a missing hole bit, so unlike the other two queries it answers 1 outside the
    // grid.
    return (QuadFlagAt(QuadFlags, GridSize, c, r) & QUAD_HOLE) == 0 ? 1 : 0;
}

uint32_t STerrain::IsQuadNoProjector(uint32_t c, uint32_t r) const
{
    return (QuadFlagAt(QuadFlags, GridSize, c, r) & QUAD_NO_PROJECTOR) != 0 ? 1 : 0;
}

STileRosebush* STerrain::GetTileRosebush(uint32_t layer, uint32_t tile)
{
    // IsConsistent does not compare the placements with the layer or tile counts, so both indices
    // are checked against the stored lists here.
    if (layer >= RosebushPlacements.size() || tile >= RosebushPlacements[layer].size())
        return nullptr;
    return &RosebushPlacements[layer][tile];
}

uint32_t STerrain::GetMemorySize()
{
    uint64_t bytes = GetRuntimeClass()->instanceSize;
    // The tile and layer vectors count only their pointers here; the loops below add the objects
    // themselves.
    bytes += CapacityBytes(Heights) + CapacityBytes(Positions) + CapacityBytes(Normals) +
             CapacityBytes(QuadFlags) + CapacityBytes(m_tiles) + CapacityBytes(m_detailLayers) +
             CapacityBytes(m_rosebushLayers) + CapacityBytes(RosebushPlacements) +
             CapacityBytes(m_batchStreams) + CapacityBytes(m_renderPasses);
    bytes += m_batchStreams.size() * sizeof(STerrainBatchVertexStream);
    for (STerrainTile* tile : m_tiles)
        bytes += tile != nullptr ? tile->GetMemorySize() : 0;
    for (STerrainDetailLayer* layer : m_detailLayers)
        bytes += layer != nullptr ? layer->GetMemorySize() : 0;
    for (SRosebushLayer* layer : m_rosebushLayers)
        bytes += layer != nullptr ? layer->GetMemorySize() : 0;
    for (const std::vector<STileRosebush>& layer : RosebushPlacements)
    {
        bytes += CapacityBytes(layer);
        for (const STileRosebush& list : layer)
            bytes += list.GetMemorySize();
    }
    // The sum is kept in 64 bits and capped, so a total beyond the 32-bit range reports the
    // maximum rather than a small wrapped number.
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}
