#pragma once

#include <cstddef>
#include <new>

/// Bytes of one transparent huge page.
constexpr size_t SLARGE_HUGE_PAGE = size_t{2} << 20;
/// The smallest block that SLargeAlloc puts on huge pages. Rounded up to a
/// whole page it may take four times its size, but it is filled with one
/// fault instead of 128: a table large enough for that has a text of several
/// MiB beside it.
constexpr size_t SLARGE_HUGE_FROM = size_t{512} << 10;

/// Memory for large arrays that are filled once and then read, as a loaded
/// table's cell arrays are: a block of `size` bytes, or null when memory runs
/// out. A block of SLARGE_HUGE_FROM bytes or more is mapped on its own,
/// starts on a huge-page boundary, is rounded up to whole huge pages and is
/// asked for transparent huge pages, so filling it costs a page fault per
/// 2 MiB instead of one per 4 KiB (on virtual machines a fault can cost tens
/// of microseconds), and freeing it gives it back to the system at once.
/// That is only a hint: where huge pages are off or scarce the memory
/// behaves as usual. Smaller blocks come from SCMalloc.
void* SLargeAlloc(size_t size);
/// Frees a block of SLargeAlloc given the size it was asked for; nothing for
/// null.
void SLargeFree(void* block, size_t size);

/// A standard allocator over SLargeAlloc, for the arrays of loaded tables.
template <class T> class SLargeAllocator
{
public:
    using value_type = T;

    SLargeAllocator() noexcept = default;
    template <class U> SLargeAllocator(const SLargeAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = SLargeAlloc(count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t count) noexcept { SLargeFree(block, count * sizeof(T)); }
};

template <class T, class U>
bool operator==(const SLargeAllocator<T>&, const SLargeAllocator<U>&) noexcept
{
    return true;
}
template <class T, class U>
bool operator!=(const SLargeAllocator<T>&, const SLargeAllocator<U>&) noexcept
{
    return false;
}
