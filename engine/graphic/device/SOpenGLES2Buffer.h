#pragma once

#include <cstdint>

class SOpenGLES2Adapter;

/// One GL buffer object of the device's vertex and index buffers, bound to
/// one target (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER): its name, the
/// bytes of storage it has, how far it is filled, and writes through a
/// mapping. Render thread only.
class SOpenGLES2Buffer
{
public:
    /// No GL buffer yet.
    SOpenGLES2Buffer(uint32_t target, uint32_t isDynamic);
    /// Deletes the GL buffer when one was generated (binding 0 to the target first).
    ~SOpenGLES2Buffer();
    SOpenGLES2Buffer(const SOpenGLES2Buffer&) = delete;
    SOpenGLES2Buffer& operator=(const SOpenGLES2Buffer&) = delete;

    /// 1 when transfers write through glMapBufferOES: the device offers it and the adapter's
    /// quality row does not ask for buffers to be re-specified.
    static int32_t UsesMapping(const SOpenGLES2Adapter* adapter);

    /// Generates the GL buffer (binding 0 to the target first when asked) and marks it created.
    void Generate(uint32_t bindZeroFirst);
    /// Binds the buffer, or 0, to the target.
    void Bind() const;
    void Unbind() const;
    /// Gives the buffer `bytes` of dynamic storage, generating it first when there is none, and
    /// starts filling from 0.
    void Allocate(uint32_t bytes, uint32_t bindZeroFirst);
    /// Writes `bytes` of staged data at the start of the buffer in one transfer (through a
    /// mapping where the adapter allows it; nothing is written when the mapping fails), giving
    /// it new storage first when the quality row asks for it, the data does not fit or there is
    /// no GL buffer.
    void Fill(const SOpenGLES2Adapter* adapter, const void* data, uint32_t bytes,
              uint32_t bindZeroFirst);
    /// Maps the bound buffer for writing; null when GL refuses (or has no such entry).
    void* Map() const;
    /// Ends the mapping of the bound buffer.
    void Unmap() const;

    uint32_t GetTarget() const { return m_target; }
    /// Bytes of GL storage.
    uint32_t GetCapacity() const { return m_capacity; }
    void SetCapacity(uint32_t bytes) { m_capacity = bytes; }
    /// End of the data written since the buffer was last filled from the start.
    uint32_t GetFillEnd() const { return m_fillEnd; }
    void SetFillEnd(uint32_t end) { m_fillEnd = end; }
    /// 1 for dynamic storage that draws append to.
    uint32_t IsDynamic() const { return m_isDynamic; }
    /// Where the data written last begins; draws add it to their offsets.
    uint32_t GetLastAppendOffset() const { return m_lastAppendOffset; }
    void SetLastAppendOffset(uint32_t offset) { m_lastAppendOffset = offset; }
    /// The GL buffer (0 when none).
    uint32_t GetBufferName() const { return m_bufferName; }
    /// 1 once the GL buffer was generated.
    uint32_t IsCreated() const { return m_created; }

private:
    uint32_t m_target;
    uint32_t m_capacity = 0;
    uint32_t m_fillEnd = 0;
    uint32_t m_isDynamic;
    uint32_t m_lastAppendOffset = 0;
    uint32_t m_bufferName = 0;
    uint32_t m_created = 0;
};
