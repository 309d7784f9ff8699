/*
 * Checks that SMLZOCompressor packs and unpacks without loss, refuses bad streams and short
 * buffers with 0, and reads what the LZO library itself packs. The helpers make repeatable input
 * and a packed copy cut to its real size, which the tests feed back to Decompress. In both
 * directions the length argument goes in as the capacity of the output buffer and comes back as
 * the bytes written, so it is set anew before each call.
 */
#include "engine/base/codec/SMLZOCompressor.h"

#include <cstring>
#include <memory>
#include <vector>

#include <lzo/lzo1x.h>

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> RandomBytes(size_t length, uint32_t seed)
{
    std::vector<uint8_t> bytes(length);
    for (uint8_t& byte : bytes)
    {
        // The unsigned product wraps at 32 bits, so a seed gives the same bytes on every run. The
        // top byte is taken because the low bits of such a generator repeat after a few steps.
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    return bytes;
}

std::vector<uint8_t> RepetitiveBytes(size_t length)
{
    std::vector<uint8_t> bytes(length);
    // The index below wraps at sizeof - 1 = 26, which keeps the terminating zero out of the data.
    const char pattern[] = "player moved to 1024,768; ";
    for (size_t i = 0; i < length; ++i)
        bytes[i] = uint8_t(pattern[i % (sizeof(pattern) - 1)]);
    return bytes;
}

std::vector<uint8_t> Compress(SMLZOCompressor& lzo, const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> out(SMLZOCompressor::GetWorstCaseSize(uint32_t(input.size())));
    uint32_t length = uint32_t(out.size());
    // EXPECT, because the ASSERT macros of gtest need a function that returns void.
    EXPECT_EQ(lzo.Compress(out.data(), &length, input.data(), uint32_t(input.size())), 1);
    out.resize(length);
    return out;
}

TEST(SMLZOCompressorTest, RoundTrips)
{
    SMLZOCompressor lzo;
    const std::vector<uint8_t> inputs[] = {RandomBytes(12288, 1), RepetitiveBytes(12288),
                                           RandomBytes(1, 2), RepetitiveBytes(100000),
                                           std::vector<uint8_t>(5000, 0)};
    for (const std::vector<uint8_t>& input : inputs)
    {
        SCOPED_TRACE(input.size());
        std::vector<uint8_t> packed = Compress(lzo, input);
        std::vector<uint8_t> out(input.size());
        uint32_t length = uint32_t(out.size());
        ASSERT_EQ(lzo.Decompress(out.data(), &length, packed.data(), uint32_t(packed.size())), 1);
        ASSERT_EQ(length, input.size());
        EXPECT_EQ(out, input);
    }
    // Repetitive data really shrinks.
    EXPECT_LT(Compress(lzo, RepetitiveBytes(12288)).size(), 12288u / 8);
}

TEST(SMLZOCompressorTest, DecompressRefusesBadInputWithoutWritingPastTheCapacity)
{
    SMLZOCompressor lzo;
    std::vector<uint8_t> input = RepetitiveBytes(3000);
    // One odd byte breaks the repetition, so the stream has a literal in its middle as well.
    input[1500] = 'X';
    std::vector<uint8_t> packed = Compress(lzo, input);
    std::vector<uint8_t> withTail = packed;
    withTail.push_back(0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> stream;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"one byte too small", packed, uint32_t(input.size() - 1)},
        {"cut stream", std::vector<uint8_t>(packed.begin(), packed.end() - 3),
         uint32_t(input.size())},
        {"trailing bytes", withTail, uint32_t(input.size())},
        {"garbage", RandomBytes(200, 9), uint32_t(input.size())},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The buffer is 64 bytes longer than the capacity told to Decompress, so a write past that
        // capacity lands in owned memory and shows as a changed 0xA5.
        const size_t guard = 64;
        std::vector<uint8_t> out(c.capacity + guard, 0xA5);
        uint32_t length = c.capacity;
        EXPECT_EQ(lzo.Decompress(out.data(), &length, c.stream.data(), uint32_t(c.stream.size())),
                  0);
        for (size_t i = c.capacity; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xA5) << "guard byte " << i - c.capacity;
    }
}

TEST(SMLZOCompressorTest, CompressRefusesBuffersBelowTheWorstCase)
{
    SMLZOCompressor lzo;
    std::vector<uint8_t> input = RandomBytes(1000, 3);
    uint64_t worst = SMLZOCompressor::GetWorstCaseSize(1000);
    // 1000 / 16 is 62 rounded down, so the bound is 1000 + 62 + 67 = 1129 bytes, and the 1128
    // offered first are refused.
    EXPECT_EQ(worst, 1000u + 62 + 67);
    std::vector<uint8_t> out(worst);
    uint32_t length = uint32_t(worst - 1);
    EXPECT_EQ(lzo.Compress(out.data(), &length, input.data(), 1000), 0);
    length = uint32_t(worst);
    EXPECT_EQ(lzo.Compress(out.data(), &length, input.data(), 1000), 1);
    EXPECT_LE(length, worst);
}

TEST(SMLZOCompressorTest, MatchesTheLibrarysOwnStream)
{
    // Data made by the library directly decodes through the adapter.
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::vector<uint8_t> input = RepetitiveBytes(4096);
    std::vector<uint8_t> packed(SMLZOCompressor::GetWorstCaseSize(4096));
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedLength = packed.size();
    ASSERT_EQ(
        lzo1x_1_compress(input.data(), input.size(), packed.data(), &packedLength, work.data()),
        LZO_E_OK);
    SMLZOCompressor lzo;
    // The capacity is larger than the data, so the 4096 that comes back must be the decoded size
    // and not the capacity left as it was.
    std::vector<uint8_t> out(12288);
    uint32_t length = uint32_t(out.size());
    ASSERT_EQ(lzo.Decompress(out.data(), &length, packed.data(), uint32_t(packedLength)), 1);
    ASSERT_EQ(length, 4096u);
    EXPECT_EQ(std::memcmp(out.data(), input.data(), 4096), 0);
}
} // namespace
