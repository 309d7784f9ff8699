#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/voice/IPlatformAudioOutputQueue.h"
#include "platform/voice/SPlatformAudioBufferPool.h"

/// An output queue for tests: it plays nothing, records every byte enqueued and the size of each
/// buffer, and gives a buffer back (its callback) only when the test says so.
///
/// Threads: any thread may call it; CompleteNextBuffer runs the callback on the calling thread,
/// which stands for the queue's own thread.
class SPlatformTestOutputQueue final : public IPlatformAudioOutputQueue
{
public:
    /// A queue whose Start answers `startResult`.
    SPlatformTestOutputQueue(const SPlatformAudioStreamDescription& format,
                             SPlatformAudioOutputCallback callback, void* userData,
                             int32_t startResult);
    ~SPlatformTestOutputQueue() override;
    SPlatformTestOutputQueue(const SPlatformTestOutputQueue&) = delete;
    SPlatformTestOutputQueue& operator=(const SPlatformTestOutputQueue&) = delete;

    int32_t AllocateBuffer(uint32_t capacity, SPlatformAudioQueueBuffer** buffer) override;
    int32_t EnqueueBuffer(SPlatformAudioQueueBuffer* buffer) override;
    /// The start result given at creation; 0 starts the queue.
    int32_t Start() override;
    /// Drops the queued buffers without their callbacks and counts the stop.
    int32_t Stop() override;
    /// Marks the queue disposed (it lives on in its factory for inspection); later calls fail.
    int32_t Dispose() override;

    /// While started: gives the oldest queued buffer back through the callback; 1, or 0 when
    /// none is queued or the queue is not started.
    int32_t CompleteNextBuffer();
    /// Waits until at least `count` buffers are queued or `timeoutMs` passed; 1 when they are.
    int32_t WaitForQueued(uint32_t count, uint32_t timeoutMs);
    /// Buffers queued and not yet given back.
    uint32_t GetQueuedCount();
    /// Every byte enqueued so far, in order.
    std::string GetEnqueuedBytes();
    /// The byte size of every buffer enqueued so far, in order.
    std::vector<uint32_t> GetEnqueuedSizes();
    /// 1 between a successful Start and a Stop or Dispose.
    uint32_t IsStarted();
    /// Stops so far.
    uint32_t GetStopCount();
    /// 1 once disposed.
    uint32_t IsDisposed();
    /// The format given at creation.
    const SPlatformAudioStreamDescription& GetFormat() const { return m_format; }

private:
    using SSlot = SPlatformAudioBufferPool::SSlot;

    void DropQueued();

    const SPlatformAudioStreamDescription m_format;
    const SPlatformAudioOutputCallback m_callback;
    void* const m_userData; // the callback's, not owned
    const int32_t m_startResult;

    std::mutex m_lock; // guards everything below
    std::condition_variable m_changed;
    SPlatformAudioBufferPool m_slots;
    std::deque<SSlot*> m_queued;
    std::string m_enqueuedBytes;
    std::vector<uint32_t> m_enqueuedSizes;
    bool m_started = false;
    bool m_disposed = false;
    uint32_t m_stopCount = 0;
};
