#include "engine/base/codec/SLzmaFileCoder.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

extern char** environ;

namespace
{
// Runs python3 with the script and arguments (no shell); its exit status.
int RunPython(const std::string& script, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {TOLVEK_PYTHON3, "-c", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, TOLVEK_PYTHON3, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Reads argv[1] as LZMA-alone (liblzma) and writes the bytes to argv[2].
const char* PY_DECODE = "import lzma, sys\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "open(sys.argv[2], 'wb').write(lzma.decompress(data, "
                        "format=lzma.FORMAT_ALONE))\n";
// Encodes argv[1] as LZMA-alone without stored size (end marker) to argv[2].
const char* PY_ENCODE = "import lzma, sys\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "open(sys.argv[2], 'wb').write(lzma.compress(data, "
                        "format=lzma.FORMAT_ALONE))\n";

std::string MixedData(size_t length)
{
    std::string bytes(length, '\0');
    uint32_t seed = 77;
    const char text[] = "the quick brown fox jumps over the lazy dog ";
    for (size_t i = 0; i < length; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = (i / 4096) % 3 == 0 ? char(seed >> 24) : text[i % (sizeof(text) - 1)];
    }
    return bytes;
}

int32_t Code(const char* mode, const std::string& in, const std::string& out)
{
    const char* arguments[] = {mode, in.c_str(), out.c_str()};
    return SLzmaFileCoder(3, arguments);
}

class SLzmaFileCoderTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return m_dir / name; }

    TTempDir m_dir;
};

TEST_F(SLzmaFileCoderTest, WrongArgumentsFailWithoutOutput)
{
    TWriteFileBytes(Path("in"), "data");
    std::string in = Path("in");
    std::string out = Path("out");
    EXPECT_EQ(Code("x", in, out), 0);
    EXPECT_EQ(Code("dd", in, out), 0);
    EXPECT_EQ(Code("", in, out), 0);
    const char* two[] = {"e", in.c_str()};
    EXPECT_EQ(SLzmaFileCoder(2, two), 0);
    const char* four[] = {"e", in.c_str(), out.c_str(), "extra"};
    EXPECT_EQ(SLzmaFileCoder(4, four), 0);
    EXPECT_EQ(SLzmaFileCoder(1, four), 0);
    EXPECT_EQ(SLzmaFileCoder(3, nullptr), 0);
    EXPECT_FALSE(TPathExists(out));
    // A missing input or an output that cannot be created.
    EXPECT_EQ(Code("e", Path("missing"), out), 0);
    EXPECT_FALSE(TPathExists(out));
    EXPECT_EQ(Code("e", in, Path("no/such/folder/out")), 0);
}

TEST_F(SLzmaFileCoderTest, EmptyFileHasTheLevelFiveHeader)
{
    TWriteFileBytes(Path("empty"), "");
    ASSERT_EQ(Code("e", Path("empty"), Path("empty.lzma")), 1);
    std::string packed = TReadFileBytes(Path("empty.lzma"));
    ASSERT_GT(packed.size(), 13u);
    EXPECT_EQ(packed.substr(0, 13), std::string("\x5D\x00\x00\x00\x01\0\0\0\0\0\0\0\0", 13));
    TWriteFileBytes(Path("out"), "old contents");
    ASSERT_EQ(Code("D", Path("empty.lzma"), Path("out")), 1);
    EXPECT_EQ(TReadFileBytes(Path("out")), "");
}

TEST_F(SLzmaFileCoderTest, RoundTripsAcrossManyBlocks)
{
    std::string data = MixedData(300000);
    TWriteFileBytes(Path("in"), data);
    ASSERT_EQ(Code("E", Path("in"), Path("in.lzma")), 1);
    std::string packed = TReadFileBytes(Path("in.lzma"));
    ASSERT_GE(packed.size(), 13u);
    // The stored size, little-endian.
    EXPECT_EQ(packed.substr(5, 8), std::string("\xE0\x93\x04\0\0\0\0\0", 8));
    EXPECT_LT(packed.size(), data.size() / 2);
    ASSERT_EQ(Code("d", Path("in.lzma"), Path("out")), 1);
    EXPECT_EQ(TReadFileBytes(Path("out")), data);
}

TEST_F(SLzmaFileCoderTest, OurOutputDecodesWithLiblzma)
{
    std::string data = MixedData(200000);
    TWriteFileBytes(Path("in"), data);
    ASSERT_EQ(Code("e", Path("in"), Path("in.lzma")), 1);
    ASSERT_EQ(RunPython(PY_DECODE, {Path("in.lzma"), Path("py.out")}), 0);
    EXPECT_EQ(TReadFileBytes(Path("py.out")), data);
}

TEST_F(SLzmaFileCoderTest, LiblzmaOutputWithEndMarkerDecodes)
{
    std::string data = MixedData(150000);
    TWriteFileBytes(Path("in"), data);
    ASSERT_EQ(RunPython(PY_ENCODE, {Path("in"), Path("py.lzma")}), 0);
    std::string packed = TReadFileBytes(Path("py.lzma"));
    ASSERT_GT(packed.size(), 13u);
    EXPECT_EQ(packed.substr(5, 8), std::string(8, '\xFF'));
    ASSERT_EQ(Code("d", Path("py.lzma"), Path("out")), 1);
    EXPECT_EQ(TReadFileBytes(Path("out")), data);

    // Cut before the end marker: a data error, and what was written of it is
    // removed.
    TWriteFileBytes(Path("cut.lzma"), packed.substr(0, packed.size() - 8));
    EXPECT_EQ(Code("d", Path("cut.lzma"), Path("cut.out")), 0);
    EXPECT_FALSE(TPathExists(Path("cut.out")));
}

TEST_F(SLzmaFileCoderTest, DamagedInputFails)
{
    std::string data = MixedData(100000);
    TWriteFileBytes(Path("in"), data);
    ASSERT_EQ(Code("e", Path("in"), Path("in.lzma")), 1);
    std::string packed = TReadFileBytes(Path("in.lzma"));
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::string flipped = packed;
    flipped[flipped.size() / 2] ^= 0x55;
    std::string badProps = packed;
    badProps[0] = char(0xE1); // lc/lp/pb beyond their ranges
    std::string longer = packed;
    longer[5] = char(uint8_t(longer[5]) + 1); // one byte more than the stream holds
    const Case cases[] = {
        {"short header", packed.substr(0, 12)},
        {"cut stream", packed.substr(0, packed.size() / 2)},
        {"flipped byte", flipped},
        {"bad properties", badProps},
        {"size beyond the stream", longer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TWriteFileBytes(Path("bad.lzma"), c.bytes);
        EXPECT_EQ(Code("d", Path("bad.lzma"), Path("bad.out")), 0);
        // No partial output is left to be taken for the file.
        EXPECT_FALSE(TPathExists(Path("bad.out")));
    }
}

TEST_F(SLzmaFileCoderTest, StoredSizeAboveTheLimitIsRefusedBeforeAnyOutput)
{
    // 200,000 zero bytes with their size stored: a few hundred bytes that
    // ask for 200,000 on disk.
    TWriteFileBytes(Path("zeros"), std::string(200000, '\0'));
    ASSERT_EQ(Code("e", Path("zeros"), Path("sized.lzma")), 1);
    ASSERT_LT(TReadFileBytes(Path("sized.lzma")).size(), 2000u);
    TWriteFileBytes(Path("out"), "earlier contents");
    EXPECT_EQ(SLzmaDecodeFile(Path("sized.lzma").c_str(), Path("out").c_str(), 199999), 0);
    // Refused on the header: the output path was not even truncated.
    EXPECT_EQ(TReadFileBytes(Path("out")), "earlier contents");
    EXPECT_EQ(SLzmaDecodeFile(Path("sized.lzma").c_str(), Path("out").c_str(), 200000), 1);
    EXPECT_EQ(TReadFileBytes(Path("out")), std::string(200000, '\0'));

    // The default limit: a header that asks for one byte more than a piece
    // file may hold.
    std::string packed = TReadFileBytes(Path("sized.lzma"));
    std::string huge = packed;
    huge.replace(5, 8, std::string("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
    TWriteFileBytes(Path("huge.lzma"), huge);
    TWriteFileBytes(Path("out"), "earlier contents");
    EXPECT_EQ(Code("d", Path("huge.lzma"), Path("out")), 0);
    EXPECT_EQ(TReadFileBytes(Path("out")), "earlier contents");
    EXPECT_FALSE(TPathExists(Path("fresh")));
    EXPECT_EQ(Code("d", Path("huge.lzma"), Path("fresh")), 0);
    EXPECT_FALSE(TPathExists(Path("fresh")));
}

TEST_F(SLzmaFileCoderTest, UnsizedOutputIsBounded)
{
    EXPECT_EQ(SLZMA_OUTPUT_LIMIT, 4294967294ull);
    // 200,000 zero bytes pack into a few hundred.
    TWriteFileBytes(Path("zeros"), std::string(200000, '\0'));
    ASSERT_EQ(RunPython(PY_ENCODE, {Path("zeros"), Path("zeros.lzma")}), 0);
    ASSERT_LT(TReadFileBytes(Path("zeros.lzma")).size(), 2000u);
    EXPECT_EQ(SLzmaDecodeFile(Path("zeros.lzma").c_str(), Path("out").c_str(), 199999), 0);
    // What was written before the limit was passed is removed.
    EXPECT_FALSE(TPathExists(Path("out")));
    EXPECT_EQ(SLzmaDecodeFile(Path("zeros.lzma").c_str(), Path("out").c_str(), 200000), 1);
    EXPECT_EQ(TReadFileBytes(Path("out")), std::string(200000, '\0'));
}
// Sanitizers reserve more address space than the limit below.
#if !defined(TOLVEK_SANITIZE_ADDRESS) && !defined(TOLVEK_SANITIZE_THREAD)
#define TLZMA_SMALL_ADDRESS_SPACE 1
// Decodes in a child process that may map at most 1 GiB; 1 when the
// decoding succeeded there.
int32_t DecodeInSmallAddressSpace(const std::string& in, const std::string& out, uint64_t limit)
{
    pid_t child = fork();
    if (child == 0)
    {
        rlimit space = {1u << 30, 1u << 30};
        setrlimit(RLIMIT_AS, &space);
        _exit(SLzmaDecodeFile(in.c_str(), out.c_str(), limit) == 1 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 0;
    return WEXITSTATUS(status) == 0 ? 1 : 0;
}
#endif

TEST_F(SLzmaFileCoderTest, TheDictionaryIsNeverLargerThanTheOutput)
{
    // Headers that state a 4 GiB dictionary for a few bytes of output, with
    // the size stored (our encoder) and without it (liblzma's): the decoder
    // allocated the whole dictionary at once, which a small file must not
    // make it do.
    const std::string data = MixedData(5000);
    TWriteFileBytes(Path("in"), data);
    ASSERT_EQ(Code("e", Path("in"), Path("sized.lzma")), 1);
    ASSERT_EQ(RunPython(PY_ENCODE, {Path("in"), Path("unsized.lzma")}), 0);
    for (const char* name : {"sized.lzma", "unsized.lzma"})
    {
        SCOPED_TRACE(name);
        std::string packed = TReadFileBytes(Path(name));
        ASSERT_GT(packed.size(), 13u);
        packed.replace(1, 4, "\xFF\xFF\xFF\xFF");
        TWriteFileBytes(Path("huge.lzma"), packed);
        ASSERT_EQ(SLzmaDecodeFile(Path("huge.lzma").c_str(), Path("out").c_str(), 1u << 20), 1);
        EXPECT_EQ(TReadFileBytes(Path("out")), data);
#ifdef TLZMA_SMALL_ADDRESS_SPACE
        EXPECT_EQ(DecodeInSmallAddressSpace(Path("huge.lzma"), Path("small"), 1u << 20), 1);
        EXPECT_EQ(TReadFileBytes(Path("small")), data);
#endif
    }
}
} // namespace
