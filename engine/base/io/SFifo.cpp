/*
 * Backs a packet ring with one heap block, which Create allocates and Release or destruction
 * frees.
 */
#include "engine/base/io/SFifo.h"

#include "engine/base/core/SMemory.h"

SFifo::SFifo() : m_buffer(nullptr), m_capacity(0)
{
}

SFifo::~SFifo()
{
    Release();
}

int32_t SFifo::Create(uint32_t length, uint32_t largestPacket)
{
    if (length == 0 || largestPacket == 0)
        return 0;
    Release();
    // The 64-bit sum cannot wrap: 5000 rounds up to 8192, while 4294967295 becomes 2^32, which the
    // next check refuses.
    uint64_t capacity = (uint64_t(length) + 4095) / 4096 * 4096;
    if (capacity > UINT32_MAX)
        return 0;
    m_buffer = static_cast<uint8_t*>(SCMalloc(size_t(capacity)));
    if (!m_buffer)
        return 0;
    m_capacity = uint32_t(capacity);
    return Init(m_buffer, length, largestPacket);
}

void SFifo::Release()
{
    if (m_buffer)
        SCFree(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    Clear();
}
