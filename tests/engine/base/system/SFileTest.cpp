/*
 * Exercises file access by descriptor against real files in a temporary folder that each test gets
 * anew. The static functions take and return plain descriptors, with -1 for none, so a test opens
 * one, checks it, uses it and closes it itself. Reads and writes report success in their result
 * and the byte count through a reference, and the tests pin down both, also on failure. The last
 * test covers the object form, which owns the descriptor handed to it.
 */
#include "engine/base/system/SFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// The mask drops the file type bits from st_mode and keeps the permission, setuid, setgid and
// sticky bits. A failed stat gives 0, which matches none of the expected values, so a missing file
// fails the check.
mode_t Permissions(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Runs with umask 0 so that the permissions asked for are the ones given.
class SFileTest : public ::testing::Test
{
protected:
    // umask returns the mask it replaces. The mask belongs to the whole process, so TearDown must
    // put it back or later tests would create files under mask 0.
    void SetUp() override { m_oldMask = umask(0); }
    void TearDown() override { umask(m_oldMask); }

    TTempDir m_dir;

private:
    mode_t m_oldMask = 0;
};

TEST_F(SFileTest, CreateModeBits)
{
    std::string plain = m_dir / "plain";
    int32_t file = SFile::Create(plain.c_str(), SFile::MODE_WRITE);
    ASSERT_NE(file, -1);
    SFile::Close(file);
    EXPECT_EQ(Permissions(plain), 0664u);

    std::string exec = m_dir / "exec";
    file = SFile::Create(exec.c_str(), SFile::MODE_EXEC);
    ASSERT_NE(file, -1);
    SFile::Close(file);
    EXPECT_EQ(Permissions(exec), 0775u);

    // An existing file: refused without bit 8, emptied with it.
    TWriteFileBytes(plain, "old bytes");
    EXPECT_EQ(SFile::Create(plain.c_str(), SFile::MODE_WRITE), -1);
    EXPECT_EQ(TReadFileBytes(plain), "old bytes");
    file = SFile::Create(plain.c_str(), SFile::MODE_TRUNCATE | SFile::MODE_WRITE);
    ASSERT_NE(file, -1);
    EXPECT_EQ(SFile::GetFileLength(file), 0);
    SFile::Close(file);

    EXPECT_EQ(SFile::Create(nullptr, 0), -1);
}

TEST_F(SFileTest, OpenModeBits)
{
    std::string path = m_dir / "data";
    EXPECT_EQ(SFile::Open(path.c_str(), 0), -1); // never creates
    EXPECT_EQ(SFile::Open(path.c_str(), SFile::MODE_WRITE), -1);
    // Neither refused open may leave a file behind, even the one that asked for writing.
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_EQ(SFile::Open(nullptr, 0), -1);

    TWriteFileBytes(path, "abcdef");
    // Mode 8 alone opens read only and keeps the bytes: writing fails.
    int32_t file = SFile::Open(path.c_str(), SFile::MODE_TRUNCATE);
    ASSERT_NE(file, -1);
    // Starts at 99 so that the 0 expected below proves the failed write set the count itself.
    uint32_t count = 99;
    EXPECT_EQ(SFile::Write(file, "x", 1, count), 0);
    EXPECT_EQ(count, 0u);
    SFile::Close(file);
    EXPECT_EQ(TReadFileBytes(path), "abcdef");

    // Mode 2 writes in place; mode 10 truncates.
    file = SFile::Open(path.c_str(), SFile::MODE_WRITE);
    ASSERT_NE(file, -1);
    // The write starts at offset 0 and replaces two of the six bytes, so "abcdef" becomes "XYcdef"
    // and the tail survives.
    EXPECT_EQ(SFile::Write(file, "XY", 2, count), 1);
    EXPECT_EQ(count, 2u);
    SFile::Close(file);
    EXPECT_EQ(TReadFileBytes(path), "XYcdef");
    file = SFile::Open(path.c_str(), SFile::MODE_WRITE | SFile::MODE_TRUNCATE);
    ASSERT_NE(file, -1);
    EXPECT_EQ(SFile::GetFileLength(file), 0);
    SFile::Close(file);
}

TEST_F(SFileTest, ReadSeekAndEndOfFile)
{
    std::string path = m_dir / "data";
    TWriteFileBytes(path, "0123456789");
    int32_t file = SFile::Open(path.c_str(), 0);
    ASSERT_NE(file, -1);
    EXPECT_EQ(SFile::GetFileLength(file), 10);
    EXPECT_EQ(SFile::IsEOF(file), 0);

    char buffer[16] = {};
    uint32_t count = 0;
    EXPECT_EQ(SFile::Read(file, buffer, 4, count), 1);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(SFile::GetPosition(file), 4);

    // Origin 2 counts from the end: 10 - 2 = 8. Two bytes are left, so the next read asks for 16,
    // gets 2 and still succeeds; only a read that gets nothing returns 0.
    EXPECT_EQ(SFile::Seek(file, 2, -2), 8);
    EXPECT_EQ(SFile::Read(file, buffer, 16, count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(SFile::IsEOF(file), 1);
    count = 7;
    EXPECT_EQ(SFile::Read(file, buffer, 16, count), 0); // at the end
    EXPECT_EQ(count, 0u);

    // Origin 0 counts from the start and origin 1 from the current position: 3, then 3 + 2 = 5.
    // The refused origin is followed by an absolute seek, which may go beyond the 10 bytes.
    EXPECT_EQ(SFile::Seek(file, 0, 3), 3);
    EXPECT_EQ(SFile::Seek(file, 1, 2), 5);
    EXPECT_EQ(SFile::Seek(file, 3, 0), -1); // no such origin
    EXPECT_EQ(SFile::Seek(file, 0, 20), 20);
    EXPECT_EQ(SFile::IsEOF(file), 1); // past the end

    // A null buffer leaves the count alone.
    count = 7;
    EXPECT_EQ(SFile::Read(file, nullptr, 4, count), 0);
    EXPECT_EQ(count, 7u);
    SFile::Close(file);
}

TEST_F(SFileTest, NoFileDescriptor)
{
    // The 7 must survive both calls: with no descriptor the count is not touched, unlike a write
    // that fails on an open one, which sets it to 0.
    uint32_t count = 7;
    char buffer[4];
    EXPECT_EQ(SFile::Read(-1, buffer, 4, count), 0);
    EXPECT_EQ(SFile::Write(-1, buffer, 4, count), 0);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(SFile::Seek(-1, 0, 0), -1);
    EXPECT_EQ(SFile::GetPosition(-1), -1);
    EXPECT_EQ(SFile::GetFileLength(-1), -1);
    EXPECT_EQ(SFile::IsEOF(-1), 1);
    SFile::Close(-1);
}

TEST_F(SFileTest, FileLengthByPath)
{
    std::string path = m_dir / "data";
    EXPECT_EQ(SFileGetFileLength(path.c_str()), -1);
    EXPECT_EQ(SFileGetFileLength(nullptr), -1);
    TWriteFileBytes(path, "12345");
    EXPECT_EQ(SFileGetFileLength(path.c_str()), 5);
}

TEST_F(SFileTest, ObjectClosesItsDescriptor)
{
    std::string path = m_dir / "data";
    TWriteFileBytes(path, "x");
    int32_t descriptor = -1;
    {
        // The inner scope ends the object's life before the descriptor is checked.
        SFile file;
        EXPECT_EQ(file.GetDescriptor(), -1);
        descriptor = SFile::Open(path.c_str(), 0);
        ASSERT_NE(descriptor, -1);
        file.SetDescriptor(descriptor);
    }
    // fcntl fails with EBADF when the number is not an open descriptor. No file may be opened
    // between the scope's end and this check, since the system could hand out the same number
    // again.
    errno = 0;
    EXPECT_EQ(fcntl(descriptor, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}
} // namespace
