#pragma once

#include <cstddef>
#include <cstdint>

/// Lower-cases the ASCII letters of the text in place; nothing for null.
void SStrToLower(char* text);
/// Removes every blank and tab of the `length` bytes at `text` in place (the names of table
/// headers and INI sections and keys), a zero byte after what is kept; the new length.
size_t SStrRemoveBlanks(char* text, size_t length);
/// The decimal text as a signed 64-bit number (0 for null or no digits, clamped on overflow).
int64_t SAtoI64(const char* text);
/// Writes two upper-case hexadecimal digits per byte and a terminator into `text` (2 * count + 1
/// bytes); returns 2 * count.
uint32_t SBinToHex(const void* bytes, char* text, uint32_t count);
