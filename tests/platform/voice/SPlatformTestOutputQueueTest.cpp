/*
 * Drives an audio output queue through the platform interface while a test handle on the same
 * object reads back what it recorded. Bytes go in through Fill and EnqueueBuffer, and a buffer
 * comes back through the callback once the test calls CompleteNextBuffer on a started queue. The
 * second test checks that the factory's preset results reach the caller.
 */
#include "platform/voice/SPlatformTestOutputQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/voice/SPlatformTestOutputFactory.h"

namespace
{
// Its address is the callback's user data, so it has to outlive the queue's use of it; buffers are
// kept in the order they come back.
struct TReturned
{
    std::vector<SPlatformAudioQueueBuffer*> buffers;
    static void Callback(void* userData, IPlatformAudioOutputQueue*,
                         SPlatformAudioQueueBuffer* buffer)
    {
        static_cast<TReturned*>(userData)->buffers.push_back(buffer);
    }
};

// Copies without a bounds check: the bytes must fit the size given to AllocateBuffer, as 3 and 5
// do in 8.
void Fill(SPlatformAudioQueueBuffer* buffer, const std::string& bytes)
{
    std::memcpy(buffer->audioData, bytes.data(), bytes.size());
    buffer->audioDataByteSize = static_cast<uint32_t>(bytes.size());
}
} // namespace

TEST(SPlatformTestOutputQueueTest, RecordsBytesAndGivesBuffersBackWhenTold)
{
    SPlatformTestOutputFactory factory;
    SPlatformSetAudioOutputFactory(&factory);
    TReturned returned;
    IPlatformAudioOutputQueue* queue = nullptr;
    ASSERT_EQ(SPlatformAudioQueueNewOutput(SPlatformAudioStreamDescription(), &TReturned::Callback,
                                           &returned, &queue),
              PLATFORM_AUDIO_OK);
    // The factory is needed only while the queue is created; later calls go through the pointers
    // already held.
    SPlatformSetAudioOutputFactory(nullptr);
    ASSERT_EQ(factory.GetQueue(0), queue);
    SPlatformTestOutputQueue* test = factory.GetQueue(0);

    SPlatformAudioQueueBuffer* a = nullptr;
    SPlatformAudioQueueBuffer* b = nullptr;
    ASSERT_EQ(queue->AllocateBuffer(8, &a), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->AllocateBuffer(8, &b), PLATFORM_AUDIO_OK);
    Fill(a, "abc");
    Fill(b, "defgh");
    ASSERT_EQ(queue->EnqueueBuffer(a), PLATFORM_AUDIO_OK);
    ASSERT_EQ(queue->EnqueueBuffer(b), PLATFORM_AUDIO_OK);
    // Refused because a is still queued; the sizes {3, 5} below show that the refusal recorded
    // nothing.
    EXPECT_EQ(queue->EnqueueBuffer(a), PLATFORM_AUDIO_ERR_BUFFER);
    EXPECT_EQ(test->CompleteNextBuffer(), 0); // not started
    ASSERT_EQ(queue->Start(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(test->CompleteNextBuffer(), 1);
    EXPECT_EQ(returned.buffers, std::vector<SPlatformAudioQueueBuffer*>{a});
    // Both buffers are in the record though only a was completed, so recording happens at enqueue.
    EXPECT_EQ(test->GetEnqueuedBytes(), "abcdefgh");
    EXPECT_EQ(test->GetEnqueuedSizes(), (std::vector<uint32_t>{3, 5}));

    // A stop drops b without giving it back; disposing leaves the record readable.
    EXPECT_EQ(queue->Stop(), PLATFORM_AUDIO_OK);
    EXPECT_EQ(test->GetQueuedCount(), 0u);
    EXPECT_EQ(test->GetStopCount(), 1u);
    EXPECT_EQ(queue->Dispose(), PLATFORM_AUDIO_OK);
    // The stop already took b off the queue, so this refusal comes from the disposal and not from
    // a double enqueue.
    EXPECT_EQ(queue->EnqueueBuffer(b), PLATFORM_AUDIO_ERR_STATE);
    EXPECT_EQ(returned.buffers.size(), 1u);
    EXPECT_EQ(test->IsDisposed(), 1u);
}

TEST(SPlatformTestOutputQueueTest, FactoryAnswersTheResultsItWasGiven)
{
    SPlatformTestOutputFactory factory;
    TReturned returned;
    IPlatformAudioOutputQueue* queue = nullptr;
    factory.SetNewOutputResult(PLATFORM_AUDIO_ERR_DEVICE);
    EXPECT_EQ(factory.NewOutput(SPlatformAudioStreamDescription(), &TReturned::Callback, &returned,
                                &queue),
              PLATFORM_AUDIO_ERR_DEVICE);
    EXPECT_EQ(queue, nullptr);
    factory.SetNewOutputResult(PLATFORM_AUDIO_OK);
    factory.SetStartResult(-9);
    ASSERT_EQ(factory.NewOutput(SPlatformAudioStreamDescription(), &TReturned::Callback, &returned,
                                &queue),
              PLATFORM_AUDIO_OK);
    EXPECT_EQ(queue->Start(), -9);
    EXPECT_EQ(factory.GetQueue(0)->IsStarted(), 0u);
    // The refused creation added no queue, which is why index 0 above is the second attempt's.
    EXPECT_EQ(factory.GetQueueCount(), 1u);
}
