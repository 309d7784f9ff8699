#pragma once

#include <cstdint>

/// Results of the audio queue calls: 0, or one of the negative codes below.
constexpr int32_t PLATFORM_AUDIO_OK = 0;
/// No audio device could be opened, or it lacks what the queue needs.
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

/// A buffer of an audio queue: the queue owns its bytes. For output the caller fills them and sets
/// the byte size before enqueueing it; for input the queue fills them and sets the byte size.
struct SPlatformAudioQueueBuffer
{
    void* audioData = nullptr;           ///< the buffer's bytes
    uint32_t audioDataBytesCapacity = 0; ///< room in bytes
    uint32_t audioDataByteSize = 0;      ///< bytes to play, or bytes captured
};
