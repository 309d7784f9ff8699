/*
 * Checks how SFifo sizes its buffer and when it refuses work. Create takes a length and a largest
 * packet size, and packets then go in with PutPacket and come out with GetPacket. Release drops
 * the buffer, after which the ring calls return 0.
 */
#include "engine/base/io/SFifo.h"

#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(SFifoTest, CreateRoundsTheBufferUpToWholePages)
{
    SFifo fifo;
    EXPECT_EQ(fifo.Create(0, 16), 0);
    EXPECT_EQ(fifo.Create(4096, 0), 0);
    EXPECT_EQ(fifo.GetCapacity(), 0u);
    // The host's script ring: 4096 bytes, packets of at most 512.
    ASSERT_EQ(fifo.Create(4096, 512), 1);
    EXPECT_EQ(fifo.GetCapacity(), 4096u);
    // The ring gets the length less one largest packet and 4 bytes: 4096 - 512 - 4 = 3580.
    EXPECT_EQ(fifo.GetRingSize(), 4096u - 512 - 4);
    ASSERT_EQ(fifo.Create(4097, 512), 1);
    EXPECT_EQ(fifo.GetCapacity(), 8192u);
    // The ring uses only the length asked for.
    EXPECT_EQ(fifo.GetRingSize(), 4097u - 512 - 4);
    ASSERT_EQ(fifo.PutPacket("text", 4), 1);
    uint32_t length = 0;
    const uint8_t* payload = fifo.GetPacket(&length);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), length), "text");
}

TEST(SFifoTest, TooSmallForItsPacketsKeepsTheBufferButRefuses)
{
    SFifo fifo;
    EXPECT_EQ(fifo.Create(100, 48), 0);
    // Create returned 0 and yet the capacity is one page, so a non-zero capacity does not mean
    // that the fifo can be used.
    EXPECT_EQ(fifo.GetCapacity(), 4096u);
    EXPECT_EQ(fifo.PutPacket("x", 1), 0);
}

TEST(SFifoTest, ReleaseDetachesTheRing)
{
    SFifo fifo;
    ASSERT_EQ(fifo.Create(1024, 100), 1);
    fifo.Release();
    EXPECT_EQ(fifo.GetCapacity(), 0u);
    EXPECT_EQ(fifo.GetBase(), nullptr);
    EXPECT_EQ(fifo.PutPacket("x", 1), 0);
    EXPECT_EQ(fifo.Reset(), 0);
    // A second Release with nothing left to free must do no harm.
    fifo.Release();
}
} // namespace
