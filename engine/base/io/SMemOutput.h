#pragma once

#include <cstdint>
#include <cstring>

#include "engine/base/io/SOutput.h"

/// An output into a fixed buffer of N bytes (zeroed at the start). A write
/// that does not fit whole is refused. One thread at a time.
template <uint32_t N> class SMemOutput : public SOutput
{
public:
    /// `binary` 1 selects binary mode, 0 text mode.
    explicit SMemOutput(uint32_t binary) : SOutput(binary) {}

    /// Copies all bytes behind the used ones and returns the count; 0 and nothing copied when they
    /// do not fit.
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        if (bytes == nullptr || count > N - static_cast<uint32_t>(m_used))
            return 0;
        memcpy(m_buffer + m_used, bytes, count);
        m_used += static_cast<int32_t>(count);
        return count;
    }

    /// The buffer; text written in text mode is terminated while it leaves a byte free.
    const char* GetBuffer() const { return m_buffer; }
    /// The number of bytes used.
    int32_t GetUsed() const { return m_used; }

private:
    char m_buffer[N] = {};
    int32_t m_used = 0;
};
