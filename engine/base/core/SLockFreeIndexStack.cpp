/*
 * Keeps a stack of free indexes as a linked list inside an array, where each index's link names
 * the one below it and -1 ends the list. Head and tag share one 64-bit word, so Push and Pop each
 * take effect through a single compare-and-swap on it. Init and Destroy replace the links without
 * such protection and must run while no other thread uses the stack.
 */
#include "engine/base/core/SLockFreeIndexStack.h"

#include <new>

namespace
{
int32_t HeadOf(uint64_t word)
{
    return static_cast<int32_t>(static_cast<uint32_t>(word));
}

uint32_t TagOf(uint64_t word)
{
    return static_cast<uint32_t>(word >> 32);
}
} // namespace

uint64_t SLockFreeIndexStack::MakeWord(int32_t head, uint32_t tag)
{
    // The head passes through uint32_t so that -1 becomes 0xFFFFFFFF in the low half; sign
    // extension would overwrite the tag.
    return (static_cast<uint64_t>(tag) << 32) | static_cast<uint32_t>(head);
}

SLockFreeIndexStack::SLockFreeIndexStack()
    : m_headTag(MakeWord(-1, 0)), m_freeCount(0), m_capacity(0), m_links(m_inline)
{
    for (auto& link : m_inline)
        link.store(-1, std::memory_order_relaxed);
}

SLockFreeIndexStack::~SLockFreeIndexStack()
{
    Destroy();
}

int32_t SLockFreeIndexStack::Init(int32_t capacity, int32_t fill)
{
    if (capacity < 0)
        return 0;
    Destroy();
    if (capacity > INLINE_CAPACITY)
    {
        m_links = new (std::nothrow) std::atomic<int32_t>[capacity];
        if (!m_links)
        {
            m_links = m_inline;
            return 0;
        }
    }
    // Must precede the filling, since Push refuses indexes not below the capacity. A capacity of 3
    // leaves 2 on top.
    m_capacity = capacity;
    for (int32_t i = 0; i < capacity; ++i)
        m_links[i].store(-1, std::memory_order_relaxed);
    if (fill)
    {
        for (int32_t i = 0; i < capacity; ++i)
            Push(i);
    }
    return 1;
}

int32_t SLockFreeIndexStack::Push(int32_t index)
{
    if (index < 0 || index >= m_capacity)
        return 0;
    uint64_t word = m_headTag.load();
    for (;;)
    {
        // A failed swap reloads `word`, so the link is written again for the new head on each try.
        m_links[index].store(HeadOf(word), std::memory_order_relaxed);
        // The whole word is swapped and the tag kept: only pops advance it.
        if (m_headTag.compare_exchange_weak(word, MakeWord(index, TagOf(word))))
            break;
    }
    m_freeCount.fetch_add(1);
    return 1;
}

int32_t SLockFreeIndexStack::Pop()
{
    uint64_t word = m_headTag.load();
    for (;;)
    {
        int32_t head = HeadOf(word);
        if (head == -1)
            return -1;
        // The link may be stale when another thread popped `head` meanwhile;
        // the tag then makes the swap fail and the loop reads again.
        int32_t below = m_links[head].load(std::memory_order_relaxed);
        // Without the tag, a head popped and pushed back meanwhile would look unchanged, and the
        // swap would install an outdated `below`.
        if (m_headTag.compare_exchange_weak(word, MakeWord(below, TagOf(word) + 1)))
        {
            // The count follows the swap as a separate step, so under concurrent use it may
            // briefly disagree with the list.
            m_freeCount.fetch_sub(1);
            return head;
        }
    }
}

void SLockFreeIndexStack::Destroy()
{
    if (m_links != m_inline)
        delete[] m_links;
    m_links = m_inline;
    for (auto& link : m_inline)
        link.store(-1, std::memory_order_relaxed);
    m_headTag.store(MakeWord(-1, 0));
    m_freeCount.store(0);
    m_capacity = 0;
}
