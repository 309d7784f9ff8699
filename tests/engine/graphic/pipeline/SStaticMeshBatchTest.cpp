/*
 * Exercises static mesh batches on fakes, without a device. Parts of mesh instances are added to a
 * batch as elements, whose vertices and indices the batch lays end to end and then hands out as
 * stream data. The render function takes a list of such batches, draws those flagged visible and
 * consumes the flags, while a recording interface keeps the calls as strings to compare. The list
 * also carries seen instances, which a render with a view empties. Each test builds its own
 * batches and instances, so nothing carries over between tests.
 */
#include "engine/graphic/pipeline/SStaticMeshBatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SStaticMeshBatchList.h"
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"
#include "tests/engine/graphic/pipeline/TStaticMeshFakes.h"

namespace
{
using StaticCalls = std::vector<std::string>;

using BatchMaterial = TStandInPtr<TStandInBitmapMaterial>;
// Passed as the last argument of every render call here. It comes back in the recorded
// "SetDynamicIndexStream 1" when several elements are drawn together.
constexpr uint32_t SUBSET_BUFFER = 1;

BatchMaterial LoadedMaterial()
{
    BatchMaterial material = TMakeStandIn<TStandInBitmapMaterial>("batch");
    material->LoadOverlapped(0);
    material->EndLoad(1);
    material->LoadRequests.clear();
    return material;
}

// A batch list of one batch over `instances` parts, each visible when listed in `visible`.
struct Fixture
{
    // The list's batches, visible and descs are parallel arrays: one index names the same batch in
    // all three, so Add must grow them together.
    SStaticMeshBatchList list;
    // The returned pointer stays valid when more batches are added, because the vector moves only
    // the owning pointers and not the batches. The list keeps ownership.
    SStaticMeshBatch* Add(SGraphicObject* material)
    {
        list.batches.push_back(std::make_unique<SStaticMeshBatch>(material, -1, nullptr));
        list.visible.push_back(0);
        list.descs.emplace_back();
        return list.batches.back().get();
    }
    // The batch must have been added already, since its index is not checked. Positions are
    // indices into that batch's elements, not into an instance's parts. Rendering clears the
    // visible flag, so a second pass needs another Show.
    void Show(uint32_t batch, std::vector<uint32_t> positions, SVector3 reference)
    {
        list.visible[batch] = 1;
        list.descs[batch].positions = std::move(positions);
        list.descs[batch].reference = reference;
    }
};

class SStaticMeshBatchTest : public ::testing::Test
{
protected:
    // The grey placeholder outlives a single render call, so it is released here, while m_host
    // still exists; fixture members are destroyed only after TearDown.
    void TearDown() override { ReleaseStaticMeshPlaceholder(); }

    TResourceHost m_host;
};
} // namespace

// AddElement returns the new element's position, or -1 when it refuses the part. The second part
// starts where the first ends: 2 triangles make 6 indices, so firstIndex is 6, and 4 vertices put
// its 5 vertices at 4 to 8.
TEST_F(SStaticMeshBatchTest, AddElementPlacesPartsOneAfterTheOther)
{
    BatchMaterial material = LoadedMaterial();
    SStaticMeshBatch batch(material.get(), 3, nullptr);
    TStaticMeshInstance instance;
    const uint32_t first = instance.AddPart(2, 4);
    const uint32_t second = instance.AddPart(3, 5);
    const uint32_t empty = instance.AddPart(0, 3);
    EXPECT_EQ(0, batch.AddElement(&instance, first));
    EXPECT_EQ(1, batch.AddElement(&instance, second));
    EXPECT_EQ(-1, batch.AddElement(&instance, empty)) << "no triangles";
    EXPECT_EQ(-1, batch.AddElement(&instance, 9)) << "no such part";
    EXPECT_EQ(-1, batch.AddElement(nullptr, 0));
    instance.Mesh = 0;
    EXPECT_EQ(-1, batch.AddElement(&instance, first)) << "no mesh";

    const SStaticMeshBatchElement& e = batch.GetElements()[1];
    EXPECT_EQ(6u, e.firstIndex);
    EXPECT_EQ(3u, e.triangleCount);
    EXPECT_EQ(4u, e.firstVertex);
    EXPECT_EQ(8u, e.lastVertex);
    // Five triangles of three 16-bit indices are 30 bytes, so the refused parts added nothing to
    // the totals.
    EXPECT_EQ(30u, batch.GetIndexBytes());
    EXPECT_EQ(9u * 40u, batch.GetVertexBytes());
    EXPECT_EQ(9u, batch.GetVertexCount());
    // One reference is the test's own pointer, the other the batch's.
    EXPECT_EQ(2u, material->GetRefCount()) << "the batch holds the material";
}

TEST_F(SStaticMeshBatchTest, AnElementEndingPastVertex65535IsRefused)
{
    SStaticMeshBatch batch(nullptr, -1, nullptr);
    TStaticMeshInstance instance;
    instance.Parts.push_back({0, 1, 0, 65535});
    instance.Parts.push_back({0, 1, 0, 1});
    instance.Parts.push_back({0, 1, 0, 2});
    // All three parts share this one triangle. Only their vertex counts, the last number of each
    // part, matter to the limit.
    instance.Triangles = {0, 0, 0};
    EXPECT_EQ(0, batch.AddElement(&instance, 0));
    // The next part would start at vertex 65,535: one vertex ends there, two would end at
    // 65,536.
    EXPECT_EQ(-1, batch.AddElement(&instance, 2));
    // Accepted after a refusal, which shows that the refused part did not move the next start
    // vertex.
    EXPECT_EQ(1, batch.AddElement(&instance, 1));
    EXPECT_EQ(65535u, batch.GetElements()[1].lastVertex);
    EXPECT_EQ(-1, batch.AddElement(&instance, 1));
}

// The plain part takes vertices 0 to 2, so the mirrored one is based at 3. Its triangles 0 1 2 and
// 1 2 3 become 3 4 5 and 4 5 6, then are reversed to 5 4 3 and 6 5 4 to keep their facing under
// mirroring.
TEST_F(SStaticMeshBatchTest, FullIndexDataIsRebasedAndMirroredWindingFlipped)
{
    SStaticMeshBatch batch(nullptr, -1, nullptr);
    TStaticMeshInstance plain;
    TStaticMeshInstance mirrored;
    mirrored.Mirrored = 1;
    plain.AddPart(1, 3);
    mirrored.AddPart(1, 1); // a part that is not the mesh's first
    const uint32_t part = mirrored.AddPart(2, 4);
    batch.AddElement(&plain, 0);
    batch.AddElement(&mirrored, part);
    batch.BuildIndexData();
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 5, 4, 3, 6, 5, 4}),
              batch.GetIndexData().GetIndices());
    EXPECT_EQ(2u, batch.GetIndexData().GetRevision());
}

TEST_F(SStaticMeshBatchTest, VerticesAreFilledInWorldSpaceWithTheLightMapPlacement)
{
    SStaticMeshBatch batch(nullptr, -1, nullptr);
    TStaticMeshInstance instance;
    instance.AddPart(1, 3);
    instance.Matrix.m[12] = 100.0f;
    instance.Matrix.m[5] = 2.0f;  // y scaled: the normal is not renormalised
    instance.Matrix.m[15] = 2.0f; // w 2 halves the point
    instance.Scale[0] = 0.5f;
    instance.Offset[1] = 0.25f;
    batch.AddElement(&instance, 0);
    // With a single coordinate set there is no light map placement to apply, so this instance's
    // vertices, 3 to 5, are expected to carry zeros there.
    TStaticMeshInstance noSecondSet;
    noSecondSet.CoordinateSets = 1;
    noSecondSet.AddPart(1, 3);
    batch.AddElement(&noSecondSet, 0);

    SStaticMeshBatchVertexStream& stream = batch.GetVertexStream();
    EXPECT_EQ(40u, stream.GetStride());
    // GetData is given no capacity, so the buffer must hold the whole stream: 6 vertices of 40
    // bytes. The size is asserted before anything is written.
    std::vector<SStaticMeshBatchVertex> vertices(6);
    ASSERT_EQ(int32_t(vertices.size() * 40), stream.GetDataSize());
    EXPECT_EQ(1, stream.GetData(vertices.data()));
    EXPECT_FLOAT_EQ((2.0f + 100.0f) / 2.0f, vertices[2].position[0]);
    EXPECT_FLOAT_EQ(2.0f, vertices[2].normal[1]);
    EXPECT_FLOAT_EQ(0.25f, vertices[2].texCoord[0]);
    EXPECT_FLOAT_EQ(0.25f, vertices[2].lightMapCoord[0]);
    EXPECT_FLOAT_EQ(0.75f, vertices[2].lightMapCoord[1]);
    EXPECT_FLOAT_EQ(0.0f, vertices[5].lightMapCoord[0]);
    EXPECT_FLOAT_EQ(0.0f, vertices[5].lightMapCoord[1]);

    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(4, stream.GetVertexDecl(elements));
    // The fourth element is a second set of its usage, which keeps the light map coordinates apart
    // from the ordinary ones.
    EXPECT_EQ(1, elements[3].UsageIndex);
}

// A lone visible element is already contiguous in the full index data, so no subset is built.
// Element 1 follows 2 triangles and 4 vertices, hence the draw of 3 triangles from index 6 over 5
// vertices from vertex 4.
TEST_F(SStaticMeshBatchTest, OneVisibleElementDrawsFromTheFullIndexData)
{
    BatchMaterial material = LoadedMaterial();
    Fixture f;
    SStaticMeshBatch* batch = f.Add(material.get());
    TStaticMeshInstance instance;
    instance.AddPart(2, 4);
    instance.AddPart(3, 5);
    batch->AddElement(&instance, 0);
    batch->AddElement(&instance, 1);
    f.Show(0, {1}, {1.0f, 0.0f, 0.0f});
    TRecordingRenderInterface ri;
    RenderStaticMeshBatches(&f.list, &ri, nullptr, SUBSET_BUFFER);
    EXPECT_EQ(
        (StaticCalls{"SetTransform 0", "SetIndexStreamUsage 1 1", "SetIndexStreamUsage 2 1",
                     "SetVertexFormat 13", "SetLighting 0 1 0 0 none 1", "SetMaterial",
                     "SetIndexStream", "DrawPrimitive 3 0 3 6 5 4", "SetIndexStreamUsage 0 1"}),
        ri.Calls);
    EXPECT_EQ(&batch->GetIndexData(), ri.IndexStream);
    EXPECT_TRUE(ri.UpdatedIndices.empty()) << "no dynamic buffer";
    EXPECT_EQ(0, f.list.visible[0]) << "the flag is consumed";
}

// Elements 0 and 1 are shown and element 2 is left out. The near element was added second, yet its
// indices, 3 4 5 4 5 6, come before the far one's 0 1 2.
TEST_F(SStaticMeshBatchTest, SeveralVisibleElementsDrawTheirSubsetNearestFirst)
{
    BatchMaterial material = LoadedMaterial();
    Fixture f;
    SStaticMeshBatch* batch = f.Add(material.get());
    TStaticMeshInstance near;
    TStaticMeshInstance far;
    near.Distance = 1.0f;
    far.Distance = 50.0f;
    far.AddPart(1, 3);
    near.AddPart(2, 4);
    far.AddPart(1, 3);
    batch->AddElement(&far, 0);  // vertices 0-2
    batch->AddElement(&near, 0); // vertices 3-6
    batch->AddElement(&far, 1);  // vertices 7-9
    f.Show(0, {0, 1}, {});

    class Recorder : public TRecordingRenderInterface
    {
    public:
        // The data has to be read during this call, because the subset is no longer built once
        // rendering returns. Filling with 0xFFFF first makes any index left unwritten stand out.
        void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override
        {
            TRecordingRenderInterface::UpdateIndexStream(stream, slot);
            // The device copies the data where it lays the stream.
            Data.assign(static_cast<size_t>(stream->GetIndexCount()), 0xFFFF);
            stream->GetData(Data.data());
            // Eight bytes are four 16-bit indices, which is why the draw starts at index 4.
            stream->SetStartOffset(8);
        }
        std::vector<uint16_t> Data;
    } ri;
    RenderStaticMeshBatches(&f.list, &ri, nullptr, SUBSET_BUFFER);
    EXPECT_EQ((std::vector<uint16_t>{3, 4, 5, 4, 5, 6, 0, 1, 2}), ri.Data);
    EXPECT_EQ((StaticCalls{"SetDynamicIndexStream 1"}), ri.Of("SetDynamicIndexStream"));
    // Three triangles from index 4 of the buffer, over vertices from 0 (the smaller of 0x7FFF
    // and the elements' first vertices) to 6.
    EXPECT_EQ((StaticCalls{"DrawPrimitive 3 0 3 4 7 0"}), ri.Of("DrawPrimitive"));
    EXPECT_EQ(0, batch->GetSubset().IsBuilt());
}

// Covers the material states side by side: loaded, failed, never requested and still loading. The
// far batch is added before the near one, so the expected order cannot come from insertion order.
TEST_F(SStaticMeshBatchTest, BatchesDrawNearestFirstAndMaterialsNotReadyAreSkipped)
{
    BatchMaterial nearMaterial = LoadedMaterial();
    BatchMaterial farMaterial = LoadedMaterial();
    BatchMaterial failed = TMakeStandIn<TStandInBitmapMaterial>("failed");
    failed->LoadOverlapped(2);
    failed->EndLoad(0);
    BatchMaterial idle = TMakeStandIn<TStandInBitmapMaterial>("idle");
    BatchMaterial pending = TMakeStandIn<TStandInBitmapMaterial>("pending");
    pending->LoadOverlapped(2);

    Fixture f;
    TStaticMeshInstance instance;
    instance.AddPart(1, 3);
    for (SGraphicObject* m :
         {farMaterial.get(), nearMaterial.get(), failed.get(), idle.get(), pending.get()})
        f.Add(m)->AddElement(&instance, 0);
    f.Show(0, {0}, {10.0f, 0.0f, 0.0f});
    f.Show(1, {0}, {1.0f, 0.0f, 0.0f});
    f.Show(2, {0}, {});
    f.Show(3, {0}, {});
    f.Show(4, {0}, {});
    TRecordingRenderInterface ri;
    RenderStaticMeshBatches(&f.list, &ri, nullptr, SUBSET_BUFFER);
    EXPECT_EQ((std::vector<IMaterialSource*>{nearMaterial.get(), farMaterial.get()}), ri.Materials);
    EXPECT_EQ((std::vector<int32_t>{2}), idle->LoadRequests) << "its load is started";
    // The single entry is the test's own LoadOverlapped call above.
    EXPECT_EQ(1u, failed->LoadRequests.size()) << "a failed load is not started again";
    // The two drawn and the pending one, which gets as far as its vertex format.
    EXPECT_EQ(3u, ri.Of("SetVertexFormat").size());
}

TEST_F(SStaticMeshBatchTest, ThePlaceholderFormDrawsALoadingBatchGrey)
{
    BatchMaterial pending = TMakeStandIn<TStandInBitmapMaterial>("pending");
    pending->LoadOverlapped(2);
    Fixture f;
    TStaticMeshInstance instance;
    instance.AddPart(1, 3);
    f.Add(pending.get())->AddElement(&instance, 0);
    f.Show(0, {0}, {});

    TRecordingRenderInterface plain;
    RenderStaticMeshBatches(&f.list, &plain, nullptr, SUBSET_BUFFER);
    EXPECT_TRUE(plain.Of("DrawPrimitive").empty());

    // The first pass consumed the flag although it drew nothing, so the batch must be shown again.
    f.Show(0, {0}, {});
    TRecordingRenderInterface grey;
    RenderStaticMeshBatchesPlaceholder(&f.list, &grey, nullptr, SUBSET_BUFFER);
    ASSERT_EQ(1u, grey.Materials.size());
    IFinalMaterialSource* final = grey.Materials[0]->AsFinalMaterial();
    ASSERT_NE(nullptr, final);
    IMaterialSource* diffuse = final->GetDiffuse();
    ASSERT_NE(nullptr, diffuse);
    ASSERT_NE(nullptr, diffuse->AsColorArgument());
    // Red, green and blue are all 0xAB, which makes the colour a neutral grey.
    EXPECT_EQ(0xFFABABABu, diffuse->AsColorArgument()->GetColor());
    EXPECT_EQ(1u, grey.Of("DrawPrimitive").size());
}

// The range limit is exclusive: at 17,999 bushes are added, at 18,000 they are not. The remaining
// sections are drawn for both, after the bushes where there are some.
TEST_F(SStaticMeshBatchTest, SeenInstancesAddBushesWithinRangeAndDrawTheirRemainingSections)
{
    BatchMaterial material = LoadedMaterial();
    Fixture f;
    f.Add(material.get());
    TStaticMeshInstance near;
    TStaticMeshInstance far;
    near.Position = {17999.0f, 0.0f, 0.0f};
    far.Position = {18000.0f, 0.0f, 0.0f};
    f.list.seenInstances = {&near, &far};
    // The flags value 0x10 is bit 4, which lets the seen instances be processed.
    SViewport view(nullptr, 64, 48, 0x10, 1.0f);
    TRecordingRenderInterface ri;
    RenderStaticMeshBatches(&f.list, &ri, &view, SUBSET_BUFFER);
    EXPECT_EQ((std::vector<std::string>{"AddRoseBushes", "RenderRemainingSections"}), near.Events);
    EXPECT_EQ((std::vector<std::string>{"RenderRemainingSections"}), far.Events);
    EXPECT_TRUE(f.list.seenInstances.empty());

    // Without bit 4 the list is only emptied.
    f.list.seenInstances = {&near};
    SViewport plainView(nullptr, 64, 48, 0, 1.0f);
    RenderStaticMeshBatches(&f.list, &ri, &plainView, SUBSET_BUFFER);
    // Both events date from the first render; the second added none.
    EXPECT_EQ(2u, near.Events.size());
    EXPECT_TRUE(f.list.seenInstances.empty());
}
