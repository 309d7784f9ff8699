/*
 * Checks the crash handler from the outside: a second copy of this test program is started, dies
 * by a signal, and the parent reads its wait status and the .dmp and .report files it left in a
 * temporary folder. The two files of one crash share their stem, the dump id, so the name of the
 * dump leads to its report. The last three tests call the handler inside this process without
 * crashing it; the install test uninstalls again, because signal actions belong to the whole
 * process.
 */
#include "platform/crash/SPlatformCrashHandler.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"

// POSIX leaves this declaration to the program. Through it the child gets the parent's
// environment.
extern char** environ;

namespace
{
// A file that cannot be opened gives an empty text, so a missing report fails where its content is
// compared.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives the matching names with the ending cut off: "ab.dmp" with ".dmp" gives "ab". A name that
// is nothing but the ending is left out, as its stem would be empty.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> found;
    // The iterator throws when the folder is missing, which gtest counts as a failure of the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(name.substr(0, name.size() - ending.size()));
    }
    return found;
}

// Starts this test program as a crashing child and returns its wait status.
int RunCrashingChild(const std::string& how, const std::string& folder, const std::string& account)
{
    // The strings are owned here and `arguments` only points into them, so `words` must not change
    // once the pointers are taken. No shell splits the arguments: "player one" arrives as one.
    std::vector<std::string> words = {"/proc/self/exe", "tvk-crash", how, folder, account};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    // The argument list has no count; posix_spawn finds its end by this null pointer.
    arguments.push_back(nullptr);
    pid_t child = 0;
    // Until the exec the new process still runs this program, so the link leads to the same
    // executable. The -1 for a failed spawn is not taken for a death by signal: WIFSIGNALED is
    // false for it, and the callers' assertion stops the test.
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments.data(), environ) != 0)
        return -1;
    int status = 0;
    // A wait interrupted by a signal returns -1 and is tried again.
    while (waitpid(child, &status, 0) < 0)
    {
    }
    // This is the raw wait status, to be read with WIFSIGNALED and WTERMSIG; it is not an exit
    // code.
    return status;
}
} // namespace

TEST(SPlatformCrashHandlerTest, CrashLeavesOneDumpRunsTheReportAndDiesByItsSignal)
{
    struct Case
    {
        const char* How;
        int Signal;
        const char* Name;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}, {"fpe", SIGFPE, "SIGFPE"},
        {"ill", SIGILL, "SIGILL"},    {"bus", SIGBUS, "SIGBUS"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.How);
        // A new folder for each case, so the one dump found below can only be this child's.
        TTempDir dir;
        const int status = RunCrashingChild(item.How, dir.Path(), "player one");
        // The parent must see a death by signal. A handler that wrote its dump and then simply
        // exited would fail here.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(item.Signal, WTERMSIG(status));

        const std::vector<std::string> dumps = FilesEndingIn(dir.Path(), ".dmp");
        ASSERT_EQ(1u, dumps.size());
        // The stem is the dump id, held to the same 36 characters as GetDumpId in the install
        // test.
        EXPECT_EQ(36u, dumps[0].size());
        const std::string dump = ReadFile(dir / (dumps[0] + ".dmp"));
        // Position 0 means that the dump begins with this header. For "segv" on Linux its second
        // line reads "signal: 11 SIGSEGV".
        EXPECT_EQ(0u, dump.find(std::string("Tolvek crash dump\nsignal: ") +
                                std::to_string(item.Signal) + " " + item.Name + "\n"))
            << dump;
        EXPECT_NE(std::string::npos, dump.find("\nbacktrace:\n")) << dump;

        // The report process ran with the dump's id and the texts set before the crash.
        EXPECT_EQ("id=" + dumps[0] +
                      "\ntext0=player one\ntext1=second text\ntext2=\ntext3=\ntext4=\n",
                  ReadFile(dir / (dumps[0] + ".report")));
    }
}

TEST(SPlatformCrashHandlerTest, DumpNamesTheFaultingAddress)
{
    TTempDir dir;
    const int status = RunCrashingChild("segv", dir.Path(), "acc");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    const std::vector<std::string> dumps = FilesEndingIn(dir.Path(), ".dmp");
    ASSERT_EQ(1u, dumps.size());
    const std::string dump = ReadFile(dir / (dumps[0] + ".dmp"));
    // The child is expected to fault at address 0x10, written with leading zeros to 16 digits. The
    // line breaks on both sides make it a whole line, so a longer number cannot match.
    EXPECT_NE(std::string::npos, dump.find("\naddress: 0x0000000000000010\n")) << dump;
    // The value depends on where the program was loaded, so only the start of the line is
    // compared.
    EXPECT_NE(std::string::npos, dump.find("\npc: 0x")) << dump;
}

TEST(SPlatformCrashHandlerTest, DumpFolderDeletedSinceTheInstallIsMadeAgain)
{
    TTempDir dir;
    const std::string folder = dir / "dmp";
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const int status = RunCrashingChild("segv-folder-gone", folder, "acc");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    // Listing would throw if the folder were still gone, so this line already needs it to be back.
    const std::vector<std::string> dumps = FilesEndingIn(folder, ".dmp");
    ASSERT_EQ(1u, dumps.size());
    EXPECT_NE(std::string::npos, ReadFile(folder + "/" + dumps[0] + ".report").find("text0=acc"));
}

TEST(SPlatformCrashHandlerTest, StackOverflowIsReportedFromTheAlternateStack)
{
    TTempDir dir;
    const int status = RunCrashingChild("overflow", dir.Path(), "deep");
    ASSERT_TRUE(WIFSIGNALED(status));
    // The signal alone proves little here: with the stack used up, the kernel has no room for a
    // handler's frame and kills the process with SIGSEGV anyway. Only a handler on a stack of its
    // own can leave the dump and the report checked below.
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    const std::vector<std::string> dumps = FilesEndingIn(dir.Path(), ".dmp");
    ASSERT_EQ(1u, dumps.size());
    EXPECT_NE(std::string::npos, ReadFile(dir / (dumps[0] + ".report")).find("text0=deep"));
}

TEST(SPlatformCrashHandlerTest, InstallRefusesASecondInstallAndBadFolders)
{
    TTempDir dir;
    // Each refused install must leave no trace: not installed, and an id that is an empty text,
    // not null.
    EXPECT_EQ(0u, SPlatformCrashHandler::Install(""));
    EXPECT_EQ(0u, SPlatformCrashHandler::Install(nullptr));
    EXPECT_EQ(0u, SPlatformCrashHandler::Install(std::string(2000, 'a').c_str()));
    EXPECT_EQ(0u, SPlatformCrashHandler::IsInstalled());
    EXPECT_STREQ("", SPlatformCrashHandler::GetDumpId());

    // A null new action only reads the present one, here before Install replaces it.
    struct sigaction before;
    sigaction(SIGSEGV, nullptr, &before);
    ASSERT_EQ(1u, SPlatformCrashHandler::Install(dir.Path().c_str()));
    EXPECT_EQ(1u, SPlatformCrashHandler::IsInstalled());
    EXPECT_EQ(36u, strlen(SPlatformCrashHandler::GetDumpId()));
    // The same folder is refused too; an install has to be undone before the next.
    EXPECT_EQ(0u, SPlatformCrashHandler::Install(dir.Path().c_str()));
    SPlatformCrashHandler::Uninstall();
    EXPECT_EQ(0u, SPlatformCrashHandler::IsInstalled());
    // The action found at Install is back.
    struct sigaction after;
    sigaction(SIGSEGV, nullptr, &after);
    // On Linux sa_handler and sa_sigaction share their storage, so this also compares a default
    // action.
    EXPECT_EQ(reinterpret_cast<void*>(before.sa_sigaction),
              reinterpret_cast<void*>(after.sa_sigaction));
}

TEST(SPlatformCrashHandlerTest, ReportTextsMustFitAndNameASlot)
{
    // Slots run from 0 to 4, matching text0 to text4 in the report.
    EXPECT_EQ(1u, SPlatformCrashHandler::SetReportText(3, "fits"));
    EXPECT_EQ(1u, SPlatformCrashHandler::SetReportText(4, "fits"));
    EXPECT_EQ(0u, SPlatformCrashHandler::SetReportText(5, "no slot"));
    EXPECT_EQ(0u, SPlatformCrashHandler::SetReportText(0, nullptr));
    // The size includes the ending null character, so TEXT_SIZE - 1 characters is the longest text
    // that fits.
    EXPECT_EQ(1u, SPlatformCrashHandler::SetReportText(
                      0, std::string(SPlatformCrashHandler::TEXT_SIZE - 1, 'x').c_str()));
    EXPECT_EQ(0u, SPlatformCrashHandler::SetReportText(
                      0, std::string(SPlatformCrashHandler::TEXT_SIZE, 'x').c_str()));
}

TEST(SPlatformCrashHandlerTest, ReportModeNeedsItsWholeArgumentList)
{
    TTempDir dir;
    // The order is program, mode word, folder, dump id and the five texts, nine in all.
    std::string words[] = {
        "prog", SPlatformCrashHandler::REPORT_ARGUMENT, dir.Path(), "id1", "a", "b", "c", "d", "e"};
    char* arguments[9];
    for (int i = 0; i < 9; ++i)
        arguments[i] = words[i].data();
    EXPECT_EQ(1u, SPlatformCrashHandler::IsReportMode(9, arguments));
    // With a count of 1 the mode word lies past the end of the list and must not be seen, though
    // the array holds it.
    EXPECT_EQ(0u, SPlatformCrashHandler::IsReportMode(1, arguments));
    // RunReport answers like a program's exit code, 0 for success, the reverse of the other calls
    // here.
    EXPECT_EQ(1, SPlatformCrashHandler::RunReport(8, arguments));
    EXPECT_EQ(0, SPlatformCrashHandler::RunReport(9, arguments));
    EXPECT_EQ("id=id1\ntext0=a\ntext1=b\ntext2=c\ntext3=d\ntext4=e\n",
              ReadFile(dir / "id1.report"));
}
