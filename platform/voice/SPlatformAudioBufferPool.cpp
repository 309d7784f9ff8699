/*
 * Keeps the buffers of one audio queue and checks what callers pass in. A caller knows only the
 * address of the public buffer part, and lookups turn that address back into the slot around it.
 * The queued mark decides whether a buffer may be enqueued. Apart from Allocate, which takes the
 * queue's lock itself, the code that reads or changes slots relies on the caller for locking.
 */
#include "platform/voice/SPlatformAudioBufferPool.h"

#include <algorithm>

int32_t SPlatformAudioBufferPool::CheckRequest(uint32_t capacity,
                                               SPlatformAudioQueueBuffer** buffer)
{
    if (buffer == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *buffer = nullptr;
    if (capacity == 0)
        return PLATFORM_AUDIO_ERR_PARAM;
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformAudioBufferPool::Allocate(uint32_t capacity, SPlatformAudioQueueBuffer** buffer,
                                           std::mutex& queueLock, const bool& ended)
{
    // Needs no lock, as it touches only the caller's arguments; the ended flag is read after
    // locking.
    const int32_t request = CheckRequest(capacity, buffer);
    if (request != PLATFORM_AUDIO_OK)
        return request;
    std::lock_guard<std::mutex> guard(queueLock);
    if (ended)
        return PLATFORM_AUDIO_ERR_STATE;
    *buffer = Add(capacity);
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformAudioBufferPool::FindFilled(const SPlatformAudioQueueBuffer* buffer,
                                             SSlot** slot) const
{
    *slot = FindUnqueued(buffer);
    // A foreign pointer has only been compared so far; its fields are read only once it is known
    // to be one of the pool's.
    if (*slot == nullptr)
        return PLATFORM_AUDIO_ERR_BUFFER;
    return CheckFilled(*buffer);
}

int32_t SPlatformAudioBufferPool::CheckFilled(const SPlatformAudioQueueBuffer& buffer)
{
    if (buffer.audioDataByteSize == 0)
        return PLATFORM_AUDIO_ERR_BUFFER_EMPTY;
    // A size equal to the capacity is allowed: with room for 4096 bytes, 4096 passes and 4097
    // fails.
    if (buffer.audioDataByteSize > buffer.audioDataBytesCapacity)
        return PLATFORM_AUDIO_ERR_PARAM;
    return PLATFORM_AUDIO_OK;
}

void SPlatformAudioBufferPool::Unqueue(std::deque<SSlot*>& queue)
{
    for (SSlot* slot : queue)
        slot->queued = false;
    queue.clear();
}

SPlatformAudioQueueBuffer* SPlatformAudioBufferPool::Add(uint32_t capacity)
{
    // Each slot has its own heap block, so buffer addresses held by callers stay valid when the
    // list grows. The storage is sized before its address is taken and must not be resized later.
    auto slot = std::make_unique<SSlot>();
    slot->storage.assign(capacity, 0);
    slot->buffer.audioData = slot->storage.data();
    slot->buffer.audioDataBytesCapacity = capacity;
    m_slots.push_back(std::move(slot));
    return &m_slots.back()->buffer;
}

SPlatformAudioBufferPool::SSlot*
SPlatformAudioBufferPool::Find(const SPlatformAudioQueueBuffer* buffer) const
{
    for (const std::unique_ptr<SSlot>& slot : m_slots)
    {
        if (&slot->buffer == buffer)
            return slot.get();
    }
    return nullptr;
}

SPlatformAudioBufferPool::SSlot*
SPlatformAudioBufferPool::FindUnqueued(const SPlatformAudioQueueBuffer* buffer) const
{
    SSlot* slot = Find(buffer);
    return slot != nullptr && !slot->queued ? slot : nullptr;
}

void SPlatformAudioBufferPool::Remove(const SSlot* slot)
{
    const auto found =
        std::find_if(m_slots.begin(), m_slots.end(),
                     [slot](const std::unique_ptr<SSlot>& entry) { return entry.get() == slot; });
    // Erasing destroys the slot, so no list or caller may still use its address.
    if (found != m_slots.end())
        m_slots.erase(found);
}
