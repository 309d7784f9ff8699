/*
 * Exercises terrain tiles by writing a described terrain to bytes, reading it back through the
 * archive and inspecting the tiles that result. Load runs the whole sequence of serializing,
 * checking the archive and post-loading, and the tests that need derived counts, streams or LOD
 * indices start from it. Tests of pass lists, LOD keys and the tile body build bare tiles instead
 * and set their fields by hand. The last two tests add a recording projector and a recording
 * render interface, so they can check which tiles are offered and which device calls are made.
 */
#include "engine/scene/terrain/STerrainTile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IShadowProject.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Terrain tiles: pass lists, the projector pass's counts and streams, the LOD key and the
// stitched LOD index lists, and the vertex range in the batch streams.
namespace
{
// Fixture members outlive the locals of a test body, so terrains and tiles made in a test are
// released before the host and the material services go away.
class STerrainTileTest : public ::testing::Test
{
protected:
    // Returns null when the archive reports failure, so callers assert on the pointer before
    // touching the tiles. Post-load runs only after a successful read, because it derives tile
    // data from the fields just read.
    TObjectPtr<STerrain> Load(const TTerrainFile& file)
    {
        TObjectPtr<STerrain> terrain = TCreate<STerrain>("STerrain");
        // The bytes are written for version 366 and read as version 366. The two numbers have to
        // change together, since the writer adds or leaves out fields by version and the reader
        // takes them by position.
        TReadArchive archive(TTerrainBytes(366, file), 366);
        terrain->Serialize(*archive);
        EXPECT_EQ(0, archive->HasFailed());
        if (archive->HasFailed() != 0)
            return nullptr;
        terrain->PostLoad();
        return terrain;
    }

    TSceneHost m_host;
    TMaterialServices m_services;
};

// The size of each pass of a tile with `layers` layer indices.
std::vector<size_t> PassSizes(uint32_t units, uint32_t layers)
{
    TObjectPtr<STerrainTile> tile = TCreate<STerrainTile>("STerrainTile");
    for (uint32_t i = 0; i < layers; ++i)
        tile->LayerIndices.push_back(i);
    // The unit count decides how many layers fit in one pass: with 8 units, 7 layers become passes
    // of 3, 3 and 1.
    tile->BuildPassLists(units);
    EXPECT_EQ(1u, tile->PassesBuilt);
    std::vector<size_t> sizes;
    // The counter runs on across passes instead of restarting, so a layer skipped or repeated at a
    // pass boundary fails the check. A layer lost at the end shows in the returned sizes.
    uint32_t next = 0;
    for (const std::vector<uint32_t>& pass : tile->PassLists)
    {
        sizes.push_back(pass.size());
        for (uint32_t index : pass)
            EXPECT_EQ(next++, index); // in order
    }
    return sizes;
}
} // namespace

TEST_F(STerrainTileTest, LayersAreCutIntoPassesByTextureUnits)
{
    EXPECT_EQ((std::vector<size_t>{3, 3, 1}), PassSizes(8, 7));
    EXPECT_EQ((std::vector<size_t>{1, 1, 1, 1, 1, 1, 1}), PassSizes(2, 7));
    EXPECT_EQ((std::vector<size_t>{1, 1}), PassSizes(3, 2));
    EXPECT_EQ((std::vector<size_t>{7}), PassSizes(16, 7));
    // No layers gives no passes at all rather than one empty pass, yet PassesBuilt must still be
    // 1, which PassSizes checks.
    EXPECT_EQ((std::vector<size_t>{}), PassSizes(8, 0));
}

// A counted quad gives two triangles, hence 6 indices: 16 quads give 96, and leaving out two gives
// 14 * 6 = 84. The file stores 7 and 9 for NoVisibleQuads and Partial, so an expected 0 or 1
// proves that loading recomputed the field.
TEST_F(STerrainTileTest, ProjectorCountsLeaveOutHolesAndExcludedQuads)
{
    struct Case
    {
        std::vector<uint8_t> flags; // per quad of the 5 x 5 terrain
        uint32_t indices;
        uint16_t noVisible;
        uint16_t partial; // a tile without counted quads keeps the stored value (9)
    };
    // Even quads are holes and odd ones exclude projectors, so nothing is left to count although
    // neither flag covers the tile alone.
    std::vector<uint8_t> mixed(16, 0);
    for (size_t i = 0; i < 16; ++i)
        mixed[i] = i % 2 == 0 ? STerrain::QUAD_HOLE : STerrain::QUAD_NO_PROJECTOR;
    std::vector<uint8_t> some(16, 0);
    some[0] = STerrain::QUAD_HOLE;
    // Combining the two flags checks that exclusion is tested as a bit: the flipped bit beside it
    // must not bring the quad back.
    some[5] = STerrain::QUAD_NO_PROJECTOR | STerrain::QUAD_FLIPPED;
    const std::vector<Case> cases = {{std::vector<uint8_t>(16, 0), 96, 0, 0},
                                     {std::vector<uint8_t>(16, STerrain::QUAD_FLIPPED), 96, 0, 0},
                                     {mixed, 0, 1, 9},
                                     {some, 84, 0, 1}};
    for (const Case& c : cases)
    {
        TTerrainFile file;
        file.n = 5;
        file.tileSize = 5;
        file.flags = c.flags;
        TObjectPtr<STerrain> terrain = Load(file);
        ASSERT_NE(nullptr, terrain);
        STerrainTile* tile = terrain->GetTiles()[0];
        EXPECT_EQ(c.indices, static_cast<uint32_t>(tile->GetIndexStream().GetIndexCount()));
        EXPECT_EQ(c.noVisible, tile->NoVisibleQuads);
        // With no quad counted, Partial stays at the 9 from the file, so it means something only
        // while NoVisibleQuads is 0.
        EXPECT_EQ(c.partial, tile->Partial);
        // The stream writes exactly the counted indices, each within the tile's vertices.
        std::vector<uint16_t> indices(c.indices + 1, 0xFFFF);
        ASSERT_EQ(1, tile->GetIndexStream().GetData(indices.data()));
        EXPECT_EQ(0xFFFF, indices.back());
        for (size_t i = 0; i < c.indices; ++i)
            EXPECT_LT(indices[i], 25);
    }
}

// Tile 3 starts at column 2 and row 2, so its local vertex numbers differ from the terrain's, and
// a stream that mixed up the two would show here.
TEST_F(STerrainTileTest, TheOwnStreamsFollowTheTerrain)
{
    TTerrainFile file;
    file.n = 5;
    file.tileSize = 3;
    file.tilesPerSide = 2;
    file.heights.assign(25, 0);
    // The raised vertex is terrain vertex (3, 2). At the default height scale one step is one
    // world unit, so 64 steps become a y of 64.
    file.heights[3 + 5 * 2] = 64;
    file.flags.assign(16, 0);
    // Quads are numbered four to a row here, one fewer than the vertices, so this is quad (2, 2),
    // the first quad of tile 3.
    file.flags[2 + 4 * 2] = STerrain::QUAD_FLIPPED;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    STerrainTile* tile = terrain->GetTiles()[3]; // columns and rows 2 to 4
    STerrainVertexStream& vertices = tile->GetVertexStream();
    ASSERT_EQ(9, vertices.GetVertexCount());
    // Pins the vertex layout at 40 bytes. GetData fills an array of STerrainTileVertex directly,
    // so the struct and the stream have to agree on that size.
    EXPECT_EQ(9 * 40, vertices.GetDataSize());
    std::vector<STerrainTileVertex> data(9);
    ASSERT_EQ(1, vertices.GetData(data.data()));
    // Local vertex (1, 0) is terrain vertex (3, 2).
    EXPECT_FLOAT_EQ(30.0f, data[1].position[0]);
    EXPECT_FLOAT_EQ(64.0f, data[1].position[1]);
    // Rows run towards negative z: row 2 with cells of 10 lies at -20. The texture coordinates
    // below are fractions of the whole terrain, 3 / 4 for the column and 2 / 4 for the row.
    EXPECT_FLOAT_EQ(-20.0f, data[1].position[2]);
    EXPECT_FLOAT_EQ(0.75f, data[1].uv0[0]);
    EXPECT_FLOAT_EQ(0.5f, data[1].uv1[1]);
    EXPECT_GT(data[1].normal[1], 0.0f);
    // Its first quad is flipped: (tl, tr, br), (tl, br, bl) in tile-local numbers.
    std::vector<uint16_t> indices(24);
    ASSERT_EQ(24, tile->GetIndexStream().GetIndexCount());
    ASSERT_EQ(1, tile->GetIndexStream().GetData(indices.data()));
    // The second quad is not flipped and shows the other diagonal: with corners 1, 2, 4 and 5 it
    // gives (1, 2, 4) and (2, 5, 4).
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 4, 0, 4, 3, 1, 2, 4, 2, 5, 4}),
              std::vector<uint16_t>(indices.begin(), indices.begin() + 12));
    // Without an owner every size is 0.
    TObjectPtr<STerrainTile> lone = TCreate<STerrainTile>("STerrainTile");
    // The size is set so that the zero results come from the absent owner and not from an empty
    // tile.
    lone->Size = 3;
    EXPECT_EQ(0, lone->GetVertexStream().GetDataSize());
    EXPECT_EQ(0, lone->GetIndexStream().GetDataSize());
    EXPECT_EQ(0, lone->GetVertexStream().GetData(data.data()));
}

// The level sits from bit 28 up. A finer neighbour adds a flag bit and, starting six bits below
// it, the difference in levels; an equal, coarser or absent neighbour adds nothing.
TEST_F(STerrainTileTest, TheLodKeyHoldsTheLevelAndTheFinerNeighbours)
{
    TObjectPtr<STerrainTile> tile = TCreate<STerrainTile>("STerrainTile");
    TObjectPtr<STerrainTile> next = TCreate<STerrainTile>("STerrainTile");
    TObjectPtr<STerrainTile> previous = TCreate<STerrainTile>("STerrainTile");
    TObjectPtr<STerrainTile> above = TCreate<STerrainTile>("STerrainTile");
    TObjectPtr<STerrainTile> below = TCreate<STerrainTile>("STerrainTile");
    tile->Level = 3;
    EXPECT_EQ(3u << 28, tile->GetLodKey());
    next->Level = 1;
    tile->NextColumn = next.get();
    // The next column is at level 1 against 3, so bit 27 is set and the difference of 2 goes in at
    // bit 21.
    EXPECT_EQ((3u << 28) | (1u << 27) | (2u << 21), tile->GetLodKey());
    previous->Level = 0;
    above->Level = 2;
    below->Level = 5; // coarser: not counted
    tile->PreviousColumn = previous.get();
    tile->PreviousRow = above.get();
    tile->NextRow = below.get();
    // The previous column differs by 3 (flag bit 20, value at bit 14) and the previous row by 1
    // (flag bit 6, value at bit 0). The coarser next row leaves its bits clear.
    EXPECT_EQ((3u << 28) | (1u << 27) | (2u << 21) | (1u << 20) | (3u << 14) | (1u << 6) | 1u,
              tile->GetLodKey());
}

namespace
{
using TEdge = std::pair<uint16_t, uint16_t>;

// Orders the two ends so that neighbouring triangles, which walk their shared edge in opposite
// directions, count under the same key.
TEdge EdgeOf(uint16_t a, uint16_t b)
{
    return a < b ? TEdge{a, b} : TEdge{b, a};
}
} // namespace

// Three checks work together: each triangle faces up, the areas add up to the terrain's, and edges
// are shared as in a closed sheet. Area alone could hide a gap made up for by an overlap; the edge
// counts would still expose it.
TEST_F(STerrainTileTest, MixedLevelsStitchWithoutCracksInTheTerrainsWinding)
{
    // 3 x 3 tiles of 9 vertices (N = 25) at levels 0, 1 and 2 in a pattern that puts every
    // pair of levels side by side and finer neighbours on every side of some tile.
    const uint32_t levels[9] = {2, 0, 1, 1, 2, 0, 0, 1, 2};
    TTerrainFile file;
    file.n = 25;
    file.tileSize = 9;
    file.tilesPerSide = 3;
    for (uint32_t ty = 0; ty < 3; ++ty)
        for (uint32_t tx = 0; tx < 3; ++tx)
            file.tiles.push_back({tx * 8, ty * 8, levels[tx + 3 * ty], 9, {0}, 1});
    file.flags.assign(24 * 24, 0);
    // A step of 5 does not divide the 24 quads of a row, so the flipped quads shift from row to
    // row and fall in tiles of different levels.
    for (size_t i = 0; i < file.flags.size(); i += 5)
        file.flags[i] = STerrain::QUAD_FLIPPED;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    std::map<TEdge, int> edges;
    std::vector<uint16_t> all;
    for (STerrainTile* tile : terrain->GetTiles())
    {
        // These indices number the terrain's vertices, not the tile's, which is why the lists of
        // different tiles can be joined and looked up in Positions.
        const std::vector<uint16_t>& indices = tile->GetLodIndices();
        ASSERT_EQ(0u, indices.size() % 3);
        // Built once: the list is the same object and content on the next call.
        EXPECT_EQ(&indices, &tile->GetLodIndices());
        all.insert(all.end(), indices.begin(), indices.end());
    }
    double area = 0.0;
    for (size_t i = 0; i < all.size(); i += 3)
    {
        const uint16_t a = all[i], b = all[i + 1], c = all[i + 2];
        ++edges[EdgeOf(a, b)];
        ++edges[EdgeOf(b, c)];
        ++edges[EdgeOf(c, a)];
        // The terrain's winding: (b - a) x (c - a) points up.
        const SVector3 pa = terrain->Positions[a];
        const SVector3 pb = terrain->Positions[b];
        const SVector3 pc = terrain->Positions[c];
        // On this flat terrain the y of the cross product is twice the triangle's area, hence the
        // factor of 0.5 in the sum.
        const float up = (pb - pa).Cross(pc - pa).y;
        EXPECT_GT(up, 0.0f) << a << " " << b << " " << c;
        area += up * 0.5;
    }
    // Covered once: the triangles' area is the terrain's.
    EXPECT_NEAR(240.0 * 240.0, area, 1e-2);
    const auto onBorder = [](uint16_t index)
    {
        const uint32_t c = index % 25, r = index / 25;
        return c == 0 || r == 0 || c == 24 || r == 24;
    };
    // An edge inside the terrain must belong to exactly two triangles and one on the outline to
    // one. At a crack, the long edge of the coarse side and the short edges of the fine side would
    // each be counted once.
    for (const auto& [edge, count] : edges)
    {
        // Two outline vertices are not enough: the edge from (1, 0) to (0, 1) cuts a corner and is
        // shared by two triangles. The ends must also lie in the same column or row.
        const bool border =
            onBorder(edge.first) && onBorder(edge.second) &&
            (edge.first % 25 == edge.second % 25 || edge.first / 25 == edge.second / 25);
        EXPECT_EQ(border ? 1 : 2, count) << edge.first << "-" << edge.second;
    }
}

TEST_F(STerrainTileTest, ALevelOneTileStitchesToAFinerNextColumn)
{
    TTerrainFile file;
    file.n = 9;
    file.tileSize = 5;
    file.tilesPerSide = 2;
    // Only tile 1, to the right of tile 0, is finer; the tile below has tile 0's own level. So
    // tile 0 needs a stitched strip on its right side alone.
    file.tiles = {
        {0, 0, 1, 5, {}, 1}, {4, 0, 0, 5, {}, 1}, {0, 4, 1, 5, {}, 1}, {4, 4, 1, 5, {}, 1}};
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    const std::vector<uint16_t>& indices = terrain->GetTiles()[0]->GetLodIndices();
    // Interior: columns 0-2 at step 2 over two coarse rows: 2 quads; the right strip: per
    // coarse segment of 2, three triangles (the fine vertex at offset 1 joined to both inner
    // vertices).
    ASSERT_EQ((2 * 2 + 2 * 3) * 3u, indices.size());
    // Sets of sets ignore the order of triangles and the corner each one starts from, so these
    // checks cover which vertices are joined but not the winding.
    std::set<std::set<uint16_t>> triangles;
    for (size_t i = 0; i < indices.size(); i += 3)
        triangles.insert({indices[i], indices[i + 1], indices[i + 2]});
    // First segment: side vertices (4,0), (4,1), (4,2); inner (2,0), (2,2).
    EXPECT_EQ(1u, triangles.count({4 + 9 * 1, 2 + 9 * 0, 2 + 9 * 2}));
    EXPECT_EQ(1u, triangles.count({4 + 9 * 0, 4 + 9 * 1, 2 + 9 * 0}));
    EXPECT_EQ(1u, triangles.count({4 + 9 * 1, 4 + 9 * 2, 2 + 9 * 2}));
}

// In the large terrain, vertex numbers count within a block of 129 vertices per row, not across
// the terrain's 257. A tile at column 160 is therefore at column 160 - 128 = 32 of its block.
TEST_F(STerrainTileTest, VertexRangesIndexTheBatchStreamBlocks)
{
    TTerrainFile file;
    file.n = 257;
    file.tileSize = 65;
    file.tiles = {{160, 64, 0, 65, {}, 1}};
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    STerrainTile* tile = terrain->GetTiles()[0];
    // Column 32 and row 64 of the block at (128, 0).
    EXPECT_EQ(32u + 129u * 64u, tile->FirstVertex);
    // The last vertex lies 64 rows and 64 columns further on: 64 * 129 + 64 = 130 * 64.
    EXPECT_EQ(tile->FirstVertex + 130u * 64u, tile->LastVertex);
    EXPECT_EQ(32u + 129u * 64u, tile->GetStreamVertex(0, 0));
    // A small terrain indexes its one stream row by row.
    TTerrainFile small;
    small.n = 9;
    small.tileSize = 5;
    small.tilesPerSide = 2;
    terrain = Load(small);
    ASSERT_NE(nullptr, terrain);
    STerrainTile* last = terrain->GetTiles()[3];
    EXPECT_EQ(4u + 9u * 4u, last->FirstVertex);
    EXPECT_EQ(80u, last->LastVertex);
}

// The tile is read without a post-load, so NoVisibleQuads and Partial still hold the file's 7 and
// 9. Writing it again must give the same bytes, which also covers fields not compared by name.
TEST_F(STerrainTileTest, TheBodyReadsAndWritesItsFields)
{
    TTerrainFile file;
    TTerrainTileFile described{3, 2, 1, 5, {4, 5, 6}, 1};
    const std::string bytes = TTerrainTileBody(described, file);
    TObjectPtr<STerrainTile> tile = TCreate<STerrainTile>("STerrainTile");
    {
        TReadArchive archive(bytes, 366);
        tile->Serialize(*archive);
        ASSERT_EQ(0, archive->HasFailed());
    }
    EXPECT_EQ(3u, tile->FirstColumn);
    EXPECT_EQ(1u, tile->Level);
    EXPECT_EQ((std::vector<float>{1.5f, 2.5f}), tile->ValuesP);
    EXPECT_EQ((std::vector<float>{3.5f}), tile->ValuesQ);
    EXPECT_EQ((std::vector<uint32_t>{4, 5, 6}), tile->LayerIndices);
    EXPECT_EQ(7u, tile->NoVisibleQuads);
    EXPECT_EQ(9u, tile->Partial);
    EXPECT_EQ(11u, tile->ValueR);
    EXPECT_EQ(bytes, TWritten(*tile));
    // A count past the bytes left fails the read.
    std::string huge = bytes;
    // Four 32-bit fields take bytes 0 to 15, so the count of the first value list starts at 16.
    // Setting its top byte turns 2 into 0x40000002, and the list must stay empty rather than be
    // sized to that count.
    huge[16 + 3] = '\x40';
    TObjectPtr<STerrainTile> other = TCreate<STerrainTile>("STerrainTile");
    TReadArchive archive(huge, 366);
    other->Serialize(*archive);
    EXPECT_EQ(1, archive->HasFailed());
    EXPECT_TRUE(other->ValuesP.empty());
}

// The projector pass.

namespace
{
// Stands in for the shadow projector: the public fields set what it reports, and Receivers and
// Viewport record what the tile hands over. The remaining interface functions come from
// TShadowProjectDefaults.
class TTileProjector final : public SGraphicObject, public TShadowProjectDefaults
{
public:
    uint32_t GetShadowMapSize() override { return 256; }
    void SetShadowMapSize(int32_t) override {}
    void ResetForMap() override {}
    SBox GetCasterBox() override { return Box; }
    uint32_t GetCasterCount() override { return Casters; }
    void AddTerrainReceiver(IShadowReceiver* tile) override { Receivers.push_back(tile); }
    int32_t GetProjectorMatrix(SMatrix4* rows) override
    {
        *rows = Rows;
        return 1;
    }
    // Without a texture the tile is still drawn, as the call list in the last test shows.
    SGraphicObject* GetProjectorTexture() override { return nullptr; }
    void SetDrawViewport(SViewport* view) override { Viewport = view; }

    SBox Box{{-1000.0f, -1000.0f, -1000.0f}, {1000.0f, 1000.0f, 1000.0f}, SBox::FINITE};
    uint32_t Casters = 1;
    std::vector<IShadowReceiver*> Receivers;
    SMatrix4 Rows = SMatrix4::IDENTITY;
    SViewport* Viewport = nullptr;
};
} // namespace

TEST_F(STerrainTileTest, NearVisibleTilesAreOfferedToAProjectorWithCasters)
{
    TObjectPtr<STerrain> terrain = Load(TTerrainFile{});
    ASSERT_NE(nullptr, terrain);
    STerrainTile* tile = terrain->GetTiles()[0];
    TObjectPtr<TTileProjector> projector{new TTileProjector()};
    m_host.ShadowProject = projector.get();
    m_host.CurrentRow().ProjectorEnable = 1;
    SSceneCreators creators;
    creators.CreateCamera = &SCamera::Create;
    // The viewport gets its camera through the registered creators, so they must be set before it
    // is constructed. They are cleared right after, because the registration points at a local
    // object.
    SSetSceneCreators(&creators);
    SViewport view;
    SSetSceneCreators(nullptr);
    ASSERT_NE(nullptr, view.GetCamera());
    // The default tile spans x from 0 to 80 and z from -80 to 0, so this eye is right above its
    // centre.
    view.GetCamera()->SetPosition(SVector3{40.0f, 100.0f, -40.0f});
    tile->QueueForProjectors(nullptr, &view);
    ASSERT_EQ(1u, projector->Receivers.size());
    EXPECT_EQ(tile, projector->Receivers[0]);
    // Each condition alone keeps the tile out.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    // Each change is undone before the next case, so a refusal can come only from the condition
    // named. The call after the loop confirms that the starting state is back and the tile is
    // offered again.
    const std::vector<Case> cases = {
        {"no casters", [&] { projector->Casters = 0; }, [&] { projector->Casters = 1; }},
        {"an empty projector box", [&] { projector->Box.state = SBox::EMPTY; },
         [&] { projector->Box.state = SBox::FINITE; }},
        {"boxes apart", [&] { projector->Box.minimum.x = 500.0f; },
         [&] { projector->Box.minimum.x = -1000.0f; }},
        {"projectors off", [&] { m_host.CurrentRow().ProjectorEnable = 0; },
         [&] { m_host.CurrentRow().ProjectorEnable = 1; }},
        {"no visible quad", [&] { tile->NoVisibleQuads = 1; }, [&] { tile->NoVisibleQuads = 0; }},
        {"an eye 3000 away",
         [&] {
             // The tile ends at x = 80, so even its nearest side is 3010 away from this eye.
             view.GetCamera()->SetPosition(SVector3{3090.0f, 0.0f, 0.0f});
         },
         [&] {
             view.GetCamera()->SetPosition(SVector3{40.0f, 100.0f, -40.0f});
         }}};
    for (const Case& c : cases)
    {
        projector->Receivers.clear();
        c.change();
        tile->QueueForProjectors(nullptr, &view);
        EXPECT_TRUE(projector->Receivers.empty()) << c.what;
        c.undo();
    }
    projector->Receivers.clear();
    tile->QueueForProjectors(nullptr, &view);
    EXPECT_EQ(1u, projector->Receivers.size());
    m_host.ShadowProject = nullptr;
}

TEST_F(STerrainTileTest, AProjectedTileDrawsItsOwnStreamsBetweenTheBiases)
{
    TTerrainFile file;
    file.flags.assign(64, 0);
    file.flags[0] = STerrain::QUAD_HOLE;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    STerrainTile* tile = terrain->GetTiles()[0];
    TObjectPtr<TTileProjector> projector{new TTileProjector()};
    projector->Rows.m[12] = 3.0f;
    TSceneRenderInterface ri;
    SViewport view;
    tile->RenderProjected(&ri, &view, projector.get());
    EXPECT_EQ((std::vector<std::string>{"SetTransform 0", "SetVertexFormat 16", "SetIndexStream",
                                        "SetDepthBias", "SetLighting", "SetMaterial",
                                        "DrawPrimitive", "SetDepthBias"}),
              [&]
              {
                  std::vector<std::string> calls;
                  for (const std::string& call : ri.Calls)
                  {
                      // Keeps the first argument for SetTransform and SetVertexFormat and only the
                      // name for other calls, so the comparison checks order without depending on
                      // matrices or pointers.
                      const size_t cut = call.rfind("SetTransform", 0) == 0 ||
                                                 call.rfind("SetVertexFormat", 0) == 0
                                             ? call.find(' ', call.find(' ') + 1)
                                             : call.find(' ');
                      calls.push_back(call.substr(0, cut));
                  }
                  return calls;
              }());
    // 63 quads of two triangles over the tile's 81 vertices.
    EXPECT_EQ(0u, ri.Of("DrawPrimitive")[0].rfind("DrawPrimitive 3 0 126 0 81 0", 0))
        << ri.Of("DrawPrimitive")[0];
    EXPECT_EQ(&view, projector->Viewport);
    // A refused stream ends the call before the bias; no projector, nothing.
    TSceneRenderInterface refusing;
    // The index stream is set before the first depth bias, so giving up here leaves no bias behind
    // to undo.
    refusing.FailingSlots = {"SetIndexStream"};
    tile->RenderProjected(&refusing, &view, projector.get());
    EXPECT_TRUE(refusing.Of("SetDepthBias").empty());
    TSceneRenderInterface none;
    tile->RenderProjected(&none, &view, nullptr);
    EXPECT_TRUE(none.Calls.empty());
}
