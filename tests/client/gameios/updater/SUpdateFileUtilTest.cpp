/*
 * Exercises the updater's helpers that decide whether a path lies inside a folder, split paths,
 * compute CRC-32 and move a file onto a target. Tests that need the disk build a small tree in
 * their own TTempDir, so they share no files and can run in any order. Besides return values they
 * check what the outputs hold after a failure and which files a move leaves behind.
 */
#include "client/gameios/updater/SUpdateFileUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/gameios/updater/TUpdaterFixture.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
constexpr uint32_t CHECK_TEXT_CRC = 3421780262u; // CRC-32 of "123456789"

// Directory iteration has no defined order, so the names are sorted before they are compared with
// a literal list.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SUpdateFileUtilTest, AParentIsInsideOnlyWithItsLinksResolved)
{
    TTempDir dir;
    const std::string data = dir / "data";
    std::filesystem::create_directories(data + "/real/deep");
    std::filesystem::create_directories(dir / "outside");
    // The four links cover the ways a path can mislead: one inside data leads out of it, one stays
    // within it, one has no target, and one outside is a second name for data itself. The relative
    // target "real" resolves from the folder holding the link, which is data.
    ASSERT_EQ(symlink((dir / "outside").c_str(), (data + "/away").c_str()), 0);
    ASSERT_EQ(symlink("real", (data + "/alias").c_str()), 0);
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (data + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink(data.c_str(), (dir / "datalink").c_str()), 0);
    struct Case
    {
        std::string path;
        std::string base;
        int32_t inside;
    };
    // Text alone does not decide: data/away/a.txt begins with data yet ends up in outside, while
    // datalink/real/a.txt does not and is still inside. Folders that do not exist yet, as in
    // new/er, are accepted. In new/../../a.txt the first ".." returns to data and the second
    // leaves it, giving 0. The dataX case fails a bare prefix comparison, which would take it for
    // a child of data.
    const Case cases[] = {
        {data + "/a.txt", data, 1},
        {data + "/real/deep/a.txt", data, 1},
        {data + "/new/er/a.txt", data, 1},
        {data + "/alias/deep/a.txt", data, 1},
        {data + "/alias/new/a.txt", data, 1},
        {dir / "datalink/real/a.txt", data, 1},
        {data + "/real/a.txt", dir / "datalink", 1},
        {data + "/away/a.txt", data, 0},
        {data + "/away/new/a.txt", data, 0},
        {data + "/dangling/a.txt", data, 0},
        {data + "/new/../../a.txt", data, 0},
        {data + "/real/../../a.txt", data, 0},
        {data + "/a.txt", dir / "missing", 0},
        {dir / "dataX/a.txt", data, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SIsParentInside(c.path.c_str(), c.base.c_str()), c.inside) << c.path;
    EXPECT_EQ(SIsParentInside(nullptr, data.c_str()), 0);
    EXPECT_EQ(SIsParentInside(data.c_str(), nullptr), 0);
}

TEST(SUpdateFileUtilTest, SplitPathAtTheLastSlash)
{
    struct Case
    {
        const char* path;
        int32_t result;
        const char* folder;
        const char* name;
    };
    // Only the last slash counts, and it belongs to neither part, so "/x" has an empty folder and
    // "dir/" an empty name. Without a slash the call returns 0 and both outputs keep "unset".
    const Case cases[] = {
        {"a/b/c.txt", 1, "a/b", "c.txt"}, {"/x", 1, "", "x"},
        {"dir/", 1, "dir", ""},           {"http://host/list.spk", 1, "http://host", "list.spk"},
        {"noslash", 0, "unset", "unset"}, {"", 0, "unset", "unset"},
    };
    for (const Case& c : cases)
    {
        std::string folder = "unset";
        std::string name = "unset";
        EXPECT_EQ(SSplitPath(c.path, &folder, &name), c.result) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
    std::string name;
    // An output the caller does not want may be null; the other one is still filled.
    EXPECT_EQ(SSplitPath("a/b", nullptr, &name), 1);
    EXPECT_EQ(name, "b");
    EXPECT_EQ(SSplitPath(nullptr, nullptr, nullptr), 0);
}

TEST(SUpdateFileUtilTest, CrcOfFilesAndBuffers)
{
    TTempDir dir;
    TWriteFileBytes(dir / "check", "123456789");
    TWriteFileBytes(dir / "empty", "");
    struct Case
    {
        std::string path;
        int32_t result;
        uint32_t crc;
    };
    const Case cases[] = {
        {dir / "check", 1, CHECK_TEXT_CRC},
        {dir / "empty", 1, 0},
        {dir / "missing", 0, 0},
        {dir.Path(), 0, 0}, // a folder cannot be read to its length
    };
    for (const Case& c : cases)
    {
        // The start value 77 shows that a failure also writes the output, setting it to 0. An
        // empty file has CRC 0 as well, so only the return value tells it from a missing one.
        uint32_t crc = 77;
        EXPECT_EQ(SCalcFileCrc32(c.path.c_str(), &crc), c.result) << c.path;
        EXPECT_EQ(crc, c.crc) << c.path;
    }
    EXPECT_EQ(SCalcBufferCrc32("123456789", 9), CHECK_TEXT_CRC);
    EXPECT_EQ(SCalcBufferCrc32("", 0), 0u);
    // The file and buffer forms agree on a file larger than one read block.
    std::string big(100000, '\0');
    // The bytes run 3, 10, 17 and so on, wrapping at 256, which gives varied content that is the
    // same on each run.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + 3);
    TWriteFileBytes(dir / "big", big);
    uint32_t crc = 0;
    ASSERT_EQ(SCalcFileCrc32((dir / "big").c_str(), &crc), 1);
    EXPECT_EQ(crc, SCalcBufferCrc32(big.data(), big.size()));
}

TEST(SUpdateFileUtilTest, CopyKeepsTheModeAndOwnerOfTheReplacedFile)
{
    TTempDir dir;
    const std::string source = dir / "source.bin";
    const std::string target = dir / "place/target.bin";
    std::filesystem::create_directories(dir / "place");
    TWriteFileBytes(source, "new content");
    TWriteFileBytes(target, "old");
    // The two modes are set explicitly, independent of the umask, and differ, so the final 0644
    // can only have come from the replaced file and not from the source's 0600.
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(chmod(source.c_str(), 0600), 0);
    // Giving a file to another user needs root, so ownership is set and checked only then.
    const bool root = geteuid() == 0;
    if (root)
    {
        ASSERT_EQ(chown(target.c_str(), 1234, 4321), 0);
    }

    ASSERT_EQ(SMoveFileKeepMode(source.c_str(), target.c_str(), SMOVE_FILE_COPY), 1);

    EXPECT_EQ(TReadFileBytes(target), "new content");
    // Copy mode is still a move: the source is gone after success.
    EXPECT_FALSE(std::filesystem::exists(source));
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    if (root)
    {
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 4321u);
    }
    // A leftover temporary file beside the target would show up here as a second entry.
    EXPECT_EQ(Entries(dir / "place"), std::vector<std::string>{"target.bin"});
}

TEST(SUpdateFileUtilTest, CopyAndRenameCreateTheTargetFolders)
{
    TTempDir dir;
    for (int32_t mode : {SMOVE_FILE_COPY, 1})
    {
        SCOPED_TRACE(mode);
        const std::string source = dir / "source.bin";
        // The mode is part of the folder name, so the second pass also meets a target folder that
        // does not exist yet.
        const std::string target = dir / ("a/b" + std::to_string(mode) + "/file.bin");
        // Written anew in each pass because a successful move removes the source.
        TWriteFileBytes(source, "payload");
        ASSERT_EQ(SMoveFileKeepMode(source.c_str(), target.c_str(), mode), 1);
        EXPECT_EQ(TReadFileBytes(target), "payload");
        EXPECT_FALSE(std::filesystem::exists(source));
    }
    // A target without a folder part is refused.
    TWriteFileBytes(dir / "source.bin", "payload");
    EXPECT_EQ(SMoveFileKeepMode((dir / "source.bin").c_str(), "file.bin", SMOVE_FILE_COPY), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "source.bin"));
}

TEST(SUpdateFileUtilTest, FailedCopyLeavesTheOldTargetAndNoTemporaryFile)
{
    TTempDir dir;
    const std::string target = dir / "place/target.bin";
    std::filesystem::create_directories(dir / "place");
    std::filesystem::create_directories(dir / "folder");
    TWriteFileBytes(target, "old content");
    // /proc/self/mem opens as a regular file but fails its first read.
    const std::string sources[] = {"/proc/self/mem", dir / "folder", dir / "missing"};
    // The three sources fail in different ways, the first only after a successful open. All passes
    // share one target, so its old content has to survive every attempt.
    for (const std::string& source : sources)
    {
        SCOPED_TRACE(source);
        EXPECT_EQ(SMoveFileKeepMode(source.c_str(), target.c_str(), SMOVE_FILE_COPY), 0);
        EXPECT_EQ(TReadFileBytes(target), "old content");
        EXPECT_EQ(Entries(dir / "place"), std::vector<std::string>{"target.bin"});
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST(SUpdateFileUtilTest, CopyOntoItselfKeepsTheFile)
{
    TTempDir dir;
    const std::string path = dir / "same.bin";
    TWriteFileBytes(path, "kept");
    // Source and target are the same file, so copying and then deleting the source would destroy
    // the only copy. The call has to report success and leave the file in place.
    EXPECT_EQ(SMoveFileKeepMode(path.c_str(), path.c_str(), SMOVE_FILE_COPY), 1);
    EXPECT_EQ(TReadFileBytes(path), "kept");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"same.bin"});
}
} // namespace
