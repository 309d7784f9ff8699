#pragma once

#include <cstdint>

/// A callback with its user data, as the logic hands it over (two 64-bit values).
struct SCallbackPair
{
    uint64_t callback = 0;
    uint64_t userData = 0;
};
static_assert(sizeof(SCallbackPair) == 16, "a callback pair is 16 bytes");
