/*
 * Exercises the two plant batches from adding plants to drawing them, along with the vertex writer
 * and the blade spring. Bushes or runs of blades join groups by material, Submit asks for an
 * update of the vertex stream, Fill reads the stream's size and then its data, and Render draws
 * group by group and empties the batch. A recording render interface turns the calls into strings,
 * so their order is checked too. The groups hold pointers to the caller's plants and blades, so
 * those vectors must outlive the frame they were added to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/graphic/pipeline/SRoseBatchData.h"
#include "engine/graphic/pipeline/SRoseBillThreadData.h"
#include "engine/graphic/pipeline/SRoseBladeSpring.h"
#include "engine/graphic/pipeline/SRoseVertex.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"
#include "tests/engine/graphic/pipeline/TRoseFakes.h"

namespace
{
using Calls = std::vector<std::string>;
using Material = TStandInPtr<TStandInBitmapMaterial>;

// Passed to Submit and Render; it comes back as the 3 in "UpdateVertexStream 3" and the last
// number in "SetVertexStream 15 3".
constexpr uint32_t SLOT = 3;

// Every material gets the same name, so groups can differ only by the material object itself. The
// caller must keep the returned pointer, since the batches are handed the raw one.
Material MakeMaterial()
{
    return TMakeStandIn<TStandInBitmapMaterial>("rose");
}

// The x position is the plant's index, which lets a test tell from a vertex which plant it came
// from. The other values differ from one another, so a value copied into the wrong vertex field
// shows up.
std::vector<SRoseBill> Plants(uint32_t count)
{
    std::vector<SRoseBill> plants(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        plants[i].worldPosition = {float(i), 2.0f, 3.0f};
        plants[i].swayAmplitude = 0.25f;
        plants[i].swayRate = 0.5f;
        plants[i].swayPhase = 0.75f;
        plants[i].spriteSize[0] = 10.0f;
        plants[i].spriteSize[1] = 20.0f;
        plants[i].packedColor = 0xAA112233u;
        plants[i].batchParameter = 7.0f;
    }
    return plants;
}

// The blades start at rest: angle, velocity, last push and last update are all zero. As with
// Plants, x carries the index. The vector is not const because the batch writes spring state back
// into the blades.
std::vector<STerrainBlade> Blades(uint32_t count)
{
    std::vector<STerrainBlade> blades(count);
    std::memset(blades.data(), 0, blades.size() * sizeof(STerrainBlade));
    for (uint32_t i = 0; i < count; ++i)
    {
        blades[i].position = {float(i), 0.0f, 0.0f};
        blades[i].axis = {1.0f, 0.0f, 0.0f};
        blades[i].color = 0xFF0000FFu;
    }
    return blades;
}

// The stream's data, filled into a buffer of exactly the size it reports.
std::vector<SRoseVertex> Fill(SVertexStream& stream)
{
    // The size must be a whole number of vertices; a remainder would be lost in the division and
    // is caught by the comparison below. The checks are EXPECT, because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    const int32_t size = stream.GetDataSize();
    std::vector<SRoseVertex> vertices(static_cast<size_t>(size) / sizeof(SRoseVertex));
    EXPECT_EQ(size_t(size), vertices.size() * sizeof(SRoseVertex));
    if (!vertices.empty())
    {
        EXPECT_EQ(1, stream.GetData(vertices.data()));
    }
    return vertices;
}

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Comparing
// bits pins the exact constant.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The frame block as a batch starts it: no group selected, no window, every slot at
// (0, 0, 0, 1, 1, 1, 1, 0), the grid box (-0.5 ... 0.5) empty and no cell marked.
void ExpectFreshBlock(const SRoseFrameBlock& block, const char* which)
{
    EXPECT_EQ(-1, block.currentGroup) << which;
    EXPECT_EQ(0u, block.window.byteOffset) << which;
    EXPECT_EQ(0u, block.window.byteSize) << which;
    EXPECT_EQ(0u, block.window.firstGroup) << which;
    EXPECT_EQ(0u, block.window.lastGroup) << which;
    const float slot[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t k = 0; k < 8; ++k)
            EXPECT_EQ(slot[k], block.slots[i][k]) << which << " slot " << i << " value " << k;
    EXPECT_EQ(SBox::EMPTY, block.box.state) << which;
    EXPECT_EQ((std::vector<float>{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}),
              (std::vector<float>{block.box.minimum.x, block.box.minimum.y, block.box.minimum.z,
                                  block.box.maximum.x, block.box.maximum.y, block.box.maximum.z}))
        << which;
    // The expected vector has 512 entries while the actual one is built from sizeof, so a change
    // in the number of cells fails here as well as a marked cell.
    EXPECT_EQ(std::vector<uint8_t>(512, 0),
              std::vector<uint8_t>(block.cellUsed, block.cellUsed + sizeof(block.cellUsed)))
        << which;
}

// Marks the first, a middle and the last cell, and gives slot 7 and the box values no
// clearing sets: what a clear must empty and what it must keep.
void DirtyBlock(SRoseFrameBlock& block)
{
    block.cellUsed[0] = 1;
    block.cellUsed[300] = 1;
    block.cellUsed[511] = 1;
    // Slot 7 becomes 10, 11 ... 17: eight different values, none of them a starting value, so both
    // a reset and a shifted copy can be seen.
    for (uint32_t k = 0; k < 8; ++k)
        block.slots[7][k] = 10.0f + float(k);
    block.box = SBox{SVector3{1.0f, 2.0f, 3.0f}, SVector3{4.0f, 5.0f, 6.0f}, SBox::FINITE};
}

// After a clear: no group selected, no window, no cell marked; slot 7 and the box as
// DirtyBlock left them, the other slots at their start.
void ExpectClearedBlock(const SRoseFrameBlock& block, const char* which)
{
    EXPECT_EQ(-1, block.currentGroup) << which;
    EXPECT_EQ(0u, block.window.byteSize) << which;
    EXPECT_EQ(0u, block.window.lastGroup) << which;
    EXPECT_EQ(std::vector<uint8_t>(512, 0),
              std::vector<uint8_t>(block.cellUsed, block.cellUsed + sizeof(block.cellUsed)))
        << which;
    // The first and last value of slot 7 must survive. Slot 6 is its untouched neighbour, where
    // index 3 starts at 1 and index 7 at 0.
    EXPECT_EQ(10.0f, block.slots[7][0]) << which;
    EXPECT_EQ(17.0f, block.slots[7][7]) << which;
    EXPECT_EQ(1.0f, block.slots[6][3]) << which;
    EXPECT_EQ(0.0f, block.slots[6][7]) << which;
    EXPECT_EQ(SBox::FINITE, block.box.state) << which;
    EXPECT_EQ(1.0f, block.box.minimum.x) << which;
    EXPECT_EQ(6.0f, block.box.maximum.z) << which;
}
} // namespace

// Only a few plant fields are set, each to a value of its own, and all 18 vertices must repeat
// them; just the corner and the texture coordinate vary from vertex to vertex.
TEST(SRoseVertexTest, PlantIsThreeCrossedQuadsOfSixVertices)
{
    SRosePlant plant{};
    plant.position[0] = 4.0f;
    plant.shape[0] = 0.5f;
    plant.shape[1] = 0.25f;
    plant.color = 0xAA112233u;
    plant.size[1] = 20.0f;
    plant.bend[0] = 1.0f;
    SRoseVertex out[18];
    ASSERT_EQ(18u, SRoseVertexWriter::WritePlant(out, 3, plant));

    // Each quad runs through the plant's vertical axis, 60 degrees from the next, with y from 0 at
    // the ground to 1 at the top. Its six vertices are top left, top right, bottom left, then top
    // right, bottom left, bottom right. The two triangles wind in opposite directions, so
    // back-face culling would drop half of each quad.
    const float corners[18][3] = {{-1, 1, 0},          {1, 1, 0},           {-1, 0, 0},
                                  {1, 1, 0},           {-1, 0, 0},          {1, 0, 0},
                                  {-0.5f, 1, 0.866f},  {0.5f, 1, -0.866f},  {-0.5f, 0, 0.866f},
                                  {0.5f, 1, -0.866f},  {-0.5f, 0, 0.866f},  {0.5f, 0, -0.866f},
                                  {0.5f, 1, 0.866f},   {-0.5f, 1, -0.866f}, {0.5f, 0, 0.866f},
                                  {-0.5f, 1, -0.866f}, {0.5f, 0, 0.866f},   {-0.5f, 0, -0.866f}};
    const float tex[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}};
    for (int32_t v = 0; v < 18; ++v)
    {
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(corners[v][i], out[v].corner[i]) << "vertex " << v;
        EXPECT_EQ(tex[v % 6][0], out[v].texCoord[0]) << "vertex " << v;
        EXPECT_EQ(tex[v % 6][1], out[v].texCoord[1]) << "vertex " << v;
        EXPECT_EQ(0xAA332211u, out[v].color) << "red and blue exchanged";
        EXPECT_EQ(4.0f, out[v].position[0]);
        EXPECT_EQ(0.5f, out[v].shape[0]);
        EXPECT_EQ(20.0f, out[v].size[1]);
        EXPECT_EQ(1.0f, out[v].bend[0]);
    }
    // These are the bits of 0.866f. The writer uses the rounded constant, not the nearest float to
    // half the square root of three, which has other bits.
    EXPECT_EQ(0x3F5DB22Du, Bits(out[6].corner[2]));
    // The second argument is the number of quads: one quad gives 6 vertices, three give 18. The
    // terrain batch relies on this at low density.
    EXPECT_EQ(6u, SRoseVertexWriter::WritePlant(out, 1, plant));
}

// Type, usage and usage index are checked element by element, in order. The three tables are read
// by column: element 3, for example, has type 9, usage 10 and index 0.
TEST(SRoseVertexTest, DeclarationCoversTheVertex)
{
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(7, SRoseVertexWriter::WriteDecl(elements));
    const int32_t types[7] = {2, 2, 2, 9, 1, 2, 3};
    const int32_t usages[7] = {0, 0, 0, 10, 5, 5, 5};
    const int32_t indices[7] = {0, 1, 2, 0, 0, 1, 2};
    uint32_t bytes = 0;
    for (int32_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ(types[i], elements[i].Type) << i;
        EXPECT_EQ(usages[i], elements[i].Usage) << i;
        EXPECT_EQ(indices[i], elements[i].UsageIndex) << i;
        bytes += SVertexElement::GetTypeSize(elements[i].Type);
    }
    // The element sizes must add up to the 76 bytes that the batches count per vertex. A field
    // added to the vertex but not to the declaration would shift whatever the device reads after
    // it.
    EXPECT_EQ(76u, bytes);
}

// Two plants of 18 vertices make 36 per bush, so 32 groups hold 1,152 vertices. The materials
// vector keeps all 33 objects alive, which also keeps their addresses distinct.
TEST(SStaticMeshRoseBatchTest, GroupsByMaterialUpToThirtyTwo)
{
    TRoseHost host;
    SHWStaticMeshRoseVertexStreamBatch batch(&host);
    std::vector<Material> materials;
    const std::vector<SRoseBill> plants = Plants(2);
    for (int32_t i = 0; i < 33; ++i)
    {
        materials.push_back(MakeMaterial());
        batch.AddRoseBush(SRosebush{&plants, materials.back().get(), 0});
    }
    EXPECT_EQ(32u, batch.GetGroupCount());
    EXPECT_EQ(32u * 36u, batch.GetTotalVertices()) << "the 33rd material adds nothing";
    EXPECT_EQ(32u * 36u * 76u, batch.GetTotalBytes());

    // A known material still joins its group.
    batch.AddRoseBush(SRosebush{&plants, materials[0].get(), 0});
    EXPECT_EQ(33u * 36u, batch.GetTotalVertices());

    const std::vector<SRoseBill> none;
    // A bush with an empty plant list and one with no list at all are both accepted as calls and
    // add nothing.
    batch.AddRoseBush(SRosebush{&none, materials[0].get(), 0});
    batch.AddRoseBush(SRosebush{nullptr, materials[0].get(), 0});
    EXPECT_EQ(33u * 36u, batch.GetTotalVertices());
}

// The vegetation switch is read from the host when a bush is added, so turning it on later does
// not bring back a bush refused before.
TEST(SStaticMeshRoseBatchTest, RefusesBushesWhenVegetationIsOffOrFiveMebibytesAreHeld)
{
    TRoseHost host;
    SHWStaticMeshRoseVertexStreamBatch batch(&host);
    Material material = MakeMaterial();
    host.VegetationOn = 0;
    const std::vector<SRoseBill> plants = Plants(1);
    batch.AddRoseBush(SRosebush{&plants, material.get(), 0});
    EXPECT_EQ(0u, batch.GetTotalVertices());

    host.VegetationOn = 1;
    // 3834 plants are 5,245,776 bytes, past 5 MiB: the next bush is refused.
    const std::vector<SRoseBill> many = Plants(3834);
    // The limit looks at the bytes already held, not at the size of the new bush. This one is
    // taken whole from an empty batch, although its 3834 x 18 x 76 = 5,244,912 bytes pass the
    // 5,242,880 of 5 MiB; after it even a single plant is refused.
    batch.AddRoseBush(SRosebush{&many, material.get(), 0});
    EXPECT_EQ(3834u * 18u, batch.GetTotalVertices());
    batch.AddRoseBush(SRosebush{&plants, material.get(), 0});
    EXPECT_EQ(3834u * 18u, batch.GetTotalVertices());
}

// The third bush shares the first one's material, so it joins group 0 although it was added last.
// That gives 3 plants or 54 vertices in the first group and 18 in the second, 72 together.
TEST(SStaticMeshRoseBatchTest, SubmitFillsTheWindowAndRenderDrawsEachGroupThenEmpties)
{
    TRoseHost host;
    SHWStaticMeshRoseVertexStreamBatch batch(&host);
    Material first = MakeMaterial();
    Material second = MakeMaterial();
    const std::vector<SRoseBill> two = Plants(2);
    const std::vector<SRoseBill> one = Plants(1);
    batch.AddRoseBush(SRosebush{&two, first.get(), 11});
    batch.AddRoseBush(SRosebush{&one, second.get(), 22});
    batch.AddRoseBush(SRosebush{&one, first.get(), 33});

    TRecordingRenderInterface ri;
    batch.Submit(&ri, nullptr, SLOT);
    EXPECT_EQ((Calls{"UpdateVertexStream 3"}), ri.Calls);
    EXPECT_EQ(72, batch.GetVertexCount());
    const std::vector<SRoseVertex> vertices = Fill(batch);
    ASSERT_EQ(72u, vertices.size());
    // The first group's plants (two, then one), then the second group's.
    EXPECT_EQ(0.0f, vertices[0].position[0]);
    EXPECT_EQ(1.0f, vertices[18].position[0]);
    EXPECT_EQ(0.0f, vertices[36].position[0]);
    EXPECT_EQ(0.5f, vertices[0].shape[0]) << "random value first";
    EXPECT_EQ(0.25f, vertices[0].shape[1]) << "then the tilt";
    EXPECT_EQ(7.0f, vertices[0].size[2]);

    ri.Calls.clear();
    batch.Render(&ri, nullptr, SLOT);
    // Each draw starts where the previous group's vertices end: 54 vertices from 0 are 18
    // triangles, then 18 vertices from 54 are 6. The first group's lighting carries 11, the value
    // of the bush that opened it; the 33 of the bush that joined later is not used.
    EXPECT_EQ((Calls{"SetTransform 0", "SetIndexStream none", "SetVertexStream 15 3",
                     "SetLighting 0 0 0 11 none 0", "SetMaterial", "DrawPrimitive 3 0 18 0 54 0",
                     "SetLighting 0 0 0 22 none 0", "SetMaterial", "DrawPrimitive 3 54 6 0 18 0"}),
              ri.Calls);
    EXPECT_EQ(static_cast<IMaterialSource*>(first.get()), ri.Materials[0]);
    EXPECT_EQ(static_cast<IMaterialSource*>(second.get()), ri.Materials[1]);
    EXPECT_EQ(0u, batch.GetGroupCount());
    EXPECT_EQ(0u, batch.GetTotalVertices());
}

// Vertices are laid out for every group before drawing, so a skipped group must still move the
// start of the next one forward.
TEST(SStaticMeshRoseBatchTest, AGroupWhoseMaterialFailsKeepsItsVerticesOutOfTheNextDraw)
{
    TRoseHost host;
    SHWStaticMeshRoseVertexStreamBatch batch(&host);
    Material first = MakeMaterial();
    Material second = MakeMaterial();
    const std::vector<SRoseBill> one = Plants(1);
    batch.AddRoseBush(SRosebush{&one, first.get(), 0});
    batch.AddRoseBush(SRosebush{&one, second.get(), 0});

    // Refuses the first material only.
    class FirstMaterialRefused : public TRecordingRenderInterface
    {
    public:
        // The base call has to come first, because it records the material and so makes the count
        // grow. At the first call the count is 1 and the result is 0; from the second on it is 1.
        int32_t SetMaterial(IMaterialSource* material) override
        {
            return TRecordingRenderInterface::SetMaterial(material) != 0 && Materials.size() > 1
                       ? 1
                       : 0;
        }
    } ri;
    batch.Render(&ri, nullptr, SLOT);
    // The draw starts at vertex 18, past the refused group's single plant. A start of 0 would draw
    // that plant with the second material.
    EXPECT_EQ((Calls{"DrawPrimitive 3 18 6 0 18 0"}), ri.Of("DrawPrimitive"));

    // A refused stream draws nothing; the batch is emptied all the same.
    batch.AddRoseBush(SRosebush{&one, first.get(), 0});
    TRecordingRenderInterface refused;
    refused.VertexStreamResult = 0;
    batch.Render(&refused, nullptr, SLOT);
    EXPECT_TRUE(refused.Of("DrawPrimitive").empty());
    EXPECT_EQ(0u, batch.GetTotalVertices());
}

// Checks the static count against the totals of a batch. The counts fit a rule of keeping the
// first density + 1 blades of every ten: 25 blades at density 6 give 7 + 7 + 5 = 19. Density also
// sets the quads per blade: 19 x 18 = 342 vertices at 6, but 15 x 6 = 90 at 4.
TEST(STerrainRoseBatchTest, CountedBladesAndVerticesByDensity)
{
    struct Case
    {
        uint32_t blades;
        uint32_t density;
        uint32_t counted;
        uint32_t vertices;
    };
    const Case cases[] = {
        {25, 9, 25, 450}, {25, 4, 15, 90}, {25, 6, 19, 342},  {3, 0, 1, 6},
        {10, 0, 1, 6},    {0, 9, 0, 0},    {25, 20, 25, 450},
    };
    for (const Case& c : cases)
    {
        TRoseHost host;
        SHWTerrainRoseBatch batch(&host);
        Material material = MakeMaterial();
        // One blade more than the case uses, so that data() points at a real blade even for zero
        // blades and the result depends on the byte count alone.
        std::vector<STerrainBlade> blades = Blades(c.blades + 1);
        batch.BeginGroup(material.get(), 0);
        batch.AddBlades(blades.data(), c.blades * 160u, c.density);
        EXPECT_EQ(c.counted, SHWTerrainRoseBatch::CountBlades(c.blades, c.density))
            << c.blades << " blades at density " << c.density;
        EXPECT_EQ(c.vertices, batch.GetTotalVertices())
            << c.blades << " blades at density " << c.density;
        EXPECT_EQ(c.vertices * 76u, batch.GetTotalBytes());
    }
}

// Counting and filling must choose the same blades and the same number of quads. The buffer is
// sized from the count, so a fill that wrote more would run past its end.
TEST(STerrainRoseBatchTest, LowDensityFillWritesExactlyTheCountedBlades)
{
    TRoseHost host;
    SHWTerrainRoseBatch batch(&host);
    Material material = MakeMaterial();
    std::vector<STerrainBlade> blades = Blades(25);
    batch.BeginGroup(material.get(), 0);
    batch.AddBlades(blades.data(), 25 * 160, 4);
    // Filled into exactly the 90 vertices counted: the sanitizer catches any write past them.
    const std::vector<SRoseVertex> vertices = Fill(batch);
    ASSERT_EQ(90u, vertices.size());
    // Density 4 keeps indices whose last digit is 0 to 4, so 5 to 9 and 15 to 19 are left out. The
    // kept blades are packed together: blade 10 begins at vertex 5 x 6 = 30.
    const float written[15] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    for (uint32_t b = 0; b < 15; ++b)
        for (uint32_t v = 0; v < 6; ++v)
        {
            EXPECT_EQ(written[b], vertices[b * 6 + v].position[0]) << "blade " << b;
            // The first quad only.
            EXPECT_EQ(0.0f, vertices[b * 6 + v].corner[2]);
        }
    // The blade's colour 0xFF0000FF comes out with red and blue exchanged, as for a mesh plant;
    // alpha and green stay in place.
    EXPECT_EQ(0xFFFF0000u, vertices[0].color);
}

// Runs are given in bytes, 160 to a blade, and are taken whole or not at all.
TEST(STerrainRoseBatchTest, RunsThatDoNotFitOrCountNoBladeAreNotWritten)
{
    TRoseHost host;
    SHWTerrainRoseBatch batch(&host);
    Material material = MakeMaterial();
    std::vector<STerrainBlade> blades = Blades(2300);

    // No current group yet.
    batch.AddBlades(blades.data(), 160, 9);
    EXPECT_EQ(0u, batch.GetTotalVertices());

    batch.BeginGroup(material.get(), 0);
    // A run under one record counts nothing and writes nothing.
    batch.AddBlades(blades.data(), 159, 9);
    EXPECT_EQ(0u, batch.GetTotalVertices());
    EXPECT_TRUE(Fill(batch).empty());

    // 2300 whole blades pass 0x2FFFFF bytes; 2299 fit.
    batch.AddBlades(blades.data(), 2300 * 160, 9);
    // The size is checked with the new run included, unlike in the mesh batch. 2300 x 18 x 76 =
    // 3,146,400 bytes pass the limit of 3,145,727, while 2299 blades take 3,145,032. The 695 bytes
    // left are less than the 1,368 of one more blade.
    EXPECT_EQ(0u, batch.GetTotalVertices());
    batch.AddBlades(blades.data(), 2299 * 160, 9);
    EXPECT_EQ(2299u * 18u, batch.GetTotalVertices());
    EXPECT_LE(batch.GetTotalBytes(), 0x2FFFFFu);
    batch.AddBlades(blades.data(), 160, 9);
    EXPECT_EQ(2299u * 18u, batch.GetTotalVertices());
}

// A group is known by its material and its value together, and BeginGroup makes an existing match
// current again instead of adding a second one.
TEST(STerrainRoseBatchTest, GroupsByLayerUpToSixtyFour)
{
    TRoseHost host;
    SHWTerrainRoseBatch batch(&host);
    std::vector<Material> materials;
    for (int32_t i = 0; i < 64; ++i)
    {
        materials.push_back(MakeMaterial());
        batch.BeginGroup(materials.back().get(), 1);
    }
    EXPECT_EQ(63, batch.GetCurrentGroup());
    // This pair already exists as group 5, yet the current group stays 63: a full batch does not
    // even switch to a known group. The mesh batch differs, as it still adds to known materials
    // when full.
    batch.BeginGroup(materials[5].get(), 1);
    EXPECT_EQ(64u, batch.GetGroupCount());
    EXPECT_EQ(63, batch.GetCurrentGroup()) << "with 64 groups nothing changes";

    batch.ClearAll();
    // The same material with values 1 and 2 makes two groups; the third call finds the first
    // again, so the current group goes back to 0.
    batch.BeginGroup(materials[0].get(), 1);
    batch.BeginGroup(materials[0].get(), 2);
    batch.BeginGroup(materials[0].get(), 1);
    EXPECT_EQ(2u, batch.GetGroupCount());
    EXPECT_EQ(0, batch.GetCurrentGroup());
}

// Both groups use the same blade array, which works because a run is only a pointer, a byte count
// and a density.
TEST(STerrainRoseBatchTest, RenderDrawsEachGroupAndEmptiesOrKeepsTheGroupsOnARefusedStream)
{
    TRoseHost host;
    SHWTerrainRoseBatch batch(&host);
    Material first = MakeMaterial();
    Material second = MakeMaterial();
    std::vector<STerrainBlade> blades = Blades(3);
    batch.BeginGroup(first.get(), 5);
    batch.AddBlades(blades.data(), 2 * 160, 9);
    batch.BeginGroup(second.get(), 6);
    batch.AddBlades(blades.data(), 160, 9);

    TRecordingRenderInterface ri;
    batch.Submit(&ri, nullptr, SLOT);
    EXPECT_EQ((Calls{"UpdateVertexStream 3"}), ri.Calls);

    TRecordingRenderInterface refused;
    // When the stream is refused this batch keeps its groups, so a later Render can still draw
    // them. The mesh batch empties itself in the same case.
    refused.VertexStreamResult = 0;
    batch.Render(&refused, nullptr, SLOT);
    EXPECT_TRUE(refused.Of("DrawPrimitive").empty());
    EXPECT_EQ(54u, batch.GetTotalVertices()) << "the groups stay";

    ri.Calls.clear();
    batch.Render(&ri, nullptr, SLOT);
    // Two blades at full density are 36 vertices or 12 triangles; the second group starts at
    // vertex 36 with 6. The vertex stream is set before the index stream here, the reverse of the
    // mesh batch.
    EXPECT_EQ((Calls{"SetTransform 0", "SetVertexStream 15 3", "SetIndexStream none",
                     "SetLighting 0 0 0 5 none 0", "SetMaterial", "DrawPrimitive 3 0 12 0 36 0",
                     "SetLighting 0 0 0 6 none 0", "SetMaterial", "DrawPrimitive 3 36 6 0 18 0"}),
              ri.Calls);
    EXPECT_EQ(0u, batch.GetGroupCount());
    EXPECT_EQ(-1, batch.GetCurrentGroup());
    EXPECT_EQ(0u, batch.GetTotalVertices());
}

// The two passes turn off one condition each: first vegetation with the map loaded, then the map
// with vegetation on. Either one alone must stop all device calls, while Render still has to empty
// the groups so that they don't pile up over the frames.
TEST(STerrainRoseBatchTest, WithoutVegetationOrALoadedMapSubmitDoesNothingAndRenderClears)
{
    for (int32_t vegetation = 0; vegetation < 2; ++vegetation)
    {
        TRoseHost host;
        host.VegetationOn = vegetation;
        host.MapLoaded = 1 - vegetation;
        SHWTerrainRoseBatch batch(&host);
        Material material = MakeMaterial();
        std::vector<STerrainBlade> blades = Blades(1);
        batch.BeginGroup(material.get(), 0);
        batch.AddBlades(blades.data(), 160, 9);
        TRecordingRenderInterface ri;
        batch.Submit(&ri, nullptr, SLOT);
        batch.Render(&ri, nullptr, SLOT);
        EXPECT_TRUE(ri.Calls.empty());
        EXPECT_EQ(0u, batch.GetGroupCount());
        EXPECT_EQ(0u, batch.GetTotalVertices());
    }
}

// The distance to the camera is checked before the scene is asked for pushing spheres, which saves
// the search for blades too far away to matter.
TEST(STerrainRoseBatchTest, PushersReachOnlyBladesWithinRangeOfTheCamera)
{
    TRoseScene scene;
    TRoseHost host;
    host.Scene = &scene;
    host.Time = 1.0f;
    SHWTerrainRoseBatch batch(&host);
    Material material = MakeMaterial();
    std::vector<STerrainBlade> blades = Blades(2);
    // The camera stays at the origin (no view): the first blade is 3,199 units away, the
    // second 3,201; each has a sphere of radius 10 right beside it.
    blades[0].position = {3199.0f, 0.0f, 0.0f};
    blades[1].position = {3201.0f, 0.0f, 0.0f};
    // The one sphere reaches from 3185 to 3205 on the x axis and so covers both blades, 4 and 6
    // units from its centre. Only the distance to the camera can explain why the second stays
    // upright.
    scene.Spheres = {SSphere{10.0f, {3195.0f, 0.0f, 0.0f}}};
    batch.BeginGroup(material.get(), 0);
    batch.AddBlades(blades.data(), 2 * 160, 9);
    const std::vector<SRoseVertex> vertices = Fill(batch);
    ASSERT_EQ(36u, vertices.size());
    EXPECT_EQ(1u, scene.Finds) << "the far blade asks no grid";
    EXPECT_GT(vertices[0].bend[3], 0.0f) << "the near blade bends";
    EXPECT_GT(blades[0].lastPush, 0.0f);
    // The far blade skips the search but not the spring: it is written with the resting bend, axis
    // (1, 0, 0) and angle 0, and its last update moves to the host's time of 1.
    EXPECT_EQ(0.0f, vertices[18].bend[3]);
    EXPECT_EQ(1.0f, vertices[18].bend[0]);
    EXPECT_EQ(1.0f, blades[1].lastUpdate);
}

// The window and the slots must be usable before the first group arrives, so the constructors have
// to leave the block in the same state for both batches.
TEST(SRoseFrameBlockTest, BothBatchesStartWithTheirFrameBlockEmpty)
{
    TRoseHost host;
    SHWStaticMeshRoseVertexStreamBatch meshes(&host);
    SHWTerrainRoseBatch terrain(&host);
    ExpectFreshBlock(meshes.GetFrameData(), "static mesh");
    EXPECT_TRUE(meshes.GetFrameData().groups.empty());
    ExpectFreshBlock(terrain.GetFrameData(), "terrain");
    EXPECT_TRUE(terrain.GetFrameData().groups.empty());
}

TEST(SRoseFrameBlockTest, TerrainClearAllEmptiesTheBlocksGroupsAndCellsAndKeepsSlotsAndBox)
{
    TRoseHost host;
    SHWTerrainRoseBatch batch(&host);
    Material first = MakeMaterial();
    Material second = MakeMaterial();
    std::vector<STerrainBlade> blades = Blades(3);
    batch.BeginGroup(first.get(), 5);
    batch.AddBlades(blades.data(), 2 * 160, 9);
    batch.BeginGroup(second.get(), 6);
    batch.AddBlades(blades.data(), 160, 9);
    // The groups and their runs live in the block.
    const SRoseBatchData& block = batch.GetFrameData();
    // The reference is taken once and read again after each clear, so it must keep naming the
    // batch's own block. The current group is 1, the last one begun, and 320 bytes are the two
    // blades of 160 in the first run.
    ASSERT_EQ(2u, block.groups.size());
    EXPECT_EQ(1, block.currentGroup);
    EXPECT_EQ(second.get(), block.groups[1].material);
    EXPECT_EQ(6u, block.groups[1].value);
    EXPECT_EQ(18u, block.groups[1].vertexCount);
    ASSERT_EQ(1u, block.groups[0].entries.size());
    EXPECT_EQ(blades.data(), block.groups[0].entries[0].data);
    EXPECT_EQ(320u, block.groups[0].entries[0].bytes);
    EXPECT_EQ(9u, block.groups[0].entries[0].density);
    EXPECT_EQ(1u, SRoseBatchDataPtr().density) << "a run's density starts at 1";

    DirtyBlock(batch.GetFrameData());
    batch.ClearAll();
    EXPECT_TRUE(block.groups.empty());
    ExpectClearedBlock(block, "ClearAll");
    // The totals and the stream size must fall to zero with the groups; a size left over would
    // make the next fill expect vertices that no group supplies.
    EXPECT_EQ(0u, batch.GetTotalVertices());
    EXPECT_EQ(0u, batch.GetTotalBytes());
    EXPECT_EQ(0, batch.GetDataSize());

    // The emptied batch takes a new frame from its first group.
    batch.BeginGroup(second.get(), 6);
    EXPECT_EQ(0, batch.GetCurrentGroup());
    batch.AddBlades(blades.data(), 160, 9);
    EXPECT_EQ(18u, batch.GetTotalVertices());

    // Drawing empties through the same clear, and so does a frame without vegetation.
    for (int32_t vegetation = 1; vegetation >= 0; --vegetation)
    {
        host.VegetationOn = vegetation;
        batch.BeginGroup(first.get(), 5);
        batch.AddBlades(blades.data(), 160, 9);
        DirtyBlock(batch.GetFrameData());
        TRecordingRenderInterface ri;
        batch.Render(&ri, nullptr, SLOT);
        EXPECT_TRUE(block.groups.empty()) << "vegetation " << vegetation;
        ExpectClearedBlock(block, vegetation != 0 ? "Render" : "Render without vegetation");
    }
}

// Mirrors the terrain test for the mesh batch, whose window is also filled by Submit and must be
// reset with the groups.
TEST(SRoseFrameBlockTest, StaticMeshClearEmptiesTheBlocksGroupsWindowAndCellsAndKeepsSlotsAndBox)
{
    TRoseHost host;
    SHWStaticMeshRoseVertexStreamBatch batch(&host);
    Material first = MakeMaterial();
    Material second = MakeMaterial();
    const std::vector<SRoseBill> two = Plants(2);
    const std::vector<SRoseBill> one = Plants(1);
    batch.AddRoseBush(SRosebush{&two, first.get(), 11});
    batch.AddRoseBush(SRosebush{&one, second.get(), 22});
    TRecordingRenderInterface ri;
    batch.Submit(&ri, nullptr, SLOT);
    // The groups and the window of the submitted frame live in the block.
    const SRoseBillThreadData& block = batch.GetFrameData();
    ASSERT_EQ(2u, block.groups.size());
    EXPECT_EQ(&two, block.groups[0].plants[0]);
    EXPECT_EQ(11u, block.groups[0].value);
    EXPECT_EQ(36u, block.groups[0].vertexCount);
    // The window covers 36 + 18 = 54 vertices. Its last group is one past the end, so 0 and 2 mean
    // groups 0 and 1, and an empty window has 0 for both.
    EXPECT_EQ(54u * 76u, block.window.byteSize);
    EXPECT_EQ(0u, block.window.firstGroup);
    EXPECT_EQ(2u, block.window.lastGroup);
    EXPECT_EQ(-1, block.currentGroup) << "bushes find their group by material";

    DirtyBlock(batch.GetFrameData());
    batch.Clear();
    EXPECT_TRUE(block.groups.empty());
    ExpectClearedBlock(block, "Clear");
    EXPECT_EQ(0u, batch.GetTotalVertices());
    EXPECT_EQ(0, batch.GetDataSize());

    // Drawing empties through the same clear.
    batch.AddRoseBush(SRosebush{&one, first.get(), 11});
    batch.Submit(&ri, nullptr, SLOT);
    DirtyBlock(batch.GetFrameData());
    batch.Render(&ri, nullptr, SLOT);
    // The same recorder served the first Submit, but no draw happened there, so the single draw
    // belongs to this Render.
    EXPECT_EQ(1u, ri.Of("DrawPrimitive").size());
    EXPECT_TRUE(block.groups.empty());
    ExpectClearedBlock(block, "Render");
}

// The blade starts with a high velocity and is pushed with a vector of length 5 at every step, to
// drive the angle against its limit of half pi. The fourth value of the bend is the angle, the
// first three are the axis.
TEST(SRoseBladeSpringTest, APushedBladeStaysWithinAQuarterTurn)
{
    STerrainBlade blade{};
    blade.axis = {1.0f, 0.0f, 0.0f};
    blade.velocity = 40.0f;
    float bend[4];
    float now = 0.0f;
    for (int32_t i = 0; i < 50; ++i)
    {
        now += 0.1f;
        SRoseBladeSpring::Update(blade, SVector3{5.0f, 0.0f, 0.0f}, 1, now, bend);
        EXPECT_LE(std::fabs(bend[3]), 1.5707964f) << "step " << i;
    }
    EXPECT_EQ(1.0f, blade.lastPush) << "strength at most 1";
    // The axis turned towards up x (1, 0, 0) = (0, 0, -1).
    EXPECT_NEAR(-1.0f, blade.axis.z, 1e-3f);
}

// The spring must reach exact zeros and not just approach them, so that a released blade really
// stops.
TEST(SRoseBladeSpringTest, AReleasedBladeComesToRest)
{
    STerrainBlade blade{};
    blade.axis = {1.0f, 0.0f, 0.0f};
    float bend[4];
    float now = 0.0f;
    for (int32_t i = 0; i < 10; ++i)
        SRoseBladeSpring::Update(blade, SVector3{0.0f, 0.0f, 1.0f}, 1, now += 0.05f, bend);
    ASSERT_NE(0.0f, blade.angle);
    int32_t steps = 0;
    // The cap of 10000 steps turns a spring that never settles into a failed test instead of an
    // endless loop.
    while ((blade.angle != 0.0f || blade.velocity != 0.0f) && steps < 10000)
    {
        SRoseBladeSpring::Update(blade, SVector3::ZERO, 0, now += 0.05f, bend);
        ++steps;
        // Angle and velocity are set to zero once the sum of their squares drops below 1e-4. The
        // bend of that step may still show the small angle from before, so it is only held to the
        // threshold here; outside it the sum must not be smaller.
        if (blade.angle == 0.0f && blade.velocity == 0.0f)
            EXPECT_LT(bend[3] * bend[3], 1e-4f + 1e-6f);
        else
            EXPECT_GE(blade.angle * blade.angle + blade.velocity * blade.velocity, 1e-4f);
    }
    EXPECT_LT(steps, 10000);
    EXPECT_EQ(0.0f, blade.lastPush);
    // One more update shows the resting bend. Its axis is (1, 0, 0) again although the push had
    // turned the blade elsewhere.
    SRoseBladeSpring::Update(blade, SVector3::ZERO, 0, now += 0.05f, bend);
    EXPECT_EQ(1.0f, bend[0]);
    EXPECT_EQ(0.0f, bend[1]);
    EXPECT_EQ(0.0f, bend[2]);
    EXPECT_EQ(0.0f, bend[3]);
}

// One blade was last updated 100 seconds ago, the other 0.1, and both must move alike. Without the
// cap, a long pause would throw the spring far out in a single step.
TEST(SRoseBladeSpringTest, TheTimeStepIsCappedAtATenthOfASecond)
{
    STerrainBlade stalled{};
    STerrainBlade regular{};
    stalled.angle = regular.angle = 0.5f;
    stalled.axis = regular.axis = {1.0f, 0.0f, 0.0f};
    stalled.lastUpdate = 0.0f;
    regular.lastUpdate = 99.9f;
    float first[4];
    float second[4];
    SRoseBladeSpring::Update(stalled, SVector3::ZERO, 0, 100.0f, first);
    SRoseBladeSpring::Update(regular, SVector3::ZERO, 0, 100.0f, second);
    // Compared with a tolerance because 100 - 99.9f is not exactly 0.1 in float, so the two steps
    // differ slightly.
    EXPECT_NEAR(second[3], first[3], 1e-5f);
    EXPECT_NEAR(regular.velocity, stalled.velocity, 1e-4f);
    // The update time jumps to now although only a tenth of a second was simulated; the rest of
    // the gap is dropped and not caught up later.
    EXPECT_EQ(100.0f, stalled.lastUpdate);
}
