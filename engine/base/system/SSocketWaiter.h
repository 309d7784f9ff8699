#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <vector>

/// What a thread serving non-blocking sockets waits on between its passes: the sockets it
/// watches and a wake that any other thread raises when it has given the server work that no
/// socket reports (bytes queued to send, a new socket, a request to close). The serving
/// thread fills the watch list and waits; other threads only call Wake.
class SSocketWaiter
{
public:
    SSocketWaiter();
    ~SSocketWaiter();
    SSocketWaiter(const SSocketWaiter&) = delete;
    SSocketWaiter& operator=(const SSocketWaiter&) = delete;

    /// Opens the wake; 1, or 0 when the system refuses one. Again after Release only.
    int32_t Create();
    /// Closes the wake and empties the watch list; while no thread uses the waiter.
    void Release();

    /// Any thread: the waiting Wait, or else the next one, returns at once. Work handed over
    /// before the call is seen by the serving thread's pass after that Wait. Costs one atomic
    /// exchange while a wake is already pending.
    void Wake();

    /// Serving thread: empties the watch list for the next Wait.
    void Clear();
    /// Serving thread: Wait also returns when `socket` has bytes to read (`read`) or room to
    /// write (`write`), or has failed or been closed by the peer; a socket watched for neither
    /// is left out.
    void Watch(int32_t socket, bool read, bool write);
    /// Serving thread: waits until a watched socket is ready, a wake comes or `limitMs` passed
    /// (whichever is first), and takes the wake. The number of watched sockets that were ready.
    int32_t Wait(uint32_t limitMs);

private:
    /// Takes a wake that came: empties the wake and lets the next Wake signal again.
    void TakeWake();

    // An eventfd: readable while a wake is pending.
    int32_t m_wake = -1;
    // 1 from a Wake that signalled until the serving thread takes it: later
    // Wakes need not signal again.
    std::atomic<int32_t> m_wakePending{0};
    // The watched sockets, then the wake; kept between passes so that a pass
    // allocates nothing.
    std::vector<pollfd> m_entries;
};
