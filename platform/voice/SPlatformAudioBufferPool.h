#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/voice/SPlatformAudioQueueBuffer.h"

/// The buffers of one audio queue: each lives in a slot that owns its bytes and knows whether it
/// is queued. The pool has no lock of its own: the queue's lock guards it with the rest of the
/// queue's state.
class SPlatformAudioBufferPool
{
public:
    /// One buffer of the queue.
    struct SSlot
    {
        SPlatformAudioQueueBuffer buffer;
        std::vector<uint8_t> storage;
        bool queued = false;       ///< enqueued and not yet given back
        uint32_t deviceBuffer = 0; ///< the output device's copy of it (an OpenAL name), 0 none
    };

    /// Checks a request for a buffer of `capacity` bytes and clears `*buffer`; PLATFORM_AUDIO_OK,
    /// or PLATFORM_AUDIO_ERR_PARAM for a null `buffer` or a capacity of 0.
    static int32_t CheckRequest(uint32_t capacity, SPlatformAudioQueueBuffer** buffer);
    /// Checks an output buffer about to be queued: PLATFORM_AUDIO_OK,
    /// PLATFORM_AUDIO_ERR_BUFFER_EMPTY when it holds no bytes, or PLATFORM_AUDIO_ERR_PARAM when
    /// it claims more than its room.
    static int32_t CheckFilled(const SPlatformAudioQueueBuffer& buffer);
    /// Marks every slot of `queue` as not queued and empties it.
    static void Unqueue(std::deque<SSlot*>& queue);

    /// A queue's AllocateBuffer: checks the request (CheckRequest), then, holding `queueLock`,
    /// makes the buffer (Add) unless the queue has `ended`; PLATFORM_AUDIO_OK, the request's
    /// error, or PLATFORM_AUDIO_ERR_STATE once the queue has ended.
    int32_t Allocate(uint32_t capacity, SPlatformAudioQueueBuffer** buffer, std::mutex& queueLock,
                     const bool& ended);
    /// An output queue's check of a buffer to enqueue (its lock held): `*slot` gets its slot;
    /// PLATFORM_AUDIO_OK, PLATFORM_AUDIO_ERR_BUFFER for a foreign or queued buffer, or
    /// CheckFilled's error.
    int32_t FindFilled(const SPlatformAudioQueueBuffer* buffer, SSlot** slot) const;
    /// Makes a zeroed buffer of `capacity` (at least 1) bytes; it stays until Remove or the pool
    /// goes.
    SPlatformAudioQueueBuffer* Add(uint32_t capacity);
    /// The slot of one of the pool's buffers, or null.
    SSlot* Find(const SPlatformAudioQueueBuffer* buffer) const;
    /// The slot of one of the pool's buffers that is not queued, or null (foreign or queued).
    SSlot* FindUnqueued(const SPlatformAudioQueueBuffer* buffer) const;
    /// Frees the slot and its buffer (nothing for a slot not in the pool).
    void Remove(const SSlot* slot);

    /// Calls `visit` with every slot, oldest first.
    template <class TVisit> void ForEach(TVisit visit) const
    {
        for (const std::unique_ptr<SSlot>& slot : m_slots)
            visit(*slot);
    }

private:
    std::vector<std::unique_ptr<SSlot>> m_slots;
};
