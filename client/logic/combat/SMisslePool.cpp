/*
 * Hands out missile records by slot index and marks the taken slots, so the index of a free slot
 * yields null. Init must succeed before Require can give a slot.
 */
#include "client/logic/combat/SMisslePool.h"

#include "client/logic/combat/SMissle.h"

SMisslePool::~SMisslePool()
{
    UnInit();
}

SMisslePool& SMisslePool::Get()
{
    static SMisslePool pool;
    return pool;
}

int32_t SMisslePool::Init()
{
    if (m_initialised)
        return 0;
    if (!m_missles.Init(static_cast<int32_t>(sizeof(SMissle)), MISSLE_COUNT))
        return 0;
    // Sized by the slots laid out rather than MISSLE_COUNT, so that every slot index has a mark.
    m_taken.assign(static_cast<size_t>(m_missles.GetSlotCount()), 0);
    m_used = 0;
    m_initialised = 1;
    return 1;
}

void SMisslePool::UnInit()
{
    m_missles.Destroy();
    m_taken.clear();
    m_used = 0;
    m_initialised = 0;
}

int32_t SMisslePool::Require()
{
    // The pool may lay out more slots than its count; the count is the limit.
    if (!m_initialised || m_used >= MISSLE_COUNT)
        return -1;
    const int32_t slot = m_missles.Require();
    if (slot < 0)
        return -1;
    m_taken[static_cast<size_t>(slot)] = 1;
    ++m_used;
    // The counter is never reset, so a lower number means an earlier creation even when slots are
    // reused.
    m_missles.GetElement(slot)->sequence = ++m_sequence;
    return slot;
}

SMissle* SMisslePool::Get(int32_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_taken.size() ||
        !m_taken[static_cast<size_t>(slot)])
        return nullptr;
    return m_missles.GetElement(slot);
}

void SMisslePool::Free(int32_t slot)
{
    SMissle* missle = Get(slot);
    if (!missle)
        return;
    missle->~SMissle();
    m_taken[static_cast<size_t>(slot)] = 0;
    --m_used;
    m_missles.FreeIndex(slot);
}
