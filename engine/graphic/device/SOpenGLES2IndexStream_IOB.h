#pragma once

#include <cstdint>

#include "engine/graphic/device/SOpenGLES2Buffer.h"
#include "engine/graphic/device/SOpenGLES2IndexStream.h"

class SOpenGLES2VertexStream_VBO;

/// A GL index buffer of 16-bit indices: the static copy of one engine index
/// stream (kept by the stream's resource key and filled again when its
/// revision changes), or one of the adapter's dynamic buffers that several
/// draws of a frame append to. Render thread only.
class SOpenGLES2IndexStream_IOB : public SOpenGLES2IndexStream
{
public:
    SOpenGLES2IndexStream_IOB(SOpenGLES2Adapter* adapter, uint64_t resourceKey, uint32_t isDynamic);
    /// Deletes the GL buffer.
    ~SOpenGLES2IndexStream_IOB() override;

    SOpenGLES2IndexStream_IOB* AsIndexStream() override { return this; }
    uint32_t GetBufferSize() override { return m_buffer.GetCapacity(); }
    /// UploadWithStreams with the vertex buffers bound in the render interface's top snapshot.
    int32_t Upload(SIndexStream* stream) override;
    void Allocate(uint32_t bytes) override;
    int32_t Append(SIndexStream* stream) override;

    /// The upload with `count` vertex buffers bound: they are bound (in order) while the index
    /// data is sent and unbound after. 1; 0 when none is bound or the stream is empty. When the
    /// mapping fails the data is sent all the same, but the revision is not recorded, so the
    /// next use uploads again.
    int32_t UploadWithStreams(SIndexStream* stream, SOpenGLES2VertexStream_VBO* const* bound,
                              uint32_t count);
    /// Writes `bytes` of staged data at the start of the buffer in one transfer, giving it new
    /// storage first when the quality row asks for it or the data does not fit.
    void Fill(const void* data, uint32_t bytes);

    /// The GL buffer and its filling.
    const SOpenGLES2Buffer& GetBuffer() const { return m_buffer; }

private:
    SOpenGLES2Buffer m_buffer;
};
