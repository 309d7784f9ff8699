/*
 * Checks the bookkeeping behind the queues: which sizes are accepted, and how a slot is found from
 * the buffer inside it. The pool owns the slots, while the order of waiting buffers lives in a
 * deque kept by the caller. The two are tied together by each slot's queued flag, which the caller
 * sets and Unqueue clears.
 */
#include "platform/voice/SPlatformAudioBufferPool.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

TEST(SPlatformAudioBufferPoolTest, RequestsAndFilledBuffersAreCheckedAtTheirBounds)
{
    // The caller's pointer is cleared whatever the answer.
    SPlatformAudioQueueBuffer earlier;
    SPlatformAudioQueueBuffer* out = &earlier;
    EXPECT_EQ(SPlatformAudioBufferPool::CheckRequest(1, &out), PLATFORM_AUDIO_OK);
    EXPECT_EQ(out, nullptr);
    // Pointed at a real buffer again, so the null afterwards must come from the refused call and
    // not from the one before.
    out = &earlier;
    EXPECT_EQ(SPlatformAudioBufferPool::CheckRequest(0, &out), PLATFORM_AUDIO_ERR_PARAM);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(SPlatformAudioBufferPool::CheckRequest(1, nullptr), PLATFORM_AUDIO_ERR_PARAM);

    struct Case
    {
        uint32_t size;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {0, PLATFORM_AUDIO_ERR_BUFFER_EMPTY},
        {1, PLATFORM_AUDIO_OK},
        {8, PLATFORM_AUDIO_OK},
        {9, PLATFORM_AUDIO_ERR_PARAM},
    };
    SPlatformAudioQueueBuffer filled;
    // With room for 8 bytes, 1 and 8 are the outer sizes that pass and 9 is the first that does
    // not. Size 1 passes although it is half a 16-bit sample: whole samples are not checked here.
    filled.audioDataBytesCapacity = 8;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        filled.audioDataByteSize = c.size;
        EXPECT_EQ(SPlatformAudioBufferPool::CheckFilled(filled), c.result);
    }
}

TEST(SPlatformAudioBufferPoolTest, SlotsAreFoundByTheirBufferUntilQueuedOrRemoved)
{
    SPlatformAudioBufferPool pool;
    SPlatformAudioQueueBuffer* first = pool.Add(3);
    SPlatformAudioQueueBuffer* second = pool.Add(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->audioDataBytesCapacity, 3u);
    EXPECT_EQ(first->audioDataByteSize, 0u);
    const auto* bytes = static_cast<const uint8_t*>(second->audioData);
    // New memory arrives zeroed, over its full capacity.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), std::vector<uint8_t>(5, 0));

    SPlatformAudioBufferPool::SSlot* slot = pool.FindUnqueued(first);
    ASSERT_NE(slot, nullptr);
    // The buffer handed out is a member of its slot, so it lives only as long as the slot does.
    EXPECT_EQ(&slot->buffer, first);
    SPlatformAudioQueueBuffer foreign;
    EXPECT_EQ(pool.Find(&foreign), nullptr);
    EXPECT_EQ(pool.FindUnqueued(&foreign), nullptr);

    // Queued, it is still the pool's but cannot be queued again until given back.
    std::deque<SPlatformAudioBufferPool::SSlot*> queue{slot, pool.Find(second)};
    // Putting a slot into the deque does not mark it; whoever queues it has to set the flag as
    // well, or FindUnqueued would offer it again.
    for (SPlatformAudioBufferPool::SSlot* each : queue)
        each->queued = true;
    EXPECT_EQ(pool.Find(first), slot);
    EXPECT_EQ(pool.FindUnqueued(first), nullptr);
    // Clears the flag of both slots and empties the deque in one step, so the two cannot disagree.
    SPlatformAudioBufferPool::Unqueue(queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(pool.FindUnqueued(first), slot);
    EXPECT_NE(pool.FindUnqueued(second), nullptr);

    SPlatformAudioBufferPool other;
    other.Add(1);
    other.Remove(slot); // not the other pool's: nothing happens
    EXPECT_EQ(pool.Find(first), slot);
    pool.Remove(slot);
    EXPECT_EQ(pool.Find(first), nullptr);
    EXPECT_NE(pool.Find(second), nullptr);
    int visited = 0;
    pool.ForEach([&](const SPlatformAudioBufferPool::SSlot&) { ++visited; });
    EXPECT_EQ(visited, 1);
}
