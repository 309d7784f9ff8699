/*
 * Exercises the piece file format: content followed by a 32-byte trailer with a magic, the content
 * length and a CRC. Open checks the trailer's magic and length, and the reading calls then show
 * the content alone. Verify also computes the CRC over the content, so a piece can open and still
 * fail Verify. MakePiece builds the sound and damaged pieces that the tests write to a temporary
 * folder.
 */
#include "engine/base/pak/SPieceFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
// The bytes of a piece: the content and its 32-byte trailer; the trailer's
// fields may be overridden to damage it.
std::string MakePiece(const std::string& content, long lengthDelta = 0, bool zeroCrc = false,
                      const char* magic = "KPTV")
{
    std::string trailer(32, '\x5A'); // the bytes the client does not read
    trailer.replace(0, 4, magic, 4);
    // The length must equal the file size less 32. A delta of -1 on the 13 bytes of "piece
    // content" stores 12 and breaks that rule.
    TPut32(trailer, 20,
           static_cast<unsigned long>(static_cast<long>(content.size()) + lengthDelta));
    uint32_t crc = zeroCrc ? 0 : SToCrc32(content.data(), static_cast<int32_t>(content.size()));
    TPut32(trailer, 28, crc);
    return content + trailer;
}

std::string ReadAll(SPieceFile* piece, uint32_t block)
{
    std::string all;
    std::vector<char> buffer(block);
    uint32_t count = 0;
    // Unlike SPakfile::ReadFile, Read returns 0 at the end, so the result alone ends the loop; the
    // check after it wants the count cleared as well.
    while (SPieceFile::Read(piece, buffer.data(), block, &count))
        all.append(buffer.data(), count);
    EXPECT_EQ(count, 0u);
    return all;
}

TEST(SPieceFileTest, ReadsTheContentWithoutTheTrailer)
{
    TTempDir dir;
    const std::string content = TSampleText(50, 2);
    const std::string path = dir / "p.ssk";
    TWriteFileBytes(path, MakePiece(content));
    SPieceFile* piece = SPieceFile::Open(path.c_str());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(SPieceFile::GetSize(piece), 50u);
    EXPECT_EQ(SPieceFile::GetCrc(piece), SToCrc32(content.data(), 50));
    EXPECT_EQ(SPieceFile::Tell(piece), 0);
    // 50 bytes in blocks of 7 take seven full reads and a last one of a single byte.
    EXPECT_EQ(ReadAll(piece, 7), content);

    char buffer[100];
    uint32_t count = 9;
    EXPECT_EQ(SPieceFile::Seek(piece, 10, 0), 10);
    // 100 bytes are asked for and the 40 that remain come back; the read must not run on into the
    // trailer.
    EXPECT_EQ(SPieceFile::Read(piece, buffer, 100, &count), 1);
    EXPECT_EQ(std::string(buffer, count), content.substr(10));
    // Origin 2 counts from the end of the content, 50, not from the end of the 82-byte file.
    EXPECT_EQ(SPieceFile::Seek(piece, 0, 2), 50);
    EXPECT_EQ(SPieceFile::Tell(piece), 50);
    EXPECT_EQ(SPieceFile::Read(piece, buffer, 100, &count), 0);
    EXPECT_EQ(count, 0u);
    // Past the content, inside the trailer or beyond: nothing comes back.
    EXPECT_EQ(SPieceFile::Seek(piece, 5, 2), 55);
    EXPECT_EQ(SPieceFile::Read(piece, buffer, 100, &count), 0);
    EXPECT_EQ(SPieceFile::Seek(piece, 40, 0), 40);
    // Origin 1 adds to the current position, 40 + 5.
    EXPECT_EQ(SPieceFile::Seek(piece, 5, 1), 45);
    // The count pointer may be null.
    EXPECT_EQ(SPieceFile::Read(piece, buffer, 100, nullptr), 1);
    // An unknown origin is answered with -1.
    EXPECT_EQ(SPieceFile::Seek(piece, 0, 7), -1);
    SPieceFile::Close(piece);
}

TEST(SPieceFileTest, AnEmptyPieceOpensButNeverVerifies)
{
    TTempDir dir;
    const std::string path = dir / "empty.ssk";
    TWriteFileBytes(path, MakePiece(""));
    ASSERT_EQ(TReadFileBytes(path).size(), 32u);
    SPieceFile* piece = SPieceFile::Open(path.c_str());
    // A file that is nothing but a trailer is the smallest that opens.
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(SPieceFile::GetSize(piece), 0u);
    char byte;
    EXPECT_EQ(SPieceFile::Read(piece, &byte, 1, nullptr), 0);
    SPieceFile::Close(piece);
    // Its CRC field must be nonzero, and the CRC-32 of no bytes is 0.
    EXPECT_EQ(SPieceFile::Verify(path.c_str()), 0);
}

TEST(SPieceFileTest, DamagedTrailersDoNotOpen)
{
    TTempDir dir;
    const std::string content = "piece content";
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Each case breaks one rule that Open checks, so neither Open nor Verify may accept it. The
    // fourth is one byte short of a trailer.
    const Case cases[] = {
        {"length one short", MakePiece(content, -1)},
        {"length one long", MakePiece(content, 1)},
        {"wrong magic", MakePiece(content, 0, false, "KPTW")},
        {"shorter than a trailer", MakePiece("").substr(0, 31)},
        {"empty file", ""},
    };
    for (const Case& c : cases)
    {
        TWriteFileBytes(dir / "bad.ssk", c.bytes);
        EXPECT_EQ(SPieceFile::Open((dir / "bad.ssk").c_str()), nullptr) << c.what;
        EXPECT_EQ(SPieceFile::Verify((dir / "bad.ssk").c_str()), 0) << c.what;
    }
    EXPECT_EQ(SPieceFile::Open((dir / "missing.ssk").c_str()), nullptr);
    EXPECT_EQ(SPieceFile::Open(dir.Path().c_str()), nullptr); // a folder
    EXPECT_EQ(SPieceFile::Open(nullptr), nullptr);
}

TEST(SPieceFileTest, VerifyChecksTheContentCrc)
{
    TTempDir dir;
    const std::string content = TSampleText(20000, 5); // three blocks
    const std::string path = dir / "v.ssk";
    TWriteFileBytes(path, MakePiece(content));
    EXPECT_EQ(SPieceFile::Verify(path.c_str()), 1);

    std::string changed = MakePiece(content);
    // One flipped bit leaves the length and magic right, so only the computed CRC can reveal it.
    changed[12345] ^= 1;
    TWriteFileBytes(path, changed);
    EXPECT_EQ(SPieceFile::Verify(path.c_str()), 0);

    // The content is sound, but a CRC field of 0 is refused in itself.
    TWriteFileBytes(path, MakePiece(content, 0, true));
    EXPECT_EQ(SPieceFile::Verify(path.c_str()), 0);
    EXPECT_EQ(SPieceFile::Verify(nullptr), 0);
}

TEST(SPieceFileTest, NullPiecesAnswerZero)
{
    char byte;
    uint32_t count = 3;
    EXPECT_EQ(SPieceFile::Read(nullptr, &byte, 1, &count), 0);
    // The count is cleared even without a piece, so the earlier 3 does not remain.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(SPieceFile::GetSize(nullptr), 0u);
    EXPECT_EQ(SPieceFile::GetCrc(nullptr), 0u);
    EXPECT_EQ(SPieceFile::Seek(nullptr, 4, 0), 0);
    EXPECT_EQ(SPieceFile::Tell(nullptr), 0);
    SPieceFile::Close(nullptr);
}
} // namespace
