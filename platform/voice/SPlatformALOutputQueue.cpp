/*
 * Plays caller-filled PCM buffers through one OpenAL source that a dedicated thread drives.
 * Callers only change flags, counters and the pending list under the lock and signal the thread;
 * the thread moves slots from pending to playing, takes them off the source once played and runs
 * the callback for them. Stops are matched by two counters, requested and done, which differ while
 * a stop is outstanding. Device and context are opened before the thread starts and closed after
 * it has ended, so OpenAL source and buffer calls happen on that thread alone.
 */
#include "platform/voice/SPlatformALOutputQueue.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <string>
#include <type_traits>

#include "engine/base/system/SPlatform.h"
#include "platform/audio/SPlatformALError.h"

namespace
{
// The queue whose thread is the calling thread, if any.
thread_local const SPlatformALOutputQueue* t_outputQueueOfThread = nullptr;

// How often a playing queue looks for played buffers.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);

void LogLine(const std::string& text)
{
    SOutputDebugString(("SPlatformALOutputQueue: " + text + "\n").c_str());
}

void LogALError(int32_t error, const char* where)
{
    LogLine("OpenAL error " + std::to_string(error) + " in " + where);
}

// Logs and clears OpenAL's error state on the queue's thread; 1 when there was an error.
int32_t CheckAL(const char* where)
{
    return SPlatformCheckALError(where, &LogALError);
}
} // namespace

// Keeps the OpenAL types out of the header. Apart from the source, the fields are set before the
// thread starts, so the thread reads them without the lock.
struct SPlatformALOutputQueue::SALState
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    ALuint source = 0; // queue thread only
    ALenum format = AL_NONE;
};

// A slot's device buffer is the OpenAL buffer name, made on the queue's thread when the slot is
// first played.
static_assert(std::is_same<ALuint, uint32_t>::value, "OpenAL names fit the slots' device buffer");

int32_t SPlatformALOutputQueue::Create(const SPlatformAudioStreamDescription& format,
                                       SPlatformAudioOutputCallback callback, void* userData,
                                       IPlatformAudioOutputQueue** queue)
{
    if (queue == nullptr)
        return PLATFORM_AUDIO_ERR_PARAM;
    *queue = nullptr;
    const bool bitsFit = format.bitsPerChannel == 8 || format.bitsPerChannel == 16;
    const bool channelsFit = format.channelsPerFrame == 1 || format.channelsPerFrame == 2;
    // The frame size must match exactly: two channels of 16 bits give 2 * 16 / 8 = 4 bytes. The
    // rate test is written as a negated range so that a NaN rate fails it too.
    if (callback == nullptr || format.formatId != PLATFORM_AUDIO_FORMAT_LINEAR_PCM || !bitsFit ||
        !channelsFit ||
        format.bytesPerFrame != format.channelsPerFrame * format.bitsPerChannel / 8 ||
        !(format.sampleRate >= 1.0 && format.sampleRate <= 384000.0))
        return PLATFORM_AUDIO_ERR_PARAM;
    // 16-bit samples are signed, 8-bit ones unsigned, as OpenAL takes them.
    const bool isSigned = (format.formatFlags & PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER) != 0;
    if (isSigned != (format.bitsPerChannel == 16))
        return PLATFORM_AUDIO_ERR_PARAM;

    auto* made = new SPlatformALOutputQueue(format, callback, userData);
    const int32_t status = made->Open();
    if (status != PLATFORM_AUDIO_OK)
    {
        // The destructor closes whatever part of Open succeeded; no thread is running on this
        // path.
        delete made;
        return status;
    }
    *queue = made;
    return PLATFORM_AUDIO_OK;
}

SPlatformALOutputQueue::SPlatformALOutputQueue(const SPlatformAudioStreamDescription& format,
                                               SPlatformAudioOutputCallback callback,
                                               void* userData)
    : m_format(format), m_callback(callback), m_userData(userData), m_al(new SALState),
      m_thread(this)
{
    m_thread.BindFirst(&SPlatformALOutputQueue::Run);
    // Create let through only one or two channels of 8 or 16 bits, so each else branch stands for
    // exactly one case.
    if (format.channelsPerFrame == 1)
        m_al->format = format.bitsPerChannel == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
    else
        m_al->format = format.bitsPerChannel == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
}

SPlatformALOutputQueue::~SPlatformALOutputQueue()
{
    Close();
}

int32_t SPlatformALOutputQueue::Open()
{
    m_al->device = alcOpenDevice(nullptr);
    if (m_al->device == nullptr)
    {
        LogLine("no output device");
        return PLATFORM_AUDIO_ERR_DEVICE;
    }
    // The ordinary way to make a context current would change it for the whole process, so a
    // device without the thread-local extension is refused.
    if (alcIsExtensionPresent(m_al->device, "ALC_EXT_thread_local_context") != ALC_TRUE)
    {
        LogLine("the device has no thread-local contexts");
        return PLATFORM_AUDIO_ERR_DEVICE;
    }
    m_al->setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
        alcGetProcAddress(m_al->device, "alcSetThreadContext"));
    if (m_al->setThreadContext == nullptr)
    {
        LogLine("alcSetThreadContext is missing");
        return PLATFORM_AUDIO_ERR_DEVICE;
    }
    // Creating a context does not make it current anywhere.
    m_al->context = alcCreateContext(m_al->device, nullptr);
    if (m_al->context == nullptr)
    {
        LogLine("alcCreateContext failed with " + std::to_string(alcGetError(m_al->device)));
        return PLATFORM_AUDIO_ERR_DEVICE;
    }
    // Started last, because Run uses the context and the function pointer at once.
    if (!m_thread.Start(0))
    {
        LogLine("the queue's thread did not start");
        return PLATFORM_AUDIO_ERR_THREAD;
    }
    return PLATFORM_AUDIO_OK;
}

void SPlatformALOutputQueue::Close()
{
    // The context goes first, since OpenAL does not close a device that still has contexts. The
    // null tests let this run after an Open that failed halfway.
    if (m_al->context != nullptr)
        alcDestroyContext(m_al->context);
    m_al->context = nullptr;
    if (m_al->device != nullptr)
        alcCloseDevice(m_al->device);
    m_al->device = nullptr;
}

bool SPlatformALOutputQueue::IsQueueThread() const
{
    // The variable is thread-local, so the comparison needs no lock and is true only on the thread
    // that is inside this queue's Run.
    return t_outputQueueOfThread == this;
}

int32_t SPlatformALOutputQueue::AllocateBuffer(uint32_t capacity,
                                               SPlatformAudioQueueBuffer** buffer)
{
    // The exit flag goes by reference so that the pool reads it under the lock. No OpenAL buffer
    // is made here, as the calling thread does not have the queue's context.
    return m_slots.Allocate(capacity, buffer, m_lock, m_exit);
}

int32_t SPlatformALOutputQueue::EnqueueBuffer(SPlatformAudioQueueBuffer* buffer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    SSlot* slot = nullptr;
    const int32_t filled = m_slots.FindFilled(buffer, &slot);
    if (filled != PLATFORM_AUDIO_OK)
        return filled;
    // Only whole frames are taken: with 4-byte frames, 4096 bytes pass and 4098 do not. Create's
    // checks make the frame size at least 1, so the division is defined.
    if (buffer->audioDataByteSize % m_format.bytesPerFrame != 0)
        return PLATFORM_AUDIO_ERR_PARAM;
    // Stays set until the buffer's callback is due or a stop drops the buffer; until then a second
    // enqueue of it is refused.
    slot->queued = true;
    m_pending.push_back(slot);
    m_wake.notify_all();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformALOutputQueue::Start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    // Only a flag: the thread starts the source on its next pass that finds buffers.
    m_started = true;
    m_wake.notify_all();
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformALOutputQueue::Stop()
{
    // Waiting for a ticket here would never end, since this very thread is the one that raises the
    // done count.
    if (IsQueueThread())
    {
        // From inside a callback: the context is current here, so stop on the spot.
        StopOnThread();
        return PLATFORM_AUDIO_OK;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_exit)
        return PLATFORM_AUDIO_ERR_STATE;
    // The ticket is the request count after this call. If two callers draw 3 and 4 before the
    // thread looks, one stop sets the done count to 4 and releases both. The exit flag ends the
    // wait too, as the thread then carries out no more stops.
    const uint64_t ticket = ++m_stopRequests;
    m_wake.notify_all();
    m_wake.wait(lock, [&] { return m_stopsDone >= ticket || m_exit; });
    return PLATFORM_AUDIO_OK;
}

int32_t SPlatformALOutputQueue::Dispose()
{
    // The thread cannot wait for its own end.
    if (IsQueueThread())
        return PLATFORM_AUDIO_ERR_STATE;
    {
        // The scope releases the lock before Join, because the thread needs it to see the flag and
        // leave its loop.
        std::lock_guard<std::mutex> guard(m_lock);
        m_exit = true;
        m_wake.notify_all();
    }
    m_thread.Join();
    // The thread has ended, so the destructor can close the context and device; the pool frees the
    // buffers with the object.
    delete this;
    return PLATFORM_AUDIO_OK;
}

void SPlatformALOutputQueue::StopOnThread()
{
    // OpenAL lets a source's buffers be detached only while it is not playing, so the stop must
    // come first.
    alSourceStop(m_al->source);
    // Detaching the buffers empties the source's queue, played or not.
    alSourcei(m_al->source, AL_BUFFER, 0);
    CheckAL("Stop");
    // Taken after the OpenAL calls. The playing list belongs to this thread, but the queued marks
    // of its slots are shared with EnqueueBuffer.
    std::lock_guard<std::mutex> guard(m_lock);
    SPlatformAudioBufferPool::Unqueue(m_playing);
    SPlatformAudioBufferPool::Unqueue(m_pending);
    m_started = false;
    // A stop made inline on this thread counts as asked for and done at once.
    if (m_stopRequests == m_stopsDone)
        ++m_stopRequests;
    // Covers every request made up to now, including any that arrived while the source was being
    // stopped.
    m_stopsDone = m_stopRequests;
    m_wake.notify_all();
}

void SPlatformALOutputQueue::ReclaimPlayed(std::vector<SSlot*>& played)
{
    ALint processed = 0;
    alGetSourcei(m_al->source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !m_playing.empty())
    {
        ALuint id = 0;
        alSourceUnqueueBuffers(m_al->source, 1, &id);
        // A slot leaves the playing list only when its buffer has left the source, which keeps the
        // two in step.
        if (CheckAL("unqueueing a played buffer"))
            break;
        // The source gives buffers back in the order it took them.
        played.push_back(m_playing.front());
        m_playing.pop_front();
    }
}

void SPlatformALOutputQueue::QueueFresh(std::deque<SSlot*>& fresh)
{
    for (SSlot* slot : fresh)
    {
        // Made at the first use of the slot and reused afterwards. OpenAL never hands out 0 as the
        // name of a new buffer, so 0 can mean none.
        if (slot->deviceBuffer == 0)
        {
            alGenBuffers(1, &slot->deviceBuffer);
            if (CheckAL("creating a buffer"))
                slot->deviceBuffer = 0;
        }
        bool queued = false;
        if (slot->deviceBuffer != 0)
        {
            // OpenAL copies the bytes, and refuses to refill a buffer still attached to a source.
            // The rate loses its fraction here: 22050.5 becomes 22050.
            alBufferData(slot->deviceBuffer, m_al->format, slot->buffer.audioData,
                         static_cast<ALsizei>(slot->buffer.audioDataByteSize),
                         static_cast<ALsizei>(m_format.sampleRate));
            if (!CheckAL("filling a buffer"))
            {
                alSourceQueueBuffers(m_al->source, 1, &slot->deviceBuffer);
                queued = !CheckAL("queueing a buffer");
            }
        }
        if (queued)
        {
            m_playing.push_back(slot);
        }
        else
        {
            // A buffer OpenAL refused is given back at once, as if played, so that its owner
            // does not wait for it forever.
            std::vector<SSlot*> refused{slot};
            uint64_t stops = 0;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                stops = m_stopsDone;
            }
            DeliverPlayed(refused, stops);
        }
    }
    fresh.clear();
}

void SPlatformALOutputQueue::DeliverPlayed(std::vector<SSlot*>& played, uint64_t stopsBefore)
{
    for (SSlot* slot : played)
    {
        {
            // Held only for the test and the mark, since the callback may call back into the queue
            // and the mutex is not recursive. The mark is cleared before the callback so that the
            // callback can enqueue the same buffer again.
            std::lock_guard<std::mutex> guard(m_lock);
            // A stop asked for or made since these buffers played drops their callbacks.
            if (m_stopRequests != stopsBefore || m_exit)
                break;
            slot->queued = false;
        }
        m_callback(m_userData, this, &slot->buffer);
    }
    played.clear();
}

void SPlatformALOutputQueue::Run()
{
    // Set before any callback can run, so that Stop and Dispose recognise calls made from one.
    t_outputQueueOfThread = this;
    m_al->setThreadContext(m_al->context);
    alGenSources(1, &m_al->source);
    CheckAL("creating the source");

    std::vector<SSlot*> played;
    std::deque<SSlot*> fresh;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        auto hasWork = [&]
        { return m_exit || m_stopRequests != m_stopsDone || !m_pending.empty(); };
        // Nothing signals the end of a buffer, so the thread polls while some are on the source
        // and sleeps without limit otherwise. A Start that comes after the buffers were handed
        // over is noticed at the next poll.
        if (m_playing.empty())
            m_wake.wait(lock, hasWork);
        else
            m_wake.wait_for(lock, POLL_INTERVAL, hasWork);
        if (m_exit)
            break;
        if (m_stopRequests != m_stopsDone)
        {
            // StopOnThread takes the lock itself. The loop then starts over, as the flags may have
            // changed in between.
            lock.unlock();
            StopOnThread();
            lock.lock();
            continue;
        }
        // The buffers, the started flag and the stop count are taken under one lock, so they
        // describe the same moment. QueueFresh left the local list empty, so the swap empties the
        // pending one.
        fresh.swap(m_pending);
        const bool started = m_started;
        const uint64_t stops = m_stopsDone;
        lock.unlock();

        // Played buffers come off first, because starting a stopped source plays its queue from
        // the beginning and would repeat them. Callbacks run last, so a slow one does not delay
        // the restart.
        ReclaimPlayed(played);
        QueueFresh(fresh);
        if (started && !m_playing.empty())
        {
            ALint state = AL_STOPPED;
            alGetSourcei(m_al->source, AL_SOURCE_STATE, &state);
            // Ran dry, or never started: the played buffers are off the source, so it starts
            // from the first one still waiting.
            if (state != AL_PLAYING)
                alSourcePlay(m_al->source);
            CheckAL("playing");
        }
        DeliverPlayed(played, stops);
        lock.lock();
    }
    lock.unlock();

    // Buffers can be deleted only once no source holds them, and all of this needs the context
    // still current.
    alSourceStop(m_al->source);
    alSourcei(m_al->source, AL_BUFFER, 0);
    alDeleteSources(1, &m_al->source);
    // Walked without the lock: the exit flag is set, so Allocate adds no more slots.
    m_slots.ForEach(
        [](SSlot& slot)
        {
            if (slot.deviceBuffer != 0)
                alDeleteBuffers(1, &slot.deviceBuffer);
        });
    CheckAL("closing");
    m_playing.clear();
    // Released here so that the thread in Dispose can destroy the context after the join.
    m_al->setThreadContext(nullptr);
    t_outputQueueOfThread = nullptr;
}
