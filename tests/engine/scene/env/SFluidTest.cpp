/*
 * Assembles fluid files byte by byte, reads them through Serialize and checks the resulting
 * fields, then follows the fluid through PostLoad, its vertex and index streams, line checks and
 * Update. FluidNodePart supplies the common node fields, FluidBytes appends the fluid's own, and
 * Read turns the bytes into an object and reports whether the archive failed. Reading alone does
 * not finish a fluid: PostLoad builds its box and loads the wave texture, and the first Update
 * turns stored names into nodes. Some tests skip these steps to look at the state in between.
 */
#include "engine/scene/env/SFluid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/IMap.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Water surfaces: the file body across its versions and its outside-input checks, the bounds
// and the wave texture of PostLoad, the quad the streams hand to the device, the line check and
// the pick mask.
namespace
{
// The common node fields as a default node writes them, cut to the file version given: the
// node's tail is its extra values (from 308), instance values (from 338), bound radius (from
// 341) and then its two link words.
std::string FluidNodePart(uint32_t version = SGraphicObject::FILE_VERSION)
{
    // The bytes come from the real writer, and older layouts are made by cutting blocks out of the
    // tail. Positions count back from the end because the two link words are present in each
    // version. Versions 305 and 306 lose both the extra values and the 12 bytes after them, while
    // 361 and 366 keep the whole tail.
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    std::string bytes = TWritten(*node);
    const size_t links = 8;
    const size_t extValues = 4 * (1 + SSceneNode::EXT_VALUE_COUNT);
    if (version < SSceneNode::EXT_VALUES_VERSION)
        bytes.erase(bytes.size() - links - 12 - extValues, extValues + 12);
    else if (version < SSceneNode::INSTANCE_PARAMS_VERSION)
        bytes.erase(bytes.size() - links - 12, 12);
    return bytes;
}

struct TFluidFile
{
    // Zero by default so that tests can see the reader replace it with 1.
    uint32_t singleQuad = 0;
    std::vector<std::string> names = {"tower", "bridge"};
    std::string baseClass = "STexture"; // a bitmap material
    std::string reflectionClass = "STexture";
    bool waveTexture = true;
    uint32_t waveSize = 64;
};

// A fluid's bytes of the version given: values chosen apart from the defaults.
std::string FluidBytes(uint32_t version, const TFluidFile& file = {})
{
    TFixtureWriter w;
    w.Raw(FluidNodePart(version));
    // The order of these writes is the file layout. Up to the name count there are 6 + 6 + 4 + 5 +
    // 2 + 5 + 3 + 16 + 4 = 51 values of four bytes, a total that the test of broken counts relies
    // on. A field added here must be added there too.
    w.U32(10).U32(6).F32(8.0f).F32(1.5f).U32(7).U32(file.singleQuad);
    for (float value : {0.25f, 171.0f, 61.0f, -71.0f, 71.0f, 51.0f})
        w.F32(value);
    w.F32(0.5f).F32(0.25f).F32(2.0f).F32(3.0f); // texture offset and size
    w.F32(2.5f).U32(8).U32(9).U32(129).F32(91.0f);
    w.F32(300.0f).F32(7.0f); // depth below, height above
    w.F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f).F32(5.0f);
    w.F32(1.25f).F32(0.5f).F32(0.02f); // parameters A, B, C
    for (int i = 0; i < 16; ++i)
        w.F32(static_cast<float>(i));
    w.U32(1).U32(2).U32(5).F32(8.5f); // reflection flag, D, E, F
    w.U32(static_cast<uint32_t>(file.names.size()));
    for (const std::string& name : file.names)
        w.Str(name);
    // Files before 362 have no such word, and the fluid then keeps 0 for ParamG.
    if (version >= 362)
        w.U32(3); // G
    w.Ref(file.reflectionClass, "mirror").Ref(file.reflectionClass, "mirror2");
    w.Ref(file.baseClass, "ground");
    // The wave texture is stored inside the file with its own body, unlike the three materials
    // above, which are references by class and name. A zero word stands for no texture.
    if (file.waveTexture)
        w.Embedded("STexture", "waves")
            .Raw(TTextureBody().Format(0, file.waveSize, 32).Bytes(version));
    else
        w.U32(0);
    w.U32(4).F32(0.03f).U32(11).Str("first").U32(12);
    w.F32(6.0f).F32(7.0f).F32(8.0f).F32(9.0f).U32(13).Str("second");
    if (version >= 306)
        w.U32(14);
    return w.Bytes();
}

// A map whose nodes the test names.
class TFluidMap : public SGraphicObject, public TMapDefaults
{
public:
    int32_t IsResourcesReady() override { return 1; }
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float) override {}
    void LoadMapCurve(const char*) override {}
    void UnLoadMapCurve(const char*) override {}
    ILightMap* GetLightMap(int32_t) override { return nullptr; }
    void GetPostRenderValues(SMapPostRenderValues*) override {}
    SGraphicObject* FindMapNodeByName(const char* name) override
    {
        // Counts each lookup, including those that find nothing, so a test can tell whether names
        // are resolved more than once.
        ++Finds;
        for (SGraphicObject* node : Nodes)
            if (std::string(node->GetName()) == name)
                return node;
        return nullptr;
    }

    std::vector<SGraphicObject*> Nodes; // borrowed
    int Finds = 0;
};

class SFluidTest : public ::testing::Test
{
protected:
    // Returns the fluid even when the read failed, so tests can check what a broken file leaves
    // behind. PostLoad is not called; a test that needs the box or a loaded wave texture calls it
    // itself.
    TObjectPtr<SFluid> Read(const std::string& bytes, uint32_t version, int* failed)
    {
        TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
        TReadArchive archive(bytes, version);
        fluid->Serialize(*archive);
        *failed = archive->HasFailed();
        return fluid;
    }

    TSceneHost m_host;
    TMaterialServices m_services;
};
} // namespace

TEST_F(SFluidTest, TheBodyReadsItsFieldsByVersion)
{
    struct Case
    {
        uint32_t version;
        uint32_t lastValue;
        uint32_t paramG;
    };
    // The versions sit on both sides of each change. The last word exists from 306, so 305 leaves
    // StoredWords[7] at 1 instead of 14. ParamG exists from 362, so 361 still gives 0 and 366
    // gives the stored 3.
    for (const Case& c : {Case{305, 1, 0}, Case{306, 14, 0}, Case{361, 14, 0}, Case{366, 14, 3}})
    {
        int failed = 1;
        TObjectPtr<SFluid> fluid = Read(FluidBytes(c.version), c.version, &failed);
        ASSERT_EQ(0, failed) << c.version;
        EXPECT_EQ(10u, fluid->GridColumns);
        EXPECT_EQ(6u, fluid->GridRows);
        EXPECT_FLOAT_EQ(8.0f, fluid->GridSpacing);
        // The stored single-quad flag 0 does not survive the read.
        EXPECT_EQ(1u, fluid->SingleQuad);
        EXPECT_FLOAT_EQ(0.25f, fluid->TextureOffset[1]);
        EXPECT_FLOAT_EQ(3.0f, fluid->TextureSize[1]);
        EXPECT_FLOAT_EQ(300.0f, fluid->DepthBelow);
        EXPECT_FLOAT_EQ(7.0f, fluid->HeightAbove);
        EXPECT_FLOAT_EQ(0.02f, fluid->ParamC);
        EXPECT_FLOAT_EQ(15.0f, fluid->StoredMatrix[15]);
        EXPECT_EQ(1u, fluid->ReflectionFlag);
        EXPECT_EQ(5u, fluid->ParamE);
        EXPECT_FLOAT_EQ(8.5f, fluid->ParamF);
        EXPECT_EQ(c.paramG, fluid->ParamG) << c.version;
        EXPECT_EQ((std::vector<std::string>{"tower", "bridge"}), fluid->GetReflectedNames());
        EXPECT_NE(nullptr, fluid->GetReflectionMaterial());
        EXPECT_NE(nullptr, fluid->GetReflectionMaterial2());
        EXPECT_NE(nullptr, fluid->GetBaseMaterial());
        ASSERT_NE(nullptr, fluid->GetWaveTexture());
        EXPECT_EQ(4u, fluid->ParamI);
        EXPECT_FLOAT_EQ(0.03f, fluid->ParamH);
        EXPECT_EQ("first", fluid->StoredText1);
        EXPECT_EQ("second", fluid->StoredText2);
        EXPECT_EQ(c.lastValue, fluid->StoredWords[7]) << c.version;
    }
}

TEST_F(SFluidTest, AWrittenFluidReadsBackTheSame)
{
    TFluidFile file;
    // With 0 here the comparison would fail on this one word, since the reader turns it into 1.
    file.singleQuad = 1; // written back as it always is after reading
    const std::string bytes = FluidBytes(366, file);
    int failed = 1;
    TObjectPtr<SFluid> fluid = Read(bytes, 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(bytes, TWritten(*fluid));
}

TEST_F(SFluidTest, ReferencesOfTheWrongClassAreDropped)
{
    TFluidFile file;
    // An effect is not accepted as a reflection material, so both references come back null. The
    // text at the end must still be right, which shows that a dropped reference does not shift the
    // fields after it.
    file.reflectionClass = "SEffect";
    file.waveTexture = false;
    int failed = 1;
    TObjectPtr<SFluid> fluid = Read(FluidBytes(366, file), 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(nullptr, fluid->GetReflectionMaterial());
    EXPECT_EQ(nullptr, fluid->GetReflectionMaterial2());
    EXPECT_NE(nullptr, fluid->GetBaseMaterial());
    EXPECT_EQ(nullptr, fluid->GetWaveTexture());
    EXPECT_EQ("second", fluid->StoredText2);
}

TEST_F(SFluidTest, CountsAndLengthsPastTheBytesLeftFailTheRead)
{
    const std::string good = FluidBytes(366);
    // The name count sits after the node part and 51 four-byte values.
    const size_t countAt = FluidNodePart().size() + 51 * 4;
    // Confirms that the computed offset really points at the count of two names before any bytes
    // are overwritten there.
    ASSERT_EQ(2u, static_cast<uint8_t>(good[countAt]));
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The count 0x40000000 times four bytes is 2 to the power 32, which wraps to 0 in 32 bits, so
    // a size check must not rely on a 32-bit product. The file's own size is also too large a
    // count, because each name takes at least its length word.
    for (const Case& c :
         {Case{"name count", countAt, 0x40000000u},
          Case{"name count", countAt, static_cast<uint32_t>(good.size())},
          Case{"name length", countAt + 4, 0x7FFFFFFFu}, Case{"name length", countAt + 4, 8191u}})
    {
        std::string bytes = good;
        // The value is written with its lowest byte first, as the archive stores its words.
        for (int i = 0; i < 4; ++i)
            bytes[c.at + i] = static_cast<char>((c.value >> (8 * i)) & 0xFFu);
        int failed = 0;
        TObjectPtr<SFluid> fluid = Read(bytes, 366, &failed);
        EXPECT_EQ(1, failed) << c.what << " " << c.value;
        EXPECT_TRUE(fluid->GetReflectedNames().empty()) << c.what;
    }
    // Cut anywhere in the fluid's own part: the read fails without reading past the end.
    for (size_t cut : {countAt, countAt + 6, good.size() - 5, good.size() - 1})
    {
        int failed = 0;
        // The cuts fall before the name count, inside the first name's length word, just before
        // the end of the last text and inside the final word.
        Read(good.substr(0, cut), 366, &failed);
        EXPECT_EQ(1, failed) << cut;
    }
}

TEST_F(SFluidTest, PostLoadBoundsTheGridAndCompletesTheWaveTexture)
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    fluid->PostLoad();
    const SBox& box = fluid->GetLocalBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_FLOAT_EQ(-564.0f, box.minimum.x);
    EXPECT_FLOAT_EQ(564.0f, box.maximum.x);
    EXPECT_FLOAT_EQ(-564.0f, box.minimum.z);
    EXPECT_FLOAT_EQ(564.0f, box.maximum.z);
    EXPECT_FLOAT_EQ(-500.0f, box.minimum.y);
    EXPECT_FLOAT_EQ(5.0f, box.maximum.y);

    int failed = 1;
    TObjectPtr<SFluid> read = Read(FluidBytes(366), 366, &failed);
    ASSERT_EQ(0, failed);
    ASSERT_NE(nullptr, read->GetWaveTexture());
    // Reading leaves the texture unloaded; PostLoad completes it.
    EXPECT_EQ(0, read->GetWaveTexture()->IsLoaded());
    read->PostLoad();
    EXPECT_NE(0, read->GetWaveTexture()->IsLoaded());
    // Ten columns at spacing 8 span 9 * 8 = 72, so x runs from -36 to 36. Six rows span 5 * 8 =
    // 40, so z runs from -20 to 20.
    EXPECT_FLOAT_EQ(-36.0f, read->GetLocalBox().minimum.x);
    EXPECT_FLOAT_EQ(20.0f, read->GetLocalBox().maximum.z);
}

TEST_F(SFluidTest, TheStreamsDescribeOneQuad)
{
    int failed = 1;
    TObjectPtr<SFluid> fluid = Read(FluidBytes(366), 366, &failed);
    ASSERT_EQ(0, failed);
    fluid->PostLoad();
    SFluidVertexStream& vertices = fluid->GetVertexStream();
    // Three floats of position and two pairs of texture coordinates make 12 + 8 + 8 = 28 bytes,
    // and four vertices make 112.
    EXPECT_EQ(28u, vertices.GetStride());
    EXPECT_EQ(4, vertices.GetVertexCount());
    EXPECT_EQ(112, vertices.GetDataSize());
    SVertexElement decl[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(3, vertices.GetVertexDecl(decl));
    EXPECT_EQ(SVertexElement::TYPE_FLOAT3, decl[0].Type);
    EXPECT_EQ(SVertexElement::TYPE_FLOAT2, decl[2].Type);
    EXPECT_EQ(1, decl[2].UsageIndex);

    SFluidVertex quad[4];
    ASSERT_NE(0, vertices.GetData(quad));
    // 10 × 6 at spacing 8, texture offset (0.5, 0.25) and size (2, 3), a 64 × 32 wave texture.
    const float su = 10.0f / 64.0f;
    const float sv = 6.0f / 32.0f;
    // The corners start at the low x and high z side. The first coordinates run from the offset to
    // offset plus size, 0.5 to 2.5 and 0.25 to 3.25. The second end at columns over texture width
    // and rows over texture height, 10 / 64 and 6 / 32.
    const SFluidVertex expected[4] = {{-36.0f, 0.0f, 20.0f, 0.5f, 0.25f, 0.0f, 0.0f},
                                      {36.0f, 0.0f, 20.0f, 2.5f, 0.25f, su, 0.0f},
                                      {36.0f, 0.0f, -20.0f, 2.5f, 3.25f, su, sv},
                                      {-36.0f, 0.0f, -20.0f, 0.5f, 3.25f, 0.0f, sv}};
    for (int i = 0; i < 4; ++i)
    {
        // Reads a vertex as seven floats in a row, which matches the stride of 28 bytes. A new
        // member in the vertex would need a new count here.
        const float* got = &quad[i].x;
        const float* want = &expected[i].x;
        for (int k = 0; k < 7; ++k)
            EXPECT_FLOAT_EQ(want[k], got[k]) << "vertex " << i << " value " << k;
    }

    SFluidIndexBuffer& indices = fluid->GetIndexBuffer();
    EXPECT_EQ(6, indices.GetIndexCount());
    EXPECT_EQ(12, indices.GetDataSize());
    uint16_t list[6] = {};
    ASSERT_NE(0, indices.GetData(list));
    // Two triangles that share the edge from vertex 1 to vertex 3.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 3, 1, 2, 3}), std::vector<uint16_t>(list, list + 6));
}

TEST_F(SFluidTest, WithoutAWaveTextureTheSecondCoordinatesScaleByOne)
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    fluid->PostLoad();
    SFluidVertex quad[4];
    ASSERT_NE(0, fluid->GetVertexStream().GetData(quad));
    // There is no texture size to divide by, so the far corner gets exactly 1 in both second
    // coordinates.
    EXPECT_FLOAT_EQ(1.0f, quad[2].u1);
    EXPECT_FLOAT_EQ(1.0f, quad[2].v1);
    EXPECT_FLOAT_EQ(1.0f, quad[2].u0);
}

TEST_F(SFluidTest, OutsideSingleQuadModeTheIndicesLayTheGrid)
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    fluid->GridColumns = 3;
    fluid->GridRows = 2;
    fluid->SingleQuad = 0;
    EXPECT_EQ(6, fluid->GetVertexStream().GetVertexCount());
    EXPECT_EQ(168, fluid->GetVertexStream().GetDataSize());
    SFluidVertex none[6];
    // In grid mode the vertex stream still reports its counts but supplies no data, while the
    // index buffer does fill its list.
    EXPECT_EQ(0, fluid->GetVertexStream().GetData(none));
    SFluidIndexBuffer& indices = fluid->GetIndexBuffer();
    ASSERT_EQ(12, indices.GetIndexCount());
    uint16_t list[12] = {};
    ASSERT_NE(0, indices.GetData(list));
    // Two cells of two triangles each. With three columns the second row starts at vertex 3, so
    // the cell at vertex 0 uses 0, 1, 4 and 0, 4, 3, and the next cell is the same shifted by one.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4}),
              std::vector<uint16_t>(list, list + 12));
    // A grid past what 16-bit indices reach gives no indices at all.
    fluid->GridColumns = 300;
    fluid->GridRows = 300;
    // The grid would have 300 * 300 = 90000 vertices, and a 16-bit index ends at 65535.
    EXPECT_EQ(0, indices.GetIndexCount());
    EXPECT_EQ(0, indices.GetData(list));
}

TEST_F(SFluidTest, LineChecksMeetTheBoxWhereTheFluidStands)
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    fluid->PostLoad();
    fluid->SetPosition(SVector3{1000.0f, 0.0f, 0.0f}, 0);
    SCheckResult result;
    // The default box reaches 564 to either side, so at x = 1000 it covers 436 to 1564 and leaves
    // the origin outside. Its top is at y = 5, which is where the falling segment enters.
    EXPECT_EQ(1, fluid->LineCheck(SVector3{1000.0f, 100.0f, 0.0f}, SVector3{1000.0f, -100.0f, 0.0f},
                                  &result));
    EXPECT_EQ(fluid.get(), result.node);
    EXPECT_FLOAT_EQ(5.0f, result.point.y);
    EXPECT_FLOAT_EQ(1000.0f, result.point.x);
    // Over the origin, where the fluid's own box would be without its position: nothing.
    EXPECT_EQ(
        0, fluid->LineCheck(SVector3{0.0f, 100.0f, 0.0f}, SVector3{0.0f, -100.0f, 0.0f}, nullptr));
    // A segment that ends before the surface misses.
    EXPECT_EQ(0, fluid->LineCheck(SVector3{1000.0f, 100.0f, 0.0f}, SVector3{1000.0f, 10.0f, 0.0f},
                                  nullptr));
}

TEST_F(SFluidTest, ItDrawsInTheWaterBucketAndOnlyWaterPicksSeeIt)
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    EXPECT_EQ(4u, fluid->GetRenderLayer());
    // Of all the flags offered the fluid accepts only bit 0x80, so a check without that bit passes
    // it by.
    EXPECT_EQ(0x80u, fluid->AcceptCheckFlags(0xFFFFFFFFu));
    EXPECT_EQ(0u, fluid->AcceptCheckFlags(0x7Fu));
    EXPECT_EQ(0, fluid->IsBaseTransparent());
}

TEST_F(SFluidTest, ItReleasesTheDeviceCopiesOfItsStreams)
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    // The streams belong to the fluid, so their keys must be read before it is destroyed.
    const uint64_t vertexKey = fluid->GetVertexStream().GetResourceKey();
    const uint64_t indexKey = fluid->GetIndexBuffer().GetResourceKey();
    fluid.reset();
    const std::vector<uint64_t>& released = TMaterialServices::Released();
    EXPECT_NE(released.end(), std::find(released.begin(), released.end(), vertexKey));
    EXPECT_NE(released.end(), std::find(released.begin(), released.end(), indexKey));
}

TEST_F(SFluidTest, UpdateResolvesTheReflectedNamesOnce)
{
    TObjectPtr<SStaticMeshInstance> tower = TCreate<SStaticMeshInstance>("SStaticMeshInstance");
    tower->SetName("tower");
    TObjectPtr<SSceneNode> bridge = TCreate<SSceneNode>("SSceneNode");
    bridge->SetName("bridge");
    TFluidMap map;
    map.Nodes = {tower.get(), bridge.get()};
    // Update reaches the map through the host, so the map must be in place before the first call.
    m_host.Map = &map;

    TFluidFile file;
    file.names = {"tower", "bridge", "nowhere"};
    int failed = 1;
    TObjectPtr<SFluid> fluid = Read(FluidBytes(366, file), 366, &failed);
    ASSERT_EQ(0, failed);
    fluid->PostLoad();
    fluid->Update(0.1f);
    // A plain node cannot be mirrored and an unknown name matches nothing: both are dropped.
    EXPECT_EQ((std::vector<SSceneNode*>{tower.get()}), fluid->GetReflectedNodes());
    EXPECT_TRUE(fluid->GetReflectedNames().empty());
    // One lookup for each of the three names. The names are cleared after the first Update, so the
    // second has nothing left to look up.
    EXPECT_EQ(3, map.Finds);
    fluid->Update(0.1f);
    EXPECT_EQ(3, map.Finds);
    EXPECT_EQ(1u, fluid->GetReflectedNodes().size());

    // What is written is the names of the nodes kept (after the node's fields, whose box
    // PostLoad rebuilt).
    TFluidFile kept = file;
    // The expected file carries the flag as the reader leaves it, and the one name that led to a
    // kept node. The name list is empty by now, so the written name has to come from the node
    // itself.
    kept.singleQuad = 1;
    kept.names = {"tower"};
    const size_t nodeBytes = FluidNodePart().size();
    EXPECT_EQ(FluidBytes(366, kept).substr(nodeBytes), TWritten(*fluid).substr(nodeBytes));
    // The map is a local of this test while the host is a fixture member that lives longer, so the
    // pointer is cleared before the map goes.
    m_host.Map = nullptr;
}
