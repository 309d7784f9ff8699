/*
 * Checks archives that read from a memory image or a file, and the typed reads and writes they
 * share. A raw Read hands out what is left and returns how much that was. A typed read is all or
 * nothing: if the value is cut short, the destination keeps its old content and the archive is
 * marked as failed. From then on it gives out nothing more, wherever it is moved, until it is
 * closed.
 */
#include "engine/base/io/SArchive.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/core/SMemory.h"
#include "engine/base/pak/SGFileArchive.h"
#include "engine/base/pak/SGMemArchive.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
// The array also holds a closing zero, so the tests pass 10 as the size and not sizeof, which
// would be 11.
const char TEN[] = "0123456789";

TEST(SGMemArchiveTest, ReadsAreCutAtTheEnd)
{
    // The last argument says whether the archive owns the image. It is 0 here because a constant
    // array must not be freed.
    SGMemArchive archive(TEN, 10, 0);
    char buffer[4];
    EXPECT_EQ(archive.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(archive.Read(buffer, 4), 4u);
    EXPECT_EQ(archive.IsEOF(), 0);
    // The filling shows that the short read below changes two bytes and leaves the others.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(archive.Read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 4), "89xx");
    EXPECT_EQ(archive.IsEOF(), 1);
    EXPECT_EQ(archive.Tell(), 10u);
    EXPECT_EQ(archive.Read(buffer, 4), 0u);
}

TEST(SGMemArchiveTest, SkipClampsAndSeekDoesNot)
{
    SGMemArchive archive(TEN, 10, 0);
    archive.Seek(3);
    // Skip returns the new position, not the distance: 3 + 100 is cut to 10.
    EXPECT_EQ(archive.Skip(100), 10u);
    EXPECT_EQ(archive.Tell(), 10u);
    EXPECT_EQ(archive.Seek(20), 20u);
    EXPECT_EQ(archive.Tell(), 20u);
    EXPECT_EQ(archive.IsEOF(), 1);
    char buffer[4];
    // Size less position would be 10 - 20 here, which must not wrap round to a huge count.
    EXPECT_EQ(archive.Read(buffer, 4), 0u);
    // From past the end a skip comes back to the end.
    EXPECT_EQ(archive.Skip(1), 10u);
    archive.Seek(2);
    EXPECT_EQ(archive.Skip(5), 7u);
}

TEST(SGMemArchiveTest, TypedReadsComeFromTheImageLittleEndian)
{
    const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0xAA};
    SGMemArchive archive(bytes, sizeof(bytes), 0);
    uint32_t value = 0;
    archive.ReadUInt32(value);
    EXPECT_EQ(value, 0x12345678u);
    // A read that runs dry leaves the destination as it was.
    uint32_t partial = 7;
    // One byte is left where four are needed.
    archive.ReadUInt32(partial);
    EXPECT_EQ(partial, 7u);
    EXPECT_EQ(archive.IsEOF(), 1);
    EXPECT_EQ(archive.IsSaving(), 0u);
    EXPECT_EQ(archive.GetSize(), 5u);
    EXPECT_EQ(archive.GetBuffer(), nullptr);
    EXPECT_EQ(archive.Reserved(), 0u);
    EXPECT_EQ(archive.IsBinary(), 1u);
}

TEST(SGMemArchiveTest, AValueCutByTheEndChangesNothingAndFailsTheArchive)
{
    const std::string image = "\x01\x02\x03\x04\x05\x06\x07";
    // Every width, from every position that leaves it short by one or more bytes.
    for (uint32_t width : {2u, 4u, 8u})
    {
        for (uint32_t at = 0; at < 8; ++at)
        {
            // Leave out the reads that fit. A width of 4 at position 3 ends exactly at 7 and is
            // skipped, while at position 4 it lacks one byte. A width of 8 never fits.
            if (at + width <= image.size())
                continue;
            SCOPED_TRACE(std::to_string(width) + " bytes at " + std::to_string(at));
            SGMemArchive archive(image.data(), static_cast<uint32_t>(image.size()), 0);
            archive.Seek(at);
            // One pattern serves all widths: the narrower cases put the upper bytes back after the
            // read, so an untouched value compares equal below.
            uint64_t value = 0xAAAAAAAAAAAAAAAAull;
            if (width == 2)
            {
                uint16_t half = 0xAAAA;
                archive.ReadUInt16(half);
                value = half | 0xAAAAAAAAAAAA0000ull;
            }
            else if (width == 4)
            {
                float single = 0;
                // Copying the bytes gives the float the exact bit pattern, which a conversion from
                // the integer would not.
                std::memcpy(&single, &value, sizeof(single));
                archive.ReadFloat(single);
                uint32_t bits = 0;
                std::memcpy(&bits, &single, sizeof(bits));
                value = bits | 0xAAAAAAAA00000000ull;
            }
            else
            {
                archive.ReadUInt64(value);
            }
            EXPECT_EQ(value, 0xAAAAAAAAAAAAAAAAull);
            EXPECT_EQ(archive.HasFailed(), 1);
            // Nothing more comes from a failed archive, not even what is left.
            uint8_t byte = 0xAA;
            // Back at 0 all seven bytes lie ahead again, so it must be the failure and not the
            // position that stops the read.
            archive.Seek(0);
            archive.ReadUInt8(byte);
            EXPECT_EQ(byte, 0xAA);
        }
    }
    // A value that ends exactly at the end is read whole.
    SGMemArchive archive(image.data(), static_cast<uint32_t>(image.size()), 0);
    archive.Seek(3);
    uint32_t value = 0;
    archive.ReadUInt32(value);
    // The bytes 04 05 06 07 are read with the lowest first.
    EXPECT_EQ(value, 0x07060504u);
    EXPECT_EQ(archive.HasFailed(), 0);
    // The raw read still hands out what there is.
    archive.Seek(5);
    char raw[4] = {};
    EXPECT_EQ(archive.Read(raw, 4), 2u);
}

TEST(SGMemArchiveTest, WritesAreIgnoredAndVersionIsCarried)
{
    SGMemArchive archive(TEN, 10, 0);
    // Write reports the full length although nothing is stored, while WriteData reports 0. Neither
    // moves the position.
    EXPECT_EQ(archive.Write("ab", 2), 2u);
    EXPECT_EQ(archive.WriteData("ab", 2), 0u);
    EXPECT_EQ(archive.Tell(), 0u);
    EXPECT_EQ(archive.GetVersion(), 0u);
    archive.SetVersion(300);
    EXPECT_EQ(archive.GetVersion(), 300u);
}

TEST(SGMemArchiveTest, CloseFreesAnOwnedImageAndResets)
{
    // The sanitizer build reports a block that is never freed.
    void* image = SCMalloc(10);
    std::memcpy(image, TEN, 10);
    // The archive owns this image, so the test must not free it as well.
    SGMemArchive archive(image, 10, 1);
    archive.SetVersion(366);
    archive.Seek(4);
    // Mark the archive as failed by hand, to see that Close clears this too.
    archive.SetFailed();
    archive.Close();
    EXPECT_EQ(archive.GetSize(), 0u);
    EXPECT_EQ(archive.Tell(), 0u);
    EXPECT_EQ(archive.GetVersion(), 0u);
    // An empty archive counts as being at its end, since position and size are both 0.
    EXPECT_EQ(archive.IsEOF(), 1);
    EXPECT_EQ(archive.HasFailed(), 0);

    // Destroyed without Close, an owned image is freed too.
    void* other = SCMalloc(4);
    std::memset(other, 0, 4);
    SGMemArchive owning(other, 4, 1);
}

TEST(SGMemArchiveTest, OpenReadsTheWholeGameFile)
{
    TTempDir dir;
    std::string path = dir / "data.bin";
    TWriteFileBytes(path, TU32(7) + "abcdef");
    SGMemArchive archive;
    ASSERT_EQ(archive.Open(path.c_str()), 1);
    EXPECT_EQ(archive.GetSize(), 10u);
    EXPECT_EQ(archive.Tell(), 0u);
    uint32_t value = 0;
    archive.ReadUInt32(value);
    EXPECT_EQ(value, 7u);
    // The zeroed buffer ends the six characters read, so they can be compared as a text.
    char buffer[8] = {};
    EXPECT_EQ(archive.Read(buffer, 8), 6u);
    EXPECT_STREQ(buffer, "abcdef");

    // Opening again replaces the image; what cannot be read leaves the archive empty.
    TWriteFileBytes(dir / "empty.bin", "");
    for (const std::string& name : {std::string("empty.bin"), std::string("none.bin")})
    {
        // Load the good file again first, so that the failing Open has an image to drop.
        ASSERT_EQ(archive.Open(path.c_str()), 1);
        EXPECT_EQ(archive.Open((dir / name).c_str()), 0) << name;
        EXPECT_EQ(archive.GetSize(), 0u) << name;
        EXPECT_EQ(archive.Read(buffer, 1), 0u) << name;
    }
}

TEST(SArchiveTest, ReadCStringRefusesTextsThatDoNotFit)
{
    struct Case
    {
        std::string bytes;
        uint32_t size;
        const char* text;
        int32_t failed;
    };
    // A text is stored as a 32-bit length and its characters, without a closing zero. The buffer
    // needs room for that zero: "rock" just fits in 5 bytes. For the length 0xFFFFFFFF, adding one
    // in 32 bits would wrap to 0 and seem to fit, so it has to be refused as well.
    const Case cases[] = {
        {TStr("rock") + "!", 5, "rock", 0},
        {TStr("rocks"), 5, "", 1}, // needs 6 bytes
        {TStr("") + "!", 1, "", 0},
        {TU32(4) + "ro", 8, "", 1}, // ends early: a cut name
        {TU32(0xFFFFFFFFu) + "abcd", 256, "", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        SGMemArchive archive(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0);
        char buffer[256];
        // With no zero in the buffer beforehand, the empty text expected after a failure must come
        // from the call.
        std::memset(buffer, 'x', sizeof(buffer));
        archive.ReadCString(buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(archive.HasFailed(), c.failed);
    }
}

TEST(SArchiveTest, AFailedArchiveReadsNothingMore)
{
    std::string bytes = TStr("rocks") + TU32(7);
    SGMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    char name[4];
    archive.ReadCString(name, sizeof(name));
    ASSERT_EQ(archive.HasFailed(), 1);
    uint32_t value = 99;
    // The 7 is still whole in the image, but the name before it did not fit, so it must not be
    // read.
    archive.ReadUInt32(value);
    EXPECT_EQ(value, 99u);
    char raw[4];
    EXPECT_EQ(archive.Read(raw, 4), 0u);
}

TEST(SGFileArchiveTest, SavingWritesLittleEndianIntoAPlainFile)
{
    TTempDir dir;
    std::string path = dir / "sub/out.bin";
    {
        // The first argument chooses saving, the second is the version.
        SGFileArchive archive(1, 0);
        EXPECT_EQ(archive.IsSaving(), 1u);
        EXPECT_EQ(archive.GetVersion(), 0u);
        ASSERT_EQ(archive.Open(path.c_str()), 1);
        archive.WriteUInt32(0x12345678u);
        archive.WriteCString("ab");
        EXPECT_EQ(archive.WriteData("z", 1), 1u);
        // 4 bytes for the number, 4 + 2 for the text with its length, and 1 for the raw byte.
        EXPECT_EQ(archive.Tell(), 11u);
        EXPECT_EQ(archive.HasFailed(), 0);
    }
    // The archive went out of scope without Close, so its destructor must have completed the file.
    // The length 11 is given because the bytes contain zeros. The literal is split because the a
    // and b after it are hex digits and would be taken into the last escape.
    EXPECT_EQ(TReadFileBytes(path), std::string("\x78\x56\x34\x12\x02\x00\x00\x00"
                                                "abz",
                                                11));

    // Saving again empties the file first.
    SGFileArchive again(1, 0);
    ASSERT_EQ(again.Open(path.c_str()), 1);
    again.WriteUInt8(1);
    again.Close();
    EXPECT_EQ(TReadFileBytes(path).size(), 1u);
}

TEST(SGFileArchiveTest, ReadingMovesThroughTheFile)
{
    TTempDir dir;
    std::string path = dir / "in.bin";
    TWriteFileBytes(path, TU32(7) + "abcdef");
    SGFileArchive archive(0, 301);
    EXPECT_EQ(archive.IsSaving(), 0u);
    EXPECT_EQ(archive.GetVersion(), 301u);
    ASSERT_EQ(archive.Open(path.c_str()), 1);
    EXPECT_EQ(archive.GetSize(), 10u);
    uint32_t value = 0;
    archive.ReadUInt32(value);
    EXPECT_EQ(value, 7u);
    // From 4, behind the number, two bytes further on.
    EXPECT_EQ(archive.Skip(2), 6u);
    char buffer[8] = {};
    EXPECT_EQ(archive.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_EQ(archive.IsEOF(), 1);
    EXPECT_EQ(archive.Seek(4), 4u);
    // Moving back from the end must clear the end state.
    EXPECT_EQ(archive.IsEOF(), 0);
    EXPECT_EQ(archive.FromDevice(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 'a');
    archive.Close();
    EXPECT_EQ(archive.IsEOF(), 1);

    SGFileArchive missing(0, 0);
    EXPECT_EQ(missing.Open((dir / "none.bin").c_str()), 0);
    // After a failed Open the archive must still accept a read and give nothing.
    EXPECT_EQ(missing.Read(buffer, 1), 0u);
}
} // namespace
