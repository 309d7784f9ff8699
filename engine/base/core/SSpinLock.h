#pragma once

#include <cstdint>

#include "engine/base/core/SEvent.h"

/// A lock with one holder that spins briefly and then sleeps: waiters count
/// themselves into the lock word and are handed the lock one per Unlock
/// through an automatic event. Any thread may lock it; it is not recursive.
class SSpinLock
{
public:
    SSpinLock();
    SSpinLock(const SSpinLock&) = delete;
    SSpinLock& operator=(const SSpinLock&) = delete;

    /// Stores how many times Lock tries to take a free lock before counting
    /// itself as a waiter; a negative count is refused (0).
    int32_t SetSpinCount(int32_t count);
    /// 1 once the lock is held; 0 when the lock must wait but cannot.
    int32_t Lock();
    /// Releases the lock and hands it to one waiter, if any; 1.
    int32_t Unlock();

    /// The lock word: 0 free, else 1 for the holder plus one per waiter.
    int32_t GetLockWord() const;

private:
    int32_t m_lockWord = 0;
    int32_t m_spinCount = 0;
    SEvent m_handOver;
};
