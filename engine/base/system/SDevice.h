#pragma once

#include <cstdint>

/// The device facts, filled once per process.
struct SDEVICEINFO
{
    char MachineName[64] = {};  ///< the hardware model, e.g. "x86_64"
    int32_t CpuCount = 0;       ///< processors online, -1 when unknown
    int32_t PhysicalMemory = 0; ///< bytes, clamped to 2,147,483,647; -1 when unknown
};

/// Copies the device facts (read at the first call, kept for the process); 1, or 0 for a null
/// record. Any thread.
int32_t SGetDeviceInfo(SDEVICEINFO* info);
/// Test seam: a count above 0 replaces the CPU count that SGetDeviceInfo reports; 0 gives the
/// machine's back. Any thread.
void SDeviceSetTestCpuCount(int32_t count);
/// Writes the machine's hardware name when it fits in `size` bytes with its terminator; 1, else 0.
int32_t SGetMachineName(char* buffer, uint32_t size);
/// The number of processors online, -1 on failure.
int32_t SGetCpuCount();
/// The physical memory in bytes, clamped to 2,147,483,647; -1 on failure.
int32_t SGetPhysicalMemory();
/// 1 when the device lets an application replace files outside its own folders (a jailbroken
/// phone), else 0. A Linux system is never such a device: 0.
int32_t SIsJailbroken();
