/*
 * Presents a growing array of 16-bit indices as an index stream; the sizes are read from the array
 * at each call, so it must not change between sizing a buffer and filling it.
 */
#include "engine/graphic/pipeline/SRawIndexStream.h"

#include <cstring>

#include "engine/base/resource/SGraphicObject.h"

SRawIndexStream::SRawIndexStream() : m_resourceKey(SNewResourceKey(16))
{
}

int32_t SRawIndexStream::GetDataSize()
{
    return static_cast<int32_t>(m_indices.size() * sizeof(uint16_t));
}

int32_t SRawIndexStream::GetIndexCount()
{
    return static_cast<int32_t>(m_indices.size());
}

int32_t SRawIndexStream::GetData(void* destination)
{
    if (m_indices.empty() || destination == nullptr)
        return 0;
    std::memcpy(destination, m_indices.data(), m_indices.size() * sizeof(uint16_t));
    return 1;
}
