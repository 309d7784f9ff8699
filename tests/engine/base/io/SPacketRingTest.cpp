/*
 * Checks a ring buffer that carries records, each a 4-byte length field followed by its payload,
 * in storage supplied by the caller. The fixture prepares one ring of 100 bytes over its own
 * array, and MoveTo shifts the empty ring so that a test can place a record across the end. Data
 * goes in as whole records, raw writes or directly filled space, and comes out through the
 * matching read calls. The tests mix these paths on one ring, because they share the same
 * positions and the same fill count. Bytes handed out by a read stay occupied until a later read
 * call releases them.
 */
#include "engine/base/io/SPacketRing.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// S = 100 ring bytes with packets of at most M = 40 bytes.
constexpr uint32_t RING = 100;
constexpr uint32_t LARGEST = 40;
// Init takes the largest packet plus 4 bytes off the length and uses the rest as the ring: 144 -
// 40 - 4 = 100. The 44 bytes behind the ring form the overflow area, where a payload can be handed
// out in one piece.
constexpr uint32_t LENGTH = RING + LARGEST + 4;

class SPacketRingTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on an
    // initialised ring.
    void SetUp() override { ASSERT_EQ(m_ring.Init(m_buffer, LENGTH, LARGEST), 1); }

    // Moves both positions of the empty ring to offset with raw writes and
    // reads, so the next record starts there.
    void MoveTo(uint32_t offset)
    {
        // Steps of at most 30 bytes stay below LARGEST, so a single Write and Read can take each
        // of them.
        uint8_t filler[30] = {};
        uint32_t space = 0;
        uint8_t* w = m_ring.GetWriteSpace(&space);
        ASSERT_NE(w, nullptr);
        // The start is taken from the ring itself, so MoveTo works from whatever position earlier
        // calls left behind.
        uint32_t at = uint32_t(w - m_buffer);
        while (at != offset)
        {
            // Forward distance round the ring. RING is added first because the unsigned
            // subtraction would otherwise drop below zero when offset is less than at. From 0 to
            // 90 the loop takes three steps of 30.
            uint32_t step = (offset + RING - at) % RING;
            if (step > 30)
                step = 30;
            ASSERT_EQ(m_ring.Write(filler, step), 1);
            // The bytes just read stay occupied until the next read call, so up to 60 of the 99
            // usable bytes are taken during the loop.
            ASSERT_NE(m_ring.Read(step), nullptr);
            at = (at + step) % RING;
        }
        // Release the bytes of the last read so the ring is empty again.
        EXPECT_EQ(m_ring.Read(1), nullptr);
        w = m_ring.GetWriteSpace(&space);
        ASSERT_EQ(w, m_buffer + offset);
    }

    static std::vector<uint8_t> Payload(uint32_t length, uint8_t first)
    {
        std::vector<uint8_t> bytes(length);
        // Values rise by one and wrap at 256, so a payload that is shifted or joined in the wrong
        // order fails the comparison.
        for (uint32_t i = 0; i < length; ++i)
            bytes[i] = uint8_t(first + i);
        return bytes;
    }

    // The ring works directly in this array. It is declared before m_ring and so is destroyed
    // after it.
    uint8_t m_buffer[LENGTH];
    SPacketRing m_ring;
};

TEST(SPacketRingInitTest, RefusesBuffersWithoutRoomForTwoPackets)
{
    // The smallest accepted length for packets of 40. It leaves 85 - 40 - 4 = 41 ring bytes, and
    // as one ring byte stays free, exactly one largest packet fits. With 84 bytes only 39 could be
    // filled.
    uint8_t buffer[2 * 40 + 5];
    SPacketRing ring;
    EXPECT_EQ(ring.Init(nullptr, sizeof(buffer), 40), 0);
    EXPECT_EQ(ring.Init(buffer, 2 * 40 + 4, 40), 0);
    // The pattern makes the zero check below meaningful: a byte that Init did not clear would
    // still be 0xAA.
    std::memset(buffer, 0xAA, sizeof(buffer));
    ASSERT_EQ(ring.Init(buffer, 2 * 40 + 5, 40), 1);
    EXPECT_EQ(ring.GetRingSize(), 41u);
    // The whole buffer is zeroed.
    for (uint8_t byte : buffer)
        ASSERT_EQ(byte, 0);
    // A huge largest packet does not wrap the size check around.
    EXPECT_EQ(ring.Init(buffer, sizeof(buffer), 0x80000000u), 0);
}

TEST(SPacketRingInitTest, RingWithoutBufferRefusesEverything)
{
    SPacketRing ring;
    uint8_t byte = 1;
    // 99 is a marker. Finding 0 afterwards proves that the refusing call stored the count itself.
    uint32_t count = 99;
    EXPECT_EQ(ring.Reset(), 0);
    EXPECT_EQ(ring.Write(&byte, 1), 0);
    EXPECT_EQ(ring.CanWrite(1), 0);
    EXPECT_EQ(ring.PutPacket(&byte, 1), 0);
    EXPECT_EQ(ring.Read(1), nullptr);
    EXPECT_EQ(ring.GetPacket(&count), nullptr);
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_EQ(ring.GetWriteSpace(&count), nullptr);
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_EQ(ring.GetReadData(&count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ring.CommitWrite(1), 0);
    EXPECT_EQ(ring.CommitRead(1), 0);
}

TEST_F(SPacketRingTest, RecordsFillTheRingUpToOneFreeByte)
{
    std::vector<uint8_t> payload = Payload(37, 0);
    // The limit of 40 applies to the whole record including its length field, so the largest
    // payload is 36.
    EXPECT_EQ(m_ring.PutPacket(payload.data(), 37), 0); // 41 bytes > M
    EXPECT_EQ(m_ring.PutPacket(payload.data(), 36), 1); // 40 filled
    EXPECT_EQ(m_ring.PutPacket(payload.data(), 36), 1); // 80 filled
    // Free space is 100 - 80 - 1 = 19, since one byte stays unused to tell a full ring from an
    // empty one.
    EXPECT_EQ(m_ring.CanWrite(19), 1);
    EXPECT_EQ(m_ring.CanWrite(20), 0);
    EXPECT_EQ(m_ring.PutPacket(payload.data(), 36), 0); // free 19
    EXPECT_EQ(m_ring.PutPacket(payload.data(), 15), 1); // exactly the 19 free bytes
    EXPECT_EQ(m_ring.PutPacket(nullptr, 0), 0);         // full: not even a length field
    uint32_t length = 0;
    const uint8_t* got = m_ring.GetPacket(&length);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(length, 36u);
    EXPECT_EQ(std::memcmp(got, payload.data(), 36), 0);
}

TEST_F(SPacketRingTest, RefusedRecordsWriteNothing)
{
    uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A null payload is only acceptable with length 0. The refusal must come before the length
    // field is stored, or the reader would wait for 8 bytes that never follow.
    EXPECT_EQ(m_ring.PutPacket(nullptr, 8), 0);
    EXPECT_EQ(m_ring.PutPacket(payload, 0xFFFFFFFEu), 0); // length + 4 would wrap
    EXPECT_EQ(m_ring.Write(nullptr, 4), 0);
    EXPECT_EQ(m_ring.Write(payload, 0), 0);
    uint32_t count = 0;
    // Null with count 0 shows that none of the four refused calls left even part of a record
    // behind.
    EXPECT_EQ(m_ring.GetReadData(&count), nullptr);
    EXPECT_EQ(count, 0u);
}

struct WrapCase
{
    const char* name;
    uint32_t offset;   // where the record's length field starts
    uint32_t length;   // payload length
    int32_t payloadAt; // expected payload position, -1 for the overflow area
};

TEST_F(SPacketRingTest, RecordsWrapAnywhere)
{
    // With the field at 99 its bytes lie at 99, 0, 1 and 2, so the payload starts at 3. With the
    // field at 90 the payload starts at 94 and has 6 bytes before the end and 14 after it, so it
    // is joined in the overflow area. A payload at 84 to 99 only touches the end, yet is expected
    // in the overflow area too.
    const WrapCase cases[] = {
        {"length split 1/3", 99, 10, 3}, {"length split 2/2", 98, 10, 2},
        {"length split 3/1", 97, 10, 1}, {"length ends at the ring's end", 96, 10, 0},
        {"payload split", 90, 20, -1},   {"payload ends at the ring's end", 80, 16, -1},
    };
    for (const WrapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Bytes of the record read in the previous round are still held, so the ring is emptied
        // before MoveTo.
        ASSERT_EQ(m_ring.Reset(), 1);
        MoveTo(c.offset);
        std::vector<uint8_t> payload = Payload(c.length, 0x41);
        ASSERT_EQ(m_ring.PutPacket(payload.data(), c.length), 1);
        // The length field lies in the ring byte by byte, wrapped.
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(m_buffer[(c.offset + i) % RING], uint8_t(c.length >> (8 * i)));
        uint32_t length = 0;
        const uint8_t* got = m_ring.GetPacket(&length);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(length, c.length);
        EXPECT_EQ(std::memcmp(got, payload.data(), c.length), 0);
        if (c.payloadAt < 0)
            EXPECT_EQ(got, m_buffer + RING + 4);
        else
            EXPECT_EQ(got, m_buffer + c.payloadAt);
        EXPECT_EQ(m_ring.GetPacket(&length), nullptr);
    }
}

TEST_F(SPacketRingTest, WriteEndingAtTheRingsEndWrapsTheWritePosition)
{
    MoveTo(90);
    uint8_t bytes[10] = {};
    ASSERT_EQ(m_ring.Write(bytes, 10), 1);
    uint32_t space = 0;
    // The position after byte 99 is 0. Left at 100, it would point into the overflow area.
    EXPECT_EQ(m_ring.GetWriteSpace(&space), m_buffer);
}

TEST_F(SPacketRingTest, IncompleteLengthFieldIsNotConsumed)
{
    uint32_t length = 5;
    const uint8_t* field = reinterpret_cast<const uint8_t*>(&length);
    // Only half of the length field arrives, as can happen with a byte stream. GetPacket must
    // leave these 2 bytes in place, or the rest of the field would later be read together with
    // "he" as a length.
    ASSERT_EQ(m_ring.Write(field, 2), 1);
    uint32_t got = 99;
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(m_ring.Write(field + 2, 2), 1);
    ASSERT_EQ(m_ring.Write("hello", 5), 1);
    const uint8_t* payload = m_ring.GetPacket(&got);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), got), "hello");
}

TEST_F(SPacketRingTest, IncompletePayloadIsHandedOutOnceComplete)
{
    uint32_t length = 6;
    ASSERT_EQ(m_ring.Write(&length, 4), 1);
    ASSERT_EQ(m_ring.Write("abc", 3), 1);
    uint32_t got = 99;
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    EXPECT_EQ(got, 0u);
    // Asking again must not lose the length already seen. If it were forgotten, "abcd" would be
    // taken as the next length field once "def" arrives.
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    ASSERT_EQ(m_ring.Write("def", 3), 1);
    const uint8_t* payload = m_ring.GetPacket(&got);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), got), "abcdef");
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
}

TEST_F(SPacketRingTest, EmptyRecordIsSkippedAfterOneNull)
{
    ASSERT_EQ(m_ring.PutPacket(nullptr, 0), 1);
    ASSERT_EQ(m_ring.PutPacket("xyz", 3), 1);
    uint32_t got = 99;
    // An empty record gives the same answer as an empty ring, null and 0, so the caller can't tell
    // them apart. The record is consumed all the same, and the next call returns "xyz".
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    EXPECT_EQ(got, 0u);
    const uint8_t* payload = m_ring.GetPacket(&got);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), got), "xyz");
}

TEST_F(SPacketRingTest, LengthFieldAboveTheLargestPacketBlocksTheRing)
{
    uint32_t length = LARGEST + 1;
    ASSERT_EQ(m_ring.Write(&length, 4), 1);
    // All 41 announced bytes are supplied, as 40 + 1, so the null results below come from the
    // length itself and not from missing data.
    uint8_t bytes[40] = {};
    ASSERT_EQ(m_ring.Write(bytes, 40), 1);
    ASSERT_EQ(m_ring.Write(bytes, 1), 1);
    uint32_t got = 0;
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    // The bad length is not skipped either: the second call meets it again.
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
}

TEST_F(SPacketRingTest, ReadRefusesCountsBeyondTheLargestPacketOrTheFilledBytes)
{
    uint8_t bytes[40] = {};
    ASSERT_EQ(m_ring.Write(bytes, 40), 1);
    EXPECT_EQ(m_ring.Read(0), nullptr);
    EXPECT_EQ(m_ring.Read(41), nullptr);
    ASSERT_EQ(m_ring.Write(bytes, 5), 1);
    // 45 bytes are filled, so reading 40 leaves 5. The refused Read(6) takes none of them, as the
    // Read(5) after it shows.
    EXPECT_NE(m_ring.Read(40), nullptr);
    EXPECT_EQ(m_ring.Read(6), nullptr);
    EXPECT_NE(m_ring.Read(5), nullptr);
}

TEST_F(SPacketRingTest, WriteSpaceStopsAtTheRingsEnd)
{
    MoveTo(RING - 10);
    uint32_t space = 0;
    uint8_t* w = m_ring.GetWriteSpace(&space);
    ASSERT_EQ(w, m_buffer + RING - 10);
    EXPECT_EQ(space, 10u);
    std::memset(w, 7, 10);
    ASSERT_EQ(m_ring.CommitWrite(10), 1);
    w = m_ring.GetWriteSpace(&space);
    EXPECT_EQ(w, m_buffer);
    // The read start stays at offset 90: the bytes up to it, less the one
    // that stays free.
    EXPECT_EQ(space, RING - 10 - 1);
    EXPECT_EQ(m_ring.CommitWrite(space + 1), 0);
    uint32_t filled = 0;
    const uint8_t* r = m_ring.GetReadData(&filled);
    // The data still starts at 90 with 10 bytes, so the refused commit did not move the write
    // position.
    ASSERT_EQ(r, m_buffer + RING - 10);
    EXPECT_EQ(filled, 10u);
}

TEST_F(SPacketRingTest, CommitsBeyondTheOfferedBytesAreRefused)
{
    MoveTo(RING - 10);
    // Past the ring's end.
    EXPECT_EQ(m_ring.CommitWrite(11), 0);
    // Within the ring but over bytes not yet read.
    uint8_t bytes[20] = {};
    ASSERT_EQ(m_ring.Write(bytes, 20), 1); // 10 to the end, 10 from base
    uint32_t space = 0;
    ASSERT_EQ(m_ring.GetWriteSpace(&space), m_buffer + 10);
    // The write position is 10 and the read start 90, so 90 - 10 - 1 = 79 bytes are offered.
    EXPECT_EQ(space, RING - 10 - 10 - 1);
    EXPECT_EQ(m_ring.CommitWrite(space + 1), 0);
    // The read side: only the contiguous filled bytes, never past the end.
    uint32_t filled = 0;
    ASSERT_NE(m_ring.GetReadData(&filled), nullptr);
    EXPECT_EQ(filled, 10u);
    EXPECT_EQ(m_ring.CommitRead(11), 0);
    EXPECT_EQ(m_ring.CommitRead(10), 1);
    ASSERT_EQ(m_ring.GetReadData(&filled), m_buffer);
    EXPECT_EQ(filled, 10u);
    EXPECT_EQ(m_ring.CommitRead(11), 0);
    EXPECT_EQ(m_ring.CommitRead(10), 1);
    EXPECT_EQ(m_ring.GetReadData(&filled), nullptr);
    EXPECT_EQ(filled, 0u);
}

TEST_F(SPacketRingTest, DirectReadsDrainRecordsAsAByteStream)
{
    MoveTo(90);
    ASSERT_EQ(m_ring.PutPacket("0123456789ABCDEF", 16), 1);
    std::string stream;
    uint32_t count = 0;
    // The 20 bytes of the record start at 90, so the loop runs twice, with 10 bytes up to the end
    // and 10 from the base. Null ends it once everything is committed.
    while (const uint8_t* data = m_ring.GetReadData(&count))
    {
        stream.append(reinterpret_cast<const char*>(data), count);
        ASSERT_EQ(m_ring.CommitRead(count), 1);
    }
    ASSERT_EQ(stream.size(), 20u);
    // The size is passed explicitly because the length field contains zero bytes, where a plain C
    // string would stop.
    EXPECT_EQ(stream.substr(0, 4), std::string("\x10\0\0\0", 4));
    EXPECT_EQ(stream.substr(4), "0123456789ABCDEF");
    // The reader caught up: the ring is free from the write position on.
    uint32_t space = 0;
    m_ring.GetWriteSpace(&space);
    // 99 bytes are free in total, but the write position is 10 and only the 90 bytes up to the
    // ring's end are contiguous.
    EXPECT_EQ(space, RING - 10);
}

TEST_F(SPacketRingTest, ResetEmptiesTheRing)
{
    ASSERT_EQ(m_ring.PutPacket("abc", 3), 1);
    uint32_t length = 5;
    ASSERT_EQ(m_ring.Write(&length, 4), 1); // a pending length after the next read
    uint32_t got = 0;
    ASSERT_NE(m_ring.GetPacket(&got), nullptr);
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    ASSERT_EQ(m_ring.Reset(), 1);
    // The pending length 5 must be gone as well. If it survived the reset, the first 5 bytes of
    // the next record, its length field and "d", would come out as a payload.
    EXPECT_EQ(m_ring.GetPacket(&got), nullptr);
    ASSERT_EQ(m_ring.PutPacket("de", 2), 1);
    const uint8_t* payload = m_ring.GetPacket(&got);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), got), "de");
}
} // namespace
