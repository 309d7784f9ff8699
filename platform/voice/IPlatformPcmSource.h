#pragma once

#include <cstdint>

/// Where the stand-in capture device gets its sound: 16-bit signed little-endian PCM, frames of
/// every channel interleaved. There is no microphone here; a generator or a file takes its place.
///
/// Threads: one audio input queue reads a source at a time, on the queue's thread.
class IPlatformPcmSource
{
public:
    /// Copies up to `size` bytes of the next PCM into `bytes`; the count copied, 0 once the
    /// source has nothing more.
    virtual uint32_t Read(void* bytes, uint32_t size) = 0;

protected:
    virtual ~IPlatformPcmSource() = default;
};
