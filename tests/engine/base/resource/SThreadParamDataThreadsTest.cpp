/*
 * Runs an SThreadParamData ring under real threads and checks that records come out whole, that
 * none is lost and, where it can be known, that their order holds. Each record carries its sender
 * and sequence, so a reader can rebuild the expected bytes from the first eight and compare. Three
 * tests share this scheme: several senders with one reader, one sender with two readers, and one
 * blocking sender with one reader. In the first two, records may wait in a cache, and the test
 * threads call ReSendCache to move them into the ring.
 */
#include "engine/base/resource/SThreadParamData.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/resource/TResourceFakes.h"

namespace
{
// A record of 60 bytes: the sender, a sequence number and a filling derived
// from both, so that a record overwritten while it is read shows.
constexpr uint32_t RECORD_SIZE = 60;

std::vector<uint8_t> Record(uint32_t sender, uint32_t sequence)
{
    std::vector<uint8_t> bytes(RECORD_SIZE);
    std::memcpy(bytes.data(), &sender, 4);
    std::memcpy(bytes.data() + 4, &sequence, 4);
    // The sum is cut to a byte: sender 9, sequence 0 and i = 8 give 279 + 0 + 8 = 287, stored as
    // 31. The next sequence shifts each filling byte by 7, so bytes of one record under the header
    // of its neighbour do not match.
    for (uint32_t i = 8; i < RECORD_SIZE; ++i)
        bytes[i] = static_cast<uint8_t>(sender * 31 + sequence * 7 + i);
    return bytes;
}

// The sender and sequence of a record, or false when its filling is wrong.
bool Parse(const std::vector<uint8_t>& bytes, uint32_t& sender, uint32_t& sequence)
{
    // The size is checked first because the two copies below read eight bytes, which a shorter
    // vector would not have.
    if (bytes.size() != RECORD_SIZE)
        return false;
    std::memcpy(&sender, bytes.data(), 4);
    std::memcpy(&sequence, bytes.data() + 4, 4);
    return bytes == Record(sender, sequence);
}

TEST(SThreadParamDataThreadsTest, ManySendersKeepTheirOrderThroughRingAndCache)
{
    TResourceHost host;
    SThreadParamData ring;
    ASSERT_EQ(ring.Create(4096, 64), 1);
    constexpr uint32_t SENDERS = 4;
    constexpr uint32_t EACH = 3000;

    std::vector<std::thread> senders;
    for (uint32_t sender = 0; sender < SENDERS; ++sender)
    {
        senders.emplace_back(
            [&ring, sender]()
            {
                for (uint32_t sequence = 0; sequence < EACH;)
                {
                    std::vector<uint8_t> bytes = Record(sender, sequence);
                    // The sequence moves on only when Send accepts the record, so a refused one is
                    // built and sent again and leaves no gap.
                    if (ring.Send(bytes.data(), RECORD_SIZE, 0, "Overlapped"))
                        ++sequence;
                    else
                        std::this_thread::yield(); // the cache is full: the reader catches up
                    // Any thread may move the cache in, as ProcessTasks does.
                    if (sequence % 16 == 0)
                        ring.ReSendCache();
                }
            });
    }

    std::vector<uint32_t> next(SENDERS, 0);
    uint32_t received = 0;
    bool intact = true;
    bool ordered = true;
    std::vector<uint8_t> record;
    while (received < SENDERS * EACH)
    {
        if (!ring.ReadCopy(record))
        {
            // Needed above all at the end: a sender last calls ReSendCache when its sequence
            // reaches 2992, so its final eight records may still be in the cache when it exits.
            ring.ReSendCache();
            std::this_thread::yield();
            continue;
        }
        uint32_t sender = 0;
        uint32_t sequence = 0;
        // The range check on sender keeps the index into next within its four entries.
        if (!Parse(record, sender, sequence) || sender >= SENDERS)
        {
            intact = false;
            break;
        }
        // Order is checked within each sender only, since the threads interleave freely. Once
        // false, ordered stays false.
        ordered = ordered && sequence == next[sender];
        next[sender] = sequence + 1;
        ++received;
    }
    for (std::thread& thread : senders)
        thread.join();
    EXPECT_TRUE(intact);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received, SENDERS * EACH);
}

TEST(SThreadParamDataThreadsTest, TwoReadersTakeEveryRecordOnceAndWhole)
{
    TResourceHost host;
    SThreadParamData ring;
    ASSERT_EQ(ring.Create(4096, 64), 1);
    constexpr uint32_t COUNT = 20000;
    std::atomic<uint32_t> taken{0};
    // One counter per record, because taken alone is not enough: one record read twice and another
    // lost would still add up to 20000.
    std::vector<std::atomic<int>> seen(COUNT);
    std::atomic<bool> broken{false};

    auto reader = [&]()
    {
        std::vector<uint8_t> record;
        while (taken.load() < COUNT && !broken.load())
        {
            if (!ring.ReadCopy(record))
            {
                std::this_thread::yield();
                continue;
            }
            uint32_t sender = 0;
            uint32_t sequence = 0;
            if (!Parse(record, sender, sequence) || sequence >= COUNT)
            {
                // Ends the loops of both readers and of the sending thread, which otherwise run
                // until the full count is reached.
                broken.store(true);
                break;
            }
            ++seen[sequence];
            ++taken;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    for (uint32_t sequence = 0; sequence < COUNT && !broken.load();)
    {
        std::vector<uint8_t> bytes = Record(9, sequence);
        if (ring.Send(bytes.data(), RECORD_SIZE, 0, "LoadFile"))
            ++sequence;
        ring.ReSendCache();
    }
    // The readers do not call ReSendCache, so this thread goes on moving cached records in until
    // all 20000 are taken.
    while (taken.load() < COUNT && !broken.load())
    {
        ring.ReSendCache();
        std::this_thread::yield();
    }
    // Both joins come before the assertions below, which can return early: destroying a
    // std::thread that is still joinable terminates the program.
    first.join();
    second.join();
    ASSERT_FALSE(broken.load());
    for (uint32_t sequence = 0; sequence < COUNT; ++sequence)
        ASSERT_EQ(seen[sequence].load(), 1) << sequence;
}

TEST(SThreadParamDataThreadsTest, BlockingSendsWaitForTheReader)
{
    TResourceHost host;
    SThreadParamData ring;
    ASSERT_EQ(ring.Create(4096, 64), 1);
    constexpr uint32_t COUNT = 500;
    std::atomic<bool> allSent{true};
    std::thread sender(
        [&]()
        {
            for (uint32_t sequence = 0; sequence < COUNT; ++sequence)
            {
                std::vector<uint8_t> bytes = Record(1, sequence);
                // The third argument is 1 here and 0 in the other tests. A refusal is not retried
                // but recorded in allSent, which also ends the reading loop.
                if (!ring.Send(bytes.data(), RECORD_SIZE, 1, "Block"))
                    allSent.store(false);
            }
        });
    std::vector<uint32_t> read;
    std::vector<uint8_t> record;
    bool intact = true;
    // The reader starts only once the sender has found the ring full.
    while (read.size() < COUNT && allSent.load() && intact)
    {
        if (ring.IsFull())
        {
            while (ring.ReadCopy(record))
            {
                uint32_t sender = 0;
                uint32_t sequence = 0;
                // After a first bad record the rest are no longer parsed, but are still pushed,
                // with sequence 0.
                intact = intact && Parse(record, sender, sequence);
                read.push_back(sequence);
            }
        }
        std::this_thread::yield();
    }
    sender.join();
    EXPECT_TRUE(intact);
    EXPECT_TRUE(allSent.load());
    // A blocking send is expected to wait for room, so nothing may be left in the cache.
    EXPECT_EQ(ring.GetCacheCount(), 0u);
    // Must be an ASSERT: it stops the test before the loop indexes past the end of a short vector.
    ASSERT_EQ(read.size(), COUNT);
    for (uint32_t i = 0; i < COUNT; ++i)
        ASSERT_EQ(read[i], i);
}
} // namespace
