/*
 * Checks how vertex and index bytes are gathered in CPU memory and then sent to GL buffers as one
 * batch. Staging appends a stream to its batch, writes the position back into the stream and makes
 * no GL call; a flush hands the batch to a dynamic buffer and empties the staging memory. Vertices
 * and indices wait in separate batches, so each needs its own flush. The tests compare the staged
 * bytes, the recorded GL calls, the logged lines and the buffer contents read back from GL.
 */
#include "engine/graphic/device/SOpenGLES2StreamStaging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "tests/engine/graphic/device/TGLDeviceOffers.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"

namespace
{
// Reading the device's lines also drains them, so the read in SetUp drops whatever start-up logged
// and each test sees just its own warnings.
class TGLStagingTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        m_device->Lines();
    }

    SOpenGLES2StreamStaging& Staging() { return Adapter()->GetStreamStaging(); }
};

// Builds a stream of counting bytes that start at `first`, so that bytes from different streams
// can be told apart in a batch. The offset starts at -1, a value staging does not hand out in
// these tests, which shows whether a stream was given a place.
TVertexStream Vertices(uint32_t stride, size_t size, uint8_t first)
{
    TVertexStream stream;
    stream.Stride = stride;
    stream.Data = TCountingBytes(size, first);
    stream.Elements = {TElement(SVertexElement::TYPE_COLOR, 10)};
    stream.SetBufferOffset(-1);
    return stream;
}
} // namespace

TEST_F(TGLStagingTest, RoomIsReservedWhenTheAdapterIsMade)
{
    EXPECT_GE(Staging().GetVertexData().capacity(), 163840u);
    EXPECT_GE(Staging().GetIndexData().capacity(), 65536u);
    EXPECT_TRUE(Staging().GetVertexData().empty());
    EXPECT_TRUE(Staging().GetIndexData().empty());
}

// A start is rounded up to a multiple of the stream's own stride. The first stream ends at 10, so
// the second, with stride 12, starts at 12 and ends at 36. Empty and null streams add nothing, and
// an empty one keeps its -1.
TEST_F(TGLStagingTest, EachStagedStreamStartsOnAWholeVertex)
{
    TVertexStream first = Vertices(5, 10, 1);
    TVertexStream second = Vertices(12, 24, 101);
    TVertexStream empty = Vertices(12, 0, 0);
    TVertexStream unstrided = Vertices(0, 3, 201);
    TGLRecorder recorder;
    Staging().StageVertices(&first);
    Staging().StageVertices(&second);
    Staging().StageVertices(&empty);
    Staging().StageVertices(&unstrided);
    Staging().StageVertices(nullptr);
    EXPECT_TRUE(recorder.Calls().empty());

    EXPECT_EQ(0, first.GetBufferOffset());
    EXPECT_EQ(12, second.GetBufferOffset());
    EXPECT_EQ(-1, empty.GetBufferOffset());
    // Without a stride there is no vertex to align to: the data goes right after.
    EXPECT_EQ(36, unstrided.GetBufferOffset());

    // Padding is zero, and colours are left as they are.
    std::vector<uint8_t> expected = first.Data;
    // Bytes 10 and 11 are the gap between the first two streams.
    expected.resize(12, 0);
    expected.insert(expected.end(), second.Data.begin(), second.Data.end());
    expected.insert(expected.end(), unstrided.Data.begin(), unstrided.Data.end());
    EXPECT_EQ(expected, Staging().GetVertexData());
    EXPECT_TRUE(m_device->Lines().empty());
}

// Crossing a size limit logs a warning but drops no data, so offsets and contents must stay right
// beyond it.
TEST_F(TGLStagingTest, ALargeBatchIsReportedAndKept)
{
    // The first two streams fill the batch to exactly 1048576 bytes, which is still silent; the
    // single byte of the third makes 1048577 and triggers the line. Its stride of 1 rules out
    // padding.
    TVertexStream bulk = Vertices(4, 1048576 - 48, 0);
    TVertexStream toTheLimit = Vertices(4, 48, 0);
    TVertexStream beyond = Vertices(1, 1, 0);
    Staging().StageVertices(&bulk);
    Staging().StageVertices(&toTheLimit);
    EXPECT_TRUE(m_device->Lines().empty());
    Staging().StageVertices(&beyond);
    EXPECT_EQ(
        std::vector<std::string>{"Tolvek Graphic Warning Dynamic Buffer Is To Large! 1048577"},
        m_device->Lines());
    EXPECT_EQ(1048577u, Staging().GetVertexData().size());
    EXPECT_EQ(1048576, beyond.GetBufferOffset());

    // Index data has its own limit: 500000 bytes pass silently, 600000 do not.
    TIndexStream big;
    big.Data = TCountingBytes(500000, 3);
    TIndexStream more;
    more.Data = TCountingBytes(100000, 7);
    Staging().StageIndices(&big);
    EXPECT_TRUE(m_device->Lines().empty());
    Staging().StageIndices(&more);
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning DynamicIndexBuffer Is Large 600000"},
              m_device->Lines());
    EXPECT_EQ(0, big.GetStartOffset());
    EXPECT_EQ(500000, more.GetStartOffset());
    ASSERT_EQ(600000u, Staging().GetIndexData().size());
    EXPECT_TRUE(
        std::equal(more.Data.begin(), more.Data.end(), Staging().GetIndexData().begin() + 500000));

    // It goes to GL whole.
    SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetDynamicIndexStream(0);
    // The flush must enlarge the buffer to the batch instead of splitting or cutting it.
    Staging().FlushIndices(buffer);
    EXPECT_EQ(600000u, buffer->GetBufferSize());
    EXPECT_EQ(600000u, buffer->GetBuffer().GetFillEnd());
    const std::vector<uint8_t> contents =
        TGLReadBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->GetBuffer().GetBufferName(), 600000);
    ASSERT_EQ(600000u, contents.size());
    EXPECT_TRUE(std::equal(big.Data.begin(), big.Data.end(), contents.begin()));
    EXPECT_TRUE(Staging().GetIndexData().empty());
}

// Index bytes have no stride to align to, so the second stream starts at 6, right where the first
// ends.
TEST_F(TGLStagingTest, IndexStreamsAreStagedBackToBack)
{
    TIndexStream first;
    first.Data = TCountingBytes(6, 1);
    TIndexStream second;
    second.Data = TCountingBytes(10, 50);
    TIndexStream empty;
    empty.SetStartOffset(-1);
    Staging().StageIndices(&first);
    Staging().StageIndices(&second);
    Staging().StageIndices(&empty);
    Staging().StageIndices(nullptr);
    EXPECT_EQ(0, first.GetStartOffset());
    EXPECT_EQ(6, second.GetStartOffset());
    EXPECT_EQ(-1, empty.GetStartOffset());
    std::vector<uint8_t> expected = first.Data;
    expected.insert(expected.end(), second.Data.begin(), second.Data.end());
    EXPECT_EQ(expected, Staging().GetIndexData());
}

TEST_F(TGLStagingTest, AFlushSendsTheBatchInOneTransfer)
{
    struct Case
    {
        TGLBufferMode mode;
        std::vector<std::string> calls;
    };
    // The exact call order for each way of filling a buffer. The same list is expected of the
    // vertex and the index flush.
    const Case cases[] = {
        {TGL_MAPPED, {"glBindBuffer", "glMapBufferOES", "glUnmapBufferOES", "glBindBuffer"}},
        {TGL_NOT_MAPPED, {"glBindBuffer", "glBufferSubData", "glBindBuffer"}},
        // Fresh storage at every flush, even for a batch that fits.
        {TGL_RESET_VBO,
         {"glBindBuffer", "glBufferData", "glBindBuffer", "glBindBuffer", "glBufferSubData",
          "glBindBuffer"}},
    };
    // Each mode gets a vertex and an index buffer of its own, so that storage made under one mode
    // does not affect the next.
    uint32_t slot = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(TGLBufferModeName(c.mode));
        TGLUseBufferMode(Adapter(), c.mode);
        SOpenGLES2VertexStream_VBO* vertices = Adapter()->GetDynamicVertexStream(slot);
        SOpenGLES2IndexStream_IOB* indices = Adapter()->GetDynamicIndexStream(slot++);
        // The second round reuses the same buffers with other byte values, which shows that a
        // flush replaces the earlier batch from offset 0 rather than appending to it.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            TVertexStream a = Vertices(8, 16, uint8_t(round * 100));
            TVertexStream b = Vertices(12, 36, uint8_t(round * 100 + 50));
            // 16 bytes are padded to 24 for the stride of 12, and 24 + 36 gives the 60 bytes
            // checked below.
            Staging().StageVertices(&a);
            Staging().StageVertices(&b);
            // Copied now because the flush clears the staged data.
            const std::vector<uint8_t> staged = Staging().GetVertexData();
            TIndexStream i;
            i.Data = TCountingBytes(20, uint8_t(round * 10));

            Staging().StageIndices(&i);
            TGLRecorder recorder;
            Staging().FlushVertices(vertices);
            EXPECT_EQ(c.calls, recorder.Names());
            recorder.Clear();
            Staging().FlushIndices(indices);
            EXPECT_EQ(c.calls, recorder.Names());
            recorder.Clear();
            Staging().FlushVertices(vertices); // nothing staged: nothing sent
            Staging().FlushIndices(indices);
            Staging().FlushVertices(nullptr);
            EXPECT_TRUE(recorder.Calls().empty());

            EXPECT_EQ(staged,
                      TGLReadBuffer(GL_ARRAY_BUFFER, vertices->GetBuffer().GetBufferName(), 60));
            EXPECT_EQ(i.Data, TGLReadBuffer(GL_ELEMENT_ARRAY_BUFFER,
                                            indices->GetBuffer().GetBufferName(), 20));
            EXPECT_EQ(60u, vertices->GetBuffer().GetFillEnd());
            EXPECT_EQ(0u, vertices->GetBuffer().GetLastAppendOffset());
            EXPECT_EQ(20u, indices->GetBuffer().GetFillEnd());
            EXPECT_TRUE(Staging().GetVertexData().empty());
            EXPECT_TRUE(Staging().GetIndexData().empty());
            // With fresh storage per flush the buffer is as large as the batch; otherwise it keeps
            // its 65536 bytes.
            EXPECT_EQ(c.mode == TGL_RESET_VBO ? 60u : 65536u, vertices->GetBufferSize());
        }
    }
}

TEST_F(TGLStagingTest, ABatchLargerThanTheBufferGetsNewStorage)
{
    SOpenGLES2VertexStream_VBO* vertices = Adapter()->GetDynamicVertexStream(0);
    TVertexStream big = Vertices(4, 70000, 9);
    Staging().StageVertices(&big);
    TGLRecorder recorder;
    // Cleared first, so that the 1 read afterwards must come from the flush, which changes the
    // array buffer binding.
    Adapter()->SetArrayBufferDirty(0);
    Staging().FlushVertices(vertices);
    EXPECT_EQ(1u, recorder.CallsOf("glBufferData").size());
    EXPECT_EQ(70000u, vertices->GetBufferSize());
    EXPECT_EQ(1u, Adapter()->GetArrayBufferDirty());
    EXPECT_EQ(big.Data,
              TGLReadBuffer(GL_ARRAY_BUFFER, vertices->GetBuffer().GetBufferName(), 70000));
}

// Without a mapping there is nothing to unmap. The batch is dropped all the same and the fill end
// still moves to 16, so the flush is not repeated with old data.
TEST_F(TGLStagingTest, AFailedMappingWritesNothing)
{
    SOpenGLES2VertexStream_VBO* vertices = Adapter()->GetDynamicVertexStream(0);
    TVertexStream a = Vertices(4, 16, 1);
    Staging().StageVertices(&a);
    TGLRecorder recorder;
    recorder.Skip<&SGLDispatch::MapBufferOES>();
    Staging().FlushVertices(vertices);
    EXPECT_TRUE(recorder.CallsOf("glUnmapBufferOES").empty());
    EXPECT_TRUE(m_device->Lines().empty());
    EXPECT_TRUE(Staging().GetVertexData().empty());
    EXPECT_EQ(16u, vertices->GetBuffer().GetFillEnd());
}
