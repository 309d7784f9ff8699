#pragma once

#include <cstdint>

/// Reads up to `count` decimal integers from a table text as sscanf reads "%d<s0>%d<s1>%d...":
/// each number may follow blanks and carry a sign; between numbers i and i + 1 the character
/// `separators[i]` must stand. Stops at the first number or separator that is missing, and at a
/// number outside 32 bits; `values` past that keep what they held. Returns the numbers read (0 for
/// a null text).
int32_t STaskScanInts(const char* text, const char* separators, int32_t* values, int32_t count);
