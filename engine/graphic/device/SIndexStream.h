#pragma once

#include <cstdint>

#include "engine/graphic/device/SRenderResource.h"

/// A CPU-side stream of 16-bit indices of the engine: the device copies it
/// into a GPU index buffer whenever its revision changes, or gathers it into a
/// shared dynamic buffer and tells it where (its start offset). Render thread
/// only.
class SIndexStream : public SRenderResource
{
public:
    virtual ~SIndexStream() = default;

    // GetResourceKey (type code 16) and GetRevision come first, from the base.

    /// Bytes of index data (index count x 2).
    virtual int32_t GetDataSize() = 0;
    /// Indices in the data.
    virtual int32_t GetIndexCount() = 0;
    /// Nonzero: the data changes often and is uploaded as dynamic data.
    virtual uint32_t IsDynamic() = 0;
    /// Copies GetDataSize bytes to `destination`; nonzero, or 0 when there is nothing.
    virtual int32_t GetData(void* destination) = 0;
    /// The byte offset the device gives the data inside a shared buffer (a direct draw starts
    /// at offset / 2).
    virtual void SetStartOffset(int32_t offset) { SetBufferOffset(offset); }
    virtual int32_t GetStartOffset() { return GetBufferOffset(); }
    /// A second stream drawn with this one; none for every stream so far.
    virtual SIndexStream* GetSecondStream() = 0;
};
