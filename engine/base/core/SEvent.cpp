/*
 * Signals between threads through one flag guarded by a mutex and a condition variable. Init must
 * succeed before Wait or Set is used. Set raises the flag under the lock and wakes waiters; Wait
 * sleeps until it sees the flag or its deadline passes. Since the flag outlasts the wake-up, a Set
 * that precedes the Wait is not lost.
 */
#include "engine/base/core/SEvent.h"

#include <cerrno>
#include <ctime>

namespace
{
timespec DeadlineAfter(uint32_t ms)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Nanoseconds must stay below one second. 2500 ms on a clock at 700,000,000 ns gives
    // 1,200,000,000, carried to 3 s more and 200,000,000 ns.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

int InitMonotonicCond(pthread_cond_t* cond)
{
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0)
        return 0;
    // The condition must use the clock DeadlineAfter reads; by default it would measure deadlines
    // against the realtime clock.
    int ok = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 &&
             pthread_cond_init(cond, &attr) == 0;
    pthread_condattr_destroy(&attr);
    return ok;
}
} // namespace

SEvent::~SEvent()
{
    if (m_valid)
    {
        pthread_cond_destroy(&m_cond);
        m_mutex.Destroy();
    }
    m_valid = 0;
}

int32_t SEvent::Init(uint32_t manualReset, uint32_t initiallySignalled)
{
    m_manualReset = manualReset;
    m_signalled = initiallySignalled;
    if (!m_mutex.Init())
    {
        m_valid = 0;
        return 0;
    }
    if (!InitMonotonicCond(&m_cond))
    {
        m_mutex.Destroy();
        m_valid = 0;
        return 0;
    }
    m_valid = 1;
    return 1;
}

int32_t SEvent::Wait(uint32_t ms)
{
    if (!m_mutex.Lock())
        return 0;
    // Loop on the flag: a wake-up without a Set must not count as a signal.
    const bool limited = ms != INFINITE_WAIT;
    // The deadline is absolute and taken once, so repeated wake-ups do not lengthen the wait.
    const timespec deadline = limited ? DeadlineAfter(ms) : timespec{};
    while (m_signalled == 0)
    {
        int rc = limited ? pthread_cond_timedwait(&m_cond, m_mutex.GetHandle(), &deadline)
                         : pthread_cond_wait(&m_cond, m_mutex.GetHandle());
        // A Set that arrives just as the time runs out still counts, because the flag decides and
        // not `rc` alone.
        if (rc != 0 && m_signalled == 0)
        {
            m_mutex.Unlock();
            return 0;
        }
    }
    if (!m_manualReset)
        m_signalled = 0;
    m_mutex.Unlock();
    return 1;
}

int32_t SEvent::Set()
{
    if (!m_mutex.Lock())
        return 0;
    int32_t result = 1;
    if (m_signalled == 0)
    {
        m_signalled = 1;
        int rc = m_manualReset ? pthread_cond_broadcast(&m_cond) : pthread_cond_signal(&m_cond);
        result = rc == 0 ? 1 : 0;
    }
    m_mutex.Unlock();
    return result;
}
