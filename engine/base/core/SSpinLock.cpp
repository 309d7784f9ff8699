/*
 * The arithmetic on the lock word decides ownership: the add that finds 0 takes the lock, and a
 * subtract that finds more than 1 passes it on through the event.
 */
#include "engine/base/core/SSpinLock.h"

#include "engine/base/core/SAtomic.h"

SSpinLock::SSpinLock()
{
    m_handOver.Init(0, 0);
}

int32_t SSpinLock::SetSpinCount(int32_t count)
{
    if (count < 0)
        return 0;
    m_spinCount = count;
    return 1;
}

int32_t SSpinLock::Lock()
{
    for (int32_t i = 0; i < m_spinCount; ++i)
    {
        if (SAtomicCompareAndSwap(&m_lockWord, 1, 0))
            return 1;
    }
    if (SAtomicExchangeAdd(&m_lockWord, 1) == 0)
        return 1;
    // Counted as a waiter: the holder's Unlock hands the lock over through
    // the event.
    if (!m_handOver.IsValid())
        return 0;
    return m_handOver.Wait(SEvent::INFINITE_WAIT);
}

int32_t SSpinLock::Unlock()
{
    // With two waiters the word goes from 3 to 2, not to 0, so a newcomer's spin cannot take the
    // lock being handed over.
    if (SAtomicExchangeSub(&m_lockWord, 1) > 1 && m_handOver.IsValid())
        m_handOver.Set();
    return 1;
}

int32_t SSpinLock::GetLockWord() const
{
    return SAtomicLoad(&m_lockWord);
}
