#pragma once

#include <atomic>
#include <cstdint>

/// A stack of free slot indices that any number of threads may push and pop
/// at once. Head and tag form one 64-bit word; every pop bumps the tag, so a
/// head popped and pushed again between a pop's read and its swap fails the
/// swap.
class SLockFreeIndexStack
{
public:
    static constexpr int32_t INLINE_CAPACITY = 20;

    SLockFreeIndexStack();
    ~SLockFreeIndexStack();
    SLockFreeIndexStack(const SLockFreeIndexStack&) = delete;
    SLockFreeIndexStack& operator=(const SLockFreeIndexStack&) = delete;

    /// Refuses a negative capacity (0). With `fill`, pushes 0 .. capacity - 1
    /// so the highest index is on top; 1.
    int32_t Init(int32_t capacity, int32_t fill);
    /// Refuses an index outside 0 .. capacity - 1 (0); else pushes it, 1.
    int32_t Push(int32_t index);
    /// The top index, or -1 when empty.
    int32_t Pop();
    /// Frees heap storage and empties the stack.
    void Destroy();

    int32_t GetFreeCount() const { return m_freeCount.load(); }
    int32_t GetCapacity() const { return m_capacity; }
    /// 1 when the links live on the heap (capacity over 20).
    int32_t UsesHeapStorage() const { return m_links != m_inline ? 1 : 0; }

private:
    static uint64_t MakeWord(int32_t head, uint32_t tag);

    std::atomic<uint64_t> m_headTag; // head in the low half, tag in the high
    std::atomic<int32_t> m_freeCount;
    int32_t m_capacity;
    std::atomic<int32_t>* m_links; // entry i: the index below i on the stack
    std::atomic<int32_t> m_inline[INLINE_CAPACITY];
};
