/*
 * Makes input queues that read an injected source and keeps a list of the live ones. The settings
 * in force when a queue is made are handed to its creation. One lock guards the settings and the
 * list, and it is also held while Deliver drives a queue.
 */
#include "platform/voice/SPlatformAudioInputDevice.h"

#include <algorithm>

#include "platform/voice/SPlatformInjectedInputQueue.h"

SPlatformAudioInputDevice& SPlatformAudioInputDevice::Shared()
{
    // Built on the first call; the language makes that safe when several threads arrive at once.
    static SPlatformAudioInputDevice device;
    return device;
}

void SPlatformAudioInputDevice::SetSource(IPlatformPcmSource* source, Pacing pacing)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_source = source;
    m_pacing = pacing;
}

void SPlatformAudioInputDevice::SetNewInputResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_newInputResult = result;
}

void SPlatformAudioInputDevice::SetStartResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_startResult = result;
}

int32_t SPlatformAudioInputDevice::NewInput(const SPlatformAudioStreamDescription& format,
                                            SPlatformAudioInputCallback callback, void* userData,
                                            IPlatformAudioInputQueue** queue)
{
    if (queue == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *queue = nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    // Tested before the source, so a forced result is returned even when no source is set.
    if (m_newInputResult != PLATFORM_AUDIO_OK)
        return m_newInputResult;
    if (m_source == nullptr)
        return PLATFORM_AUDIO_ERR_DEVICE;
    SPlatformInjectedInputQueue* made = nullptr;
    const int32_t result = SPlatformInjectedInputQueue::Create(
        format, callback, userData, m_source, m_pacing, m_startResult, this, &made);
    if (result != PLATFORM_AUDIO_OK)
        return result;
    // Listed only after creation succeeded, so Deliver never meets a half-made queue. The pointer
    // stays until Unregister removes it.
    m_queues.push_back(made);
    *queue = made;
    return PLATFORM_AUDIO_OK;
}

uint32_t SPlatformAudioInputDevice::Deliver(uint32_t count, uint32_t timeoutMs)
{
    // The lock stays held while the queue fills its buffers, so that it cannot be disposed in the
    // meantime; its thread never takes this lock.
    std::lock_guard<std::mutex> guard(m_lock);
    // Goes from newest to oldest and drives only the first running queue: with A, B and C made in
    // that order and C not started, B gets the whole request.
    for (auto it = m_queues.rbegin(); it != m_queues.rend(); ++it)
    {
        if ((*it)->IsStarted())
            return (*it)->Pump(count, timeoutMs);
    }
    return 0;
}

uint32_t SPlatformAudioInputDevice::GetQueueCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<uint32_t>(m_queues.size());
}

void SPlatformAudioInputDevice::Unregister(SPlatformInjectedInputQueue* queue)
{
    // Waits for a running Deliver to finish, which keeps the queue alive while it is being pumped.
    // A queue that is not listed changes nothing.
    std::lock_guard<std::mutex> guard(m_lock);
    m_queues.erase(std::remove(m_queues.begin(), m_queues.end(), queue), m_queues.end());
}
