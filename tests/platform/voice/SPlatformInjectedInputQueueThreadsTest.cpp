/*
 * Feeds recorded sound from a tone or a file through the shared input device into input queues and
 * checks what their callbacks receive. A test sets a source first, since without one no queue can
 * be created; StartQueue then allocates, enqueues and starts. With on-demand pacing buffers are
 * filled when Deliver is called, with real-time pacing they fill unasked. The callback copies the
 * bytes into a TCapture and queues the buffer again, which lets a few buffers carry a longer
 * stream.
 */
#include "platform/voice/SPlatformInjectedInputQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/voice/SPlatformAudioInputDevice.h"
#include "platform/voice/SPlatformPcmFileSource.h"
#include "platform/voice/SPlatformPcmToneSource.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
using Device = SPlatformAudioInputDevice;

// One packet is one 2-byte frame, so a packet count is half the byte count: 1000 bytes make 500
// packets.
SPlatformAudioStreamDescription MonoFormat()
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

// What the callback received, in order; it queues each buffer again while `requeue` is set.
struct TCapture
{
    std::mutex lock;
    std::condition_variable changed;
    std::string bytes;
    std::vector<uint32_t> packets;
    bool requeue = true;

    static void Callback(void* userData, IPlatformAudioInputQueue* queue,
                         SPlatformAudioQueueBuffer* buffer, uint32_t packetCount)
    {
        auto* self = static_cast<TCapture*>(userData);
        bool requeue = false;
        {
            std::lock_guard<std::mutex> guard(self->lock);
            // The bytes are copied before the buffer is queued again, because from then on it may
            // be filled with new sound.
            self->bytes.append(static_cast<const char*>(buffer->audioData),
                               buffer->audioDataByteSize);
            self->packets.push_back(packetCount);
            requeue = self->requeue;
            self->changed.notify_all();
        }
        // Done after the lock is released, so the queue is never entered with the capture's mutex
        // held.
        if (requeue)
            queue->EnqueueBuffer(buffer);
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(30),
                                [&] { return packets.size() >= count; });
    }
};

class SPlatformInjectedInputQueueThreadsTest : public ::testing::Test
{
protected:
    // The device is shared by the whole process, and the source set by a test is a local that is
    // already destroyed at this point. Leaving it set would give the next test a dangling pointer,
    // and the forced results would make its calls fail.
    void TearDown() override
    {
        Device& device = Device::Shared();
        device.SetSource(nullptr, Device::PACING_ON_DEMAND);
        device.SetNewInputResult(PLATFORM_AUDIO_OK);
        device.SetStartResult(PLATFORM_AUDIO_OK);
    }

    // A started queue with `buffers` buffers of `bytes` bytes on the current source.
    IPlatformAudioInputQueue* StartQueue(uint32_t buffers, uint32_t bytes)
    {
        IPlatformAudioInputQueue* queue = nullptr;
        EXPECT_EQ(
            SPlatformAudioQueueNewInput(MonoFormat(), &TCapture::Callback, &m_capture, &queue),
            PLATFORM_AUDIO_OK);
        if (queue == nullptr)
            return nullptr;
        // Buffers are queued before the start, so there is room for sound from the first moment.
        for (uint32_t i = 0; i < buffers; ++i)
        {
            SPlatformAudioQueueBuffer* buffer = nullptr;
            EXPECT_EQ(queue->AllocateBuffer(bytes, &buffer), PLATFORM_AUDIO_OK);
            EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_OK);
        }
        // Needed by the test that reads the level meter.
        EXPECT_EQ(queue->SetLevelMetering(true), PLATFORM_AUDIO_OK);
        EXPECT_EQ(queue->Start(), PLATFORM_AUDIO_OK);
        return queue;
    }

    TCapture m_capture;
};

TEST_F(SPlatformInjectedInputQueueThreadsTest, CreationChecksTheFormatAndTheDevice)
{
    IPlatformAudioInputQueue* queue = nullptr;
    // Relies on the device having no source yet, which TearDown guarantees after the other tests
    // here.
    EXPECT_EQ(SPlatformAudioQueueNewInput(MonoFormat(), &TCapture::Callback, &m_capture, &queue),
              PLATFORM_AUDIO_ERR_DEVICE);
    EXPECT_EQ(queue, nullptr);
    SPlatformPcmToneSource tone(440.0, 1000, 8000.0, 1, 0);
    Device::Shared().SetSource(&tone, Device::PACING_ON_DEMAND);
    SPlatformAudioStreamDescription eightBit = MonoFormat();
    // Only the bit depth is changed, and that alone is enough for a refusal even with a usable
    // source.
    eightBit.bitsPerChannel = 8;
    EXPECT_EQ(SPlatformAudioQueueNewInput(eightBit, &TCapture::Callback, &m_capture, &queue),
              PLATFORM_AUDIO_ERR_PARAM);
    EXPECT_EQ(SPlatformAudioQueueNewInput(MonoFormat(), nullptr, &m_capture, &queue),
              PLATFORM_AUDIO_ERR_PARAM);
    // Forces the failure although source, format and callback are all good now.
    Device::Shared().SetNewInputResult(PLATFORM_AUDIO_ERR_DEVICE);
    EXPECT_EQ(SPlatformAudioQueueNewInput(MonoFormat(), &TCapture::Callback, &m_capture, &queue),
              PLATFORM_AUDIO_ERR_DEVICE);
    // None of the refused creations may leave a queue registered with the device.
    EXPECT_EQ(Device::Shared().GetQueueCount(), 0u);
}

TEST_F(SPlatformInjectedInputQueueThreadsTest, OnDemandFillsBuffersInOrderFromTheSource)
{
    SPlatformPcmToneSource tone(440.0, 16384, 8000.0, 1, 0);
    Device::Shared().SetSource(&tone, Device::PACING_ON_DEMAND);
    IPlatformAudioInputQueue* queue = StartQueue(3, 1000);
    ASSERT_NE(queue, nullptr);
    // Five deliveries out of three buffers work only because the callback queues each one again.
    EXPECT_EQ(Device::Shared().Deliver(5, 30000), 5u);
    {
        std::lock_guard<std::mutex> guard(m_capture.lock);
        EXPECT_EQ(m_capture.packets, std::vector<uint32_t>(5, 500u));
        // A second source with the same settings starts at the same point of the tone, so its
        // first 5 * 1000 bytes are what the five buffers must hold, without gap or repeat.
        SPlatformPcmToneSource reference(440.0, 16384, 8000.0, 1, 0);
        std::string expected(5000, '\0');
        ASSERT_EQ(reference.Read(expected.data(), 5000), 5000u);
        EXPECT_EQ(m_capture.bytes, expected);
    }
    SPlatformAudioQueueLevelMeterState level;
    EXPECT_EQ(queue->GetCurrentLevelMeter(&level, 1), PLATFORM_AUDIO_OK);
    // Levels are fractions of full scale: the amplitude gives 16384 / 32768 = 0.5. The average is
    // the root mean square, for a sine the peak divided by the square root of 2, here about 0.354.
    EXPECT_NEAR(level.peakPower, 0.5f, 0.01f);
    EXPECT_NEAR(level.averagePower, 0.5f / std::sqrt(2.0f), 0.01f);
    // The format has one channel, so asking for two meter states is refused.
    EXPECT_EQ(queue->GetCurrentLevelMeter(&level, 2), PLATFORM_AUDIO_ERR_PARAM);

    // Stopped: nothing more is delivered, and a disposed queue leaves the device.
    EXPECT_EQ(queue->Stop(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(Device::Shared().Deliver(1, 30000), 0u);
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(Device::Shared().GetQueueCount(), 0u);
    std::lock_guard<std::mutex> guard(m_capture.lock);
    EXPECT_EQ(m_capture.packets.size(), 5u);
}

TEST_F(SPlatformInjectedInputQueueThreadsTest, FileSourceEndsWithAShortBufferThenNothing)
{
    TTempDir dir;
    std::string pcm(2500, '\0');
    // The cast keeps the low 8 bits, so the pattern repeats every 256 bytes. As 1000 is no
    // multiple of 256, the second buffer starts with another value (7000 mod 256 = 88) than the
    // first, and swapped or repeated buffers would show.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<char>(i * 7);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the source opens it.
    std::ofstream(dir / "in.pcm", std::ios::binary)
        .write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    SPlatformPcmFileSource file(dir / "in.pcm");
    ASSERT_TRUE(file.IsOpen());
    Device::Shared().SetSource(&file, Device::PACING_ON_DEMAND);
    IPlatformAudioInputQueue* queue = StartQueue(2, 1000);
    ASSERT_NE(queue, nullptr);
    // Ten are asked for, but 2500 bytes fill only two buffers of 1000 and half of a third. The
    // count returned is that of the buffers really delivered.
    EXPECT_EQ(Device::Shared().Deliver(10, 30000), 3u);
    {
        std::lock_guard<std::mutex> guard(m_capture.lock);
        EXPECT_EQ(m_capture.packets, (std::vector<uint32_t>{500, 500, 250}));
        EXPECT_EQ(m_capture.bytes, pcm);
    }
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
}

TEST_F(SPlatformInjectedInputQueueThreadsTest, RealTimeFillsWithoutBeingAsked)
{
    SPlatformPcmToneSource tone(440.0, 1000, 8000.0, 1, 0);
    Device::Shared().SetSource(&tone, Device::PACING_REAL_TIME);
    // Buffers of 10 ms of sound each.
    IPlatformAudioInputQueue* queue = StartQueue(2, 160);
    ASSERT_NE(queue, nullptr);
    // Four callbacks from two buffers show that the device goes on filling buffers queued again,
    // with no Deliver call.
    EXPECT_TRUE(m_capture.WaitFor(4));
    EXPECT_EQ(queue->Stop(), PLATFORM_AUDIO_OK);
    // The number is taken after Stop has returned and compared after Dispose, so a callback
    // arriving in between would be noticed. The lock is not held across Dispose, since a running
    // callback would need it.
    size_t stoppedAt = 0;
    {
        std::lock_guard<std::mutex> guard(m_capture.lock);
        stoppedAt = m_capture.packets.size();
    }
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
    std::lock_guard<std::mutex> guard(m_capture.lock);
    EXPECT_EQ(m_capture.packets.size(), stoppedAt);
}

TEST_F(SPlatformInjectedInputQueueThreadsTest, StartThatFailsAndCallsOutOfPlace)
{
    SPlatformPcmToneSource tone(440.0, 1000, 8000.0, 1, 0);
    Device::Shared().SetSource(&tone, Device::PACING_ON_DEMAND);
    // Affects only Start; creating the queue and giving it buffers still work.
    Device::Shared().SetStartResult(PLATFORM_AUDIO_ERR_DEVICE);
    IPlatformAudioInputQueue* queue = nullptr;
    ASSERT_EQ(SPlatformAudioQueueNewInput(MonoFormat(), &TCapture::Callback, &m_capture, &queue),
              PLATFORM_AUDIO_OK);
    SPlatformAudioQueueBuffer* buffer = nullptr;
    EXPECT_EQ(queue->AllocateBuffer(0, &buffer), PLATFORM_AUDIO_ERR_PARAM);
    ASSERT_EQ(queue->AllocateBuffer(100, &buffer), PLATFORM_AUDIO_OK);
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_OK);
    // While the buffer is queued it can be neither queued twice nor freed.
    EXPECT_EQ(queue->EnqueueBuffer(buffer), PLATFORM_AUDIO_ERR_BUFFER);
    EXPECT_EQ(queue->FreeBuffer(buffer), PLATFORM_AUDIO_ERR_BUFFER);
    SPlatformAudioQueueLevelMeterState level;
    // Unlike in StartQueue, metering was not switched on and the queue has not started, so there
    // is no level to read.
    EXPECT_EQ(queue->GetCurrentLevelMeter(&level, 1), PLATFORM_AUDIO_ERR_STATE);
    EXPECT_EQ(queue->Start(), PLATFORM_AUDIO_ERR_DEVICE);
    // After the failed start the queue does not count as running, so its waiting buffer is not
    // filled.
    EXPECT_EQ(Device::Shared().Deliver(1, 30000), 0u);
    // Stop is accepted even though the start failed, and it hands back the queued buffer:
    // FreeBuffer, refused above, now succeeds.
    EXPECT_EQ(queue->Stop(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(queue->FreeBuffer(buffer), PLATFORM_AUDIO_OK);
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
}
} // namespace
