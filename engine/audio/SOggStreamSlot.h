#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/audio/SOggVorbisFile.h"
#include "engine/base/core/SMutex.h"

/// One music stream of the decoder (SOggStream): its Ogg Vorbis state, where the next fill goes
/// and how far the stream has got. The flags are atomics so that the owner thread can ask about
/// a slot without waiting; every other field changes only under `lock`, which the decoder holds
/// for a whole open and fill.
struct SOggStreamSlot
{
    SOggVorbisFile vorbis; ///< reads through the decoder's shared file handle
    uint32_t channels = 0;
    int64_t rate = 0;
    std::string path;                ///< the streamed file, opened again for every fill
    uint8_t* buffer = nullptr;       ///< where the next fill writes (not owned)
    uint32_t length = 0;             ///< bytes of that fill
    std::atomic<uint32_t> filled{1}; ///< 1: no fill pending; 0: a fill is requested
    std::atomic<uint32_t> ended{0};  ///< the stream reached its end without looping
    uint32_t loop = 0;
    std::atomic<uint32_t> inUse{0};
    std::atomic<uint32_t> openPending{0}; ///< the decoder opens the stream at its next fill
    uint32_t opened = 0;
    uint32_t loopPause = 0;   ///< milliseconds of silence between two passes of a loop
    double position = 0.0;    ///< stream time in seconds where the next fill starts
    uint32_t pauseActive = 0; ///< a loop pause is running
    uint32_t pauseStart = 0;  ///< milliseconds
    SMutex lock;              ///< held by a fill and by every change of the slot

    SOggStreamSlot() { lock.Init(); }
    SOggStreamSlot(const SOggStreamSlot&) = delete;
    SOggStreamSlot& operator=(const SOggStreamSlot&) = delete;

    /// Closes the stream and makes the slot free, with no fill pending (caller holds `lock`).
    void Clear()
    {
        vorbis.Close();
        channels = 0;
        rate = 0;
        path.clear();
        buffer = nullptr;
        length = 0;
        ended.store(0, std::memory_order_release);
        loop = 0;
        openPending.store(0, std::memory_order_release);
        opened = 0;
        loopPause = 0;
        position = 0.0;
        pauseActive = 0;
        pauseStart = 0;
        filled.store(1, std::memory_order_release);
        inUse.store(0, std::memory_order_release);
    }
};
