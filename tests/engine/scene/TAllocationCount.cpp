// The program's global operator new and delete, replaced to count every heap allocation. Their
// bodies stay out of every other translation unit (no unity batch takes this file): a caller that
// inlined the delete would give memory it took from operator new back through free, a pairing that
// only this file's own operator new makes right.
#include "tests/engine/scene/TAllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<int64_t> g_allocations{0};
} // namespace

int64_t TAllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size > 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
