#pragma once

#include <cstdint>

#include "engine/graphic/device/SOpenGLES2Resource.h"

class SVertexStream;

/// The GPU side of engine vertex streams: the operations of the device's
/// vertex buffers, in this order after those of the resource base. The
/// resource's further value is the buffer's usage mode. Render thread only.
class SOpenGLES2VertexStream : public SOpenGLES2Resource
{
public:
    /// Bytes of GL storage.
    virtual uint32_t GetBufferSize() = 0;
    /// Fills the buffer with the stream's data; 1, or -1 for an empty stream.
    virtual int32_t Upload(SVertexStream* stream) = 0;
    /// No effect; 0.
    virtual int32_t Reserved1() = 0;
    /// Gives the buffer `bytes` of dynamic storage, filled from 0 on.
    virtual void Allocate(uint32_t bytes) = 0;
    /// Writes the stream's data after what the buffer holds; the index of its first vertex, or
    /// -1 for an empty stream.
    virtual int32_t Append(SVertexStream* stream) = 0;

    /// 2 while the buffer holds flushed staging data that draws read at recorded offsets, else
    /// 0 (the render interface sets it).
    uint32_t GetUsageMode() const { return GetExtra(); }
    void SetUsageMode(uint32_t mode) { SetExtra(mode); }

protected:
    using SOpenGLES2Resource::SOpenGLES2Resource;
};
