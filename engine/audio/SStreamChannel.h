#pragma once

#include <cstdint>
#include <vector>

/// The streaming state of one playing music in the audio system: four OpenAL buffers queued on
/// its source and refilled in turn from a scratch buffer that the music decoder fills. A zeroed
/// record (slot 0) is free.
struct SStreamChannel
{
    /// Buffers queued on a music's source.
    static constexpr uint32_t BUFFER_COUNT = 4;
    /// Bytes of each buffer and of the scratch.
    static constexpr uint32_t BUFFER_SIZE = 65536;

    uint32_t buffers[BUFFER_COUNT] = {}; ///< OpenAL buffer names
    int32_t next = 0;                    ///< the buffer refilled next, 0..3
    uint32_t sampleRate = 0;
    uint32_t active = 0;
    uint32_t restart = 0; ///< the source ran dry and plays again after the next refill
    uint32_t alFormat = 0;
    std::vector<uint8_t> scratch; ///< the decoder's while a fill is pending
    uint32_t slot = 0;            ///< the decoder slot plus one; 0 marks the record free
};
