#pragma once

#include <cstdint>

/// Script test hook: traces "uVal:" with the value, " nTransed " and -1 (STraceLog).
void SPlatformTest(int32_t value);
/// Script test hook of the engine's test routine; `n` is not used. Returns at once without
/// touching the game.
void SCTest(uint32_t n);
