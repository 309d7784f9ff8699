#pragma once

#include <cstdint>

// The Base64 and CRC-32 functions of the push state, whose buffers are one
// byte each: the script passes the byte as a number and gets it back after
// the operation. Lengths that would take an operation past that byte are cut
// to 1, so nothing beyond it is read or written.

/// SBase64Encode from the byte `data` into the byte `out`, `outLen` the capacity and then the
/// text length (0 when it does not fit).
void SPushBase64Encode(int32_t& out, uint32_t& outLen, int32_t& data, uint32_t dataLen);
/// SBase64Decode of the character `text` into the byte `out`, `outLen` the capacity and then
/// the byte count.
void SPushBase64Decode(int32_t& out, uint32_t& outLen, int32_t& text, uint32_t textLen);
/// The CRC-32 of the byte `data` for `len` 1 or more, 0 for 0 or less.
uint32_t SPushToCrc32(int32_t& data, int32_t len);
