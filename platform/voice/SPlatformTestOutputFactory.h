#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/voice/IPlatformAudioOutputQueue.h"

class SPlatformTestOutputQueue;

/// Makes test output queues and keeps them, disposed or not, until it ends, so that a test can
/// look at what a player handed over. Tests install it with SPlatformSetAudioOutputFactory and
/// remove it before it ends. Any thread.
class SPlatformTestOutputFactory final : public IPlatformAudioOutputFactory
{
public:
    SPlatformTestOutputFactory();
    ~SPlatformTestOutputFactory() override;
    SPlatformTestOutputFactory(const SPlatformTestOutputFactory&) = delete;
    SPlatformTestOutputFactory& operator=(const SPlatformTestOutputFactory&) = delete;

    /// Makes a test queue, or answers the result set with SetNewOutputResult when it is not 0.
    int32_t NewOutput(const SPlatformAudioStreamDescription& format,
                      SPlatformAudioOutputCallback callback, void* userData,
                      IPlatformAudioOutputQueue** queue) override;

    /// What later NewOutput calls answer (0: they make queues).
    void SetNewOutputResult(int32_t result);
    /// What the Start of queues made later answers.
    void SetStartResult(int32_t result);
    /// Queues made so far.
    uint32_t GetQueueCount();
    /// The queue made `index`-th (from 0), or null.
    SPlatformTestOutputQueue* GetQueue(uint32_t index);

private:
    std::mutex m_lock; // guards everything below
    std::vector<std::unique_ptr<SPlatformTestOutputQueue>> m_queues;
    int32_t m_newOutputResult = PLATFORM_AUDIO_OK;
    int32_t m_startResult = PLATFORM_AUDIO_OK;
};
