#pragma once

#include <cstdint>

/// A pool of equal blocks carved from 4,096-byte pages, for one thread at a
/// time (its owner's). Blocks return to a free list; pages return to the
/// system only all at once, through ReleaseAll.
class SFixedMemPool
{
public:
    SFixedMemPool() = default;
    ~SFixedMemPool();
    SFixedMemPool(const SFixedMemPool&) = delete;
    SFixedMemPool& operator=(const SFixedMemPool&) = delete;

    /// Sets the block size and the block limit (-1 unlimited); 0 for a block
    /// size <= 0, one whose page would not fit in 32 bits (above INT32_MAX -
    /// 8) or a pool already initialised, else 1.
    int32_t Init(int32_t blockSize, int32_t blockLimit);
    /// A free block (not cleared); null when not initialised, when the page
    /// limit is reached or the system has no memory.
    void* Alloc();
    /// Puts a block of this pool back at the head of the free list.
    void Free(void* block);
    /// Pages in use * page size; 0 when not initialised.
    int32_t GetMemUsed() const;
    /// Frees every page; the pool keeps its layout but has no blocks left.
    void ReleaseAll();
    /// Clears the initialised word, so Alloc refuses until the next Init.
    void ClearFlag();
    /// ReleaseAll, as the destructor does.
    void Destroy();

    int32_t GetBlockSize() const { return m_blockSize; }
    int32_t GetBlocksPerPage() const { return m_blocksPerPage; }
    int32_t GetPageSize() const { return m_pageSize; }
    /// The most pages the pool may hold; -1 for no limit.
    int32_t GetPageLimit() const { return m_pageLimit; }
    int32_t GetPagesInUse() const { return m_pagesInUse; }

private:
    int32_t AddPage();

    int32_t m_initialised = 0;
    char* m_freeHead = nullptr; // each free block's first 8 bytes link to the next
    char* m_pageHead = nullptr; // each page's first 8 bytes link to the previous page
    int32_t m_pagesInUse = 0;
    int32_t m_blockSize = 0;
    int32_t m_blocksPerPage = 0;
    int32_t m_pageSize = 0;
    int32_t m_pageLimit = -1;
};
