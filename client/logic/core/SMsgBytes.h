#pragma once

#include <cstdint>

#include "engine/base/io/SByteReader.h"

/// Fields of a server message in the client's byte order (little-endian), read at any alignment.
/// The caller has checked that the field lies within the message.
namespace SMsgBytes
{
/// The field of type T whose bytes start at `at`.
template <typename T> T ReadField(const uint8_t* at)
{
    T value = 0;
    SByteReader(at, sizeof(T)).ReadAt(0, &value);
    return value;
}

inline int32_t ReadI32(const uint8_t* at)
{
    return ReadField<int32_t>(at);
}

inline uint32_t ReadU32(const uint8_t* at)
{
    return ReadField<uint32_t>(at);
}

inline int16_t ReadI16(const uint8_t* at)
{
    return ReadField<int16_t>(at);
}

inline uint16_t ReadU16(const uint8_t* at)
{
    return ReadField<uint16_t>(at);
}
} // namespace SMsgBytes
