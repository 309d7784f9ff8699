#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/core/SLockFreeIndexStack.h"

/// The untyped core of SMtFLArray: blocks of a header (the block's slot
/// index) and an element, carved from chunks that are added on demand up to
/// a fixed number. Any thread may allocate and free without a lock: free
/// slots move through lock-free stacks, and growth claims chunk and block
/// slots atomically, so two threads growing at once fill different chunks.
/// Init and Destroy belong to the owner, with no other thread inside.
class SLockFreeMemPool
{
public:
    /// How many times one allocation may grow the pool before it fails.
    static constexpr int32_t MAX_GROWTHS = 32;

    SLockFreeMemPool() = default;
    ~SLockFreeMemPool();
    SLockFreeMemPool(const SLockFreeMemPool&) = delete;
    SLockFreeMemPool& operator=(const SLockFreeMemPool&) = delete;

    /// Lays out blocks for elements of elementSize bytes aligned to alignment
    /// (a power of two) and at most maxCount of them; 0 when already
    /// initialised or a size, count or alignment is invalid, else 1.
    int32_t Init(int32_t elementSize, int32_t maxCount, int32_t alignment);
    /// A free element, or null when every slot is taken or memory is out.
    void* Alloc();
    /// Returns the element's slot (read from its header); nothing for null.
    void Free(void* element);
    /// The slot index of a newly taken element, or -1.
    int32_t AllocIndex();
    /// Returns a slot; nothing for an index outside the slots.
    void FreeIndex(int32_t index);
    /// The element of a slot, or null when its block does not exist yet or
    /// the index is outside the slots. Free slots keep their element memory.
    void* GetElement(int32_t index) const;
    /// The estimated bytes held; 0 when not initialised.
    int64_t GetMemUsed() const;
    /// Frees every chunk and table; the pool is then uninitialised.
    void Destroy();

    int32_t IsInitialised() const { return m_initialised; }
    /// Number of block slots (blocks per chunk * chunk count).
    int32_t GetSlotCount() const { return m_blocksPerChunk * m_chunkCount; }
    int32_t GetBlocksPerChunk() const { return m_blocksPerChunk; }
    int32_t GetChunkCount() const { return m_chunkCount; }
    int32_t GetChunkSize() const { return m_chunkSize; }
    /// Bytes from one block to the next.
    int32_t GetBlockSize() const { return m_blockSize; }
    /// Bytes from the start of a block to its element.
    int32_t GetElementOffset() const { return m_elementOffset; }
    /// Blocks taken and not yet returned (a statistic).
    int32_t GetUsedCount() const;
    int32_t GetMaxCount() const { return m_maxCount; }

private:
    int32_t Grow();
    int32_t ClaimChunkSlot();
    int32_t TakeSlot();

    int32_t m_initialised = 0;
    std::atomic<char*>* m_blockTable = nullptr;
    SLockFreeIndexStack m_blockStack;
    int32_t m_blockCounter = 0; // the next block slot never used yet
    std::atomic<char*>* m_chunkTable = nullptr;
    SLockFreeIndexStack m_chunkStack;
    int32_t m_chunkCounter = 0; // the next chunk slot never used yet
    int32_t m_chunkSize = 0;
    int32_t m_elementSize = 0;
    int32_t m_blocksPerChunk = 0;
    int32_t m_chunkCount = 0;
    int32_t m_usedCount = 0;
    int32_t m_maxCount = 0;
    int32_t m_blockSize = 0;
    int32_t m_elementOffset = 0;
    int32_t m_alignment = 0;
};
