/*
 * Sends engine index data to a GL element array buffer in three ways: a whole stream uploaded into
 * storage of exactly its size, streams appended one after another, or staged bytes written from
 * the start. With a mapping the stream writes straight into GL memory; otherwise its data passes
 * through the adapter's shared scratch buffer. These transfers bind GL buffers behind the
 * adapter's record of GL state, so they mark the index binding dirty.
 */
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"
#include "engine/graphic/device/SOpenGLES2StreamStaging.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"

namespace
{
// The stream's data in the adapter's scratch buffer (zeros where the stream writes nothing).
const uint8_t* CopyToScratch(std::vector<uint8_t>& scratch, SIndexStream* stream, int32_t size)
{
    // Clearing first makes resize zero every byte; without it, bytes of an earlier stream would
    // survive where this one writes nothing.
    scratch.clear();
    scratch.resize(static_cast<size_t>(size));
    stream->GetData(scratch.data());
    return scratch.data();
}

// Unbinds the index buffer, then GL_ARRAY_BUFFER once for each vertex buffer bound before.
void UnbindAfterUpload(uint32_t vertexBuffers)
{
    const SGLDispatch& gl = SGLGetDispatch();
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (uint32_t i = 0; i < vertexBuffers; ++i)
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}
} // namespace

SOpenGLES2IndexStream_IOB::SOpenGLES2IndexStream_IOB(SOpenGLES2Adapter* adapter,
                                                     uint64_t resourceKey, uint32_t isDynamic)
    : SOpenGLES2IndexStream(adapter, resourceKey), m_buffer(GL_ELEMENT_ARRAY_BUFFER, isDynamic)
{
}

SOpenGLES2IndexStream_IOB::~SOpenGLES2IndexStream_IOB() = default;

int32_t SOpenGLES2IndexStream_IOB::Upload(SIndexStream* stream)
{
    const SOpenGLES2SavedState* top = GetAdapter()->GetRenderInterface().GetCurrentSnapshot();
    // The clamp keeps the loop over the snapshot's streams within MAX_STREAMS entries.
    const uint32_t count = std::min(top->StreamCount, SOpenGLES2SavedState::MAX_STREAMS);
    return UploadWithStreams(stream, top->Streams, count);
}

int32_t SOpenGLES2IndexStream_IOB::UploadWithStreams(SIndexStream* stream,
                                                     SOpenGLES2VertexStream_VBO* const* bound,
                                                     uint32_t count)
{
    SOpenGLES2Adapter* adapter = GetAdapter();
    // Set before the early returns, so a call that uploads nothing also leaves the index binding
    // dirty.
    adapter->SetIndexBufferDirty(1);
    if (bound == nullptr || count == 0)
        return 0;
    // An empty stream sends nothing to GL, not even the vertex buffers' bindings.
    const int32_t size = stream != nullptr ? stream->GetDataSize() : 0;
    if (size < 1)
        return 0;
    // The vertex buffers are bound and unbound below, behind the draw's binding.
    adapter->SetArrayBufferDirty(1);

    const SGLDispatch& gl = SGLGetDispatch();
    for (uint32_t i = 0; i < count; ++i)
        gl.BindBuffer(GL_ARRAY_BUFFER,
                      bound[i] != nullptr ? bound[i]->GetBuffer().GetBufferName() : 0);
    // The size is at least 1 here and a buffer never filled has capacity 0, so the first upload
    // generates a name. Later uploads keep it, and glBufferData replaces its storage.
    if (static_cast<uint32_t>(size) != m_buffer.GetCapacity() &&
        (m_buffer.IsCreated() == 0 || m_buffer.GetBufferName() == 0))
        m_buffer.Generate(1);
    m_buffer.Bind();

    std::vector<uint8_t>& scratch = adapter->GetStreamStaging().GetScratch();
    const GLenum usage = stream->IsDynamic() != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (SOpenGLES2Buffer::UsesMapping(adapter) != 0)
    {
        // A null pointer reserves storage without sending data; the mapping needs storage of the
        // full size to exist first.
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, size, nullptr, usage);
        void* mapping = m_buffer.Map();
        if (mapping != nullptr)
        {
            stream->GetData(mapping);
            m_buffer.Unmap();
        }
        else
        {
            const GLenum error = gl.GetError();
            SGraphicOutputLine("_glMapBufferOES Failed " + std::to_string(error));
            m_buffer.Unmap();
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, size, CopyToScratch(scratch, stream, size),
                          usage);
            scratch.clear();
            // The revision stays unrecorded: the next use uploads again.
            UnbindAfterUpload(count);
            return 1;
        }
    }
    else
    {
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, size, CopyToScratch(scratch, stream, size), usage);
        // glBufferData has copied the bytes by now; clear empties the scratch but keeps its memory
        // for the next transfer.
        scratch.clear();
    }
    SetRevision(stream->GetRevision());
    m_buffer.SetCapacity(static_cast<uint32_t>(size));
    UnbindAfterUpload(count);
    return 1;
}

void SOpenGLES2IndexStream_IOB::Allocate(uint32_t bytes)
{
    m_buffer.Allocate(bytes, 1);
    GetAdapter()->SetIndexBufferDirty(1);
}

int32_t SOpenGLES2IndexStream_IOB::Append(SIndexStream* stream)
{
    if (stream == nullptr)
        return 0;
    SOpenGLES2Adapter* adapter = GetAdapter();
    // A negative size would become a huge unsigned count in the next line, so it is taken as 0.
    const int32_t size = std::max(stream->GetDataSize(), 0);
    const uint32_t bytes = static_cast<uint32_t>(size);

    uint64_t start = 0;
    // Appending continues at the fill end while the buffer exists and could hold this stream
    // alone; otherwise it gets new storage and starts at 0.
    if (m_buffer.GetCapacity() >= bytes && m_buffer.IsCreated() != 0 &&
        m_buffer.GetBufferName() != 0)
        start = m_buffer.GetFillEnd();
    else
        Allocate(bytes);
    // Wraps to the start when the rest is too small: with capacity 1000 and fill end 900, 200
    // bytes would end at 1100, so they go to offset 0 and the fill end becomes 200. The 64-bit sum
    // cannot overflow.
    if (start + bytes > m_buffer.GetCapacity())
        start = 0;
    const uint32_t offset = static_cast<uint32_t>(start);
    m_buffer.SetLastAppendOffset(offset);

    m_buffer.Bind();
    if (SOpenGLES2Buffer::UsesMapping(adapter) != 0)
    {
        uint8_t* mapping = static_cast<uint8_t*>(m_buffer.Map());
        if (mapping != nullptr)
        {
            // The mapping begins at byte 0 of the buffer, so the offset is added here;
            // glBufferSubData takes it as an argument instead.
            stream->GetData(mapping + offset);
            m_buffer.Unmap();
        }
    }
    else
    {
        std::vector<uint8_t>& scratch = adapter->GetStreamStaging().GetScratch();
        SGLGetDispatch().BufferSubData(GL_ELEMENT_ARRAY_BUFFER, offset, size,
                                       CopyToScratch(scratch, stream, size));
        scratch.clear();
    }
    m_buffer.SetFillEnd(offset + bytes);
    m_buffer.Unbind();
    adapter->SetIndexBufferDirty(1);
    return 1;
}

void SOpenGLES2IndexStream_IOB::Fill(const void* data, uint32_t bytes)
{
    m_buffer.Fill(GetAdapter(), data, bytes, 1);
    GetAdapter()->SetIndexBufferDirty(1);
}
