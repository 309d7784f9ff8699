#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/core/SThreadHelper.h"
#include "platform/voice/IPlatformAudioOutputQueue.h"
#include "platform/voice/SPlatformAudioBufferPool.h"

/// An audio output queue on OpenAL Soft. Each queue opens its own output device and context and
/// makes that context current only on its own thread (ALC_EXT_thread_local_context), so the
/// process-wide current context, which the audio system owns, never changes. The thread hands
/// the enqueued buffers to one source in order, restarts the source after it ran dry while the
/// queue is started, and runs the output callback for every played buffer.
///
/// Threads: any thread may call it. The callback runs on the queue's thread with no lock of the
/// queue held; from there it may enqueue, start and stop, but not dispose.
class SPlatformALOutputQueue final : public IPlatformAudioOutputQueue
{
public:
    /// Opens a queue for 8- or 16-bit linear PCM of one or two channels; 0 and the queue, or
    /// PLATFORM_AUDIO_ERR_PARAM (format, null arguments), PLATFORM_AUDIO_ERR_DEVICE (no device,
    /// no thread-local contexts) or PLATFORM_AUDIO_ERR_THREAD.
    static int32_t Create(const SPlatformAudioStreamDescription& format,
                          SPlatformAudioOutputCallback callback, void* userData,
                          IPlatformAudioOutputQueue** queue);

    SPlatformALOutputQueue(const SPlatformALOutputQueue&) = delete;
    SPlatformALOutputQueue& operator=(const SPlatformALOutputQueue&) = delete;

    int32_t AllocateBuffer(uint32_t capacity, SPlatformAudioQueueBuffer** buffer) override;
    int32_t EnqueueBuffer(SPlatformAudioQueueBuffer* buffer) override;
    int32_t Start() override;
    int32_t Stop() override;
    int32_t Dispose() override;

private:
    struct SALState;
    using SSlot = SPlatformAudioBufferPool::SSlot;

    SPlatformALOutputQueue(const SPlatformAudioStreamDescription& format,
                           SPlatformAudioOutputCallback callback, void* userData);
    ~SPlatformALOutputQueue() override;

    // Opens the device and the context and starts the thread; 0 or an error.
    int32_t Open();
    // Closes what Open made (the thread has ended).
    void Close();
    // The thread body.
    void Run();
    // On the queue's thread: stops the source and drops every queued and pending buffer.
    void StopOnThread();
    // On the queue's thread: takes the played buffers off the source, oldest first.
    void ReclaimPlayed(std::vector<SSlot*>& played);
    // On the queue's thread: hands new buffers to the source.
    void QueueFresh(std::deque<SSlot*>& fresh);
    // Runs the callbacks of the played buffers unless a stop came in between.
    void DeliverPlayed(std::vector<SSlot*>& played, uint64_t stopsBefore);
    bool IsQueueThread() const;

    const SPlatformAudioStreamDescription m_format;
    const SPlatformAudioOutputCallback m_callback;
    void* const m_userData; // the callback's, not owned
    std::unique_ptr<SALState> m_al;
    SThreadHelper<SPlatformALOutputQueue> m_thread;

    std::mutex m_lock; // guards the slots list, the flags and counters below and m_pending
    std::condition_variable m_wake;
    SPlatformAudioBufferPool m_slots;
    std::deque<SSlot*> m_pending; // enqueued, not yet given to the source
    bool m_started = false;
    bool m_exit = false;
    uint64_t m_stopRequests = 0; // stops asked of the thread
    uint64_t m_stopsDone = 0;    // stops the thread has carried out (inline ones included)

    std::deque<SSlot*> m_playing; // queue thread only: given to the source, oldest first
};
