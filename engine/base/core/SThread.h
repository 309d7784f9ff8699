#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

/// A thread object: Start runs the virtual Run on a new POSIX thread. Owners
/// stop the thread (by a flag Run polls) and Join it before destroying the
/// object; the destructor's cancel is a last resort. Start, Join, Cancel and
/// Terminate belong to the owning thread; the flags may be read anywhere.
class SThread
{
public:
    explicit SThread(uint32_t detached = 0, uint32_t userWord = 0);
    virtual ~SThread();
    SThread(const SThread&) = delete;
    SThread& operator=(const SThread&) = delete;

    /// The thread body; returns 1 here.
    virtual int32_t Run();
    /// Kept for derived classes; does nothing.
    virtual void Reserved();

    /// Creates the thread with that stack size (0: system default), detached
    /// when the object was made so; 1, or 0 when the thread cannot be created
    /// or was started and not joined since (a detached thread stays started).
    int32_t Start(uint32_t stackSize);
    /// Waits for the thread to end; 1, or 0 when there is no handle, the
    /// thread was not started, it is detached, or the wait fails.
    int32_t Join();
    /// Asks the system to cancel the running thread; 1, or 0 when there is no
    /// handle, the thread is not running or the request fails.
    int32_t Cancel();
    /// Cancel, Join and forget the handle, when there is one.
    void Terminate();

    uint32_t IsRunning() const { return m_running.load(); }
    uint32_t IsStarted() const { return m_started; }

private:
    static void* Entry(void* self);

    pthread_t m_handle{};
    bool m_hasHandle = false;
    std::atomic<uint32_t> m_running{0};
    uint32_t m_started = 0;
    uint32_t m_detached;
    [[maybe_unused]] uint32_t m_userWord;
};
