#pragma once

#include <pthread.h>

#include <cstdint>

/// A recursive mutex: the holder may lock it again. Call Init before use.
class SMutex
{
public:
    SMutex() = default;
    ~SMutex();
    SMutex(const SMutex&) = delete;
    SMutex& operator=(const SMutex&) = delete;

    /// Creates the recursive mutex; 1 on success.
    int32_t Init();
    /// Destroys the mutex; nothing when it was never created.
    void Destroy();
    /// 1 on success, 0 on failure (also when the mutex was not created).
    int32_t Lock();
    int32_t Unlock();

    /// The underlying handle, for condition waits.
    pthread_mutex_t* GetHandle() { return &m_mutex; }

private:
    pthread_mutex_t m_mutex{};
    bool m_valid = false;
};

/// Holds an SMutex for the life of the scope.
class SScopedLock
{
public:
    explicit SScopedLock(SMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~SScopedLock() { m_mutex.Unlock(); }
    SScopedLock(const SScopedLock&) = delete;
    SScopedLock& operator=(const SScopedLock&) = delete;

private:
    SMutex& m_mutex;
};
