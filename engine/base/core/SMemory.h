#pragma once

#include <cstddef>

// The engine's wrappers around the system allocator.

/// A block of `size` bytes, or null on failure.
void* SCMalloc(size_t size);
/// Frees `old` (when not null), then returns a new block of `size` bytes;
/// the old contents are not kept. Size 0 returns null.
void* SCRealloc(void* old, size_t size);
/// Size 0 frees `old` and returns null. Otherwise a new block with the first
/// `keep` bytes of `old`; `old` is freed on success. When allocation fails,
/// `old` stays valid and null is returned.
void* SCReallocKeep(void* old, size_t size, size_t keep);
/// Releases a block; nothing for null.
void SCFree(void* block);
