#pragma once

#include <cstdint>

/// Writes the MD5 digest (RFC 1321) of the bytes as 32 upper-case hexadecimal
/// digits and a NUL; writes nothing when capacity is below 33.
void SMD5String(const void* input, uint32_t inputLength, char* output, uint32_t capacity);
