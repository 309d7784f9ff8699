#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/voice/IPlatformAudioInputQueue.h"

class IPlatformPcmSource;
class SPlatformInjectedInputQueue;

/// The stand-in for the microphone: there is no capture device here, so input queues read the
/// PCM of an injected source instead, either paced in real time (a buffer's worth of sound each
/// time that much time has passed on the steady clock) or on demand (a buffer whenever Deliver
/// asks for one). Without a source there is no device, and no queue can be made. It also carries
/// the hooks with which tests make queue creation or start fail.
///
/// Threads: any thread.
class SPlatformAudioInputDevice
{
public:
    enum Pacing : int32_t
    {
        PACING_REAL_TIME = 0, ///< buffers fill as fast as sound would arrive
        PACING_ON_DEMAND = 1, ///< buffers fill only when Deliver asks
    };

    /// The process's capture device.
    static SPlatformAudioInputDevice& Shared();

    /// Makes `source` (borrowed; it must outlive every queue made while it is set; null: no
    /// device) the sound of the queues made from now on, paced as `pacing` says.
    void SetSource(IPlatformPcmSource* source, Pacing pacing);
    /// What later queue creations answer when it is not 0 (0: they make queues).
    void SetNewInputResult(int32_t result);
    /// What the Start of queues made later answers when it is not 0.
    void SetStartResult(int32_t result);

    /// Makes an input queue; see SPlatformAudioQueueNewInput.
    int32_t NewInput(const SPlatformAudioStreamDescription& format,
                     SPlatformAudioInputCallback callback, void* userData,
                     IPlatformAudioInputQueue** queue);
    /// On demand: has the running queue made last fill up to `count` buffers and waits until
    /// their callbacks have returned, the queue stops or has no buffer left to fill, the source
    /// ends, or `timeoutMs` passed. The number of buffers delivered (0 without a running queue).
    uint32_t Deliver(uint32_t count, uint32_t timeoutMs);
    /// Queues made and not yet disposed.
    uint32_t GetQueueCount();

    /// A queue's end: forgets it (called by the queue before it goes).
    void Unregister(SPlatformInjectedInputQueue* queue);

private:
    SPlatformAudioInputDevice() = default;

    std::mutex m_lock; // guards everything below; taken before any queue's own lock
    IPlatformPcmSource* m_source = nullptr; // borrowed
    Pacing m_pacing = PACING_REAL_TIME;
    int32_t m_newInputResult = PLATFORM_AUDIO_OK;
    int32_t m_startResult = PLATFORM_AUDIO_OK;
    std::vector<SPlatformInjectedInputQueue*> m_queues; // oldest first
};
