/*
 * Checks reading a whole text file into memory and writing one back. Loading hands out a
 * zero-terminated buffer with its length. Saving creates folders, replaces old content and must
 * leave the old file intact if the write fails. Helper functions using plain streams prepare and
 * inspect the files, so a test does not rely on the code it checks.
 */
#include "engine/base/pak/STextFile.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/core/SMemory.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Binary mode keeps CR LF as stored. A file that cannot be opened also reads as "".
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(STextFileTest, LoadsWholeFilesZeroTerminated)
{
    TTempDir dir;
    // Sizes at and around the buffer unit: the terminator always has room.
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(8193)})
    {
        std::string bytes(size, 'q');
        WriteAll(dir / "f.txt", bytes);
        // A start value no case uses shows that the length is stored even for an empty file.
        size_t length = 12345;
        char* text = STextFile::Load((dir / "f.txt").c_str(), &length);
        ASSERT_NE(text, nullptr) << size;
        EXPECT_EQ(length, size);
        EXPECT_EQ(std::string(text), bytes);
        // The caller owns the loaded buffer and frees it with SCFree.
        SCFree(text);
    }
    EXPECT_EQ(STextFile::Load((dir / "missing.txt").c_str(), nullptr), nullptr);
    EXPECT_EQ(STextFile::Load(dir.Path().c_str(), nullptr), nullptr); // a folder
    EXPECT_EQ(STextFile::Load(nullptr, nullptr), nullptr);
}

TEST(STextFileTest, SavesIntoNewFoldersAndReplaces)
{
    TTempDir dir;
    std::string path = dir / "a/b/c.txt";
    EXPECT_EQ(STextFile::Save(path.c_str(), "longer text", 11), 1);
    EXPECT_EQ(ReadAll(path), "longer text");
    // The shorter text must not leave the tail of the longer one behind.
    EXPECT_EQ(STextFile::Save(path.c_str(), "short", 5), 1);
    EXPECT_EQ(ReadAll(path), "short");
    // Nothing to write: the file is left empty and the result is 0.
    EXPECT_EQ(STextFile::Save(path.c_str(), "", 0), 0);
    EXPECT_EQ(ReadAll(path), "");
    EXPECT_EQ(STextFile::Save((dir / "a/b").c_str(), "x", 1), 0); // a folder
    EXPECT_EQ(STextFile::Save(nullptr, "x", 1), 0);
}

TEST(STextFileTest, AFailedSaveKeepsTheOldFileWhole)
{
    TTempDir dir;
    std::string path = dir / "settings.ini";
    const std::string oldText = "[Old]\r\nkey=value\r\n";
    const std::string newText = "[New]\r\nlonger=text\r\n";
    ASSERT_EQ(STextFile::Save(path.c_str(), oldText.data(), oldText.size()), 1);
    // Writes stop after 8 bytes: the new text is cut short on the disk.
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered; the hard one stays, so the old value can be restored.
    rlimit small = old;
    small.rlim_cur = 8;
    // By default SIGXFSZ would end the process. Ignored, it lets the write fail with an error
    // instead.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int32_t result = STextFile::Save(path.c_str(), newText.data(), newText.size());
    // The limit covers the whole process, so it is lifted before any check can write output.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(path), oldText);
    // Nothing is left beside it.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}
} // namespace
