#pragma once

#include <cstdint>

/// Lower-cases the ASCII letters of the text in place; nothing for null.
void SStrToLower(char* text);
/// The decimal text as a signed 64-bit number (0 for null or no digits, clamped on overflow).
int64_t SAtoI64(const char* text);
/// Writes two upper-case hexadecimal digits per byte and a terminator into `text` (2 * count + 1
/// bytes); returns 2 * count.
uint32_t SBinToHex(const void* bytes, char* text, uint32_t count);
