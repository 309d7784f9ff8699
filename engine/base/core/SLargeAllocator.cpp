#include "engine/base/core/SLargeAllocator.h"

#include <sys/mman.h>

#include <cstdint>

#include "engine/base/core/SMemory.h"

namespace
{
// The mapped bytes of a huge block: whole huge pages.
size_t SLargeMappedSize(size_t size)
{
    return (size + SLARGE_HUGE_PAGE - 1) & ~(SLARGE_HUGE_PAGE - 1);
}
} // namespace

void* SLargeAlloc(size_t size)
{
    if (size < SLARGE_HUGE_FROM)
        return SCMalloc(size);
    if (size > static_cast<size_t>(-1) / 2 - SLARGE_HUGE_PAGE)
        return nullptr;
    const size_t mapped = SLargeMappedSize(size);
    // One huge page more than needed, so an aligned start lies inside; the
    // ends beyond it go back at once.
    const size_t reserved = mapped + SLARGE_HUGE_PAGE;
    void* area =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + SLARGE_HUGE_PAGE - 1) & ~uintptr_t{SLARGE_HUGE_PAGE - 1};
    const size_t lead = aligned - start;
    if (lead > 0)
        munmap(area, lead);
    const size_t tail = reserved - lead - mapped;
    if (tail > 0)
        munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, mapped, MADV_HUGEPAGE);
    return block;
}

void SLargeFree(void* block, size_t size)
{
    if (!block)
        return;
    if (size < SLARGE_HUGE_FROM)
    {
        SCFree(block);
        return;
    }
    munmap(block, SLargeMappedSize(size));
}
