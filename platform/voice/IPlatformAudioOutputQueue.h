#pragma once

#include <cstdint>

#include "platform/voice/SPlatformAudioFormat.h"
#include "platform/voice/SPlatformAudioQueueBuffer.h"

class IPlatformAudioOutputQueue;

/// Called when a buffer has been played, with the user data given at creation, the queue and the
/// buffer, which is the caller's again.
using SPlatformAudioOutputCallback = void (*)(void* userData, IPlatformAudioOutputQueue* queue,
                                              SPlatformAudioQueueBuffer* buffer);

/// An audio output queue: buffers of PCM are enqueued and played in order; each played buffer
/// comes back through the output callback. Any thread may call it except where a call says
/// otherwise.
class IPlatformAudioOutputQueue
{
public:
    /// Makes a buffer of `capacity` bytes owned by the queue; 0 and the buffer, or an error.
    virtual int32_t AllocateBuffer(uint32_t capacity, SPlatformAudioQueueBuffer** buffer) = 0;
    /// Appends a filled buffer to the play order; 0, or an error (empty, foreign or queued twice).
    virtual int32_t EnqueueBuffer(SPlatformAudioQueueBuffer* buffer) = 0;
    /// Starts playing what is queued and what comes; 0, or an error.
    virtual int32_t Start() = 0;
    /// Stops at once: the sound ends, queued buffers are dropped without their callbacks, and no
    /// callback runs once it returns; 0, or an error.
    virtual int32_t Stop() = 0;
    /// Ends the queue and frees it with its buffers; 0, after which the queue is gone, or an
    /// error (the queue stays). Not from inside the queue's own callback.
    virtual int32_t Dispose() = 0;

protected:
    virtual ~IPlatformAudioOutputQueue() = default;
};

/// Makes output queues.
class IPlatformAudioOutputFactory
{
public:
    /// Makes a queue for the format whose callback gets `userData`; 0 and the queue, or an error.
    virtual int32_t NewOutput(const SPlatformAudioStreamDescription& format,
                              SPlatformAudioOutputCallback callback, void* userData,
                              IPlatformAudioOutputQueue** queue) = 0;

protected:
    virtual ~IPlatformAudioOutputFactory() = default;
};

/// Makes an output queue through the installed factory (OpenAL Soft unless a test installed
/// another); 0 and the queue, or an error.
int32_t SPlatformAudioQueueNewOutput(const SPlatformAudioStreamDescription& format,
                                     SPlatformAudioOutputCallback callback, void* userData,
                                     IPlatformAudioOutputQueue** queue);
/// Test seam: makes `factory` (borrowed; it outlives its use) the maker of output queues; null
/// puts OpenAL Soft back.
void SPlatformSetAudioOutputFactory(IPlatformAudioOutputFactory* factory);
