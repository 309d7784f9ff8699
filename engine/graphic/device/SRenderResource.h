#pragma once

#include <cstdint>

/// The base of the engine's render resources (vertex and index streams,
/// materials): a resource key that names the GPU copy the device keeps, a
/// revision that changes whenever the data changes, and the byte offset the
/// device gives the resource inside a shared dynamic buffer. The device reads
/// and sets these on the render thread only.
class SRenderResource
{
public:
    /// The render-resource key (a type code in the low 16 bits).
    virtual uint64_t GetResourceKey() = 0;
    /// Changes when the data changes; the device copies the data again when it differs.
    virtual uint32_t GetRevision() = 0;

    /// The byte offset of the data in the device's shared dynamic buffer (set by the device).
    int32_t GetBufferOffset() const { return m_bufferOffset; }
    void SetBufferOffset(int32_t offset) { m_bufferOffset = offset; }

protected:
    SRenderResource() = default;
    SRenderResource(const SRenderResource&) = default;
    SRenderResource& operator=(const SRenderResource&) = default;
    /// Not deleted through this base: the derived kinds decide how they live.
    virtual ~SRenderResource() = default;

private:
    int32_t m_bufferOffset = 0;
};
