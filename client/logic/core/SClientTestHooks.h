#pragma once

#include <cstdint>

/// Script test hook: traces "uVal:" with the value, " nTransed " and -1 (STraceLog).
void SPlatformTest(int32_t value);
