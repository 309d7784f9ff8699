/*
 * Tells whether the process is traced from the TracerPid line of /proc/self/status, read anew at
 * each call, unless a stored test value takes its place.
 */
#include "platform/device/SPlatformTrace.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
std::atomic<int32_t> g_testTraced{-1};
} // namespace

uint32_t SPlatformTrace::IsTraced()
{
    const int32_t test = g_testTraced.load();
    if (test >= 0)
        return test != 0 ? 1 : 0;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::atol(line.c_str() + 10) != 0 ? 1 : 0;
    // Also the answer when the file cannot be opened.
    return 0;
}

void SPlatformTrace::SetTestTraced(int32_t traced)
{
    g_testTraced.store(traced < 0 ? -1 : (traced != 0 ? 1 : 0));
}
