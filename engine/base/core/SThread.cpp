/*
 * Start passes the object itself to a new POSIX thread, whose Entry raises the running flag, calls
 * the virtual Run and drops the flag again. The started flag is kept by the owner's side: Start
 * sets it, and a successful Join clears it so that the object can be started again. Destruction
 * goes through Terminate.
 */
#include "engine/base/core/SThread.h"

namespace
{
// Clears the running flag however Run ends, cancellation included.
struct RunningFlag
{
    explicit RunningFlag(std::atomic<uint32_t>& flag) : m_flag(flag) { m_flag.store(1); }
    ~RunningFlag() { m_flag.store(0); }
    std::atomic<uint32_t>& m_flag;
};
} // namespace

SThread::SThread(uint32_t detached, uint32_t userWord) : m_detached(detached), m_userWord(userWord)
{
}

SThread::~SThread()
{
    Terminate();
}

int32_t SThread::Run()
{
    return 1;
}

void SThread::Reserved()
{
}

void* SThread::Entry(void* self)
{
    SThread* thread = static_cast<SThread*>(self);
    RunningFlag running(thread->m_running);
    thread->Run();
    return nullptr;
}

int32_t SThread::Start(uint32_t stackSize)
{
    // A second thread would overwrite the handle of the first, which could
    // then never be joined and would run on against a reused object.
    if (m_started)
        return 0;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return 0;
    bool ok = true;
    if (stackSize != 0)
        ok = pthread_attr_setstacksize(&attr, stackSize) == 0;
    if (ok && m_detached)
        ok = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
    pthread_t handle{};
    if (ok)
        ok = pthread_create(&handle, &attr, &SThread::Entry, this) == 0;
    // The attributes matter only while pthread_create runs, so they are destroyed on success and
    // failure alike.
    pthread_attr_destroy(&attr);
    if (!ok)
        return 0;
    // The handle and flags change only after creation succeeded, so a failed Start leaves them as
    // they were.
    m_handle = handle;
    m_hasHandle = true;
    m_started = 1;
    return 1;
}

int32_t SThread::Join()
{
    if (!m_hasHandle || !m_started || m_detached)
        return 0;
    if (pthread_join(m_handle, nullptr) != 0)
        return 0;
    m_started = 0;
    return 1;
}

int32_t SThread::Cancel()
{
    if (!m_hasHandle || !m_running.load())
        return 0;
    if (pthread_cancel(m_handle) != 0)
        return 0;
    m_running.store(0);
    return 1;
}

void SThread::Terminate()
{
    if (!m_hasHandle)
        return;
    Cancel();
    // Cancellation is only a request, so a joinable thread is waited for before its handle is
    // forgotten.
    Join();
    m_hasHandle = false;
}
