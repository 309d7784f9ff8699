#pragma once

#include <cstdint>

#include "engine/graphic/device/SOpenGLES2Buffer.h"
#include "engine/graphic/device/SOpenGLES2VertexStream.h"

struct SVertexElement;

/// A GL vertex buffer: the static copy of one engine vertex stream (kept by
/// the stream's resource key and filled again when its revision changes), or
/// one of the adapter's dynamic buffers that several draws of a frame append
/// to. Vertex colours are turned from BGRA into RGBA byte order when a stream
/// is uploaded. Render thread only.
class SOpenGLES2VertexStream_VBO : public SOpenGLES2VertexStream
{
public:
    SOpenGLES2VertexStream_VBO(SOpenGLES2Adapter* adapter, uint64_t resourceKey,
                               uint32_t isDynamic);
    /// Deletes the GL buffer.
    ~SOpenGLES2VertexStream_VBO() override;

    SOpenGLES2VertexStream_VBO* AsVertexStream() override { return this; }
    uint32_t GetBufferSize() override { return m_buffer.GetCapacity(); }
    int32_t Upload(SVertexStream* stream) override;
    int32_t Reserved1() override { return 0; }
    void Allocate(uint32_t bytes) override;
    int32_t Append(SVertexStream* stream) override;

    /// Writes `bytes` of staged data at the start of the buffer in one transfer, giving it new
    /// storage first when the quality row asks for it or the data does not fit.
    void Fill(const void* data, uint32_t bytes);

    /// Rewrites every colour element of the vertices in `data` (`size` bytes, `stride` bytes a
    /// vertex) from B, G, R, A to R, G, B, A. Elements of an unknown type are skipped without
    /// moving the offset; a stride of 0 converts nothing, and no byte beyond `size` is touched.
    static void ConvertColors(uint8_t* data, uint64_t size, uint32_t stride,
                              const SVertexElement* elements, int32_t count);

    /// The GL buffer and its filling.
    const SOpenGLES2Buffer& GetBuffer() const { return m_buffer; }

private:
    void ConvertStreamColors(SVertexStream* stream, uint8_t* data, uint64_t size);

    SOpenGLES2Buffer m_buffer;
};
