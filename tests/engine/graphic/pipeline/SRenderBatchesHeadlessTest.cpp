/*
 * Runs the warm-ups, a skinned chunk, an emitter batch, a static mesh batch and the vegetation
 * batches on the GLES2 device, then checks recorded draw calls, read-back pixels and the GL error
 * flag. Work happens between BeginTargetFrame and EndTargetFrame, over a target cleared to blue so
 * that a missing draw shows. Batches using the dynamic buffers need a fixed order: Submit under
 * stream usage 1, Render under usage 2, then usage back to 0. Each test calls glGetError before
 * the part it checks, which takes away an error raised during setup.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWChunkDraw.h"
#include "engine/graphic/pipeline/SHWSkinningVertexStream.h"
#include "engine/graphic/pipeline/SHWSkinningWarmUp.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/graphic/pipeline/SStaticMeshBatchList.h"
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"
#include "engine/graphic/pipeline/SStaticMeshWarmUp.h"
#include "tests/engine/graphic/device/TDrawDevice.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/device/TSceneMaterialStandIns.h"
#include "tests/engine/graphic/pipeline/TEmitterFakes.h"
#include "tests/engine/graphic/pipeline/TRoseFakes.h"
#include "tests/engine/graphic/pipeline/TStaticMeshFakes.h"

// The render batches drawing through the real device (llvmpipe) into an RGBA target: what
// they draw is read back, the GL calls are recorded, and GL reports no error.
namespace
{
// The same opaque blue in two layouts: red, green, blue, alpha for comparing pixels, and one word
// with alpha in the top byte for clearing. Change both together, or the comparisons with the
// cleared target stop meaning anything.
const TRGBA CLEAR{0, 0, 255, 255};
constexpr uint32_t CLEAR_ARGB = 0xFF0000FFu;

// A sprite-free emitter of one screen-space quad of vertex type 1 (position, colour, texture
// coordinate) from x0 to x1, indexed as two triangles from its base vertex.
class QuadEmitter : public TEmitter
{
public:
    QuadEmitter(SGraphicObject* material, float x0, float x1) : m_x0(x0), m_x1(x1)
    {
        // The counts and the stride must agree with the arrays the two Fill methods copy: 4
        // vertices of 24 bytes and 6 indices.
        Material = material;
        Vertices = 4;
        Indices = 6;
        Stride = 24;
    }
    int32_t GetBatchVertexDecl(int32_t* records) override
    {
        // Three records of five integers each, which is why the array has 15 values and the method
        // returns 3.
        const int32_t decl[15] = {2, 0, 0, 0, 0, 9, 10, 0, 0, 0, 1, 5, 0, 0, 0};
        std::memcpy(records, decl, sizeof(decl));
        return 3;
    }
    // Returns the bytes written, 4 * 24 = 96. With less room it writes nothing and returns 0, so a
    // partial quad never reaches the buffer.
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override
    {
        struct Vertex
        {
            float position[3];
            uint32_t color;
            float texCoord[2];
        };
        static_assert(sizeof(Vertex) == 24, "vertex type 1 is 24 bytes");
        // Corners run bottom left, top left, bottom right, top right. The texture coordinate is
        // the same for all four, so the quad shows one texel's colour throughout.
        const Vertex quad[4] = {{{m_x0, -1.0f, 0.0f}, 0xFFFFFFFFu, {0.5f, 0.5f}},
                                {{m_x0, 1.0f, 0.0f}, 0xFFFFFFFFu, {0.5f, 0.5f}},
                                {{m_x1, -1.0f, 0.0f}, 0xFFFFFFFFu, {0.5f, 0.5f}},
                                {{m_x1, 1.0f, 0.0f}, 0xFFFFFFFFu, {0.5f, 0.5f}}};
        if (capacity < sizeof(quad))
            return 0;
        std::memcpy(destination, quad, sizeof(quad));
        return sizeof(quad);
    }
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override
    {
        // Indices count from the emitter's place in the shared vertex buffer: with Base 4 they are
        // 4, 5, 6, 6, 5, 7. They are 16 bits wide, so Base + 3 has to stay within 65535.
        const uint16_t b = static_cast<uint16_t>(Base);
        const uint16_t indices[6] = {
            b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
        if (capacity < sizeof(indices))
            return 0;
        std::memcpy(destination, indices, sizeof(indices));
        return sizeof(indices);
    }

private:
    float m_x0;
    float m_x1;
};

class SRenderBatchesHeadlessTest : public TDrawTest
{
protected:
    // The placeholder goes first, before the base fixture takes down what it set up.
    void TearDown() override
    {
        ReleaseStaticMeshPlaceholder();
        TDrawTest::TearDown();
    }

    // A one-texel texture of the colour, kept by the fixture.
    TStandInTexture* Texture(uint64_t key, TRGBA colour)
    {
        Texel(key, colour.r, colour.g, colour.b, colour.a);
        // Relies on Texel appending to m_textures, so the last entry is the one just made. The
        // pointer is borrowed; the fixture keeps ownership.
        return m_textures.back().get();
    }
};
} // namespace

// Every shape's materials are made from the stand-ins; the corrosion stand-in has no texture of
// its own, so the device refuses it and that one shape is skipped.
TEST_F(SRenderBatchesHeadlessTest, WarmUpDrawsItsShapesWithoutAGLError)
{
    BeginTargetFrame();
    ClearFrame(CLEAR_ARGB);
    TStandInTexture* white = Texture(0x5001, TRGBA{255, 255, 255, 255});
    glGetError();
    TGLRecorder recorder;
    EXPECT_EQ(4, WarmUpSkinningShaders(&RI(), white));
    EXPECT_EQ(1, WarmUpStaticMeshShader(&RI(), white));
    // One indexed draw for each shape warmed: 4 skinned plus 1 static mesh.
    EXPECT_EQ(5u, recorder.CallsOf("glDrawElements").size());
    EndTargetFrame();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Draws the same vertices twice and changes only the chunk's bone list in between, so a different
// picture can only come from the matrix that list selects.
TEST_F(SRenderBatchesHeadlessTest, SkinnedChunkDrawsThroughItsBonePalette)
{
    BeginTargetFrame();
    const TRGBA texel{200, 40, 90, 255};
    TStandInTexture* texture = Texture(0x5002, texel);
    SHWSkinningVertexStream chunk;
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& corner : corners)
    {
        SHWSkeletalVertex vertex{};
        vertex.position[0] = corner[0];
        vertex.position[1] = corner[1];
        vertex.normal[2] = -1.0f;
        vertex.texCoord[0] = 0.5f;
        vertex.texCoord[1] = 0.5f;
        // All the weight is on the first bone slot, so a single matrix decides where the quad
        // lands.
        vertex.weights[0] = 1.0f;
        chunk.GetVertices().AppendVertices(&vertex, 1);
    }
    chunk.GetIndexStream().GetIndices() = {0, 1, 2, 2, 1, 3};
    // The bone list maps the chunk's own slots to the instance's matrices: slot 0 takes matrix 1,
    // the identity.
    chunk.GetBones() = {1};
    // Bone 1 of the instance's matrices stays in place; bone 0 would move the quad away.
    const SMatrix4 skinning[2] = {TTranslation(5.0f, 0.0f, 0.0f), SMatrix4::IDENTITY};

    ClearFrame(CLEAR_ARGB);
    // SHWDrawChunk is given no material, so it has to be set beforehand; the second draw below
    // relies on this one too.
    ASSERT_EQ(1, RI().SetMaterial(texture));
    glGetError();
    EXPECT_EQ(1, SHWDrawChunk(&RI(), chunk, skinning, 2, HW_SKINNED_VERTEX_TYPE));
    EXPECT_EQ(texel, Pixel());

    ClearFrame(CLEAR_ARGB);
    // Slot 0 now takes matrix 0. Shifted by 5, the quad spans x from 4 to 6, past the clip range
    // that ends at 1.
    chunk.GetBones() = {0};
    EXPECT_EQ(1, SHWDrawChunk(&RI(), chunk, skinning, 2, HW_SKINNED_VERTEX_TYPE));
    EXPECT_EQ(CLEAR, Pixel()) << "moved off the target by its bone";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EndTargetFrame();
}

TEST_F(SRenderBatchesHeadlessTest, EmittersOfOneMaterialDrawWithOneCallFromTheDynamicBuffers)
{
    BeginTargetFrame();
    ClearFrame(CLEAR_ARGB);
    const TRGBA texel{30, 220, 60, 255};
    TStandInTexture* texture = Texture(0x5003, texel);
    QuadEmitter left(texture, -1.0f, 0.0f);
    QuadEmitter right(texture, 0.0f, 1.0f);
    SEmitterBatch batch;
    // Batching has to be on before the emitters are added, so that two with the same material
    // share one record.
    batch.SetBatching(1);
    batch.AddEmitter(SEmitterBatch::KIND_RIBBON, &left, nullptr);
    batch.AddEmitter(SEmitterBatch::KIND_RIBBON, &right, nullptr);
    ASSERT_EQ(1u, batch.GetRecordCount());

    glGetError();
    TGLRecorder recorder;
    // Both streams switch usage together: the emitters' data is submitted under 1 and drawn under
    // 2. The final 0 keeps the setting from leaking into later draws.
    RI().SetVertexStreamUsage(1, 0);
    RI().SetIndexStreamUsage(1, 0);
    batch.Submit(&RI(), nullptr, 0, 0);
    RI().SetVertexStreamUsage(2, 0);
    RI().SetIndexStreamUsage(2, 0);
    batch.Render(&RI(), nullptr, 0, 0);
    RI().SetVertexStreamUsage(0, 0);
    RI().SetIndexStreamUsage(0, 0);
    const std::vector<TGLCall> draws = recorder.CallsOf("glDrawElements");
    ASSERT_EQ(1u, draws.size());
    // The second argument of glDrawElements is the index count: 2 quads * 6 indices = 12.
    EXPECT_EQ(12.0, draws[0].args[1]) << "both quads in one draw";
    // One probe at a quarter of the width, inside the left quad, and one at three quarters, inside
    // the right. A wrong base vertex would leave one of them blue.
    EXPECT_EQ(texel, Pixel(TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 2));
    EXPECT_EQ(texel, Pixel(3 * TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 2));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EndTargetFrame();
}

TEST_F(SRenderBatchesHeadlessTest, StaticMeshBatchDrawsItsVisibleElement)
{
    BeginTargetFrame();
    ClearFrame(CLEAR_ARGB);
    const TRGBA texel{120, 60, 10, 255};
    TStandInTexture* texture = Texture(0x5004, texel);
    TStaticMeshInstance instance;
    // Two triangles over four vertices, matching the six indices and four corners filled in below.
    instance.AddPart(2, 4);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        instance.Vertices[i].position = {corners[i][0], corners[i][1], 0.0f};
        instance.Vertices[i].texCoord[1] = 0.5f;
    }
    instance.Triangles = {0, 1, 2, 2, 1, 3};
    SStaticMeshBatchList list;
    list.batches.push_back(std::make_unique<SStaticMeshBatch>(texture, -1, Adapter()));
    ASSERT_EQ(0, list.batches[0]->AddElement(&instance, 0));
    // Visibility is set by hand here: the one batch is marked visible and its positions hold 0,
    // the value AddElement returned.
    list.visible = {1};
    list.descs.resize(1);
    list.descs[0].positions = {0};

    glGetError();
    TGLRecorder recorder;
    RenderStaticMeshBatches(&list, &RI(), nullptr, 1);
    EXPECT_EQ(1u, recorder.CallsOf("glDrawElements").size());
    // Checks only that something was drawn over the blue, not which colour came out.
    EXPECT_FALSE(CLEAR == Pixel()) << "the batch drew over the cleared target";
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EndTargetFrame();
}

TEST_F(SRenderBatchesHeadlessTest, VegetationDrawsEachGroupFromTheDynamicBuffer)
{
    BeginTargetFrame();
    ClearFrame(CLEAR_ARGB);
    TStandInTexture* texture = Texture(0x5005, TRGBA{255, 255, 255, 255});
    TRoseHost host;
    SHWTerrainRoseBatch terrain(&host);
    SHWStaticMeshRoseVertexStreamBatch bushes(&host);
    std::vector<STerrainBlade> blades(3);
    std::memset(blades.data(), 0, blades.size() * sizeof(STerrainBlade));
    for (STerrainBlade& blade : blades)
    {
        blade.width = 1.0f;
        blade.height = 1.0f;
        blade.axis = {1.0f, 0.0f, 0.0f};
        blade.color = 0xFFFFFFFFu;
    }
    terrain.BeginGroup(texture, 0);
    terrain.AddBlades(blades.data(), 3 * 160, 9);
    std::vector<SRoseBill> plants(2);
    bushes.AddRoseBush(SRosebush{&plants, texture, 0});

    glGetError();
    TGLRecorder recorder;
    RI().SetVertexStreamUsage(1, 0);
    // Both batches submit before either one renders, so the vertices of the first must survive the
    // second's submission.
    terrain.Submit(&RI(), nullptr, 0);
    bushes.Submit(&RI(), nullptr, 0);
    RI().SetVertexStreamUsage(2, 0);
    terrain.Render(&RI(), nullptr, 0);
    bushes.Render(&RI(), nullptr, 0);
    RI().SetVertexStreamUsage(0, 0);
    const std::vector<TGLCall> draws = recorder.CallsOf("glDrawArrays");
    ASSERT_EQ(2u, draws.size());
    // The third argument of glDrawArrays is the vertex count. Both come to 18 a plant: 3 blades
    // give 54 and 2 rose bills give 36.
    EXPECT_EQ(54.0, draws[0].args[2]);
    EXPECT_EQ(36.0, draws[1].args[2]);
    // Once rendered, both batches are empty again and ready for the next frame.
    EXPECT_EQ(0u, terrain.GetTotalVertices());
    EXPECT_EQ(0u, bushes.GetTotalVertices());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EndTargetFrame();
}
