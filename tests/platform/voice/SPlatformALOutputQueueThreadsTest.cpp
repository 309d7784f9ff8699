/*
 * Runs an output queue against a real OpenAL device and checks playback order, stopping, disposal
 * and refused input. The fixture makes one context current for the process, and the queue is
 * expected to work on a thread and a context of its own without disturbing it. Its callback
 * records each returned buffer in a TCallbacks under a mutex, and the tests block on the condition
 * variable in there until enough have come back. A queue has to be disposed before the fixture
 * ends, because its thread writes into the fixture's TCallbacks.
 */
#include "platform/voice/SPlatformALOutputQueue.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Mono 16-bit samples at 8000 a second: a frame takes 2 bytes and a second of sound 16000 bytes,
// from which the buffer lengths in the tests follow.
SPlatformAudioStreamDescription VoiceFormat()
{
    SPlatformAudioStreamDescription format;
    format.sampleRate = 8000.0;
    format.formatId = PLATFORM_AUDIO_FORMAT_LINEAR_PCM;
    format.formatFlags =
        PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER | PLATFORM_AUDIO_FORMAT_FLAG_PACKED;
    format.bytesPerPacket = 2;
    format.framesPerPacket = 1;
    format.bytesPerFrame = 2;
    format.channelsPerFrame = 1;
    format.bitsPerChannel = 16;
    return format;
}

// Records the buffers the queue gives back, and what the callback thread saw.
struct TCallbacks
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<SPlatformAudioQueueBuffer*> played;
    std::thread::id thread;
    ALCcontext* contextSeen = nullptr;
    // Set by a test: what the callback does with the queue.
    bool stopInside = false;
    // Starts at 1, the same value the callback stores when it made no attempt to dispose.
    int32_t disposeInsideResult = 1;
    bool tryDisposeInside = false;

    static void Callback(void* userData, IPlatformAudioOutputQueue* queue,
                         SPlatformAudioQueueBuffer* buffer)
    {
        auto* self = static_cast<TCallbacks*>(userData);
        const ALCcontext* current = alcGetCurrentContext();
        bool stop = false;
        bool dispose = false;
        {
            // The flags are copied out and the lock dropped before the queue is called. The mutex
            // is not recursive and is taken again below, and a test thread may need it while Stop
            // or Dispose runs.
            std::lock_guard<std::mutex> guard(self->lock);
            self->thread = std::this_thread::get_id();
            self->contextSeen = const_cast<ALCcontext*>(current);
            stop = self->stopInside;
            dispose = self->tryDisposeInside;
        }
        // Disposal is tried before the stop, so the refusal is seen on a queue that is still
        // playing.
        const int32_t disposed = dispose ? queue->Dispose() : 1;
        if (stop)
            queue->Stop();
        // Recorded only after the calls into the queue have returned, so a test woken by WaitFor
        // finds the result of the inner Dispose already in place.
        std::lock_guard<std::mutex> guard(self->lock);
        self->disposeInsideResult = disposed;
        self->played.push_back(buffer);
        self->changed.notify_all();
    }

    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate is checked before sleeping and after each wake-up, so callbacks that came
        // before the wait still count. The 30 seconds are only a ceiling that turns a hang into a
        // failed test.
        return changed.wait_for(guard, std::chrono::seconds(30),
                                [&] { return played.size() >= count; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return played.size();
    }
};

SPlatformAudioQueueBuffer* Filled(IPlatformAudioOutputQueue* queue, uint32_t bytes)
{
    SPlatformAudioQueueBuffer* buffer = nullptr;
    // EXPECT and not ASSERT, since the fatal macros need a function returning void; the null check
    // below does the early return instead.
    EXPECT_EQ(queue->AllocateBuffer(bytes, &buffer), PLATFORM_AUDIO_OK);
    if (buffer == nullptr)
        return nullptr;
    auto* samples = static_cast<int16_t*>(buffer->audioData);
    // A ramp from -8000 to 39 * 400 - 8000 = 7600 that repeats every 40 samples. The sum is
    // unsigned, so for i = 0 it wraps to 4294959296, and the cast to 16 bits brings it back to
    // -8000.
    for (uint32_t i = 0; i < bytes / 2; ++i)
        samples[i] = static_cast<int16_t>((i % 40) * 400 - 8000);
    buffer->audioDataByteSize = bytes;
    return buffer;
}

// A context of the audio system's kind, current process-wide while the test runs.
class SPlatformALOutputQueueThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device = alcOpenDevice(nullptr);
        ASSERT_NE(m_device, nullptr);
        m_context = alcCreateContext(m_device, nullptr);
        ASSERT_NE(m_context, nullptr);
        ASSERT_EQ(alcMakeContextCurrent(m_context), ALC_TRUE);
    }
    void TearDown() override
    {
        // Runs after each test and so also proves that no queue left another context current on
        // this thread.
        EXPECT_EQ(alcGetCurrentContext(), m_context);
        // The order matters to OpenAL: a context must not be current when it is destroyed, and a
        // device cannot be closed while it still has contexts. The null checks serve a SetUp that
        // failed half-way, as gtest calls TearDown even then.
        alcMakeContextCurrent(nullptr);
        if (m_context != nullptr)
            alcDestroyContext(m_context);
        if (m_device != nullptr)
            alcCloseDevice(m_device);
    }

    IPlatformAudioOutputQueue* NewQueue()
    {
        IPlatformAudioOutputQueue* queue = nullptr;
        // The queue gets the address of m_calls as user data, so each callback lands in the
        // fixture of the running test.
        EXPECT_EQ(
            SPlatformALOutputQueue::Create(VoiceFormat(), &TCallbacks::Callback, &m_calls, &queue),
            PLATFORM_AUDIO_OK);
        return queue;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    TCallbacks m_calls;
};
} // namespace

TEST_F(SPlatformALOutputQueueThreadsTest, PlaysBuffersInOrderOnItsOwnThreadAndContext)
{
    IPlatformAudioOutputQueue* queue = NewQueue();
    ASSERT_NE(queue, nullptr);
    // 800 bytes are 400 samples or 50 ms, and 1000 bytes are 62.5 ms. The different lengths do not
    // matter to the order, which is checked by buffer address.
    SPlatformAudioQueueBuffer* first = Filled(queue, 800);
    SPlatformAudioQueueBuffer* second = Filled(queue, 1000);
    ASSERT_EQ(queue->EnqueueBuffer(first), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->EnqueueBuffer(second), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->Start(), PLATFORM_AUDIO_OK);
    ASSERT_TRUE(m_calls.WaitFor(2));
    {
        // The queue's thread may still be inside the callback, so even reads of the record take
        // the lock.
        std::lock_guard<std::mutex> guard(m_calls.lock);
        EXPECT_EQ(m_calls.played[0], first);
        EXPECT_EQ(m_calls.played[1], second);
        EXPECT_NE(m_calls.thread, std::this_thread::get_id());
        // The queue's thread sees its own context, this thread still the audio system's.
        EXPECT_NE(m_calls.contextSeen, nullptr);
        EXPECT_NE(m_calls.contextSeen, m_context);
    }
    EXPECT_EQ(alcGetCurrentContext(), m_context);

    // After running dry the queue plays what comes next.
    ASSERT_EQ(queue->EnqueueBuffer(first), PLATFORM_AUDIO_OK);
    // The count runs on from the two earlier callbacks, so the third is the replay of the first
    // buffer. It could be queued again without refilling because its callback had given it back.
    ASSERT_TRUE(m_calls.WaitFor(3));
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(alcGetCurrentContext(), m_context);
}

TEST_F(SPlatformALOutputQueueThreadsTest, StopDropsQueuedBuffersWithoutCallbacks)
{
    IPlatformAudioOutputQueue* queue = NewQueue();
    ASSERT_NE(queue, nullptr);
    // Ten seconds of sound in each buffer: nothing has played when the stop comes.
    SPlatformAudioQueueBuffer* first = Filled(queue, 160000);
    SPlatformAudioQueueBuffer* second = Filled(queue, 160000);
    ASSERT_EQ(queue->EnqueueBuffer(first), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->EnqueueBuffer(second), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->Start(), PLATFORM_AUDIO_OK);
    // Stop has to be complete when it returns: the count is read straight after it, with no wait.
    ASSERT_EQ(queue->Stop(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(m_calls.Count(), 0u);

    // The dropped buffers are the caller's again and play after a new start.
    SPlatformAudioQueueBuffer* shortOne = Filled(queue, 400);
    // 400 bytes last only 25 ms, so the callback comes soon after the restart.
    ASSERT_EQ(queue->EnqueueBuffer(shortOne), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->Start(), PLATFORM_AUDIO_OK);
    ASSERT_TRUE(m_calls.WaitFor(1));
    // Being accepted shows that the stop took this buffer out of the queue. Dispose must then
    // succeed with its ten seconds of sound still pending.
    EXPECT_EQ(queue->EnqueueBuffer(first), PLATFORM_AUDIO_OK);
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
}

TEST_F(SPlatformALOutputQueueThreadsTest, CallbackMayStopButNotDisposeItsQueue)
{
    IPlatformAudioOutputQueue* queue = NewQueue();
    ASSERT_NE(queue, nullptr);
    {
        // Set before Start, so the very first callback already sees both flags.
        std::lock_guard<std::mutex> guard(m_calls.lock);
        m_calls.stopInside = true;
        m_calls.tryDisposeInside = true;
    }
    // 200 bytes last 12.5 ms and bring the callback quickly, while the second buffer's ten seconds
    // keep it from finishing before the stop takes effect.
    SPlatformAudioQueueBuffer* first = Filled(queue, 200);
    SPlatformAudioQueueBuffer* second = Filled(queue, 160000);
    ASSERT_EQ(queue->EnqueueBuffer(first), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->EnqueueBuffer(second), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->Start(), PLATFORM_AUDIO_OK);
    ASSERT_TRUE(m_calls.WaitFor(1));
    // Stop returns once the thread has carried out the stop made inside the callback.
    ASSERT_EQ(queue->Stop(), PLATFORM_AUDIO_OK);
    {
        std::lock_guard<std::mutex> guard(m_calls.lock);
        // Disposing from inside the callback is refused with a state error, and the queue stays
        // usable: the Dispose from the test's own thread below succeeds.
        EXPECT_EQ(m_calls.disposeInsideResult, PLATFORM_AUDIO_ERR_STATE);
        EXPECT_EQ(m_calls.played.size(), 1u);
    }
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
}

TEST_F(SPlatformALOutputQueueThreadsTest, RefusesBadBuffersAndFormats)
{
    IPlatformAudioOutputQueue* queue = NewQueue();
    ASSERT_NE(queue, nullptr);
    SPlatformAudioQueueBuffer* buffer = Filled(queue, 100);
    // The buffer holds 100 bytes and a sample takes 2. Size 0 has an error code of its own, while
    // 101 is past the capacity and 99 would cut a sample in half; both count as bad parameters.
    buffer->audioDataByteSize = 0;
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_ERR_BUFFER_EMPTY);
    buffer->audioDataByteSize = 101;
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_ERR_PARAM);
    buffer->audioDataByteSize = 99; // not whole samples
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_ERR_PARAM);
    buffer->audioDataByteSize = 100;
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_OK);
    // The queue was never started, so the buffer is still waiting in it and cannot be queued a
    // second time.
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_ERR_BUFFER);
    SPlatformAudioQueueBuffer foreign;
    // One whole sample, so the size is not at fault: the buffer is refused because this queue did
    // not allocate it.
    foreign.audioDataByteSize = 2;
    EXPECT_EQ(queue->EnqueueBuffer(&foreign), PLATFORM_AUDIO_ERR_BUFFER);
    EXPECT_EQ(queue->AllocateBuffer(0, &buffer), PLATFORM_AUDIO_ERR_PARAM);
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);

    SPlatformAudioStreamDescription wide = VoiceFormat();
    wide.bitsPerChannel = 24;
    wide.bytesPerFrame = 3;
    IPlatformAudioOutputQueue* refused = nullptr;
    EXPECT_EQ(SPlatformALOutputQueue::Create(wide, &TCallbacks::Callback, &m_calls, &refused),
              PLATFORM_AUDIO_ERR_PARAM);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(SPlatformALOutputQueue::Create(VoiceFormat(), nullptr, &m_calls, &refused),
              PLATFORM_AUDIO_ERR_PARAM);
}
