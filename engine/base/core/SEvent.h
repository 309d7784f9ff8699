#pragma once

#include <pthread.h>

#include <cstdint>

#include "engine/base/core/SMutex.h"

/// An event that threads wait on. A manual event wakes every waiter and stays
/// signalled; an automatic one wakes one waiter, which consumes the signal.
/// Any thread may Wait and Set.
class SEvent
{
public:
    static constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

    SEvent() = default;
    ~SEvent();
    SEvent(const SEvent&) = delete;
    SEvent& operator=(const SEvent&) = delete;

    /// Stores both flags and creates mutex and condition; 1 on success, 0
    /// after undoing what was created. The result is kept as the valid flag.
    int32_t Init(uint32_t manualReset, uint32_t initiallySignalled);
    /// Waits until signalled or `ms` milliseconds (INFINITE_WAIT: no limit)
    /// have passed on the monotonic clock; 1 when signalled, 0 on time-out or
    /// failure. An automatic event is consumed by the waiter.
    int32_t Wait(uint32_t ms);
    /// Signals the event; 1 on success. Setting a signalled event changes
    /// nothing.
    int32_t Set();
    /// The result of Init.
    uint32_t IsValid() const { return m_valid; }

private:
    uint32_t m_manualReset = 0;
    uint32_t m_signalled = 0;
    SMutex m_mutex;
    pthread_cond_t m_cond{};
    uint32_t m_valid = 0;
};
