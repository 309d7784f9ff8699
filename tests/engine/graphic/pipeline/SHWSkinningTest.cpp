/*
 * Checks hardware skinning by running it against recording doubles instead of a device. The render
 * interface double logs calls as text such as "SetBoneMatrices 3" and keeps the bones, streams,
 * materials and lights it is handed, so a test can compare both the order of calls and their data.
 * The tests go from the vertex and index layouts, through the bone palette and the draw of one
 * chunk, to the highlight colour, the release of a model's chunks and the shader warm-up.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/pipeline/SHWChunkDraw.h"
#include "engine/graphic/pipeline/SHWPassDesc.h"
#include "engine/graphic/pipeline/SHWSkinningWarmUp.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"
#include "tests/engine/graphic/pipeline/TReleaseRecordingAdapter.h"

namespace
{
using Calls = std::vector<std::string>;

// A material the class registry does not know: what the warm-up draws the plain shape with.
class PlainTexture : public IMaterialSource
{
public:
    // The getters answer with empty values and the setters drop what they get, so the warm-up test
    // recognises this material by its address alone.
    SGraphicObject* GetMaterialObject() override { return nullptr; }
    uint64_t GetTextureHandle() override { return NO_TEXTURE; }
    uint32_t GetTextureFlags() override { return 0; }
    void GetRenderFields(SMaterialRenderFields*) override {}
    void GetParams(SMaterialParams*) override {}
    void SetParams(const SMaterialParams&) override {}
    void SetRenderFields(const SMaterialRenderFields&) override {}
};

// The x offset lands in element 12, which serves the tests as a tag: reading m[12] of a recorded
// bone tells which skinning matrix was copied there. The identity has 0 in that place.
SMatrix4 Translation(float x)
{
    SMatrix4 matrix = SMatrix4::IDENTITY;
    matrix.m[12] = x;
    return matrix;
}

// A chunk of `vertices` vertices and `indices` indices drawing with the bones given.
SHWSkinningVertexStream MakeChunk(int32_t vertices, int32_t indices, std::vector<uint32_t> bones)
{
    SHWSkinningVertexStream chunk;
    chunk.GetVertices().GetVertices().resize(static_cast<size_t>(vertices));
    // The indices are all 0 because the tests look at their count: 9 indices must give 3
    // triangles, whatever vertices they name.
    chunk.GetIndexStream().GetIndices().assign(static_cast<size_t>(indices), 0);
    chunk.GetBones() = std::move(bones);
    return chunk;
}
} // namespace

TEST(SHWSkinningTest, DeclarationsListFormatAndUsageInVertexOrder)
{
    struct Case
    {
        SVertexStream* stream;
        uint32_t stride;
        // Pairs of element type and usage in the order of the vertex. The strides follow from the
        // type sizes: 12 + 12 + 8 + 4 + 16 = 52 bytes for the plain vertex, and two more 12-byte
        // elements make 76 for the normal map one.
        std::vector<std::pair<int32_t, int32_t>> elements;
    };
    SHWSkeletalVertexStream plain;
    SHWNormalMapSkeletalVertexStream normalMap;
    const Case cases[] = {
        {&plain, 52, {{2, 0}, {2, 3}, {1, 5}, {8, 2}, {3, 1}}},
        {&normalMap, 76, {{2, 0}, {2, 3}, {2, 6}, {2, 7}, {1, 5}, {8, 2}, {3, 1}}},
    };
    for (const Case& c : cases)
    {
        SVertexElement elements[SVertexStream::MAX_ELEMENTS];
        const int32_t count = c.stream->GetVertexDecl(elements);
        // This has to stop the test on a mismatch, as the loop below indexes the expected list
        // with the returned count.
        ASSERT_EQ(static_cast<int32_t>(c.elements.size()), count);
        uint32_t bytes = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(c.elements[i].first, elements[i].Type) << "element " << i;
            EXPECT_EQ(c.elements[i].second, elements[i].Usage) << "element " << i;
            bytes += SVertexElement::GetTypeSize(elements[i].Type);
        }
        EXPECT_EQ(c.stride, c.stream->GetStride());
        EXPECT_EQ(c.stride, bytes) << "the elements cover the vertex exactly";
        // The low 16 bits of the key carry the kind of resource: 15 for both vertex streams here,
        // 16 for the index stream in a later test.
        EXPECT_EQ(15u, c.stream->GetResourceKey() & 0xFFFFu);
        EXPECT_EQ(1u, c.stream->GetRevision());
        EXPECT_EQ(0u, c.stream->IsDynamic());
    }
}

TEST(SHWSkinningTest, VertexFieldsSitAtTheirByteOffsets)
{
    EXPECT_EQ(32u, offsetof(SHWSkeletalVertex, boneIndices));
    // The weights take the remaining 16 bytes: 36 + 16 is the plain stride of 52, and 60 + 16
    // below is the normal map stride of 76.
    EXPECT_EQ(36u, offsetof(SHWSkeletalVertex, weights));
    EXPECT_EQ(48u, offsetof(SHWNormalMapSkeletalVertex, texCoord));
    EXPECT_EQ(56u, offsetof(SHWNormalMapSkeletalVertex, boneIndices));
    EXPECT_EQ(60u, offsetof(SHWNormalMapSkeletalVertex, weights));
}

TEST(SHWSkinningTest, IndexStreamCountsAndCopiesSixteenBitIndices)
{
    SRawIndexStream indices;
    EXPECT_EQ(16u, indices.GetResourceKey() & 0xFFFFu);
    EXPECT_EQ(1u, indices.GetRevision());
    // A marker value: an empty stream must answer 0 and leave the destination as it was.
    uint16_t untouched = 0xBEEF;
    EXPECT_EQ(0, indices.GetData(&untouched));
    EXPECT_EQ(0xBEEF, untouched);

    indices.GetIndices() = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(6, indices.GetIndexCount());
    // The size is in bytes: 6 indices of 2 bytes each.
    EXPECT_EQ(12, indices.GetDataSize());
    std::vector<uint16_t> copy(6);
    EXPECT_EQ(1, indices.GetData(copy.data()));
    EXPECT_EQ(indices.GetIndices(), copy);
    indices.SetUsage(2);
    EXPECT_EQ(2u, indices.GetUsage());
}

TEST(SHWSkinningTest, ChunkDrawCopiesThePaletteInBoneListOrderAndDrawsItsTriangles)
{
    const SMatrix4 skinning[4] = {Translation(0.0f), Translation(1.0f), Translation(2.0f),
                                  Translation(3.0f)};
    // The bone list maps palette slots to skinning matrices: slot 0 takes matrix 3, slot 1 matrix
    // 1 and slot 2 matrix 2. The vertices' bone indices therefore refer to slots of this list and
    // not to bones of the skeleton.
    SHWSkinningVertexStream chunk = MakeChunk(7, 9, {3, 1, 2});
    TRecordingRenderInterface ri;
    EXPECT_EQ(1, SHWDrawChunk(&ri, chunk, skinning, 4, HW_SKINNED_VERTEX_TYPE));
    // The whole log is compared, so the order counts too: format, indices and bones must be set
    // before the draw. In the draw line the third number is the triangle count, 9 / 3 = 3, and the
    // fifth is the 7 vertices.
    EXPECT_EQ((Calls{"SetVertexFormat 12", "SetIndexStream", "SetBoneMatrices 3",
                     "DrawPrimitive 3 0 3 0 7 0"}),
              ri.Calls);
    ASSERT_EQ(3u, ri.Bones.size());
    EXPECT_EQ(3.0f, ri.Bones[0].m[12]);
    EXPECT_EQ(1.0f, ri.Bones[1].m[12]);
    EXPECT_EQ(2.0f, ri.Bones[2].m[12]);
    // The streams are compared by address: the chunk's own streams must reach the interface, not
    // copies of them.
    EXPECT_EQ(chunk.GetVertexStream(), ri.VertexStream);
    EXPECT_EQ(&chunk.GetIndexStream(), ri.IndexStream);
}

TEST(SHWSkinningTest, ChunkDrawEdges)
{
    const SMatrix4 skinning[2] = {Translation(5.0f), Translation(6.0f)};
    {
        // An empty bone list draws with a count of 0.
        SHWSkinningVertexStream chunk = MakeChunk(3, 3, {});
        TRecordingRenderInterface ri;
        EXPECT_EQ(1, SHWDrawChunk(&ri, chunk, skinning, 2, HW_SKINNED_VERTEX_TYPE));
        EXPECT_EQ((Calls{"SetBoneMatrices 0"}), ri.Of("SetBoneMatrices"));
    }
    {
        // More than 24 bones: the palette holds the first 24; a bone past the skinning
        // matrices gets the identity instead of a read past them.
        std::vector<uint32_t> bones(30, 1);
        // Bone 9 is out of range for the 2 matrices passed. Its slot must read 0 in m[12], which
        // neither real matrix has (5 and 6), while slot 23 refers to bone 1 and so reads 6.
        bones[0] = 9;
        SHWSkinningVertexStream chunk = MakeChunk(3, 3, bones);
        TRecordingRenderInterface ri;
        EXPECT_EQ(1, SHWDrawChunk(&ri, chunk, skinning, 2, HW_SKINNED_VERTEX_TYPE));
        ASSERT_EQ(24u, ri.Bones.size());
        EXPECT_EQ(0.0f, ri.Bones[0].m[12]);
        EXPECT_EQ(6.0f, ri.Bones[23].m[12]);
    }
    {
        // A refused vertex format skips the chunk.
        SHWSkinningVertexStream chunk = MakeChunk(3, 3, {0});
        TRecordingRenderInterface ri;
        ri.VertexFormatResult = 0;
        EXPECT_EQ(0, SHWDrawChunk(&ri, chunk, skinning, 2, HW_SKINNED_VERTEX_TYPE));
        // The format is the first call, so a refusal there leaves a log of one line: no indices,
        // bones or draw follow.
        EXPECT_EQ((Calls{"SetVertexFormat 12"}), ri.Calls);
    }
    {
        // So does a refused index stream.
        SHWSkinningVertexStream chunk = MakeChunk(3, 3, {0});
        TRecordingRenderInterface ri;
        ri.IndexStreamResult = 0;
        EXPECT_EQ(0, SHWDrawChunk(&ri, chunk, skinning, 2, HW_SKINNED_VERTEX_TYPE));
        EXPECT_TRUE(ri.Of("DrawPrimitive").empty());
    }
}

TEST(SHWSkinningTest, VertexTypeEighteenOnlyForNormalMapChunksOfAFlaggedInstance)
{
    SHWSkinningVertexStream plain;
    SHWNormalMapSkinningVertexStream normalMap;
    EXPECT_EQ(12u, SHWChunkVertexType(plain, 0));
    EXPECT_EQ(12u, SHWChunkVertexType(plain, 1));
    EXPECT_EQ(12u, SHWChunkVertexType(normalMap, 0));
    // Both conditions are needed: a normal map chunk with the flag at 0 falls back to type 12, and
    // the flag does nothing for a plain chunk.
    EXPECT_EQ(18u, SHWChunkVertexType(normalMap, 1));
}

TEST(SHWSkinningTest, HighlightColourFromThePassBits)
{
    struct Case
    {
        // The flags and alpha go into the pass, the two colours are the candidates the flags
        // choose from, and packed is the expected result as alpha, red, green, blue from the high
        // byte down. In the row 0x18, red is C0 + 80 = 140 hex and clamps to FF, green is 20 + 50
        // = 70 and blue 30 + 60 = 90.
        uint8_t flags;
        uint8_t alpha;
        uint32_t first;
        uint32_t second;
        uint32_t packed;
    };
    const Case cases[] = {
        {0x00, 0, 0xFF102030u, 0xFF405060u, 0xFF000000u},
        // Bit 3: the first colour plus (0, 0, 0, 1), the alpha clamped.
        {0x08, 0, 0x00102030u, 0xFF405060u, 0xFF102030u},
        // Bit 4 alone: the second colour added to (0, 0, 0, 1).
        {0x10, 0, 0x00102030u, 0x00405060u, 0xFF405060u},
        // Bits 3 and 4: summed and clamped to 1 per channel.
        {0x18, 0, 0x00C02030u, 0x00805060u, 0xFFFF7090u},
        // Bit 0: the alpha becomes byte 7 / 255.
        {0x09, 0x40, 0xFF102030u, 0u, 0x40102030u},
        {0x01, 0x80, 0u, 0u, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        SHWPassDesc pass;
        pass.flags = c.flags;
        pass.alpha = c.alpha;
        const SHWColor color = SHWHighlightColor(pass, c.first, c.second);
        EXPECT_EQ(TRecordingRenderInterface::Hex(c.packed),
                  TRecordingRenderInterface::Hex(SHWPackColor(color)))
            << "flags " << int(c.flags);
    }
    SHWPassDesc fade;
    fade.flags = SHWPassDesc::FADE;
    fade.alpha = 7;
    // Reads the alpha before packing, so the division by 255 is checked on the float itself.
    EXPECT_FLOAT_EQ(7.0f / 255.0f, SHWHighlightColor(fade, 0, 0).a);
}

TEST(SHWSkinningTest, PassDescriptionBytes)
{
    SHWPassDesc pass;
    pass.flags = 0x40;
    pass.blue = 1;
    pass.green = 2;
    pass.red = 3;
    pass.alpha = 4;
    uint8_t bytes[8];
    // The copy shows the fields as they lie in memory: flags at byte 0, then blue, green, red and
    // alpha from byte 4. Read as a little-endian word, those last four have the same order as a
    // packed colour, with alpha in the high byte.
    std::memcpy(bytes, &pass, sizeof(bytes));
    EXPECT_EQ(0x40, bytes[0]);
    EXPECT_EQ(1, bytes[4]);
    EXPECT_EQ(2, bytes[5]);
    EXPECT_EQ(3, bytes[6]);
    EXPECT_EQ(4, bytes[7]);
}

TEST(SHWSkinningTest, ReleaseHWSectionsReleasesEveryChunksKeysAndEmptiesTheLists)
{
    // The model is made on the heap because the test gives it up through Release() rather than by
    // leaving the scope.
    SSkeletalMeshLODModel& lod = *new SSkeletalMeshLODModel();
    std::vector<uint64_t> expected;
    lod.GetSections().resize(2);
    for (SHWMatSection& section : lod.GetSections())
    {
        section.chunks.push_back(std::make_unique<SHWSkinningVertexStream>());
        // The keys are noted before the release, since the chunks are gone from the lists
        // afterwards. The order matters in the comparison: vertex key then index key for each
        // chunk, plain sections before normal map ones, six keys in total.
        expected.push_back(section.chunks.back()->GetVertexStream()->GetResourceKey());
        expected.push_back(section.chunks.back()->GetIndexStream().GetResourceKey());
    }
    lod.GetNormalMapSections().resize(1);
    lod.GetNormalMapSections()[0].chunks.push_back(
        std::make_unique<SHWNormalMapSkinningVertexStream>());
    expected.push_back(
        lod.GetNormalMapSections()[0].chunks[0]->GetVertexStream()->GetResourceKey());
    expected.push_back(lod.GetNormalMapSections()[0].chunks[0]->GetIndexStream().GetResourceKey());

    TReleaseRecordingAdapter adapter;
    lod.ReleaseHWSections(&adapter);
    EXPECT_EQ(expected, adapter.Released);
    EXPECT_TRUE(lod.GetSections().empty());
    EXPECT_TRUE(lod.GetNormalMapSections().empty());
    lod.Release();
}

// No material class is registered in this program: the warm-up draws the plain texture only.
TEST(SHWSkinningTest, WarmUpWithoutMaterialClassesDrawsThePlainTextureOnly)
{
    PlainTexture texture;
    TRecordingRenderInterface ri;
    EXPECT_EQ(1, WarmUpSkinningShaders(&ri, &texture));
    EXPECT_EQ((std::vector<IMaterialSource*>{&texture}), ri.Materials);
    EXPECT_EQ((Calls{"SetVertexFormat 12"}), ri.Of("SetVertexFormat"));
    EXPECT_EQ((Calls{"SetBoneMatrices 1"}), ri.Of("SetBoneMatrices"));
    // One triangle of 3 vertices, drawn with a single identity bone, is enough for the warm-up.
    EXPECT_EQ((Calls{"DrawPrimitive 3 0 1 0 3 0"}), ri.Of("DrawPrimitive"));
    ASSERT_EQ(1u, ri.Bones.size());
    EXPECT_EQ(0, std::memcmp(&SMatrix4::IDENTITY, &ri.Bones[0], sizeof(SMatrix4)));
    ASSERT_EQ(1u, ri.Lights.size());
    EXPECT_EQ(SRenderLight::KIND_DIRECTIONAL, ri.Lights[0].Kind);
    EXPECT_EQ(0xFFFFFFFFu, ri.Lights[0].Color);
    EXPECT_EQ(-1.0f, ri.Lights[0].Direction[2]);
    EXPECT_EQ(500.0f, ri.Lights[0].Range);
    EXPECT_EQ((Calls{"SetAmbientColor FF3F3F3F"}), ri.Of("SetAmbientColor"));
    // Lighting is switched on for the draw and off again at the end, so the warm-up does not leave
    // it enabled.
    EXPECT_EQ((Calls{"SetLighting 1 0 0 0 none 0", "SetLighting 0 0 0 0 none 0"}),
              ri.Of("SetLighting"));

    TRecordingRenderInterface withoutTexture;
    // Without a texture the warm-up reports 0 and draws nothing.
    EXPECT_EQ(0, WarmUpSkinningShaders(&withoutTexture, nullptr));
    EXPECT_TRUE(withoutTexture.Of("DrawPrimitive").empty());
}
