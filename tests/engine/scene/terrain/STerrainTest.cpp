/*
 * Builds terrain files as byte strings in memory, reads them into STerrain objects and checks what
 * comes out. A test describes its grid in a TTerrainFile, TTerrainBytes turns that into the bytes
 * of a given version, and Read serializes them into a terrain. Load goes one step further and runs
 * PostLoad, which builds the weight maps and then frees the masks, so tests that need the masks or
 * the plain file data stop at Read. The default grid has 9 x 9 vertices and 8 x 8 quads, 10 units
 * apart: columns run towards +x, rows towards -z, and a vertex is found at column + 9 * row.
 */
#include "engine/scene/terrain/STerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/ITerrainMaterialSource.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/terrain/SRosebushLayer.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"

// The terrain: its file across versions and its outside-input checks, the vertex normals, the
// weight maps of its detail layers, the line check and the ground type.
namespace
{
// GoogleTest makes a new fixture object for every test, so each one starts with its own host and
// services. Terrains held as locals of a test body are released before these members are
// destroyed.
class STerrainTest : public ::testing::Test
{
protected:
    // Serializes the bytes into a new terrain and stops before PostLoad, so the masks are still
    // there and no weight map exists yet. The terrain is returned even when the read failed; the
    // caller has to look at failed first.
    TObjectPtr<STerrain> Read(const std::string& bytes, uint32_t version, int* failed)
    {
        TObjectPtr<STerrain> terrain = TCreate<STerrain>("STerrain");
        // The version goes to the archive separately from the bytes, so it must be the same one
        // the bytes were built with, or the version-dependent fields would be read at the wrong
        // places.
        TReadArchive archive(bytes, version);
        terrain->Serialize(*archive);
        *failed = archive->HasFailed();
        return terrain;
    }

    // A terrain read and post-loaded; null when the read failed.
    TObjectPtr<STerrain> Load(const TTerrainFile& file, uint32_t version = 366)
    {
        int failed = 1;
        TObjectPtr<STerrain> terrain = Read(TTerrainBytes(version, file), version, &failed);
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns one. The null below lets the calling test stop with its
        // own ASSERT_NE.
        EXPECT_EQ(0, failed);
        if (failed != 0)
            return nullptr;
        terrain->PostLoad();
        return terrain;
    }

    TSceneHost m_host;
    TMaterialServices m_services;
};

// A terrain whose weight maps cannot be made.
class TNoWeightMapTerrain : public STerrain
{
protected:
    // Makes every attempt to create a weight map fail, which drives PostLoad into its warning
    // path.
    STexture* CreateWeightMap() override { return nullptr; }
};

// The default tolerance suits unit normals and small coordinates; line check tests pass 1e-3,
// since their hit points come out of a division along a segment up to 200 units long.
void ExpectNear(const SVector3& expected, const SVector3& actual, float tolerance = 1e-4f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace

// The file.

TEST_F(STerrainTest, TheBodyReadsItsFieldsByVersion)
{
    struct Case
    {
        uint32_t version;
        uint32_t projectorFlag;
    };
    TTerrainFile file;
    // The file asks for 0 so that the two sources can be told apart: version 366 gives back the
    // file's 0, while 365 and 317 give 1 whatever the file description says.
    file.projectorFlag = 0;
    file.masks = {{}, std::vector<uint8_t>(64, 9)};
    for (const Case& c : {Case{366, 0}, Case{365, 1}, Case{317, 1}})
    {
        int failed = 1;
        // Uses Read because PostLoad would free the mask of layer 1, which is checked below.
        TObjectPtr<STerrain> terrain = Read(TTerrainBytes(c.version, file), c.version, &failed);
        ASSERT_EQ(0, failed) << c.version;
        EXPECT_EQ(c.projectorFlag, terrain->ProjectorFlag) << c.version;
        EXPECT_EQ(9u, terrain->TileSize);
        EXPECT_EQ(9u, terrain->GridSize);
        EXPECT_FLOAT_EQ(10.0f, terrain->CellSizeZ);
        EXPECT_EQ(21u, terrain->ValueA);
        EXPECT_FLOAT_EQ(700.0f, terrain->ValueB);
        EXPECT_FLOAT_EQ(81.0f, terrain->ValueC);
        EXPECT_EQ(2u, terrain->ValueD);
        EXPECT_FLOAT_EQ(82.0f, terrain->ValueF);
        EXPECT_EQ(35u, terrain->ValuesGToK[4]);
        EXPECT_FLOAT_EQ(0.75f, terrain->ValueE);
        // Nine vertices per side give 9 * 9 = 81 heights but 8 * 8 = 64 quad flags, as flags
        // belong to the cells between the vertices.
        EXPECT_EQ(81u, terrain->Heights.size());
        EXPECT_EQ(64u, terrain->QuadFlags.size());
        ASSERT_EQ(1u, terrain->GetTiles().size());
        EXPECT_EQ(9u, terrain->GetTiles()[0]->Size);
        EXPECT_EQ(2u, terrain->GetTiles()[0]->ValuesP.size());
        ASSERT_EQ(2u, terrain->GetDetailLayers().size());
        EXPECT_NE(nullptr, terrain->GetDetailLayers()[1]->GetMask());
        EXPECT_NE(nullptr, terrain->GetDetailLayers()[1]->GetTexture());
        EXPECT_FLOAT_EQ(14.0f, terrain->GetDetailLayers()[1]->TilingV);
        EXPECT_FLOAT_EQ(30.0f, terrain->GetDetailLayers()[1]->Rotation);
        ASSERT_EQ(1u, terrain->GetRosebushLayers().size());
        const SRosebushLayer* grass = terrain->GetRosebushLayers()[0];
        EXPECT_FLOAT_EQ(6.0f, grass->SwayAmplitudeMax);
        EXPECT_FLOAT_EQ(1.0f, grass->SwayRateMin);
        EXPECT_EQ(8u, grass->Value12);
        EXPECT_FLOAT_EQ(9.0f, grass->Value14);
        EXPECT_FLOAT_EQ(10.0f, grass->Value13);
        EXPECT_EQ(13u, grass->DrawMode);
        EXPECT_FLOAT_EQ(15.0f, grass->Value16);
        EXPECT_NE(nullptr, grass->GetTexture());
        // Positions and normals follow the read.
        EXPECT_EQ(81u, terrain->Positions.size());
        EXPECT_EQ(81u, terrain->Normals.size());
    }
}

// Compares whole byte strings, so a field that is skipped, reordered or changed on the way through
// shows up even if no getter exposes it. The terrain must not be post-loaded first, as that would
// drop the masks that have to be written back.
TEST_F(STerrainTest, AWrittenTerrainReadsBackTheSame)
{
    TTerrainFile file;
    file.projectorFlag = 1;
    file.masks = {{}, std::vector<uint8_t>(64, 9)};
    file.flags.assign(64, 0);
    file.flags[5] = 0x03;
    file.heights.assign(81, 0);
    // Index 40 is vertex (4, 4), as 4 + 9 * 4 = 40. The negative value checks that heights keep
    // their sign through reading and writing.
    file.heights[40] = -300;
    // The bushes as a prepared terrain would write them: a reader sets the flag back to 1, and
    // the writer writes it as it is.
    for (TTerrainBush& bush : file.bushes[0])
        bush.prepareFlag = 1;
    const std::string bytes = TTerrainBytes(366, file);
    int failed = 1;
    TObjectPtr<STerrain> terrain = Read(bytes, 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(bytes, TWritten(*terrain));
}

TEST_F(STerrainTest, BushListsReadEveryPrepareFlagAsOne)
{
    TTerrainFile file;
    // Neither 0 nor 7 is the value expected back, so a reader that copied the byte would fail on
    // both bushes.
    file.bushes[0][0].prepareFlag = 0;
    file.bushes[0][1].prepareFlag = 7;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    STileRosebush* list = terrain->GetTileRosebush(0, 0);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2u, list->Blades.size());
    for (const STerrainBlade& blade : list->Blades)
    {
        EXPECT_EQ(1u, blade.prepareFlag);
        EXPECT_FLOAT_EQ(3.0f, blade.localPosition.z);
        EXPECT_FLOAT_EQ(2.0f, blade.scale[1]);
        EXPECT_EQ(0x80402010u, blade.fileColor);
        EXPECT_FLOAT_EQ(45.0f, blade.extra);
        EXPECT_FLOAT_EQ(0.25f, blade.tilt);
        // What the file does not hold keeps its default.
        EXPECT_EQ(0x00FFFFFFu, blade.color);
        EXPECT_FLOAT_EQ(1.0f, blade.width);
        EXPECT_FLOAT_EQ(-1.0f, blade.axis.x);
    }
    // Each blade takes 160 bytes in memory, so the two make 320.
    EXPECT_EQ(2u * 160u, list->GetByteLength());
    // The default file has one tile and one rosebush layer, so index 1 is out of range in either
    // argument and has to give null.
    EXPECT_EQ(nullptr, terrain->GetTileRosebush(0, 1));
    EXPECT_EQ(nullptr, terrain->GetTileRosebush(1, 0));
}

// Each case breaks one relation between the grid's sizes. Such a mismatch has to be caught while
// reading, since later steps index the arrays by column and row.
TEST_F(STerrainTest, CountsThatDoNotMatchTheGridFailTheLoad)
{
    struct Case
    {
        const char* what;
        TTerrainFile file;
    };
    std::vector<Case> cases;
    {
        // A side of 11 needs 11 * 11 = 121 heights.
        Case c{"100 heights for N = 11", {}};
        c.file.n = 11;
        c.file.tileSize = 11;
        c.file.heights.assign(100, 0);
        cases.push_back(c);
    }
    {
        // There is one flag per quad, so a 9 x 9 grid needs 64 flags and not 81.
        Case c{"quad flags of N x N", {}};
        c.file.flags.assign(81, 0);
        cases.push_back(c);
    }
    {
        // Two tiles per side call for four tiles. Each listed tile fits the grid by itself, so the
        // count is what is wrong.
        Case c{"three tiles for two per side", {}};
        c.file.tilesPerSide = 2;
        c.file.tileSize = 5;
        c.file.tiles = {{0, 0, 0, 5, {}, 1}, {4, 0, 0, 5, {}, 1}, {0, 4, 0, 5, {}, 1}};
        cases.push_back(c);
    }
    {
        // A tile of 9 vertices starting at column 4 would end at vertex 4 + 8 = 12, while the last
        // one in the grid is 8.
        Case c{"a tile past the grid", {}};
        c.file.tiles = {{4, 0, 0, 9, {}, 1}};
        cases.push_back(c);
    }
    {
        Case c{"a level step beyond the tile", {}};
        c.file.tiles = {{0, 0, 4, 9, {}, 1}};
        cases.push_back(c);
    }
    {
        // The tile covers vertices 100 to 164 and so crosses the block border at 128.
        Case c{"a tile straddling two 129-vertex blocks", {}};
        c.file.n = 257;
        c.file.tileSize = 65;
        c.file.tiles = {{100, 0, 0, 65, {}, 1}};
        cases.push_back(c);
    }
    {
        // Blocks of 129 vertices share their border vertices, so a large side must be a multiple
        // of 128 plus one: 257 = 2 * 128 + 1 fits, 200 does not.
        Case c{"a large grid not cut into 129-vertex blocks", {}};
        c.file.n = 200;
        c.file.tileSize = 65;
        c.file.tiles = {{0, 0, 0, 65, {}, 1}};
        cases.push_back(c);
    }
    for (Case& c : cases)
    {
        // With one tile listed, one per side makes the tile count agree, so the read has to fail
        // for the reason the case names and not for the count.
        if (c.file.tiles.size() == 1)
            c.file.tilesPerSide = 1;
        // Starts at the opposite of the expected value, so a stale result cannot pass for a
        // failure.
        int failed = 0;
        Read(TTerrainBytes(366, c.file), 366, &failed);
        EXPECT_EQ(1, failed) << c.what;
    }
    // The same grid with matching counts loads.
    TTerrainFile good;
    good.n = 257;
    good.tileSize = 65;
    // This tile covers columns 128 to 192 and rows 64 to 128, so it touches block borders without
    // crossing them.
    good.tiles = {{128, 64, 2, 65, {}, 1}};
    int failed = 1;
    Read(TTerrainBytes(366, good), 366, &failed);
    EXPECT_EQ(0, failed);
}

TEST_F(STerrainTest, CountsPastTheBytesLeftAndMissingObjectsFailTheRead)
{
    const std::string good = TTerrainBytes(366, TTerrainFile{});
    // The bush count of the first list sits after the volume part, 19 fixed words, the layer
    // count and the list count.
    const size_t bushCount = TTerrainVolumePart(366).size() + 19 * 4 + 8;
    // Guards the offset worked out above: if the layout of the fixed part changes, the test stops
    // here and does not go on to patch some unrelated byte.
    ASSERT_EQ(2u, static_cast<uint8_t>(good[bushCount]));
    std::string huge = good;
    // The count is stored low byte first, so setting its fourth byte turns 2 into 0x10000002, more
    // than 268 million bushes. The reader has to hold the count against the bytes left before it
    // relies on it.
    huge[bushCount + 3] = '\x10';
    int failed = 0;
    Read(huge, 366, &failed);
    EXPECT_EQ(1, failed);
    // A tile entry of a class that is not registered fails the read.
    TTerrainFile file;
    std::string wrong = TTerrainBytes(366, file);
    const std::string name = "STerrainTile";
    const size_t at = wrong.find(name);
    ASSERT_NE(std::string::npos, at);
    // The replacement has 12 characters like the name it covers, so the stored length and all
    // later offsets stay right, and the unknown class is the one thing wrong.
    wrong.replace(at, name.size(), "SRosebushLay");
    Read(wrong, 366, &failed);
    EXPECT_EQ(1, failed);
    // Cut short anywhere: fails, never reads past the end.
    for (size_t cut : {good.size() - 1, good.size() / 2, TTerrainVolumePart(366).size() + 90})
    {
        // The cuts drop the last byte, half of the file, and all but the first 90 bytes after the
        // volume part. The last one ends two bytes past the bush count, which takes up bytes 84 to
        // 87 there.
        Read(good.substr(0, cut), 366, &failed);
        EXPECT_EQ(1, failed) << cut;
    }
}

// Normals.

TEST_F(STerrainTest, AFlatGridHasUpwardNormals)
{
    TTerrainFile file;
    file.flags.assign(64, 0);
    // Flags every third quad, so neighbouring quads are split along different diagonals. On flat
    // ground that must make no difference to the normals.
    for (size_t i = 0; i < file.flags.size(); i += 3)
        file.flags[i] = 0x01; // both splits
    file.heights.assign(81, 50);
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    for (const SVector3& normal : terrain->Normals)
        ExpectNear(SVector3{0.0f, 1.0f, 0.0f}, normal);
    // Column 2 lies at x = 2 * 10 and row 3 at z = -3 * 10; a stored height of 50 gives y = 50.
    ExpectNear(SVector3{20.0f, 50.0f, -30.0f}, terrain->GetVertex(2, 3));
    float u = 0.0f, v = 0.0f;
    // Texture coordinates run from 0 to 1 over the 8 quads of a side, so column 2 gives 2 / 8 =
    // 0.25 and row 4 gives 4 / 8 = 0.5.
    terrain->GetVertexUV(2, 4, &u, &v);
    EXPECT_FLOAT_EQ(0.25f, u);
    EXPECT_FLOAT_EQ(0.5f, v);
}

TEST_F(STerrainTest, ARaisedVertexTiltsTheNormalsAroundItBySplit)
{
    // Vertex (4, 4) raised; the quads around it split one way or the other.
    for (uint8_t split : {uint8_t{0}, uint8_t{1}})
    {
        TTerrainFile file;
        file.flags.assign(64, split);
        file.heights.assign(81, 0);
        file.heights[4 + 9 * 4] = 10;
        TObjectPtr<STerrain> terrain = Load(file);
        ASSERT_NE(nullptr, terrain);
        // Its own normal stays upright (symmetric neighbourhood sums cancel sideways parts only
        // along the axes the split keeps symmetric) and its neighbours lean away from it.
        const SVector3 right = terrain->GetNormal(5, 4);
        const SVector3 left = terrain->GetNormal(3, 4);
        const SVector3 below = terrain->GetNormal(4, 5);
        const SVector3 above = terrain->GetNormal(4, 3);
        // The ground falls away from the raised vertex in all four directions, and a normal leans
        // downhill: to +x on its right, to -x on its left.
        EXPECT_GT(right.x, 0.0f) << int(split);
        EXPECT_LT(left.x, 0.0f) << int(split);
        EXPECT_LT(below.z, 0.0f) << int(split); // rows run towards -z
        EXPECT_GT(above.z, 0.0f) << int(split);
        // Far vertices keep the upward normal.
        ExpectNear(SVector3{0.0f, 1.0f, 0.0f}, terrain->GetNormal(0, 0));
        // The split decides which diagonal neighbours share a triangle with the raised vertex.
        const SVector3 upLeft = terrain->GetNormal(3, 3);
        const SVector3 upRight = terrain->GetNormal(5, 3);
        // A diagonal neighbour shares one quad with the raised vertex. If the split joins the two,
        // both triangles of that quad slope; if it runs the other way, the neighbour's triangle
        // there has three corners at height 0 and its normal stays upright.
        if (split == 1)
        {
            EXPECT_LT(upLeft.x, 0.0f); // (3,3)-(4,4) is the quad's diagonal
            ExpectNear(SVector3{0.0f, 1.0f, 0.0f}, upRight);
        }
        else
        {
            EXPECT_GT(upRight.x, 0.0f); // (5,3)-(4,4) is the quad's diagonal
            ExpectNear(SVector3{0.0f, 1.0f, 0.0f}, upLeft);
        }
    }
}

// Weight maps.

TEST_F(STerrainTest, WeightsFollowTheMasksAndSumTo255)
{
    struct Case
    {
        uint8_t mask;
        uint32_t base;
        uint32_t top;
    };
    // The upper layer takes its mask value and the base layer gets the rest: a mask of 128 leaves
    // 255 - 128 = 127.
    for (const Case& c : {Case{255, 0, 255}, Case{128, 127, 128}, Case{0, 255, 0}})
    {
        TTerrainFile file;
        file.masks = {{}, std::vector<uint8_t>(64, c.mask)};
        TObjectPtr<STerrain> terrain = Load(file);
        ASSERT_NE(nullptr, terrain);
        EXPECT_EQ(1, terrain->WeightMapsBuilt);
        EXPECT_EQ(c.base, terrain->GetLayerWeight(0, 3, 3, 0)) << int(c.mask);
        EXPECT_EQ(c.top, terrain->GetLayerWeight(1, 3, 3, 0)) << int(c.mask);
        // The texel is held to the map's size.
        EXPECT_EQ(c.top, terrain->GetLayerWeight(1, 100, 100, 0));
        // Only the weight maps remain.
        EXPECT_EQ(nullptr, terrain->GetDetailLayers()[1]->GetMask());
        // The last argument picks the source: 0 reads the weight map, 1 the mask. With the mask
        // freed, asking for it gives 0.
        EXPECT_EQ(0u, terrain->GetLayerWeight(1, 3, 3, 1));
        STexture* map = terrain->GetDetailLayers()[1]->GetWeightMap();
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(1, map->IsLoaded());
        // The map has one texel per quad, so 8 for a side of 9 vertices.
        EXPECT_EQ(8u, map->Width);
        EXPECT_EQ(9u, map->Format);
        EXPECT_EQ(3u, map->AddressU);
        EXPECT_EQ(3u, map->AddressV);
        EXPECT_EQ(1u, map->MipLevels);
    }
}

TEST_F(STerrainTest, RandomMasksOverThreeLayersSumTo255AtEveryTexel)
{
    // A fixed seed gives the same masks on every run with the same C library, so a failure can be
    // repeated.
    std::srand(7);
    TTerrainFile file;
    file.masks.assign(3, std::vector<uint8_t>(64, 0));
    for (size_t layer = 1; layer < 3; ++layer)
        for (uint8_t& value : file.masks[layer])
            value = static_cast<uint8_t>(std::rand() & 0xFF);
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < 8; ++c)
        {
            uint32_t sum = 0;
            for (uint32_t layer = 0; layer < 3; ++layer)
                sum += terrain->GetLayerWeight(layer, c, r, 0);
            // The sum has to come to exactly 255, so rounding while the lower layers share what
            // the last one leaves must not lose or add a step.
            EXPECT_EQ(255u, sum) << c << "," << r;
            // The last layer keeps its mask.
            EXPECT_EQ(file.masks[2][c + 8 * r], terrain->GetLayerWeight(2, c, r, 0));
        }
}

TEST_F(STerrainTest, AShortMaskWeighsZeroWhereItHasNoBytes)
{
    TTerrainFile file;
    file.maskSide = 4; // 16 bytes for 64 quads
    // The base layer has a mask of 1 here, yet its weight is expected to be the remainder, 255 -
    // 200 = 55, so its own mask does not count.
    file.masks = {std::vector<uint8_t>(16, 1), std::vector<uint8_t>(16, 200)};
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(200u, terrain->GetLayerWeight(1, 3, 1, 0));
    EXPECT_EQ(55u, terrain->GetLayerWeight(0, 3, 1, 0));
    // Texel (3, 7) lies past the 16 bytes whether rows are counted four or eight wide, at 31 or
    // 59, while (3, 1) lies within them at 7 or 11. A texel with no byte weighs 0 and must not be
    // read from beyond the data.
    EXPECT_EQ(0u, terrain->GetLayerWeight(1, 3, 7, 0));
    EXPECT_EQ(255u, terrain->GetLayerWeight(0, 3, 7, 0));
}

TEST_F(STerrainTest, AWeightMapThatCannotBeMadeStopsTheBuild)
{
    TTerrainFile file;
    file.masks = {{}, std::vector<uint8_t>(64, 100)};
    int failed = 1;
    // Made directly and read by hand, because Read creates a plain STerrain, whose weight maps
    // would succeed.
    TNoWeightMapTerrain* raw = new TNoWeightMapTerrain();
    TObjectPtr<STerrain> terrain(raw);
    // The warning quotes the name, so it has to be set before PostLoad runs.
    terrain->SetName("hills");
    {
        TReadArchive archive(TTerrainBytes(366, file), 366);
        terrain->Serialize(*archive);
        failed = archive->HasFailed();
    }
    ASSERT_EQ(0, failed);
    // Throws away lines logged while reading, so the comparison below sees just what PostLoad
    // writes.
    m_host.Resources.TakeLines();
    terrain->PostLoad();
    // One line although the terrain has two layers: the first failure ends the build.
    EXPECT_EQ((std::vector<std::string>{
                  "Tolvek Graphic Warning: Create Weight Map Failed In Terrain hills"}),
              m_host.Resources.TakeLines());
    // The flag is set even though no map was made, so it says that the build has run, not that it
    // worked. Code that needs a map still has to test the layer's pointer.
    EXPECT_EQ(1, terrain->WeightMapsBuilt);
    EXPECT_EQ(nullptr, terrain->GetDetailLayers()[0]->GetWeightMap());
    EXPECT_EQ(0u, terrain->GetLayerWeight(0, 0, 0, 0));
    // The build stopped before the masks were freed.
    EXPECT_NE(nullptr, terrain->GetDetailLayers()[1]->GetMask());
}

// Line checks.

namespace
{
// A 9 x 9 terrain at height 0 (one unit per step), 10 units apart, in two tiles per side.
TTerrainFile LineTerrain()
{
    TTerrainFile file;
    // Two tiles of 5 vertices share their middle column, which gives 2 * 4 + 1 = 9 per side,
    // matching the grid.
    file.tilesPerSide = 2;
    file.tileSize = 5;
    return file;
}
} // namespace

TEST_F(STerrainTest, ALineFromAboveHitsHalfAUnitBeforeTheSurface)
{
    TObjectPtr<STerrain> terrain = Load(LineTerrain());
    ASSERT_NE(nullptr, terrain);
    SCheckResult result;
    // x = 25 and z = -35 are the centre of quad (2, 3), so the line meets the edge its two
    // triangles share, and neither may leave a gap there. The hit is moved half a unit back
    // towards the start, which makes the distance 100 - 0.5 = 99.5.
    ASSERT_EQ(1, terrain->LineCheck(SVector3{25.0f, 100.0f, -35.0f},
                                    SVector3{25.0f, -100.0f, -35.0f}, &result));
    EXPECT_EQ(terrain.get(), result.node);
    ExpectNear(SVector3{25.0f, 0.5f, -35.0f}, result.point, 1e-3f);
    EXPECT_NEAR(99.5f, result.distance, 1e-3f);
    // From below a single-sided check misses; two-sided it hits, half a unit below.
    const SVector3 low{25.0f, -100.0f, -35.0f};
    const SVector3 high{25.0f, 100.0f, -35.0f};
    EXPECT_EQ(0, terrain->LineCheck(low, high, 0, &result));
    // The half unit is taken towards the start of the line, not along the surface normal, so
    // coming from below the point ends up at -0.5.
    ASSERT_EQ(1, terrain->LineCheck(low, high, STerrain::TWO_SIDED_FLAG, &result));
    ExpectNear(SVector3{25.0f, -0.5f, -35.0f}, result.point, 1e-3f);
    // A segment that ends above the ground misses.
    EXPECT_EQ(0, terrain->LineCheck(high, SVector3{25.0f, 5.0f, -35.0f}, &result));
    // The pick flags: the terrain's and the volume's.
    EXPECT_NE(0u, terrain->AcceptCheckFlags(0x01));
    EXPECT_NE(0u, terrain->AcceptCheckFlags(0x40));
    EXPECT_EQ(0u, terrain->AcceptCheckFlags(0x02));
    EXPECT_EQ(1u, terrain->GetRenderLayer());
}

TEST_F(STerrainTest, AHoleQuadStillStopsALine)
{
    TTerrainFile file = LineTerrain();
    // Marks every quad as a hole, so a line check that skipped holes could not find anything to
    // hit.
    file.flags.assign(64, STerrain::QUAD_HOLE);
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    SCheckResult result;
    EXPECT_EQ(1, terrain->LineCheck(SVector3{45.0f, 10.0f, -45.0f}, SVector3{45.0f, -10.0f, -45.0f},
                                    &result));
}

TEST_F(STerrainTest, SegmentsBesideTheTerrainTestNoCell)
{
    TObjectPtr<STerrain> terrain = Load(LineTerrain());
    ASSERT_NE(nullptr, terrain);
    SCheckResult result;
    struct Case
    {
        SVector3 start;
        SVector3 end;
    };
    // The terrain spans x from 0 to 80 and z from 0 to -80, and each segment stays outside one of
    // its four sides. All of them pass through height 0, so it is their place beside the grid that
    // rules them out, and the count of 0 shows this happens before a cell is tested.
    for (const Case& c : {Case{{-5.0f, 10.0f, -10.0f}, {-1.0f, -10.0f, -50.0f}},
                          Case{{10.0f, 10.0f, -81.0f}, {50.0f, -10.0f, -95.0f}},
                          Case{{81.0f, 10.0f, -10.0f}, {95.0f, -10.0f, -10.0f}},
                          Case{{10.0f, 10.0f, 1.0f}, {50.0f, -10.0f, 5.0f}}})
    {
        EXPECT_EQ(0, terrain->LineCheck(c.start, c.end, &result));
        EXPECT_EQ(0u, terrain->GetLastCellTests());
    }
    // A segment over the terrain tests cells.
    EXPECT_EQ(1, terrain->LineCheck(SVector3{5.0f, 10.0f, -5.0f}, SVector3{75.0f, -10.0f, -75.0f},
                                    &result));
    EXPECT_GT(terrain->GetLastCellTests(), 0u);
}

TEST_F(STerrainTest, OfTwoHitsTheNearerIsReported)
{
    // A ridge along column 4 (height 40): a level two-sided line through it meets both slopes.
    TTerrainFile file = LineTerrain();
    file.heights.assign(81, 0);
    // Column 4 is at x = 40. The ground climbs from 0 at x = 30 to 40 there and is back to 0 at x
    // = 50, so height 20 is reached at 35 and 45.
    for (uint32_t r = 0; r < 9; ++r)
        file.heights[4 + 9 * r] = 40;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    SCheckResult result;
    const SVector3 west{1.0f, 20.0f, -45.0f};
    const SVector3 east{79.0f, 20.0f, -45.0f};
    ASSERT_EQ(1, terrain->LineCheck(west, east, STerrain::TWO_SIDED_FLAG, &result));
    // The rising slope meets height 20 at x = 35.
    EXPECT_NEAR(34.5f, result.point.x, 1e-3f);
    // Run in reverse, the same line must report the other slope: 45, moved half a unit back
    // towards the start, is 45.5. A check that kept the first cell in grid order would get one of
    // the two directions wrong.
    ASSERT_EQ(1, terrain->LineCheck(east, west, STerrain::TWO_SIDED_FLAG, &result));
    EXPECT_NEAR(45.5f, result.point.x, 1e-3f);
    // Single-sided, only the slope facing the start stops it.
    ASSERT_EQ(1, terrain->LineCheck(west, east, 0, &result));
    EXPECT_NEAR(34.5f, result.point.x, 1e-3f);
    // Along a row (the walk by rows) the nearer slope wins too.
    TTerrainFile rows = LineTerrain();
    rows.heights.assign(81, 0);
    for (uint32_t c = 0; c < 9; ++c)
        rows.heights[c + 9 * 4] = 40;
    terrain = Load(rows);
    ASSERT_NE(nullptr, terrain);
    // The ridge now lies along row 4, at z = -40. The line reaches height 20 at z = -35 and is
    // moved back to -34.5.
    ASSERT_EQ(1, terrain->LineCheck(SVector3{45.0f, 20.0f, -1.0f}, SVector3{45.0f, 20.0f, -79.0f},
                                    STerrain::TWO_SIDED_FLAG, &result));
    EXPECT_NEAR(-34.5f, result.point.z, 1e-3f);
}

// Ground types.

TEST_F(STerrainTest, TheGroundTypeIsTheHeaviestNamedLayer)
{
    TTerrainFile file;
    std::vector<uint8_t> sand(64, 0);
    std::vector<uint8_t> rock(64, 0);
    for (uint32_t c = 0; c < 8; ++c)
        for (uint32_t r = 0; r < 8; ++r)
        {
            // Sand covers columns 0 to 3 with 200, rock covers rows 4 to 7 with 255. Rock is the
            // last layer and keeps its full mask, so it leaves nothing for sand where the two
            // overlap.
            sand[c + 8 * r] = c < 4 ? 200 : 0;
            rock[c + 8 * r] = r >= 4 ? 255 : 0;
        }
    file.masks = {{}, sand, rock};
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    const std::vector<STerrainDetailLayer*>& layers = terrain->GetDetailLayers();
    // The names are set after Load and changed again below, so the query has to read them from the
    // textures each time and not from a copy made while loading.
    layers[0]->GetTexture()->ExtraText = "grass";
    layers[1]->GetTexture()->ExtraText = "sand";
    layers[2]->GetTexture()->ExtraText = "rock";
    const auto name = [&](float x, float z)
    {
        // Null means that no layer counts; it is swapped for a word because a std::string must not
        // be built from a null pointer.
        const char* found = terrain->GetGroundTypeName(SVector3{x, 0.0f, z});
        return std::string(found != nullptr ? found : "(none)");
    };
    // Ten units in is texel (1, 1), where sand weighs 200 and grass 55. At x = 70 both masks are 0
    // and grass has all 255; at z = -70 rock has it.
    EXPECT_EQ("sand", name(10.0f, -10.0f));
    EXPECT_EQ("grass", name(70.0f, -10.0f));
    EXPECT_EQ("rock", name(10.0f, -70.0f));
    // Outside the grid the nearest texel answers.
    EXPECT_EQ("sand", name(-500.0f, 500.0f));
    // A name with the material value set, or an empty name, does not count.
    layers[1]->GetTexture()->ExtraValue = 1;
    // With sand out of the running, grass wins with its 55: the heaviest layer is chosen among
    // those that count, and a heavier one that does not count gives no empty answer.
    EXPECT_EQ("grass", name(10.0f, -10.0f));
    for (STerrainDetailLayer* layer : layers)
        layer->GetTexture()->ExtraText.clear();
    EXPECT_EQ("(none)", name(10.0f, -10.0f));
    EXPECT_EQ(0, terrain->GetGroundValue(SVector3{10.0f, 0.0f, -10.0f}));
}

TEST_F(STerrainTest, MemorySizeCountsTilesLayersAndBushes)
{
    TTerrainFile file;
    file.masks = {{}, std::vector<uint8_t>(64, 100)};
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    const uint32_t size = terrain->GetMemorySize();
    const uint32_t parts = terrain->GetTiles()[0]->GetMemorySize() +
                           terrain->GetDetailLayers()[1]->GetMemorySize() + 2 * 160 +
                           81 * (2 + 12 + 12) + 64;
    // A lower bound, so the terrain is free to count more than these parts. Per vertex they take 2
    // bytes of height and 12 each for position and normal, 81 * 26 = 2106, plus one byte for each
    // of the 64 quad flags.
    EXPECT_GE(size, parts);
}

// Layers.

TEST_F(STerrainTest, ADetailLayerKeepsItsMaskInMemoryAndFillsItsLayerRecord)
{
    TTerrainFile file;
    file.masks = {{}, std::vector<uint8_t>(64, 77)};
    int failed = 1;
    TObjectPtr<STerrain> terrain = Read(TTerrainBytes(366, file), 366, &failed);
    ASSERT_EQ(0, failed);
    STerrainDetailLayer* layer = terrain->GetDetailLayers()[1];
    ASSERT_NE(nullptr, layer->GetMask());
    // Post-loads the layer alone, which leaves its mask in place. Going through the terrain would
    // build the weight map and free the mask before it could be checked.
    layer->PostLoad();
    EXPECT_EQ(1u, layer->GetMask()->KeepImageData);
    EXPECT_EQ(1, layer->GetMask()->IsLoaded());
    // The mask is read back on the CPU here, which needs its image data to stay in memory after
    // loading.
    EXPECT_EQ(77u, terrain->GetLayerWeight(1, 2, 2, 1));
    EXPECT_EQ(0u, terrain->GetLayerWeight(1, 2, 2, 0)); // no weight map yet
    EXPECT_EQ(0u, terrain->GetLayerWeight(5, 2, 2, 1)); // no such layer
    terrain->PostLoad();
    EXPECT_EQ(terrain.get(), layer->Owner);
    EXPECT_EQ(terrain.get(), terrain->GetRosebushLayers()[0]->Owner);
    EXPECT_EQ(terrain.get(), terrain->GetTiles()[0]->Owner);
    STerrainLayer record;
    STerrainDetailLayer::FillLayer(layer, &record);
    EXPECT_EQ(static_cast<IMaterialSource*>(layer->GetTexture()), record.Texture);
    EXPECT_EQ(static_cast<IMaterialSource*>(layer->GetWeightMap()), record.Mask);
    EXPECT_FLOAT_EQ(12.0f, record.ScaleU);
    EXPECT_FLOAT_EQ(14.0f, record.ScaleV);
    EXPECT_FLOAT_EQ(30.0f, record.Rotation);
    // Reuses the filled record, so a null layer has to overwrite every field with its default and
    // not just return.
    STerrainDetailLayer::FillLayer(nullptr, &record);
    EXPECT_EQ(nullptr, record.Texture);
    EXPECT_EQ(nullptr, record.Mask);
    EXPECT_FLOAT_EQ(1.0f, record.ScaleU);
    EXPECT_FLOAT_EQ(1.0f, record.ScaleV);
    EXPECT_FLOAT_EQ(0.0f, record.Rotation);
}

TEST_F(STerrainTest, ReferencesOfTheWrongClassReadAsNull)
{
    TTerrainFile file;
    file.masks = {{}};
    std::string bytes = TTerrainBytes(366, file);
    // The layer texture and the grass texture both refer to "STexture"; make them effects.
    for (const char* name : {"ground0", "blades"})
    {
        // An object's name follows its class name in the bytes, so the class name to change is the
        // nearest one before it. The search is done anew for each name, because the first
        // replacement shortens the string by one.
        const size_t at = bytes.find(name);
        ASSERT_NE(std::string::npos, at);
        const size_t className = bytes.rfind("STexture", at);
        bytes.replace(className, 8, "SEffect");
        // The length sits in the four bytes before the name, low byte first, and goes from 8 to 7.
        // Without this the reader would take one byte too many and everything after it would be
        // out of step.
        bytes[className - 4] = 7; // the class name's length
    }
    int failed = 1;
    TObjectPtr<STerrain> terrain = Read(bytes, 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(nullptr, terrain->GetDetailLayers()[0]->GetTexture());
    EXPECT_EQ(nullptr, terrain->GetRosebushLayers()[0]->GetTexture());
}

// Destruction.

namespace
{
class TClearCountingBatch : public STerrainRoseBatch
{
public:
    uint64_t GetResourceKey() override { return 0; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return 0; }
    int32_t GetDataSize() override { return 0; }
    int32_t GetVertexCount() override { return 0; }
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void*) override { return 0; }
    int32_t GetVertexDecl(SVertexElement*) override { return 0; }
    SVertexStream* GetSecondStream() override { return nullptr; }
    void BeginGroup(SGraphicObject*, uint32_t) override {}
    void AddBlades(STerrainBlade*, uint32_t, uint32_t) override {}
    void ClearAll() override { ++Clears; }
    void Render(IRenderInterface*, SViewport*, uint32_t) override {}
    void Submit(IRenderInterface*, SViewport*, uint32_t) override {}

    int Clears = 0;
};

class TDeferredHost : public TSceneHost
{
public:
    int32_t IsSceneDeferredDrawing() override { return Deferred; }
    int32_t Deferred = 0;
};

// The scene's ground queries hand a terrain hit below the point to the terrain.
TEST_F(STerrainTest, TheScenesGroundQueriesAnswerFromTheTerrainBelow)
{
    TTerrainFile file;
    // Sand weighs 200 on every texel, which leaves 55 for the unnamed base layer, so the answer
    // does not depend on the exact texel.
    std::vector<uint8_t> sand(64, 200);
    std::vector<uint8_t> rock(64, 0);
    file.masks = {{}, sand, rock};
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    terrain->GetDetailLayers()[1]->GetTexture()->ExtraText = "sand";
    // The node body of the test file stores an empty box; a map's terrain stores its extent.
    terrain->SetLocalBox(SBox{SVector3{-1000.0f, -1000.0f, -1000.0f},
                              SVector3{1000.0f, 1000.0f, 1000.0f}, SBox::FINITE});
    TOctreeScenePtr scene{new SOctreeSceneManager(TCurrentSceneParts())};
    ASSERT_EQ(1, scene->AddSceneNode(terrain.get()));

    // The hit is where the terrain's own line check meets the ray down from the point.
    SCheckResult direct;
    // Ends at -400 because the scene looks 500 units down from the point: 100 - 500 = -400. The
    // same ray must give the same height.
    ASSERT_EQ(1, terrain->LineCheck(SVector3{10.0f, 100.0f, -10.0f},
                                    SVector3{10.0f, -400.0f, -10.0f}, &direct));
    // Values that no query here would produce, so an untouched hit can be told from a written one.
    SVector3 hit{7.0f, 8.0f, 9.0f};
    EXPECT_EQ(0, scene->GetSceneGroundHeight(SVector3{10.0f, 100.0f, -10.0f}, &hit));
    EXPECT_FLOAT_EQ(10.0f, hit.x);
    EXPECT_NEAR(direct.point.y, hit.y, 1e-3f);
    EXPECT_FLOAT_EQ(-10.0f, hit.z);
    const char* name = scene->GetGroundTypeName(SVector3{10.0f, 100.0f, -10.0f});
    EXPECT_STREQ("sand", name != nullptr ? name : "(none)");
    // More than 500 units above the ground nothing is hit.
    hit = SVector3{7.0f, 8.0f, 9.0f};
    // The ray from 600 ends at 600 - 500 = 100, still above the ground, so hit has to keep its 7.
    scene->GetSceneGroundHeight(SVector3{10.0f, 600.0f, -10.0f}, &hit);
    EXPECT_EQ(7.0f, hit.x);
    scene->RemoveSceneNode(terrain.get());
}
} // namespace
