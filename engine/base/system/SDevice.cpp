/*
 * Asks the system about the machine with uname and sysconf. SGetDeviceInfo gathers the separate
 * queries into one record at its first call and hands out copies, while the single queries ask
 * again each time. The test count lives apart in an atomic and is laid over the copy, so clearing
 * it brings the recorded count back.
 */
#include "engine/base/system/SDevice.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace
{
std::atomic<int32_t> g_deviceTestCpuCount{0};

SDEVICEINFO ReadDeviceInfo()
{
    SDEVICEINFO info;
    SGetMachineName(info.MachineName, sizeof(info.MachineName));
    info.CpuCount = SGetCpuCount();
    info.PhysicalMemory = SGetPhysicalMemory();
    return info;
}
} // namespace

int32_t SGetDeviceInfo(SDEVICEINFO* info)
{
    if (info == nullptr)
        return 0;
    // The language runs this initialiser once even when threads race to it; a -1 read then stays
    // for the process.
    static const SDEVICEINFO device = ReadDeviceInfo();
    *info = device;
    const int32_t testCount = g_deviceTestCpuCount.load();
    if (testCount > 0)
        info->CpuCount = testCount;
    return 1;
}

void SDeviceSetTestCpuCount(int32_t count)
{
    g_deviceTestCpuCount.store(count > 0 ? count : 0);
}

int32_t SGetMachineName(char* buffer, uint32_t size)
{
    utsname names;
    if (buffer == nullptr || uname(&names) != 0)
        return 0;
    size_t length = strlen(names.machine);
    // Equal is already too long, since the zero needs a byte: 64 bytes hold 63 characters.
    if (length >= size)
        return 0;
    memcpy(buffer, names.machine, length + 1);
    return 1;
}

int32_t SGetCpuCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int32_t>(count) : -1;
}

int32_t SGetPhysicalMemory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return -1;
    // A signed 32-bit count wraps from 2 GiB on: report the largest it holds.
    unsigned long long bytes =
        static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
    return bytes > 2147483647ULL ? 2147483647 : static_cast<int32_t>(bytes);
}

int32_t SIsJailbroken()
{
    return 0;
}
