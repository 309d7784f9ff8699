/*
 * Crashes a real child process and checks what is left on disk. The test lays out a data folder
 * with a version file and an empty dump folder, starts this same executable in crash mode and
 * waits for it to die of SIGSEGV. It then expects a single archive in the dump folder and the
 * report lines, in order, in the client log beside that folder. The program's main has to
 * recognise the crash and report modes before it starts the tests, or the child would run the
 * tests again.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/base/support/TTempDir.h"

extern char** environ;

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts this program as a crashing child on `folder` and returns its wait status.
int RunCrashReportChild(const std::string& folder)
{
    // The argument list holds pointers into these strings, so they must live until the spawn call
    // returns.
    std::vector<std::string> words = {"/proc/self/exe", "tvk-crash", folder};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments.data(), environ) != 0)
        return -1;
    int status = 0;
    // A wait that a signal cuts short is started again.
    while (waitpid(child, &status, 0) < 0)
    {
    }
    return status;
}

// Gives the names in the archive's own order; an archive that cannot be opened gives an empty
// list.
std::vector<std::string> EntryNames(const std::string& path)
{
    std::vector<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr)
        return names;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip))
    {
        char name[512];
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof(name), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        names.push_back(name);
    }
    unzClose(zip);
    return names;
}
} // namespace

TEST(SCrashReportProcess, CrashedChildLeavesACrashArchiveAndTheReportLines)
{
    TTempDir dir;
    const std::string dmp = dir / "dmp";
    ASSERT_EQ(0, mkdir(dmp.c_str(), 0700));
    std::ofstream(dir / "version.ini") << "[Version]\r\nMajorVersion=1\r\nMinorVersion=2\r\n"
                                          "RevisionVersion=3\r\nBuildVersion=4\r\n";

    const int status = RunCrashReportChild(dmp);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    // Only the archive is left: "<version>_<checksum>_<account>_<dump id>.dmpios.zip".
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dmp))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(1u, names.size());
    // The child sets its account to "a/b", which becomes "a_b" in the file name.
    const std::string prefix = "1_2_3_4_" + std::to_string(SToCrc32("abc", 3)) + "_a_b_";
    const std::string suffix = ".dmpios.zip";
    const std::string& file = names[0];
    ASSERT_EQ(0u, file.find(prefix)) << file;
    // The dump id is new for each crash, so only its length of 36 characters is checked.
    ASSERT_EQ(prefix.size() + 36 + suffix.size(), file.size()) << file;
    EXPECT_EQ(suffix, file.substr(file.size() - suffix.size()));
    // Cutting four characters removes ".zip"; the rest is the stem of both entries.
    const std::string name = file.substr(0, file.size() - 4);
    EXPECT_EQ((std::vector<std::string>{name + ".dmp", name + ".log"}),
              EntryNames(dmp + "/" + file));

    const std::string log = ReadWhole(dir / "gameclient.log");
    const char* const lines[] = {
        "Crash report:.......................................\n",
        "MODEL: iPhone7,2\n",
        "VERSION.RELEASE: Linux 9.0\n",
        "DeviceId(IMEI) = abc\n",
        "Memory:",
        "DiskSpaceLeft:",
        "JailBreak:Not yet\n",
    };
    size_t from = 0;
    for (const char* line : lines)
    {
        const size_t at = log.find(line, from);
        ASSERT_NE(std::string::npos, at) << line;
        from = at;
    }
}
