#pragma once

#include <cstdint>

#include "platform/voice/SPlatformAudioFormat.h"
#include "platform/voice/SPlatformAudioQueueBuffer.h"

/// The level of one channel of the sound captured last: average (root mean square) and peak power,
/// linear from 0 (silence) to 1 (full scale).
struct SPlatformAudioQueueLevelMeterState
{
    float averagePower = 0.0f;
    float peakPower = 0.0f;
};

class IPlatformAudioInputQueue;

/// Called on the queue's own thread when a buffer has been filled, with the user data given at
/// creation, the queue, the buffer (the caller's again: it is no longer queued) and the number of
/// packets in it.
using SPlatformAudioInputCallback = void (*)(void* userData, IPlatformAudioInputQueue* queue,
                                             SPlatformAudioQueueBuffer* buffer,
                                             uint32_t packetCount);

/// An audio input queue: buffers are enqueued, filled with captured sound in order while the queue
/// runs, and each filled buffer comes back through the input callback. Any thread may call it
/// except where a call says otherwise.
class IPlatformAudioInputQueue
{
public:
    /// Makes a buffer of `capacity` bytes owned by the queue; 0 and the buffer, or an error.
    virtual int32_t AllocateBuffer(uint32_t capacity, SPlatformAudioQueueBuffer** buffer) = 0;
    /// Appends a buffer to the fill order; 0, or an error (foreign or queued twice).
    virtual int32_t EnqueueBuffer(SPlatformAudioQueueBuffer* buffer) = 0;
    /// Starts capturing into the queued buffers; 0, or an error.
    virtual int32_t Start() = 0;
    /// Stops at once: queued buffers are dropped without their callbacks, and no callback runs
    /// once it returns (called from inside the callback, it returns at once); 0, or an error.
    virtual int32_t Stop() = 0;
    /// Frees a buffer that is not queued; 0, or an error.
    virtual int32_t FreeBuffer(SPlatformAudioQueueBuffer* buffer) = 0;
    /// Ends the queue and frees it with its buffers; 0, after which the queue is gone, or an
    /// error (the queue stays). Not from inside the queue's own callback.
    virtual int32_t Dispose() = 0;
    /// The queue's stream description; 0, or an error.
    virtual int32_t GetStreamDescription(SPlatformAudioStreamDescription* format) = 0;
    /// The largest packet the queue gives, in bytes; 0, or an error.
    virtual int32_t GetMaximumPacketSize(uint32_t* size) = 0;
    /// Turns level metering on or off (off at the start); 0, or an error.
    virtual int32_t SetLevelMetering(bool enabled) = 0;
    /// The level of each of the first `channels` channels into `levels`; 0, or an error (metering
    /// off, more channels than the queue has, null levels).
    virtual int32_t GetCurrentLevelMeter(SPlatformAudioQueueLevelMeterState* levels,
                                         uint32_t channels) = 0;

protected:
    virtual ~IPlatformAudioInputQueue() = default;
};

/// Makes an input queue for the format on the capture device (SPlatformAudioInputDevice) whose
/// callback gets `userData`; 0 and the queue, or an error: PLATFORM_AUDIO_ERR_PARAM for a format
/// other than 16-bit signed linear PCM of one or two channels, one frame a packet, or null
/// arguments; PLATFORM_AUDIO_ERR_DEVICE when the device has no source;
/// PLATFORM_AUDIO_ERR_THREAD when the queue's thread does not start.
int32_t SPlatformAudioQueueNewInput(const SPlatformAudioStreamDescription& format,
                                    SPlatformAudioInputCallback callback, void* userData,
                                    IPlatformAudioInputQueue** queue);
