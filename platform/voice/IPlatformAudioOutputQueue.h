#pragma once

#include <cstdint>

#include "platform/voice/SPlatformAudioFormat.h"

/// Results of the audio queue calls: 0, or one of the negative codes below.
constexpr int32_t PLATFORM_AUDIO_OK = 0;
/// No output device could be opened, or it lacks what the queue needs.
constexpr int32_t PLATFORM_AUDIO_ERR_DEVICE = -1;
/// The call does not fit the queue's state (disposed, or a call the thread cannot make).
constexpr int32_t PLATFORM_AUDIO_ERR_STATE = -2;
/// The buffer is not one of this queue's, or it is queued already.
constexpr int32_t PLATFORM_AUDIO_ERR_BUFFER = -3;
/// The buffer holds no bytes.
constexpr int32_t PLATFORM_AUDIO_ERR_BUFFER_EMPTY = -4;
/// An argument is out of range (format, size, null pointer).
constexpr int32_t PLATFORM_AUDIO_ERR_PARAM = -50;
/// The queue's thread could not be started.
constexpr int32_t PLATFORM_AUDIO_ERR_THREAD = -5;

/// A buffer of an audio queue: the queue owns its bytes; the caller fills them and sets the byte
/// size before enqueueing it.
struct SPlatformAudioQueueBuffer
{
    void* audioData = nullptr;           ///< the buffer's bytes
    uint32_t audioDataBytesCapacity = 0; ///< room in bytes
    uint32_t audioDataByteSize = 0;      ///< bytes to play
};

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
