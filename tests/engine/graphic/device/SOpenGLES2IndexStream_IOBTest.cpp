/*
 * Checks how an index buffer gets its data into GL: whole uploads surrounded by the bindings of
 * the vertex buffers, and appends to a shared dynamic buffer. The uploads run with and without
 * buffer mapping, and the tests compare the recorded GL calls as well as the bytes read back from
 * GL. The revision ties uploads together: it is recorded only after one that went through as
 * planned, so a failed mapping leads to another upload at the next use.
 */
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "tests/engine/graphic/device/TGLDeviceOffers.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"

namespace
{
class TGLIndexBufferTest : public TGLDeviceTest
{
protected:
    // The base fixture goes first because the streams below need the adapter. The log is emptied
    // at the end, so tests see only their own lines.
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        // Two vertex buffers with GL names, as the render interface would have bound them.
        for (int i = 0; i < 2; ++i)
        {
            TVertexStream stream;
            // Gives the keys 0x10F and 0x1010F, so the two streams become separate buffers.
            stream.Key = 0x10F + 0x10000 * i;
            stream.Stride = 4;
            stream.Data = TCountingBytes(16);
            m_vertexBuffers[i] = Adapter()->GetVertexStream(stream.Key, 0);
            ASSERT_EQ(1, m_vertexBuffers[i]->Upload(&stream));
        }
        m_indices.Key = 0x110;
        // Not 0, which is what a buffer reports before an upload has been recorded.
        m_indices.Revision = 6;
        m_indices.Data = TCountingBytes(12, 1);
        m_device->Lines();
    }

    // A double, because the recorder keeps all call arguments as doubles and the name is compared
    // with them.
    double VertexBufferName(int i) const { return m_vertexBuffers[i]->GetBuffer().GetBufferName(); }

    std::vector<uint8_t> Contents(const SOpenGLES2IndexStream_IOB* buffer, uint32_t size)
    {
        return TGLReadBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer->GetBuffer().GetBufferName(), size);
    }

    // Borrowed from the adapter, so they are not deleted here.
    SOpenGLES2VertexStream_VBO* m_vertexBuffers[2] = {};
    TIndexStream m_indices;
};

std::vector<std::vector<double>> Binds(const TGLRecorder& recorder)
{
    std::vector<std::vector<double>> binds;
    for (const TGLCall& call : recorder.CallsOf("glBindBuffer"))
        binds.push_back(call.args);
    return binds;
}
} // namespace

TEST_F(TGLIndexBufferTest, WithoutABoundVertexStreamNothingUploads)
{
    SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetIndexStream(m_indices.Key);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(buffer, buffer->AsIndexStream());
    EXPECT_EQ(nullptr, buffer->AsTexture());
    TGLRecorder recorder;
    // Without vertex buffers the upload is refused before GL is touched, yet the index buffer is
    // left marked dirty.
    EXPECT_EQ(0, buffer->Upload(&m_indices));
    EXPECT_EQ(1u, Adapter()->GetIndexBufferDirty());
    EXPECT_EQ(0, buffer->UploadWithStreams(&m_indices, m_vertexBuffers, 0));
    // An empty stream sends nothing, not even the vertex buffers' bindings.
    TIndexStream empty;
    EXPECT_EQ(0, buffer->UploadWithStreams(&empty, m_vertexBuffers, 2));
    EXPECT_EQ(0, buffer->UploadWithStreams(nullptr, m_vertexBuffers, 2));
    EXPECT_TRUE(recorder.Calls().empty());
    // A refused upload must not record the stream's revision, or the data would count as already
    // sent.
    EXPECT_EQ(0u, buffer->GetRevision());
}

TEST_F(TGLIndexBufferTest, UploadBindsTheVertexBuffersAroundTheIndices)
{
    uint64_t key = m_indices.Key;
    for (TGLBufferMode mode : {TGL_MAPPED, TGL_NOT_MAPPED, TGL_RESET_VBO})
    {
        for (uint32_t dynamic : {0u, 1u})
        {
            SCOPED_TRACE(testing::Message() << TGLBufferModeName(mode) << " dynamic " << dynamic);
            TGLUseBufferMode(Adapter(), mode);
            m_indices.Dynamic = dynamic;
            // Each run moves to a new key, 0x10110 first, so every combination starts with a
            // buffer that has no GL storage yet.
            SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetIndexStream(key += 0x10000);
            TGLRecorder recorder;
            ASSERT_EQ(1, buffer->UploadWithStreams(&m_indices, m_vertexBuffers, 2));
            const double name = buffer->GetBuffer().GetBufferName();
            ASSERT_NE(0.0, name);
            // The vertex buffers are bound in order, then the index target is cleared, bound to
            // the new buffer and cleared again. At the end the array target is cleared once for
            // each vertex buffer, so no binding is left over.
            EXPECT_EQ((std::vector<std::vector<double>>{{GL_ARRAY_BUFFER, VertexBufferName(0)},
                                                        {GL_ARRAY_BUFFER, VertexBufferName(1)},
                                                        {GL_ELEMENT_ARRAY_BUFFER, 0},
                                                        {GL_ELEMENT_ARRAY_BUFFER, name},
                                                        {GL_ELEMENT_ARRAY_BUFFER, 0},
                                                        {GL_ARRAY_BUFFER, 0},
                                                        {GL_ARRAY_BUFFER, 0}}),
                      Binds(recorder));
            const std::vector<TGLCall> data = recorder.CallsOf("glBufferData");
            ASSERT_EQ(1u, data.size());
            EXPECT_EQ(12.0, data[0].args[1]);
            // With mapping, glBufferData only reserves the storage and gets a null pointer, and
            // the bytes follow through the mapped memory. The other two modes pass the data
            // directly.
            EXPECT_EQ(mode != TGL_MAPPED, data[0].args[2] != 0);
            EXPECT_EQ(double(dynamic != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW), data[0].args[3]);
            EXPECT_EQ(mode == TGL_MAPPED ? 1u : 0u, recorder.CallsOf("glMapBufferOES").size());
            EXPECT_EQ(m_indices.Data, Contents(buffer, 12));
            EXPECT_EQ(6u, buffer->GetRevision());
            EXPECT_EQ(12u, buffer->GetBufferSize());
            EXPECT_TRUE(Adapter()->GetStreamStaging().GetScratch().empty());
        }
    }
}

TEST_F(TGLIndexBufferTest, FailedMappingUploadsButLeavesTheRevisionUnrecorded)
{
    SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetIndexStream(m_indices.Key);
    {
        TGLRecorder recorder;
        // Keeps the real mapping from happening, and the error answer below supplies the number in
        // the log: GL_OUT_OF_MEMORY is 0x505, or 1285.
        recorder.Skip<&SGLDispatch::MapBufferOES>();
        recorder.SetBehaviour<&SGLDispatch::GetError>(+[]() -> GLenum { return GL_OUT_OF_MEMORY; });
        EXPECT_EQ(1, buffer->UploadWithStreams(&m_indices, m_vertexBuffers, 1));
        EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic _glMapBufferOES Failed 1285"},
                  m_device->Lines());
        // The first glBufferData reserves storage for the mapping. After the failure the buffer is
        // still unmapped, and a second glBufferData sends the bytes directly.
        EXPECT_EQ((std::vector<std::string>{"glBindBuffer", "glBindBuffer", "glGenBuffers",
                                            "glBindBuffer", "glBufferData", "glMapBufferOES",
                                            "glGetError", "glUnmapBufferOES", "glBufferData",
                                            "glBindBuffer", "glBindBuffer"}),
                  recorder.Names());
        EXPECT_EQ((std::vector<double>{GL_ARRAY_BUFFER, 0}),
                  recorder.CallsOf("glBindBuffer").back().args);
        EXPECT_NE(0.0, recorder.CallsOf("glBufferData").at(1).args[2]);
    }
    glGetError(); // the unmap of a buffer that was never mapped
    EXPECT_EQ(m_indices.Data, Contents(buffer, 12));
    // The data did arrive, but the revision stays 0 so that the buffer is not taken as up to date.
    EXPECT_EQ(0u, buffer->GetRevision());

    // The next use uploads again and records it.
    EXPECT_EQ(1, buffer->UploadWithStreams(&m_indices, m_vertexBuffers, 1));
    EXPECT_EQ(6u, buffer->GetRevision());
    EXPECT_TRUE(m_device->Lines().empty());
}

TEST_F(TGLIndexBufferTest, AppendFollowsTheDataAndStartsAgainWhenFull)
{
    struct Step
    {
        uint32_t size;
        uint32_t offset;
        uint32_t capacity;
    };
    // 100 and 200 bytes follow each other up to 300. Another 32700 would end at 33000, past 32768,
    // so writing starts again at 0. The 68 bytes then end exactly at 32768 and still fit, while
    // 40000 exceed the whole buffer and enlarge it.
    const Step steps[] = {
        {100, 0, 32768},    {200, 100, 32768}, {32700, 0, 32768},
        {68, 32700, 32768}, {40000, 0, 40000},
    };
    for (TGLBufferMode mode : {TGL_MAPPED, TGL_NOT_MAPPED})
    {
        SCOPED_TRACE(TGLBufferModeName(mode));
        TGLUseBufferMode(Adapter(), mode);
        // The mode also serves as the index of the dynamic buffer, so the second mode starts with
        // an unused one.
        SOpenGLES2IndexStream_IOB* buffer = Adapter()->GetDynamicIndexStream(mode);
        ASSERT_EQ(32768u, buffer->GetBufferSize());
        uint8_t fill = 1;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.size);
            TIndexStream stream;
            // A new fill value for each step, so bytes left from an earlier append cannot pass for
            // the new ones.
            stream.Data = TCountingBytes(step.size, fill++);
            // Cleared first, so the 1 read below can only come from the append.
            Adapter()->SetIndexBufferDirty(0);
            EXPECT_EQ(1, buffer->Append(&stream));
            EXPECT_EQ(1u, Adapter()->GetIndexBufferDirty());
            EXPECT_EQ(step.offset, buffer->GetBuffer().GetLastAppendOffset());
            EXPECT_EQ(step.offset + step.size, buffer->GetBuffer().GetFillEnd());
            EXPECT_EQ(step.capacity, buffer->GetBufferSize());
            const std::vector<uint8_t> contents = Contents(buffer, step.offset + step.size);
            ASSERT_EQ(step.offset + step.size, contents.size());
            EXPECT_TRUE(
                std::equal(stream.Data.begin(), stream.Data.end(), contents.begin() + step.offset));
        }
    }
    EXPECT_EQ(0, Adapter()->GetDynamicIndexStream(0)->Append(nullptr));

    // A buffer without GL storage gets it from its first append.
    SOpenGLES2IndexStream_IOB* fresh = Adapter()->GetIndexStream(0x30010);
    TIndexStream stream;
    stream.Data = TCountingBytes(30);
    EXPECT_EQ(1, fresh->Append(&stream));
    // The storage is as large as the first append, 30 bytes, and not the 32768 that the adapter's
    // own dynamic buffers start with.
    EXPECT_EQ(30u, fresh->GetBufferSize());
    EXPECT_EQ(1u, fresh->GetBuffer().IsDynamic());
    EXPECT_EQ(stream.Data, Contents(fresh, 30));
}
