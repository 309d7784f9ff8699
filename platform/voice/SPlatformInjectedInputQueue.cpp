/*
 * Runs a capture queue whose thread moves caller-supplied buffers from a PCM source to a callback.
 * Enqueued buffers wait in m_queued; Run takes the oldest when WaitForTurn allows it, marks it as
 * m_filling, reads and measures it, and calls back. The lock is released for the read and for the
 * callback, so m_filling is what tells Stop, FreeBuffer and Pump that a buffer is still in use.
 * State changes they wait for are signalled through m_wake. Create starts the thread, and Dispose
 * must end it before the object is deleted.
 */
#include "platform/voice/SPlatformInjectedInputQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/io/SByteReader.h"
#include "platform/voice/IPlatformPcmSource.h"
#include "platform/voice/SPlatformAudioInputDevice.h"

namespace
{
// The queue whose thread is the calling thread, if any.
thread_local const SPlatformInjectedInputQueue* t_inputQueueOfThread = nullptr;

bool FormatFits(const SPlatformAudioStreamDescription& format)
{
    const bool channelsFit = format.channelsPerFrame == 1 || format.channelsPerFrame == 2;
    // Accepts interleaved signed 16-bit PCM with one frame per packet, so stereo needs 4 bytes per
    // frame and per packet. The lower rate bound keeps the divisor in DurationOf above zero, and a
    // NaN rate fails the comparisons too.
    return format.formatId == PLATFORM_AUDIO_FORMAT_LINEAR_PCM &&
           (format.formatFlags & PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER) != 0 &&
           format.bitsPerChannel == 16 && channelsFit &&
           format.bytesPerFrame == 2 * format.channelsPerFrame && format.framesPerPacket == 1 &&
           format.bytesPerPacket == format.bytesPerFrame && format.sampleRate >= 1.0 &&
           format.sampleRate <= 384000.0;
}
} // namespace

int32_t SPlatformInjectedInputQueue::Create(const SPlatformAudioStreamDescription& format,
                                            SPlatformAudioInputCallback callback, void* userData,
                                            IPlatformPcmSource* source, int32_t pacing,
                                            int32_t startResult, SPlatformAudioInputDevice* device,
                                            SPlatformInjectedInputQueue** queue)
{
    if (queue == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *queue = nullptr;
    if (callback == nullptr || source == nullptr || !FormatFits(format))
        return PLATFORM_AUDIO_ERR_PARAM;
    auto* made = new SPlatformInjectedInputQueue(format, callback, userData, source, pacing,
                                                 startResult, device);
    // Started only after construction is complete, because Run uses members that are declared
    // after m_thread.
    if (!made->m_thread.Start(0))
    {
        delete made;
        return PLATFORM_AUDIO_ERR_THREAD;
    }
    *queue = made;
    return PLATFORM_AUDIO_OK;
}

SPlatformInjectedInputQueue::SPlatformInjectedInputQueue(
    const SPlatformAudioStreamDescription& format, SPlatformAudioInputCallback callback,
    void* userData, IPlatformPcmSource* source, int32_t pacing, int32_t startResult,
    SPlatformAudioInputDevice* device)
    : m_format(format), m_callback(callback), m_userData(userData), m_source(source),
      m_pacing(pacing), m_startResult(startResult), m_device(device), m_thread(this),
      m_levels(format.channelsPerFrame)
{
    // Only binds the thread body; nothing runs until Create calls Start.
    m_thread.BindFirst(&SPlatformInjectedInputQueue::Run);
}

SPlatformInjectedInputQueue::~SPlatformInjectedInputQueue() = default;

bool SPlatformInjectedInputQueue::IsQueueThread() const
{
    return t_inputQueueOfThread == this;
}

std::chrono::steady_clock::duration SPlatformInjectedInputQueue::DurationOf(uint32_t bytes) const
{
    // Bytes divided by bytes per second: 320 bytes of mono at 8000 Hz are 320 / (2 * 8000) = 0.02
    // s.
    const double seconds = static_cast<double>(bytes) /
                           (static_cast<double>(m_format.bytesPerFrame) * m_format.sampleRate);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

int32_t SPlatformInjectedInputQueue::AllocateBuffer(uint32_t capacity,
                                                    SPlatformAudioQueueBuffer** buffer)
{
    return m_slots.Allocate(capacity, buffer, m_lock, m_exit);
}

int32_t SPlatformInjectedInputQueue::EnqueueBuffer(SPlatformAudioQueueBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    // A buffer handed to the callback has already lost its queued mark, so the callback can
    // enqueue it again. Buffers may also be enqueued before Start and then wait for it.
    SSlot* slot = m_slots.FindUnqueued(buffer);
    if (slot == nullptr)
        return PLATFORM_AUDIO_ERR_BUFFER;
    slot->buffer.audioDataByteSize = 0;
    slot->queued = true;
    m_queued.push_back(slot);
    m_wake.notify_all();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::Start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    if (m_startResult != PLATFORM_AUDIO_OK)
        return m_startResult;
    // A repeated Start while running leaves the pacing clock alone. After a Stop the clock
    // restarts from now, so the pause does not count as sound that has arrived.
    if (!m_started)
    {
        m_started = true;
        // The sound starts arriving now.
        m_nextDue = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::Stop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    // Cleared before the wait, which releases the lock: the thread then sees the stop and takes no
    // further buffer.
    m_started = false;
    m_requested = 0;
    // From inside the callback the buffer under way is the caller's own; elsewhere a fill or a
    // callback under way ends first, so none runs after the stop.
    if (!IsQueueThread())
        m_wake.wait(lock, [&] { return m_filling == nullptr; });
    SPlatformAudioBufferPool::Unqueue(m_queued);
    m_wake.notify_all();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::FreeBuffer(SPlatformAudioQueueBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    SSlot* slot = m_slots.FindUnqueued(buffer);
    // The buffer under way is not marked as queued, so it needs its own test; freeing it would
    // pull the storage from under the read or the callback.
    if (slot == nullptr || slot == m_filling)
        return PLATFORM_AUDIO_ERR_BUFFER;
    m_slots.Remove(slot);
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::Dispose()
{
    // The thread cannot wait for its own end.
    if (IsQueueThread())
        return PLATFORM_AUDIO_ERR_STATE;
    // First out of the device's list, so that no Deliver reaches the queue any more.
    if (m_device != nullptr)
        m_device->Unregister(this);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock so that the thread cannot miss it between checking m_exit and going
        // to sleep.
        m_exit = true;
        m_started = false;
        m_wake.notify_all();
    }
    // Run uses the members until it returns, so the join has to come before the delete. The
    // caller's pointer is dead after a successful return.
    m_thread.Join();
    delete this;
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::GetStreamDescription(SPlatformAudioStreamDescription* format)
{
    if (format == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *format = m_format;
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::GetMaximumPacketSize(uint32_t* size)
{
    if (size == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *size = m_format.bytesPerPacket;
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformInjectedInputQueue::SetLevelMetering(bool enabled)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_metering = enabled;
    return PLATFORM_AUDIO_OK;
}

int32_t
SPlatformInjectedInputQueue::GetCurrentLevelMeter(SPlatformAudioQueueLevelMeterState* levels,
                                                  uint32_t channels)
{
    // Fewer channels than the format has are allowed and give the first ones; asking a mono queue
    // for two is refused.
    if (levels == nullptr || channels == 0 || channels > m_format.channelsPerFrame)
        return PLATFORM_AUDIO_ERR_PARAM;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_metering)
        return PLATFORM_AUDIO_ERR_STATE;
    std::copy(m_levels.begin(), m_levels.begin() + channels, levels);
    return PLATFORM_AUDIO_OK;
}

uint32_t SPlatformInjectedInputQueue::Pump(uint32_t count, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_pacing != SPlatformAudioInputDevice::PACING_ON_DEMAND || !m_started || m_exit ||
        count == 0)
        return 0;
    const uint64_t before = m_delivered;
    // Counts callbacks that have returned, not fills begun: with 5 delivered and a count of 3, the
    // wait aims for 8.
    const uint64_t target = before + count;
    m_requested += count;
    m_wake.notify_all();
    m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                    [&]
                    {
                        // Also ends early when no progress is possible: stopped, disposed, source
                        // ended, or no buffer queued or under way. A callback that re-enqueues its
                        // buffer does so while m_filling is still set, so the queue does not look
                        // empty in between.
                        return m_delivered >= target || !m_started || m_exit || m_sourceEnded ||
                               (m_queued.empty() && m_filling == nullptr);
                    });
    // What was not delivered by now is not asked for any more.
    m_requested = 0;
    return static_cast<uint32_t>(std::min<uint64_t>(m_delivered - before, count));
}

bool SPlatformInjectedInputQueue::IsStarted()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started;
}

bool SPlatformInjectedInputQueue::WaitForTurn(std::unique_lock<std::mutex>& lock)
{
    for (;;)
    {
        if (m_exit)
            return false;
        // Once the source has ended, queued buffers stay where they are, and stopping and starting
        // again does not resume reading.
        if (m_started && !m_sourceEnded && !m_queued.empty())
        {
            if (m_pacing == SPlatformAudioInputDevice::PACING_ON_DEMAND)
            {
                if (m_requested > 0)
                    return true;
            }
            else
            {
                // The buffer is full once the sound it holds has had time to arrive.
                const uint32_t room = m_queued.front()->buffer.audioDataBytesCapacity;
                // m_nextDue is the moment the sound for this buffer begins, so the fill is due one
                // buffer length later. With 20 ms buffers the fills come 20, 40 and 60 ms after
                // the start.
                const auto due = m_nextDue + DurationOf(room - room % m_format.bytesPerFrame);
                if (std::chrono::steady_clock::now() >= due)
                    return true;
                // The loop checks everything again after waking, since a stop, an exit or a
                // different front buffer may have come meanwhile.
                m_wake.wait_until(lock, due);
                continue;
            }
        }
        m_wake.wait(lock);
    }
}

void SPlatformInjectedInputQueue::Run()
{
    t_inputQueueOfThread = this;
    std::unique_lock<std::mutex> lock(m_lock);
    while (WaitForTurn(lock))
    {
        SSlot* slot = m_queued.front();
        m_queued.pop_front();
        slot->queued = false;
        m_filling = slot;
        // Rounded down to whole frames: 1001 bytes in stereo give 1000.
        const uint32_t room = slot->buffer.audioDataBytesCapacity -
                              slot->buffer.audioDataBytesCapacity % m_format.bytesPerFrame;
        lock.unlock();
        // The source may read a file: not under the lock.
        uint32_t got = room > 0 ? m_source->Read(slot->storage.data(), room) : 0;
        got = std::min(got, room);
        // A short read may end inside a frame; the partial frame is left out of the byte size and
        // the packet count.
        got -= got % m_format.bytesPerFrame;
        lock.lock();
        // The lock was free during the read, so a Stop or Dispose may have come in. The callback
        // is skipped, and the waiting Stop is woken once m_filling is clear.
        if (!m_started || m_exit)
        {
            // Stopped meanwhile: the sound is dropped with the buffer's place in the queue.
            m_filling = nullptr;
            m_wake.notify_all();
            continue;
        }
        if (got == 0)
        {
            // Nothing more will come: the buffer goes back to the head of the queue, unfilled.
            m_sourceEnded = true;
            // Marked as queued again before it returns to the list, so that it cannot be enqueued
            // a second time.
            slot->queued = true;
            m_queued.push_front(slot);
            m_filling = nullptr;
            m_wake.notify_all();
            continue;
        }
        slot->buffer.audioDataByteSize = got;
        MeasureLevels(*slot);
        // Advances by the sound's length rather than to the current time, so late wake-ups and
        // slow callbacks do not add up to a drift.
        m_nextDue += DurationOf(got);
        // Pump zeroes the count when it gives up, possibly during this fill; the test keeps the
        // unsigned count from wrapping.
        if (m_requested > 0)
            --m_requested;
        const uint32_t packets = got / m_format.bytesPerPacket;
        lock.unlock();
        m_callback(m_userData, this, &slot->buffer, packets);
        lock.lock();
        // Cleared only after the callback returns, because Stop promises that none is still
        // running by then.
        m_filling = nullptr;
        ++m_delivered;
        m_wake.notify_all();
    }
    t_inputQueueOfThread = nullptr;
}

// Computes the root mean square and the peak of each channel as fractions of full scale. Run calls
// this whether metering is on or not, so switching it on makes the latest buffer's levels readable
// at once.
void SPlatformInjectedInputQueue::MeasureLevels(const SSlot& slot)
{
    const uint32_t channels = m_format.channelsPerFrame;
    const uint32_t frames = slot.buffer.audioDataByteSize / m_format.bytesPerFrame;
    const SByteReader samples(slot.storage.data(), slot.storage.size());
    for (uint32_t c = 0; c < channels; ++c)
    {
        double sum = 0.0;
        int32_t peak = 0;
        for (uint32_t f = 0; f < frames; ++f)
        {
            int16_t sample = 0;
            // Samples are interleaved: in stereo, frame 3 of channel 1 is sample 7, at byte 14.
            samples.ReadAt((f * channels + c) * 2, &sample);
            // Widened before taking the magnitude, since 32768 does not fit in 16 bits.
            const int32_t magnitude = std::abs(static_cast<int32_t>(sample));
            sum += static_cast<double>(sample) * sample;
            peak = std::max(peak, magnitude);
        }
        const double average = frames > 0 ? std::sqrt(sum / frames) : 0.0;
        // A steady sample value of 16384 gives 0.5 for both the average and the peak.
        m_levels[c].averagePower = static_cast<float>(std::min(1.0, average / 32768.0));
        m_levels[c].peakPower = static_cast<float>(std::min(1.0, peak / 32768.0));
    }
}
