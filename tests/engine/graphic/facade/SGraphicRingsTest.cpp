/*
 * Checks the order and the fate of commands on the ring of a threaded facade. PostCommand writes a
 * record with its handler, and ExecuteCommands runs the waiting records in order; a record that
 * finds no room goes to a cache, from which ProcessCallbacks sends it again. The handlers append
 * their sequence number to g_ran, which the tests compare with the order of posting. Except in the
 * blocking test no second thread executes commands, so a test decides itself when each side moves.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The command ring of a threaded facade: posting, the cache of records that
// did not fit, execution, discarding and the reset after an overflow.
namespace
{
// A command carrying a sequence number, padded to a size that fills the ring
// in a few dozen records.
struct SBigArgs
{
    uint32_t sequence;
    // With the sequence number the arguments take 65536 bytes, and with the 16-byte header a
    // record takes 65552, the size in the warning below. A ring of 4194304 bytes has room for at
    // most 63 of them.
    uint8_t padding[65532];
};
struct SSmallArgs
{
    uint32_t sequence;
};

// What the test commands ran, in order (render side).
std::vector<uint32_t> g_ran;

void RunBig(SGraphic*, const uint8_t* record, uint32_t size)
{
    // Reads the start of the big record as a small one: the sequence number comes first in both,
    // and this avoids a 64 KB copy on the stack. The size is checked apart, so a record cut short
    // would still fail.
    SGraphicRecord<SSmallArgs> r;
    ASSERT_EQ(1, SReadRecord(record, size, &r));
    ASSERT_EQ(sizeof(SGraphicRecord<SBigArgs>), size);
    g_ran.push_back(r.args.sequence);
}

void RunSmall(SGraphic*, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SSmallArgs> r;
    ASSERT_EQ(1, SReadRecord(record, size, &r));
    g_ran.push_back(r.args.sequence);
}

class SGraphicRingsTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        TGraphicTest::SetUp();
        g_ran.clear();
        InitQuietly(1);
        m_big = std::make_unique<SBigArgs>();
    }

    // One buffer serves all posts, so PostCommand has to copy the arguments before it returns.
    int32_t PostBig(uint32_t sequence)
    {
        m_big->sequence = sequence;
        return m_graphic->PostCommand(&RunBig, *m_big, 0, "Big");
    }

    int32_t PostSmall(uint32_t sequence, int32_t blocking = 0, const char* name = "Small")
    {
        return m_graphic->PostCommand(&RunSmall, SSmallArgs{sequence}, blocking, name);
    }

    // Posts big records until one is cached; the number of records the ring took.
    uint32_t FillRing()
    {
        uint32_t taken = 0;
        while (m_graphic->GetCommandRing().GetCacheCount() == 0)
        {
            // A cached record counts as posted and also gives 1, so the cache count is what ends
            // the loop.
            EXPECT_EQ(1, PostBig(m_next++));
            ++taken;
        }
        // The last post went to the cache and is not counted. As the numbers start at 0, the
        // result is also the cached record's number: with 63 in the ring, 0 to 62 are there and 63
        // is cached.
        return taken - 1;
    }

    static std::vector<uint32_t> Sequence(uint32_t first, uint32_t count)
    {
        std::vector<uint32_t> numbers;
        for (uint32_t i = 0; i < count; ++i)
            numbers.push_back(first + i);
        return numbers;
    }

    std::unique_ptr<SBigArgs> m_big;
    uint32_t m_next = 0;
};

TEST_F(SGraphicRingsTest, ARecordRunsOnTheReaderWithItsArguments)
{
    EXPECT_EQ(1, PostSmall(42));
    EXPECT_TRUE(g_ran.empty());
    m_graphic->ExecuteCommands();
    EXPECT_EQ(std::vector<uint32_t>{42}, g_ran);
    // A record that ran is gone from the ring; a second run must not repeat it.
    m_graphic->ExecuteCommands();
    EXPECT_EQ(std::vector<uint32_t>{42}, g_ran);
    EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(SGraphicRingsTest, ACachedRecordRunsAfterTheRingsOnesOnceProcessCallbacksResendsIt)
{
    const uint32_t inRing = FillRing();
    ASSERT_GT(inRing, 10u);
    // A small record still fits, but waits behind the cached big one.
    EXPECT_EQ(1, PostSmall(1000));
    EXPECT_EQ(2u, m_graphic->GetCommandRing().GetCacheCount());
    // One warning for two cached records: it names the big one that found no room, not the small
    // one queued behind it.
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: RingBuffer Is Full. Desc:  Big "
                                       "DataSize: 65552"},
              m_log.Take());

    m_graphic->ExecuteCommands();
    EXPECT_EQ(Sequence(0, inRing), g_ran);
    // Puts the cached records back into the ring, in their order; they run with the next
    // ExecuteCommands.
    m_graphic->ProcessCallbacks();
    EXPECT_EQ(0u, m_graphic->GetCommandRing().GetCacheCount());
    m_graphic->ExecuteCommands();
    std::vector<uint32_t> expected = Sequence(0, inRing + 1);
    expected.push_back(1000);
    EXPECT_EQ(expected, g_ran);
}

TEST_F(SGraphicRingsTest, The4097thCachedRecordIsDropped)
{
    FillRing();
    // Starts at 1 because FillRing has already left one record in the cache. The cache is then
    // exactly full, and the next post is refused with 0.
    for (uint32_t i = 1; i < SThreadParamData::CACHE_LIMIT; ++i)
        ASSERT_EQ(1, PostSmall(i));
    m_log.Take();
    EXPECT_EQ(0, PostSmall(5000, 0, "SetRenderQuality"));
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic RingBuffer Cache Data Is Full Send "
                                       "SetRenderQuality Failed!"},
              m_log.Take());
    EXPECT_EQ(SThreadParamData::CACHE_LIMIT, m_graphic->GetCommandRing().GetCacheCount());
}

TEST_F(SGraphicRingsTest, DiscardCommandsDropsTheRingButLeavesTheCache)
{
    const uint32_t inRing = FillRing();
    EXPECT_EQ(1, PostSmall(1000));
    m_graphic->DiscardCommands();
    m_graphic->ExecuteCommands();
    EXPECT_TRUE(g_ran.empty());
    EXPECT_EQ(2u, m_graphic->GetCommandRing().GetCacheCount());
    m_graphic->ProcessCallbacks();
    m_graphic->ExecuteCommands();
    // The ring's records are lost, but the cached big one, whose number is inRing, and the small
    // one behind it still run.
    EXPECT_EQ((std::vector<uint32_t>{inRing, 1000}), g_ran);
}

TEST_F(SGraphicRingsTest, OneOverflowGivesOneReset)
{
    FillRing();
    m_log.Take();
    m_graphic->ExecuteCommands(); // the ring's records
    m_graphic->ProcessCallbacks();
    m_graphic->ExecuteCommands(); // the cached one
    EXPECT_TRUE(m_log.Take().empty());
    m_graphic->ExecuteCommands(); // starts empty after the overflow
    m_graphic->ExecuteCommands();
    m_graphic->ExecuteCommands();
    // Three runs found the ring empty, yet the reset is logged once.
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning: RingBuffer ReInit!"}, m_log.Take());
    EXPECT_EQ(0, m_graphic->GetCommandRing().IsFull());

    // The ring works on after its reset.
    EXPECT_EQ(1, PostSmall(7));
    const size_t before = g_ran.size();
    m_graphic->ExecuteCommands();
    ASSERT_EQ(before + 1, g_ran.size());
    EXPECT_EQ(7u, g_ran.back());
}

TEST_F(SGraphicRingsTest, ABlockingRecordRunsAfterTheRecordsCachedBeforeIt)
{
    const uint32_t inRing = FillRing();
    EXPECT_EQ(1, PostSmall(1000));
    EXPECT_EQ(1, PostSmall(1001));
    // The render thread drains the ring while the blocking send waits for room.
    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
            {
                m_graphic->ExecuteCommands();
                std::this_thread::yield();
            }
        });
    // Returns once the record is in the ring. The cached ones must have gone in before it, which
    // is why the cache is empty right after.
    EXPECT_EQ(1, PostSmall(2000, 1, "OpenMap"));
    EXPECT_EQ(0u, m_graphic->GetCommandRing().GetCacheCount());
    stop.store(1);
    render.join();
    // Runs what the render thread may have left when it stopped. g_ran has no lock, so it is read
    // only after the join.
    m_graphic->ExecuteCommands();

    std::vector<uint32_t> expected = Sequence(0, inRing + 1);
    expected.push_back(1000);
    expected.push_back(1001);
    expected.push_back(2000);
    EXPECT_EQ(expected, g_ran);
}

TEST_F(SGraphicRingsTest, TheFullScreenDialogModeIsPostedAndDoesNothing)
{
    m_graphic->EnableFullScreenDialogMode(1);
    std::vector<uint8_t> record;
    ASSERT_EQ(1, m_graphic->GetCommandRing().ReadCopy(record));
    // 16 bytes of header and a 4-byte argument, rounded up to a multiple of 8.
    EXPECT_EQ(24u, record.size());
    SGraphicRecord<SSmallArgs> r;
    ASSERT_EQ(1, SReadRecord(record.data(), static_cast<uint32_t>(record.size()), &r));
    EXPECT_EQ(&SGraphic::ExecFullScreenDialogMode, r.header.handler);
    EXPECT_EQ(1u, r.args.sequence);
}

// Uses the base fixture, since SGraphicRingsTest starts a threaded facade; g_ran is therefore
// cleared by hand.
TEST_F(TGraphicTest, UnthreadedARecordRunsAtOnce)
{
    g_ran.clear();
    InitQuietly(0);
    EXPECT_EQ(1, m_graphic->PostCommand(&RunSmall, SSmallArgs{5}, 0, "Small"));
    EXPECT_EQ(std::vector<uint32_t>{5}, g_ran);
    // Without threads there is no ring, so both calls find nothing to drop or run.
    m_graphic->DiscardCommands();
    m_graphic->ExecuteCommands();
    EXPECT_EQ(std::vector<uint32_t>{5}, g_ran);
}
} // namespace
