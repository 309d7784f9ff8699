/*
 * Runs one writer thread against one reader, the test's own thread, over a shared fifo and checks
 * that records arrive complete and in order. No lock is used around the fifo, and either side
 * yields and tries again when it finds no room or no data. Records are computed from their
 * sequence numbers, so the reader rebuilds the expected bytes without sharing anything else with
 * the writer. The three tests differ in which side uses whole records and which side works on the
 * raw bytes. The reader counts errors locally and looks at the total after joining the writer.
 */
#include "engine/base/io/SFifo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace
{
// At roughly 260 bytes per record this sends about 5 MB through 8192 bytes, so the positions wrap
// hundreds of times and both sides run into a full and an empty fifo.
constexpr uint32_t RECORDS = 20000;
constexpr uint32_t LENGTH = 8192;
constexpr uint32_t LARGEST = 512;

// The payload of record `sequence`: its length (1 to LARGEST - 4) and bytes
// both follow from the sequence number, so the reader can rebuild them.
uint32_t Mix(uint32_t x)
{
    // Each step can be undone in 32 bits, so different inputs give different results. 0 maps to 0,
    // which is why the piece seeds below start at 1 and 7: a seed of 0 would stay 0 and give
    // pieces of 1 byte throughout.
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

std::vector<uint8_t> MakeRecord(uint32_t sequence)
{
    // Payloads have 1 to 508 bytes, so with the length field a record is at most 512 and is never
    // refused for its size. Sequence 0 gives 1 + 0 % 508 = 1 byte.
    std::vector<uint8_t> bytes(1 + Mix(sequence) % (LARGEST - 4));
    uint32_t state = Mix(sequence ^ 0x9E3779B9u);
    for (uint8_t& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of this kind of generator repeat after short
        // periods.
        byte = uint8_t(state >> 24);
    }
    return bytes;
}

// Checks record `sequence` against what the reader got; counts mismatches.
void CheckRecord(uint32_t sequence, const uint8_t* payload, uint32_t length, uint32_t* errors)
{
    std::vector<uint8_t> expected = MakeRecord(sequence);
    // The length is compared first, so memcmp runs only when both sides have that many bytes.
    if (length != expected.size() || std::memcmp(payload, expected.data(), length) != 0)
        ++*errors;
}

// Writer: PutPacket. Reader: GetPacket (the transport's receive side).
TEST(SPacketRingThreadsTest, RecordsArriveInOrderAndIntact)
{
    SFifo fifo;
    ASSERT_EQ(fifo.Create(LENGTH, LARGEST), 1);
    std::thread writer(
        [&]
        {
            for (uint32_t sequence = 0; sequence < RECORDS; ++sequence)
            {
                std::vector<uint8_t> record = MakeRecord(sequence);
                // 0 means there is no room yet. A refused record leaves nothing behind, so the
                // same one can simply be offered again.
                while (!fifo.PutPacket(record.data(), uint32_t(record.size())))
                    std::this_thread::yield();
            }
        });
    uint32_t errors = 0;
    uint32_t sequence = 0;
    while (sequence < RECORDS)
    {
        uint32_t length = 0;
        const uint8_t* payload = fifo.GetPacket(&length);
        if (!payload)
        {
            std::this_thread::yield();
            continue;
        }
        // The payload points into the fifo's memory and must be checked before the next GetPacket,
        // which releases those bytes to the writer.
        CheckRecord(sequence++, payload, length, &errors);
    }
    // The writer uses the fifo by reference, so it must have ended before the fifo goes out of
    // scope.
    writer.join();
    EXPECT_EQ(errors, 0u);
    uint32_t length = 0;
    EXPECT_EQ(fifo.GetPacket(&length), nullptr);
}

// Writer: raw bytes of the records in uneven pieces through GetWriteSpace and
// CommitWrite (a socket receiving). Reader: GetPacket.
TEST(SPacketRingThreadsTest, DirectWritesReassembleIntoRecords)
{
    SFifo fifo;
    ASSERT_EQ(fifo.Create(LENGTH, LARGEST), 1);
    std::thread writer(
        [&]
        {
            std::vector<uint8_t> pending;
            size_t sent = 0;
            uint32_t sequence = 0;
            uint32_t pieceSeed = 1;
            while (sequence < RECORDS || sent < pending.size())
            {
                if (sent == pending.size() && sequence < RECORDS)
                {
                    std::vector<uint8_t> record = MakeRecord(sequence++);
                    uint32_t length = uint32_t(record.size());
                    // The length goes in front as its 4 bytes in memory order, the form in which
                    // GetPacket expects it.
                    pending.assign(reinterpret_cast<uint8_t*>(&length),
                                   reinterpret_cast<uint8_t*>(&length) + 4);
                    pending.insert(pending.end(), record.begin(), record.end());
                    sent = 0;
                }
                uint32_t space = 0;
                uint8_t* at = fifo.GetWriteSpace(&space);
                if (!at)
                {
                    std::this_thread::yield();
                    continue;
                }
                pieceSeed = Mix(pieceSeed);
                uint32_t piece = 1 + pieceSeed % 700;
                // A piece has 1 to 700 bytes, cut to the offered space and to the rest of this
                // record. Small pieces can split even the length field, so the reader also meets
                // incomplete records.
                piece = std::min<uint32_t>({piece, space, uint32_t(pending.size() - sent)});
                std::memcpy(at, pending.data() + sent, piece);
                // The commit comes after the copy, because it makes the bytes visible to the
                // reader. In the other order the reader could see old contents.
                ASSERT_EQ(fifo.CommitWrite(piece), 1);
                sent += piece;
            }
        });
    uint32_t errors = 0;
    uint32_t sequence = 0;
    while (sequence < RECORDS)
    {
        uint32_t length = 0;
        const uint8_t* payload = fifo.GetPacket(&length);
        if (!payload)
        {
            std::this_thread::yield();
            continue;
        }
        CheckRecord(sequence++, payload, length, &errors);
    }
    writer.join();
    EXPECT_EQ(errors, 0u);
}

// Writer: PutPacket. Reader: GetReadData and CommitRead in uneven pieces (a
// socket sending), parsing the byte stream back into records.
TEST(SPacketRingThreadsTest, DirectReadsSeeTheRecordStream)
{
    SFifo fifo;
    ASSERT_EQ(fifo.Create(LENGTH, LARGEST), 1);
    std::thread writer(
        [&]
        {
            for (uint32_t sequence = 0; sequence < RECORDS; ++sequence)
            {
                std::vector<uint8_t> record = MakeRecord(sequence);
                while (!fifo.PutPacket(record.data(), uint32_t(record.size())))
                    std::this_thread::yield();
            }
        });
    uint32_t errors = 0;
    uint32_t sequence = 0;
    std::vector<uint8_t> stream;
    size_t parsed = 0;
    uint32_t pieceSeed = 7;
    while (sequence < RECORDS)
    {
        uint32_t count = 0;
        const uint8_t* data = fifo.GetReadData(&count);
        if (!data)
        {
            std::this_thread::yield();
            continue;
        }
        pieceSeed = Mix(pieceSeed);
        uint32_t piece = std::min<uint32_t>(count, 1 + pieceSeed % 900);
        stream.insert(stream.end(), data, data + piece);
        // Committing gives the space back to the writer, so the bytes have to be copied out first.
        ASSERT_EQ(fifo.CommitRead(piece), 1);
        for (;;)
        {
            // Checked before the subtraction of 4 below, which would wrap around in unsigned
            // arithmetic with fewer bytes left.
            if (stream.size() - parsed < 4)
                break;
            uint32_t length;
            std::memcpy(&length, stream.data() + parsed, 4);
            if (stream.size() - parsed - 4 < length)
                break;
            CheckRecord(sequence++, stream.data() + parsed + 4, length, &errors);
            parsed += 4 + length;
        }
        // Parsed bytes are dropped only in large portions: erasing after each record would move
        // the remainder every time, and never erasing would keep the whole stream in memory.
        if (parsed > 65536)
        {
            stream.erase(stream.begin(), stream.begin() + std::ptrdiff_t(parsed));
            parsed = 0;
        }
    }
    writer.join();
    EXPECT_EQ(errors, 0u);
    // The last record has to end exactly where the received bytes end.
    EXPECT_EQ(parsed, stream.size());
}
} // namespace
