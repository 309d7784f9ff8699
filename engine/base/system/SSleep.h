#pragma once

#include <cstdint>

/// Sleeps `ms` milliseconds.
void SSleep(uint32_t ms);
/// Sleeps 1 ms: the back-off of every polling thread.
void SSleepOneMs();
