#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/io/SByteBits.h"

/// Writes values as little-endian bytes into a byte range of known size, at any alignment and
/// whatever the machine's own byte order: integers of 8, 16, 32 and 64 bits, signed or not, and
/// floats as their IEEE bits. A value whose bytes would pass the end of the range is refused:
/// the call returns false and writes nothing. The range is borrowed. One thread at a time.
class SByteWriter
{
public:
    /// A writer into the `size` bytes at `bytes` (null only with a size of 0), its cursor at the
    /// first byte.
    SByteWriter(void* bytes, size_t size) : m_bytes(static_cast<uint8_t*>(bytes)), m_size(size) {}

    /// True when a value of `count` bytes starting at `offset` lies within the range (one that
    /// ends exactly at its end included).
    bool Fits(size_t offset, size_t count) const
    {
        return offset <= m_size && count <= m_size - offset;
    }

    /// Writes `value` with its first byte at `offset`: true, or false (nothing written) when it
    /// does not fit.
    template <typename T> bool WriteAt(size_t offset, T value)
    {
        static_assert(SIsByteValue<T>, "SByteWriter writes integers and floats");
        if (!Fits(offset, sizeof(T)))
            return false;
        SByteBits<T> bits;
        std::memcpy(&bits, &value, sizeof(T));
        uint8_t* at = m_bytes + offset;
        // Byte by byte, least significant first: stores the compiler joins where it can.
        for (size_t i = 0; i < sizeof(T); ++i)
            at[i] = static_cast<uint8_t>(bits >> (8 * i));
        return true;
    }

    /// Writes `value` at the cursor and moves the cursor past it: true, or false (nothing
    /// written, cursor untouched) when it does not fit.
    template <typename T> bool Write(T value)
    {
        if (!WriteAt(m_position, value))
            return false;
        m_position += sizeof(T);
        return true;
    }

    /// The cursor: the offset where Write writes the next value.
    size_t GetPosition() const { return m_position; }
    /// The size of the range.
    size_t GetSize() const { return m_size; }

private:
    uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};
