// The main of the crash report test, which starts this program again as a
// crashing child; the child's crash handler starts it a third time in report
// mode, where the host's crash report runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/gameios/host/SCrashReport.h"
#include "platform/crash/SPlatformCrashHandler.h"

namespace
{
// Crash mode: tvk-crash <dump folder>.
[[noreturn]] void CrashReportChild(const char* folder)
{
    if (SPlatformCrashHandler::Install(folder) == 0)
        std::_Exit(3);
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_ACCOUNT, "a/b");
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_MODEL, "iPhone7,2");
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_SYSTEM_VERSION, "9.0");
    SPlatformCrashHandler::SetReportText(SCrashReport::TEXT_DEVICE_ID, "abc");
    // A write to an address no mapping covers.
    volatile int* bad = reinterpret_cast<volatile int*>(static_cast<uintptr_t>(0x10));
    *bad = 1;
    std::_Exit(4);
}
} // namespace

int main(int argc, char** argv)
{
    SPlatformCrashHandler::SetReportCallback(&SHandleMinidumpCallback);
    if (SPlatformCrashHandler::IsReportMode(argc, argv) != 0)
        return SPlatformCrashHandler::RunReport(argc, argv);
    if (argc == 3 && strcmp(argv[1], "tvk-crash") == 0)
        CrashReportChild(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
