#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

/// Blocks of one size for the nodes of a layout's element lists, cut from chunks the pool keeps:
/// a block given back is handed out again, and chunks are freed only with the pool. The nodes
/// of a long text then lie together and cost no heap search, whatever the heap did before. The
/// block size is the size of the first request; other sizes are not served. UI thread only.
class SLOElemPool
{
public:
    SLOElemPool() = default;
    SLOElemPool(const SLOElemPool&) = delete;
    SLOElemPool& operator=(const SLOElemPool&) = delete;

    /// Whether blocks of `size` bytes come from the pool (the first size asked for fixes it).
    bool Serves(size_t size);
    /// A block of the pool's size; only after `Serves` said yes for that size.
    void* Allocate();
    /// Gives back a block `Allocate` handed out.
    void Free(void* block);

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    /// Blocks of a chunk.
    static constexpr size_t CHUNK_BLOCKS = 128;

    size_t m_BlockSize = 0;
    size_t m_Requested = 0;
    std::vector<std::unique_ptr<std::max_align_t[]>> m_Chunks;
    FreeBlock* m_Free = nullptr;
};

/// The allocator of element lists over a shared `SLOElemPool`: single nodes from the pool, all
/// else (and everything without a pool) from the heap. Copies share the pool, which lives as
/// long as the last of them; allocators are equal when they share one.
template <class T> class SLOElemAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    SLOElemAllocator() noexcept = default;
    explicit SLOElemAllocator(std::shared_ptr<SLOElemPool> pool) noexcept : m_Pool(std::move(pool))
    {
    }
    template <class U>
    SLOElemAllocator(const SLOElemAllocator<U>& other) noexcept : m_Pool(other.GetPool())
    {
    }

    T* allocate(size_t n)
    {
        if (FromPool(n))
            return static_cast<T*>(m_Pool->Allocate());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        if (FromPool(n))
            m_Pool->Free(p);
        else
            std::allocator<T>().deallocate(p, n);
    }

    const std::shared_ptr<SLOElemPool>& GetPool() const noexcept { return m_Pool; }

    template <class U> bool operator==(const SLOElemAllocator<U>& other) const noexcept
    {
        return m_Pool == other.GetPool();
    }
    template <class U> bool operator!=(const SLOElemAllocator<U>& other) const noexcept
    {
        return m_Pool != other.GetPool();
    }

private:
    bool FromPool(size_t n) const
    {
        return n == 1 && m_Pool && alignof(T) <= alignof(std::max_align_t) &&
               m_Pool->Serves(sizeof(T));
    }

    std::shared_ptr<SLOElemPool> m_Pool;
};
