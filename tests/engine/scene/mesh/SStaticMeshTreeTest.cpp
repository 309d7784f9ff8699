/*
 * Exercises the tree that collects leaf billboards per material and draws them in chunks from a
 * dynamic vertex stream. Instances, or hand-made entries, go into the build slot; Draw or PreFill
 * then cuts the entries into chunks, and GetData writes the vertices of the data slot's current
 * chunk. The first fixture supplies a host, a tree and four materials and checks counts and
 * recorded render calls. The derived one adds a single one-bill instance, so that the six vertices
 * it produces can be checked by position, texture coordinate and colour.
 */
#include "engine/scene/mesh/SStaticMeshTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/mesh/TMeshBench.h"

// The leaf-billboard tree: registration by material, the chunks of its draw, and the vertices
// it writes (sway, rotation axis, shading).
namespace
{
using TTreePtr = std::unique_ptr<SStaticMeshTree, TReleaseTree>;

// The creator returns an interface pointer, cast down here to reach the slots. The deleter calls
// Release instead of deleting the tree.
TTreePtr MakeTree(const SSceneHost* host)
{
    return TTreePtr(static_cast<SStaticMeshTree*>(SStaticMeshTree::Create(host)));
}

// A render interface whose SetMaterial refuses one material.
class TRefusingRenderInterface : public TSceneRenderInterface
{
public:
    // The base call runs first and its result is dropped, so only Refused decides the answer; with
    // Refused left null, every real material is accepted.
    int32_t SetMaterial(IMaterialSource* material) override
    {
        TSceneRenderInterface::SetMaterial(material);
        return material == Refused ? 0 : 1;
    }
    IMaterialSource* Refused = nullptr;
};

class SStaticMeshTreeTest : public ::testing::Test
{
protected:
    // Host is declared before Tree and so is built first, which this initializer relies on when it
    // takes the host's parts.
    SStaticMeshTreeTest() : Tree(MakeTree(Host.Parts()))
    {
        for (int i = 0; i < 4; ++i)
            Materials.push_back(TLoadedMaterial());
    }

    // Entries of the build slot with these vertex counts, each with its own material.
    void SetEntries(const std::vector<uint32_t>& counts)
    {
        // Fills the entries directly instead of through AddInstance, so a test can pick any vertex
        // count without building instances. Each entry takes the material of the same index, so
        // four counts are the most that can be passed.
        SStaticMeshTree::Slot& slot = Tree->GetSlot(Tree->GetBuildSlot());
        slot.entryCount = static_cast<uint32_t>(counts.size());
        for (size_t i = 0; i < counts.size(); ++i)
        {
            slot.entries[i].vertexCount = counts[i];
            slot.entries[i].instances.clear();
            slot.entries[i].material = Materials[i].get();
        }
    }

    TSceneHost Host;
    TTreePtr Tree;
    std::vector<TObjectPtr<SMaterial>> Materials;
};

TEST_F(SStaticMeshTreeTest, InstancesRegisterUnderTheirMaterialUpToSixtyFour)
{
    TObjectPtr<SStaticMeshInstance> instance = TCreate<SStaticMeshInstance>("SStaticMeshInstance");
    instance->Bills.resize(10);
    Tree->AddInstance(instance.get(), Materials[0].get());
    // Registering the same instance again is not merged: it is listed twice and counted twice.
    Tree->AddInstance(instance.get(), Materials[0].get());
    // No material given and no mesh: nothing.
    Tree->AddInstance(instance.get(), nullptr);
    Tree->AddInstance(nullptr, Materials[1].get());
    const SStaticMeshTree::Slot& slot = Tree->GetSlot(Tree->GetBuildSlot());
    ASSERT_EQ(1u, slot.entryCount);
    // Ten bills of six vertices make 60, and two registrations make 120; at 24 bytes each that is
    // 2880 bytes.
    EXPECT_EQ(120u, slot.entries[0].vertexCount);
    EXPECT_EQ(2u, slot.entries[0].instances.size());
    EXPECT_EQ(120u, slot.vertexTotal);
    EXPECT_EQ(2880u, slot.byteTotal);

    std::vector<TObjectPtr<SMaterial>> more;
    for (int i = 0; i < 64; ++i)
    {
        more.push_back(TLoadedMaterial());
        Tree->AddInstance(instance.get(), more.back().get());
    }
    // One entry existed already, so the 64 new materials would make 65. Entry 63 goes to more[62],
    // and the last material is turned away without disturbing the entries before it.
    EXPECT_EQ(64u, slot.entryCount);
    EXPECT_EQ(more[62].get(), slot.entries[63].material);
    instance->Bills.clear();
}

TEST_F(SStaticMeshTreeTest, ChunksEndOnceTheyPassNinetyThousandVertices)
{
    struct SCase
    {
        std::vector<uint32_t> entries;
        std::vector<std::string> calls;
    };
    // The entry that crosses 90000 still belongs to the chunk it closes: 40000 + 40000 + 40000 =
    // 120000 ends the first chunk, and the fourth entry starts a new one at vertex 0 after setting
    // the stream again. Triangles are the vertex count divided by 3 and rounded down, so 50000
    // gives 16666. An entry without vertices issues no draw call, and no entries at all means no
    // stream either.
    const SCase cases[] = {
        {{50000, 50000},
         {"SetVertexStream 1 3 stream", "DrawPrimitive 3 0 16666 0 50000 0",
          "DrawPrimitive 3 50000 16666 0 50000 0"}},
        {{40000, 40000, 40000, 10000},
         {"SetVertexStream 1 3 stream", "DrawPrimitive 3 0 13333 0 40000 0",
          "DrawPrimitive 3 40000 13333 0 40000 0", "DrawPrimitive 3 80000 13333 0 40000 0",
          "SetVertexStream 1 3 stream", "DrawPrimitive 3 0 3333 0 10000 0"}},
        {{0, 6}, {"SetVertexStream 1 3 stream", "DrawPrimitive 3 0 2 0 6 0"}},
        {{}, {}},
    };
    for (const SCase& c : cases)
    {
        TSceneRenderInterface ri;
        SetEntries(c.entries);
        Tree->Draw(&ri, nullptr, 3);
        std::vector<std::string> calls;
        for (const std::string& call : ri.Calls)
            if (call.rfind("SetVertexStream", 0) == 0 || call.rfind("DrawPrimitive", 0) == 0)
                calls.push_back(call);
        EXPECT_EQ(c.calls, calls) << c.entries.size();
        // The build slot is empty for the next frame.
        EXPECT_EQ(0u, Tree->GetSlot(Tree->GetBuildSlot()).entryCount);
    }
}

TEST_F(SStaticMeshTreeTest, ARefusedMaterialLeavesTheNextEntryAtItsOwnFirstVertex)
{
    TRefusingRenderInterface ri;
    ri.Refused = Materials[0].get();
    SetEntries({12, 18});
    Tree->Draw(&ri, nullptr, 3);
    // The refused entry's 12 vertices still occupy the stream, so the second entry draws from
    // vertex 12, with 18 / 3 = 6 triangles. Without that step it would show the first entry's
    // bills.
    EXPECT_EQ(std::vector<std::string>{"DrawPrimitive 3 12 6 0 18 0"}, ri.Of("DrawPrimitive"));
    // A stream that cannot be set ends the frame's draw.
    TSceneRenderInterface failing;
    failing.FailingSlots = {"SetVertexStream"};
    SetEntries({12});
    Tree->Draw(&failing, nullptr, 3);
    EXPECT_TRUE(failing.Of("DrawPrimitive").empty());
}

TEST_F(SStaticMeshTreeTest, PreFillHandsEveryChunkToTheDynamicBuffer)
{
    TSceneRenderInterface ri;
    SetEntries({40000, 40000, 40000, 10000});
    Tree->PreFill(&ri, nullptr, 5);
    // The same four entries as in the draw test make two chunks, hence two updates.
    EXPECT_EQ(2u, ri.Of("UpdateVertexStream").size());
    const SStaticMeshTree::Chunk& chunk = Tree->GetSlot(Tree->GetDataSlot()).chunk;
    // The slot keeps the chunk handled last. It holds entry 3 alone, and its byte offset counts
    // the 120000 vertices of the first chunk, 24 bytes each.
    EXPECT_EQ(120000u * 24, chunk.byteOffset);
    EXPECT_EQ(10000u * 24, chunk.byteSize);
    EXPECT_EQ(3u, chunk.firstEntry);
    EXPECT_EQ(3u, chunk.lastEntry);
}

// The vertices of one instance's bills.
class SStaticMeshTreeDataTest : public SStaticMeshTreeTest
{
protected:
    SStaticMeshTreeDataTest()
    {
        Instance = TCreate<SStaticMeshInstance>("SStaticMeshInstance");
        Instance->Bills.resize(1);
        SMeshInsBill& bill = Instance->Bills[0];
        // Size is the full width and height the full height, so the corners lie at x = -1 and 1
        // and y = -2 and 2 around the pivot.
        bill.size = 2.0f;
        bill.height = 4.0f;
        Instance->BillSettings.shadeRangeOn = 0;
        // A tint with red, green and blue at 0 adds nothing, so a test sees the bill's own colour
        // unless it sets another tint.
        Instance->BillColor = SColorI::FromWord(0xFF000000u);
    }

    // The six vertices after registering the instance and filling the chunk.
    std::vector<SMeshBillVer> Vertices(const SVector3& up, const SVector3& right, float time)
    {
        Tree->AddInstance(Instance.get(), Materials[0].get());
        SStaticMeshTree::Slot& slot = Tree->GetSlot(Tree->GetBuildSlot());
        // The camera vectors and the time have to be in the slot before the fill, because the
        // vertices are worked out from them.
        slot.up = up;
        slot.right = right;
        slot.time = time;
        TSceneRenderInterface ri;
        Tree->PreFill(&ri, nullptr, 3);
        std::vector<SMeshBillVer> vertices(6);
        // One bill is 6 vertices x 24 bytes = 144.
        EXPECT_EQ(144, Tree->GetDataSize());
        EXPECT_EQ(144, Tree->GetData(vertices.data()));
        // Emptied by hand so that a second call in the same test again registers one instance and
        // gets six vertices.
        slot.entryCount = 0;
        return vertices;
    }

    TObjectPtr<SStaticMeshInstance> Instance;
};

TEST_F(SStaticMeshTreeDataTest, AStillBillIsAQuadAroundItsPivot)
{
    Instance->Bills[0].swayAmplitude = 0.5f; // rate 0: angle 0
    // The right vector has length 2, yet the quad is only 2 wide, so the vector's length does not
    // scale the bill.
    const std::vector<SMeshBillVer> v = Vertices({0, 0, 1}, {2, 0, 0}, 0.0f);
    // Two triangles, top left, top right, bottom right and bottom right, bottom left, top left,
    // with texture v = 0 along the top.
    const float expected[6][5] = {{-1, 2, 0, 0, 0}, {1, 2, 0, 1, 0},   {1, -2, 0, 1, 1},
                                  {1, -2, 0, 1, 1}, {-1, -2, 0, 0, 1}, {-1, 2, 0, 0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(expected[i][0], v[i].position[0], 1e-5f) << i;
        EXPECT_NEAR(expected[i][1], v[i].position[1], 1e-5f) << i;
        EXPECT_NEAR(expected[i][2], v[i].position[2], 1e-5f) << i;
        EXPECT_EQ(expected[i][3], v[i].texCoord[0]) << i;
        EXPECT_EQ(expected[i][4], v[i].texCoord[1]) << i;
    }
}

TEST_F(SStaticMeshTreeDataTest, AFixedAxisSwaysAboutUpCrossRightEvenLookingStraightDown)
{
    // Looking straight down: the camera's up lies in the ground plane.
    SMeshInsBill& bill = Instance->Bills[0];
    bill.swayAmplitude = 1.0f;
    bill.swayRate = 3.14159265f / 2.0f;
    const std::vector<SMeshBillVer> v = Vertices({0, 0, -1}, {1, 0, 0}, 1.0f);
    // Amplitude 1 x sin(pi / 2 x 1 second) gives an angle of 1 radian.
    EXPECT_NEAR(1.0f, Instance->Bills[0].swayAngle, 1e-3f);
    // W = normalise((0, 1, 0) x (1, 0, 0)) = (0, 0, -1): the top swings towards +x.
    const float topX = (v[0].position[0] + v[1].position[0]) * 0.5f;
    // Averaging the two top corners cancels the half width and leaves the middle of the top edge,
    // which lies 2 above the pivot before the turn. The camera's up would give (0, 0, -1) x (1, 0,
    // 0) = (0, -1, 0), a turn about the vertical that leaves this point where it was.
    const float topY = (v[0].position[1] + v[1].position[1]) * 0.5f;
    EXPECT_NEAR(2.0f * std::sin(1.0f), topX, 2e-3f);
    EXPECT_NEAR(2.0f * std::cos(1.0f), topY, 2e-3f);
    EXPECT_NEAR(0.0f, v[0].position[2], 1e-5f);
}

TEST_F(SStaticMeshTreeDataTest, ANearlyStillBillDrawsNewSwayValuesRateFirst)
{
    Instance->BillSettings.swayRateMin = 1.0f;
    Instance->BillSettings.swayRateMax = 3.0f;
    Instance->BillSettings.swayAmplitudeMin = 0.2f;
    Instance->BillSettings.swayAmplitudeMax = 0.6f;
    // An amplitude of 0.005 is close enough to zero to count as still, so the fill replaces it.
    Instance->Bills[0].swayAmplitude = 0.005f;
    // The order of the draws matters: 1 << 30 stands for one half and sets the rate to 1 + 0.5 x
    // (3 - 1) = 2, then 0 sets the amplitude to its minimum of 0.2.
    TScriptedRandom random({1 << 30, 0});
    Vertices({0, 1, 0}, {1, 0, 0}, 0.0f);
    EXPECT_EQ(2u, TScriptedRandom::Drawn());
    EXPECT_FLOAT_EQ(2.0f, Instance->Bills[0].swayRate);
    EXPECT_FLOAT_EQ(0.2f, Instance->Bills[0].swayAmplitude);
    // Values well away from zero are kept.
    Vertices({0, 1, 0}, {1, 0, 0}, 0.0f);
    EXPECT_EQ(2u, TScriptedRandom::Drawn());
}

TEST_F(SStaticMeshTreeDataTest, ColoursAddTheInstanceTintAndClamp)
{
    Instance->Bills[0].swayAmplitude = 0.5f;
    // Red is 0x40 = 64, so red becomes (0.251 + 0.1) x 255 = 89.5, cut to 89 = 0x59. The tint's
    // alpha of 0x7F and the bill's alpha of 0 do not reach the vertex.
    Instance->BillColor = SColorI::FromWord(0x7F400000u);
    float* color = Instance->Bills[0].color;
    color[0] = 0.1f;
    color[1] = 0.3f;
    color[2] = 1.5f;
    color[3] = 0.0f;
    // Shade range off: (64 / 255 + 0.1, 0.3, 1) x 255 truncated, opaque; bytes r, g, b, a.
    for (const SMeshBillVer& vertex : Vertices({0, 1, 0}, {1, 0, 0}, 0.0f))
        EXPECT_EQ(0xFFFF4C59u, vertex.color);

    // Shade range on with a shading radius of 0: every corner at the shade base (0.5).
    Instance->BillSettings.shadeRangeOn = 1;
    // The tint is cleared so that only the shade acts: 0.2 x 0.5 x 255 = 25.5, cut to 25 = 0x19.
    Instance->BillColor = SColorI::FromWord(0xFF000000u);
    color[0] = 0.2f;
    color[1] = 0.3f;
    color[2] = 0.6f;
    for (const SMeshBillVer& vertex : Vertices({0, 1, 0}, {1, 0, 0}, 0.0f))
        EXPECT_EQ(0xFF4C2619u, vertex.color);

    // With a radius, the corners run from the minimum (a = -1) to the maximum (a = 1).
    Instance->BillSettings.shadingRadius = 2.0f;
    Instance->BillSettings.shadingCentre = {0.0f, 0.0f, 0.0f};
    // The light points down, so the top corners face it and the bottom ones face away.
    Instance->BillSettings.lightDirection = {0.0f, -1.0f, 0.0f};
    color[0] = color[1] = color[2] = 1.0f;
    const std::vector<SMeshBillVer> v = Vertices({0, 1, 0}, {1, 0, 0}, 0.0f);
    // Top corners (y = 2): a = 1, factor = shade max 1.0; bottom (y = -2): a = -1, shade min 0.
    EXPECT_EQ(0xFFFFFFFFu, v[0].color);
    // A shade of 0 blackens the colour but leaves alpha at 0xFF.
    EXPECT_EQ(0xFF000000u, v[2].color);
}

TEST_F(SStaticMeshTreeDataTest, AnInstanceThatGoesAwayIsForgotten)
{
    // The instance finds the tree through the host when it is destroyed, so the host has to know
    // the tree before the reset below.
    Host.StaticMeshTree = Tree.get();
    Tree->AddInstance(Instance.get(), Materials[0].get());
    Instance.reset();
    SStaticMeshTree::Slot& slot = Tree->GetSlot(Tree->GetBuildSlot());
    ASSERT_EQ(1u, slot.entryCount);
    // The place in the list is cleared, not removed, so the entry's vertex count still covers the
    // lost bill.
    EXPECT_EQ(nullptr, slot.entries[0].instances[0]);
    TSceneRenderInterface ri;
    Tree->PreFill(&ri, nullptr, 3);
    // Filled with 0xEE beforehand to show that the lost bill's 144 bytes are written as zeros, not
    // skipped. Six vertices at one point cover no area, so stale data cannot appear on screen.
    std::vector<uint8_t> bytes(144, 0xEE);
    EXPECT_EQ(144, Tree->GetData(bytes.data()));
    EXPECT_EQ(std::vector<uint8_t>(144, 0), bytes);
}

TEST_F(SStaticMeshTreeTest, ResetEmptiesEverySlot)
{
    SetEntries({6});
    // Gives slot 0 a state other than -1, so that the check below depends on Reset.
    Tree->GetSlot(0).state = 3;
    Tree->Reset();
    for (uint32_t i = 0; i < SStaticMeshTree::SLOT_COUNT; ++i)
    {
        EXPECT_EQ(0u, Tree->GetSlot(i).entryCount);
        EXPECT_EQ(-1, Tree->GetSlot(i).state);
    }
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(3, Tree->GetVertexDecl(elements));
    EXPECT_EQ(SVertexElement::TYPE_COLOR, elements[1].Type);
    EXPECT_EQ(10, elements[1].Usage);
}
} // namespace

namespace
{
TEST_F(SStaticMeshTreeTest, TheWarmUpDrawsOneTriangleAndPutsTheTextureBack)
{
    TSceneRenderInterface ri;
    Tree->PreCacheBillMaterial(&ri, nullptr, Materials[0].get());
    EXPECT_EQ(std::vector<std::string>{"SetVertexFormat 1 stream"}, ri.Of("SetVertexFormat"));
    EXPECT_EQ(std::vector<std::string>{"DrawPrimitive 3 0 1 0 3 0"}, ri.Of("DrawPrimitive"));
    const TSceneRenderInterface::TStreamBytes* bytes = nullptr;
    for (const auto& kept : ri.Streams)
        bytes = &kept.second;
    ASSERT_NE(nullptr, bytes);
    // Three vertices of 24 bytes, the one triangle of the warm-up.
    EXPECT_EQ(72u, bytes->bytes.size());
    EXPECT_EQ(0u, Materials[0]->AlphaTest);
    EXPECT_EQ(0u, Materials[0]->TwoSided);
    // Only the fixture's own pointer still holds the material, so the warm-up has given back any
    // reference it took.
    EXPECT_EQ(1u, Materials[0]->GetRefCount());
}
} // namespace
