/*
 * Hands out test queues through NewOutput and keeps each one for later inspection. The setters,
 * the counters and NewOutput share one lock, and a start result set here reaches only queues made
 * afterwards.
 */
#include "platform/voice/SPlatformTestOutputFactory.h"

#include "platform/voice/SPlatformTestOutputQueue.h"

SPlatformTestOutputFactory::SPlatformTestOutputFactory() = default;

// Defined here because destroying m_queues needs the complete SPlatformTestOutputQueue, which the
// header only declares.
SPlatformTestOutputFactory::~SPlatformTestOutputFactory() = default;

int32_t SPlatformTestOutputFactory::NewOutput(const SPlatformAudioStreamDescription& format,
                                              SPlatformAudioOutputCallback callback, void* userData,
                                              IPlatformAudioOutputQueue** queue)
{
    if (queue == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *queue = nullptr;
    // Cleared before this check, so every later refusal leaves the caller a null queue.
    if (callback == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_newOutputResult != PLATFORM_AUDIO_OK)
        return m_newOutputResult;
    // The vector may move its unique_ptrs as it grows, but the queues stay put, so pointers handed
    // out earlier remain valid.
    m_queues.push_back(
        std::make_unique<SPlatformTestOutputQueue>(format, callback, userData, m_startResult));
    *queue = m_queues.back().get();
    return PLATFORM_AUDIO_OK;
}

void SPlatformTestOutputFactory::SetNewOutputResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_newOutputResult = result;
}

void SPlatformTestOutputFactory::SetStartResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_startResult = result;
}

uint32_t SPlatformTestOutputFactory::GetQueueCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<uint32_t>(m_queues.size());
}

SPlatformTestOutputQueue* SPlatformTestOutputFactory::GetQueue(uint32_t index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return index < m_queues.size() ? m_queues[index].get() : nullptr;
}
