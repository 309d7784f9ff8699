/*
 * Checks the CRC-32 of memory, of data fed in pieces and of whole files. ReferenceCrc works bit by
 * bit and serves as the yardstick for SToCrc32, which then serves as the yardstick for the file
 * functions. Data in pieces goes through SCrc32Init, then SCrc32Update per piece, then
 * SCrc32Final, and must equal the single call. The file tests write their input into a temporary
 * folder first.
 */
#include "engine/base/codec/SCrc32.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TTempDir.h"

namespace
{
// The plain byte-at-a-time form, to check the sliced loop against.
uint32_t ReferenceCrc(const uint8_t* bytes, size_t length)
{
    // The register starts with all bits set and is inverted at the end. Bits are taken lowest
    // first, hence the right shift and the bit-reversed polynomial.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

TEST(SCrc32Test, KnownValues)
{
    struct Case
    {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"abc", 0x352441C2u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SToCrc32(c.text, int32_t(std::strlen(c.text))), c.crc);
    }
    // Names hash as they are: no case folding.
    EXPECT_NE(SToCrc32("ABC", 3), SToCrc32("abc", 3));
}

TEST(SCrc32Test, EmptyAndNegativeLengthsGiveZero)
{
    EXPECT_EQ(SToCrc32("abc", 0), 0u);
    EXPECT_EQ(SToCrc32("abc", -1), 0u);
    uint32_t state;
    SCrc32Init(&state);
    EXPECT_EQ(state, 0xFFFFFFFFu);
    SCrc32Update(&state, "abc", -5);
    EXPECT_EQ(state, 0xFFFFFFFFu);
    // Starts at 1 so that the expected 0 can only come from the call: inverting the untouched
    // state 0xFFFFFFFF gives 0.
    uint32_t result = 1;
    SCrc32Final(state, &result);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(state, 0xFFFFFFFFu);
}

TEST(SCrc32Test, PiecesEqualOneShotAtEveryLengthAndSplit)
{
    std::vector<uint8_t> bytes(300);
    // The factor 131 is odd, so the low byte takes 256 different values before the pattern
    // repeats.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + 7);
    for (int32_t length = 1; length <= 130; ++length)
    {
        ASSERT_EQ(SToCrc32(bytes.data(), length), ReferenceCrc(bytes.data(), size_t(length)));
    }
    uint32_t whole = SToCrc32(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(whole, ReferenceCrc(bytes.data(), bytes.size()));
    // Splits run 0, 13, 26 up to 299, so the first round has an empty first piece and the last
    // leaves a single byte for the second.
    for (int32_t split = 0; split <= int32_t(bytes.size()); split += 13)
    {
        uint32_t state;
        SCrc32Init(&state);
        SCrc32Update(&state, bytes.data(), split);
        SCrc32Update(&state, bytes.data() + split, int32_t(bytes.size()) - split);
        uint32_t result;
        SCrc32Final(state, &result);
        ASSERT_EQ(result, whole) << "split at " << split;
    }
    // An unaligned start goes through the same loop.
    EXPECT_EQ(SToCrc32(bytes.data() + 3, 100), ReferenceCrc(bytes.data() + 3, 100));
}
TEST(SCrc32Test, FileCrc)
{
    TTempDir dir;
    std::string data(5000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 31 + i / 7);
    std::ofstream(dir / "data", std::ios::binary) << data;
    std::ofstream(dir / "digits", std::ios::binary) << "123456789";
    std::ofstream(dir / "empty", std::ios::binary).close();
    uint32_t result = 1;
    EXPECT_EQ(SGetFileCrc((dir / "digits").c_str(), &result), 1);
    EXPECT_EQ(result, 0xCBF43926u);
    EXPECT_EQ(SGetFileCrc((dir / "data").c_str(), &result), 1);
    EXPECT_EQ(result, SToCrc32(data.data(), int32_t(data.size())));
    EXPECT_EQ(SGetFileCrcExt((dir / "data").c_str()), result);
    // Set to 1 again because an empty file and a missing one both store 0; the return value is
    // what tells them apart.
    result = 1;
    EXPECT_EQ(SGetFileCrc((dir / "empty").c_str(), &result), 1);
    EXPECT_EQ(result, 0u);
    result = 1;
    EXPECT_EQ(SGetFileCrc((dir / "missing").c_str(), &result), 0);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(SGetFileCrcExt((dir / "missing").c_str()), 0u);
    EXPECT_EQ(SGetFileCrc(nullptr, &result), 0);
}

TEST(SCrc32Test, FileCrcAroundTheReadBlock)
{
    // Files are read in blocks of 1 MiB: one byte short of a block, a whole
    // block, one byte more and several blocks all give the CRC of the bytes.
    TTempDir dir;
    const size_t block = size_t(1) << 20;
    // The full length is three whole blocks and a tail of 5 bytes.
    std::vector<uint8_t> data(3 * block + 5);
    uint32_t seed = 7;
    for (uint8_t& byte : data)
    {
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    for (size_t length : {block - 1, block, block + 1, data.size()})
    {
        std::string path = dir / ("file" + std::to_string(length));
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before its CRC is read.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(length));
        uint32_t result = 0;
        EXPECT_EQ(SGetFileCrc(path.c_str(), &result), 1) << length;
        EXPECT_EQ(result, SToCrc32(data.data(), int32_t(length))) << length;
    }
}

TEST(SCrc32Test, FileWhoseSizeDiffersFromItsContentFails)
{
    // Kernel attribute files report a size of a page but hold a short text.
    const char* path = "/sys/kernel/mm/transparent_hugepage/enabled";
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // A text as long as the reported page would show no mismatch, so the test has nothing to check
    // there.
    if (text.empty() || text.size() == 4096)
        GTEST_SKIP() << "no kernel attribute file to read";
    uint32_t result = 1;
    EXPECT_EQ(SGetFileCrc(path, &result), 0);
    EXPECT_EQ(result, 0u);
}
} // namespace
