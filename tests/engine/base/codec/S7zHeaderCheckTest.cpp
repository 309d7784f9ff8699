#include "engine/base/codec/S7zHeaderCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/base/codec/T7zHandMade.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tools/T7zMaker.h"

// The headers of 7z archives read before the 7z reader is handed them: archives of every
// archiver's kind pass, and headers that would have the reader allocate what they declare
// without backing it are refused.
namespace
{
using namespace T7zHandMade;

constexpr uint64_t LIMIT = 1u << 20;

class S7zHeaderCheckTest : public ::testing::Test
{
protected:
    // The check of an archive of these bytes, `extra` bytes of zeros behind them.
    int32_t Check(const std::string& bytes, uint64_t limit = LIMIT, off_t extra = 0)
    {
        const std::string path = m_dir / "a.7z";
        TWriteFileBytes(path, bytes);
        if (extra != 0)
        {
            EXPECT_EQ(truncate(path.c_str(), off_t(bytes.size()) + extra), 0);
        }
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(file, 0);
        const int32_t result = S7zHeaderCheck::Check(file, limit);
        EXPECT_EQ(lseek(file, 0, SEEK_CUR), 0) << "the offset is left alone";
        close(file);
        return result;
    }

    TTempDir m_dir;
};

TEST_F(S7zHeaderCheckTest, ArchivesOfEveryKindThatTheWriterMakesPass)
{
    const std::vector<T7zEntry> entries = {
        {"a/b.txt", "hello"}, {"d", "", 1}, {"empty", ""}, {"big.bin", std::string(70000, 'x')}};
    // The header is packed by LZMA, by LZMA2 (with "lzma2") and stored plain (with "store").
    for (const char* compression : {"lzma1", "lzma2", "ppmd", "bzip2", "deflate", "store"})
    {
        const std::string archive = TMake7z(entries, compression);
        ASSERT_FALSE(archive.empty()) << compression;
        EXPECT_EQ(Check(archive), S7ZHEADER_OK) << compression;
    }
    EXPECT_EQ(Check(TMake7z({})), S7ZHEADER_OK) << "no entries";
    EXPECT_EQ(Check(LzmaArchive("f.txt", "hello")), S7ZHEADER_OK) << "by hand";
    const std::string header = PlainHeader(Streams(0, 5, {Coder(COPY)}, {5}), Files(1, "f"));
    EXPECT_EQ(Check(CopyPackedHeaderArchive("hello", header,
                                            Le32(SToCrc32(header.data(), int32_t(header.size()))))),
              S7ZHEADER_OK)
        << "a packed header by the copy coder";
}

TEST_F(S7zHeaderCheckTest, DamagedStartsAndHeadersAreRefused)
{
    const std::string good = LzmaArchive("f.txt", "hello");
    std::string startCrc = good;
    startCrc[20] ^= 0x01; // the header's size, under the start header's CRC-32
    std::string headerCrc = good;
    headerCrc[headerCrc.size() - 3] ^= 0x01;
    std::string beyond = good.substr(0, good.size() - 1);
    std::string version = good;
    version[6] = 1;
    const std::string header = PlainHeader(Streams(0, 5, {Coder(COPY)}, {5}), Files(1, "f"));
    const struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not 7z", "this is not an archive, and longer than a start header"},
        {"shorter than a start header", good.substr(0, 31)},
        {"a start header's CRC-32 that fails", startCrc},
        {"a header's CRC-32 that fails", headerCrc},
        {"a header past the end", beyond},
        {"a header said to be 4 PB long", WithHeaderSize(good, 0x000e00000000004eull)},
        {"another major version", version},
        {"an executable in front", "MZ" + good},
        // The fuzz finding: properties of 0x5d050101b3ff bytes, which the reader allocated.
        {"coder properties past the header",
         TMake7zRaw("x", PlainHeader(Streams(0, 1, {Coder(LZMA, "", 0x5d050101b3ffull)}, {1}),
                                     Files(1, "f")))},
        {"more files than the header can name",
         TMake7zRaw("x", PlainHeader(Streams(0, 1, {Coder(COPY)}, {1}), Files(100000000, "f")))},
        {"a pack stream past the header's place",
         TMake7zRaw("x", PlainHeader(Streams(0, 2, {Coder(COPY)}, {2}), Files(1, "f")))},
        {"archive properties", TMake7zRaw("x", std::string("\x01\x02\x00\x00", 4))},
        {"a header packed by another coder",
         TMake7zRaw("hello" + header,
                    "\x17" + Streams(5, header.size(), {Coder(BCJ)}, {header.size()}, "", false))},
        {"a packed header whose CRC-32 fails", CopyPackedHeaderArchive("hello", header, "abcd")},
        {"a packed header of more files than it can name",
         CopyPackedHeaderArchive(
             "x", PlainHeader(Streams(0, 1, {Coder(COPY)}, {1}), Files(100000000, "f")), "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.bytes), S7ZHEADER_DAMAGED) << c.what;
}

TEST_F(S7zHeaderCheckTest, CoderMemoryAndStreamsPastTheBoundsAreTooLarge)
{
    const std::string data = "hello";
    const std::string packed = LzmaPacked(data);
    // A PPMd model: order 6, then the memory.
    const std::string model = "\x06" + Le32(0xFFFFFFFFu);
    const struct Case
    {
        const char* what;
        std::string coder;
    } coders[] = {
        {"an LZMA dictionary of 4 GiB", Coder(LZMA, LzmaProps(0xFFFFFFFFu))},
        {"an LZMA dictionary past the bound",
         Coder(LZMA, LzmaProps(uint32_t(S7zHeaderCheck::CODER_MEMORY_LIMIT + 1)))},
        {"an LZMA2 dictionary of 4 GiB", Coder(LZMA2, std::string(1, char(40)))},
        {"a PPMd model of 4 GiB", Coder(PPMD, model)},
    };
    for (const Case& c : coders)
    {
        const std::string archive =
            TMake7zRaw(packed, PlainHeader(Streams(0, packed.size(), {c.coder}, {data.size()}),
                                           Files(1, "f")));
        EXPECT_EQ(Check(archive), S7ZHEADER_TOO_LARGE) << c.what;
    }
    EXPECT_EQ(Check(LzmaArchive("f", data, uint32_t(S7zHeaderCheck::CODER_MEMORY_LIMIT))),
              S7ZHEADER_OK)
        << "the bound itself";

    // The stream between a filter and its coder is held whole by the reader.
    const auto chain = [&](uint64_t between)
    {
        return TMake7zRaw(
            packed,
            PlainHeader(Streams(0, packed.size(), {Coder(BCJ), Coder(LZMA, LzmaProps(1u << 16))},
                                {data.size(), between}),
                        Files(1, "f")));
    };
    EXPECT_EQ(Check(chain(LIMIT)), S7ZHEADER_OK);
    EXPECT_EQ(Check(chain(LIMIT + 1)), S7ZHEADER_TOO_LARGE);
    EXPECT_EQ(Check(chain(LIMIT + 1), LIMIT + 1), S7ZHEADER_OK);
    // What the folder unpacks to is the extraction's to bound, as it writes.
    EXPECT_EQ(Check(TMake7zRaw(
                  packed, PlainHeader(Streams(0, packed.size(), {Coder(LZMA, LzmaProps(1u << 16))},
                                              {LIMIT * 1000}),
                                      Files(1, "f")))),
              S7ZHEADER_OK);

    // Headers past their bound: a plain one (a sparse file holds it), a packed one.
    const uint64_t huge = S7zHeaderCheck::HEADER_LIMIT + 1;
    EXPECT_EQ(Check(WithHeaderSize(TMake7zRaw("", "\x01"), huge).substr(0, 32), LIMIT, off_t(huge)),
              S7ZHEADER_TOO_LARGE);
    const std::string small = PlainHeader(Streams(0, 1, {Coder(COPY)}, {1}), Files(1, "f"));
    EXPECT_EQ(Check(TMake7zRaw("x" + small, "\x17" + Streams(1, small.size(), {Coder(COPY)}, {huge},
                                                             "", false))),
              S7ZHEADER_TOO_LARGE);
}
} // namespace
