// The main of the tests that start this program again as a child process:
// a crashing child, the report process its crash handler starts, and a
// stand-in browser that notes the address it was given.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/crash/SPlatformCrashHandler.h"

namespace
{
// Report mode: notes what the report received beside the dump.
int32_t WriteReport(const char* dumpFolder, const char* dumpId, const char* const* texts,
                    uint32_t textCount)
{
    std::ofstream report(std::string(dumpFolder) + "/" + dumpId + ".report");
    report << "id=" << dumpId << "\n";
    for (uint32_t i = 0; i < textCount; ++i)
        report << "text" << i << "=" << texts[i] << "\n";
    return report ? 1 : 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Deep(int depth)
{
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    return Deep(depth + 1) + pad[0];
}
#pragma GCC diagnostic pop

// Crash mode: tvk-crash <how> <dump folder> <account>.
[[noreturn]] void Crash(const char* how, const char* folder, const char* account)
{
    if (SPlatformCrashHandler::Install(folder) == 0)
        std::_Exit(3);
    SPlatformCrashHandler::SetReportText(0, account);
    SPlatformCrashHandler::SetReportText(1, "second text");
    // The dump folder deleted after the install, as a cleaner might.
    if (strcmp(how, "segv-folder-gone") == 0 && rmdir(folder) != 0)
        std::_Exit(5);
    if (strncmp(how, "segv", 4) == 0)
    {
        // A write to an address no mapping covers.
        volatile int* bad = reinterpret_cast<volatile int*>(static_cast<uintptr_t>(0x10));
        *bad = 1;
    }
    else if (strcmp(how, "abort") == 0)
        std::abort();
    else if (strcmp(how, "fpe") == 0)
        std::raise(SIGFPE);
    else if (strcmp(how, "ill") == 0)
        std::raise(SIGILL);
    else if (strcmp(how, "bus") == 0)
        std::raise(SIGBUS);
    else if (strcmp(how, "overflow") == 0)
    {
        // Recursion without end: the handler must run on its own stack.
        Deep(0);
    }
    std::_Exit(4);
}
} // namespace

int main(int argc, char** argv)
{
    SPlatformCrashHandler::SetReportCallback(&WriteReport);
    if (SPlatformCrashHandler::IsReportMode(argc, argv) != 0)
        return SPlatformCrashHandler::RunReport(argc, argv);
    if (argc == 5 && strcmp(argv[1], "tvk-crash") == 0)
        Crash(argv[2], argv[3], argv[4]);
    const char* record = std::getenv("TVK_TEST_URL_RECORD");
    if (record != nullptr && argc == 2)
    {
        // The stand-in browser: keeps its one argument.
        std::ofstream(std::string(record) + ".part") << argv[1];
        return std::rename((std::string(record) + ".part").c_str(), record) == 0 ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
