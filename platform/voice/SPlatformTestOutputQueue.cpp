/*
 * Records what a player enqueues and lets a test decide when each buffer comes back. EnqueueBuffer
 * puts slots on m_queued, CompleteNextBuffer takes them off from the front, and Stop and Dispose
 * drop them all. Changes of m_queued signal m_changed, on which WaitForQueued sleeps.
 */
#include "platform/voice/SPlatformTestOutputQueue.h"

#include <chrono>

SPlatformTestOutputQueue::SPlatformTestOutputQueue(const SPlatformAudioStreamDescription& format,
                                                   SPlatformAudioOutputCallback callback,
                                                   void* userData, int32_t startResult)
    : m_format(format), m_callback(callback), m_userData(userData), m_startResult(startResult)
{
}

SPlatformTestOutputQueue::~SPlatformTestOutputQueue() = default;

// The caller holds m_lock, as Stop and Dispose do; taking it here would deadlock.
void SPlatformTestOutputQueue::DropQueued()
{
    SPlatformAudioBufferPool::Unqueue(m_queued);
    m_changed.notify_all();
}

int32_t SPlatformTestOutputQueue::AllocateBuffer(uint32_t capacity,
                                                 SPlatformAudioQueueBuffer** buffer)
{
    return m_slots.Allocate(capacity, buffer, m_lock, m_disposed);
}

int32_t SPlatformTestOutputQueue::EnqueueBuffer(SPlatformAudioQueueBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposed)
        return PLATFORM_AUDIO_ERR_STATE;
    SSlot* slot = nullptr;
    const int32_t filled = m_slots.FindFilled(buffer, &slot);
    if (filled != PLATFORM_AUDIO_OK)
        return filled;
    // The size is what the player filled in, not the buffer's capacity.
    const uint32_t size = buffer->audioDataByteSize;
    slot->queued = true;
    m_queued.push_back(slot);
    // The bytes are copied now, so the record stays right when the player refills the buffer.
    m_enqueuedBytes.append(static_cast<const char*>(buffer->audioData), size);
    m_enqueuedSizes.push_back(size);
    m_changed.notify_all();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformTestOutputQueue::Start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposed)
        return PLATFORM_AUDIO_ERR_STATE;
    // A failing start result leaves m_started as it was, so CompleteNextBuffer keeps answering 0
    // on a queue that never started.
    if (m_startResult == PLATFORM_AUDIO_OK)
        m_started = true;
    return m_startResult;
}

int32_t SPlatformTestOutputQueue::Stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposed)
        return PLATFORM_AUDIO_ERR_STATE;
    m_started = false;
    // Counted even when the queue was not started; a Stop after Dispose is refused above and not
    // counted.
    ++m_stopCount;
    DropQueued();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformTestOutputQueue::Dispose()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposed)
        return PLATFORM_AUDIO_ERR_STATE;
    m_disposed = true;
    m_started = false;
    DropQueued();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformTestOutputQueue::CompleteNextBuffer()
{
    SSlot* slot = nullptr;
    {
        // The lock covers only the removal. std::mutex is not recursive, so a callback that calls
        // EnqueueBuffer or Stop would deadlock if it were still held.
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_started || m_queued.empty())
            return 0;
        slot = m_queued.front();
        m_queued.pop_front();
        // Cleared before the callback, which may enqueue this same buffer again.
        slot->queued = false;
        m_changed.notify_all();
    }
    // Without the lock: the callback enqueues again.
    m_callback(m_userData, this, &slot->buffer);
    return 1;
}

int32_t SPlatformTestOutputQueue::WaitForQueued(uint32_t count, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition is tested before sleeping, so buffers already queued count. It looks at what
    // is queued now, not at the total: after three enqueues and one completion, a wait for 3 goes
    // on until another buffer comes or the time is up.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_queued.size() >= count; })
               ? 1
               : 0;
}

uint32_t SPlatformTestOutputQueue::GetQueuedCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<uint32_t>(m_queued.size());
}

std::string SPlatformTestOutputQueue::GetEnqueuedBytes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_enqueuedBytes;
}

std::vector<uint32_t> SPlatformTestOutputQueue::GetEnqueuedSizes()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_enqueuedSizes;
}

uint32_t SPlatformTestOutputQueue::IsStarted()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started ? 1 : 0;
}

uint32_t SPlatformTestOutputQueue::GetStopCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stopCount;
}

uint32_t SPlatformTestOutputQueue::IsDisposed()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_disposed ? 1 : 0;
}
