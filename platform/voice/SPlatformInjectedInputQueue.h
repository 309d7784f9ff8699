#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/core/SThreadHelper.h"
#include "platform/voice/IPlatformAudioInputQueue.h"
#include "platform/voice/SPlatformAudioBufferPool.h"

class IPlatformPcmSource;
class SPlatformAudioInputDevice;

/// An audio input queue that captures from an injected PCM source instead of a microphone. Its
/// own thread takes the oldest queued buffer while the queue runs, fills it from the source (a
/// last short buffer when the source runs out, then nothing more), measures its level and hands it
/// to the input callback. Real-time pacing fills a buffer each time the sound it holds would have
/// taken to arrive; on-demand pacing fills one for each buffer that Pump asks for.
///
/// Threads: any thread may call it; the callback runs on the queue's thread with no lock of the
/// queue held, and from there it may enqueue and stop, but not dispose.
class SPlatformInjectedInputQueue final : public IPlatformAudioInputQueue
{
public:
    /// Checks the format and makes a queue reading `source` (borrowed) for `device` (borrowed,
    /// told when the queue goes); 0 and the queue, or PLATFORM_AUDIO_ERR_PARAM or
    /// PLATFORM_AUDIO_ERR_THREAD.
    static int32_t Create(const SPlatformAudioStreamDescription& format,
                          SPlatformAudioInputCallback callback, void* userData,
                          IPlatformPcmSource* source, int32_t pacing, int32_t startResult,
                          SPlatformAudioInputDevice* device, SPlatformInjectedInputQueue** queue);

    SPlatformInjectedInputQueue(const SPlatformInjectedInputQueue&) = delete;
    SPlatformInjectedInputQueue& operator=(const SPlatformInjectedInputQueue&) = delete;

    int32_t AllocateBuffer(uint32_t capacity, SPlatformAudioQueueBuffer** buffer) override;
    int32_t EnqueueBuffer(SPlatformAudioQueueBuffer* buffer) override;
    int32_t Start() override;
    int32_t Stop() override;
    int32_t FreeBuffer(SPlatformAudioQueueBuffer* buffer) override;
    int32_t Dispose() override;
    int32_t GetStreamDescription(SPlatformAudioStreamDescription* format) override;
    int32_t GetMaximumPacketSize(uint32_t* size) override;
    int32_t SetLevelMetering(bool enabled) override;
    int32_t GetCurrentLevelMeter(SPlatformAudioQueueLevelMeterState* levels,
                                 uint32_t channels) override;

    /// On demand: fills up to `count` more buffers and waits as SPlatformAudioInputDevice::Deliver
    /// says; the number delivered.
    uint32_t Pump(uint32_t count, uint32_t timeoutMs);
    /// Whether the queue runs (started and not stopped).
    bool IsStarted();

private:
    using SSlot = SPlatformAudioBufferPool::SSlot;

    SPlatformInjectedInputQueue(const SPlatformAudioStreamDescription& format,
                                SPlatformAudioInputCallback callback, void* userData,
                                IPlatformPcmSource* source, int32_t pacing, int32_t startResult,
                                SPlatformAudioInputDevice* device);
    ~SPlatformInjectedInputQueue() override;

    // The thread body.
    void Run();
    // Waits, holding the lock, until a buffer may be filled now; false when the thread ends.
    bool WaitForTurn(std::unique_lock<std::mutex>& lock);
    // Measures the level of the captured bytes into m_levels (the lock held).
    void MeasureLevels(const SSlot& slot);
    // How long the sound of `bytes` bytes lasts.
    std::chrono::steady_clock::duration DurationOf(uint32_t bytes) const;
    bool IsQueueThread() const;

    const SPlatformAudioStreamDescription m_format;
    const SPlatformAudioInputCallback m_callback;
    void* const m_userData;             // the callback's, not owned
    IPlatformPcmSource* const m_source; // not owned; read on the queue's thread only
    const int32_t m_pacing;
    const int32_t m_startResult;
    SPlatformAudioInputDevice* const m_device; // not owned
    SThreadHelper<SPlatformInjectedInputQueue> m_thread;

    std::mutex m_lock; // guards everything below
    std::condition_variable m_wake;
    SPlatformAudioBufferPool m_slots;
    std::deque<SSlot*> m_queued; // waiting to be filled, oldest first
    SSlot* m_filling = nullptr;  // taken by the thread: being filled or in its callback
    bool m_started = false;
    bool m_exit = false;
    bool m_sourceEnded = false;
    bool m_metering = false;
    std::vector<SPlatformAudioQueueLevelMeterState> m_levels;
    std::chrono::steady_clock::time_point m_nextDue; // real-time pacing: when the next fill is due
    uint64_t m_requested = 0;                        // on demand: fills asked for and not yet made
    uint64_t m_delivered = 0;                        // callbacks that have returned
};
