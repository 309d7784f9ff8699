/*
 * Moves engine vertex data into a GL array buffer in three ways. Upload replaces the whole content
 * with one stream and swaps its colour bytes, Append places a stream behind earlier ones and
 * returns its first vertex index, and Fill hands a finished block to the buffer object. Upload and
 * Append write through a mapping when the adapter uses it, and otherwise through the staging
 * scratch buffer they share. Each of these paths marks the adapter's array buffer state dirty.
 */
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2StreamStaging.h"
#include "engine/graphic/device/SVertexStream.h"

namespace
{
// Vertices of one dynamic buffer are addressed by 16-bit indices.
constexpr uint64_t MAX_VERTICES = 65536;

// The stream's data in the adapter's scratch buffer (zeros where the stream writes nothing).
uint8_t* CopyVerticesToScratch(std::vector<uint8_t>& scratch, SVertexStream* stream, int32_t size)
{
    // Clearing first makes the resize set every byte to zero; a resize alone would keep old bytes
    // from the previous stream.
    scratch.clear();
    scratch.resize(static_cast<size_t>(size));
    stream->GetData(scratch.data());
    return scratch.data();
}
} // namespace

SOpenGLES2VertexStream_VBO::SOpenGLES2VertexStream_VBO(SOpenGLES2Adapter* adapter,
                                                       uint64_t resourceKey, uint32_t isDynamic)
    : SOpenGLES2VertexStream(adapter, resourceKey), m_buffer(GL_ARRAY_BUFFER, isDynamic)
{
}

SOpenGLES2VertexStream_VBO::~SOpenGLES2VertexStream_VBO() = default;

void SOpenGLES2VertexStream_VBO::ConvertColors(uint8_t* data, uint64_t size, uint32_t stride,
                                               const SVertexElement* elements, int32_t count)
{
    // Without a stride the walk would never advance.
    if (data == nullptr || elements == nullptr || stride == 0)
        return;
    uint64_t offset = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (elements[i].Type == SVertexElement::TYPE_COLOR)
        {
            // With a stride of 24 and a colour at offset 12, bytes 12 and 14 are swapped, then 36
            // and 38, and so on. The bound drops a last vertex whose colour would run past the
            // data.
            for (uint64_t at = offset; at + 4 <= size; at += stride)
                std::swap(data[at], data[at + 2]);
        }
        offset += SVertexElement::GetTypeSize(elements[i].Type);
    }
}

void SOpenGLES2VertexStream_VBO::ConvertStreamColors(SVertexStream* stream, uint8_t* data,
                                                     uint64_t size)
{
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    // The clamp keeps the walk inside the local array whatever count the stream returns.
    const int32_t count =
        std::clamp(stream->GetVertexDecl(elements), 0, SVertexStream::MAX_ELEMENTS);
    ConvertColors(data, size, stream->GetStride(), elements, count);
}

int32_t SOpenGLES2VertexStream_VBO::Upload(SVertexStream* stream)
{
    SOpenGLES2Adapter* adapter = GetAdapter();
    // Marked before the size check, so a call that returns -1 marks it as well.
    adapter->SetArrayBufferDirty(1);
    const int32_t size = stream != nullptr ? stream->GetDataSize() : 0;
    if (size < 1)
        return -1;

    const SGLDispatch& gl = SGLGetDispatch();
    if (m_buffer.IsCreated() == 0 ||
        (static_cast<uint32_t>(size) != m_buffer.GetCapacity() && m_buffer.GetBufferName() == 0))
        m_buffer.Generate(1);
    m_buffer.Bind();

    std::vector<uint8_t>& scratch = adapter->GetStreamStaging().GetScratch();
    const GLenum usage = stream->IsDynamic() != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (SOpenGLES2Buffer::UsesMapping(adapter) != 0)
    {
        // Null data reserves storage without filling it, which gives the mapping below a range of
        // the right size.
        gl.BufferData(GL_ARRAY_BUFFER, size, nullptr, usage);
        uint8_t* mapping = static_cast<uint8_t*>(m_buffer.Map());
        if (mapping != nullptr)
        {
            stream->GetData(mapping);
            ConvertStreamColors(stream, mapping, static_cast<uint64_t>(size));
            m_buffer.Unmap();
        }
        else
        {
            const GLenum error = gl.GetError();
            SGraphicOutputLine("Warning glMapBufferOES Failed " + std::to_string(error));
            m_buffer.Unmap();
            // The fallback sends the same converted bytes from scratch, so a failed mapping still
            // ends in a complete upload.
            uint8_t* data = CopyVerticesToScratch(scratch, stream, size);
            ConvertStreamColors(stream, data, static_cast<uint64_t>(size));
            gl.BufferData(GL_ARRAY_BUFFER, size, data, usage);
        }
    }
    else
    {
        uint8_t* data = CopyVerticesToScratch(scratch, stream, size);
        ConvertStreamColors(stream, data, static_cast<uint64_t>(size));
        if (stream->IsDynamic() == 0)
        {
            gl.BufferData(GL_ARRAY_BUFFER, size, data, GL_STATIC_DRAW);
        }
        else if (adapter->GetRenderSettings().ResetVBO != 0)
        {
            // Fresh storage first: the driver need not wait for draws still reading the old.
            gl.BufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
            gl.BufferSubData(GL_ARRAY_BUFFER, 0, size, data);
        }
        else
        {
            gl.BufferData(GL_ARRAY_BUFFER, size, data, GL_DYNAMIC_DRAW);
        }
    }
    // Clearing keeps the vector's memory, so the next stream can reuse it without allocating.
    scratch.clear();

    // Capacity and revision are recorded after the data is written; an empty stream returns
    // earlier and leaves both as they were.
    m_buffer.SetCapacity(static_cast<uint32_t>(size));
    SetRevision(stream->GetRevision());
    m_buffer.Unbind();
    return 1;
}

void SOpenGLES2VertexStream_VBO::Allocate(uint32_t bytes)
{
    m_buffer.Allocate(bytes, 0);
    GetAdapter()->SetArrayBufferDirty(1);
}

int32_t SOpenGLES2VertexStream_VBO::Append(SVertexStream* stream)
{
    SOpenGLES2Adapter* adapter = GetAdapter();
    adapter->SetArrayBufferDirty(1);
    const int32_t size = stream != nullptr ? stream->GetDataSize() : 0;
    if (size < 1)
        return -1;
    const uint64_t stride = stream->GetStride();

    uint64_t start = m_buffer.GetFillEnd();
    if (static_cast<uint32_t>(size) > m_buffer.GetCapacity())
    {
        Allocate(static_cast<uint32_t>(size));
        start = 0;
    }
    // Room for a whole vertex of padding, and every vertex within reach of 16-bit indices.
    const uint64_t end = start + stride + static_cast<uint64_t>(size);
    // With stride 32, capacity 4096 and 64 new bytes, a fill end of 4000 gives exactly 4096 and
    // still fits, while 4010 gives 4106 and writing restarts at 0. At that stride the index limit
    // is reached at 2097152 bytes.
    if (end > m_buffer.GetCapacity() || (stride != 0 && end / stride >= MAX_VERTICES))
        start = 0;
    // The start is rounded up to a whole vertex because draws address the data by vertex index. A
    // fill end of 100 with stride 24 gives vertex 5 at byte 120, and 5 is returned.
    const uint64_t first = stride != 0 ? (start + stride - 1) / stride : 0;
    const uint32_t offset = static_cast<uint32_t>(first * stride);
    m_buffer.SetLastAppendOffset(offset);

    const SGLDispatch& gl = SGLGetDispatch();
    m_buffer.Bind();
    if (SOpenGLES2Buffer::UsesMapping(adapter) != 0)
    {
        uint8_t* mapping = static_cast<uint8_t*>(m_buffer.Map());
        if (mapping != nullptr)
        {
            stream->GetData(mapping + offset);
            m_buffer.Unmap();
        }
    }
    else
    {
        std::vector<uint8_t>& scratch = adapter->GetStreamStaging().GetScratch();
        const uint8_t* data = CopyVerticesToScratch(scratch, stream, size);
        gl.BufferSubData(GL_ARRAY_BUFFER, offset, size, data);
        scratch.clear();
    }
    // The end is counted from the rounded offset, so the next append also skips the padding.
    m_buffer.SetFillEnd(offset + static_cast<uint32_t>(size));
    m_buffer.Unbind();
    return static_cast<int32_t>(first);
}

void SOpenGLES2VertexStream_VBO::Fill(const void* data, uint32_t bytes)
{
    m_buffer.Fill(GetAdapter(), data, bytes, 0);
    GetAdapter()->SetArrayBufferDirty(1);
}
