#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/graphic/device/TGLDeviceOffers.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"

namespace
{
// Three vertices of 24 bytes: a position (12 bytes), a texture coordinate (8) and a colour at
// byte 20, stored B, G, R, A.
TVertexStream ColouredStream()
{
    TVertexStream stream;
    stream.Key = 0x10F;
    stream.Revision = 7;
    stream.Stride = 24;
    stream.Data = TCountingBytes(72);
    stream.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0),
                       TElement(SVertexElement::TYPE_FLOAT2, 5),
                       TElement(SVertexElement::TYPE_COLOR, 10)};
    return stream;
}

// The data with the colour bytes at `offset` of every whole `stride`-byte vertex in R, G, B, A.
std::vector<uint8_t> Swizzled(std::vector<uint8_t> data, uint32_t stride, uint32_t offset)
{
    // A colour cut off by the end of the data stays as it is. The stride must not be 0 when there
    // is an offset, or the loop would not advance; the stride 0 case lists no offsets.
    for (size_t at = offset; at + 4 <= data.size(); at += stride)
        std::swap(data[at], data[at + 2]);
    return data;
}

class TGLVertexBufferTest : public TGLDeviceTest
{
protected:
    void SetUp() override
    {
        TGLDeviceTest::SetUp();
        // Drops the lines logged during set-up, so that later checks on Lines() see just what the
        // test itself caused.
        m_device->Lines();
    }

    std::vector<uint8_t> Contents(const SOpenGLES2VertexStream_VBO* buffer, uint32_t size)
    {
        return TGLReadBuffer(GL_ARRAY_BUFFER, buffer->GetBuffer().GetBufferName(), size);
    }
};
} // namespace

TEST(SOpenGLES2VertexStreamVBOColourTest, ColoursTurnFromBgraToRgba)
{
    using E = SVertexElement;
    struct Case
    {
        const char* name;
        size_t size;
        uint32_t stride;
        std::vector<SVertexElement> elements;
        std::vector<uint32_t> colourOffsets; // within each vertex
    };
    // A colour's offset is the sum of the element sizes before it: 12 + 8 = 20 in the first case,
    // 4 + 6 + 8 = 18 for the second of two colours. In the cut case the second vertex starts at
    // 24, so its colour would start at 24 + 20 = 44, the very end of the data.
    const Case cases[] = {
        {"colour at byte 20",
         72,
         24,
         {TElement(E::TYPE_FLOAT3, 0), TElement(E::TYPE_FLOAT2, 5), TElement(E::TYPE_COLOR, 10)},
         {20}},
        {"an unknown type does not move the offset",
         48,
         16,
         {TElement(E::TYPE_FLOAT3, 0), TElement(12, 0), TElement(E::TYPE_COLOR, 10)},
         {12}},
        {"two colours",
         40,
         20,
         {TElement(E::TYPE_COLOR, 10), TElement(E::TYPE_USHORT3, 5), TElement(E::TYPE_FLOAT2, 5),
          TElement(E::TYPE_COLOR, 10, 1)},
         {0, 18}},
        {"the last vertex is cut: its colour lies beyond the data",
         44,
         24,
         {TElement(E::TYPE_FLOAT3, 0), TElement(E::TYPE_FLOAT2, 5), TElement(E::TYPE_COLOR, 10)},
         {20}},
        {"stride 0: nothing converts", 72, 0, {TElement(E::TYPE_COLOR, 10)}, {}},
        {"no colour", 72, 24, {TElement(E::TYPE_FLOAT3, 0), TElement(E::TYPE_FLOAT3, 3)}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Exactly `size` bytes: a touch beyond them is an overflow.
        std::vector<uint8_t> data = TCountingBytes(c.size, 1);
        data.shrink_to_fit();
        std::vector<uint8_t> expected = data;
        // One colour is swapped through the whole data before the next one, and the order matters
        // for the two colours: 18 + 4 exceeds the stride of 20, so the second colour of vertex 0
        // overlaps the first colour of vertex 1 at byte 20. Converting vertex by vertex would give
        // other bytes there.
        for (uint32_t offset : c.colourOffsets)
            expected = Swizzled(expected, c.stride, offset);
        SOpenGLES2VertexStream_VBO::ConvertColors(data.data(), data.size(), c.stride,
                                                  c.elements.data(),
                                                  static_cast<int32_t>(c.elements.size()));
        EXPECT_EQ(expected, data);
    }
    // Missing data or elements: nothing to do.
    std::vector<uint8_t> untouched = TCountingBytes(8);
    const SVertexElement colour = TElement(SVertexElement::TYPE_COLOR, 10);
    SOpenGLES2VertexStream_VBO::ConvertColors(nullptr, 10, 4, &colour, 1);
    SOpenGLES2VertexStream_VBO::ConvertColors(untouched.data(), untouched.size(), 4, nullptr, 1);
    EXPECT_EQ(TCountingBytes(8), untouched);
}

TEST_F(TGLVertexBufferTest, UploadSendsTheConvertedStreamEachWay)
{
    struct Case
    {
        TGLBufferMode mode;
        uint32_t dynamic;
        std::vector<std::string> calls;
        GLenum usage;
    };
    // The lists are compared whole and in order. When mapping, glBufferData just sets up the
    // storage and the bytes go through the mapped pointer; a dynamic buffer in the reset mode also
    // gets its storage first and its bytes with glBufferSubData.
    const Case cases[] = {
        {TGL_MAPPED,
         0,
         {"glBindBuffer", "glGenBuffers", "glBindBuffer", "glBufferData", "glMapBufferOES",
          "glUnmapBufferOES", "glBindBuffer"},
         GL_STATIC_DRAW},
        {TGL_MAPPED,
         1,
         {"glBindBuffer", "glGenBuffers", "glBindBuffer", "glBufferData", "glMapBufferOES",
          "glUnmapBufferOES", "glBindBuffer"},
         GL_DYNAMIC_DRAW},
        {TGL_NOT_MAPPED,
         0,
         {"glBindBuffer", "glGenBuffers", "glBindBuffer", "glBufferData", "glBindBuffer"},
         GL_STATIC_DRAW},
        {TGL_NOT_MAPPED,
         1,
         {"glBindBuffer", "glGenBuffers", "glBindBuffer", "glBufferData", "glBindBuffer"},
         GL_DYNAMIC_DRAW},
        {TGL_RESET_VBO,
         0,
         {"glBindBuffer", "glGenBuffers", "glBindBuffer", "glBufferData", "glBindBuffer"},
         GL_STATIC_DRAW},
        {TGL_RESET_VBO,
         1,
         {"glBindBuffer", "glGenBuffers", "glBindBuffer", "glBufferData", "glBufferSubData",
          "glBindBuffer"},
         GL_DYNAMIC_DRAW},
    };
    uint64_t key = 0x100F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << TGLBufferModeName(c.mode) << " dynamic " << c.dynamic);
        TGLUseBufferMode(Adapter(), c.mode);
        m_device->Lines();
        TVertexStream stream = ColouredStream();
        stream.Dynamic = c.dynamic;
        // A new key for each case yields a buffer that has no GL name yet, which the expected
        // glGenBuffers call depends on.
        SOpenGLES2VertexStream_VBO* buffer = Adapter()->GetVertexStream(key += 0x10000, 0);
        ASSERT_NE(nullptr, buffer);
        // Lowered first, so that the 1 checked below must come from Upload.
        Adapter()->SetArrayBufferDirty(0);

        TGLRecorder recorder;
        ASSERT_EQ(1, buffer->Upload(&stream));
        EXPECT_EQ(c.calls, recorder.Names());
        const GLuint name = buffer->GetBuffer().GetBufferName();
        ASSERT_NE(0u, name);
        // Index 1 is the bind right after glGenBuffers; the recorder keeps arguments as doubles,
        // hence the cast.
        EXPECT_EQ((std::vector<double>{GL_ARRAY_BUFFER, double(name)}),
                  recorder.CallsOf("glBindBuffer")[1].args);
        const TGLCall data = recorder.CallsOf("glBufferData").at(0);
        EXPECT_EQ(72.0, data.args[1]);
        EXPECT_EQ(double(c.mode == TGL_RESET_VBO && c.dynamic != 0 ? GL_DYNAMIC_DRAW : c.usage),
                  data.args[3]);
        // The data goes with glBufferData unless it is mapped or sent after the storage.
        const bool dataInBufferData =
            c.mode == TGL_NOT_MAPPED || (c.mode == TGL_RESET_VBO && c.dynamic == 0);
        EXPECT_EQ(dataInBufferData, data.args[2] != 0);
        // The last bind is to 0, so the new buffer does not stay bound after the upload.
        EXPECT_EQ((std::vector<double>{GL_ARRAY_BUFFER, 0}),
                  recorder.CallsOf("glBindBuffer").back().args);

        // This also shows that Upload converts a copy: had it swapped stream.Data itself, swapping
        // again here would restore the old order and the comparison would fail.
        EXPECT_EQ(Swizzled(stream.Data, 24, 20), Contents(buffer, 72));
        EXPECT_EQ(7u, buffer->GetRevision());
        EXPECT_EQ(72u, buffer->GetBufferSize());
        EXPECT_EQ(1u, Adapter()->GetArrayBufferDirty());
        EXPECT_TRUE(m_device->Lines().empty());
        // The scratch buffer is emptied after use.
        EXPECT_TRUE(Adapter()->GetStreamStaging().GetScratch().empty());

        // New data of the same size reuses the buffer.
        recorder.Clear();
        stream.Data = TCountingBytes(72, 100);
        stream.Revision = 8;
        ASSERT_EQ(1, buffer->Upload(&stream));
        EXPECT_TRUE(recorder.CallsOf("glGenBuffers").empty());
        EXPECT_EQ(name, buffer->GetBuffer().GetBufferName());
        EXPECT_EQ(Swizzled(stream.Data, 24, 20), Contents(buffer, 72));
        EXPECT_EQ(8u, buffer->GetRevision());
    }
}

TEST_F(TGLVertexBufferTest, FailedMappingFallsBackToBufferData)
{
    TVertexStream stream = ColouredStream();
    SOpenGLES2VertexStream_VBO* buffer = Adapter()->GetVertexStream(stream.Key, 0);
    {
        TGLRecorder recorder;
        recorder.Skip<&SGLDispatch::MapBufferOES>();
        // With the mapping call suppressed no pointer comes back, and the scripted
        // GL_OUT_OF_MEMORY is 0x505, the 1285 in the warning.
        recorder.SetBehaviour<&SGLDispatch::GetError>(+[]() -> GLenum { return GL_OUT_OF_MEMORY; });
        ASSERT_EQ(1, buffer->Upload(&stream));
        EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning glMapBufferOES Failed 1285"},
                  m_device->Lines());
        // The unmap is still issued after the failed mapping, and the second glBufferData then
        // carries the bytes that the first one left out.
        EXPECT_EQ((std::vector<std::string>{"glBindBuffer", "glGenBuffers", "glBindBuffer",
                                            "glBufferData", "glMapBufferOES", "glGetError",
                                            "glUnmapBufferOES", "glBufferData", "glBindBuffer"}),
                  recorder.Names());
        const TGLCall fallback = recorder.CallsOf("glBufferData").at(1);
        EXPECT_NE(0.0, fallback.args[2]);
        EXPECT_EQ(double(GL_STATIC_DRAW), fallback.args[3]);
    }
    glGetError(); // the unmap of a buffer that was never mapped
    EXPECT_EQ(Swizzled(stream.Data, 24, 20), Contents(buffer, 72));
    EXPECT_EQ(7u, buffer->GetRevision());
}

TEST_F(TGLVertexBufferTest, AnEmptyStreamSendsNothing)
{
    SOpenGLES2VertexStream_VBO* buffer = Adapter()->GetVertexStream(0x20F, 0);
    TVertexStream empty;
    empty.Stride = 12;
    TGLRecorder recorder;
    EXPECT_EQ(-1, buffer->Upload(&empty));
    EXPECT_EQ(-1, buffer->Upload(nullptr));
    EXPECT_EQ(-1, buffer->Append(&empty));
    EXPECT_EQ(-1, buffer->Append(nullptr));
    // Refused input must not reach GL at all, not even to create or bind the buffer.
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_EQ(0u, buffer->GetRevision());
    // The flag was not lowered beforehand, so this shows only that it is still raised after the
    // refused calls.
    EXPECT_EQ(1u, Adapter()->GetArrayBufferDirty());
}

TEST_F(TGLVertexBufferTest, AppendPlacesWholeVerticesAfterTheData)
{
    struct Step
    {
        uint32_t stride;
        uint32_t size;
        int32_t first;     // the first vertex's index
        uint32_t offset;   // where the data lands
        uint32_t capacity; // after the step
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // The start is the fill end rounded up to a multiple of the new stride: 30 with stride 20
    // gives 40, vertex 2. In the first case 64990 rounds up to 65000, and 1000 more bytes pass
    // 65536, so the data goes to offset 0. In the 16-bit case 35 + 65500 = 65535 would fit in the
    // bytes, so the vertex index forces the return. Data larger than the buffer makes it grow, to
    // 70000 here, and stride 0 lands at the start, with no multiple to round to.
    const Case cases[] = {
        {"no room: back to the start", {{1, 64990, 0, 0, 65536}, {20, 1000, 0, 0, 65536}}},
        {"the next whole vertex", {{10, 30, 0, 0, 65536}, {20, 1000, 2, 40, 65536}}},
        {"on a vertex boundary already", {{20, 40, 0, 0, 65536}, {20, 60, 2, 40, 65536}}},
        {"beyond 16-bit vertex indices", {{1, 35, 0, 0, 65536}, {1, 65500, 0, 0, 65536}}},
        {"larger than the buffer", {{8, 80, 0, 0, 65536}, {8, 70000, 0, 0, 70000}}},
        {"stride 0", {{1, 30, 0, 0, 65536}, {0, 100, 0, 0, 65536}}},
    };
    uint64_t key = 0x30F;
    for (TGLBufferMode mode : {TGL_MAPPED, TGL_NOT_MAPPED})
    {
        TGLUseBufferMode(Adapter(), mode);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << TGLBufferModeName(mode) << ": " << c.name);
            SOpenGLES2VertexStream_VBO* buffer = Adapter()->GetVertexStream(key += 0x10000, 1);
            buffer->Allocate(SOpenGLES2Adapter::DYNAMIC_VERTEX_BYTES);
            EXPECT_EQ(1u, buffer->GetBuffer().IsDynamic());
            // Different bytes for each step, so that data left from an earlier step cannot pass
            // for the new.
            uint8_t fill = 1;
            for (const Step& step : c.steps)
            {
                TVertexStream stream;
                stream.Stride = step.stride;
                stream.Data = TCountingBytes(step.size, fill++);
                // A colour element: appended data is not converted.
                stream.Elements = {TElement(SVertexElement::TYPE_COLOR, 10)};
                EXPECT_EQ(step.first, buffer->Append(&stream));
                EXPECT_EQ(step.offset, buffer->GetBuffer().GetLastAppendOffset());
                EXPECT_EQ(step.offset + step.size, buffer->GetBuffer().GetFillEnd());
                EXPECT_EQ(step.capacity, buffer->GetBufferSize());
                const std::vector<uint8_t> contents = Contents(buffer, step.offset + step.size);
                // Stops here if the read-back is short, since the comparison below starts at
                // step.offset within it.
                ASSERT_EQ(step.offset + step.size, contents.size());
                EXPECT_TRUE(std::equal(stream.Data.begin(), stream.Data.end(),
                                       contents.begin() + step.offset));
            }
        }
    }
}

TEST_F(TGLVertexBufferTest, AppendWritesNothingWhenTheMappingFails)
{
    SOpenGLES2VertexStream_VBO* buffer = Adapter()->GetDynamicVertexStream(0);
    TVertexStream first;
    first.Stride = 4;
    first.Data = TCountingBytes(8, 1);
    ASSERT_EQ(0, buffer->Append(&first));

    TVertexStream second;
    second.Stride = 4;
    second.Data = TCountingBytes(8, 100);
    {
        TGLRecorder recorder;
        recorder.Skip<&SGLDispatch::MapBufferOES>();
        // The place is reserved even though nothing is written: the result is 8 / 4 = 2 and the
        // fill end moves to 16. Unlike Upload, Append does not fall back to another way of sending
        // and logs no warning.
        EXPECT_EQ(2, buffer->Append(&second));
        EXPECT_TRUE(recorder.CallsOf("glUnmapBufferOES").empty());
        EXPECT_TRUE(recorder.CallsOf("glGetError").empty());
    }
    EXPECT_TRUE(m_device->Lines().empty());
    const std::vector<uint8_t> contents = Contents(buffer, 16);
    EXPECT_EQ(first.Data, std::vector<uint8_t>(contents.begin(), contents.begin() + 8));
    EXPECT_NE(second.Data, std::vector<uint8_t>(contents.begin() + 8, contents.end()));
    EXPECT_EQ(16u, buffer->GetBuffer().GetFillEnd());
}
