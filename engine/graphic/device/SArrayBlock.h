#pragma once

#include <cstdint>

// Array blocks: records allocated behind a 16-byte header that holds the
// record size and the count (64 bits each). The facade hands the device
// lists in such blocks, and the device's FreeArray releases them.

/// Zeroed room for `count` records of `recordSize` bytes behind the header; the pointer after
/// the header, or null when the size overflows or memory is short. SFreeArrayBlock frees it.
void* SAllocArrayBlock(uint64_t recordSize, uint64_t count);
/// Frees a block from SAllocArrayBlock (its records need no destruction); nothing for null.
void SFreeArrayBlock(void* records);
/// The record count of a block from SAllocArrayBlock; 0 for null.
uint64_t SGetArrayBlockCount(const void* records);
