#pragma once

#include <cstdint>
#include <cstring>

/// Fields of a server message in the client's byte order, read at any alignment. The caller has
/// checked that the field lies within the message.
namespace SMsgBytes
{
inline int32_t ReadI32(const uint8_t* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline uint32_t ReadU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline int16_t ReadI16(const uint8_t* at)
{
    int16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline uint16_t ReadU16(const uint8_t* at)
{
    uint16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}
} // namespace SMsgBytes
