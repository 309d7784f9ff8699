#pragma once

#include <cstddef>
#include <cstdint>

// Conversions between character sets by iconv name ("utf-8", "utf-16le", "gbk",
// ...). Output and terminator both fit inside the given output size; a result
// of -1 (unknown character set, bad or incomplete input, output too small)
// leaves the bytes converted so far in the buffer and touches nothing past it.
// UTF-8 output is always well-formed: a code point past U+10FFFF, which
// iconv's UTF-8 reader lets through, counts as bad input.

/// Converts `length` bytes of `charset` text to UTF-8 plus a zero byte; the output length in bytes,
/// or -1.
int32_t SConvertToUtf8(const char* text, uint32_t length, char* out, uint32_t outSize,
                       const char* charset);
/// Converts `length` bytes of UTF-8 to `charset` plus a zero byte; the output length in bytes, or
/// -1.
int32_t SConvertFromUtf8(const char* text, uint32_t length, char* out, uint32_t outSize,
                         const char* charset);
/// Converts `length` bytes of `charset` text to UTF-16LE plus a zero unit; the output length in
/// bytes, or -1.
int32_t SConvertToUtf16(const char* text, uint32_t length, uint16_t* out, uint32_t outSize,
                        const char* charset);
/// Converts `units` UTF-16LE units to `charset` plus a zero byte; the output length in bytes, or
/// -1.
int32_t SConvertFromUtf16(const uint16_t* text, uint32_t units, char* out, uint32_t outSize,
                          const char* charset);
/// The number of 16-bit units before the first zero unit (0 for null).
uint32_t SWideStrLen(const uint16_t* text);
/// The bytes at the start of `text` (`length` bytes; null counts as empty) that are whole,
/// well-formed UTF-8 sequences: no overlong forms, surrogates or code points past U+10FFFF.
size_t SUtf8WellFormedLength(const char* text, size_t length);
/// The length of the well-formed UTF-8 sequence at `text` (`left` bytes, at least one), 0 when
/// none starts there.
size_t SUtf8SequenceLength(const unsigned char* text, size_t left);
