/*
 * Builds a temporary folder with one entry for each way a file can be unreadable, then checks that
 * SFileReadFault returns the matching reason, or an empty text when the file can be read.
 */
#include "engine/base/system/SFileReadFault.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
TEST(SFileReadFaultTest, SaysWhyAFileCannotBeRead)
{
    TTempDir dir;
    TWriteFileBytes(dir / "good.txt", "bytes");
    TWriteFileBytes(dir / "empty.txt", "");
    ASSERT_TRUE(std::filesystem::create_directory(dir / "folder"));
    ASSERT_EQ(0, mkfifo((dir / "pipe").c_str(), 0600));
    TWriteFileBytes(dir / "locked.txt", "bytes");
    // The permissions go last: without them the bytes could not be written by an ordinary user.
    ASSERT_EQ(0, chmod((dir / "locked.txt").c_str(), 0));
    struct Case
    {
        std::string path;
        std::string fault;
    };
    // A path below a regular file counts as missing, as does an empty path, so a caller sees one
    // reason for them all.
    std::vector<Case> cases = {
        {dir / "good.txt", ""},
        {dir / "missing.txt", "is missing"},
        {dir / "good.txt/below", "is missing"},
        {"", "is missing"},
        {dir / "empty.txt", "is empty"},
        {dir / "folder", "is a folder, not a file"},
        // Asked without opening it: a pipe would wait for a writer.
        {dir / "pipe", "is not a regular file"},
    };
    // The superuser reads what the permissions forbid: the system answers for it.
    cases.push_back(
        {dir / "locked.txt", geteuid() == 0 ? "" : "cannot be opened: Permission denied"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SFileReadFault(c.path.c_str()), c.fault);
    }
    EXPECT_EQ(SFileReadFault(nullptr), "is missing");
}
} // namespace
