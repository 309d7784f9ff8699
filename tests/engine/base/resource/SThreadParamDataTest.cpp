/*
 * Checks a ring buffer that carries records from senders to a reader, with a cache behind it for
 * records that do not fit. A non-blocking send that finds no room puts its record into the cache
 * and still reports success; later sends and ReSendCache move cached records into the ring first.
 * Reading takes from the ring alone, so emptying both means reading and re-sending in turn. The
 * records are numbered, which lets the tests show that none is lost and that they come out in the
 * order sent.
 */
#include "engine/base/resource/SThreadParamData.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/resource/TResourceFakes.h"

namespace
{
// A 4,096-byte ring with records of at most 64 bytes: its circular part is
// 4,096 - 64 - 4 = 4,028 bytes, of which 4,027 can be filled, so 62 records
// of 60 bytes (64 with the length field) fit.
constexpr uint32_t SMALL_SIZE = 4096;
constexpr uint32_t SMALL_LARGEST = 64;
constexpr uint32_t RECORD_SIZE = 60;
constexpr uint32_t RECORDS_THAT_FIT = 62;

// A record of 60 bytes carrying a sequence number.
std::vector<uint8_t> Record(uint32_t sequence)
{
    std::vector<uint8_t> bytes(RECORD_SIZE, 0xAB);
    std::memcpy(bytes.data(), &sequence, sizeof(sequence));
    return bytes;
}

// A record too short for a number gives 0xFFFFFFFF, which the tests do not use as a number.
uint32_t SequenceOf(const std::vector<uint8_t>& bytes)
{
    uint32_t sequence = 0xFFFFFFFFu;
    if (bytes.size() >= sizeof(sequence))
        std::memcpy(&sequence, bytes.data(), sizeof(sequence));
    return sequence;
}

class SThreadParamDataTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_ring.Create(SMALL_SIZE, SMALL_LARGEST), 1); }

    // The number moves on only when Send reports success, so a refused record leaves no gap in the
    // sequence the reader expects.
    int32_t SendNext(const char* name = "Overlapped", int32_t blocking = 0)
    {
        std::vector<uint8_t> bytes = Record(m_next);
        int32_t result = m_ring.Send(bytes.data(), RECORD_SIZE, blocking, name);
        if (result)
            ++m_next;
        return result;
    }

    // Reads until the ring and the cache are both empty.
    void Drain(std::vector<uint32_t>& read)
    {
        std::vector<uint8_t> record;
        for (;;)
        {
            // What is in the ring is older than what is cached, so the ring must be emptied before
            // the cache is moved in.
            while (m_ring.ReadCopy(record))
                read.push_back(SequenceOf(record));
            if (m_ring.GetCacheCount() == 0)
                break;
            m_ring.ReSendCache();
        }
    }

    // Collects the lines the ring logs. It is declared before m_ring and so outlives it.
    TResourceHost m_host;
    SThreadParamData m_ring;
    uint32_t m_next = 0;
};

TEST(SThreadParamDataCreateTest, RoundsTheBufferAndRefusesTooLargeRecords)
{
    struct Case
    {
        uint32_t size;
        uint32_t largest;
        int32_t result;
        uint32_t bufferSize;
    };
    // Sizes go up to a multiple of 4,096: 5,000 becomes 8,192 and 1 becomes 4,096, while 0 is
    // refused. With 8,192 bytes, a largest record of 4,093 leaves 8,192 - 4,093 - 4 = 4,095
    // circular bytes and is accepted; 4,094 leaves 4,094 and is refused. A refused ring reports
    // size 0.
    const Case cases[] = {
        {5000, 100, 1, 8192}, {8192, 4094, 0, 0}, {8192, 4093, 1, 8192},
        {4096, 64, 1, 4096},  {1, 64, 1, 4096},   {0, 64, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.largest));
        SThreadParamData ring;
        EXPECT_EQ(ring.Create(c.size, c.largest), c.result);
        EXPECT_EQ(ring.GetBufferSize(), c.bufferSize);
    }
}

TEST_F(SThreadParamDataTest, AFullRingCachesAndTheCacheHoldsAtMost4096Records)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT; ++i)
        ASSERT_EQ(SendNext(), 1);
    // The ring holds all it can, but the full mark is set only by a record that finds no room.
    EXPECT_EQ(m_ring.IsFull(), 0);
    EXPECT_TRUE(m_host.TakeLines().empty());

    // The first record that does not fit is cached and still reported sent.
    EXPECT_EQ(SendNext(), 1);
    EXPECT_EQ(m_ring.IsFull(), 1);
    EXPECT_EQ(m_ring.GetCacheCount(), 1u);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{"Tolvek Graphic Warning: RingBuffer Is Full. Desc:  "
                                       "Overlapped DataSize: 60"});

    // Starts at 1 because one record is cached already. The ring is marked full by now, so these
    // 4,095 sends add no further warning.
    for (uint32_t i = 1; i < SThreadParamData::CACHE_LIMIT; ++i)
        ASSERT_EQ(SendNext(), 1);
    EXPECT_EQ(m_ring.GetCacheCount(), 4096u);
    EXPECT_TRUE(m_host.TakeLines().empty());

    // The 4,097th cached record is dropped.
    EXPECT_EQ(SendNext(), 0);
    EXPECT_EQ(m_ring.GetCacheCount(), 4096u);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{
                  "Tolvek Graphic RingBuffer Cache Data Is Full Send Overlapped Failed!"});

    std::vector<uint32_t> read;
    Drain(read);
    // 62 from the ring and 4,096 from the cache. The dropped send did not use up a number, so the
    // sequence has no hole.
    ASSERT_EQ(read.size(), RECORDS_THAT_FIT + 4096);
    for (uint32_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], i);
}

// 62 + 1 + 4,095 + 1 = 4,159 sends give only two lines: one when the ring first overflows and one
// when the cache does.
TEST_F(SThreadParamDataTest, MessagesWithoutANameHaveTheirShortForms)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT; ++i)
        ASSERT_EQ(SendNext(nullptr), 1);
    ASSERT_EQ(SendNext(nullptr), 1);
    for (uint32_t i = 1; i < SThreadParamData::CACHE_LIMIT; ++i)
        ASSERT_EQ(SendNext(nullptr), 1);
    EXPECT_EQ(SendNext(nullptr), 0);
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic Warning: RingBuffer Is Full.  DataSize: 60",
                                        "Tolvek Graphic RingBuffer Cache Data Failed!"}));
}

// The largest record of 64 includes the 4-byte length field, so 60 bytes are the most a caller can
// send. Sending 61 can never succeed, so it is refused at once: it is not cached, and the blocking
// form logs one line instead of trying again.
TEST_F(SThreadParamDataTest, ARecordLargerThanTheRingTakesIsRefused)
{
    std::vector<uint8_t> big(SMALL_LARGEST, 1);
    EXPECT_EQ(m_ring.Send(big.data(), SMALL_LARGEST - 3, 0, "Big"), 0);
    EXPECT_EQ(m_ring.Send(big.data(), SMALL_LARGEST - 3, 1, "Big"), 0);
    EXPECT_EQ(m_ring.GetCacheCount(), 0u);
    EXPECT_EQ(
        m_host.TakeLines(),
        std::vector<std::string>(
            2, "Tolvek Graphic Warning: RingBuffer Record Too Large. Desc:  Big DataSize: 61"));
    EXPECT_EQ(m_ring.Send(big.data(), SMALL_LARGEST - 4, 0, "Big"), 1);
    EXPECT_EQ(m_ring.Send(nullptr, 4, 0, "Null"), 0);
}

TEST_F(SThreadParamDataTest, RecordsAreReadInTheOrderTheyWereSent)
{
    // Each step: 'S' sends, 'R' reads (and keeps) that many records, 'C'
    // re-sends the cache once.
    struct Step
    {
        char op;
        uint32_t count;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        uint32_t cachedAtEnd;
    };
    const std::vector<Case> cases = {
        {"ring free, cache empty", {{'S', 10}, {'R', 5}, {'S', 10}}, 0},
        // The ring has room again, but the cache is not empty: the new
        // record must queue behind the cached one.
        {"ring full, cache empty", {{'S', 62}, {'S', 1}, {'R', 1}, {'S', 1}}, 2},
        {"ring free, cache not empty", {{'S', 70}, {'R', 20}, {'S', 5}, {'C', 1}, {'S', 5}}, 0},
        {"ring full, cache not empty",
         {{'S', 70}, {'S', 5}, {'C', 1}, {'R', 62}, {'C', 1}, {'S', 3}},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SThreadParamData ring;
        ASSERT_EQ(ring.Create(SMALL_SIZE, SMALL_LARGEST), 1);
        uint32_t next = 0;
        std::vector<uint32_t> read;
        std::vector<uint8_t> record;
        for (const Step& step : c.steps)
        {
            for (uint32_t i = 0; i < step.count; ++i)
            {
                if (step.op == 'S')
                {
                    std::vector<uint8_t> bytes = Record(next++);
                    ASSERT_EQ(ring.Send(bytes.data(), RECORD_SIZE, 0, "Overlapped"), 1);
                }
                else if (step.op == 'R')
                {
                    ASSERT_EQ(ring.ReadCopy(record), 1);
                    read.push_back(SequenceOf(record));
                }
                else
                {
                    ring.ReSendCache();
                }
            }
        }
        // Checked before the final reading, which empties the cache.
        EXPECT_EQ(ring.GetCacheCount(), c.cachedAtEnd);
        for (;;)
        {
            while (ring.ReadCopy(record))
                read.push_back(SequenceOf(record));
            if (ring.GetCacheCount() == 0)
                break;
            ring.ReSendCache();
        }
        // As many records read as sent, and below in the same order, whichever way they went.
        ASSERT_EQ(read.size(), next);
        for (uint32_t i = 0; i < next; ++i)
            ASSERT_EQ(read[i], i);
    }
    m_host.TakeLines();
}

// One line for three cached records shows that the first failure ends the pass. Trying the ones
// behind it could put a later record in front of an earlier one. The line carries the name given
// to Send, so the cache keeps it with the record.
TEST_F(SThreadParamDataTest, ReSendCacheStopsAtTheFirstRecordThatDoesNotFit)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT + 3; ++i)
        ASSERT_EQ(SendNext(), 1);
    m_host.TakeLines();

    m_ring.ReSendCache();
    EXPECT_EQ(m_ring.GetCacheCount(), 3u);
    EXPECT_EQ(m_host.TakeLines(),
              std::vector<std::string>{"Tolvek Graphic Warning: ReSend RingBufferData Failed Desc: "
                                       "Overlapped DataSize: 60"});

    // Three records read make room for two of the three cached: the space
    // of the record read last is given back with the next read.
    std::vector<uint8_t> record;
    ASSERT_EQ(m_ring.ReadCopy(record), 1);
    ASSERT_EQ(m_ring.ReadCopy(record), 1);
    ASSERT_EQ(m_ring.ReadCopy(record), 1);
    EXPECT_EQ(SequenceOf(record), 2u);
    m_ring.ReSendCache();
    EXPECT_EQ(m_ring.GetCacheCount(), 1u);
    m_host.TakeLines();
}

// ReadCopy copies the bytes out into the caller's vector, so neither new sends nor the next read
// can change a record that is still in use.
TEST_F(SThreadParamDataTest, ARecordReadStaysWholeWhileSendersFillTheRingAgain)
{
    ASSERT_EQ(SendNext(), 1);
    ASSERT_EQ(SendNext(), 1);
    std::vector<uint8_t> first;
    ASSERT_EQ(m_ring.ReadCopy(first), 1);
    EXPECT_EQ(first.size(), RECORD_SIZE);
    // The space the record took is free again: the ring fills it while the record is used.
    for (uint32_t i = 0; i < RECORDS_THAT_FIT; ++i)
        ASSERT_EQ(SendNext(), 1);
    EXPECT_EQ(SequenceOf(first), 0u);
    std::vector<uint8_t> next;
    ASSERT_EQ(m_ring.ReadCopy(next), 1);
    EXPECT_EQ(SequenceOf(next), 1u);
    EXPECT_EQ(SequenceOf(first), 0u);
    m_host.TakeLines();
}

// The reset needs both the full mark and an empty ring. It clears the mark, so a second call
// returns 0 until the ring overflows again.
TEST_F(SThreadParamDataTest, AnEmptyFullRingIsReInitialisedOnce)
{
    EXPECT_EQ(m_ring.ReInitWhenEmpty(), 0);
    for (uint32_t i = 0; i < RECORDS_THAT_FIT + 1; ++i)
        ASSERT_EQ(SendNext(), 1);
    ASSERT_EQ(m_ring.IsFull(), 1);
    // Records are waiting: no reset.
    EXPECT_EQ(m_ring.ReInitWhenEmpty(), 0);

    std::vector<uint8_t> record;
    // Empties the ring only; the one cached record stays where it is.
    while (m_ring.ReadCopy(record))
    {
    }
    EXPECT_EQ(m_ring.ReInitWhenEmpty(), 1);
    EXPECT_EQ(m_ring.IsFull(), 0);
    EXPECT_EQ(m_ring.ReInitWhenEmpty(), 0);
    // The cache survives the reset and still comes next.
    EXPECT_EQ(m_ring.GetCacheCount(), 1u);
    m_ring.ReSendCache();
    ASSERT_EQ(m_ring.ReadCopy(record), 1);
    EXPECT_EQ(SequenceOf(record), RECORDS_THAT_FIT);
    m_host.TakeLines();
}

// Unlike ReInitWhenEmpty, Reset does not wait for the reader: the 62 unread records are discarded
// and only the cached one is left. A read that finds nothing leaves the vector empty.
TEST_F(SThreadParamDataTest, ResetEmptiesTheRingAndClearsTheFullMark)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT + 1; ++i)
        ASSERT_EQ(SendNext(), 1);
    EXPECT_EQ(m_ring.Reset(), 1);
    EXPECT_EQ(m_ring.IsFull(), 0);
    std::vector<uint8_t> record;
    EXPECT_EQ(m_ring.ReadCopy(record), 0);
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(m_ring.GetCacheCount(), 1u);
    m_host.TakeLines();
}

// The ring's 62 records come first and the 2 cached ones after them, which is the order they were
// sent in. Both places are empty afterwards.
TEST_F(SThreadParamDataTest, TakeAllReturnsTheRingThenTheCache)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT + 2; ++i)
        ASSERT_EQ(SendNext(), 1);
    std::vector<std::vector<uint8_t>> records;
    m_ring.TakeAll(records);
    ASSERT_EQ(records.size(), RECORDS_THAT_FIT + 2);
    for (uint32_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(SequenceOf(records[i]), i);
    EXPECT_EQ(m_ring.GetCacheCount(), 0u);
    std::vector<uint8_t> record;
    EXPECT_EQ(m_ring.ReadCopy(record), 0);
    m_host.TakeLines();
}

// Without a buffer both kinds of send fail at once and log nothing; the blocking one does not go
// through its tries. Create makes the same object usable again.
TEST_F(SThreadParamDataTest, NothingIsSentWithoutABuffer)
{
    m_ring.Free();
    EXPECT_EQ(m_ring.GetBufferSize(), 0u);
    EXPECT_EQ(SendNext(), 0);
    EXPECT_EQ(SendNext("Block", 1), 0);
    std::vector<uint8_t> record;
    EXPECT_EQ(m_ring.ReadCopy(record), 0);
    EXPECT_EQ(m_ring.Reset(), 0);
    EXPECT_TRUE(m_host.TakeLines().empty());
    ASSERT_EQ(m_ring.Create(SMALL_SIZE, SMALL_LARGEST), 1);
    EXPECT_EQ(SendNext(), 1);
}

TEST_F(SThreadParamDataTest, ABlockingSendGivesUpAfter1000Tries)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT; ++i)
        ASSERT_EQ(SendNext(), 1);
    m_host.TakeLines();
    // Nobody reads: every try fails, and the record is not cached.
    EXPECT_EQ(SendNext("Block", 1), 0);
    EXPECT_EQ(m_ring.GetCacheCount(), 0u);
    std::vector<std::string> lines = m_host.TakeLines();
    // One line that the ring is full and 1,000 for the failed tries. The caller learns of the
    // failure from the 0, so the record must not be in the cache as well.
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines[0], "Tolvek Graphic Warning: RingBuffer Is Full. Desc:  Block DataSize: 60");
    EXPECT_EQ(lines[1], "Tolvek Graphic ReSend Data Failed: Block");
    EXPECT_EQ(lines[1000], "Tolvek Graphic ReSend Data Failed: Block");
}

TEST_F(SThreadParamDataTest, ABlockingSendGoesInBehindTheCache)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT + 1; ++i)
        ASSERT_EQ(SendNext(), 1);
    // Three records read give back the room of two: one for the cached
    // record, one for the blocking one behind it.
    std::vector<uint8_t> record;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_ring.ReadCopy(record), 1);
    m_host.TakeLines();
    EXPECT_EQ(SendNext("Block", 1), 1);
    EXPECT_EQ(m_ring.GetCacheCount(), 0u);
    EXPECT_TRUE(m_host.TakeLines().empty());

    // 64 records were sent and 3 read, so 61 remain, starting with number 3. The blocking one
    // comes last.
    std::vector<uint32_t> read;
    Drain(read);
    ASSERT_EQ(read.size(), RECORDS_THAT_FIT + 2 - 3);
    for (uint32_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], i + 3);
}

// The new record may enter the ring only when the cache is empty, or it would overtake the two
// cached ones. Four reads give back the room of three, since the space of the last one read is
// still taken.
TEST_F(SThreadParamDataTest, ASendMovesTheCacheIntoTheRingFirst)
{
    for (uint32_t i = 0; i < RECORDS_THAT_FIT + 2; ++i)
        ASSERT_EQ(SendNext(), 1);
    ASSERT_EQ(m_ring.GetCacheCount(), 2u);
    std::vector<uint8_t> record;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(m_ring.ReadCopy(record), 1);
    m_host.TakeLines();
    // Room for three: both cached records, then the new one.
    EXPECT_EQ(SendNext(), 1);
    EXPECT_EQ(m_ring.GetCacheCount(), 0u);
    EXPECT_TRUE(m_host.TakeLines().empty());
    std::vector<uint32_t> read;
    Drain(read);
    // 65 sent and 4 read leave 61, starting with number 4.
    ASSERT_EQ(read.size(), RECORDS_THAT_FIT + 3 - 4);
    for (uint32_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], i + 4);
}
} // namespace
