/*
 * Hands out fixed-size blocks from chunks that are allocated only when no free slot is left. Init
 * fixes the layout and the number of slots; Alloc and AllocIndex both go through TakeSlot, which
 * pops a free slot and calls Grow when there is none. A taken block carries its slot number in its
 * first 4 bytes, which is how Free gets from a pointer to FreeIndex. The tables map slots to
 * memory; the stacks hold the free block slots and the chunks that Destroy must release.
 */
#include "engine/base/core/SLockFreeMemPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/core/SAtomic.h"
#include "engine/base/core/SMemory.h"

namespace
{
constexpr int32_t CHUNK_SIZE = 4096;
constexpr int32_t BLOCK_HEADER_SIZE = 4;
// What the system allocator guarantees without asking.
constexpr int32_t MALLOC_ALIGNMENT = alignof(std::max_align_t);

int64_t RoundUp(int64_t value, int64_t unit)
{
    return (value + unit - 1) / unit * unit;
}
} // namespace

SLockFreeMemPool::~SLockFreeMemPool()
{
    Destroy();
}

int32_t SLockFreeMemPool::Init(int32_t elementSize, int32_t maxCount, int32_t alignment)
{
    if (m_initialised || elementSize <= 0 || maxCount <= 0)
        return 0;
    if (alignment <= 0 || (alignment & (alignment - 1)) != 0 || alignment > CHUNK_SIZE)
        return 0;
    // The element follows its 4-byte header at the next multiple of its
    // alignment, and every block keeps that alignment; for elements aligned
    // to 4 or less this is a header of 4 and a block of size + 4.
    int64_t offset = RoundUp(BLOCK_HEADER_SIZE, alignment);
    int64_t block = RoundUp(offset + elementSize, alignment);
    if (block > INT32_MAX)
        return 0;
    int64_t blocksPerChunk;
    int64_t chunkSize;
    int64_t chunkCount;
    if (block > CHUNK_SIZE)
    {
        blocksPerChunk = 1;
        chunkSize = block;
        chunkCount = maxCount;
    }
    else
    {
        // Elements of 100 bytes aligned to 4 give blocks of 104, so 39 fit a chunk; a maxCount of
        // 100 then needs 3 chunks and yields 117 slots, more than asked for.
        blocksPerChunk = CHUNK_SIZE / block;
        chunkSize = CHUNK_SIZE;
        chunkCount = (maxCount + blocksPerChunk - 1) / blocksPerChunk;
    }
    int64_t slots = blocksPerChunk * chunkCount;
    if (slots > INT32_MAX)
        return 0;

    m_blockTable = new (std::nothrow) std::atomic<char*>[static_cast<size_t>(slots)];
    m_chunkTable = new (std::nothrow) std::atomic<char*>[static_cast<size_t>(chunkCount)];
    if (!m_blockTable || !m_chunkTable || !m_blockStack.Init(static_cast<int32_t>(slots), 0) ||
        !m_chunkStack.Init(static_cast<int32_t>(chunkCount), 0))
    {
        // m_initialised is still 0 here, so Destroy would return at once; the partial work has to
        // be undone by hand.
        delete[] m_blockTable;
        delete[] m_chunkTable;
        m_blockTable = nullptr;
        m_chunkTable = nullptr;
        m_blockStack.Destroy();
        m_chunkStack.Destroy();
        return 0;
    }
    // A null entry is how GetElement tells that a slot's block has not been carved yet.
    for (int64_t i = 0; i < slots; ++i)
        m_blockTable[i].store(nullptr, std::memory_order_relaxed);
    for (int64_t i = 0; i < chunkCount; ++i)
        m_chunkTable[i].store(nullptr, std::memory_order_relaxed);
    m_blockCounter = 0;
    m_chunkCounter = 0;
    m_chunkSize = static_cast<int32_t>(chunkSize);
    m_elementSize = elementSize;
    m_blocksPerChunk = static_cast<int32_t>(blocksPerChunk);
    m_chunkCount = static_cast<int32_t>(chunkCount);
    m_blockSize = static_cast<int32_t>(block);
    m_elementOffset = static_cast<int32_t>(offset);
    m_alignment = alignment;
    m_usedCount = 0;
    m_maxCount = maxCount;
    m_initialised = 1;
    return 1;
}

int32_t SLockFreeMemPool::ClaimChunkSlot()
{
    // A claim past the last chunk must not move the counter: pools that stay
    // full see every failed allocation try to grow, and an unbounded counter
    // would wrap around into valid slot numbers.
    for (;;)
    {
        int32_t slot = SAtomicLoad(&m_chunkCounter);
        if (slot >= m_chunkCount)
            return -1;
        if (SAtomicCompareAndSwap(&m_chunkCounter, slot + 1, slot))
            return slot;
    }
}

int32_t SLockFreeMemPool::Grow()
{
    int32_t chunkSlot = ClaimChunkSlot();
    if (chunkSlot < 0)
        return 0;
    char* chunk;
    // aligned_alloc wants a size that is a multiple of the alignment. Memory from either branch
    // can go to SCFree, which calls std::free.
    if (m_alignment <= MALLOC_ALIGNMENT)
        chunk = static_cast<char*>(SCMalloc(static_cast<size_t>(m_chunkSize)));
    else
        chunk = static_cast<char*>(
            std::aligned_alloc(static_cast<size_t>(m_alignment),
                               static_cast<size_t>(RoundUp(m_chunkSize, m_alignment))));
    if (!chunk)
        return 0;
    m_chunkTable[chunkSlot].store(chunk, std::memory_order_release);
    // Pushed only after the allocation succeeded and its address is stored, so Destroy pops no
    // slot without a chunk.
    m_chunkStack.Push(chunkSlot);
    int32_t slots = GetSlotCount();
    for (int32_t i = 0; i < m_blocksPerChunk; ++i)
    {
        int32_t blockSlot = SAtomicExchangeAdd(&m_blockCounter, 1);
        if (blockSlot >= slots)
            break;
        // The address must be in the table before the slot is pushed: another thread may pop the
        // slot at once and write through it.
        m_blockTable[blockSlot].store(chunk + static_cast<size_t>(i) * m_blockSize,
                                      std::memory_order_release);
        m_blockStack.Push(blockSlot);
    }
    return 1;
}

int32_t SLockFreeMemPool::TakeSlot()
{
    if (!m_initialised)
        return -1;
    int32_t slot = m_blockStack.Pop();
    // Other threads may take all the new blocks before this one pops, so even a successful Grow
    // does not guarantee a slot. Its result is ignored because a slot freed meanwhile can still
    // satisfy the pop.
    for (int32_t growths = 0; slot < 0 && growths < MAX_GROWTHS; ++growths)
    {
        Grow();
        slot = m_blockStack.Pop();
    }
    if (slot < 0)
        return -1;
    char* block = m_blockTable[slot].load(std::memory_order_acquire);
    std::memcpy(block, &slot, sizeof(slot));
    SAtomicIncrement(&m_usedCount);
    return slot;
}

void* SLockFreeMemPool::Alloc()
{
    int32_t slot = TakeSlot();
    if (slot < 0)
        return nullptr;
    return m_blockTable[slot].load(std::memory_order_acquire) + m_elementOffset;
}

int32_t SLockFreeMemPool::AllocIndex()
{
    return TakeSlot();
}

void SLockFreeMemPool::Free(void* element)
{
    if (!m_initialised || !element)
        return;
    int32_t slot;
    // The element must come from this pool: the bytes m_elementOffset before it are read as its
    // slot number.
    std::memcpy(&slot, static_cast<char*>(element) - m_elementOffset, sizeof(slot));
    FreeIndex(slot);
}

void SLockFreeMemPool::FreeIndex(int32_t index)
{
    if (!m_initialised || index < 0 || index >= GetSlotCount())
        return;
    // Counted down before the push, so the next taker of this slot counts up only afterwards and
    // the total stays within the slot count.
    SAtomicDecrement(&m_usedCount);
    m_blockStack.Push(index);
}

void* SLockFreeMemPool::GetElement(int32_t index) const
{
    if (!m_initialised || index < 0 || index >= GetSlotCount())
        return nullptr;
    char* block = m_blockTable[index].load(std::memory_order_acquire);
    return block ? block + m_elementOffset : nullptr;
}

int32_t SLockFreeMemPool::GetUsedCount() const
{
    return SAtomicLoad(&m_usedCount);
}

int64_t SLockFreeMemPool::GetMemUsed() const
{
    if (!m_initialised)
        return 0;
    int64_t chunksMade = SAtomicLoad(&m_chunkCounter);
    if (chunksMade > m_chunkCount)
        chunksMade = m_chunkCount;
    // With 39 blocks per chunk, 3 chunks, 100-byte elements and one chunk claimed this is 39 * (48
    // + 104) + 36 = 5964. Alignment padding and the unused tail of a chunk are left out.
    return static_cast<int64_t>(m_blocksPerChunk) *
               (static_cast<int64_t>(m_chunkCount) * 16 +
                (static_cast<int64_t>(m_elementSize) + 4) * chunksMade) +
           static_cast<int64_t>(m_chunkCount) * 12;
}

void SLockFreeMemPool::Destroy()
{
    if (!m_initialised)
        return;
    delete[] m_blockTable;
    m_blockTable = nullptr;
    m_blockStack.Destroy();
    // The chunks are found through the stack and the table, so both must outlive this loop; the
    // block table only points into chunks and can go first.
    for (int32_t slot = m_chunkStack.Pop(); slot >= 0; slot = m_chunkStack.Pop())
        SCFree(m_chunkTable[slot].load(std::memory_order_acquire));
    delete[] m_chunkTable;
    m_chunkTable = nullptr;
    m_chunkStack.Destroy();
    m_blockCounter = 0;
    m_chunkCounter = 0;
    m_usedCount = 0;
    m_initialised = 0;
}
