#pragma once

#include <cstdint>

// CRC-32 of IEEE 802.3 (as in ZIP and zlib): reflected polynomial 0xEDB88320,
// initial register 0xFFFFFFFF, final complement. The engine's hash of names
// and its checksum of files. Every function is reentrant.

/// Sets the register to 0xFFFFFFFF.
void SCrc32Init(uint32_t* state);
/// Feeds length bytes into the register; a length below 1 changes nothing.
void SCrc32Update(uint32_t* state, const void* bytes, int32_t length);
/// Stores the complement of the register in result; the register is kept.
void SCrc32Final(uint32_t state, uint32_t* result);
/// The CRC-32 of the bytes; 0 for a length of 0 or below.
uint32_t SToCrc32(const void* bytes, int32_t length);
/// 1 with the CRC-32 of the whole file in result (0 for an empty file); 0
/// with result 0 when the file cannot be opened or changed size while read.
int32_t SGetFileCrc(const char* path, uint32_t* result);
/// The CRC-32 of the file, or 0 when SGetFileCrc fails.
uint32_t SGetFileCrcExt(const char* path);
