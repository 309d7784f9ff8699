/*
 * Holds one atomic on/off switch per fault, which platform operations poll before they do their
 * work.
 */
#include "platform/SPlatformFaults.h"

#include <atomic>

namespace
{
std::atomic<uint32_t> g_faults[SPLATFORM_FAULT_COUNT] = {};
} // namespace

void SPlatformSetFault(SPlatformFault fault, uint32_t on)
{
    // Values from SPLATFORM_FAULT_COUNT up are ignored, so 4 never indexes past the array.
    if (fault < SPLATFORM_FAULT_COUNT)
        g_faults[fault].store(on != 0 ? 1 : 0);
}

uint32_t SPlatformHasFault(SPlatformFault fault)
{
    return fault < SPLATFORM_FAULT_COUNT ? g_faults[fault].load() : 0;
}

void SPlatformClearFaults()
{
    for (std::atomic<uint32_t>& fault : g_faults)
        fault.store(0);
}
