#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Text helpers of the updater. Any thread may call these.

/// Bytes of the scrambling key.
constexpr size_t SUPDATE_SCRAMBLE_KEY_SIZE = 8;
/// The key of scrambled update configuration files; whatever builds such files (the update
/// server's side, the test tools) uses this same key.
inline constexpr uint8_t SUPDATE_SCRAMBLE_KEY[SUPDATE_SCRAMBLE_KEY_SIZE] = {0x5A, 0xC3, 0x17, 0x8E,
                                                                            0x64, 0xB9, 0x2F, 0xD1};

/// The text with every occurrence of `from` (scanned from the start, matches not overlapping)
/// replaced by `to`; `found` (when given) becomes 1 when there was a match, else 0. A null or
/// empty `from` matches nothing; a null `to` counts as empty.
std::string SReplaceAll(const std::string& text, const char* from, const char* to, int32_t* found);
/// XORs byte i of the buffer with key byte (i mod 8) in place, so that applying it twice restores
/// the buffer; 1, or 0 for a null buffer or key.
int32_t SXorScramble(void* buffer, size_t length, const uint8_t* key);
