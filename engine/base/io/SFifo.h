#pragma once

#include <cstdint>

#include "engine/base/io/SPacketRing.h"

/// A packet ring that owns its buffer. The same threading rules as
/// SPacketRing; Create and Release only while neither side uses it.
class SFifo : public SPacketRing
{
public:
    SFifo();
    ~SFifo();

    /// Allocates length bytes rounded up to a multiple of 4096 and runs
    /// Init(buffer, length, largestPacket) on it; Init's result, or 0 for a
    /// length or largest packet of 0, or when allocation fails. A buffer held
    /// before is released first.
    int32_t Create(uint32_t length, uint32_t largestPacket);
    /// Frees the owned buffer and detaches the ring.
    void Release();

    uint32_t GetCapacity() const { return m_capacity; }

private:
    uint8_t* m_buffer;
    uint32_t m_capacity;
};
