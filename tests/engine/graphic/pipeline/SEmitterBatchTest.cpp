/*
 * Checks how SEmitterBatch gathers particle emitters into records, fills the vertex and index
 * streams of those records and draws them. AddEmitter joins an emitter to a fitting record or
 * opens a new one, Submit adds the held-back draw-last emitters and updates the streams, and
 * Render draws the records and empties the batch. The records keep plain pointers to the emitters,
 * so the tests own the emitters and keep them alive until the batch is done with them. A recording
 * render interface turns calls into text lines, which makes their order and arguments comparable.
 */
#include "engine/graphic/pipeline/SEmitterBatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/graphic/device/TSceneMaterialStandIns.h"
#include "tests/engine/graphic/pipeline/TEmitterFakes.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"

namespace
{
using Calls = std::vector<std::string>;
constexpr uint32_t VERTEX_BUFFER = 0;
constexpr uint32_t INDEX_BUFFER = 0;

// The key decides whether two different material objects count as alike: equal keys may share a
// record, different ones may not. Tests hold the returned pointer while emitters are given the raw
// one.
template <class T> TStandInPtr<T> Make(uint32_t key)
{
    TStandInPtr<T> material = TMakeStandIn<T>("particle");
    material->BatchKey = key;
    return material;
}

std::unique_ptr<TEmitter> Emitter(SGraphicObject* material, uint32_t vertices = 4,
                                  uint32_t indices = 6)
{
    auto emitter = std::make_unique<TEmitter>();
    emitter->Material = material;
    emitter->Vertices = vertices;
    emitter->Indices = indices;
    return emitter;
}

class SEmitterBatchTest : public ::testing::Test
{
protected:
    // Declared before the batch, so it is built first and destroyed last, and it can collect the
    // lines the batch logs.
    TResourceHost m_host;
    SEmitterBatch m_batch;
};
} // namespace

TEST_F(SEmitterBatchTest, EmittersOfOneKindAndAlikeMaterialsShareARecord)
{
    auto a = Make<TStandInParticleMaterial>(7);
    auto b = Make<TStandInParticleMaterial>(7);
    auto c = Make<TStandInParticleMaterial>(8);
    auto first = Emitter(a.get(), 4, 6);
    auto sameObject = Emitter(a.get(), 3, 3);
    auto sameRule = Emitter(b.get(), 5, 9);
    auto otherKey = Emitter(c.get());
    auto otherKind = Emitter(a.get());
    auto noMaterial = Emitter(nullptr);
    // The first three share record 0, by the same object or an equal key. The other key opens
    // record 1, the other kind record 2, and the emitter without a material is left out.
    m_batch.AddEmitter(3, first.get(), nullptr);
    m_batch.AddEmitter(3, sameObject.get(), nullptr);
    m_batch.AddEmitter(3, sameRule.get(), nullptr);
    m_batch.AddEmitter(3, otherKey.get(), nullptr);
    m_batch.AddEmitter(4, otherKind.get(), nullptr);
    m_batch.AddEmitter(3, noMaterial.get(), nullptr);
    ASSERT_EQ(3u, m_batch.GetRecordCount());
    const SEmitterBatchElem& shared = m_batch.GetRecord(0);
    EXPECT_EQ(3u, shared.nodes.size());
    // The sums run over the three joined emitters: 4 + 3 + 5 vertices and 6 + 3 + 9 indices.
    EXPECT_EQ(12u, shared.vertexCount);
    EXPECT_EQ(18u, shared.indexCount);
    EXPECT_EQ(10u, shared.vertexType);
    // The record keeps the material of the emitter that opened it, not that of a later one with an
    // equal key.
    EXPECT_EQ(static_cast<SGraphicObject*>(a.get()), shared.material);
    EXPECT_EQ(1u, m_batch.GetRecord(2).vertexType);

    // A different texture keeps two otherwise alike materials apart.
    auto texture = Make<TStandInParticleMaterial>(0);
    // The key of b is still 7, so only the texture can part it from record 0, which was opened
    // with a.
    b->Texture = texture.get();
    auto apart = Emitter(b.get());
    m_batch.AddEmitter(3, apart.get(), nullptr);
    EXPECT_EQ(4u, m_batch.GetRecordCount());
}

TEST_F(SEmitterBatchTest, VertexTypesByKind)
{
    // The index is the emitter kind. The same numbers reappear as the first argument of
    // SetVertexStream in the render test.
    const uint32_t types[] = {9, 1, 8, 10, 1, 1};
    for (uint32_t kind = 0; kind < 6; ++kind)
        EXPECT_EQ(types[kind], SEmitterBatch::VertexTypeOf(kind)) << "kind " << kind;
}

TEST_F(SEmitterBatchTest, NoiseMaterialsStayAloneAndCorrosionRecordsAreNeverJoined)
{
    auto noise = Make<TStandInNoiseParticleMaterial>(1);
    auto corrosion = Make<TStandInCorrosionParticleMaterial>(1);
    auto n1 = Emitter(noise.get());
    auto n2 = Emitter(noise.get());
    auto c1 = Emitter(corrosion.get());
    auto c2 = Emitter(corrosion.get());
    auto unbatchable = Emitter(corrosion.get());
    // The flag does not drop the emitter: it still gets a record, which it has to itself.
    unbatchable->Flags = IEmitter::BATCH_UNBATCHABLE;
    for (TEmitter* e : {n1.get(), n2.get(), c1.get(), c2.get(), unbatchable.get()})
        m_batch.AddEmitter(3, e, nullptr);
    ASSERT_EQ(5u, m_batch.GetRecordCount());
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(1u, m_batch.GetRecord(i).nodes.size()) << "record " << i;
}

TEST_F(SEmitterBatchTest, ARecordHoldsAtMost65534Indices)
{
    auto material = Make<TStandInParticleMaterial>(1);
    // 65000 + 534 reaches the limit of 65534 exactly and still fits; three more would make 65537,
    // so the last emitter opens a second record although kind and material match.
    auto big = Emitter(material.get(), 100, 65000);
    auto fits = Emitter(material.get(), 10, 534);
    auto over = Emitter(material.get(), 1, 3);
    m_batch.AddEmitter(4, big.get(), nullptr);
    m_batch.AddEmitter(4, fits.get(), nullptr);
    EXPECT_EQ(1u, m_batch.GetRecordCount());
    EXPECT_EQ(65534u, m_batch.GetRecord(0).indexCount);
    m_batch.AddEmitter(4, over.get(), nullptr);
    ASSERT_EQ(2u, m_batch.GetRecordCount());
    EXPECT_EQ(1u, m_batch.GetRecord(1).nodes.size());
}

TEST_F(SEmitterBatchTest, The129thRecordIsDroppedWithAWarning)
{
    std::vector<TStandInPtr<TStandInParticleMaterial>> materials;
    std::vector<std::unique_ptr<TEmitter>> emitters;
    for (uint32_t i = 0; i < 129; ++i)
    {
        // A key of its own for each material forces one record per emitter: keys 0 to 127 fill the
        // 128 records and key 128 finds no room. Growing the vector moves the smart pointers, not
        // the materials, so the raw pointers in the emitters stay valid.
        materials.push_back(Make<TStandInParticleMaterial>(i));
        emitters.push_back(Emitter(materials.back().get()));
        m_batch.AddEmitter(3, emitters.back().get(), nullptr);
    }
    EXPECT_EQ(128u, m_batch.GetRecordCount());
    EXPECT_EQ((std::vector<std::string>{"Tolvek Graphic Warning: Effect Batch Max!"}),
              m_host.TakeLines());
    // Joining an existing record still works.
    auto joins = Emitter(materials[0].get());
    m_batch.AddEmitter(3, joins.get(), nullptr);
    // Key 0 matches record 0, so the full table does not matter. The earlier TakeLines emptied the
    // log, so an empty one here means that joining gave no new warning.
    EXPECT_EQ(2u, m_batch.GetRecord(0).nodes.size());
    EXPECT_TRUE(m_host.TakeLines().empty());
}

TEST_F(SEmitterBatchTest, DrawLastEmittersGetRecordsOfTheirOwnAfterAllOthers)
{
    auto material = Make<TStandInParticleMaterial>(1);
    auto last = Emitter(material.get());
    last->Flags = IEmitter::BATCH_DRAW_LAST;
    auto plain = Emitter(material.get());
    auto later = Emitter(material.get());
    // The draw-last emitter is added first on purpose, so that its place at the end cannot come
    // from the order of adding.
    m_batch.AddEmitter(3, last.get(), nullptr);
    m_batch.AddEmitter(3, plain.get(), nullptr);
    m_batch.AddEmitter(3, later.get(), nullptr);
    // Only the two plain emitters are counted, in one shared record; the draw-last one is held
    // back until Submit.
    EXPECT_EQ(1u, m_batch.GetRecordCount());

    TRecordingRenderInterface ri;
    m_batch.Submit(&ri, nullptr, VERTEX_BUFFER, INDEX_BUFFER);
    ASSERT_EQ(2u, m_batch.GetRecordCount());
    EXPECT_EQ(2u, m_batch.GetRecord(0).nodes.size());
    ASSERT_EQ(1u, m_batch.GetRecord(1).nodes.size());
    EXPECT_EQ(last.get(), m_batch.GetRecord(1).nodes[0].emitter);
    // Submit updates both streams once per record, the record it has just appended included.
    EXPECT_EQ((Calls{"UpdateVertexStream 0", "UpdateIndexStream 0", "UpdateVertexStream 0",
                     "UpdateIndexStream 0"}),
              ri.Calls);
}

TEST_F(SEmitterBatchTest, FillsWriteEachNodeAfterTheLastWithIndicesFromItsBaseVertex)
{
    auto material = Make<TStandInParticleMaterial>(1);
    auto a = Emitter(material.get(), 4, 3);
    auto b = Emitter(material.get(), 6, 3);
    auto c = Emitter(material.get(), 5, 3);
    // Each emitter fills its room with its own marker byte, which shows where in the buffer its
    // part begins.
    a->Marker = 0x11;
    b->Marker = 0x22;
    c->Marker = 0x33;
    m_batch.AddEmitter(3, a.get(), nullptr);
    m_batch.AddEmitter(3, b.get(), nullptr);
    m_batch.AddEmitter(3, c.get(), nullptr);
    // The second emitter grew after it joined: it is given room for what it counted only.
    b->Vertices = 60;
    // When it joined, b counted 6 vertices and 3 indices. Sizes and offsets must keep to these, or
    // b would write over c's part and past the end of the buffers.
    b->Indices = 30;

    const SEmitterBatchElem& record = m_batch.GetRecord(0);
    // GetRecord hands out a const reference; the casts give the test the streams as objects it can
    // pull data from directly.
    SEffectBatchVertexStream& vertices = const_cast<SEmitterBatchElem&>(record).vertices;
    SEffectBatchIndexStream& indices = const_cast<SEmitterBatchElem&>(record).indices;
    // 4 + 6 + 5 = 15 vertices of 16 bytes each. So b starts at vertex 4 and c at vertex 4 + 6 =
    // 10, which are the byte offsets checked below.
    ASSERT_EQ(15 * 16, vertices.GetDataSize());
    EXPECT_EQ(16u, vertices.GetStride());
    std::vector<uint8_t> vertexBytes(static_cast<size_t>(vertices.GetDataSize()));
    EXPECT_EQ(1, vertices.GetData(vertexBytes.data()));
    EXPECT_EQ(0x11, vertexBytes[0]);
    EXPECT_EQ(0x22, vertexBytes[4 * 16]);
    EXPECT_EQ(0x33, vertexBytes[10 * 16]);
    EXPECT_EQ(0x33, vertexBytes.back());
    EXPECT_EQ((std::vector<uint32_t>{6 * 16}), b->VertexRoom);

    ASSERT_EQ(9, indices.GetIndexCount());
    std::vector<uint16_t> indexData(9);
    EXPECT_EQ(1, indices.GetData(indexData.data()));
    // The base vertex passed to each emitter is the sum of the vertices counted before it: 0, 4
    // and 10. Taking b's grown 60 would have given c 64.
    EXPECT_EQ((std::vector<uint32_t>{0}), a->Owners);
    EXPECT_EQ((std::vector<uint32_t>{4}), b->Owners);
    EXPECT_EQ((std::vector<uint32_t>{10}), c->Owners);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 4, 5, 6, 10, 11, 12}), indexData);

    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(2, vertices.GetVertexDecl(elements));
    EXPECT_EQ(9, elements[1].Type);
    EXPECT_EQ(10, elements[1].Usage);
}

TEST_F(SEmitterBatchTest, RenderDrawsEachKindThenEmpties)
{
    auto material = Make<TStandInParticleMaterial>(1);
    auto sprite = Make<TStandInParticleMaterial>(2);
    // The counts lead to the primitive counts expected below: 8 vertices make 4 lines, 9 indices 3
    // triangles, 6 indices 2 triangles and 5 vertices 5 points.
    auto spark = Emitter(material.get(), 8, 0);
    auto mesh = Emitter(material.get(), 6, 9);
    mesh->Mesh = 1;
    auto notMesh = Emitter(material.get(), 6, 9);
    auto ribbon = Emitter(material.get(), 4, 6);
    auto points = Emitter(material.get(), 5, 0);
    points->Sprite = sprite.get();
    m_batch.AddEmitter(1, spark.get(), nullptr);
    m_batch.AddEmitter(2, mesh.get(), nullptr);
    m_batch.AddEmitter(4, ribbon.get(), nullptr);
    m_batch.AddEmitter(0, points.get(), nullptr);
    m_batch.SetBatching(1);

    class Recorder : public TRecordingRenderInterface
    {
    public:
        int32_t SetDynamicIndexStream(SIndexStream* stream, uint32_t slot) override
        {
            // The 24 bytes stand for 12 indices of 16 bits, and that 12 turns up as the start
            // index in the indexed draws. Render must therefore read the offset after this call,
            // not before it.
            stream->SetStartOffset(24);
            return TRecordingRenderInterface::SetDynamicIndexStream(stream, slot);
        }
    } ri;
    // Different numbers for the two buffers make a swap visible in the recorded lines; Render gets
    // the same pair.
    m_batch.Submit(&ri, nullptr, 5, 6);
    // Drops the stream updates recorded by Submit, so that the comparison covers Render's calls
    // alone.
    ri.Calls.clear();
    m_batch.Render(&ri, nullptr, 5, 6);
    // The records are drawn in the order they were added. Those without indices unbind the index
    // stream, and the indexed ones bind the dynamic one before the material.
    EXPECT_EQ((Calls{// the spark lines
                     "SetVertexStream 1 5", "SetIndexStream none", "SetLighting 0 0 0 0 none 0",
                     "SetTransform 0", "SetMaterial", "DrawPrimitive 1 0 4 0 8 0",
                     // the mesh
                     "SetVertexStream 8 5", "SetLighting 0 0 0 0 none 0", "SetTransform 0",
                     "SetDynamicIndexStream 6", "SetMaterial", "DrawPrimitive 3 0 3 12 6 0",
                     // the ribbon
                     "SetVertexStream 1 5", "SetLighting 0 0 0 0 none 0", "SetTransform 0",
                     "SetDynamicIndexStream 6", "SetMaterial", "DrawPrimitive 3 0 2 12 4 0",
                     // the sprites
                     "SetVertexStream 9 5", "SetIndexStream none", "SetLighting 0 0 0 0 none 0",
                     "SetTransform 0", "SetMaterial", "DrawPrimitive 0 0 5 0 5 0"}),
              ri.Calls);
    // The sprites were drawn last, and with the emitter's Sprite material in place of its
    // Material.
    EXPECT_EQ(static_cast<IMaterialSource*>(sprite.get()), ri.Materials.back());
    EXPECT_EQ((std::vector<SGraphicObject*>{material.get()}), mesh->Applied);
    EXPECT_EQ(1, m_batch.IsBatching()) << "restored after the draw";
    // Render leaves the batch empty, so the next emitter added becomes record 0 again.
    EXPECT_EQ(0u, m_batch.GetRecordCount());

    // A mesh record whose first emitter is no mesh emitter draws nothing.
    m_batch.AddEmitter(2, notMesh.get(), nullptr);
    TRecordingRenderInterface plain;
    // The record's vertex stream is bound before the emitter turns out to be no mesh, so that one
    // call remains and neither material nor draw follows.
    m_batch.Render(&plain, nullptr, 5, 6);
    EXPECT_EQ((Calls{"SetVertexStream 8 5"}), plain.Calls);
}
