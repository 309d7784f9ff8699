/*
 * Thin wrappers over malloc and free, so blocks from either side can be released by the other.
 */
#include "engine/base/core/SMemory.h"

#include <cstdlib>
#include <cstring>

void* SCMalloc(size_t size)
{
    return std::malloc(size);
}

void* SCRealloc(void* old, size_t size)
{
    // Freed before the new block is requested, so after a failed allocation the caller has neither
    // block and must drop its old pointer.
    std::free(old);
    if (size == 0)
        return nullptr;
    return std::malloc(size);
}

void* SCReallocKeep(void* old, size_t size, size_t keep)
{
    if (size == 0)
    {
        std::free(old);
        return nullptr;
    }
    void* block = std::malloc(size);
    if (!block)
        return nullptr;
    // Never copy past the new block, whatever the caller asks to keep.
    if (old && keep)
        std::memcpy(block, old, keep < size ? keep : size);
    std::free(old);
    return block;
}

void SCFree(void* block)
{
    std::free(block);
}
