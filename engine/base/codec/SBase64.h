#pragma once

#include <cstdint>

// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks).

/// Writes the text of inputLength bytes and a NUL, and sets *outputLength
/// to the text length; sets it to 0 and writes nothing when output is null
/// or *outputLength (the capacity) is below the text length plus one.
void SBase64Encode(void* output, uint32_t* outputLength, const void* input, uint32_t inputLength);
/// Decodes the text, skipping characters outside the alphabet and stopping
/// at the first group that holds padding; *outputLength becomes the byte
/// count (no NUL is written). With a null output it becomes the bound
/// 3 * ceil(inputLength / 4); with a capacity below that bound, 0.
void SBase64Decode(void* output, uint32_t* outputLength, const void* input, uint32_t inputLength);
