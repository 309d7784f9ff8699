/*
 * Gathers the data of several small streams in memory so that one Fill call sends them to a
 * dynamic GL buffer. Each Stage call appends a stream and tells it its byte offset; the matching
 * Flush sends everything and empties the staging buffer. The offsets therefore refer to the buffer
 * given to the next Flush.
 */
#include "engine/graphic/device/SOpenGLES2StreamStaging.h"

#include <string>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"
#include "engine/graphic/device/SVertexStream.h"

SOpenGLES2StreamStaging::SOpenGLES2StreamStaging()
{
    m_vertexData.reserve(VERTEX_RESERVE);
    m_indexData.reserve(INDEX_RESERVE);
}

void SOpenGLES2StreamStaging::StageVertices(SVertexStream* stream)
{
    if (stream == nullptr)
        return;
    const int32_t size = stream->GetDataSize();
    const uint64_t staged = m_vertexData.size();
    // A negative size counts as 0; cast directly, it would become a huge unsigned number.
    const uint64_t total = staged + static_cast<uint64_t>(size > 0 ? size : 0);
    if (total > VERTEX_WARNING)
        SGraphicOutputLine("Warning Dynamic Buffer Is To Large! " + std::to_string(total));
    if (size < 1)
        return;
    // Each stream starts on a whole vertex, so draws address it by vertex index.
    const uint64_t stride = stream->GetStride();
    // Rounds up to a multiple of the stride: with 100 bytes staged and a stride of 32, the offset
    // is 128, which is vertex 4. A stride of 0 skips the rounding and so the division by zero.
    const uint64_t offset = stride != 0 ? (staged + stride - 1) / stride * stride : staged;
    m_vertexData.resize(static_cast<size_t>(offset + static_cast<uint64_t>(size)));
    stream->GetData(m_vertexData.data() + offset);
    stream->SetBufferOffset(static_cast<int32_t>(offset));
}

void SOpenGLES2StreamStaging::FlushVertices(SOpenGLES2VertexStream_VBO* buffer)
{
    // Without a buffer the staged data stay for a later flush.
    if (buffer == nullptr || m_vertexData.empty())
        return;
    buffer->Fill(m_vertexData.data(), static_cast<uint32_t>(m_vertexData.size()));
    m_vertexData.clear();
}

void SOpenGLES2StreamStaging::StageIndices(SIndexStream* stream)
{
    if (stream == nullptr)
        return;
    const int32_t size = stream->GetDataSize();
    const uint64_t staged = m_indexData.size();
    const uint64_t total = staged + static_cast<uint64_t>(size > 0 ? size : 0);
    if (total > INDEX_WARNING)
        SGraphicOutputLine("Warning DynamicIndexBuffer Is Large " + std::to_string(total));
    if (size < 1)
        return;
    // Indices are packed without padding, so the new data start exactly at the old size.
    m_indexData.resize(static_cast<size_t>(total));
    stream->GetData(m_indexData.data() + staged);
    stream->SetStartOffset(static_cast<int32_t>(staged));
}

void SOpenGLES2StreamStaging::FlushIndices(SOpenGLES2IndexStream_IOB* buffer)
{
    if (buffer == nullptr || m_indexData.empty())
        return;
    buffer->Fill(m_indexData.data(), static_cast<uint32_t>(m_indexData.size()));
    m_indexData.clear();
}
