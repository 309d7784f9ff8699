#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/io/SByteBits.h"

/// Reads little-endian values out of a byte range of known size, at any alignment and whatever
/// the machine's own byte order: integers of 8, 16, 32 and 64 bits, signed or not, and floats
/// as their IEEE bits. A value whose bytes would pass the end of the range is refused: the call
/// returns false and reads nothing. The range is borrowed. One thread at a time.
class SByteReader
{
public:
    /// A reader of the `size` bytes at `bytes` (null only with a size of 0), its cursor at the
    /// first byte.
    SByteReader(const void* bytes, size_t size)
        : m_bytes(static_cast<const uint8_t*>(bytes)), m_size(size)
    {
    }

    /// True when a value of `count` bytes starting at `offset` lies within the range (one that
    /// ends exactly at its end included).
    bool Fits(size_t offset, size_t count) const
    {
        return offset <= m_size && count <= m_size - offset;
    }

    /// Reads the value whose first byte is at `offset`: true with `*value` set, or false with
    /// `*value` untouched when the value does not fit.
    template <typename T> bool ReadAt(size_t offset, T* value) const
    {
        static_assert(SIsByteValue<T>, "SByteReader reads integers and floats");
        if (!Fits(offset, sizeof(T)))
            return false;
        const uint8_t* at = m_bytes + offset;
        SByteBits<T> bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            bits = static_cast<SByteBits<T>>(bits | static_cast<SByteBits<T>>(at[i]) << (8 * i));
        // The bits hold the value's representation in the machine's order now.
        std::memcpy(value, &bits, sizeof(T));
        return true;
    }

    /// Reads the value at the cursor and moves the cursor past it: true, or false with the
    /// value and the cursor untouched when the value does not fit.
    template <typename T> bool Read(T* value)
    {
        if (!ReadAt(m_position, value))
            return false;
        m_position += sizeof(T);
        return true;
    }

    /// Moves the cursor `count` bytes on: true, or false (cursor untouched) when fewer remain.
    bool Skip(size_t count)
    {
        if (!Fits(m_position, count))
            return false;
        m_position += count;
        return true;
    }

    /// The cursor: the offset of the next value Read reads.
    size_t GetPosition() const { return m_position; }
    /// The bytes from the cursor to the end.
    size_t GetRemaining() const { return m_size - m_position; }
    /// The size of the range.
    size_t GetSize() const { return m_size; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};
