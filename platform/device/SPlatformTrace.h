#pragma once

#include <cstdint>

/// Whether a debugger (or any tracer) is attached to the process. Any thread.
class SPlatformTrace
{
public:
    /// 1 when "TracerPid" of /proc/self/status names a process, else 0; the test value
    /// instead while one is set.
    static uint32_t IsTraced();
    /// Test seam: IsTraced answers `traced` (0 or 1); -1 reads the kernel again.
    static void SetTestTraced(int32_t traced);
};
