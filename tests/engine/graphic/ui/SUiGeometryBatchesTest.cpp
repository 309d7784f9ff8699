/*
 * Checks how UI vertices become draw elements. Vertices are appended to a buffer under a key and
 * split into runs; queueing a key records it for the frame with the clip then in force, and the
 * build step turns the queued runs into batch elements over one vertex stream. Most tests
 * therefore add, queue, build and then inspect, and the clip has to be set before the key is
 * queued. The later tests cover what counts as a change, since an unchanged frame must keep its
 * elements and stream.
 */
#include "engine/graphic/ui/SUiGeometryBatches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/resource/TResourceFakes.h"

namespace
{

// x grows by one per vertex from x0, so a vertex found later in a buffer or stream can be
// identified by its x alone: the third vertex of a default buffer has x 2.
std::vector<_SUiVertex> MakeVertices(int32_t count, float x0 = 0.0f)
{
    std::vector<_SUiVertex> vertices(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        vertices[static_cast<size_t>(i)] =
            _SUiVertex{x0 + static_cast<float>(i), 1.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    return vertices;
}

// GoogleTest builds a new fixture for each test, so the tests can reuse keys such as 1 without
// seeing each other's buffers.
class SUiGeometryBatchesTest : public ::testing::Test
{
protected:
    // The source array dies when this returns, so later checks on raw or stream vertices also
    // depend on the batches keeping their own copy.
    void Add(uint32_t key, int32_t count, int32_t texture, int32_t kind = 0, int32_t mode = 0,
             float x0 = 0.0f)
    {
        const std::vector<_SUiVertex> v = MakeVertices(count, x0);
        batches.RenderVertices(key, kind, v.data(), count, texture, mode);
    }

    // Declared before batches, so it is constructed first and destroyed last.
    TResourceHost host;
    SUiGeometryBatches batches;
};

TEST_F(SUiGeometryBatchesTest, VerticesSplitIntoRunsByKindTextureAndMode)
{
    Add(7, 6, 3);
    Add(7, 3, 3);    // same run
    Add(7, 2, 3, 1); // lines: new run
    Add(7, 4, -1);   // untextured: new run
    const SGeomeBufferRenderData* data = batches.FindRenderData(7);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->runs.size(), 3u);
    EXPECT_EQ(data->raw.size(), 15u);
    EXPECT_EQ(data->runs[0].first, 0);
    // Run ends are inclusive: 6 + 3 vertices fill indices 0 to 8, the two line vertices 9 and 10,
    // and the last four 11 to 14.
    EXPECT_EQ(data->runs[0].last, 8);
    EXPECT_EQ(data->runs[1].kind, 1);
    EXPECT_EQ(data->runs[1].first, 9);
    EXPECT_EQ(data->runs[1].last, 10);
    EXPECT_EQ(data->runs[2].textureId, -1);
    EXPECT_EQ(data->runs[2].last, 14);
}

TEST_F(SUiGeometryBatchesTest, BufferReachingTheLimitIsRefusedAndKeepsItsVertices)
{
    Add(1, 4998, 2);
    // Drops whatever was logged so far, so the next comparison sees the refusal alone.
    host.TakeLines();
    // 4998 + 2 is exactly 5000, which is already refused. The warning reports this total, not the
    // count passed in.
    Add(1, 2, 2);
    EXPECT_EQ(host.TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning: RenderVertices Count Out of Range! 5000"});
    EXPECT_EQ(batches.FindRenderData(1)->raw.size(), 4998u);
    EXPECT_EQ(batches.FindRenderData(1)->runs.back().last, 4997);

    // A count near the integer limit is refused, not wrapped around.
    const _SUiVertex one{};
    // Only one vertex stands behind the pointer, so the refusal must come before any vertex is
    // read. The reported total, 4998 + 2147483647 = 2147488645, does not fit in 32 signed bits.
    batches.RenderVertices(1, 0, &one, INT32_MAX, 2, 0);
    EXPECT_EQ(host.TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic Warning: RenderVertices Count Out of Range! 2147488645"});
    EXPECT_EQ(batches.FindRenderData(1)->raw.size(), 4998u);
}

TEST_F(SUiGeometryBatchesTest, RefusedRunOfANewTextureAddsNothingToTheBatches)
{
    Add(1, 4998, 2);
    Add(1, 6, 9); // a new run that gets no vertices: first 4998, last -1
    ASSERT_EQ(batches.FindRenderData(1)->runs.size(), 2u);
    // Read as an inclusive range, this run would have a length of -1 - 4998 + 1 = -4998, which
    // would corrupt the element and stream counts if the build did not leave it out.
    EXPECT_EQ(batches.FindRenderData(1)->runs.back().last, -1);
    batches.AddRenderQueue(1);
    batches.BuildRenderBatches();
    ASSERT_EQ(batches.GetBatches().size(), 1u);
    EXPECT_EQ(batches.GetBatches()[0].textureId, 2);
    EXPECT_EQ(batches.GetBatches()[0].count, 4998);
    EXPECT_EQ(batches.GetCurrentStream().GetVertexCount(), 4998);
}

TEST_F(SUiGeometryBatchesTest, ClipStackRestoresTheOuterRectangleAndClamps)
{
    // View 800 x 600; screen y runs down, framebuffer y up.
    batches.StartClip(10, 100, 20, 200, 800, 600);
    // Copied by value to compare after the nested clip is gone. The arguments are left, right,
    // top, bottom, and y is flipped against the view height: 600 - 200 = 400 and 600 - 20 = 580.
    const SIRect outer = batches.GetClipRect();
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.right, 100);
    EXPECT_EQ(outer.bottom, 400);
    EXPECT_EQ(outer.top, 580);
    // The inner clip replaces the outer one instead of being intersected with it: the result spans
    // 0 to 800 although the outer one ended at 100.
    batches.StartClip(-10, 2000, -5, 3000, 800, 600);
    const SIRect clamped = batches.GetClipRect();
    EXPECT_EQ(clamped.left, 0);
    EXPECT_EQ(clamped.right, 800);
    EXPECT_EQ(clamped.bottom, 0);
    EXPECT_EQ(clamped.top, 600);
    batches.FinishClip();
    EXPECT_EQ(batches.IsClipActive(), 1);
    EXPECT_EQ(batches.GetClipRect().bottom, outer.bottom);
    EXPECT_EQ(batches.GetClipRect().top, outer.top);
    batches.FinishClip();
    EXPECT_EQ(batches.IsClipActive(), 0);
    batches.FinishClip(); // an empty stack stays off
    EXPECT_EQ(batches.IsClipActive(), 0);
}

TEST_F(SUiGeometryBatchesTest, EqualRunsOfConsecutiveBuffersMergeWithTheFirstClip)
{
    Add(1, 6, 4, 0, 0, 0.0f);
    // The offset of 100 marks the second buffer's vertices, so stream index 6 shows whether they
    // follow the first six.
    Add(2, 6, 4, 0, 0, 100.0f);
    batches.StartClip(0, 50, 0, 50, 800, 600);
    batches.AddRenderQueue(1);
    batches.FinishClip();
    batches.AddRenderQueue(2);
    batches.BuildRenderBatches();
    ASSERT_EQ(batches.GetBatches().size(), 1u);
    const SUiBatchElement& element = batches.GetBatches()[0];
    EXPECT_EQ(element.first, 0);
    EXPECT_EQ(element.count, 12);
    // Key 2 was queued with no clip, yet its run joins key 1's element and falls under that clip;
    // a clip difference alone does not split elements here.
    EXPECT_EQ(element.clip, 1);
    EXPECT_EQ(element.clipRect.right, 50);
    EXPECT_EQ(batches.GetCurrentStream().GetVertexCount(), 12);
    EXPECT_EQ(batches.GetCurrentStream().GetVertices()[6].x, 100.0f);
}

TEST_F(SUiGeometryBatchesTest, DifferentTexturesAndEffectsStartNewElements)
{
    Add(1, 6, 4);
    Add(2, 6, 5);
    // Shares texture 5 with key 2, so only the effect on key 2 can keep the two apart.
    Add(3, 3, 5);
    batches.AddRenderEffect(2, 77, 3, 4);
    for (uint32_t key : {1u, 2u, 3u, 99u}) // 99 has no data: skipped
        batches.AddRenderQueue(key);
    batches.BuildRenderBatches();
    const std::vector<SUiBatchElement>& list = batches.GetBatches();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].textureId, 5);
    ASSERT_EQ(list[1].styles.size(), 1u);
    EXPECT_EQ(list[1].styles[0].effectId, 77);
    EXPECT_EQ(list[1].styles[0].x, 3);
    // An element with effects takes no further runs.
    EXPECT_EQ(list[2].first, 12);
    EXPECT_EQ(list[2].count, 3);
}

TEST_F(SUiGeometryBatchesTest, EffectOnlyBufferGetsAnEmptyElementWithItsClip)
{
    // Adding an effect is enough to create the buffer's data, without any vertices.
    batches.AddRenderEffect(5, 12, 0, 0);
    batches.StartClip(1, 2, 3, 4, 800, 600);
    batches.AddRenderQueue(5);
    batches.BuildRenderBatches();
    ASSERT_EQ(batches.GetBatches().size(), 1u);
    const SUiBatchElement& element = batches.GetBatches()[0];
    EXPECT_EQ(element.count, 0);
    EXPECT_EQ(element.textureId, -1);
    EXPECT_EQ(element.clip, 1);
    EXPECT_EQ(element.styles.size(), 1u);

    batches.RemoveRenderEffect(5);
    // The effect was all this buffer held, so removing it drops the entry. As the key was part of
    // the built frame, that also counts as a change.
    EXPECT_EQ(batches.FindRenderData(5), nullptr);
    EXPECT_EQ(batches.IsQueueChanged(), 1);
}

TEST_F(SUiGeometryBatchesTest, UnchangedFrameKeepsBatchesAndStreamRevisions)
{
    Add(1, 6, 4);
    batches.AddRenderQueue(1);
    batches.BuildRenderBatches();
    // Kept as a pointer because the test compares which stream is current, not only what it
    // contains.
    SUiVertexStream* drawn = &batches.GetCurrentStream();
    const uint32_t revision = drawn->GetRevision();
    const uint32_t frame = batches.GetFrameId();
    batches.BuildRenderBatches();
    EXPECT_EQ(&batches.GetCurrentStream(), drawn);
    EXPECT_EQ(drawn->GetRevision(), revision);
    EXPECT_EQ(batches.GetFrameId(), frame);

    // Vertices of a used buffer change what is drawn: the other stream takes over.
    Add(1, 3, 4);
    EXPECT_EQ(batches.IsQueueChanged(), 1);
    batches.BuildRenderBatches();
    EXPECT_NE(&batches.GetCurrentStream(), drawn);
    EXPECT_EQ(batches.GetCurrentStream().GetVertexCount(), 9);
    // The rebuild also empties the stream it switches away from, so its vertices cannot be read
    // afterwards.
    EXPECT_EQ(drawn->GetVertexCount(), 0);
    EXPECT_EQ(batches.GetBatches()[0].count, 9);
}

TEST_F(SUiGeometryBatchesTest, TransformIsAppliedOnceAndChangesOfUnusedBuffersWait)
{
    Add(1, 3, 4);
    SUiTransform moved;
    moved.translation = {10.0f, 0.0f, 0.0f};
    batches.UpdateBatchRenderVerticesTransform(1, moved);
    batches.AddRenderQueue(1);
    batches.BuildRenderBatches();
    EXPECT_EQ(batches.GetCurrentStream().GetVertices()[2].x, 12.0f);
    // Raw vertices stay untransformed, so a rebuild starts again from x 2; had the result been
    // written back, the translation would add up to 22 next time.
    EXPECT_EQ(batches.FindRenderData(1)->raw[2].x, 2.0f);
    EXPECT_EQ(batches.FindRenderData(1)->dirty, 0);

    Add(2, 3, 4); // not in the queue's frame
    EXPECT_EQ(batches.IsQueueChanged(), 0);
    // Key 1 was in the last built frame, so clearing it marks the queue as changed, unlike the
    // addition to key 2 above.
    batches.ClearBatchRenderData(1);
    EXPECT_EQ(batches.IsQueueChanged(), 1);
    batches.BuildRenderBatches();
    EXPECT_TRUE(batches.GetBatches().empty());
    batches.DestoryGeomeBuffer(2);
    EXPECT_EQ(batches.FindRenderData(2), nullptr);
}

} // namespace
