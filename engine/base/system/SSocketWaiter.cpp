#include "engine/base/system/SSocketWaiter.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

SSocketWaiter::SSocketWaiter() = default;

SSocketWaiter::~SSocketWaiter()
{
    Release();
}

int32_t SSocketWaiter::Create()
{
    if (m_wake != -1)
        return 0;
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake == -1)
        return 0;
    m_wakePending.store(0);
    return 1;
}

void SSocketWaiter::Release()
{
    if (m_wake != -1)
        close(m_wake);
    m_wake = -1;
    m_wakePending.store(0);
    m_entries.clear();
}

void SSocketWaiter::Wake()
{
    // The exchange orders the caller's earlier writes before the serving
    // thread's TakeWake; only the first Wake after a take signals.
    if (m_wakePending.exchange(1, std::memory_order_acq_rel) != 0 || m_wake == -1)
        return;
    const uint64_t one = 1;
    // A full counter (never reached) or an interruption still leaves the
    // wake readable or retried.
    while (write(m_wake, &one, sizeof(one)) < 0 && errno == EINTR)
    {
    }
}

void SSocketWaiter::Clear()
{
    m_entries.clear();
}

void SSocketWaiter::Watch(int32_t socket, bool read, bool write)
{
    // A socket watched for nothing would still report its errors and
    // hang-ups at once, pass after pass, while nobody acts on them.
    if (socket == -1 || (!read && !write))
        return;
    const short events = static_cast<short>((read ? POLLIN : 0) | (write ? POLLOUT : 0));
    m_entries.push_back(pollfd{socket, events, 0});
}

int32_t SSocketWaiter::Wait(uint32_t limitMs)
{
    const size_t sockets = m_entries.size();
    if (m_wake != -1)
        m_entries.push_back(pollfd{m_wake, POLLIN, 0});
    // poll takes a signed limit; a longer one is as good as forever here.
    const int limit = limitMs > 0x7FFFFFFFu ? -1 : static_cast<int>(limitMs);
    const int ready = poll(m_entries.data(), m_entries.size(), limit);
    int32_t socketsReady = ready > 0 ? ready : 0;
    if (ready > 0 && m_wake != -1 && (m_entries.back().revents & POLLIN) != 0)
    {
        TakeWake();
        --socketsReady;
    }
    m_entries.resize(sockets);
    return socketsReady;
}

void SSocketWaiter::TakeWake()
{
    // Empty the eventfd first, then reopen the flag: a Wake between the two
    // sees the flag still set and does not signal, but its work was handed
    // over before its exchange, which this exchange reads, so the pass after
    // this Wait sees it. A Wake after the exchange signals again.
    uint64_t count = 0;
    while (read(m_wake, &count, sizeof(count)) < 0 && errno == EINTR)
    {
    }
    m_wakePending.exchange(0, std::memory_order_acq_rel);
}
